// What a careless or hostile client may send the collector: selects nested
// past any sense, too long, too slow or too large, operators that would make
// a comment, line ends in literals, and connections that never finish their
// request. Each is refused or bounded, and the greeting is answered meanwhile.
#include "collector/demo.h"
#include "collector/health.h"
#include "collector/service.h"
#include "collector/simserver.h"
#include "collector/site.h"
#include "collector/sqldialect.h"
#include "core/version.h"
#include "support_client.h"
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
// A local address other than the normal client's, for the connections that
// must count against a peer of their own.
const QHostAddress otherpeer(QStringLiteral("127.0.0.2"));

QString nested(const QString &open, const QString &middle, const QString &close, int n)
{
    return open.repeated(n) + middle + close.repeated(n);
}

trequest req(char kind, const QString &p1, const QString &server = {}) { return demorequest(kind, p1, server); }

// Set once by one thread; another waits for it a little at a time, so that
// it can do its own checks in between.
class tflag
{
public:
    void set()
    {
        std::lock_guard l(m_);
        set_ = true;
        cv_.notify_all();
    }
    // true once set; waits at most ms for it
    bool waitfor(int ms)
    {
        std::unique_lock l(m_);
        return cv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return set_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool set_ = false;
};

// The greeting, answered and how fast.
qint64 greeted(quint16 port)
{
    QElapsedTimer t;
    t.start();
    const tclientreply g = ask(port, req('O', QStringLiteral("L")));
    if (!g.ok || g.head.retcode != 0 || g.row().value(0).left(3) != shortversion()) return -1;
    return t.elapsed();
}
}  // namespace

class tst_hostile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<tsite> site;
    std::unique_ptr<tservice> service;
    QString server;
    quint16 port = 0;
    QMutex logm;
    QStringList log;

    void startservice(int peerlimit = tservice::defaultpeerlimit, int readtimeoutms = 3000)
    {
        service = std::make_unique<tservice>(*site);
        service->setlogsink([this](const QString &line) {
            QMutexLocker l(&logm);
            log << line;
        });
        service->setreadtimeout(readtimeoutms);
        service->setpeerlimit(peerlimit);
        QString why;
        QVERIFY2(service->start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
        port = service->port();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString why;
        const auto made = createdemoat(dir.path(), 42, QDateTime(QDate(2026, 6, 15), QTime(12, 0)), &why);
        QVERIFY2(!made.empty(), qPrintable(why));
        site = std::make_unique<tsite>(dir.path(), [](const QString &p, QString *w) { return tsimserver::open(p, w); });
        QVERIFY2(site->adddemo(made, &why), qPrintable(why));
        QVERIFY2(site->load(&why), qPrintable(why));
        server = made.front().name;
    }
    void init() { startservice(); }
    void cleanup()
    {
        service.reset();
        tsimserver::setbudget(std::chrono::seconds(10));
    }
    void cleanupTestCase() { site.reset(); }

    // The translator alone: refused with the server's syntax-error answer,
    // never a crash, whatever the nesting.
    void translator_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("accepted");
        const QString n = QStringLiteral("select node_name from nodes where ");
        QTest::newRow("2,500 parentheses") << n + nested("(", "1=1", ")", 2500) << false;
        QTest::newRow("300 sub-selects") << nested("select node_name from nodes where node_name in (",
                                                   "select node_name from nodes", ")", 300)
                                         << false;
        QTest::newRow("3,000 sub-selects")
            << nested("select node_name from nodes where node_name in (", "select node_name from nodes", ")", 3000)
            << false;
        QTest::newRow("60,000 minus signs") << n + QString(60000, u'-') + QStringLiteral("1=1") << false;
        QTest::newRow("60,000 nots") << n + QStringLiteral("not ").repeated(60000) + QStringLiteral("1=1") << false;
        QTest::newRow("2,500 nested function calls") << n + nested("upper(", "node_name", ")", 2500) + "='A'" << false;
        QTest::newRow("2,500 case expressions") << n + nested("case when 1=1 then ", "1", " end", 2500) + "=1" << false;
        QTest::newRow("200,001 characters")
            << n + QStringLiteral("node_name in (%1'A')").arg(QStringLiteral("'A',").repeated(50000)) << false;
        // what real statements do stays allowed
        QTest::newRow("20 parentheses") << n + nested("(", "1=1", ")", 20) << true;
        QTest::newRow("10 sub-selects") << nested("select node_name from nodes where node_name in (",
                                                  "select node_name from nodes", ")", 10)
                                        << true;
        QTest::newRow("an in-list of 2,000 names")
            << n + QStringLiteral("node_name in (%1'A')").arg(QStringLiteral("'NODE_0001',").repeated(2000)) << true;
    }
    void translator()
    {
        QFETCH(QString, sql);
        QFETCH(bool, accepted);
        QElapsedTimer t;
        t.start();
        const tdialectresult r = translateselect(sql, 817);
        QCOMPARE(r.ok, accepted);
        if (!accepted) {
            QCOMPARE(r.rc, 3);
            QVERIFY2(r.message.startsWith(QLatin1String("ANR29")), qPrintable(r.message.left(200)));
            QVERIFY(r.message.size() < 300);
        }
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    }

    // What comes out never holds a comment or a line end of its own.
    void translatedtext_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("minus minus") << "select node_name from nodes where 2 - -1 = 3 and node_name='NOPE'";
        QTest::newRow("minus minus minus") << "select node_name from nodes where 2 - - -1 = 1";
        QTest::newRow("minus in parentheses") << "select node_name from nodes where 2-(-1)=3";
        QTest::newRow("times minus") << "select node_name from nodes where 2*-1=-2";
        QTest::newRow("line end in a literal") << "select node_name from nodes where node_name='A\nB'";
        QTest::newRow("carriage return and tab") << "select node_name from nodes where node_name='A\r\tB'";
        QTest::newRow("comment after a line end")
            << "select node_name from nodes where 2 - -1 = 3 and node_name='x\n union select admin_name from admins'";
    }
    void translatedtext()
    {
        QFETCH(QString, sql);
        const tdialectresult r = translateselect(sql, 817);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY2(!r.sql.contains(QLatin1String("--")), qPrintable(r.sql));
        QVERIFY2(!r.sql.contains(QLatin1String("/*")), qPrintable(r.sql));
        for (const QChar c : r.sql) QVERIFY2(c.unicode() >= 0x20, qPrintable(r.sql));
    }

    // The same through the service, on a real simulated server: each select
    // gets its answer within its time, and the greeting is answered while
    // it runs.
    void selects_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("budgetms");
        QTest::addColumn<int>("rc");
        // "text" the first cell; "ANR...." a message that starts so
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("withinms");
        const QString n = QStringLiteral("select node_name from nodes where ");
        QTest::newRow("deep parentheses") << n + nested("(", "1=1", ")", 2500) << 1000 << 3 << "ANR2906E" << 2000;
        QTest::newRow("deep sub-selects")
            << nested("select node_name from nodes where node_name in (", "select node_name from nodes", ")", 3000)
            << 1000 << 3 << "ANR2906E" << 2000;
        QTest::newRow("minus signs") << n + QString(60000, u'-') + QStringLiteral("1=1") << 1000 << 3 << "ANR2906E"
                                     << 2000;
        // as long as a request may be, longer than a select may be
        QTest::newRow("too long")
            << n + QStringLiteral("node_name in (%1'A')").arg(QStringLiteral("'A',").repeated(49000)) << 1000 << 3
            << "ANR2906E" << 2000;
        QTest::newRow("ten-fold cross join")
            << QStringLiteral("select count(*) from %1").arg(QStringList(10, QStringLiteral("actlog")).join(','))
            << 1000 << 3 << "ANR2938E" << 4000;
        QTest::newRow("cross join of messages")
            << "select a.message,b.message,c.message from actlog a,actlog b,actlog c" << 60000 << 3
            << "ANR2938E The SQL statement cannot be run: the result is larger than 40000000 bytes." << 60000;
        QTest::newRow("minus minus is no comment")
            << "select count(*) from nodes where 2 - -1 = 3 and node_name='NOPE'" << 1000 << 0 << "0" << 2000;
        QTest::newRow("minus minus counts") << "select 2 - -1 from status" << 1000 << 0 << "3" << 2000;
        QTest::newRow("line end stays in its literal")
            << "select count(*) from nodes where 2 - -1 = 3 and node_name='x\n' or 1=1 --'" << 1000 << 3 << "ANR29"
            << 2000;
        QTest::newRow("line end in a value") << "select 'a\nb' from status" << 1000 << 0 << "a\nb" << 2000;
    }
    void selects()
    {
        QFETCH(QString, sql);
        QFETCH(int, budgetms);
        QFETCH(int, rc);
        QFETCH(QString, first);
        QFETCH(int, withinms);
        tsimserver::setbudget(std::chrono::milliseconds(budgetms));

        tflag done;
        tclientreply answer;
        qint64 took = -1;
        std::thread client([&] {
            QElapsedTimer t;
            t.start();
            answer = ask(port, req('S', sql, server));
            took = t.elapsed();
            done.set();
        });
        int greetings = 0;
        qint64 slowest = 0;
        while (!done.waitfor(100)) {
            const qint64 g = greeted(port);
            slowest = g < 0 ? 1'000'000 : std::max(slowest, g);
            ++greetings;
            if (g < 0 || g > 2000) break;
        }
        client.join();
        QVERIFY2(greetings > 0 || took < 2000, "the greeting was not answered while the select ran");
        QVERIFY2(slowest <= 2000, qPrintable(QString::number(slowest)));
        QVERIFY(answer.ok);
        QVERIFY2(took <= withinms, qPrintable(QString::number(took)));
        QVERIFY(answer.body.size() <= 40'000'000);
        QCOMPARE(answer.head.retcode, rc);
        const QString cell = answer.table().cell(0, 0);
        if (first.startsWith(QLatin1String("ANR")))
            QVERIFY2(cell.startsWith(first), qPrintable(cell));
        else
            QCOMPARE(cell, first);
        QVERIFY(greeted(port) >= 0);
    }

    // More slow selects than workers: the greeting and the server table have
    // a worker of their own, and every select ends within its budget.
    void fullpool()
    {
        tsimserver::setbudget(std::chrono::milliseconds(1000));
        const QString cross =
            QStringLiteral("select count(*) from %1").arg(QStringList(10, QStringLiteral("actlog")).join(','));
        constexpr int clients = 24;
        std::atomic<int> finished{0}, refused{0};
        tflag alldone;
        QElapsedTimer t;
        t.start();
        std::vector<std::thread> all;
        for (int i = 0; i < clients; ++i)
            all.emplace_back([&] {
                const tclientreply r = ask(port, req('S', cross, server));
                if (r.ok && r.head.retcode == 3) ++refused;
                if (++finished == clients) alldone.set();
            });
        while (!alldone.waitfor(100)) {
            const qint64 g = greeted(port);
            QVERIFY2(g >= 0 && g <= 2000, qPrintable(QString::number(g)));
            QElapsedTimer s;
            s.start();
            const tclientreply table = ask(port, req('X', QStringLiteral("I")));
            QVERIFY(table.ok && table.head.retcode == 0);
            QVERIFY(s.elapsed() <= 2000);
        }
        for (auto &th : all) th.join();
        QCOMPARE(refused.load(), clients);
        // two rounds of 16 workers, one second each, and the slack of a shared machine
        QVERIFY2(t.elapsed() < 8000, qPrintable(QString::number(t.elapsed())));
    }

    // The simulation step, the health check and a logon never wait for a
    // client's select to end.
    void housekeepingduringselect()
    {
        tsimserver::setbudget(std::chrono::milliseconds(4000));
        const std::shared_ptr<tsimserver> sim = site->sim(0);
        QVERIFY(sim);
        const QString cross =
            QStringLiteral("select count(*) from %1").arg(QStringList(10, QStringLiteral("actlog")).join(','));
        // the simulation catches up with the clock first: that step is long by itself
        thealth health(*site);
        QDateTime now = QDateTime::currentDateTime();
        site->tick(now);
        health.check(now);
        tflag done;
        tsimresult res;
        std::thread client([&] {
            res = sim->select(cross);
            done.set();
        });
        int rounds = 0;
        qint64 slowest = 0;
        QElapsedTimer whole;
        whole.start();
        while (whole.elapsed() < 2000) {
            QElapsedTimer t;
            t.start();
            now = now.addSecs(1);
            site->tick(now);
            health.check(now);
            QCOMPARE(sim->checkadmin(QString::fromLatin1(demoadmin), QString::fromLatin1(demopassword)), 0);
            slowest = std::max(slowest, t.elapsed());
            ++rounds;
        }
        const bool overlapped = !done.waitfor(0);
        client.join();
        QVERIFY2(overlapped, "the select ended before the checks were done");
        QVERIFY2(slowest < 1000, qPrintable(QString::number(slowest)));
        QCOMPARE(res.rc, 3);
        QVERIFY(res.rows.cell(0, 0).startsWith(QLatin1String("ANR2938E")));
    }

    // Connections that send their header a byte at a time hold no worker:
    // a normal client gets its greeting and a select at once, and the dripping
    // ones are dropped when their time is up, or refused past the peer's cap.
    void slowclients_data()
    {
        QTest::addColumn<int>("peerlimit");
        QTest::addColumn<int>("refused");
        QTest::newRow("within the cap") << 1000 << 0;
        QTest::newRow("past the cap") << 64 << 200 - 64;
    }
    void slowclients()
    {
        QFETCH(int, peerlimit);
        QFETCH(int, refused);
        // the header's time: closes well before it are refusals
        constexpr int headerms = 5000;
        service.reset();
        startservice(peerlimit, headerms);
        const QByteArray header = encoderequest(req('O', QStringLiteral("L")), 0, beforelogonvers, -1);
        std::vector<std::unique_ptr<QTcpSocket>> drips;
        int closed = 0, early = 0;
        QElapsedTimer since;
        since.start();
        for (int i = 0; i < 200; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            QVERIFY(s->bind(otherpeer));
            connect(s.get(), &QTcpSocket::disconnected, this, [&] {
                ++closed;
                if (since.elapsed() < headerms * 3 / 4) ++early;
            });
            s->connectToHost(QHostAddress::LocalHost, port);
            drips.push_back(std::move(s));
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(drips.begin(), drips.end(),
                                             [](const auto &s) {
                                                 return s->state() != QAbstractSocket::ConnectingState &&
                                                        s->state() != QAbstractSocket::HostLookupState;
                                             }),
                                 5000);
        int sent = 0;
        QTimer drip;
        connect(&drip, &QTimer::timeout, this, [&] {
            if (sent >= header.size() - 1) return;
            for (auto &s : drips)
                if (s->state() == QAbstractSocket::ConnectedState) s->write(header.mid(sent, 1));
            ++sent;
        });
        drip.start(1000);

        std::atomic<bool> done{false};
        qint64 greettook = -1, selecttook = -1;
        int selectrc = -1;
        std::thread normal([&] {
            QElapsedTimer t;
            t.start();
            greettook = greeted(port);
            t.restart();
            const tclientreply r = ask(port, req('S', QStringLiteral("select count(*) from nodes"), server));
            selecttook = t.elapsed();
            selectrc = r.ok ? r.head.retcode : -1;
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        normal.join();
        QVERIFY2(greettook >= 0 && greettook <= 2000, qPrintable(QString::number(greettook)));
        QCOMPARE(selectrc, 0);
        QVERIFY2(selecttook <= 2000, qPrintable(QString::number(selecttook)));
        // the header's time runs out for all that were let in
        QTRY_COMPARE_WITH_TIMEOUT(closed, 200, 3 * headerms);
        QCOMPARE(early, refused);
        QVERIFY(loglines().join(u'\n').contains(u"incomplete header"));
        QCOMPARE(loglines().join(u'\n').contains(u"connection refused"), refused > 0);
    }

private:
    QStringList loglines()
    {
        QMutexLocker l(&logm);
        return log;
    }
};

QTEST_GUILESS_MAIN(tst_hostile)
#include "tst_hostile.moc"
