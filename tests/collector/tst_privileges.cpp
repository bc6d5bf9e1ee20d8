// Who may change the collector: every changing request kind against a sender
// without a logon, without privilege, with system privilege on another
// server only, and with system privilege on the server it changes. Record
// uploads carry no credentials: they are bound to a recent logon with system
// privilege from the same peer, and a record sent back with a new host never
// keeps the old password.
#include "collector/dispatch.h"
#include "collector/service.h"
#include "collector/site.h"
#include "core/servrec.h"
#include "support_client.h"
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct tadmin
{
    QString passwd;
    bool system = false;
};

class tserver : public tsimserver
{
public:
    tserver(QString name, QHash<QString, tadmin> admins) : name_(std::move(name)), admins_(std::move(admins)) {}
    QString name() const override { return name_; }
    int version() const override { return 817; }
    bool os390() const override { return false; }
    int checkadmin(const QString &admin, const QString &passwd) override
    {
        QMutexLocker l(&m_);
        const auto it = admins_.constFind(admin.toUpper());
        if (it == admins_.constEnd()) return 53;
        return it->passwd == passwd ? 0 : 137;
    }
    bool hassystem(const QString &admin) override
    {
        QMutexLocker l(&m_);
        return admins_.value(admin.toUpper()).system;
    }
    tsimresult select(const QString &) override
    {
        tsimresult r;
        r.rows.appendrow({QStringLiteral("1")});
        return r;
    }
    tsimresult command(const QString &cmd, const QString &) override { return select(cmd); }
    void tick(const QDateTime &) override {}

private:
    QString name_;
    QMutex m_;
    QHash<QString, tadmin> admins_;
};

// ALPHA is the server every request changes. BETASYS has system privilege on
// BETA only; on ALPHA he is an administrator without privilege.
const QString adminpw = QStringLiteral("secret1"), operpw = QStringLiteral("secret2"),
              betapw = QStringLiteral("secret5");

enum class tsender { nologon, noprivilege, otherserver, target };

struct tcreds
{
    QString admin, passwd, server;
};

tcreds credsof(tsender s)
{
    switch (s) {
    case tsender::nologon: return {QStringLiteral("ADMIN"), QStringLiteral("guess"), QStringLiteral("ALPHA")};
    case tsender::noprivilege: return {QStringLiteral("OPER"), operpw, QStringLiteral("ALPHA")};
    case tsender::otherserver: return {QStringLiteral("BETASYS"), betapw, QStringLiteral("BETA")};
    case tsender::target: return {QStringLiteral("ADMIN"), adminpw, QStringLiteral("ALPHA")};
    }
    return {};
}

tservrec record(const QString &name, const QString &host)
{
    tservrec r;
    r.con[conhost] = host;
    r.con[conname] = name;
    r.con[conadmin] = QStringLiteral("COLL");
    r.port = QStringLiteral("1500");
    r.index = newserverindex;
    r.tsmvers = 817;
    return r;
}
}  // namespace

Q_DECLARE_METATYPE(tsender)

class tst_privileges : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<tsite> site;
    std::unique_ptr<tservice> service;
    quint16 port = 0;
    const QString comment = QStringLiteral("nc_NODE1.txt");

    QByteArray tablefile() const
    {
        QFile f(dir->filePath(QStringLiteral("servers.dat")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    trequest req(char kind, const QString &p1, const tcreds &c)
    {
        trequest r;
        r.kind = kind;
        r.server = c.server;
        r.p1 = p1;
        r.admin = c.admin;
        r.passwd = c.passwd;
        return r;
    }

    // A logon as the viewer makes it: any credentialed request.
    int logon(const tcreds &c) { return ask(port, req('S', QStringLiteral("select 1 from status"), c)).head.retcode; }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        site = std::make_unique<tsite>(dir->path());
        QVERIFY(
            site->adddemo({{QStringLiteral("ALPHA"), 817, false, QStringLiteral("alpha.db"), QStringLiteral("Linux")},
                           {QStringLiteral("BETA"), 817, false, QStringLiteral("beta.db"), QStringLiteral("Linux")}}));
        site->attach(0,
                     std::make_shared<tserver>(QStringLiteral("ALPHA"),
                                               QHash<QString, tadmin>{{QStringLiteral("ADMIN"), {adminpw, true}},
                                                                      {QStringLiteral("OPER"), {operpw, false}},
                                                                      {QStringLiteral("BETASYS"), {betapw, false}}}));
        site->attach(1, std::make_shared<tserver>(QStringLiteral("BETA"),
                                                  QHash<QString, tadmin>{{QStringLiteral("ADMIN"), {adminpw, true}},
                                                                         {QStringLiteral("BETASYS"), {betapw, true}}}));
        QVERIFY(site->store().writeitem(0, comment, "old"));
        service = std::make_unique<tservice>(*site);
        service->setreadtimeout(3000);
        QString why;
        QVERIFY2(service->start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
        port = service->port();
    }
    void cleanup()
    {
        service.reset();
        site.reset();
        dir.reset();
    }

    void changes_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<QString>("p1");
        QTest::addColumn<tsender>("who");
        QTest::addColumn<int>("code");
        struct tk
        {
            const char *name;
            char kind;
            const char *p1;
        };
        const tk kinds[] = {
            {"delete server", 'D', "ALPHA"}, {"reset error", 'A', ""},
            {"set offline", 'T', "F"},       {"set online", 'T', "O"},
            {"reset pending", 'Y', "E"},     {"store comment", 'P', "N"},
            {"remove comment", 'Y', "C"},    {"server record for editing", 'X', "C"},
            {"reset schedule statistics", 'U', "N"},
        };
        const std::pair<const char *, tsender> who[] = {{"no logon", tsender::nologon},
                                                        {"no privilege", tsender::noprivilege},
                                                        {"system on another server", tsender::otherserver},
                                                        {"system on the target", tsender::target}};
        for (const tk &k : kinds)
            for (const auto &[wname, w] : who) {
                const int code = w == tsender::nologon ? 137 : w == tsender::target ? 0 : int(rc::noauthority);
                QTest::addRow("%s, %s", k.name, wname) << k.kind << QString::fromLatin1(k.p1) << w << code;
            }
    }
    void changes()
    {
        QFETCH(char, kind);
        QFETCH(QString, p1);
        QFETCH(tsender, who);
        QFETCH(int, code);
        trequest r = req(kind, p1, credsof(who));
        // the delete names its target in parameter 1 and may be sent to any
        // server; every other kind changes the server it is sent to
        if (kind != 'D') r.server = QStringLiteral("ALPHA");
        if (kind == 'P' || kind == 'Y') r.p2 = comment;
        if (kind == 'P') r.p3 = QStringLiteral("new");
        if (kind == 'X') r.p2 = QStringLiteral("0");
        // the flags the requests reset, set beforehand
        QVERIFY(site->update(0, [](tservrec &s) {
            s.yellowalert = 3;
            s.genbol[genbolattention] = true;
            s.perm = true;
        }));
        const QByteArray table = tablefile();
        const tclientreply rep = ask(port, r);
        QVERIFY(rep.ok);
        QCOMPARE(rep.head.retcode, code);
        if (code != 0) {
            // nothing changed: neither the table nor the comment
            QCOMPARE(tablefile(), table);
            QCOMPARE(*site->store().readitem(0, comment), QByteArray("old"));
            QVERIFY(site->record(0)->inuse);
            QVERIFY(rep.body.isEmpty());
            return;
        }
        switch (kind) {
        case 'D': QVERIFY(!site->record(0)->inuse); break;
        case 'A': QCOMPARE(site->record(0)->yellowalert, 0); break;
        case 'T': QCOMPARE(site->record(0)->perm, p1 == u"F"); break;
        case 'Y':
            if (p1 == u"E")
                QVERIFY(!site->record(0)->genbol[genbolattention]);
            else
                QVERIFY(!site->store().readitem(0, comment));
            break;
        case 'P': QCOMPARE(*site->store().readitem(0, comment), QByteArray("new")); break;
        case 'X': QCOMPARE(tservrec::decode(rep.body)->con[conname], QStringLiteral("ALPHA")); break;
        }
    }

    void uploads_data()
    {
        QTest::addColumn<char>("sub");
        QTest::addColumn<tsender>("who");
        QTest::addColumn<int>("code");
        const int refused = rc::notloggedon;
        QTest::newRow("change, no logon") << 'B' << tsender::nologon << refused;
        QTest::newRow("change, no privilege") << 'B' << tsender::noprivilege << refused;
        QTest::newRow("change, system on another server") << 'B' << tsender::otherserver << refused;
        QTest::newRow("change, system on the target") << 'B' << tsender::target << 0;
        QTest::newRow("new, no logon") << 'C' << tsender::nologon << refused;
        QTest::newRow("new, no privilege") << 'C' << tsender::noprivilege << refused;
        // a new entry changes no server: system privilege on one the collector serves is enough
        QTest::newRow("new, system on another server") << 'C' << tsender::otherserver << 0;
        QTest::newRow("new, system on the target") << 'C' << tsender::target << 0;
    }
    void uploads()
    {
        QFETCH(char, sub);
        QFETCH(tsender, who);
        QFETCH(int, code);
        QCOMPARE(logon(credsof(who)) == 0, who != tsender::nologon);
        tservrec r = sub == 'B' ? *site->record(0) : record(QStringLiteral("GAMMA"), QStringLiteral("gamma.example"));
        r.blank(conpasswd);
        r.desc = QStringLiteral("uploaded");
        const QByteArray table = tablefile();
        QCOMPARE(upload(port, sub, r.encode()).head.retcode, code);
        if (code != 0) {
            QCOMPARE(tablefile(), table);
            return;
        }
        QCOMPARE(site->record(sub == 'B' ? 0 : 2)->desc, QStringLiteral("uploaded"));
    }

    void grantboundtopeerandserver()
    {
        // the grant is the logged-on address's, not the machine's, and for
        // the server logged on to
        QCOMPARE(logon(credsof(tsender::target)), 0);
        QVERIFY(site->recentlogon(QHostAddress::LocalHost, 0));
        QVERIFY(!site->recentlogon(QHostAddress(QStringLiteral("127.0.0.2")), 0));
        QVERIFY(!site->recentlogon(QHostAddress(QStringLiteral("127.0.0.2"))));
        QVERIFY(!site->recentlogon(QHostAddress::LocalHost, 1));
    }

    void storedpassword_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("passwd");
        QTest::addColumn<QString>("kept");
        const QString old = QString::fromLatin1(demopassword);
        QTest::newRow("same place, no password") << "localhost"
                                                 << "1500"
                                                 << "" << old;
        QTest::newRow("host in other case") << "LOCALHOST"
                                            << "1500"
                                            << "" << old;
        QTest::newRow("new host, no password") << "elsewhere.example"
                                               << "1500"
                                               << ""
                                               << "";
        QTest::newRow("new port, no password") << "localhost"
                                               << "1501"
                                               << ""
                                               << "";
        QTest::newRow("new host, new password") << "elsewhere.example"
                                                << "1500"
                                                << "fresh9"
                                                << "fresh9";
        QTest::newRow("same place, new password") << "localhost"
                                                  << "1500"
                                                  << "fresh9"
                                                  << "fresh9";
    }
    void storedpassword()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, passwd);
        QFETCH(QString, kept);
        QCOMPARE(site->record(0)->con[conpasswd], QString::fromLatin1(demopassword));
        QCOMPARE(logon(credsof(tsender::target)), 0);
        tservrec r = *site->record(0);
        r.blank(conpasswd);
        r.con[conhost] = host;
        r.port = port;
        r.con[conpasswd] = passwd;
        QCOMPARE(upload(this->port, 'B', r.encode()).head.retcode, 0);
        QCOMPARE(site->record(0)->con[conpasswd], kept);
        QCOMPARE(site->record(0)->con[conhost], host);
    }
};

QTEST_GUILESS_MAIN(tst_privileges)
#include "tst_privileges.moc"
