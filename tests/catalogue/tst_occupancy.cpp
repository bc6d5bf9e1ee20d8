// "Occupancy", "Node occupancy by storage pool" and "Occupancy detail":
// the rows the server answers reshaped to one row per node, and the selects
// each form of the detail sends.
#include "catalogue/special/occdetail.h"
#include "catalogue/special/occupancy.h"
#include <QtTest>

namespace {
using trows = QList<QStringList>;

// Checks the occupancy reshaping functions. One folds per-type answer rows into one row per node
// and server, one pivots per-pool rows into one column per pool, and others build the detail
// selects and detail rows for each detail mode. grid builds an input tgrid from literal rows, and
// rowsof turns a result back into a list so that whole results compare in one step. The folding
// and pivoting calls also fill a vector with one server reference per output row.
tgrid grid(const trows &rows)
{
    tgrid g;
    for (const QStringList &r : rows) g.appendrow(r);
    return g;
}
// Reads every row in index order, so an empty grid gives an empty list.
trows rowsof(const tgrid &g)
{
    trows out;
    for (int r = 0; r < g.rows(); ++r) out << g.row(r);
    return out;
}
}  // namespace

class tst_occupancy : public QObject
{
    Q_OBJECT
private slots:
    void columns()
    {
        // Indexes 0 to 2 name the size columns in the order physical, logical, reporting.
        QCOMPARE(occupancycolumn(0), QStringLiteral("physical_mb"));
        QCOMPARE(occupancycolumn(1), QStringLiteral("logical_mb"));
        QCOMPARE(occupancycolumn(2), QStringLiteral("reporting_mb"));
        // reporting came with 6.3: a 5.5 server must never be asked for it
        QCOMPARE(occupancycolumnvers(2), 630);
        QCOMPARE(occupancycolumnvers(0), 0);
    }

    // Backup and archive rows of a node become one row; space-managed data
    // counts only in the total; the same node on two servers stays two rows.
    void fold()
    {
        // Cells are server, group, node, files, MB and type. Bkup and Arch rows fill the backup
        // and archive pairs, and the SpMg row adds only to the total pair.
        const tgrid answer = grid({{"VEGA", "SERVERS", "NODE1", "100", "1000.5", "Bkup"},
                                   {"VEGA", "SERVERS", "NODE1", "20", "50", "Arch"},
                                   {"VEGA", "SERVERS", "NODE1", "5", "7", "SpMg"},
                                   {"VEGA", "DESKTOPS", "PC2", "3", "0.25", "Arch"},
                                   {"LYRA", "SERVERS", "NODE1", "1", "2", "Bkup"}});
        // There is one server reference per answer row; the last NODE1 row carries a different
        // reference from the first three.
        const std::vector<tservref> serv{{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 2}};
        std::vector<tservref> rowserv;
        toccupancytotals t;
        const tgrid got = foldoccupancy(answer, serv, rowserv, &t);
        // NODE1 on VEGA has backup 100 files and 1000.50 MB, archive 20 and 50.00, and a total of
        // 100 + 20 + 5 = 125 files and 1000.5 + 50 + 7 = 1057.50 MB. MB cells get two decimals,
        // and a missing kind reads 0 and 0.00.
        QCOMPARE(rowsof(got), (trows{{"VEGA", "SERVERS", "NODE1", "100", "1000.50", "20", "50.00", "125", "1057.50"},
                                     {"VEGA", "DESKTOPS", "PC2", "0", "0.00", "3", "0.25", "3", "0.25"},
                                     {"LYRA", "SERVERS", "NODE1", "1", "2.00", "0", "0.00", "1", "2.00"}}));
        // rowserv holds one reference per output row, in output order.
        QCOMPARE(rowserv, (std::vector<tservref>{{0, 1}, {0, 1}, {0, 2}}));
        // Totals sum over all output rows, for example backup files 100 + 1 = 101 and total files
        // 125 + 3 + 1 = 129.
        QCOMPARE(t.backupfiles, 101);
        QCOMPARE(t.backupmb, 1002.5);
        QCOMPARE(t.archivefiles, 23);
        QCOMPARE(t.archivemb, 50.25);
        QCOMPARE(t.totalfiles, 129);
        QCOMPARE(t.totalmb, 1059.75);
        // Only the layout of the status line is checked here, not its numbers.
        const QString status = occupancystatus(t);
        QVERIFY(status.startsWith(QStringLiteral("Backup : ")));
        QVERIFY(status.contains(QStringLiteral("   Archive : ")));
        QVERIFY(status.contains(QStringLiteral("   Total : ")));
        QVERIFY(status.endsWith(QStringLiteral(" files")));
    }

    // one column per pool any node uses, sorted; empty where a node has
    // nothing; the total of the row at the end
    void pivot()
    {
        // Cells are server, group, node, pool and MB; the two TAPEPOOL rows of NODE1 add up to
        // 301.00.
        const tgrid answer = grid({{"VEGA", "SERVERS", "NODE1", "TAPEPOOL", "300"},
                                   {"VEGA", "SERVERS", "NODE1", "BACKUPPOOL", "20.5"},
                                   {"VEGA", "DESKTOPS", "PC2", "COPYPOOL", "7"},
                                   {"VEGA", "SERVERS", "NODE1", "TAPEPOOL", "1"}});
        std::vector<tservref> rowserv;
        QStringList pools;
        const tgrid got = pivotbypool(answer, {{0, 1}, {0, 1}, {0, 1}, {0, 1}}, rowserv, pools);
        QCOMPARE(pools, (QStringList{"BACKUPPOOL", "COPYPOOL", "TAPEPOOL"}));
        // Pool cells follow the sorted pool list and end with the row total, 20.5 + 301 = 321.50
        // for NODE1.
        QCOMPARE(rowsof(got), (trows{{"VEGA", "SERVERS", "NODE1", "20.50", "", "301.00", "321.50"},
                                     {"VEGA", "DESKTOPS", "PC2", "", "7.00", "", "7.00"}}));
        QCOMPARE(rowserv.size(), size_t(2));
        // no rows: no pools, no columns beyond the fixed ones
        rowserv.clear();
        // pools still held three names before this call, so being empty afterwards shows that the
        // list is replaced, not appended to.
        QCOMPARE(pivotbypool(tgrid(), {}, rowserv, pools).rows(), 0);
        QVERIFY(pools.isEmpty());
    }

    void detailselect_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("reporting");
        QTest::addColumn<QString>("sql");
        // Without reporting, the reporting_mb column is dropped; the grouped modes sum each size
        // column and group by their key.
        QTest::newRow("all detail") << int(toccdetailmode::all) << true
            << "select type,filespace_name,stgpool_name,num_files,physical_mb,logical_mb,reporting_mb from occupancy "
               "where node_name='NODE1'";
        QTest::newRow("all detail, 5.5 server") << int(toccdetailmode::all) << false
            << "select type,filespace_name,stgpool_name,num_files,physical_mb,logical_mb from occupancy where "
               "node_name='NODE1'";
        QTest::newRow("by pool") << int(toccdetailmode::bypool) << true
            << "select stgpool_name,sum(num_files),sum(physical_mb),sum(logical_mb),sum(reporting_mb) from occupancy "
               "where node_name='NODE1' group by stgpool_name";
        QTest::newRow("by filespace") << int(toccdetailmode::byfilespace) << false
            << "select filespace_name,sum(num_files),sum(physical_mb),sum(logical_mb) from occupancy where "
               "node_name='NODE1' group by filespace_name";
        QTest::newRow("by type") << int(toccdetailmode::bytype) << true
            << "select type,sum(num_files),sum(physical_mb),sum(logical_mb),sum(reporting_mb) from occupancy where "
               "node_name='NODE1' group by type";
    }
    void detailselect()
    {
        QFETCH(int, mode);
        QFETCH(bool, reporting);
        QFETCH(QString, sql);
        // The mode travels through the test data as an int and is cast back to the enum here.
        QCOMPARE(occdetailselect(toccdetailmode(mode), QStringLiteral("'NODE1'"), reporting), sql);
    }

    // a summary's key lands in the column it sums by
    void detailrows()
    {
        // Summary rows start with the server and then their key. The key is placed at index 1, 2
        // or 3 depending on the mode, the other key cells stay empty, and a missing reporting
        // value becomes an empty last cell.
        QCOMPARE(occdetailrow(toccdetailmode::bypool, {"VEGA", "TAPEPOOL", "10", "1.5", "1.4", "2.0"}),
                 (QStringList{"VEGA", "", "", "TAPEPOOL", "10", "1.5", "1.4", "2.0"}));
        QCOMPARE(occdetailrow(toccdetailmode::byfilespace, {"VEGA", "/home", "10", "1.5", "1.4"}),
                 (QStringList{"VEGA", "", "/home", "", "10", "1.5", "1.4", ""}));
        QCOMPARE(occdetailrow(toccdetailmode::bytype, {"VEGA", "Arch", "10", "1.5", "1.4"}),
                 (QStringList{"VEGA", "Arch", "", "", "10", "1.5", "1.4", ""}));
        QCOMPARE(occdetailrow(toccdetailmode::all, {"VEGA", "Bkup", "/", "TAPEPOOL", "3", "1", "1", "1"}),
                 (QStringList{"VEGA", "Bkup", "/", "TAPEPOOL", "3", "1", "1", "1"}));
        // Only the labels of the totals line and its trailing file count are checked.
        const QString line = occdetailtotals({"VEGA", "10", "9", "3"}, QString());
        QVERIFY(line.startsWith(QStringLiteral("Physical data : ")));
        QVERIFY(line.contains(QStringLiteral("   Logical data : ")));
        QVERIFY(line.contains(QStringLiteral("   Reporting data (Space used without dedup) : ")));
        QVERIFY(line.endsWith(QStringLiteral("     Files : 3")));
    }
};

QTEST_MAIN(tst_occupancy)
#include "tst_occupancy.moc"
