// The collector's health check: the flags it writes into the server table,
// the resets from the viewer (A, Y E) and the mail log (X 0).
#include "collector/demo.h"
#include "collector/health.h"
#include "collector/service.h"
#include "collector/site.h"
#include "core/servrec.h"
#include "core/version.h"
#include "support_client.h"
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A server whose answers the test sets: its administrator, its server error
// messages, its operator requests and its storage pools above the limit.
class tprobeserver : public tsimserver
{
public:
    // The name, version and platform match the ALPHA record that init adds, so the probe stands in
    // for that record.
    QString name() const override { return QStringLiteral("ALPHA"); }
    int version() const override { return 817; }
    bool os390() const override { return false; }
    // The administrator matches demoadmin in any case, and the password must match exactly.
    // Refusal returns 137, the same code the service gives a refused viewer below.
    int checkadmin(const QString &admin, const QString &passwd) override
    {
        // The service and the health check call in on their own threads. The test changes the
        // fields under this same lock while the service runs.
        QMutexLocker l(&m);
        return admin.compare(QLatin1String(demoadmin), Qt::CaseInsensitive) == 0 && passwd == password ? 0 : 137;
    }
    bool hassystem(const QString &) override { return true; }
    tsimresult select(const QString &sql) override
    {
        QMutexLocker l(&m);
        tsimresult r;
        // Counts the error timestamps strictly later than the bound in the date_time>'...' clause
        // and returns one row with that count. A bound that is missing or not in the yyyy-MM-dd
        // hh:mm:ss.zzz form gives return code 3.
        if (sql.contains(u"from actlog")) {
            static const QRegularExpression since(QStringLiteral("date_time>'([^']+)'"));
            const QDateTime from = QDateTime::fromString(since.match(sql).captured(1), u"yyyy-MM-dd hh:mm:ss.zzz");
            if (!from.isValid()) {
                r.rc = 3;
                return r;
            }
            r.rows.appendrow({QString::number(
                std::count_if(errors.begin(), errors.end(), [&](const QDateTime &t) { return t > from; }))});
        } else if (sql.contains(u"from stgpools")) {
            // With no full pools the answer is return code 11 and no rows; otherwise there is one
            // row per pool name.
            if (fullpools.isEmpty()) r.rc = 11;
            for (const QString &p : fullpools) r.rows.appendrow({p});
        } else {
            // Any other select fails with code 3.
            r.rc = 3;
        }
        return r;
    }
    tsimresult command(const QString &cmd, const QString &) override
    {
        QMutexLocker l(&m);
        tsimresult r;
        // Only the exact text "q request" is answered.
        if (cmd != u"q request") {
            r.rc = 3;
            return r;
        }
        if (requests.isEmpty()) {
            r.rc = 11;
            r.rows.appendrow({QStringLiteral("ANR8346I QUERY REQUEST: No requests are outstanding.")});
            return r;
        }
        r.rows.appendrow({QStringLiteral("ANR8352I Requests outstanding:")});
        // A header line, then one ANR8308I line per request number, padded to three digits:
        // request 1 appears as "001:".
        for (int n : requests)
            r.rows.appendrow({QStringLiteral("ANR8308I %1: LTO volume A00501L6 is required for use in library LIB1; "
                                             "CHECKIN LIBVOLUME required within 60 minutes.")
                                  .arg(n, 3, 10, QChar('0'))});
        return r;
    }
    // Ticking does nothing, so only the fields below change the answers.
    void tick(const QDateTime &) override {}

    QMutex m;
    // The flags test changes this value to make the health check's logon fail.
    QString password = QString::fromLatin1(demopassword);
    QList<QDateTime> errors;
    QList<int> requests;
    QStringList fullpools;
};

// A viewer request to ALPHA, with the demonstration credentials unless told otherwise. The reset
// and mail-log tests pass other credentials to see the refusal.
trequest req(char kind, const QString &p1, const QString &passwd = QString::fromLatin1(demopassword),
             const QString &admin = QString::fromLatin1(demoadmin))
{
    trequest r;
    r.kind = kind;
    r.server = QStringLiteral("ALPHA");
    r.p1 = p1;
    r.admin = admin;
    r.passwd = passwd;
    return r;
}

// A mail-log line: a timestamp to the second, two spaces, ALPHA, two spaces, then text that does
// not start with a blank.
const QRegularExpression mailline(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  ALPHA  \\S.*$"));
}  // namespace

// Each test gets its own temporary directory and a site holding one ALPHA record. The probe is
// attached to that record, and a fresh health monitor is built. The service is started only by the
// tests that talk to it over the network.
class tst_health : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<tsite> site;
    std::shared_ptr<tprobeserver> probe;
    std::unique_ptr<thealth> health;
    std::unique_ptr<tservice> service;
    // Set by startservice from the listening socket, because the service is started on port 0.
    quint16 port = 0;

    // A copy, so each call reads the record as the last check left it.
    tservrec alpha() const { return *site->record(0); }
    // Writes the names one per line. Truncating means setdown({}) clears the file. The tests write
    // alpha, Alpha and ALPHA, and each one marks the record down.
    void setdown(const QStringList &names)
    {
        QFile f(dir->filePath(thealth::downfile()));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(names.join(u'\n').toUtf8());
    }
    QStringList maillines() const
    {
        // Empty parts are skipped, so a log that was never written gives no lines.
        return readmaillog(site->store()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    void startservice()
    {
        service = std::make_unique<tservice>(*site);
        service->setlogsink([](const QString &) {});
        QString why;
        // Port 0 lets the system choose a free port.
        QVERIFY2(service->start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
        port = service->port();
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        site = std::make_unique<tsite>(dir->path());
        QVERIFY(site->adddemo(
            {tdemoserver{QStringLiteral("ALPHA"), 817, false, QStringLiteral("alpha.db"), QStringLiteral("Linux")}}));
        probe = std::make_shared<tprobeserver>();
        // Replaces the simulated server of record 0 with the probe, so the health check's selects
        // and commands reach it.
        site->attach(0, probe);
        health = std::make_unique<thealth>(*site);
    }
    void cleanup()
    {
        // The service goes first because it uses the site, and the site goes before the directory
        // that holds its files.
        service.reset();
        health.reset();
        site.reset();
        dir.reset();
    }

    // The first eight columns set up the case; the remaining seven are what the check must leave
    // behind.
    void flags_data()
    {
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("nosim");
        QTest::addColumn<bool>("perm");
        QTest::addColumn<bool>("badpassword");
        QTest::addColumn<int>("recenterrors");
        // These errors lie more than firstlookbackhours in the past, so even the first check does
        // not count them.
        QTest::addColumn<int>("olderrors");  // before the first look-back
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("fullpools");
        // what the check writes
        QTest::addColumn<bool>("temp");
        QTest::addColumn<bool>("badlogon");
        QTest::addColumn<int>("yellow");
        QTest::addColumn<bool>("attention");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("mailed");
        QTest::newRow("all well") << false << false << false << false << 0 << 0 << 0 << 0 << false << false << 0
                                  << false << false << true << false;
        // A down server is not asked anything: its errors, requests and pools are ignored, lastacc
        // stays at 1, and one mail line is written.
        QTest::newRow("unreachable") << true << false << false << false << 3 << 0 << 1 << 1 << true << false << 0
                                     << false << false << false << true;
        QTest::newRow("no simulated server") << false << true << false << false << 0 << 0 << 0 << 0 << true << false
                                             << 0 << false << false << false << true;
        // A refused logon sets badlogon and counts nothing, yet lastacc is still updated and no
        // mail is written.
        QTest::newRow("logon refused") << false << false << false << true << 3 << 0 << 1 << 1 << false << true << 0
                                       << false << false << true << false;
        QTest::newRow("error messages") << false << false << false << false << 2 << 5 << 0 << 0 << false << false << 2
                                        << false << false << true << false;
        QTest::newRow("outstanding request") << false << false << false << false << 0 << 0 << 2 << 0 << false << false
                                             << 0 << true << false << true << false;
        QTest::newRow("storage pool full") << false << false << false << false << 0 << 0 << 0 << 1 << false << false
                                           << 0 << false << true << true << false;
        // With perm set, nothing changes, even though the server is listed as down and its
        // password is wrong.
        QTest::newRow("set offline is left alone") << true << false << true << true << 4 << 0 << 1 << 1 << false
                                                   << false << 0 << false << false << false << false;
    }
    void flags()
    {
        QFETCH(bool, down);
        QFETCH(bool, nosim);
        QFETCH(bool, perm);
        QFETCH(bool, badpassword);
        QFETCH(int, recenterrors);
        QFETCH(int, olderrors);
        QFETCH(int, requests);
        QFETCH(int, fullpools);
        const QDateTime now = QDateTime::currentDateTime();
        if (nosim) site->attach(0, nullptr);
        if (down) setdown({QStringLiteral("alpha")});
        if (badpassword) probe->password = QStringLiteral("changed");
        // Recent errors fall 1, 2, 3 minutes before now. Older ones fall firstlookbackhours+1, +2,
        // ... hours back, just outside the first look-back.
        for (int i = 0; i < recenterrors; ++i) probe->errors << now.addSecs(-60 * (i + 1));
        for (int i = 0; i < olderrors; ++i) probe->errors << now.addSecs(-3600 * (thealth::firstlookbackhours + 1 + i));
        for (int i = 1; i <= requests; ++i) probe->requests << i;
        for (int i = 0; i < fullpools; ++i) probe->fullpools << QStringLiteral("POOL%1").arg(i);
        // A lastacc of 1 is a known old value, so the comparison below shows whether the check
        // replaced it.
        QVERIFY(site->update(0, [perm](tservrec &r) {
            r.perm = perm;
            r.lastacc = 1;
        }));

        health->check(now);

        const tservrec r = alpha();
        QTEST(r.temp, "temp");
        QTEST(r.badlogon, "badlogon");
        QTEST(int(r.yellowalert), "yellow");
        QTEST(bool(r.genbol[genbolattention]), "attention");
        QTEST(bool(r.genbol[genbolattentionquiet]), "quiet");
        QFETCH(bool, answered);
        QCOMPARE(r.lastacc, answered ? toservdate(now) : 1.0);
        QCOMPARE(r.perm, perm);
        // what other flags the record carries stays
        QVERIFY(r.genbol[genbolcross]);
        QCOMPARE(r.con[conpasswd], QString::fromLatin1(demopassword));
        // the table on disk says the same
        tsite again(dir->path());
        QVERIFY(again.load());
        QCOMPARE(again.record(0)->temp, r.temp);
        QCOMPARE(again.record(0)->yellowalert, r.yellowalert);
        QCOMPARE(again.record(0)->genbol, r.genbol);

        QFETCH(bool, mailed);
        const QStringList lines = maillines();
        // One line exactly when the check finds the server not answering, and none otherwise.
        QCOMPARE(lines.size(), mailed ? 1 : 0);
        if (mailed) QVERIFY2(mailline.match(lines[0]).hasMatch(), qPrintable(lines[0]));
    }

    void downandback()
    {
        const QDateTime t0 = QDateTime::currentDateTime();
        health->check(t0);
        const double seen = alpha().lastacc;
        // ALPHA is listed in mixed case, next to a name the site does not have.
        setdown({QStringLiteral("OTHER"), QStringLiteral("Alpha")});
        health->check(t0.addSecs(30));
        // Two checks while down still give a single mail line, stamped with the first of them.
        health->check(t0.addSecs(60));
        QVERIFY(alpha().temp);
        // "not responding since" the last answer
        QCOMPARE(alpha().lastacc, seen);
        QCOMPARE(maillines().size(), 1);
        setdown({});
        // Coming back clears temp, sets lastacc to this check's time and writes a second,
        // different mail line.
        health->check(t0.addSecs(90));
        QVERIFY(!alpha().temp);
        QCOMPARE(alpha().lastacc, toservdate(t0.addSecs(90)));
        const QStringList lines = maillines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(t0.addSecs(30).toString(u"yyyy-MM-dd hh:mm:ss")));
        QVERIFY(lines[1].startsWith(t0.addSecs(90).toString(u"yyyy-MM-dd hh:mm:ss")));
        QVERIFY(lines[0] != lines[1]);
        for (const QString &l : lines) QVERIFY2(mailline.match(l).hasMatch(), qPrintable(l));
    }

    void firstlook()
    {
        // the count starts a day before the server was first seen, and stays there
        const QDateTime now = QDateTime::currentDateTime();
        // The error lies 10 minutes inside the first look-back. If the window moved with each
        // check, at now+3600 it would start 50 minutes after this error, and the count would drop
        // to 0.
        probe->errors << now.addSecs(-3600 * thealth::firstlookbackhours + 600);
        health->check(now);
        QCOMPARE(alpha().yellowalert, 1);
        health->check(now.addSecs(3600));
        QCOMPARE(alpha().yellowalert, 1);
    }

    void errorreset()
    {
        startservice();
        const QDateTime now = QDateTime::currentDateTime();
        probe->errors << now.addSecs(-600) << now.addSecs(-300);
        health->check(now);
        QCOMPARE(alpha().yellowalert, 2);
        // Reset request A clears the count of the two errors from 10 and 5 minutes ago.
        QCOMPARE(ask(port, req('A', QString())).head.retcode, 0);
        QCOMPARE(alpha().yellowalert, 0);
        // the count restarts at the reset, also for a monitor started anew
        health->check(QDateTime::currentDateTime());
        QCOMPARE(alpha().yellowalert, 0);
        health.reset();
        // A new monitor on the same site still counts from the reset, so the reset point is kept
        // beyond the thealth object.
        health = std::make_unique<thealth>(*site);
        health->check(QDateTime::currentDateTime());
        QCOMPARE(alpha().yellowalert, 0);
        {
            QMutexLocker l(&probe->m);
            // Dated one second ahead, so it falls after the reset and counts as new. The lock is
            // needed because the service thread may be reading the probe.
            probe->errors << QDateTime::currentDateTime().addSecs(1);
        }
        health->check(QDateTime::currentDateTime());
        QCOMPARE(alpha().yellowalert, 1);
        // a reset from a peer that cannot log on changes nothing
        QCOMPARE(ask(port, req('A', QString(), QStringLiteral("wrong"))).head.retcode, 137);
        QCOMPARE(alpha().yellowalert, 1);
    }

    void attentionreset()
    {
        startservice();
        auto set = [this](QList<int> requests, QStringList pools) {
            QMutexLocker l(&probe->m);
            probe->requests = requests;
            probe->fullpools = pools;
        };
        // The first flag follows outstanding requests and the second full pools, as the cases
        // below show.
        auto flags = [this] { return std::pair{bool(alpha().genbol[0]), bool(alpha().genbol[2])}; };
        using tflags = std::pair<bool, bool>;
        set({1}, {QStringLiteral("TAPEPOOL")});
        health->check();
        QCOMPARE(flags(), tflags(true, true));
        // Reset Y with E acknowledges everything the last check saw and clears both flags.
        QCOMPARE(ask(port, req('Y', QStringLiteral("E"))).head.retcode, 0);
        QCOMPARE(flags(), tflags(false, false));
        // acknowledged: the same request and pool do not raise it again
        health->check();
        QCOMPARE(flags(), tflags(false, false));
        // a new request does, the acknowledged pool still not
        set({1, 2}, {QStringLiteral("TAPEPOOL")});
        health->check();
        QCOMPARE(flags(), tflags(true, false));
        QCOMPARE(ask(port, req('Y', QStringLiteral("E"))).head.retcode, 0);
        health->check();
        QCOMPARE(flags(), tflags(false, false));
        // answered and gone: the same number or pool later is new again
        set({}, {});
        // A check that sees neither request nor pool forgets the acknowledgments, so request 1 and
        // TAPEPOOL count as new once they return.
        health->check();
        QCOMPARE(flags(), tflags(false, false));
        set({1}, {QStringLiteral("TAPEPOOL")});
        health->check();
        QCOMPARE(flags(), tflags(true, true));
        // a request that came after the last check is not acknowledged unseen
        QCOMPARE(ask(port, req('Y', QStringLiteral("E"))).head.retcode, 0);
        set({1, 3}, {QStringLiteral("TAPEPOOL")});
        // Request 3 appeared after the acknowledgment, so it raises the first flag; TAPEPOOL was
        // seen and stays quiet.
        health->check();
        QCOMPARE(flags(), tflags(true, false));
    }

    // Codes: 0 for a logged-on viewer, 137 for a refused logon, and 9994 when the viewer's version
    // differs from this build's.
    void maillog_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("passwd");
        QTest::addColumn<int>("clientvers");
        QTest::addColumn<int>("code");
        const QString a = QString::fromLatin1(demoadmin), p = QString::fromLatin1(demopassword);
        const int v = getclientversion();
        QTest::newRow("logged on") << a << p << v << 0;
        QTest::newRow("wrong password") << a << "nope" << v << 137;
        QTest::newRow("unknown administrator") << "NOBODY" << p << v << 137;
        QTest::newRow("no credentials") << ""
                                        << "" << v << 137;
        QTest::newRow("other viewer version") << a << p << v + 1 << 9994;
    }
    void maillog()
    {
        QFETCH(QString, admin);
        QFETCH(QString, passwd);
        QFETCH(int, clientvers);
        QFETCH(int, code);
        startservice();
        // nothing written yet: an empty block
        tclientreply empty = ask(port, req('X', QStringLiteral("0")));
        QCOMPARE(empty.head.retcode, 0);
        QVERIFY(empty.body.isEmpty());

        // Marking ALPHA down and checking writes the first line. The appended non-ASCII line
        // checks that the bytes come back as written.
        setdown({QStringLiteral("ALPHA")});
        health->check();
        QVERIFY(appendmaillog(site->store(), QDateTime::currentDateTime(), QStringLiteral("ALPHA"),
                              QStringLiteral("Ünïcode survives")));
        // clientvers is sent as the viewer's version, which is what the 9994 row varies.
        tclientreply r = ask(port, req('X', QStringLiteral("0"), passwd, admin), clientvers);
        QVERIFY(r.ok);
        QCOMPARE(r.head.retcode, code);
        if (code != 0) {
            QVERIFY(r.body.isEmpty());
            return;
        }
        QFile f(maillogpath(site->store()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The body is the mail-log file byte for byte.
        QCOMPARE(r.body, f.readAll());
        QCOMPARE(maillines().size(), 2);
        QVERIFY(maillines().at(1).endsWith(QStringLiteral("Ünïcode survives")));
    }

    // Rebuilds from scratch with createdemoat, and each record opens a real simulated server
    // through tsimserver::open instead of the probe.
    void demomix()
    {
        // the demonstration site: one server with a waiting request, one with
        // error messages, one whose log fills up and whose drive is offline
        // (both found by its periodic checks), one plain online
        cleanup();
        dir = std::make_unique<QTemporaryDir>();
        const QDateTime now = QDateTime::currentDateTime();
        // The start time is cut to the whole minute.
        const QDateTime base(now.date(), QTime(now.time().hour(), now.time().minute()));
        QString why;
        const std::vector<tdemoserver> demo = createdemoat(dir->path(), 3, base, &why);
        // createdemoat returns the four servers it made, or an empty list with the reason in why.
        QVERIFY2(demo.size() == 4, qPrintable(why));
        site = std::make_unique<tsite>(dir->path(),
                                       [](const QString &path, QString *w) { return tsimserver::open(path, w); });
        QVERIFY(site->adddemo(demo, &why));
        QVERIFY2(site->load(&why), qPrintable(why));
        health = std::make_unique<thealth>(*site);
        health->check(now);
        QHash<QString, tservrec> byname;
        // Only records in use are kept, keyed by name.
        for (const tservrec &r : site->table())
            if (r.inuse) byname.insert(r.con[conname], r);
        QCOMPARE(byname.size(), 4);
        for (const tservrec &r : std::as_const(byname)) {
            // Every demonstration server answers: none is down or refused, each has lastacc equal
            // to now, none is quiet, and nothing is mailed.
            QVERIFY(!r.temp && !r.badlogon);
            QCOMPARE(r.lastacc, toservdate(now));
            QVERIFY(!r.genbol[genbolattentionquiet]);
            const QString n = r.con[conname];
            // the request, and the results of the periodic checks: LYRA's I/O errors, ALTAIR's log and drive
            QCOMPARE(r.genbol[genbolattention], n == u"VEGA" || n == u"LYRA" || n == u"ALTAIR");
            // Only LYRA has error messages, two of them.
            QCOMPARE(r.yellowalert, n == u"LYRA" ? 2 : 0);
        }
        QVERIFY(maillines().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_health)
#include "tst_health.moc"
