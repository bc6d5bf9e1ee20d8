// What the periodic checks do besides their result rows: the mail of a check
// that starts firing (once per firing, into the outbox) and the attention
// flags of the server table that the main window turns into flashing.
#include "collector/attention.h"
#include "collector/demo.h"
#include "collector/health.h"
#include "collector/service.h"
#include "collector/settings.h"
#include "collector/simserver.h"
#include "collector/site.h"
#include "config/setrec.h"
#include "core/servrec.h"
#include "support_client.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_checkalerts : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<tsite> site;
    std::unique_ptr<thealth> health;
    std::unique_ptr<tservice> service;
    quint16 port = 0;
    QDateTime base;

    // Checks every quarter of an hour; log usage above limit1 and offline
    // drives are the two that fire on ALTAIR; mail asked for those in mail.
    void setchecks(int loglimit, const QList<int> &mail)
    {
        tattrec r;
        for (int k = 0; k <= 8; ++k) r[k].setperiod(15);
        r[0].setlimit(90);
        r[1].setlimit(loglimit);
        r[4].setlimit(30);
        for (int k : mail) r[k].setmail(true);
        QVERIFY(site->store().writeitem(-1, settingsitems::checks, encodeattrec(r)));
    }
    void setreceivers(const QString &to, int gapminutes)
    {
        tsetrec s = *tsetrec::decode(storedsetrec(site->store()));
        s.setstr(setel::checkreceivers, to);
        s.setstr(setel::fromaddress, QStringLiteral("collector@example.org"));
        s.setint(18, gapminutes);  // least minutes between mails about one check
        QVERIFY(site->store().writeitem(-1, settingsitems::setrec, s.encode()));
    }
    QStringList outbox() const
    {
        return QDir(outboxpath(site->store())).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }
    QByteArray mail(const QString &file) const
    {
        QFile f(QDir(outboxpath(site->store())).filePath(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::shared_ptr<tsimserver> sim(const QString &name) const { return site->sim(*site->findserver(name)); }
    tservrec rec(const QString &name) const { return *site->record(*site->findserver(name)); }
    // The results window's request and one pass of the collector's own watch.
    int poll()
    {
        trequest r = demorequest('Q', "F", "VEGA");
        const tclientreply a = ask(port, r);
        health->check(QDateTime::currentDateTime());
        return a.ok ? a.table().rows() : -1;
    }
    void acknowledge(const QString &key)
    {
        trequest r = demorequest('P', "K", "VEGA");
        r.p2 = key;
        QCOMPARE(ask(port, r).head.retcode, 0);
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        base = QDateTime(QDate::currentDate().addDays(1), QTime(QTime::currentTime().hour(), 0));
        QString why;
        const auto made = createdemoat(dir->path(), 42, base, &why);
        QVERIFY2(!made.empty(), qPrintable(why));
        site =
            std::make_unique<tsite>(dir->path(), [](const QString &p, QString *w) { return tsimserver::open(p, w); });
        QVERIFY2(site->adddemo(made, &why), qPrintable(why));
        QVERIFY2(site->load(&why), qPrintable(why));
        site->tick(base);
        health = std::make_unique<thealth>(*site);
        service = std::make_unique<tservice>(*site);
        service->setlogsink([](const QString &) {});
        QVERIFY2(service->start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
        port = service->port();
    }
    void cleanup()
    {
        service.reset();
        health.reset();
        site.reset();
        dir.reset();
    }

    // One mail for each check that starts firing with its mail flag set, to
    // the checks' receivers; none for a check without the flag.
    void mailsafiring()
    {
        setchecks(80, {1});
        setreceivers(QStringLiteral("ops@example.org; backup-team@example.org"), 60);
        QVERIFY(poll() > 0);
        const QStringList files = outbox();
        QCOMPARE(files.size(), 1);
        const QByteArray m = mail(files.first());
        QVERIFY2(m.contains("From: collector@example.org\r\n"), m.constData());
        QVERIFY2(m.contains("To: ops@example.org, backup-team@example.org\r\n"), m.constData());
        QVERIFY2(m.contains("Subject: ALTAIR: Log usage is 92.3 percent (limit 80 percent)\r\n"), m.constData());
        QVERIFY(readmaillog(site->store())
                    .contains(QStringLiteral(
                        "ALTAIR  Check mail to ops@example.org,backup-team@example.org: Log usage is 92.3 percent")));
    }

    // Polling again, the check running again while it still fires,
    // acknowledging it and its acknowledgement running out send nothing more.
    void onceperfiring()
    {
        setchecks(80, {1, 5});
        setreceivers(QStringLiteral("ops@example.org"), 0);
        poll();
        // ALTAIR's log usage, and the offline drive of the library that
        // VEGA, LYRA and ALTAIR share, seen by each of them
        QCOMPARE(outbox().size(), 4);
        poll();
        poll();
        const std::shared_ptr<tsimserver> altair = sim(QStringLiteral("ALTAIR"));
        altair->tick(base.addSecs(20 * 60));  // past the next run
        poll();
        acknowledge(QStringLiteral("ALTAIR:1"));
        poll();
        altair->tick(base.addSecs(7 * 3600));  // the acknowledgement has run out
        poll();
        QCOMPARE(outbox().size(), 4);
    }

    // A check that stopped firing and fires again is a new firing: mailed
    // again, unless a mail of that check went out within the settings' gap.
    void firesagain_data()
    {
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("mails");
        QTest::newRow("no gap") << 0 << 2;
        QTest::newRow("within the gap") << 60 << 1;
        QTest::newRow("past the gap") << 30 << 2;
    }
    void firesagain()
    {
        QFETCH(int, gap);
        QFETCH(int, mails);
        setchecks(80, {1});
        setreceivers(QStringLiteral("ops@example.org"), gap);
        poll();
        QCOMPARE(outbox().size(), 1);
        const std::shared_ptr<tsimserver> altair = sim(QStringLiteral("ALTAIR"));
        setchecks(95, {1});  // 92.3 percent no longer fires
        altair->tick(base.addSecs(16 * 60));
        poll();
        QCOMPARE(outbox().size(), 1);
        setchecks(80, {1});
        altair->tick(base.addSecs(32 * 60));
        poll();
        QCOMPARE(outbox().size(), mails);
    }

    // Receivers that are missing or not addresses: nothing is written to the
    // outbox, the mail log says why.
    void noreceiver_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("why");
        QTest::newRow("none") << ""
                              << "no mail address";
        QTest::newRow("not an address") << "ops@example.org, x'; rm -rf /"
                                        << "not a mail address: x'";
        QTest::newRow("header injection") << "ops@example.org\r\nBcc: all@example.org"
                                          << "not a mail address: ops@example.org  Bcc: all@example.org";
    }
    void noreceiver()
    {
        QFETCH(QString, to);
        QFETCH(QString, why);
        setchecks(80, {1});
        setreceivers(to, 0);
        poll();
        QVERIFY(outbox().isEmpty());
        QVERIFY2(readmaillog(site->store()).contains(QStringLiteral("ALTAIR  Check mail not sent: ") + why),
                 qPrintable(readmaillog(site->store())));
    }

    // The flags the status cycle reads: a fired check flashes; reset, it stays
    // as attention without flashing; acknowledged, it is gone.
    void flags()
    {
        setchecks(80, {});
        health->check(QDateTime::currentDateTime());
        QVERIFY(rec("ALTAIR").genbol[genbolattention]);
        QVERIFY(!rec("ORION").genbol[genbolattention]);
        QVERIFY(!rec("ORION").genbol[genbolattentionquiet]);

        // "Reset flashing signal" as the viewer sends it
        const int altair = *site->findserver("ALTAIR");
        QVERIFY(site->update(altair, [](tservrec &r) {
            r.genbol[genbolattention] = false;
            r.genbol[genbolattentionquiet] = false;
        }));
        health->check(QDateTime::currentDateTime());
        QVERIFY(!rec("ALTAIR").genbol[genbolattention]);
        QVERIFY(rec("ALTAIR").genbol[genbolattentionquiet]);

        // its log usage, its offline drive and its offline paths
        for (const char *key : {"ALTAIR:1", "ALTAIR:5", "ALTAIR:6"}) acknowledge(QString::fromLatin1(key));
        health->check(QDateTime::currentDateTime());
        QVERIFY(!rec("ALTAIR").genbol[genbolattention]);
        QVERIFY(!rec("ALTAIR").genbol[genbolattentionquiet]);

        // six hours on the results are back, flashing no more: the same firing
        sim("ALTAIR")->tick(base.addSecs(6 * 3600 + 60));
        health->check(QDateTime::currentDateTime());
        QVERIFY(!rec("ALTAIR").genbol[genbolattention]);
        QVERIFY(rec("ALTAIR").genbol[genbolattentionquiet]);
    }

    // A check that is switched off takes its flag with it; one that fires
    // anew after it stopped flashes again.
    void flagsfollowthefiring()
    {
        setchecks(80, {});
        health->check(QDateTime::currentDateTime());
        const int altair = *site->findserver("ALTAIR");
        QVERIFY(site->update(altair, [](tservrec &r) { r.genbol[genbolattention] = false; }));
        health->check(QDateTime::currentDateTime());
        QVERIFY(rec("ALTAIR").genbol[genbolattentionquiet]);

        tattrec off;
        QVERIFY(site->store().writeitem(-1, settingsitems::checks, encodeattrec(off)));
        health->check(QDateTime::currentDateTime());
        QVERIFY(!rec("ALTAIR").genbol[genbolattention]);
        QVERIFY(!rec("ALTAIR").genbol[genbolattentionquiet]);

        setchecks(80, {});
        health->check(QDateTime::currentDateTime());
        QVERIFY(rec("ALTAIR").genbol[genbolattention]);
    }
};

QTEST_GUILESS_MAIN(tst_checkalerts)
#include "tst_checkalerts.moc"
