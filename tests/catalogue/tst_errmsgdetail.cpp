// "Error message details" on a demo server's own error: the message in
// three parts, the server's explanation of its number, and the activity log
// around it; the viewer's date conventions untouched meanwhile.
#include "common/democollector.h"
#include "core/format.h"
#include "core/formatsettings.h"
#include "core/localeblock.h"
#include "core/request.h"
#include "core/servers.h"
#include "windows/errmsgdetail.h"
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

// Opens the error-details window on a client error that a demo server logged, and checks its three
// views. The message must split into three lines, the explanation must come from the server's
// help, and the activity log must show the message in red. The line is built as the console shows
// it, with date and time formatted by the collector's own locale conventions fetched through
// testcmd. The viewer's saved locale must be the same afterwards, and copytext must join the views
// under their headings in order. A second slot checks that help explains a known number and gives
// no explanation for an unknown one.
class tst_errmsgdetail : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    QStringList servers;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        QVERIFY(!servers.isEmpty());
    }

    void clienterror()
    {
        // a client error and the time it was logged, as the console shows them
        QString server, message, stamp;
        // Takes the first server whose activity log holds message 4987, with its text and time
        // stamp.
        for (const QString &s : servers) {
            const QStringList m = collector.run(s, QStringLiteral("select message from actlog where msgno=4987"));
            if (m.isEmpty()) continue;
            server = s;
            message = m.first();
            stamp = collector.run(s, QStringLiteral("select date_time from actlog where msgno=4987")).first();
            break;
        }
        QVERIFY2(!server.isEmpty(), "no demo server logged a client error");
        // the collector's conventions, as it sends them
        QByteArray block;
        int rc = 0;
        // Fills block with the server's locale conventions; decode returns nothing if the block
        // cannot be read.
        testcmd(QStringLiteral("X"), QStringLiteral("W"), {}, {}, {}, server, treceiver(block, localeblocksize), 0, rc);
        const auto conv = tlocaleblock::decode(block);
        QVERIFY(rc == 0 && conv);
        tformatsettings col = viewerformat();
        // Only a copy of the viewer's format takes on the collector's conventions, so the viewer's
        // own stays untouched.
        applylocale(col, {conv->shortdateformat, conv->longtimeformat, conv->dateseparator, conv->timeseparator});
        const QString when = formatdt(col.shortdateformat + u' ' + col.longtimeformat, decode1(stamp), col);
        const QString line = u' ' + when + u' ' + message;
        // Snapshot of the viewer's locale, compared again after the window has done its work.
        const tlocaleparts before = savelocale(viewerformat());

        Terrmsgdetail_f w;
        w.getdata(line, server, 0);
        const QStringList parts = w.message->toPlainText().split(u'\n');
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[1], QStringLiteral("ANE4987E"));
        QVERIFY(parts[2].startsWith(QLatin1String("Error processing")));
        QVERIFY2(w.explanation->toPlainText().contains(QLatin1String("Explanation:")),
                 qPrintable(w.explanation->toPlainText()));
        int found = -1;
        // No break, so found is the last log line holding the message.
        for (int i = 0; i < w.actlog->count(); ++i)
            if (w.actlog->item(i)->text().contains(QLatin1String("ANE4987E"))) found = i;
        QVERIFY2(found >= 0, qPrintable(QString::number(w.actlog->count())));
        QCOMPARE(w.actlog->item(found)->foreground().color(), QColor(Qt::red));
        QCOMPARE(savelocale(viewerformat()), before);
        // The copy must start with the original message heading and place the explanation before
        // the activity log.
        const QString all = w.copytext(3);
        QVERIFY(all.startsWith(QLatin1String("---------- Original message-----------\n")));
        QVERIFY(all.indexOf(QLatin1String("-----------Message explanation--------")) <
                all.indexOf(QLatin1String("-----------Activity log---------------")));
    }

    // help knows the numbers the demo writes, and says so when it does not
    void help()
    {
        // A number the demo knows: the reply starts with the full message id and includes the user
        // response.
        const QStringList known = collector.run(servers.first(), QStringLiteral("help anr8359"));
        QVERIFY2(known.value(0).startsWith(QLatin1String("ANR8359E")), qPrintable(known.join(u'\n')));
        QVERIFY(known.join(u'\n').contains(QLatin1String("User response:")));
        const QStringList unknown = collector.run(servers.first(), QStringLiteral("help ANR9998"));
        QVERIFY(!unknown.join(u'\n').contains(QLatin1String("Explanation:")));
    }
};

QTEST_MAIN(tst_errmsgdetail)
#include "tst_errmsgdetail.moc"
