// Windows with a plain string grid and a header control instead of a header
// grid frame: the sort by a header section and the stored column widths.
#include "common/temphome.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/gridsort.h"
#include "core/registry.h"
#include "windows/jtform.h"
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtEndian>
#include <QtTest>

namespace {
// Tests grid windows built on a plain QTableWidget and its horizontal header. It covers the
// numeric sort of a column, the header sort that reverses on each repeat and again after a
// rebuild, and the column widths read back from the registry when the window sets up its columns.
// plainwindow fills the table, puts it in the window body and only then calls initcols, so the
// stored widths meet an existing table.
class plainwindow : public Tjtform
{
public:
    QTableWidget *table;
    explicit plainwindow(const QList<QStringList> &rows)
        : Tjtform(77, QStringLiteral("Plain"), QStringLiteral("Tplain_f"), false)
    {
        // The column count comes from the first row; an empty list gives a 0 by 0 table.
        table = new QTableWidget(rows.size(), rows.value(0).size(), body);
        table->setObjectName(QStringLiteral("localgrid"));
        table->horizontalHeader()->setObjectName(QStringLiteral("header"));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        bodylayout->addWidget(table);
        // Reads the widths stored under the window number, the value "77_cols" in storedwidths.
        initcols();
    }
    QStringList column(int c) const
    {
        QStringList out;
        // Relies on every cell having an item, which the constructor sets for each one.
        for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, c)->text();
        return out;
    }
};

// Column 1 mixes a thousands separator, decimals and a cell that is no number.
const QList<QStringList> sample{{"b", "1,024.5"}, {"a", "12"}, {"c", "3.25"}, {"d", "x"}};
}  // namespace

class tst_plaingrid : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Set before initfolders and the registry, so both start from this empty temporary home.
        usetemphome(home.path());
        initfolders();
        QVERIFY(registry().open());
    }

    void numbers_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("sorted");
        // With a dot decimal and comma thousands, 1,024.5 reads as 1024.5; the cell that is no
        // number sorts first when ascending.
        QTest::newRow("point decimal, comma thousands")
            << QStringList{"1,024.5", "12", "3.25", "x"} << true << QStringList{"x", "3.25", "12", "1,024.5"};
        // Comma decimals, descending: 1024,5 before 12 before 3,25, and the empty cell last.
        QTest::newRow("comma decimal") << QStringList{"1024,5", "12", "3,25", ""} << false
                                       << QStringList{"1024,5", "12", "3,25", ""};
        // "2,5" is the first non-empty cell, so commas are decimals and the dot in "1.000" marks
        // thousands: 2.5, 3, 1000 in that order, with the empty cell first.
        QTest::newRow("the first non-empty cell decides")
            << QStringList{"", "2,5", "1.000", "3"} << true << QStringList{"", "2,5", "3", "1.000"};
    }
    void numbers()
    {
        QFETCH(QStringList, cells);
        QFETCH(bool, ascending);
        QFETCH(QStringList, sorted);
        std::vector<QStringList> rows;
        for (const QString &c : cells) rows.push_back({c});
        // Sorts whole rows by column 0; each row here has a single cell.
        sortgridcol(rows, 0, ascending, false);
        QStringList out;
        for (const QStringList &r : rows) out << r[0];
        QCOMPARE(out, sorted);
    }

    // The first sort goes the way sortorder says, every later one the other way.
    void headersortturnsround()
    {
        plainwindow w(sample);
        QCOMPARE(w.sortcol, -1);
        // The first sort on column 1 comes out descending and records the column in sortcol.
        w.sortgrid(w.table, 1, false);
        QCOMPARE(w.sortcol, 1);
        QCOMPARE(w.column(1), (QStringList{"1,024.5", "12", "3.25", "x"}));  // descending first
        QCOMPARE(w.column(0), (QStringList{"b", "a", "c", "d"}));            // whole rows move
        // Sorting the same column again reverses it to ascending.
        w.sortgrid(w.table, 1, false);
        QCOMPARE(w.column(1), (QStringList{"x", "3.25", "12", "1,024.5"}));
        // A different column, column 0, also starts descending.
        w.sortgrid(w.table, 0, true);
        QCOMPARE(w.column(0), (QStringList{"d", "c", "b", "a"}));
        // a rebuild sorts by the same column again, the other way round
        w.adjustgrid(w.table, w.table->horizontalHeader());
        // adjustgrid repeats the last sort turned round, so column 0 ends up ascending.
        QCOMPARE(w.column(0), (QStringList{"a", "b", "c", "d"}));
    }

    void storedwidths_data()
    {
        QTest::addColumn<int>("stored");  // bytes of the value; 0 none
        QTest::addColumn<QList<int>>("widths");
        // The first int16 is 150 and the second 10; a width of 10 or less leaves that column at
        // its default.
        QTest::newRow("202 bytes, narrow ones kept") << 202 << QList<int>{150, -1};
        // A value of another size is ignored, and both columns keep the default.
        QTest::newRow("wrong size ignored") << 200 << QList<int>{-1, -1};
        QTest::newRow("absent") << 0 << QList<int>{-1, -1};
    }
    void storedwidths()
    {
        QFETCH(int, stored);
        QFETCH(QList<int>, widths);
        // Removed first, so each row starts without a stored value.
        registry().deletevalue(QStringLiteral("77_cols"));
        if (stored) {
            QByteArray b(stored, '\0');
            qToLittleEndian<int16_t>(150, b.data());
            qToLittleEndian<int16_t>(10, b.data() + 2);  // 10 and less: left as it is
            registry().writebinary(QStringLiteral("77_cols"), b);
        }
        plainwindow plain(sample);
        // The default section size of a fresh two-column table, which is the width an untouched
        // column keeps.
        const int def = QTableWidget(1, 2).horizontalHeader()->defaultSectionSize();
        for (int c = 0; c < 2; ++c)
            QCOMPARE(plain.table->horizontalHeader()->sectionSize(c), widths[c] < 0 ? def : widths[c]);
    }
};

QTEST_MAIN(tst_plaingrid)
#include "tst_plaingrid.moc"
