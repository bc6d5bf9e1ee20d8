// The stand-in collector keeping the settings records, through the viewer's
// own requests: what is sent comes back byte for byte, secrets never come
// back in clear, changes need the system privilege, mails land in the outbox.
#include "collector/settings.h"
#include "collector/store.h"
#include "common/democollector.h"
#include "config/setrec.h"
#include "core/globmod.h"
#include "core/request.h"
#include "core/servers.h"
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QByteArray noise(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b(n, '\0');
    for (char &c : b) c = char(g.bounded(256));
    return b;
}

// Fetches a block with an X request into a buffer limited to 1 << 20 = 1048576 bytes. rc starts at
// -1, so an unanswered request never reads as success.
QByteArray readblock(const QString &sub, const QString &p2 = {}, const QString &p3 = {}, int *code = nullptr)
{
    QByteArray b;
    int rc = -1;
    testcmd(QStringLiteral("X"), sub, p2, p3, bypassrc, glob().server(), treceiver(b, 1 << 20), glob().curcol, rc);
    if (code) *code = rc;
    return b;
}

// Returns the first cell of the answer grid, or an empty string when no rows came back.
QString readcell(const QString &kind, const QString &sub, const QString &p2 = {}, int *code = nullptr)
{
    tgrid g;
    int rc = -1;
    testcmd(kind, sub, p2, {}, bypassrc, glob().server(), g, glob().curcol, rc);
    if (code) *code = rc;
    return g.rows() > 0 ? g.cell(0, 0) : QString();
}

// Sends an order and keeps only its return code; 0 means accepted.
int order(const QString &kind, const QString &p1, const QString &p2 = {}, const QString &p3 = {})
{
    tgrid g;
    int rc = -1;
    testcmd(kind, p1, p2, p3, bypassrc, glob().server(), g, glob().curcol, rc);
    return rc;
}

// A file that cannot be opened reads as empty.
QByteArray fileof(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists the mails the collector wrote, sorted by name so that counts and new names can be
// compared.
QStringList outbox(const QString &datadir)
{
    return QDir(datadir + QStringLiteral("/outbox")).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
}
}  // namespace

class tst_settingsstore : public QObject
{
    Q_OBJECT
    tdemocollector demo;
    QTemporaryDir home;
    QStringList servers;

    // The administrator and password used by every following request.
    void asadmin(const QString &admin, const QString &pw)
    {
        glob().curadmin = admin;
        glob().curpasswd = pw;
    }

private slots:
    // Same setup as the server tests: start the collector, log on, then fix servnum before
    // refreshing the list, so glob().server() is not empty.
    void initTestCase()
    {
        QString why;
        QVERIFY2(demo.start(&why), qPrintable(why));
        servers = demo.viewerlogon(home.path());
        QVERIFY(servers.size() >= 2);
        glob().servnum = serversinuse(0).first().second;
        refreshservlist();
        QVERIFY(!glob().server().isEmpty());
    }
    // Each test starts as the system administrator; only rights switches to OPERATOR.
    void init() { asadmin(QStringLiteral("ADMIN"), QStringLiteral("korvala")); }

    // This must run before any slot that stores blocks, because those overwrite the defaults read
    // here.
    void freshdefaults()
    {
        int code = -1;
        const auto set = tsetrec::decode(readblock(QStringLiteral("H"), {}, {}, &code));
        QCOMPARE(code, 0);
        QVERIFY(set);
        QCOMPARE(set->intv(20), 10);  // minutes before a command times out: within 5..60
        QCOMPARE(set->str(11), QStringLiteral("reports\\"));
        QCOMPARE(readblock(QStringLiteral("Z"), QStringLiteral("C")).size(), 12060);
        QCOMPARE(readblock(QStringLiteral("Z"), QStringLiteral("I")).size(), 12060);
        QCOMPARE(readblock(QStringLiteral("Z"), QStringLiteral("D")).size(), 672);
        QCOMPARE(readblock(QStringLiteral("N")).size(), 11144);
    }

    // Everything but the mail password comes back as it was sent.
    void blocksroundtrip_data()
    {
        // The first column is the send subcommand; the others are the read request and parameter
        // that fetch the same block.
        QTest::addColumn<char>("zsub");
        QTest::addColumn<QString>("xsub");
        QTest::addColumn<QString>("p2");
        QTest::addColumn<int>("size");
        QTest::newRow("check records") << 'J' << "Z"
                                       << "D" << 672;
        QTest::newRow("daily groups") << 'I' << "Z"
                                      << "C" << 12060;
        QTest::newRow("consolidated groups") << 'K' << "Z"
                                             << "I" << 12060;
        QTest::newRow("server settings") << 'F' << "N"
                                         << "" << 11144;
    }
    void blocksroundtrip()
    {
        QFETCH(char, zsub);
        QFETCH(QString, xsub);
        QFETCH(QString, p2);
        QFETCH(int, size);
        // The seed is the subcommand's character code, so each row gets different bytes.
        const QByteArray sent = noise(size, quint32(zsub));
        int code = -1;
        QVERIFY(sendblock(zsub, sent, &code));
        QCOMPARE(code, 0);
        QCOMPARE(readblock(xsub, p2), sent);
        // a block of another size is refused and the kept one stays
        QVERIFY(!sendblock(zsub, sent.left(size - 1), &code));
        QVERIFY(code != 0);
        QCOMPARE(readblock(xsub, p2), sent);
    }

    void settingsandpassword()
    {
        QByteArray sent = noise(2200, 5);
        tsetrec r = *tsetrec::decode(sent);
        // The mail password is string 2, so its field runs from 2 × 81 = 162 to 243.
        r.setstr(setel::smtppassword, QStringLiteral("Mail-s3cret"));
        r.setstr(setel::smtpserver, QStringLiteral("relay.example"));
        QVERIFY(sendblock('A', r.encode()));
        const QByteArray back = readblock(QStringLiteral("H"));
        // the password's field comes back blank, all else as sent
        QCOMPARE(back.mid(162, 81), QByteArray(81, '\0'));
        QCOMPARE(back.left(162), r.encode().left(162));
        QCOMPARE(back.mid(243), r.encode().mid(243));
        // on disk: not in clear anywhere
        for (const QString &f : QDir(demo.datadir() + QStringLiteral("/items")).entryList(QDir::Files))
            QVERIFY2(!fileof(demo.datadir() + QStringLiteral("/items/") + f).contains("Mail-s3cret"), qPrintable(f));
        // Reads the store straight from the data folder and gets the kept password back in clear.
        tstore store(demo.datadir());
        QCOMPARE(smtppassword(store), QStringLiteral("Mail-s3cret"));
        // sent back blank (as read), the kept password stays
        QVERIFY(sendblock('A', back));
        QCOMPARE(smtppassword(store), QStringLiteral("Mail-s3cret"));
    }

    void filterlist()
    {
        // The list is sent and read back as one text with CRLF line breaks.
        const QString list = QStringLiteral("AANR2001I\r\nBANR0987W\r\nEANR1234E");
        QCOMPARE(order(QStringLiteral("B"), list), 0);
        QCOMPARE(readcell(QStringLiteral("E"), {}), list);
        // A list with a bad line is refused as a whole, and the earlier list stays.
        QVERIFY(order(QStringLiteral("B"), QStringLiteral("FANR1\r\nA")) != 0);
        QCOMPARE(readcell(QStringLiteral("E"), {}), list);
    }

    void excludednodes()
    {
        QCOMPARE(order(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("NODE1\r\nWEB*\r\n*SQL")), 0);
        QCOMPARE(readcell(QStringLiteral("O"), QStringLiteral("A")), QStringLiteral("NODE1\r\nWEB*\r\n*SQL"));
        // An empty list is accepted and clears the earlier one.
        QCOMPARE(order(QStringLiteral("P"), QStringLiteral("A"), QString()), 0);
        QCOMPARE(readcell(QStringLiteral("O"), QStringLiteral("A")), QString());
        // A value with a path step is refused.
        QVERIFY(order(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("../x")) != 0);
    }

    void webusers()
    {
        // A web user line is a name, a password, a server and domains, with the three markers in
        // that order between them.
        const QString s1 = QStringLiteral("\u00a41"), s2 = QStringLiteral("\u00a42"), s3 = QStringLiteral("\u00a43");
        const QString line = QStringLiteral("WEB1") + s1 + QStringLiteral("Pa55word") + s2 + servers[0] + s3 +
                             QStringLiteral("DOM1,DOM2");
        QCOMPARE(order(QStringLiteral("P"), QStringLiteral("B"), line), 0);
        const QString kept = readcell(QStringLiteral("O"), QStringLiteral("B"));
        QVERIFY(!kept.contains(QStringLiteral("Pa55word")));
        // The text between the first and second markers is the stored password, now a hash
        // starting with webhashtag.
        const QString hash = kept.section(s1, 1).section(s2, 0, 0);
        QVERIFY(hash.startsWith(webhashtag));
        QVERIFY(webpasswordok(hash, QStringLiteral("Pa55word")));
        // The check is case-sensitive.
        QVERIFY(!webpasswordok(hash, QStringLiteral("pa55word")));
        // a copied user keeps the hash as it is; the list is sent whole
        const QString copy = QStringLiteral("WEB2") + kept.mid(kept.indexOf(s1));
        QCOMPARE(order(QStringLiteral("P"), QStringLiteral("B"), kept + QStringLiteral("\r\n") + copy), 0);
        const QStringList both = readcell(QStringLiteral("O"), QStringLiteral("B")).split(QStringLiteral("\r\n"));
        QCOMPARE(both.size(), 2);
        // An already-hashed value is kept, not hashed again.
        QCOMPARE(both[1].section(s1, 1).section(s2, 0, 0), hash);
        // a line break in a field is refused
        QVERIFY(order(QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("X") + s1 + "p\r\nq" + s2 + "S" + s3) !=
                0);
    }

    // Reading is open to every administrator; changing needs system
    // privilege (the web users' hashes are not read without it either).
    void rights_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("p1");
        QTest::addColumn<QString>("p2");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("read filter") << "E"
                                     << ""
                                     << "" << true;
        QTest::newRow("store filter") << "B"
                                      << "AANR2001I"
                                      << "" << false;
        QTest::newRow("read excluded") << "O"
                                       << "A"
                                       << "" << true;
        QTest::newRow("store excluded") << "P"
                                        << "A"
                                        << "N1" << false;
        QTest::newRow("read web users") << "O"
                                        << "B"
                                        << "" << false;
        QTest::newRow("store web users") << "P"
                                         << "B"
                                         << "" << false;
        QTest::newRow("test mail") << "U"
                                   << "M"
                                   << "a@b.example" << false;
        QTest::newRow("report now") << "U"
                                    << "Q"
                                    << "" << false;
        QTest::newRow("read report text") << "O"
                                          << "X"
                                          << "custtext3.txt" << true;
        QTest::newRow("store report text") << "P"
                                           << "X"
                                           << "custtext3.txt" << false;
        QTest::newRow("remove report text") << "Y"
                                            << "B"
                                            << "custtext3.txt" << false;
    }
    void rights()
    {
        QFETCH(QString, kind);
        QFETCH(QString, p1);
        QFETCH(QString, p2);
        QFETCH(bool, allowed);
        // OPERATOR lacks system privilege: reads pass except the web users, and every change is
        // refused.
        asadmin(QStringLiteral("OPERATOR"), QStringLiteral("password1"));
        // a removal names its file in parameter 3
        const int code = kind == u"Y" ? order(kind, p1, {}, p2) : order(kind, p1, p2);
        QCOMPARE(code == 0, allowed);
        // A refusal must be exactly noauthority, not just any failure.
        if (!allowed) QCOMPARE(code, rc::noauthority);
    }

    void testmail()
    {
        const QStringList before = outbox(demo.datadir());
        const QString answer = readcell(QStringLiteral("U"), QStringLiteral("M"), QStringLiteral("ops@x.example"));
        QVERIFY(answer.contains(QStringLiteral("ops@x.example")));
        const QStringList after = outbox(demo.datadir());
        // One test mail adds exactly one file, found as the name missing from the earlier listing.
        QCOMPARE(after.size(), before.size() + 1);
        QString file;
        for (const QString &f : after)
            if (!before.contains(f)) file = f;
        const QByteArray eml = fileof(demo.datadir() + QStringLiteral("/outbox/") + file);
        QVERIFY(eml.contains("\r\nTo: ops@x.example\r\n"));
        QVERIFY(eml.contains("\r\nSubject: Test mail from the collector\r\n"));
        QVERIFY(eml.contains("\r\n\r\n"));  // headers end before the body
        // a receiver that would add a header is refused, nothing written
        QVERIFY(order(QStringLiteral("U"), QStringLiteral("M"), QStringLiteral("a@b.example\r\nBcc: c@d.example")) !=
                0);
        // The refused receiver wrote no file.
        QCOMPARE(outbox(demo.datadir()).size(), after.size());
    }

    void reportnow()
    {
        tdreprec groups = *decodedreprec(QByteArray(12060, '\0'));
        // Only group 0 is active, with one report option set and one receiver.
        groups[0].setactive(true);
        groups[0].setcomment(QStringLiteral("Ops"));
        groups[0].setrecv(QStringLiteral("team@x.example"));
        groups[0].setbol(0, true);                            // "DB usage"
        groups[1].setrecv(QStringLiteral("idle@x.example"));  // not active: nothing sent
        QVERIFY(sendblock('I', encodedreprec(groups)));
        QVERIFY(sendblock('F', tlocsetrec().encode()));  // no receivers of the server's own
        const int before = outbox(demo.datadir()).size();
        // U S writes one mail, for the single active group.
        QCOMPARE(order(QStringLiteral("U"), QStringLiteral("S")), 0);
        QCOMPARE(outbox(demo.datadir()).size(), before + 1);
        // U Q adds one mail per server listed at logon, on top of the one from U S.
        QCOMPARE(order(QStringLiteral("U"), QStringLiteral("Q")), 0);
        QCOMPARE(outbox(demo.datadir()).size(), before + 1 + servers.size());
    }

    // What was stored is what a restarted collector serves: nothing lives in memory only.
    void keptoverrestart()
    {
        tsetrec set = *tsetrec::decode(noise(2200, 41));
        // The password field goes out blank; the comparison is with the block read back before the
        // restart, not with what was sent.
        set.setstr(setel::smtppassword, QString());
        const QByteArray loc = noise(11144, 42);
        const QString filters = QStringLiteral("AANR8888W");
        QVERIFY(sendblock('A', set.encode()));
        QVERIFY(sendblock('F', loc));
        QCOMPARE(order(QStringLiteral("B"), filters), 0);
        QCOMPARE(order(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("LAPTOP*")), 0);
        const QByteArray setsent = readblock(QStringLiteral("H"));
        QString why;
        // After the restart, the server table is fetched again and must list as many servers as
        // the first logon.
        QVERIFY2(demo.restart(&why), qPrintable(why));
        QVERIFY(fetchservertable(0));
        QCOMPARE(serversinuse(0).size(), servers.size());
        QCOMPARE(readblock(QStringLiteral("H")), setsent);
        // The server settings noise comes back byte for byte.
        QCOMPARE(readblock(QStringLiteral("N")), loc);
        QCOMPARE(readcell(QStringLiteral("E"), {}), filters);
        QCOMPARE(readcell(QStringLiteral("O"), QStringLiteral("A")), QStringLiteral("LAPTOP*"));
    }
};

// QTEST_MAIN creates the application object the demo collector and requests run under.
QTEST_MAIN(tst_settingsstore)
#include "tst_settingsstore.moc"
