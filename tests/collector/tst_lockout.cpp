// Password guessing: a simulated server counts failed logons and locks the
// administrator at its limit ("set invalidpwlimit"); the collector makes a
// peer that keeps failing wait, while other peers and the greeting are served.
#include "collector/demo.h"
#include "collector/dispatch.h"
#include "collector/service.h"
#include "collector/site.h"
#include "core/protocol.h"
#include "core/version.h"
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace {
// One request from a chosen source address of this machine, as the viewer sends it.
struct tanswer
{
    bool ok = false;
    tsockhead head;
};

tanswer askfrom(const QHostAddress &source, quint16 port, const trequest &r)
{
    tanswer out;
    QTcpSocket s;
    if (!s.bind(source)) return out;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(5000)) return out;
    const bool before = isbeforelogon(r.kind, r.p1);
    s.write(encoderequest(r, before ? 0 : 7, int16_t(before ? beforelogonvers : getclientversion()), -1));
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (got.size() < sockheadsize && t.elapsed() < 10000)
        if (s.waitForReadyRead(int(10000 - t.elapsed())) || s.bytesAvailable())
            got += s.readAll();
        else if (s.state() != QAbstractSocket::ConnectedState)
            break;
    if (got.size() < sockheadsize) return out;
    out.head = tsockhead::frombytes(got.constData());
    out.ok = true;
    return out;
}

trequest logon(const QString &admin, const QString &passwd)
{
    trequest r;
    r.kind = 'S';
    r.server = QStringLiteral("ALPHA");
    r.p1 = QStringLiteral("select 1 from status");
    r.admin = admin;
    r.passwd = passwd;
    return r;
}

trequest greeting()
{
    trequest r;
    r.kind = 'O';
    r.p1 = QStringLiteral("L");
    return r;
}

bool setlimit(const QString &dbpath, int limit)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(dbpath.toUtf8().constData(), &db) != SQLITE_OK) return false;
    const QByteArray sql = "UPDATE status SET invalidpwlimit=" + QByteArray::number(limit);
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
}  // namespace

class tst_lockout : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::vector<tdemoserver> made;

    int admincount(tsimserver &s, const QString &admin)
    {
        return s.select(QStringLiteral("select invalid_pw_count from admins where admin_name='%1'").arg(admin))
            .rows.cell(0, 0)
            .toInt();
    }
    QString locked(tsimserver &s, const QString &admin)
    {
        return s.select(QStringLiteral("select locked from admins where admin_name='%1'").arg(admin)).rows.cell(0, 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QDateTime now = QDateTime::currentDateTime();
        QString why;
        made = createdemoat(dir.path(), 11, QDateTime(now.date(), QTime(now.time().hour(), 0)), &why);
        QVERIFY2(made.size() >= 2, qPrintable(why));
    }

    void locksatlimit()
    {
        const QString path = dir.filePath(made[0].dbfile);
        QVERIFY(setlimit(path, 3));
        std::unique_ptr<tsimserver> s = tsimserver::open(path);
        QVERIFY(s);
        // failures below the limit are forgotten by a good logon
        QCOMPARE(s->checkadmin("OPERATOR", "guess1"), 137);
        QCOMPARE(s->checkadmin("OPERATOR", "guess2"), 137);
        QCOMPARE(admincount(*s, "OPERATOR"), 2);
        QCOMPARE(s->checkadmin("OPERATOR", "password1"), 0);
        QCOMPARE(admincount(*s, "OPERATOR"), 0);
        // the third failure in a row locks
        QCOMPARE(s->checkadmin("OPERATOR", "guess1"), 137);
        QCOMPARE(s->checkadmin("OPERATOR", "guess2"), 137);
        QCOMPARE(locked(*s, "OPERATOR"), QStringLiteral("NO"));
        QCOMPARE(s->checkadmin("OPERATOR", "guess3"), 137);
        QCOMPARE(locked(*s, "OPERATOR"), QStringLiteral("YES"));
        QCOMPARE(admincount(*s, "OPERATOR"), 3);
        // locked: the right password no longer opens, and a guess gets the
        // same answer, so guessing on tells nothing
        QCOMPARE(s->checkadmin("OPERATOR", "password1"), 61);
        QCOMPARE(s->checkadmin("OPERATOR", "guess4"), 61);
        // another administrator is not touched
        QCOMPARE(s->checkadmin("ADMIN", "korvala"), 0);
        QCOMPARE(locked(*s, "ADMIN"), QStringLiteral("NO"));
        // and the lock stays after the server is opened again
        s.reset();
        s = tsimserver::open(path);
        QCOMPARE(s->checkadmin("OPERATOR", "password1"), 61);
    }

    void nolimit()
    {
        // a limit of 0: failures are counted, nobody is locked
        const QString path = dir.filePath(made[1].dbfile);
        QVERIFY(setlimit(path, 0));
        std::unique_ptr<tsimserver> s = tsimserver::open(path);
        QVERIFY(s);
        for (int i = 0; i < 12; ++i) QCOMPARE(s->checkadmin("STORAGEADM", QStringLiteral("guess%1").arg(i)), 137);
        QCOMPARE(admincount(*s, "STORAGEADM"), 12);
        QCOMPARE(locked(*s, "STORAGEADM"), QStringLiteral("NO"));
        QCOMPARE(s->checkadmin("STORAGEADM", "password1"), 0);
    }

    void peerwaits()
    {
        QTemporaryDir sitedir;
        tsite site(sitedir.path());
        QVERIFY(site.adddemo({{QStringLiteral("ALPHA"), 817, false, made[1].dbfile, QStringLiteral("Linux")}}));
        std::unique_ptr<tsimserver> sim = tsimserver::open(dir.filePath(made[1].dbfile));
        QVERIFY(sim);
        site.attach(0, std::shared_ptr<tsimserver>(std::move(sim)));
        tservice service(site);
        service.setreadtimeout(3000);
        QString why;
        QVERIFY2(service.start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
        const quint16 port = service.port();
        const QHostAddress guesser = QHostAddress::LocalHost;
        const QHostAddress other(QStringLiteral("127.0.0.2"));

        // five failures are answered as such ...
        for (int i = 0; i < 5; ++i)
            QCOMPARE(askfrom(guesser, port, logon("ADMIN", QStringLiteral("guess%1").arg(i))).head.retcode, 137);
        // ... then the peer must wait: not even the right password is checked
        QCOMPARE(askfrom(guesser, port, logon("ADMIN", "korvala")).head.retcode, int(rc::logonwait));
        QVERIFY(site.logonwait(guesser).count() > 0);
        QVERIFY(site.logonwait(guesser).count() <= 1000);
        // meanwhile the greeting and other peers are served at once
        QCOMPARE(askfrom(guesser, port, greeting()).head.retcode, 0);
        const tanswer fromother = askfrom(other, port, logon("ADMIN", "korvala"));
        if (fromother.ok)  // a loopback without 127.0.0.2 cannot tell peers apart
            QCOMPARE(fromother.head.retcode, 0);
        // the wait ends, and the right password ends the count
        QTRY_COMPARE_WITH_TIMEOUT(askfrom(guesser, port, logon("ADMIN", "korvala")).head.retcode, 0, 5000);
        QCOMPARE(site.logonwait(guesser).count(), 0);
        QCOMPARE(askfrom(guesser, port, logon("ADMIN", "guess")).head.retcode, 137);
        QCOMPARE(askfrom(guesser, port, logon("ADMIN", "korvala")).head.retcode, 0);
    }

    void waitdoubles()
    {
        QTemporaryDir sitedir;
        tsite site(sitedir.path());
        const QHostAddress peer(QStringLiteral("192.0.2.7"));
        for (int i = 0; i < 5; ++i) site.notelogonfailure(peer);
        const auto first = site.logonwait(peer);
        QVERIFY(first.count() > 900 && first.count() <= 1000);
        site.notelogonfailure(peer);
        QVERIFY(site.logonwait(peer).count() > 1900);
        // it stops growing at half a minute
        for (int i = 0; i < 20; ++i) site.notelogonfailure(peer);
        QVERIFY(site.logonwait(peer).count() <= 30000);
        QVERIFY(site.logonwait(peer).count() > 29000);
        QCOMPARE(site.logonwait(QHostAddress(QStringLiteral("192.0.2.8"))).count(), 0);
        site.notelogonsuccess(peer);
        QCOMPARE(site.logonwait(peer).count(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_lockout)
#include "tst_lockout.moc"
