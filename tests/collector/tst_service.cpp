// The collector service in-process, with a small stand-in for the simulated
// storage server: logon codes, the before-logon requests, uploads and their
// guard, bad input, password change and the status flags.
#include "collector/dispatch.h"
#include "collector/service.h"
#include "collector/site.h"
#include "core/localeblock.h"
#include "core/servrec.h"
#include "core/version.h"
#include "support_client.h"
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Per-administrator state of the fake server. checkadmin and the "upd adm" branch of command()
// read and change it.
struct tfakeadmin
{
    QString passwd;
    bool expired = false, locked = false, system = false;
};

// Reports itself as ALPHA at version 817. init() attaches it to slot 0 of a site whose demo record
// is also named ALPHA.
class tfakeserver : public tsimserver
{
public:
    QString name() const override { return QStringLiteral("ALPHA"); }
    int version() const override { return 817; }
    bool os390() const override { return false; }
    // The order of the checks decides the code. An unknown name gives 53. A locked entry gives 61
    // before the password is compared, so LOCKY with the right password still gets 61. A wrong
    // password gives 137, and the right password on an expired entry gives 52. Names are
    // upper-cased first, so "admin" finds ADMIN.
    int checkadmin(const QString &admin, const QString &passwd) override
    {
        // The mutex guards admins and commands, because service workers call in while the test
        // thread reads the same members.
        QMutexLocker l(&m);
        auto it = admins.find(admin.toUpper());
        if (it == admins.end()) return 53;
        if (it->locked) return 61;
        if (it->passwd != passwd) return 137;
        return it->expired ? 52 : 0;
    }
    bool hassystem(const QString &admin) override
    {
        QMutexLocker l(&m);
        return admins.value(admin.toUpper()).system;
    }
    // Answers one row whatever the text: YES, then the text's first 20 characters. Tests use the
    // YES cell to tell a select reply from a command echo.
    tsimresult select(const QString &sql) override
    {
        tsimresult r;
        r.rows.appendrow({QStringLiteral("YES"), sql.left(20)});
        return r;
    }
    // Texts that start with "select" go to select() and are not recorded. Every other command is
    // appended to commands, so tests can see exactly what got through.
    tsimresult command(const QString &cmd, const QString &admin) override
    {
        if (cmd.startsWith(u"select")) return select(cmd);
        QMutexLocker l(&m);
        commands << cmd;
        tsimresult r;
        const QStringList w = cmd.split(u' ');
        // Only the exact four-word form "upd adm NAME PASS" changes a password. It also clears
        // expired, so an expired administrator who changes their own password can log on
        // afterwards.
        if (w.size() == 4 && w[0] == u"upd" && w[1] == u"adm") {
            admins[w[2].toUpper()].passwd = w[3];
            admins[w[2].toUpper()].expired = false;
            r.rows.appendrow({QStringLiteral("ANR2071I Administrator %1 updated.").arg(w[2].toUpper())});
            return r;
        }
        // "fail" returns rc 3, the retcode that commands() expects for the M request.
        if (cmd == u"fail") {
            r.rc = 3;
            r.rows.appendrow({QStringLiteral("ANR2000E Unknown command - FAIL.")});
            return r;
        }
        // Any other command is echoed back as its only cell.
        r.rows.appendrow({cmd});
        return r;
    }
    void tick(const QDateTime &) override {}

    QMutex m;
    // ADMIN alone has the system flag, OLDIE is expired and LOCKY is locked. Keys are upper case
    // because every lookup upper-cases the name.
    QHash<QString, tfakeadmin> admins{
        {QStringLiteral("ADMIN"), {QStringLiteral("secret1"), false, false, true}},
        {QStringLiteral("OPER"), {QStringLiteral("secret2"), false, false, false}},
        {QStringLiteral("OLDIE"), {QStringLiteral("secret3"), true, false, false}},
        {QStringLiteral("LOCKY"), {QStringLiteral("secret4"), false, true, false}},
    };
    QStringList commands;
};

// By default the request logs on as ADMIN, the administrator with the system flag, to ALPHA.
trequest req(char kind, const QString &p1, const QString &admin = QStringLiteral("ADMIN"),
             const QString &passwd = QStringLiteral("secret1"), const QString &server = QStringLiteral("ALPHA"))
{
    trequest r;
    r.kind = kind;
    r.server = server;
    r.p1 = p1;
    r.admin = admin;
    r.passwd = passwd;
    return r;
}

// A record for a server to be added, marked new by newserverindex. Its password collpw9 must stay
// stored, yet it is never sent back to a client.
tservrec newrecord(const QString &name)
{
    tservrec r;
    r.con[conhost] = QStringLiteral("example.invalid");
    r.con[conname] = name;
    r.con[conadmin] = QStringLiteral("COLL");
    r.con[conpasswd] = QStringLiteral("collpw9");
    r.port = QStringLiteral("1500");
    r.index = newserverindex;
    r.tsmvers = 550;
    return r;
}
}  // namespace

// init() gives each test function a fresh directory, site, fake server and service, so one test's
// changes do not reach the next.
class tst_service : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<tsite> site;
    std::unique_ptr<tservice> service;
    std::shared_ptr<tfakeserver> fake;
    QMutex logm;
    QStringList log;
    quint16 port = 0;

    // Returns the raw bytes of the table file, or empty if it cannot be opened, so a before/after
    // comparison also notices a file that disappears.
    QByteArray tablefile() const
    {
        QFile f(dir->filePath(QStringLiteral("servers.dat")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Decodes the table as a client sees it. The body is cut into servtableslots pieces of
    // servrecsize bytes, and a piece that does not decode becomes a default-constructed record.
    tservtable servertable()
    {
        tclientreply r = ask(port, req('X', QStringLiteral("I"), {}, {}));
        tservtable t;
        for (int i = 0; i < servtableslots; ++i)
            t[i] = tservrec::decode(r.body.mid(i * servrecsize, servrecsize)).value_or(tservrec{});
        return t;
    }
    // A select under the default credentials. uploadsneedlogon shows that uploads made after it
    // are accepted, so the service keeps the logon beyond this single request.
    bool logon() { return ask(port, req('S', QStringLiteral("select 1 from status"))).head.retcode == 0; }
    QStringList loglines()
    {
        QMutexLocker l(&logm);
        return log;
    }

private slots:
    // The log is cleared and the sink installed before start(), so no line from this test is lost
    // and none is left over from an earlier one.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        site = std::make_unique<tsite>(dir->path());
        tdemoserver d{QStringLiteral("ALPHA"), 817, false, QStringLiteral("alpha.db"), QStringLiteral("Linux")};
        QVERIFY(site->adddemo({d}));
        fake = std::make_shared<tfakeserver>();
        site->attach(0, fake);
        service = std::make_unique<tservice>(*site);
        {
            QMutexLocker l(&logm);
            log.clear();
        }
        // The sink is called from service threads, so it takes logm, as loglines() does.
        service->setlogsink([this](const QString &line) {
            QMutexLocker l(&logm);
            log << line;
        });
        // truncatedrequest waits for a worker to drop a connection whose body never arrives, and
        // this read timeout bounds that wait.
        service->setreadtimeout(3000);
        QString why;
        QVERIFY2(service->start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
        port = service->port();
    }
    // The service goes first because it holds a reference to the site. The site goes before the
    // directory it writes into.
    void cleanup()
    {
        service.reset();
        site.reset();
        dir.reset();
    }

    // All three requests carry no credentials at all, and all must still be served.
    void beforelogon()
    {
        tclientreply g = ask(port, req('O', QStringLiteral("L"), {}, {}, {}));
        QVERIFY(g.ok);
        QCOMPARE(g.head.retcode, 0);
        QCOMPARE(g.row().value(0).left(3), shortversion());
        QVERIFY(g.row().contains(QStringLiteral("ALPHA")));

        tclientreply t = ask(port, req('X', QStringLiteral("I"), {}, {}, {}));
        QCOMPARE(t.head.retcode, 0);
        // The reply is always the whole fixed-size table, not only the slots in use.
        QCOMPARE(t.body.size(), servtablesize);
        tservrec alpha = *tservrec::decode(t.body.left(servrecsize));
        QVERIFY(alpha.inuse);
        QCOMPARE(alpha.con[conname], QStringLiteral("ALPHA"));
        QCOMPARE(alpha.tsmvers, 817);
        QVERIFY(alpha.genbol[genbolcross]);
        // the collector's own logon never leaves it, not even a byte of it
        QVERIFY(alpha.con[conadmin].isEmpty() && alpha.con[conpasswd].isEmpty());
        QVERIFY(!t.body.contains(demopassword));
        QVERIFY(!t.body.contains(demoadmin));

        // W answers a fixed-size locale block that must decode, with ':' as its time separator.
        tclientreply w = ask(port, req('X', QStringLiteral("W"), {}, {}, {}));
        QCOMPARE(w.body.size(), localeblocksize);
        std::optional<tlocaleblock> l = tlocaleblock::decode(w.body);
        QVERIFY(l);
        QVERIFY(!l->shortdateformat.isEmpty());
        QCOMPARE(l->timeseparator, QChar(u':'));

        // the password the collector keeps is not on disk in clear either;
        // the records are followed by a 4-byte tag and the save's 16-byte nonce
        QCOMPARE(tablefile().size(), servtablesize + 20);
        QVERIFY(!tablefile().contains(demopassword));
    }

    // The "valid" row uses lower-case admin and server names, so both are matched without regard
    // to case. The codes 52, 53, 61 and 137 come straight from the fake's checkadmin. 9994 is
    // answered for any client version other than getclientversion(), whether higher or much lower.
    // 9995 is answered for a server the site does not have.
    void logoncodes_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("passwd");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("clientvers");
        QTest::addColumn<int>("code");
        const int v = getclientversion();
        QTest::newRow("valid") << "admin"
                               << "secret1"
                               << "alpha" << v << 0;
        QTest::newRow("expired") << "OLDIE"
                                 << "secret3"
                                 << "ALPHA" << v << 52;
        QTest::newRow("unknown admin") << "NOBODY"
                                       << "x"
                                       << "ALPHA" << v << 53;
        QTest::newRow("locked") << "LOCKY"
                                << "secret4"
                                << "ALPHA" << v << 61;
        QTest::newRow("wrong password") << "ADMIN"
                                        << "secret2"
                                        << "ALPHA" << v << 137;
        QTest::newRow("other viewer version") << "ADMIN"
                                              << "secret1"
                                              << "ALPHA" << v + 1 << 9994;
        QTest::newRow("before-logon version") << "ADMIN"
                                              << "secret1"
                                              << "ALPHA" << 99 << 9994;
        QTest::newRow("unknown server") << "ADMIN"
                                        << "secret1"
                                        << "BETA" << v << 9995;
    }
    void logoncodes()
    {
        QFETCH(QString, admin);
        QFETCH(QString, passwd);
        QFETCH(QString, server);
        QFETCH(int, clientvers);
        QFETCH(int, code);
        trequest r =
            req('C', QStringLiteral("select system_priv from admins where admin_name='X'"), admin, passwd, server);
        // The third argument of ask sets the client version in the request header.
        tclientreply rep = ask(port, r, clientvers);
        QVERIFY(rep.ok);
        QCOMPARE(rep.head.retcode, code);
        // Only an accepted logon carries a body, here the fake's YES cell.
        if (code == 0)
            QCOMPARE(rep.table().cell(0, 0), QStringLiteral("YES"));
        else
            QVERIFY(rep.body.isEmpty());
        // a refused logon leaves the peer unable to change anything
        QCOMPARE(upload(port, 'C', newrecord(QStringLiteral("NEWONE")).encode()).head.retcode == 0, code == 0);
        // no credential reaches the log
        QTRY_VERIFY(!loglines().isEmpty());
        // Each line is checked for this row's password and also for "secret", the prefix of every
        // fake password, so a password logged by any row is caught.
        for (const QString &line : loglines())
            QVERIFY2(!line.contains(passwd) && !line.contains(u"secret"), qPrintable(line));
    }

    void uploadsneedlogon()
    {
        const QByteArray before = tablefile();
        // The table file exists from the start, at its full size.
        QVERIFY(before.size() == servtablesize + 20);
        // nothing but the greeting and the table so far: every change refused
        ask(port, req('O', QStringLiteral("L"), {}, {}, {}));
        QCOMPARE(upload(port, 'C', newrecord(QStringLiteral("NEWONE")).encode()).head.retcode, rc::notloggedon);
        // The table is read before logon, which shows that reading it needs no logon.
        tservrec changed = servertable()[0];
        changed.desc = QStringLiteral("changed");
        QCOMPARE(upload(port, 'B', changed.encode()).head.retcode, rc::notloggedon);
        // a deletion with a wrong password is refused by the logon check
        QCOMPARE(
            ask(port, req('D', QStringLiteral("ALPHA"), QStringLiteral("ADMIN"), QStringLiteral("bad"))).head.retcode,
            137);
        // A T request is also checked against the credentials it carries.
        QCOMPARE(ask(port, req('T', QStringLiteral("F"), QStringLiteral("ADMIN"), QStringLiteral("bad"))).head.retcode,
                 137);
        // None of the refused requests above touched the file on disk.
        QCOMPARE(tablefile(), before);

        QVERIFY(logon());
        tclientreply add = upload(port, 'C', newrecord(QStringLiteral("NEWONE")).encode());
        QCOMPARE(add.head.retcode, 0);
        QVERIFY(add.body.isEmpty());
        tservtable t = servertable();
        // The new record lands in slot 1, the first free slot after ALPHA, and its index is set to
        // 1.
        QVERIFY(t[1].inuse);
        QCOMPARE(t[1].index, 1);
        QCOMPARE(t[1].con[conname], QStringLiteral("NEWONE"));
        QCOMPARE(upload(port, 'B', changed.encode()).head.retcode, 0);
        QCOMPARE(servertable()[0].desc, QStringLiteral("changed"));

        // the edit dialog's record: administrator kept, password blanked;
        // sent back as it came, the stored password stays
        trequest one = req('X', QStringLiteral("C"));
        // p2 names the slot of the record to fetch, as text.
        one.p2 = QStringLiteral("1");
        tclientreply rec = ask(port, one);
        QCOMPARE(rec.head.retcode, 0);
        tservrec r1 = *tservrec::decode(rec.body);
        QCOMPARE(r1.con[conadmin], QStringLiteral("COLL"));
        QVERIFY(r1.con[conpasswd].isEmpty());
        QVERIFY(!rec.body.contains("collpw9"));
        r1.desc = QStringLiteral("edited");
        QCOMPARE(upload(port, 'B', r1.encode()).head.retcode, 0);
        // An upload whose password field is empty keeps the stored password instead of erasing it.
        QCOMPARE(site->record(1)->con[conpasswd], QStringLiteral("collpw9"));
        QCOMPARE(site->record(1)->desc, QStringLiteral("edited"));

        // deletion takes the server and what is kept for it
        QVERIFY(site->store().writeitem(1, QStringLiteral("notes.txt"), "x"));
        // The name is matched regardless of case, and items stored under the server's index are
        // removed along with it.
        QCOMPARE(ask(port, req('D', QStringLiteral("newone"))).head.retcode, 0);
        QVERIFY(!servertable()[1].inuse);
        QVERIFY(!site->store().readitem(1, QStringLiteral("notes.txt")));
        // A second deletion of the same name gets rc::unknownserver instead of succeeding again.
        QCOMPARE(ask(port, req('D', QStringLiteral("newone"))).head.retcode, rc::unknownserver);
    }

    // The record is refused if its name contains '/', a blank or a quote, is "..", is empty, or
    // matches an existing name regardless of case ("alpha" against ALPHA). A B upload for a slot
    // not in use is refused, and upload sub-kind D is not served at all.
    void badrecords_data()
    {
        QTest::addColumn<char>("sub");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("code");
        QTest::newRow("short") << 'C' << QByteArray(847, '\0') << int(rc::badrequest);
        QTest::newRow("long") << 'B' << QByteArray(849, '\0') << int(rc::badrequest);
        QTest::newRow("path separator") << 'C' << newrecord(QStringLiteral("a/b")).encode() << int(rc::refused);
        QTest::newRow("climbing") << 'C' << newrecord(QStringLiteral("..")).encode() << int(rc::refused);
        QTest::newRow("blank") << 'C' << newrecord(QStringLiteral("my server")).encode() << int(rc::refused);
        QTest::newRow("quote") << 'C' << newrecord(QStringLiteral("x'y")).encode() << int(rc::refused);
        QTest::newRow("empty name") << 'C' << newrecord(QString()).encode() << int(rc::refused);
        QTest::newRow("name in use") << 'C' << newrecord(QStringLiteral("alpha")).encode() << int(rc::refused);
        tservrec nosuch = newrecord(QStringLiteral("GAMMA"));
        nosuch.index = 7;
        QTest::newRow("existing not in use") << 'B' << nosuch.encode() << int(rc::refused);
        QTest::newRow("unserved sub-kind") << 'D' << QByteArray(8492, '\0') << int(rc::unknownkind);
    }
    void badrecords()
    {
        QFETCH(char, sub);
        QFETCH(QByteArray, payload);
        QFETCH(int, code);
        // Logging on first makes sure the codes come from the record checks, not from
        // rc::notloggedon.
        QVERIFY(logon());
        const QByteArray before = tablefile();
        tclientreply r = upload(port, sub, payload);
        QVERIFY(r.ok);
        QCOMPARE(r.head.retcode, code);
        QCOMPARE(tablefile(), before);
    }

    // head builds a header with the given length and encode value and the current client version,
    // so only the body is at fault.
    void badinput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        auto head = [](int32_t len, int8_t encode = 0) {
            tsockhead h;
            h.len = len;
            h.encode = encode;
            h.clientvers = int16_t(getclientversion());
            return h.tobytes();
        };
        QTest::newRow("negative length") << head(-5) + "abc";
        QTest::newRow("oversized length") << head(2'000'000'000) + "S";
        QTest::newRow("empty body") << head(0);
        QTest::newRow("not a kind letter") << head(3) + "#\x07x";
        QTest::newRow("seven fields") << head(7) + "S\x07"
                                                   "a\x07"
                                                   "b\x07"
                                                   "c";
        // With encode set to 7, these rows send a body with non-hex digits and one with an odd
        // number of digits; both must be refused.
        QTest::newRow("not hexadecimal") << head(5, 7) + "SZZZZ";
        QTest::newRow("odd hex") << head(4, 7) + "S0A1";
        // The bytes after ZC claim a length that the remaining four body bytes cannot hold.
        QTest::newRow("z length lies") << head(10) + QByteArray("ZC\xff\xff\xff\x7f"
                                                                "abcd",
                                                                10);
        QTest::newRow("z block short") << head(3) + "ZC\x01";
    }
    // The service may answer or just close the connection. If it answers, the retcode is non-zero
    // and the body empty. Either way, the table stays unchanged and a new greeting still works.
    void badinput()
    {
        QFETCH(QByteArray, bytes);
        const QByteArray before = tablefile();
        // exchangeraw sends the bytes exactly as given and waits at most 5000 ms.
        tclientreply r = exchangeraw(port, bytes, 5000);
        if (r.ok) {
            QVERIFY(r.head.retcode != 0);
            QVERIFY(r.body.isEmpty());
        }
        QCOMPARE(tablefile(), before);
        // and the service goes on answering
        tclientreply g = ask(port, req('O', QStringLiteral("L"), {}, {}, {}));
        QVERIFY(g.ok);
        QCOMPARE(g.head.retcode, 0);
    }

    void truncatedrequest()
    {
        // a header promising more than ever comes: the worker gives up
        tsockhead h;
        // Only 1 of the 100 promised body bytes is ever sent.
        h.len = 100;
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(s.waitForConnected(5000));
        s.write(h.tobytes() + "S");
        QVERIFY(s.waitForBytesWritten(5000));
        // The socket is either already closed or closes within 10 s, and no reply bytes arrive.
        QVERIFY(s.state() == QAbstractSocket::UnconnectedState || s.waitForDisconnected(10000));
        QCOMPARE(s.readAll(), QByteArray());
        QVERIFY(ask(port, req('O', QStringLiteral("L"), {}, {}, {})).ok);
        // QTRY waits because the worker writes its log line on another thread, possibly after the
        // connection has closed.
        QTRY_VERIFY(loglines().join(u'\n').contains(u"incomplete body"));
    }

    // An unserved kind gets a non-zero retcode with an empty body, plus a log line that names the
    // kind and says it is not served.
    void unknownkind()
    {
        tclientreply r = ask(port, req('R', QStringLiteral("NODE1")));
        QVERIFY(r.ok);
        QVERIFY(r.head.retcode != 0);
        QVERIFY(r.body.isEmpty());
        QTRY_VERIFY(loglines().join(u'\n').contains(u"kind=R"));
        QVERIFY(loglines().join(u'\n').contains(u"not served"));
    }

    void commands()
    {
        // C passes the text to the command interpreter, and the fake echoes it back as the only
        // cell.
        tclientreply c = ask(port, req('C', QStringLiteral("q stat")));
        QCOMPARE(c.head.retcode, 0);
        QCOMPARE(c.table().cell(0, 0), QStringLiteral("q stat"));
        // several commands in order; the first failure ends the run
        tclientreply m = ask(port, req('M', QStringLiteral("one\ntwo\r\nfail\nthree")));
        QCOMPARE(m.head.retcode, 3);
        QCOMPARE(m.table().rows(), 3);
        QCOMPARE(fake->commands, (QStringList{"q stat", "one", "two", "fail"}));
        // kind S carrying a query command reaches the command interpreter,
        // a select stays a select
        fake->commands.clear();
        QCOMPARE(ask(port, req('S', QStringLiteral("q act begint=-01:00"))).table().cell(0, 0),
                 QStringLiteral("q act begint=-01:00"));
        // The select is answered by select(), so YES comes back and nothing is added to commands.
        QCOMPARE(ask(port, req('S', QStringLiteral("select x from status"))).table().cell(0, 0), QStringLiteral("YES"));
        QCOMPARE(fake->commands, QStringList{QStringLiteral("q act begint=-01:00")});
    }

    // An administrator may change their own password, even when it has expired; one with the
    // system flag may change another's. A wrong password or a locked logon is refused. A new
    // password with a blank, a quote or a double quote is refused, and so is a command that is not
    // a password change.
    void passwordchange_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("passwd");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("changed");
        QTest::newRow("own") << "OPER"
                             << "secret2"
                             << "upd adm oper newpass1" << true;
        QTest::newRow("expired own") << "OLDIE"
                                     << "secret3"
                                     << "upd adm OLDIE newpass1" << true;
        QTest::newRow("system for another") << "ADMIN"
                                            << "secret1"
                                            << "upd adm OPER newpass1" << true;
        QTest::newRow("another without system") << "OPER"
                                                << "secret2"
                                                << "upd adm ADMIN newpass1" << false;
        QTest::newRow("wrong own password") << "OPER"
                                            << "nope"
                                            << "upd adm OPER newpass1" << false;
        QTest::newRow("locked") << "LOCKY"
                                << "secret4"
                                << "upd adm LOCKY newpass1" << false;
        QTest::newRow("blank in password") << "OPER"
                                           << "secret2"
                                           << "upd adm OPER new pass" << false;
        QTest::newRow("quote in password") << "OPER"
                                           << "secret2"
                                           << "upd adm OPER new'pass" << false;
        QTest::newRow("double quote") << "OPER"
                                      << "secret2"
                                      << "upd adm OPER \"newpass" << false;
        QTest::newRow("not a password change") << "ADMIN"
                                               << "secret1"
                                               << "remove admin OPER" << false;
    }
    void passwordchange()
    {
        QFETCH(QString, admin);
        QFETCH(QString, passwd);
        QFETCH(QString, command);
        QFETCH(bool, changed);
        trequest r = req('Q', QStringLiteral("D"), admin, passwd);
        r.p3 = command;
        tclientreply rep = ask(port, r);
        QVERIFY(rep.ok);
        QCOMPARE(rep.head.retcode == 0, changed);
        // Checks the fake directly. section(u' ', 2, 2) takes the third word, so "upd adm OPER
        // newpass1" gives OPER. newpass1 must log on for that administrator exactly when a change
        // is expected. For "remove admin OPER", OPER keeps secret2, so the check is false, as the
        // row expects.
        QCOMPARE(fake->checkadmin(command.section(u' ', 2, 2), QStringLiteral("newpass1")) == 0, changed);
        // A refused change never reaches the fake's command interpreter.
        if (!changed) QVERIFY(fake->commands.isEmpty());
        for (const QString &line : loglines())
            QVERIFY2(!line.contains(u"newpass") && !line.contains(u"secret"), qPrintable(line));
    }

    // A clears yellowalert, T F sets perm, T O clears it again, and Y E clears both attention
    // flags.
    void statusflags()
    {
        QVERIFY(site->update(0, [](tservrec &r) {
            r.yellowalert = 4;
            r.genbol[genbolattention] = true;
            r.genbol[genbolattentionquiet] = true;
        }));
        QCOMPARE(servertable()[0].yellowalert, 4);
        QCOMPARE(ask(port, req('A', QString())).head.retcode, 0);
        QCOMPARE(servertable()[0].yellowalert, 0);
        QCOMPARE(ask(port, req('T', QStringLiteral("F"))).head.retcode, 0);
        QVERIFY(servertable()[0].perm);
        QCOMPARE(ask(port, req('T', QStringLiteral("O"))).head.retcode, 0);
        QVERIFY(!servertable()[0].perm);
        QCOMPARE(ask(port, req('Y', QStringLiteral("E"))).head.retcode, 0);
        QVERIFY(!servertable()[0].genbol[genbolattention]);
        QVERIFY(!servertable()[0].genbol[genbolattentionquiet]);
        // the changes are on disk, not only in memory
        QVERIFY(!tservrec::decode(tablefile().left(servrecsize))->perm);
    }

    // Only the service is reset. A second site reading the same directory must find the uploaded
    // record and both passwords as they were stored, even though the file does not hold them in
    // clear.
    void survivesrestart()
    {
        QVERIFY(logon());
        QCOMPARE(upload(port, 'C', newrecord(QStringLiteral("KEPT")).encode()).head.retcode, 0);
        service.reset();
        tsite again(dir->path());
        QVERIFY(again.load());
        QCOMPARE(again.record(1)->con[conname], QStringLiteral("KEPT"));
        QCOMPARE(again.record(1)->con[conpasswd], QStringLiteral("collpw9"));
        QCOMPARE(again.record(0)->con[conpasswd], QString::fromLatin1(demopassword));
    }

    // The service is reset first so nothing writes the table while it is overwritten. A file of
    // 1000 bytes must fail to load with a reason that names its size, leave slot 0 not in use, and
    // leave a servers.dat.bad file behind.
    void damagedtable()
    {
        service.reset();
        QFile f(dir->filePath(QStringLiteral("servers.dat")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(1000, 'x'));
        f.close();
        tsite again(dir->path());
        QString why;
        QVERIFY(!again.load(&why));
        QVERIFY2(why.contains(u"1000"), qPrintable(why));
        QVERIFY(!again.record(0)->inuse);
        QVERIFY(QFile::exists(dir->filePath(QStringLiteral("servers.dat.bad"))));
    }

    // Blanks are allowed inside a name. Slashes, backslashes, ".." anywhere, a leading dot, an
    // empty name, control characters and a drive colon are all refused.
    void itemnames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "nodesettings.txt" << true;
        QTest::newRow("blank inside") << "Tape servers.svi" << true;
        QTest::newRow("slash") << "a/b.txt" << false;
        QTest::newRow("backslash") << "a\\b.txt" << false;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("parent inside") << "a..b" << false;
        QTest::newRow("hidden") << ".profile" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("control") << "a\nb" << false;
        QTest::newRow("drive") << "c:x" << false;
    }
    void itemnames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        // validname, writeitem and readitem must agree for every name. A valid name must read back
        // exactly what was written under index -1.
        QCOMPARE(tstore::validname(name), valid);
        tstore &st = site->store();
        QCOMPARE(st.writeitem(-1, name, "content"), valid);
        QCOMPARE(st.readitem(-1, name).has_value(), valid);
        if (valid) QCOMPARE(*st.readitem(-1, name), QByteArray("content"));
    }
};

QTEST_GUILESS_MAIN(tst_service)
#include "tst_service.moc"
