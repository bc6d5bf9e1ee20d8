// The storage windows with behaviour of their own, on fixtures in the
// server's and the collector's answer forms: reclamation candidates, the
// database and log locations, the backup-set pivots, library volumes, the
// volumes of a node or group, log and database copy volumes, the audit
// lists and the backup-set queue's colours.
#include "catalogue/special/auditlist.h"
#include "catalogue/special/backsetyear.h"
#include "catalogue/special/backupsetstat.h"
#include "catalogue/special/dblog61.h"
#include "catalogue/special/dblogvol.h"
#include "catalogue/special/libvol.h"
#include "catalogue/special/nodevols.h"
#include "catalogue/special/reclanal.h"
#include "catalogue/special/volcontent.h"
#include <QtTest>

namespace {
using trows = QList<QStringList>;

// Appends each row in order with appendrow, so a fixture reads top to bottom just as written; rows
// keep the lengths given here.
tgrid grid(const trows &rows)
{
    tgrid g;
    for (const QStringList &r : rows) g.appendrow(r);
    return g;
}
// Reads every row back as a QStringList so a whole output grid can be checked against a literal in
// one QCOMPARE.
trows rowsof(const tgrid &g)
{
    trows out;
    for (int r = 0; r < g.rows(); ++r) out << g.row(r);
    return out;
}
}  // namespace

// Each slot calls one storage-window helper on a small in-memory fixture; no collector or server
// is started here.
class tst_storagelists : public QObject
{
    Q_OBJECT
private slots:
    void reclamation()
    {
        // Column 3 holds 80.5, 60, 59.9 and an empty cell; column 2 mixes FULL and FILLING rows.
        const tgrid rows = grid({{"VEGA", "A1", "FULL", "80.5", "19.5", "READWRITE"},
                                 {"VEGA", "A2", "FULL", "60", "40", "READWRITE"},
                                 {"VEGA", "A3", "FILLING", "59.9", "40.1", "READWRITE"},
                                 {"VEGA", "A4", "FILLING", "", "", "READWRITE"}});
        // a threshold picks the volumes at or above it
        QCOMPARE(reclaimcount(rows, 3, 60), 2);
        // Nothing reaches 81, since the highest value is 80.5.
        QCOMPARE(reclaimcount(rows, 3, 81), 0);
        // At 1 the three numeric cells count, but A4's empty cell does not, so the answer is 3,
        // not 4.
        QCOMPARE(reclaimcount(rows, 3, 1), 3);
        // The select is built whole for one pool; the result can be empty, so it is dereferenced
        // only where it holds a text.
        QCOMPARE(*reclanalselect(QStringLiteral("TAPEPOOL")),
                 QStringLiteral("select volume_name,status,pct_reclaim,pct_utilized,access from volumes where "
                                "(status='FILLING' or status='FULL') and stgpool_name='TAPEPOOL' order by pct_reclaim"));
        // a quote in the name stays inside the literal
        QVERIFY(reclanalselect(QStringLiteral("X' or '1'='1"))->contains(QStringLiteral("stgpool_name='X'' or ''1''=''1'")));
        // A line break in the pool name yields no select at all, rather than a text spread over
        // two lines.
        QVERIFY(!reclanalselect(QStringLiteral("A\nB")));
    }

    // dblogselect takes the server version: the 635 text and the 710 text end with different log
    // columns.
    void dblog()
    {
        QVERIFY(dblogselect(635).endsWith(QStringLiteral("afailover_log_dir from log")));
        QVERIFY(dblogselect(710).contains(QStringLiteral(",archlog_tol_fs_mb,archlog_used_fs_mb,")));
        // The database row is the server, the name, and then sizes; dblogrows shows only the first
        // five cells.
        const QStringList db{"VEGA", "TSMDB1", "819200", "400000", "399200", "12809000", "12808000", "12800000", "8000"};
        // The log row is the server, three active-log sizes, two directories, two empty
        // directories, and from index 8 the archive file system sizes.
        const QStringList log{"VEGA", "131072", "20000", "111072", "/tsm/actlog", "/tsm/archlog", "", "",
                              "409600", "150000", "0", "0", "0", "0"};
        // The archive row is derived: free 259600 is 409600 minus 150000 used, and the two empty
        // directories make no rows.
        QCOMPARE(rowsof(dblogrows(db, log)), (trows{{"VEGA", "TSMDB1", "819200", "400000", "399200"},
                                                   {"VEGA", "/tsm/actlog", "131072", "20000", "111072"},
                                                   {"VEGA", "/tsm/archlog", "409600", "150000", "259600"}}));
        // before 7.1 the log has no file system columns: the directory shows, its sizes do not
        const QStringList oldlog{"VEGA", "131072", "20000", "111072", "/tsm/actlog", "/tsm/archlog", "/tsm/mirror", ""};
        // Eight cells means the old form: each named directory still gets a row with empty sizes,
        // and the empty eighth cell adds none, so exactly two rows follow the first two.
        QCOMPARE(rowsof(dblogrows(db, oldlog)).mid(2), (trows{{"VEGA", "/tsm/archlog", "", "", ""},
                                                             {"VEGA", "/tsm/mirror", "", "", ""}}));
        // Only the labels are pinned here; the numbers in the line come from the database row.
        QVERIFY(dbpagesline(db).startsWith(QStringLiteral("Allocated pages, total: ")));
        QVERIFY(dbpagesline(db).contains(QStringLiteral(", used: ")));
    }

    // Cells are addressed as (column, row).
    void backsetpivot()
    {
        // The columns are server, set name, node, date and time, and three more. There are three
        // WIN1 sets and two WIN2 sets, and one of the WIN2 sets is dated in 2025.
        const tgrid answer = grid({{"VEGA", "WIN1.100", "WIN1", "2026-03-02 10:00:00.000000", "365", "FILECLASS", ""},
                                   {"VEGA", "WIN1.101", "WIN1", "2026-03-20 10:00:00.000000", "365", "FILECLASS", ""},
                                   {"VEGA", "WIN1.102", "WIN1", "2026-04-05 10:00:00.000000", "365", "FILECLASS", ""},
                                   {"VEGA", "WIN2.200", "WIN2", "2026-03-20 11:00:00.000000", "365", "FILECLASS", ""},
                                   {"VEGA", "WIN2.150", "WIN2", "2025-12-31 11:00:00.000000", "365", "FILECLASS", ""}});
        // One server reference for each of the five answer rows.
        const std::vector<tservref> serv(5, tservref{0, 1});
        // the year: two sets in March make a "*"; last year's set is not shown
        tbacksetpivot year = pivotbacksets(answer, serv, 2026, 0);
        // Month m lands in column 1 + m: March goes to column 4 and April to column 5, so 2 + 12 =
        // 14 columns and one row per node.
        QCOMPARE(year.rows.rows(), 2);
        QCOMPARE(year.rows.cols(), 14);
        // Column 1 of each row names the node.
        QCOMPARE(year.rows.cell(1, 0), QStringLiteral("WIN1"));
        // WIN1 has two sets in March (100 and 101), so the cell shows "*" instead of a name.
        QCOMPARE(year.rows.cell(2 + 2, 0), QStringLiteral("*"));
        QCOMPARE(year.rows.cell(2 + 3, 0), QStringLiteral("WIN1.102"));
        // WIN2.150 belongs to 2025, so WIN2's December cell (column 13) stays empty.
        QCOMPARE(year.rows.cell(2 + 2, 1), QStringLiteral("WIN2.200"));
        QCOMPARE(year.rows.cell(2 + 11, 1), QString());
        // Behind the "*" the cell map keeps the count, keyed by (column, row).
        QCOMPARE((year.cells[{4, 0}].count), 2);
        // March by day: each set on its day
        tbacksetpivot march = pivotbacksets(answer, serv, 2026, 3);
        // With a month given, day d lands in column 1 + d, so March has 2 + 31 columns.
        QCOMPARE(march.rows.cols(), 2 + 31);
        // The 2nd of March is column 3, and the 20th is column 21.
        QCOMPARE(march.rows.cell(2 + 1, 0), QStringLiteral("WIN1.100"));
        QCOMPARE(march.rows.cell(2 + 19, 0), QStringLiteral("WIN1.101"));
        // A month with no sets yields an empty pivot with 0 columns, not 2 + 28.
        QCOMPARE(pivotbacksets(answer, serv, 2026, 2).rows.cols(), 0);  // no rows in February
        // The cell on day 20 gives a command with that one day as both begin and end date, written
        // month/day/year.
        QCOMPARE(backsetdetailcmd(QStringLiteral("WIN1"), march.cells[{21, 0}]),
                 QStringLiteral("q backupset WIN1 WIN1.101 begind=03/20/2026 endd=03/20/2026 f=d"));
    }

    // Column 3 is the status and column 7 the cleaner's remaining count.
    void libraryvolumes()
    {
        tgrid rows = grid({{"VEGA", "LIB1", "A00001L6", "Private", "Data", "1000", "", "", "LTO", "LTO-6"},
                           {"VEGA", "LIB1", "A00501L6", "Scratch", "", "1001", "", "", "LTO", "LTO-6"},
                           {"VEGA", "LIB1", "CLN001L1", "Cleaner", "", "1002", "", "37", "LTO", "LTO-CLEAN"}});
        // markcleaners rewrites the grid in place.
        markcleaners(rows);
        // Only the cleaner row gets its count folded into the status; the private row keeps its
        // text.
        QCOMPARE(rows.cell(3, 2), QStringLiteral("Cleaner (37 left)"));
        QCOMPARE(rows.cell(3, 0), QStringLiteral("Private"));
        // The total counts rows and then tallies each status shown.
        QCOMPARE(libvoltotals(rows), QStringLiteral("Total : 3     Private-1   Scratch-1   Cleaner-1"));
    }

    // A node is matched directly by name; a group is expanded through a subselect on its members.
    void nodeorgroup()
    {
        QVERIFY(nodevolsselect(QStringLiteral("NODE1"), false)
                    ->contains(QStringLiteral(" where r.volume_name=p.volume_name and node_name='NODE1' group by ")));
        QVERIFY(nodevolsselect(QStringLiteral("GRP"), true)
                    ->contains(QStringLiteral("node_name in (select distinct node_name from collocgroup where "
                                              "collocgroup_name='GRP')")));
        // A quote in the name is doubled, so it stays inside the literal.
        QVERIFY(nodevolsselect(QStringLiteral("O'NEIL"), false)->contains(QStringLiteral("node_name='O''NEIL'")));
    }

    // false builds the database volume commands and true the log ones. Each list defines the copy
    // volume with the given size, deletes it, and then pairs it with the original.
    void copyvolumes()
    {
        QCOMPARE(newcopycommands(false, QStringLiteral("SRV.DB1"), QStringLiteral("SRV.DBC1"), QStringLiteral("5000")),
                 (QStringList{"def dbv SRV.DBC1 w=y f=5000", "del dbv SRV.DBC1", "def dbc SRV.DB1 SRV.DBC1"}));
        QCOMPARE(newcopycommands(true, QStringLiteral("SRV.LOG1"), QStringLiteral("SRV.LOGC1"), QStringLiteral("4000")),
                 (QStringList{"def logv SRV.LOGC1 w=y f=4000", "del logv SRV.LOGC1", "def logc SRV.LOG1 SRV.LOGC1"}));
    }

    // The input is newline-separated list names. The current list comes first with an empty name,
    // and the dated lists follow newest first, with the underscore shown as " to ".
    void auditlists()
    {
        const auto c = auditchoices(QStringLiteral("audit2026-10-01_2026-10-31\nauditcurrent\naudit2026-11-01_2026-11-30\n"));
        QCOMPARE(c.size(), size_t(3));
        QCOMPARE(c[0].shown, QStringLiteral("Current list"));
        QVERIFY(c[0].name.isEmpty());
        QCOMPARE(c[1].shown, QStringLiteral("2026-11-01 to 2026-11-30"));
        QCOMPARE(c[1].name, QStringLiteral("audit2026-11-01_2026-11-30"));
        QCOMPARE(c[2].shown, QStringLiteral("2026-10-01 to 2026-10-31"));
        // Even with no names the current list is still offered.
        QCOMPARE(auditchoices(QString()).size(), size_t(1));
    }

    // The type, count, damaged and links columns are choices rather than literal operands. Count
    // choice 1 gives count=25, 8 gives -100, 12 drops count, and 0 gives 5; damaged 1 is Yes and 2
    // is No; links 1 is Yes and 2 is Justlinks; a choice of 0 for type, damaged or links adds
    // nothing.
    void volumecontents_data()
    {
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("damaged");
        QTest::addColumn<int>("links");
        QTest::addColumn<QString>("cmd");
        QTest::newRow("defaults") << "A00001L6" << "" << 0 << 1 << 0 << 0 << "q cont A00001L6 count=25";
        QTest::newRow("last 100 of a node's archives")
            << "A00001L6" << "WIN1" << 2 << 8 << 0 << 0 << "q cont A00001L6 node=WIN1 t=Archive count=-100";
        QTest::newRow("all, damaged, links")
            << "A00001L6" << "" << 0 << 12 << 1 << 2 << "q cont A00001L6 da=Yes followlinks=Justlinks";
        QTest::newRow("a path with a blank") << "/tsm/file 01/X.BFS" << "" << 3 << 0 << 2 << 1
                                             << "q cont '/tsm/file 01/X.BFS' t=Spacemanaged da=No count=5 followlinks=Yes";
    }
    void volumecontents()
    {
        QFETCH(QString, volume);
        QFETCH(QString, node);
        QFETCH(int, type);
        QFETCH(int, count);
        QFETCH(int, damaged);
        QFETCH(int, links);
        QFETCH(QString, cmd);
        // Every count choice used above has a non-empty entry in volcontentcounts.
        QCOMPARE(QString::fromUtf8(volcontentcounts[count]).isEmpty(), false);
        // The options go in the order node, type, count, damaged, links; a volume name with a
        // blank comes back quoted.
        QCOMPARE(*volcontentcmd(volume, {node, type, count, damaged, links}), cmd);
    }
    // An empty volume name, or one carrying a line break that would start a second command, yields
    // no command.
    void volumecontentsrefused()
    {
        QVERIFY(!volcontentcmd(QString(), {}));
        QVERIFY(!volcontentcmd(QStringLiteral("A1\nq admin"), {}));
    }

    // Success, Failed and Running each get a colour of their own, with Failed and Success
    // differing; any other status, such as Waiting, gets the default passed in.
    void queuecolours()
    {
        const QColor def(Qt::white);
        QVERIFY(backupsetstatuscolor(QStringLiteral("Success"), def) != def);
        QVERIFY(backupsetstatuscolor(QStringLiteral("Failed"), def) != def);
        QVERIFY(backupsetstatuscolor(QStringLiteral("Running"), def) != def);
        QVERIFY(backupsetstatuscolor(QStringLiteral("Failed"), def) != backupsetstatuscolor(QStringLiteral("Success"), def));
        QCOMPARE(backupsetstatuscolor(QStringLiteral("Waiting"), def), def);
    }
};

QTEST_MAIN(tst_storagelists)
#include "tst_storagelists.moc"
