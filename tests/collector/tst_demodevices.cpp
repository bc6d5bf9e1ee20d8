// The demo site's devices and disaster-recovery data: every server but the
// OS/390 one has its tape library with one drive offline, a virtual tape
// library and the NAS filer's paths; DRM media in several states, recovery
// plan files both ways, and replication rules that differ from the defaults.
#include "support_demosite.h"
#include "collector/simserver.h"
#include <QTemporaryDir>
#include <QTest>
#include <map>

// Checks the demo site's device and disaster-recovery tables by exact row counts. initTestCase
// opens the site in a temporary directory with a fixed clock and fills servers by name.
// counts_data builds one row per server and check, and counts compares each select's count with
// the expected number. Tape checks cover VEGA, LYRA and ALTAIR, media checks cover all four
// servers, and ORION alone is expected to have no library.
class tst_demodevices : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    tdemoservers servers;

    // Returns the first cell of the result, or -1 on a failed select. Every expected count here is
    // zero or more, so a failure never passes.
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
        // A fixed clock is passed instead of the current time, so the site is generated for the
        // same moment on every run.
        QVERIFY2(opendemosite(dir.path(), 11, QDateTime(QDate(2026, 12, 13), QTime(22, 0)), servers, &why), qPrintable(why));
    }

    void counts_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("sql");  // gives a count
        QTest::addColumn<int>("expected");
        // ORION is left out of the tape, path and plan checks; a separate row checks that it has
        // no libraries.
        for (const char *s : {"VEGA", "LYRA", "ALTAIR"}) {
            QTest::addRow("%s one offline drive", s) << s << "select count(*) from drives where online='NO'" << 1;
            QTest::addRow("%s it is DRIVE4", s)
                << s << "select count(*) from drives where online='NO' and drive_name='DRIVE4'" << 1;
            QTest::addRow("%s tape libraries", s)
                << s << "select count(*) from libraries where library_type in ('SCSI','VTL')" << 2;
            // Counts drives that lack a path from the server within their own library; none may
            // lack one.
            QTest::addRow("%s every drive has a path from the server", s)
                << s
                << "select count(*) from drives d where not exists (select 1 from paths p where "
                   "p.destination_name=d.drive_name and p.library_name=d.library_name and p.source_type='SERVER')"
                << 0;
            // A path passes if its destination is a drive of the path's library, or if its
            // destination is a library name.
            QTest::addRow("%s every path reaches a known drive or library", s)
                << s
                << "select count(*) from paths p where not exists (select 1 from drives d where "
                   "d.drive_name=p.destination_name and d.library_name=p.library_name) and not exists (select 1 "
                   "from libraries l where l.library_name=p.destination_name)"
                << 0;
            // Exactly two paths per server are offline.
            QTest::addRow("%s an offline path", s) << s << "select count(*) from paths where online='NO'" << 2;
            // Each data mover path's source must be listed in datamovers, and there must be
            // exactly three such paths.
            QTest::addRow("%s data mover paths start at a data mover", s)
                << s
                << "select count(*) from paths where source_type='DATAMOVER' and source_name not in (select "
                   "mover_name from datamovers)"
                << 0;
            QTest::addRow("%s data mover paths", s)
                << s << "select count(*) from paths where source_type='DATAMOVER'" << 3;
            // Three plans are recorded as sent and three as kept, matching the "both ways" of the
            // recovery plan files.
            QTest::addRow("%s plans sent", s) << s << "select count(*) from drmsrpf" << 3;
            QTest::addRow("%s plans kept", s) << s << "select count(*) from drmtrpf" << 3;
            // Counts sent plans whose device class is not of devtype SERVER; there must be none.
            QTest::addRow("%s plans sent through a server device class", s)
                << s
                << "select count(*) from drmsrpf where devclass_name not in (select devclass_name from devclasses "
                   "where devtype='SERVER')"
                << 0;
        }
        // Disaster-recovery media checks also cover ORION, even though it has no library.
        for (const char *s : {"ORION", "VEGA", "LYRA", "ALTAIR"}) {
            QTest::addRow("%s mountable media", s)
                << s << "select count(*) from drmedia where state='MOUNTABLE'" << 2;
            QTest::addRow("%s media with the courier", s)
                << s << "select count(*) from drmedia where state='COURIER'" << 1;
            QTest::addRow("%s vault retrieve", s) << s << "select count(*) from drmedia where state='VAULTRETRIEVE'" << 1;
            // coalesce turns a null location into an empty string, so a medium and its volume that
            // both lack a location count as agreeing.
            QTest::addRow("%s volume locations follow the media", s)
                << s
                << "select count(*) from drmedia m, volumes v where m.volume_name=v.volume_name and "
                   "coalesce(m.location,'')<>coalesce(v.location,'')"
                << 0;
            // The column catalogue must carry exactly one DRMSTATUS column described as the vault
            // site name.
            QTest::addRow("%s option descriptions", s)
                << s << "select count(*) from columns where tabname='DRMSTATUS' and remarks='Vault site name'" << 1;
        }
        QTest::newRow("ORION has no tape library") << "ORION" << "select count(*) from libraries" << 0;
        for (const char *s : {"VEGA", "LYRA", "ALTAIR"}) {
            QTest::addRow("%s a node with replication disabled", s)
                << s << "select count(*) from nodes where repl_state='DISABLED'" << 1;
            QTest::addRow("%s a node with its own backup rule", s)
                << s << "select count(*) from nodes where bkrepl_rule_default='ALL_DATA_HIGH_PRIORITY'" << 1;
            // File spaces whose replication has an end time must all have last_repl_comp filled
            // in.
            QTest::addRow("%s replicated file spaces carry the end", s)
                << s
                << "select count(*) from replicationview r, filespaces f where r.node_name=f.node_name and "
                   "r.fsid=f.filespace_id and r.end_time is not null and f.last_repl_comp is null"
                << 0;
        }
    }
    void counts()
    {
        QFETCH(QString, server);
        QFETCH(QString, sql);
        QFETCH(int, expected);
        // count returns -1 on failure, which is never an expected value here, so errors fail the
        // comparison.
        QCOMPARE(count(server, sql), expected);
    }
};

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(tst_demodevices)
#include "tst_demodevices.moc"
