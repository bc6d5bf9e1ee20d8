// New passwords in commands: one table of command forms, each checked in the
// simulated server's activity log and in the viewer's trace.
#include "collector/demo.h"
#include "collector/simserver.h"
#include "core/credentials.h"
#include "core/debuglog.h"
#include <QTemporaryDir>
#include <QTest>

// Checks that passwords in administrative commands are masked. The single table masking_data feeds
// both activitylog and viewertrace through their _data slots. The "#" in an expected text becomes
// ?***? in the simulated server's activity log and ******** in the viewer's maskcredentials.
// activitylog runs each command line on the first demo server as ADMIN and compares only the
// ANR2017I lines it added. Rows whose expected text equals the command hold no password and must
// come through unchanged.
class tst_credentials : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<tsimserver> srv;

    // Collects the message column of every activity-log row with msgno 2017, the "issued command"
    // lines.
    QStringList issued()
    {
        const tsimresult r = srv->select(QStringLiteral("select message from actlog where msgno=2017"));
        QStringList out;
        for (int i = 0; i < r.rows.rows(); ++i) out << r.rows.cell(0, i);
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QDateTime now = QDateTime::currentDateTime();
        QString why;
        // The demo is made at the current date and hour.
        const auto made = createdemoat(dir.path(), 3, QDateTime(now.date(), QTime(now.time().hour(), 0)), &why);
        QVERIFY2(!made.empty(), qPrintable(why));
        srv = tsimserver::open(dir.filePath(made[0].dbfile));
        QVERIFY(srv);
    }

    // "#" stands for the mask in the expected text.
    void masking_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("masked");
        QTest::newRow("upd adm") << "upd adm BOB Secret1"
                                 << "upd adm BOB #";
        QTest::newRow("full words") << "update administrator BOB Secret1"
                                    << "update administrator BOB #";
        QTest::newRow("one-letter object") << "UPD A BOB Secret1"
                                           << "UPD A BOB #";
        QTest::newRow("contact first") << "upd adm OPERATOR contact=x Secret1"
                                       << "upd adm OPERATOR contact=x #";
        QTest::newRow("passexp first") << "upd adm BOB passexp=0 Secret1"
                                       << "upd adm BOB passexp=0 #";
        QTest::newRow("quoted with blank") << "upd adm BOB \"Sec ret1\""
                                           << "upd adm BOB #";
        QTest::newRow("single quotes") << "upd adm BOB 'Sec ret1' passexp=9"
                                       << "upd adm BOB # passexp=9";
        // The quoted contact value after the password stays as written; only the password is
        // masked.
        QTest::newRow("register admin") << "reg admin NEWADM Secret1 contact=\"a b\""
                                        << "reg admin NEWADM # contact=\"a b\"";
        QTest::newRow("register node") << "REGISTER NODE N1 Secret1 domain=standard"
                                       << "REGISTER NODE N1 # domain=standard";
        QTest::newRow("update node") << "upd n N1 passexp=30 Secret1"
                                     << "upd n N1 passexp=30 #";
        QTest::newRow("extra blanks") << "  upd   adm   BOB    Secret1  "
                                      << "  upd   adm   BOB    #  ";
        // For keyword forms only the value after "=" is masked, and the following keywords are
        // kept.
        QTest::newRow("keyword password") << "def server S2 serverpassword=Secret1 hla=1.2.3.4"
                                          << "def server S2 serverpassword=# hla=1.2.3.4";
        QTest::newRow("set serverpassword") << "set serverpa Secret1"
                                            << "set serverpa #";
        QTest::newRow("set ldappassword") << "set ldappassword Secret1x"
                                          << "set ldappassword #";
        QTest::newRow("set ldapp abbreviated, quoted") << "SET LDAPP \"Secret1=x\""
                                                       << "SET LDAPP #";
        // set ldapuser shares its prefix with set ldappassword but must not be masked.
        QTest::newRow("set ldapuser is no password") << "set ldapuser cn=admin"
                                                     << "set ldapuser cn=admin";
        // Two commands separated by a newline: activitylog runs each line on its own, and both
        // logged lines must be masked.
        QTest::newRow("macro lines") << "upd adm BOB passexp=0 Secret1\nreg node N1 'Sec ret2'"
                                     << "upd adm BOB passexp=0 #\nreg node N1 #";
        QTest::newRow("update node without password") << "upd node N1 domain=standard"
                                                      << "upd node N1 domain=standard";
        QTest::newRow("contact only") << "upd adm BOB contact=\"new pw\""
                                      << "upd adm BOB contact=\"new pw\"";
        QTest::newRow("other command") << "upd stg BACKUPPOOL reclaim=60"
                                       << "upd stg BACKUPPOOL reclaim=60";
        QTest::newRow("update drive") << "update drive LIB1 DRV1 online=yes"
                                      << "update drive LIB1 DRV1 online=yes";
    }

    // The collector's activity log: what any administrator reads with
    // "q actlog" or a select, and what stays in the database file.
    void activitylog()
    {
        QFETCH(QString, command);
        QFETCH(QString, masked);
        const QStringList before = issued();
        // The return code is ignored, so a logged line is expected for each line whether or not
        // the command succeeds.
        for (const QString &line : command.split(u'\n')) srv->command(line, QStringLiteral("ADMIN"));
        // the lines this command added
        QStringList logged = issued();
        // removeOne drops one copy for each earlier line, so identical lines added by this row are
        // still counted.
        for (const QString &line : before) logged.removeOne(line);
        QStringList expected;
        for (const QString &line : masked.split(u'\n'))
            expected << QStringLiteral("ANR2017I Administrator ADMIN issued command: ") +
                            QString(line).replace(u'#', QStringLiteral("?***?")).trimmed();
        logged.sort();
        expected.sort();
        QCOMPARE(logged, expected);
        // and the password is nowhere in the log
        const QStringList all = issued();
        // Every line in the log is searched, including those of earlier rows. Searching for "ret1"
        // also catches the quoted "Sec ret1".
        QVERIFY(all.filter(QStringLiteral("Secret1")).isEmpty() && all.filter(QStringLiteral("ret1")).isEmpty());
    }
    void activitylog_data() { masking_data(); }

    // The viewer's trace: the command alone, in a sent request's text (its
    // fields are separated by character 7) and in a reply row.
    void viewertrace()
    {
        QFETCH(QString, command);
        QFETCH(QString, masked);
        const QString mask = QStringLiteral("********");
        const QString want = QString(masked).replace(u'#', mask);
        QCOMPARE(maskcredentials(command), want);
        const QString sep(QChar(7));
        auto request = [&](const QString &p1) {
            // The command is the third field of a request joined by character 7, and masking must
            // change only that field.
            return QStringLiteral("mysock connect cmd=M") + sep + QStringLiteral("ALPHA") + sep + p1 + sep + sep + sep +
                   QStringLiteral("BYPASSRC");
        };
        QCOMPARE(maskcredentials(request(command)), request(want));
        QCOMPARE(maskcredentials(QStringLiteral("ANR2017I Administrator ADMIN issued command: ") + command.trimmed()),
                 QStringLiteral("ANR2017I Administrator ADMIN issued command: ") + want.trimmed());
    }
    void viewertrace_data() { masking_data(); }

    void spans()
    {
        // the span covers the quotes, so nothing of a quoted password is left
        const QString text = QStringLiteral("upd adm BOB \"Sec ret1\" contact=x");
        const QList<tcredspan> s = passwordspans(text);
        QCOMPARE(s.size(), 1);
        // The one span found covers the quotes as well as the text between them.
        QCOMPARE(text.mid(s[0].start, s[0].length), QStringLiteral("\"Sec ret1\""));
    }
};

QTEST_GUILESS_MAIN(tst_credentials)
#include "tst_credentials.moc"
