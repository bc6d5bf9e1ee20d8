// The demonstration site's finished activity: the summary records, the
// activity log and the jobs agree with each other and with the nodes and
// file spaces they name.
#include "support_demosite.h"
#include "collector/simserver.h"
#include <QTemporaryDir>
#include <QTest>
#include <map>

// Checks that a demonstration site's generated activity is consistent across its summary, actlog
// and jobs tables and with its nodes and file spaces. initTestCase opens the site in a temporary
// directory with the current time as its clock and fills servers with one simulated server per
// name. Most checks are rows of consistency_data: each row holds a server, a counting select and
// an expected count, and consistency runs them through count. windowselects and searchedlog
// instead run, against ALTAIR, the exact selects and command that the activity windows issue, and
// derive their time ranges from the current time.
class tst_demoactivity : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Filled by opendemosite with one simulated server per demo server name; the tests look
    // servers up by name.
    tdemoservers servers;

    // Returns the first cell of the first row, or -1 when the select fails. Since -1 is neither 0
    // nor above zero, a failing select always fails its row.
    int count(const QString &server, const QString &sql)
    {
        const tsimresult r = servers[server]->select(sql);
        return r.rc == 0 ? r.rows.cell(0, 0).toInt() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString why;
        // The site clock is the current time, which is why the later period and date ranges are
        // computed from currentDateTime.
        QVERIFY2(opendemosite(dir.path(), 5, QDateTime::currentDateTime(), servers, &why), qPrintable(why));
    }

    void consistency_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("sql");   // gives a count
        QTest::addColumn<int>("expected");  // -1: above zero
        // The same checks are added once per server; addRow puts the server name in place of %s in
        // each row's name.
        for (const char *s : {"ORION", "VEGA", "LYRA", "ALTAIR"}) {
            QTest::addRow("%s restores, archives, retrieves", s)
                << s << "select count(*) from summary where activity in ('RESTORE','ARCHIVE','RETRIEVE')" << -1;
            // every such session logs how much it moved
            QTest::addRow("%s sessions with their amount", s)
                << s
                << "select count(*) from summary s where activity in ('RESTORE','ARCHIVE','RETRIEVE') and not exists "
                   "(select 1 from actlog a where a.msgno=4961 and a.sessid=s.number and a.nodename=s.entity)"
                << 0;
            // Each logged message in this number range must name a node that exists in nodes.
            QTest::addRow("%s session statistics of unknown nodes", s)
                << s << "select count(*) from actlog where msgno between 4952 and 4970 and nodename not in (select "
                        "node_name from nodes)"
                << 0;
            // Expects such messages from nodes that own at least one file space of an API: type.
            QTest::addRow("%s data protection client messages", s)
                << s
                << "select count(*) from actlog where msgno in (4991,4994) and nodename in (select node_name from "
                   "filespaces where filespace_type like 'API:%')"
                << -1;
            // Exactly one data move per server runs longer than a day.
            QTest::addRow("%s a data move of more than a day", s)
                << s << "select count(*) from summary where activity='MOVE DATA' and end_time>start_time + 1 day" << 1;
            // Each data move summary must have an actlog line whose process equals its summary
            // number and whose msgno is 986.
            QTest::addRow("%s process summaries with their log lines", s)
                << s
                << "select count(*) from summary s where activity='MOVE DATA' and not exists (select 1 from actlog a "
                   "where a.process=s.number and a.msgno=986)"
                << 0;
            // Generated records must all end at or before the site's clock.
            QTest::addRow("%s nothing ends ahead of the clock", s)
                << s << "select count(*) from summary where end_time>current_timestamp" << 0;
            // the analysis windows' picture: backup sessions that wait on the client or on a mount
            QTest::addRow("%s sessions with idle time", s)
                << s << "select count(*) from summary where activity='BACKUP' and idle>0" << -1;
            // Expiration summaries all carry zero bytes.
            QTest::addRow("%s expiration moves no data", s)
                << s << "select count(*) from summary where activity='EXPIRATION' and bytes>0" << 0;
            // Migration and reclamation summaries must all name an entity.
            QTest::addRow("%s pool processes name their pool", s)
                << s << "select count(*) from summary where activity in ('MIGRATION','RECLAMATION') and entity is null"
                << 0;
        }
        // Only LYRA and ALTAIR are expected to hold virtual machine and NAS backups.
        for (const char *s : {"LYRA", "ALTAIR"}) {
            QTest::addRow("%s virtual machine backups", s)
                << s << "select count(*) from summary_extended where activity_details='VMware'" << -1;
            QTest::addRow("%s NAS backups", s)
                << s << "select count(*) from summary_extended where upper(activity) like 'NAS BACKUP%'" << -1;
        }
        // ALTAIR has exactly five jobs, and one of them is still running.
        QTest::newRow("ALTAIR jobs") << "ALTAIR" << "select count(*) from jobs" << 5;
        QTest::newRow("ALTAIR one job running, without an end")
            << "ALTAIR" << "select count(*) from jobs where status='RUNNING' and end_time is null" << 1;
    }
    // The selects the activity windows build, in their exact form: the one
    // node condition follows the period without a blank.
    void windowselects()
    {
        // The node of the first line with msgno 4955 picks which node the window query filters on;
        // an empty cell means no such line exists.
        const QString node =
            servers["ALTAIR"]->select("select nodename from actlog where msgno=4955").rows.cell(0, 0);
        QVERIFY(!node.isEmpty());
        const QDateTime now = QDateTime::currentDateTime();
        // The period starts with a blank and ends at its closing quote, so the text reads
        // "date_time between '...' and '...'and nodename=...", the form the windows send.
        const QString period = QStringLiteral(" between '%1' and '%2'")
                                   .arg(now.addDays(-4).toString("yyyy-MM-dd HH:00:00"),
                                        now.addSecs(3600).toString("yyyy-MM-dd HH:00:00"));
        const tsimresult one = servers["ALTAIR"]->select(
            "select msgno,nodename,sessid,message,date_time from actlog where msgno in "
            "(4952,4953,4954,4955,4956,4957,4958,4959,4960,4961,4964,4966,4967,4968,4970) and date_time" +
            period + "and nodename='" + node + "' order by sessid,msgno");
        QCOMPARE(one.rc, 0);
        QVERIFY(one.rows.rows() > 0);
        // cell takes the column first, so column 1 is nodename: every returned row must belong to
        // the chosen node.
        for (int r = 0; r < one.rows.rows(); ++r) QCOMPARE(one.rows.cell(1, r), node);
        const auto move = servers["ALTAIR"]->select(
            "select number,start_time,end_time from summary where activity='MOVE DATA'");
        QCOMPARE(move.rc, 0);
        // The first data move's start and end are cut to 19 characters, i.e. to whole seconds, and
        // its number is used as the process. The check expects exactly two log lines in that span.
        const tsimresult detail = servers["ALTAIR"]->select(
            "select date_time,message from actlog where date_time between '" + move.rows.cell(1, 0).left(19) +
            "' and '" + move.rows.cell(2, 0).left(19) + "' and process=" + move.rows.cell(0, 0));
        QCOMPARE(detail.rc, 0);
        QCOMPARE(detail.rows.rows(), 2);  // its start and end messages
    }

    // The activity log's query with its search text between backslash-quote
    // pairs: the blanks stay inside the one search operand.
    void searchedlog()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // In the source text, \\\" becomes a backslash followed by a quote, so the command carries
        // \"Total number of objects restored\" as one quoted search operand, blanks included.
        const QString cmd = QStringLiteral("q act begind=%1 endd=%2 begint=00:00:00 endt=23:59:59 "
                                           "search=\\\"Total number of objects restored\\\" or=Client")
                                .arg(now.addDays(-4).toString("MM/dd/yyyy"), now.toString("MM/dd/yyyy"));
        // The command is run as ADMIN; column 1 of each returned row holds the message text.
        const tsimresult r = servers["ALTAIR"]->command(cmd, "ADMIN");
        QCOMPARE(r.rc, 0);
        QVERIFY(r.rows.rows() > 0);
        for (int i = 0; i < r.rows.rows(); ++i)
            QVERIFY2(r.rows.cell(1, i).contains("Total number of objects restored"), qPrintable(r.rows.cell(1, i)));
    }

    void consistency()
    {
        QFETCH(QString, server);
        QFETCH(QString, sql);
        QFETCH(int, expected);
        const int n = count(server, sql);
        // A negative expected value means any count above zero passes; the failure message shows
        // the count and the select.
        if (expected < 0)
            QVERIFY2(n > 0, qPrintable(QStringLiteral("%1: %2").arg(n).arg(sql)));
        else
            QCOMPARE(n, expected);
    }
};

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(tst_demoactivity)
#include "tst_demoactivity.moc"
