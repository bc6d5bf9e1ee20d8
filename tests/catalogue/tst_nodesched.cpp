// "Nodes and their schedules": associations pivoted to a row per node.
#include "catalogue/special/nodesched.h"
#include <QtTest>

namespace {
using trows = QList<QStringList>;
// Turns a list of rows into a grid, one appendrow for each row.
tgrid grid(const trows &rows)
{
    tgrid g;
    for (const QStringList &r : rows) g.appendrow(r);
    return g;
}
// A row as shown, without the padding of the widest row.
QStringList shown(QStringList row)
{
    while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
    return row;
}
}  // namespace

class tst_nodesched : public QObject
{
    Q_OBJECT
private slots:
    void pivot_data()
    {
        // assoc rows are node, domain and schedule. lonely rows are nodes with no schedule. max
        // caps the schedule columns per row.
        QTest::addColumn<trows>("assoc");
        QTest::addColumn<trows>("lonely");
        QTest::addColumn<int>("max");
        QTest::addColumn<trows>("rows");
        // The two schedules of LNX01 are placed side by side in one row.
        QTest::newRow("two nodes")
            << trows{{"LNX01", "SERVERS", "DAILY_INCR"}, {"LNX01", "SERVERS", "WEEKLY_ARCHIVE"}, {"WS01", "STANDARD", "DAILY"}}
            << trows{} << 10
            << trows{{"LNX01", "SERVERS", "DAILY_INCR", "WEEKLY_ARCHIVE"}, {"WS01", "STANDARD", "DAILY"}};
        // a node with no associations is listed with " - "
        QTest::newRow("node without schedules")
            << trows{{"WS01", "STANDARD", "DAILY"}} << trows{{"AIX07"}, {"ZZ9"}} << 10
            << trows{{"AIX07", "", " - "}, {"WS01", "STANDARD", "DAILY"}, {"ZZ9", "", " - "}};
        // With max 2 only the first two of N1's three schedules are kept.
        QTest::newRow("more schedules than columns")
            << trows{{"N1", "D", "S1"}, {"N1", "D", "S2"}, {"N1", "D", "S3"}} << trows{} << 2
            << trows{{"N1", "D", "S1", "S2"}};
        QTest::newRow("nothing") << trows{} << trows{} << 10 << trows{};
    }
    void pivot()
    {
        QFETCH(trows, assoc);
        QFETCH(trows, lonely);
        QFETCH(int, max);
        QFETCH(trows, rows);
        const tgrid g = pivotschedules(grid(assoc), grid(lonely), max);
        QCOMPARE(g.rows(), rows.size());
        // Trailing empty cells are stripped first, since rows are padded to the widest one.
        for (int r = 0; r < g.rows(); ++r) QCOMPARE(shown(g.row(r)), rows[r]);
    }
};

QTEST_GUILESS_MAIN(tst_nodesched)
#include "tst_nodesched.moc"
