// What the demonstration site's scheduled work leaves behind agrees with its
// events: machine backups in the summary for each run of a data centre node,
// database products' messages for the database nodes, drive errors where
// there are tape drives; and the collector's list of input/output errors
// reads them.
#include "support_demosite.h"
#include "collector/demo_schedules.h"
#include "collector/ioerrors.h"
#include "collector/simserver.h"
#include <QTemporaryDir>
#include <QTest>
#include <map>

// Checks that the demo site's scheduled work agrees with its events and message texts, and that
// the collector's input/output error parsing works. initTestCase opens the site in a temporary
// directory with base, the current time cut to whole seconds, as its clock. consistency runs the
// count rows from consistency_data. failedruns and driveerrors compare counts taken from different
// tables against each other. messagetexts and ioerrors call the message builders and ioerrorrow
// directly, without the site.
class tst_demoschedules : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Set before the site is opened and reused by failedruns. Dropping the milliseconds makes its
    // seconds-only string name exactly the site's own clock.
    QDateTime base;
    tdemoservers servers;

    int count(const QString &server, const QString &sql)
    {
        const tsimresult r = servers[server]->select(sql);
        // A failed select gives -1, which fails both the "above zero" rows and the exact ones.
        return r.rc == 0 ? r.rows.cell(0, 0).toInt() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString why;
        const QDateTime now = QDateTime::currentDateTime();
        base = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
        QVERIFY2(opendemosite(dir.path(), 5, base, servers, &why), qPrintable(why));
    }

    void consistency_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("sql");   // gives a count
        QTest::addColumn<int>("expected");  // -1: above zero
        // Virtual machine rows are added only for LYRA and ALTAIR, the servers with data centre
        // nodes.
        for (const char *s : {"LYRA", "ALTAIR"}) {
            QTest::addRow("%s machine backups", s)
                << s << "select count(*) from summary_extended where activity_details='VMware'" << -1;
            QTest::addRow("%s failed machine backups", s)
                << s << "select count(*) from summary_extended where activity_details='VMware' and successful='NO'"
                << -1;
            // every machine backed up is a file space of a data centre node
            QTest::addRow("%s machine without its file space", s)
                << s
                << "select count(*) from summary_extended where activity_details='VMware' and sub_entity not in "
                   "(select substr(filespace_name,9) from filespaces where filespace_type='API:TSMVM')"
                << 0;
            QTest::addRow("%s machine start messages", s)
                << s << "select count(*) from actlog where msgno=4172 and message like 'ANE4172I %'" << -1;
            // The failure message must also carry severity E, not just the E in its text.
            QTest::addRow("%s machine failure messages", s)
                << s
                << "select count(*) from actlog where msgno=4190 and message like 'ANE4190E %'"
                   " and severity='E'"
                << -1;
        }
        for (const char *s : {"ORION", "VEGA", "LYRA", "ALTAIR"}) {
            // The like pattern requires exactly two blanks between the closing parenthesis and
            // "Error processing"; a line in any other shape counts against the check.
            QTest::addRow("%s denied files name their session and node", s)
                << s
                << "select count(*) from actlog where msgno=4007 and message not like 'ANE4007E (Session: %, Node: "
                   "%)  Error processing %'"
                << 0;
            // These product messages may only come from nodes that own an API: file space.
            QTest::addRow("%s database product messages of other nodes", s)
                << s
                << "select count(*) from actlog where msgno in (4991,4993,4994) and nodename not in (select "
                   "node_name from filespaces where filespace_type like 'API:%')"
                << 0;
        }
    }
    void consistency()
    {
        QFETCH(QString, server);
        QFETCH(QString, sql);
        QFETCH(int, expected);
        const int n = count(server, sql);
        if (expected < 0)
            QVERIFY2(n > 0, qPrintable(QStringLiteral("%1: %2").arg(n).arg(sql)));
        else
            QCOMPARE(n, expected);
    }

    // Runs that had begun by the site's "now": a failed database run ends
    // with the product's severe line (which the window marks), a failed run
    // of a data centre node has exactly one failed machine.
    void failedruns()
    {
        // Only events that started by the site's clock are counted; the clause begins with a blank
        // so it can be appended to a select.
        const QString began = QStringLiteral(" and actual_start<='%1'").arg(base.toString("yyyy-MM-dd HH:mm:ss"));
        for (const char *s : {"ORION", "VEGA", "LYRA", "ALTAIR"}) {
            // Failed or severed runs of database nodes: nodes with an API: file space other than
            // API:TSMVM.
            const int failedtdp = count(s,
                                        "select count(*) from events where status in ('Failed','Severed') and "
                                        "actual_start is not null and node_name in (select node_name from "
                                        "filespaces where filespace_type like 'API:%' and "
                                        "filespace_type<>'API:TSMVM')" +
                                            began);
            // Each such failed run must have exactly one msgno 4994 line of severity S.
            QCOMPARE(count(s, "select count(*) from actlog where msgno=4994 and severity='S'"), failedtdp);
            // every run logs its start, a run that completed its end too
            const QString tdpruns = QStringLiteral("select count(*) from events where actual_start is not null and "
                                                   "node_name in (select node_name from filespaces where "
                                                   "filespace_type like 'API:%' and filespace_type<>'API:TSMVM')") +
                                    began;
            const int runs = count(s, tdpruns + " and status in ('Completed','Failed','Severed')");
            const int completed = count(s, tdpruns + " and status='Completed'");
            // Each finished run logs one start line and each completed run one more end line. For
            // example, 3 finished runs of which 2 completed must give 5 lines.
            QCOMPARE(count(s, "select count(*) from actlog where msgno=4991"), runs + completed);
            // ORION and VEGA have no virtual machine rows in consistency_data, so the machine
            // check is skipped for them.
            if (QByteArray(s) == "ORION" || QByteArray(s) == "VEGA") continue;
            const int failedvm = count(s,
                                       "select count(*) from events where status in ('Failed','Severed') and "
                                       "actual_start is not null and node_name in (select node_name from "
                                       "filespaces where filespace_type='API:TSMVM')" +
                                           began);
            // One failed machine backup is expected per failed run of a data centre node.
            QCOMPARE(count(s, "select count(*) from summary_extended where activity_details='VMware' and "
                              "successful='NO'"),
                     failedvm);
        }
    }

    // Servers with tape drives have logged drive errors; the others none.
    void driveerrors()
    {
        for (const char *s : {"ORION", "VEGA", "LYRA", "ALTAIR"}) {
            // Any drive whose device type is not FILE counts as a tape drive.
            const bool tapes = count(s, "select count(*) from drives where device_type<>'FILE'") > 0;
            const int errors = count(s, "select count(*) from actlog where msgno=8944 and severity='E'");
            // With tape drives at least one drive error must be logged; without them, none.
            QVERIFY2(tapes ? errors > 0 : errors == 0, s);
        }
    }

    void messagetexts()
    {
        // The expected text keeps two blanks before "mode:", "target node name:" and "data mover
        // node name:".
        QCOMPARE(vmstartmessage("vm-web01", "Incremental Forever - Incremental", "VMDC01", "VMDC01_DM"),
                 QStringLiteral("Starting Full VM backup of VMware Virtual Machine 'vm-web01'  mode: 'Incremental "
                                "Forever - Incremental'  target node name: 'VMDC01'  data mover node name: "
                                "'VMDC01_DM'"));
        // clientlogtext puts the session number and node in front of the client's own text,
        // followed by two blanks.
        QCOMPARE(clientlogtext(5012, "SQL01", "TDP MSSQL Win64 ACO5438I Backup of master completed successfully."),
                 QStringLiteral("(Session: 5012, Node: SQL01)  TDP MSSQL Win64 ACO5438I Backup of master completed "
                                "successfully."));
    }

    void ioerrors_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("row");
        // The same timestamp is passed to ioerrorrow in ioerrors, and the expected row's first
        // field repeats it unchanged.
        const QString t = "2026-12-12 03:14:00.000000";
        // Expected fields: time, library, drive, message number, and the whole message. The
        // library is not in the text here, so it comes from the drive map.
        QTest::newRow("hardware or media error: the library by its drive")
            << "ANR8944E " + driveerrormessage("DRIVE2", "/dev/rmt1", "A00012L6")
            << QStringList{t, "LIB1", "DRIVE2", "ANR8944E",
                           "ANR8944E " + driveerrormessage("DRIVE2", "/dev/rmt1", "A00012L6")};
        // The map places DRIVE3 in LIB1, but the row expects LIB2, the library that the message
        // itself names.
        QTest::newRow("media fault names its library")
            << "ANR8359E Media fault detected on LTO volume A00031L6 in drive DRIVE3 (/dev/rmt2) of library LIB2."
            << QStringList{t, "LIB2", "DRIVE3", "ANR8359E",
                           "ANR8359E Media fault detected on LTO volume A00031L6 in drive DRIVE3 (/dev/rmt2) of "
                           "library LIB2."};
        // DRV9 is neither in the map nor followed by a library name, so the library field stays
        // empty.
        QTest::newRow("an unknown drive") << "ANR8302E I/O error on drive DRV9 (/dev/rmt9) (OP=READ)."
                                          << QStringList{t, "", "DRV9", "ANR8302E",
                                                         "ANR8302E I/O error on drive DRV9 (/dev/rmt9) (OP=READ)."};
    }
    void ioerrors()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, row);
        // The map from drive to library that ioerrorrow uses when a message names no library.
        const QHash<QString, QString> libs{{"DRIVE2", "LIB1"}, {"DRIVE3", "LIB1"}};
        QCOMPARE(ioerrorrow("2026-12-12 03:14:00.000000", message, libs), row);
    }
};

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(tst_demoschedules)
#include "tst_demoschedules.moc"
