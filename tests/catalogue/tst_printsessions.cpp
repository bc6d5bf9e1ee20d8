// "Sessions running" printed to a PDF file and saved as a workbook, read
// back with the command-line tools a user would have.
#include "catalogue/tablewindow.h"
#include "common/democollector.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/servers.h"
#include "windows/export.h"
#include "windows/headgrid.h"
#include "windows/jtform.h"
#include "windows/printjob.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Prints and exports the table window against a demo collector, then reads the results back with
// pdftotext and unzip. initTestCase installs a prompter that shows nothing and answers no, starts
// the collector and keeps the first server; cleanupTestCase removes the prompter again. pdf prints
// the window to a file and looks for the title, page label, column headers and the first node
// name. workbook snapshots the grid, saves it as xlsx and looks for the header and the first node
// name among the shared strings.
class quietprompter : public tprompter
{
public:
    void msgbox(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return false; }
};

// Returns the program's standard output, or an empty string if it has not finished within 20
// seconds, so a missing tool makes the later contains checks fail.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

class tst_printsessions : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    quietprompter asker;
    QString serv;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&asker);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        const QStringList names = collector.viewerlogon(home.path());
        QVERIFY(!names.empty());
        serv = names.front();
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void pdf()
    {
        std::unique_ptr<QWidget> w(opentablewindow(9, 0, serv));
        QVERIFY(w);
        auto *t = qobject_cast<Tjtform *>(w.get());
        QVERIFY(t && t->myhg);
        const tgridmodel *m = t->myhg->model();
        QVERIFY(m->visiblerows() > 0);
        const QString path = home.filePath(QStringLiteral("sessions.pdf"));
        const tprintresult r = printpdf(t, path);
        QVERIFY2(r.ok, qPrintable(r.why));
        QVERIFY(!r.limited);
        QVERIFY(r.pages >= 1);
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("Sessions running")), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("Page : 1")));
        for (const char *h : {"ID", "Type", "Nodename", "State"}) QVERIFY2(text.contains(QLatin1String(h)), h);
        // The Nodename column is found by its trimmed title rather than by a fixed index.
        int node = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->columns()[size_t(c)].title.trimmed() == u"Nodename") node = c;
        QVERIFY(node >= 0);
        QVERIFY(!m->celltext(node, 0).isEmpty());
        // The first node name must be non-empty; otherwise the contains check would pass on any
        // text.
        QVERIFY2(text.contains(m->celltext(node, 0)), qPrintable(m->celltext(node, 0)));
        QVERIFY(!savedmessage(path, r).contains(QStringLiteral("page 100")));
        // When this environment variable is set, the PDF is also copied into the folder it names.
        const QByteArray shots = qgetenv("KORVALA_SHOTS");
        if (!shots.isEmpty())
            QFile::copy(path, QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("sessions.pdf")));
    }

    void workbook()
    {
        std::unique_ptr<QWidget> w(opentablewindow(9, 0, serv));
        auto *t = qobject_cast<Tjtform *>(w.get());
        QVERIFY(t && t->myhg);
        const ttablesnap snap = snapshot(t->myhg);
        QVERIFY(snap.rows() > 0);
        const QString path = home.filePath(QStringLiteral("sessions.xlsx"));
        QString why;
        QVERIFY2(savexlsxfile(snap, path, &why), qPrintable(why));
        const QString strings =
            run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")});
        QVERIFY(strings.contains(QStringLiteral("Nodename")));
        // The header index from the snapshot titles locates the node cell in the first raw row.
        const int node = int(snap.titles.indexOf(QStringLiteral("Nodename")));
        QVERIFY(node >= 0);
        // The cell text is HTML-escaped before searching, because the XML stores special
        // characters as entities.
        QVERIFY(strings.contains(snap.raw[0][node].toHtmlEscaped()));
    }
};

QTEST_MAIN(tst_printsessions)
#include "tst_printsessions.moc"
