/*
 * Exercises a sortable, filterable grid widget and the free functions behind it: column code
 * decoding, model sorting, decimal separator guessing, row filters, hit testing, cell colours,
 * layout storage and running one command per selected row. The test object shares a temporary
 * home, a registry opened in initTestCase and a recording prompter, whose boxes init empties
 * before each slot so message boxes can be compared as plain strings. Data enters as tgrid blocks
 * collected in a tgriddata, each block optionally tagged with a number. Widget slots call
 * setstore, setcolumns, initcols, setrows and adjustgrid in that order, each slot with its own
 * initcols number so stored layouts do not mix.
 */
#include "common/temphome.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "windows/griddelegate.h"
#include "windows/gridfilter.h"
#include "windows/gridmodel.h"
#include "windows/headgrid.h"
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <atomic>
#include <memory>

namespace {
// Keeps each message box in boxes instead of showing it and answers every question with no, so no
// slot blocks on a dialog.
class recordingprompter : public tprompter
{
public:
    QStringList boxes;  // "caption|text"
    void msgbox(const QString &text, const QString &caption) override { boxes << caption + u'|' + text; }
    bool question(const QString &, const QString &) override { return false; }
};

// An owner whose cross mode the slot sets through cross; it names its own server OWNSRV with
// column 4, which the single-server command case relies on, and counts donefiltering calls in
// donefilters.
class fakeowner : public theadgridowner
{
public:
    bool cross = false;
    int donefilters = 0;
    bool crosscapable() const override { return true; }
    bool crossmode() const override { return cross; }
    QString ownserver() const override { return QStringLiteral("OWNSRV"); }
    int owncol() const override { return 4; }
    void donefiltering(Theadgrid_f *) override { ++donefilters; }
};

// One column of cells, each row also carrying its original position in column 1.
std::shared_ptr<tgrid> keyedgrid(const QStringList &keys)
{
    auto g = std::make_shared<tgrid>();
    // Column 1 holds the row's index as text, which vieworder reads back after sorting.
    for (int i = 0; i < keys.size(); ++i) g->appendrow({keys[i], QString::number(i)});
    g->setcols(2);
    return g;
}

// Returns the original indices of the visible rows in display order, for example {2, 0, 1} when
// original row 2 is shown first.
QList<int> vieworder(const tgridmodel &m)
{
    QList<int> out;
    for (int r = 0; r < m.visiblerows(); ++r) out << m.rawtext(1, r).toInt();
    return out;
}

std::vector<tgridcolumn> columns(int n, bool textsort = true)
{
    std::vector<tgridcolumn> cols;
    // Column i is titled Ci with code -1 (plain, format 1), the given sort kind and width 60 + i,
    // so column 1 is 61 pixels wide by design and column 4 is 64.
    for (int i = 0; i < n; ++i) cols.push_back({QStringLiteral("C%1").arg(i), -1, textsort, false, 60 + i});
    return cols;
}

// Overall rows 0..3 are MYTMPFILE/abc/1, NODE1/xabcx/2, NODE2/(empty)/3 and abcnode/DEF/4; the
// first block is tagged 0 and the second 1, which the filter rows and locate rely on.
tgriddata filtergrid()
{
    auto g = std::make_shared<tgrid>();
    g->appendrow({QStringLiteral("MYTMPFILE"), QStringLiteral("abc"), QStringLiteral("1")});
    g->appendrow({QStringLiteral("NODE1"), QStringLiteral("xabcx"), QStringLiteral("2")});
    auto h = std::make_shared<tgrid>();  // a second server's reply
    h->appendrow({QStringLiteral("NODE2"), QString(), QStringLiteral("3")});
    h->appendrow({QStringLiteral("abcnode"), QStringLiteral("DEF"), QStringLiteral("4")});
    tgriddata d;
    d.addblock(g, 0);
    d.addblock(h, 1);
    return d;
}
}  // namespace

class tst_headgrid : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Opened in initTestCase inside the temporary home; every widget slot writes its layout here.
    tregistry reg;
    recordingprompter prompts;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // The temporary home must be in place before the registry opens, so the registry file
        // lands under home, as the startsWith check confirms.
        usetemphome(home.path());
        QVERIFY(reg.open());
        QVERIFY(reg.filename().startsWith(home.path()));
        setprompter(&prompts);
    }
    // Removes the prompter before the object it points to is destroyed.
    void cleanupTestCase() { setprompter(nullptr); }
    void init() { prompts.boxes.clear(); }

    // Of the stored code's absolute value, a nonzero thousands digit sets info, a hundreds digit
    // of 1 or 2 becomes the edit mode (3 gives none), and the last two digits are the format.
    // Example: -1109 gives 1109, so info, edit 1, format 9; -326 gives edit 0 and format 26. Zero
    // decodes to all zero.
    void colcode_decode_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("info");
        QTest::addColumn<int>("edit");
        QTest::addColumn<int>("format");
        QTest::newRow("plain") << -1 << false << 0 << 1;
        QTest::newRow("info") << -1001 << true << 0 << 1;
        QTest::newRow("drop-left") << -201 << false << 2 << 1;
        QTest::newRow("info+dropdown+date") << -1109 << true << 1 << 9;
        QTest::newRow("bar") << -24 << false << 0 << 24;
        QTest::newRow("info digit 2") << -2015 << true << 0 << 15;
        QTest::newRow("hundreds 3 is no mark") << -326 << false << 0 << 26;
        QTest::newRow("zero") << 0 << false << 0 << 0;
    }
    void colcode_decode()
    {
        QFETCH(int, stored);
        QFETCH(bool, info);
        QFETCH(int, edit);
        QFETCH(int, format);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(decodecolcode(stored), (tcolcode{info, edit, format}));
    }

    // keys fill column 0 of one block; order lists original row indices in the expected display
    // order.
    void sort_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("textsort");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<int>>("order");
        const auto L = [](std::initializer_list<const char *> l) {
            QStringList s;
            for (auto *p : l) s << QString::fromUtf8(p);
            return s;
        };
        // Text sorting folds case and breaks ties on the raw text: a and A are equal when folded
        // and A goes first raw, giving A(3), a(1), b(0), C(2). Text compares character by
        // character, so "10" comes before "9".
        QTest::newRow("text folds case, raw breaks ties")
            << L({"b", "a", "C", "A"}) << true << true << QList<int>{3, 1, 0, 2};
        QTest::newRow("text 10 before 9") << L({"9", "10"}) << true << true << QList<int>{1, 0};
        // The accented capital E sorts beside plain E: Éa(2), then Eb(0), then F(1).
        QTest::newRow("text accents beside base") << L({"Eb", "F",
                                                        "\xc3\x89"
                                                        "a"})
                                                  << true << true << QList<int>{2, 0, 1};
        // Equal keys keep their input order in both directions: the two "a" rows stay 1 then 3
        // whether ascending or descending, so descending is not the ascending list reversed.
        QTest::newRow("text stable ascending") << L({"x", "a", "X", "a"}) << true << true << QList<int>{1, 3, 2, 0};
        QTest::newRow("text stable descending") << L({"x", "a", "X", "a"}) << true << false << QList<int>{0, 2, 1, 3};
        // Numeric sorting compares values, so 9 comes before 10. Below, 1,5 is read as 1.5 and
        // lands between 1 and 2.
        QTest::newRow("numeric 9 before 10") << L({"10", "9"}) << false << true << QList<int>{1, 0};
        QTest::newRow("comma decimal from 1,5") << L({"1,5", "2", "1"}) << false << true << QList<int>{2, 0, 1};
        QTest::newRow("grouped by value") << L({"1,234,567", "999", "12,345"}) << false << true << QList<int>{1, 2, 0};
        // A dotted group with a comma decimal reads as 1000.25 and 1234567, giving 2.5, 1000.25,
        // 1234567. In the next row mixed forms are each read on their own: 3.25, 12, 1234.5.
        QTest::newRow("dot groups, comma decimal")
            << L({"1.234.567", "2,5", "1.000,25"}) << false << true << QList<int>{1, 2, 0};
        QTest::newRow("first cell plain, later 1,234.5")
            << L({"12", "1,234.5", "3.25"}) << false << true << QList<int>{2, 0, 1};
        // Empty and non-numeric cells count as 0 and keep input order among themselves: -2(2),
        // ""(1), abc(3), 3(4), 5(0).
        QTest::newRow("empty and text count 0, stable")
            << L({"5", "", "-2", "abc", "3"}) << false << true << QList<int>{2, 1, 3, 4, 0};
        QTest::newRow("numeric stable descending")
            << L({"2", "1", "2", "1"}) << false << false << QList<int>{0, 2, 1, 3};
        // Surrounding blanks are ignored, giving 4, 30, 100.
        QTest::newRow("blanks around numbers") << L({" 30", "4 ", "100"}) << false << true << QList<int>{1, 0, 2};
    }
    void sort()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, textsort);
        QFETCH(bool, ascending);
        QFETCH(QList<int>, order);
        tgridmodel m;
        m.setcolumns(columns(2, textsort));
        tgriddata d;
        d.addblock(keyedgrid(keys));
        m.setdata(std::move(d));
        m.sortby(0, ascending);
        QCOMPARE(vieworder(m), order);
    }

    // Three rows from two blocks: 30 and 10 from block 0, then 20 from block 1.
    void sort_across_blocks_and_set_cells()
    {
        tgridmodel m;
        m.setcolumns(columns(2, false));
        tgriddata d;
        d.addblock(keyedgrid({QStringLiteral("30"), QStringLiteral("10")}), 0);
        d.addblock(keyedgrid({QStringLiteral("20")}), 1);
        m.setdata(std::move(d));
        // Row 1 (10) becomes 5, so the sort uses 5 and the order is 5, 20, 30.
        m.setrawtext(0, 1, QStringLiteral("5"));  // a cell changed after the reply arrived
        m.sortby(0, true);
        QCOMPARE(m.rawtext(0, 0), QStringLiteral("5"));
        QCOMPARE(m.rawtext(0, 1), QStringLiteral("20"));
        // rowobj gives the tag of the block a row came from and follows the row through the sort:
        // 20 came from block 1, 30 from block 0.
        QCOMPARE(m.rowobj(1), 1);
        QCOMPARE(m.rowobj(2), 0);
    }

    // Guesses the decimal separator of column 0 from its cells, with fallback returned when they
    // decide nothing; 1,234 next to 7 and 1,234 alone both give back the fallback passed in.
    void numseparators_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<char>("fallback");
        QTest::addColumn<char>("decimal");
        QTest::newRow("no evidence keeps the viewer's")
            << QStringList{QStringLiteral("1,234"), QStringLiteral("7")} << ',' << ',';
        QTest::newRow("1,234 alone is grouping") << QStringList{QStringLiteral("1,234")} << '.' << '.';
        // The cells vote: one comma decimal against two dot decimals gives dot, overriding a comma
        // fallback.
        QTest::newRow("majority of cells")
            << QStringList{QStringLiteral("1,5"), QStringLiteral("2.25"), QStringLiteral("3.75")} << ',' << '.';
        // A single cell with a dot before a comma makes the comma the decimal.
        QTest::newRow("both in one cell") << QStringList{QStringLiteral("1.000,5")} << '.' << ',';
    }
    void numseparators()
    {
        QFETCH(QStringList, cells);
        QFETCH(char, fallback);
        QFETCH(char, decimal);
        tgriddata d;
        d.addblock(keyedgrid(cells));
        // The leading :: reaches the free function, which the slot of the same name would
        // otherwise hide.
        QCOMPARE(::numseparators(d, 0, fallback).decimal, decimal);
    }

    // c1 and c2 each pair a column with a mask; advanced brings c2 in, combined with c1 by AND or
    // OR. rows lists the rows of filtergrid expected to stay.
    void filter_data()
    {
        QTest::addColumn<int>("col1");
        QTest::addColumn<QString>("mask1");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<bool>("andfunc");
        QTest::addColumn<int>("col2");
        QTest::addColumn<QString>("mask2");
        QTest::addColumn<QList<int>>("rows");
        // Masks ignore case and * works at either end, so node* matches NODE1 and NODE2 but not
        // abcnode; a mask without * must match the whole cell.
        QTest::newRow("starts with") << 0 << "node*" << false << true << 0 << "" << QList<int>{1, 2};
        QTest::newRow("ends with") << 0 << "*node" << false << true << 0 << "" << QList<int>{3};
        QTest::newRow("contains") << 0 << "*node*" << false << true << 0 << "" << QList<int>{1, 2, 3};
        QTest::newRow("exact in capitals") << 0 << "node1" << false << true << 0 << "" << QList<int>{1};
        // An empty mask matches only empty cells, here row 2 in column 1.
        QTest::newRow("empty mask matches empty cells") << 1 << "" << false << true << 0 << "" << QList<int>{2};
        // A leading - keeps the rows that do not match; with allcolumns a row goes if any cell
        // contains abc, leaving only row 2. With nofiltering the mask is ignored entirely.
        QTest::newRow("exclusion on all columns")
            << allcolumns << "-*abc*" << false << true << 0 << "" << QList<int>{2};
        QTest::newRow("no filtering ignores -")
            << nofiltering << "-abc" << false << true << 0 << "" << QList<int>{0, 1, 2, 3};
        // AND: abc anywhere (rows 0, 1, 3) and column 0 starting with node (1, 2) leaves row 1.
        // OR: column 0 exactly mytmpfile (0) or column 1 exactly def (3) gives 0 and 3.
        QTest::newRow("AND") << allcolumns << "*abc*" << true << true << 0 << "node*" << QList<int>{1};
        QTest::newRow("OR") << 0 << "mytmpfile" << true << false << 1 << "def" << QList<int>{0, 3};
        // Column 0 not starting with node (0, 3) and abc anywhere (0, 1, 3) gives 0 and 3.
        QTest::newRow("AND with exclusion")
            << 0 << "-node*" << true << true << allcolumns << "*abc*" << QList<int>{0, 3};
        QTest::newRow("ends with, long tail") << 0 << "*tmpfile" << false << true << 0 << "" << QList<int>{0};
    }
    void filter()
    {
        QFETCH(int, col1);
        QFETCH(QString, mask1);
        QFETCH(bool, advanced);
        QFETCH(bool, andfunc);
        QFETCH(int, col2);
        QFETCH(QString, mask2);
        QFETCH(QList<int>, rows);
        tfilter f;
        f.c1 = {col1, mask1};
        f.c2 = {col2, mask2};
        f.advanced = advanced;
        f.andfunc = andfunc;
        const tgriddata d = filtergrid();
        // The mask has one byte per row; an empty vector means no row is dropped, which the loop
        // below treats as every row kept.
        const std::vector<uint8_t> m = filterrows(d, f);
        QList<int> got;
        for (int r = 0; r < int(d.rows()); ++r)
            if (m.empty() || m[size_t(r)]) got << r;
        QCOMPARE(got, rows);
    }

    void frame_filter_keeps_sort_order_and_reports()
    {
        fakeowner owner;
        owner.cross = true;
        Theadgrid_f hg(nullptr, &owner);
        hg.setstore(&reg);
        hg.setcolumns(columns(3));
        hg.initcols(901);
        hg.setrows(filtergrid());
        hg.adjustgrid();                                               // sorted by column 1 (column 0 is "Server")
        QCOMPARE(hg.model()->rawtext(0, 0), QStringLiteral("NODE2"));  // empty cell first
        // The filter column is picked by its combo item data, here 0, and Return in the mask field
        // applies the filter.
        hg.filtercol->setCurrentIndex(hg.filtercol->findData(0));
        hg.filtermask->setText(QStringLiteral("*node*"));
        QTest::keyClick(hg.filtermask, Qt::Key_Return);
        QCOMPARE(hg.model()->visiblerows(), 3);
        QCOMPARE(hg.model()->rawtext(0, 0), QStringLiteral("NODE2"));
        // The three matching rows keep the existing sort on the second column: empty, DEF, then
        // xabcx.
        QCOMPARE(hg.model()->rawtext(0, 1), QStringLiteral("abcnode"));
        QCOMPARE(hg.model()->rawtext(0, 2), QStringLiteral("NODE1"));
        QCOMPARE(hg.statlabel->text(), QStringLiteral("Lines : 3 (filtered)"));
        QVERIFY(hg.filtered);
        // Two donefiltering calls have reached the owner by this point.
        QCOMPARE(owner.donefilters, 2);
        hg.sortclick(0);  // a later sort keeps the filter
        QCOMPARE(hg.model()->visiblerows(), 3);
        QCOMPARE(hg.model()->rawtext(0, 0), QStringLiteral("NODE2"));
        // Choosing index 0 needs no Return: the filter is dropped at once and all four rows and
        // the plain line count return.
        hg.filtercol->setCurrentIndex(0);  // "No filtering" filters at once
        QCOMPARE(hg.model()->visiblerows(), 4);
        QCOMPARE(hg.statlabel->text(), QStringLiteral("Lines : 4"));
    }

    // Column 0 holds 9, 10 and 1,5, read as the numbers 9, 10 and 1.5.
    void header_clicks_descending_then_ascending()
    {
        Theadgrid_f hg;
        hg.setstore(&reg);
        hg.setcolumns(columns(2, false));
        hg.initcols(902);
        tgriddata d;
        d.addblock(keyedgrid({QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("1,5")}));
        hg.setrows(std::move(d));
        hg.adjustgrid();
        // adjustgrid sorts ascending on column 0 before any click: 1.5(2), 9(0), 10(1).
        QCOMPARE(vieworder(*hg.model()), (QList<int>{2, 0, 1}));  // ascending before any click
        // A click on the already-sorted header flips it to descending, 10, 9, 1.5; sortclick then
        // flips it back.
        QTest::mouseClick(hg.header->viewport(), Qt::LeftButton, {},
                          QPoint(hg.header->sectionViewportPosition(0) + 5, 5));
        QCOMPARE(vieworder(*hg.model()), (QList<int>{1, 0, 2}));
        hg.sortclick(0);
        QCOMPARE(vieworder(*hg.model()), (QList<int>{2, 0, 1}));
        // With sortedgrid false, sortclick sorts nothing and shows the info box instead.
        hg.sortedgrid = false;
        hg.sortclick(0);
        QCOMPARE(prompts.boxes, QStringList{QStringLiteral("Info|This list is not sortable")});
    }

    // With asyncrows + 10 rows, adjustgrid sorts off the UI thread while the event loop keeps
    // running.
    void large_grid_sorts_off_the_ui_thread()
    {
        Theadgrid_f hg;
        hg.setstore(&reg);
        hg.setcolumns(columns(2, false));
        hg.initcols(908);
        const int n = int(asyncrows) + 10;
        auto g = std::make_shared<tgrid>();
        // The checks below expect the keys to be 0..n-1 in scrambled order, so an ascending
        // numeric sort puts key r at row r.
        for (int i = 0; i < n; ++i) g->appendrow({QString::number((i * 7919) % n), QString::number(i)});
        tgriddata d;
        d.addblock(g);
        hg.setrows(std::move(d));
        int ticks = 0;
        QTimer timer;
        // A zero-interval timer ticks on each event-loop pass; ticks above 0 show adjustgrid let
        // the loop run, and busy() being false shows it returned only after the sort ended.
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(0);
        hg.adjustgrid();
        timer.stop();
        QVERIFY(!hg.busy());
        QVERIFY(ticks > 0);  // the event loop ran during the sort
        QCOMPARE(hg.model()->visiblerows(), n);
        // Every 997th row is sampled instead of all n.
        for (int r = 0; r < n; r += 997) QCOMPARE(hg.model()->rawtext(0, r), QString::number(r));
        // Filtering column 1, the original index, with *999* must leave only rows whose index text
        // contains 999, such as 999 or 1999.
        hg.filtercol->setCurrentIndex(hg.filtercol->findData(1));
        hg.filtermask->setText(QStringLiteral("*999*"));
        hg.dofilter();
        QVERIFY(hg.model()->visiblerows() > 0);
        for (int r = 0; r < hg.model()->visiblerows(); ++r)
            QVERIFY(hg.model()->rawtext(1, r).contains(QStringLiteral("999")));
    }

    // The layout is saved by a first widget and read back by a second one with the same number
    // 903.
    void visibility_beyond_36_and_widths_restored()
    {
        {
            // The inner scope destroys the first widget before the registry is read.
            Theadgrid_f hg;
            hg.setstore(&reg);
            hg.setcolumns(columns(40));
            hg.initcols(903);
            hg.header->resizeSection(3, 150);  // a drag saves at once
            hg.header->resizeSection(5, 77);
            hg.setcolvisible(5, false);
            hg.setcolvisible(38, false);
            QVERIFY(hg.header->isSectionHidden(38));
            // Two blobs keyed from 903 result: visibility with one byte per column, and widths as
            // 202 bytes of little-endian 16-bit values.
            hg.savecolinfo(903);
        }
        const QByteArray vis = reg.readbinary(QStringLiteral("9030_colonoff5")).value_or(QByteArray());
        QCOMPARE(vis.size(), 40);
        const QByteArray w = reg.readbinary(QStringLiteral("9030_cols5")).value_or(QByteArray());
        QCOMPARE(w.size(), 202);
        // Each column takes two bytes, so column 5 starts at byte 10 and slot 40, one past the
        // last column, at byte 80.
        QCOMPARE(qFromLittleEndian<qint16>(w.constData() + 10), qint16(77));  // hidden: its remembered width
        QCOMPARE(qFromLittleEndian<qint16>(w.constData() + 80), qint16(0));   // after the last column

        // A fresh widget with the same number restores width 150 for column 3, hides 5 and 38 but
        // not their neighbours, and showing 5 again brings back its remembered 77.
        Theadgrid_f hg;
        hg.setstore(&reg);
        hg.setcolumns(columns(40));
        hg.initcols(903);
        QCOMPARE(hg.header->sectionSize(3), 150);
        QVERIFY(hg.header->isSectionHidden(5));
        QVERIFY(hg.header->isSectionHidden(38));
        QVERIFY(!hg.header->isSectionHidden(37));
        QVERIFY(!hg.header->isSectionHidden(39));
        hg.setcolvisible(5, true);
        QCOMPARE(hg.header->sectionSize(5), 77);
        auto g = std::make_shared<tgrid>();
        g->appendrow(QStringList(40, QStringLiteral("x")));
        tgriddata d;
        d.addblock(g);
        hg.setrows(std::move(d));
        hg.adjustgrid();  // new rows keep the layout
        QCOMPARE(hg.header->sectionSize(3), 150);
        QVERIFY(hg.header->isSectionHidden(38));
        // colw follows the header's section widths.
        QCOMPARE(hg.colw[3], 150);
    }

    // Hand-written blobs under number 904: column 0 stored as 2500 comes back as 120, column 1
    // stored as 8 keeps its design width 61, and the 5-byte visibility blob leaves every column
    // shown.
    void stored_layout_edge_cases()
    {
        QByteArray w(202, '\0');
        qToLittleEndian<qint16>(2500, w.data());
        qToLittleEndian<qint16>(8, w.data() + 2);  // narrow: the design's width stays
        reg.writebinary(QStringLiteral("9040_cols5"), w);
        reg.writebinary(QStringLiteral("9040_colonoff5"), QByteArray(5, '\0'));  // too short: ignored
        Theadgrid_f hg;
        hg.setstore(&reg);
        hg.setcolumns(columns(3));
        hg.initcols(904);
        QCOMPARE(hg.header->sectionSize(0), 120);
        QCOMPARE(hg.header->sectionSize(1), 61);
        QVERIFY(!hg.header->isSectionHidden(0));
        QVERIFY(!hg.header->isSectionHidden(2));
    }

    // The cell spans 100 by 18 and the point sits at height 9. Code -101 (edit 1) is a button at x
    // 90 only while one row is selected; -201 (edit 2) at x 80 is nothing; the info mark is hit at
    // x 5.
    void hittest_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("onerow");
        QTest::addColumn<int>("hit");
        QTest::newRow("drop mark at right") << -101 << 90 << "a" << true << int(thit::button);
        QTest::newRow("drop mark, several rows") << -101 << 90 << "a" << false << int(thit::none);
        QTest::newRow("drop mark, too far left") << -201 << 80 << "a" << true << int(thit::none);
        QTest::newRow("info at left") << -1001 << 5 << "a" << true << int(thit::info);
        // Format 15 is an action when the cell has text and nothing when it is empty; format 18 is
        // a check box for "0" but not for "5"; with the info mark, format 15 gives no action.
        QTest::newRow("action button") << -15 << 50 << "Go" << false << int(thit::action);
        QTest::newRow("empty action") << -15 << 50 << "" << true << int(thit::none);
        QTest::newRow("check box") << -18 << 50 << "0" << true << int(thit::check);
        QTest::newRow("picture is no check") << -18 << 50 << "5" << true << int(thit::none);
        QTest::newRow("info+15 is no action") << -1015 << 50 << "Go" << true << int(thit::none);
    }
    void hittest()
    {
        QFETCH(int, code);
        QFETCH(int, x);
        QFETCH(QString, text);
        QFETCH(bool, onerow);
        QFETCH(int, hit);
        // As with numseparators, :: selects the free function over the slot.
        QCOMPARE(int(::hittest(code, QRect(0, 0, 100, 18), QPoint(x, 9), text, onerow)), hit);
    }

    // basecolour with 0 first is white and with (1, false) light grey E0; (1, true) is pale
    // yellow. Format 6 gives YES green and NO red whatever the second argument, and format 7 gives
    // READONLY blue.
    void cell_colours()
    {
        QCOMPARE(basecolour(0, false, 1, QString()), QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(basecolour(1, false, 1, QString()), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(basecolour(1, true, 1, QString()), QColor(0xFF, 0xFF, 0x80));
        QCOMPARE(basecolour(0, true, 6, QStringLiteral("YES")), QColor(0x80, 0xFF, 0x80));
        QCOMPARE(basecolour(0, false, 6, QStringLiteral("NO")), QColor(0xFF, 0x80, 0x80));
        QCOMPARE(basecolour(0, false, 7, QStringLiteral("READONLY")), QColor(0x80, 0x80, 0xFF));
        // sortshade subtracts 0x20 from each channel and stops at 0: E0 becomes C0, 10 becomes 00
        // and FF becomes DF.
        QCOMPARE(sortshade(QColor(0xE0, 0x10, 0xFF)), QColor(0xC0, 0x00, 0xDF));
    }

    void painted_cells()
    {
        Theadgrid_f hg;
        hg.setstore(&reg);
        std::vector<tgridcolumn> cols = columns(5);
        // Column 1 uses format 6 for the YES/NO colours; column 4 is 64 pixels wide, narrow enough
        // that its long text in row 1 wraps.
        cols[1].code = -6;
        cols[3].code = -24;
        cols[4].code = -11;
        hg.setcolumns(cols);
        hg.initcols(909);
        auto g = std::make_shared<tgrid>();
        g->appendrow({QStringLiteral("a"), QStringLiteral("YES"), QStringLiteral("x"), QStringLiteral("50"),
                      QStringLiteral("short")});
        g->appendrow({QStringLiteral("b"), QStringLiteral("NO"), QStringLiteral("y"), QStringLiteral("0"),
                      QStringLiteral("a long text that needs several lines in a narrow column of sixty-four pixels")});
        tgriddata d;
        d.addblock(g);
        hg.setrows(std::move(d));
        hg.adjustgrid();
        hg.resize(700, 300);
        hg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hg));
        QVERIFY(hg.localgrid->rowHeight(1) > hg.localgrid->rowHeight(0));  // wrapped text grows its row
        const QImage img = hg.localgrid->viewport()->grab().toImage();
        auto at = [&](int row, int col) {
            const QRect r = hg.localgrid->visualRect(hg.model()->index(row, col));
            // Samples 2 pixels in from the left and 1 above the bottom edge of the cell, clear of
            // the text.
            return QColor(img.pixel(r.left() + 2, r.bottom() - 1));
        };
        QCOMPARE(at(0, 0), sortshade(QColor(0xFF, 0xFF, 0xFF)));  // sorted column
        QCOMPARE(at(0, 1), QColor(0x80, 0xFF, 0x80));
        QCOMPARE(at(1, 1), QColor(0xFF, 0x80, 0x80));
        // Column 2 has no special format, so its colour alternates by row: grey in row 1, white in
        // row 0.
        QCOMPARE(at(1, 2), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(at(0, 2), QColor(0xFF, 0xFF, 0xFF));
    }

    void wheel_scrolls_one_row_per_notch()
    {
        Theadgrid_f hg;
        hg.setstore(&reg);
        hg.setcolumns(columns(2));
        hg.initcols(910);
        QStringList keys;
        for (int i = 0; i < 100; ++i) keys << QString::number(i);
        tgriddata d;
        d.addblock(keyedgrid(keys));
        hg.setrows(std::move(d));
        hg.adjustgrid();
        hg.resize(300, 300);
        hg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hg));
        QScrollBar *sb = hg.localgrid->verticalScrollBar();
        QVERIFY(sb->maximum() > 2);
        const QPoint c = hg.localgrid->viewport()->rect().center();
        for (int notch = 1; notch <= 2; ++notch) {
            // One notch is an angle delta of 120; the negative value scrolls down.
            QWheelEvent wheel(c, hg.localgrid->viewport()->mapToGlobal(c), {}, QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(hg.localgrid->viewport(), &wheel);
            // Each notch moves the vertical scroll bar by exactly one, so it counts rows rather
            // than pixels.
            QCOMPARE(sb->value(), notch);
        }
    }

    void locate_and_multiadjust()
    {
        Theadgrid_f hg;
        hg.setstore(&reg);
        hg.setcolumns(columns(3));
        hg.initcols(905);
        hg.setrows(filtergrid());
        hg.adjustgrid();
        // asker replaces the text prompt. node2 finds NODE2 whatever the case and makes it the
        // current row; obj_as_int gives its block tag, 1.
        hg.asker = [](const QString &) { return std::optional<QString>(QStringLiteral("node2")); };
        hg.locate(0, QStringLiteral("Node"));
        QCOMPARE(hg.cell(0), QStringLiteral("NODE2"));
        QCOMPARE(hg.obj_as_int(0), 1);
        hg.asker = [](const QString &) { return std::optional<QString>(QStringLiteral("xyz")); };
        hg.locate(0, QStringLiteral("Node"));
        // A text that is not found is reported as an error, in capitals.
        QCOMPARE(prompts.boxes, QStringList{QStringLiteral("Error|XYZ was not found")});

        QMenu popup;
        QAction *single = popup.addAction(QStringLiteral("one row"));
        QAction *multi = popup.addAction(QStringLiteral("many rows"));
        // Actions tagged 1 are for several rows: multiadjust enables them while more than one row
        // is selected and disables untagged ones then, and the reverse for one row.
        multi->setProperty("tag", 1);
        hg.selectrows(0, 2);
        QVERIFY(hg.multiselect());
        // The status line shows all four lines and the three selected.
        QCOMPARE(hg.statlabel->text(), QStringLiteral("Lines : 4   Selected : 3"));
        hg.multiadjust(&popup);
        QVERIFY(!single->isEnabled());
        QVERIFY(multi->isEnabled());
        hg.selectrows(1, 1);
        hg.multiadjust(&popup);
        QVERIFY(single->isEnabled());
    }

    // Each %s takes the next value, the first from the value and the second from the pointer. A
    // value with a space is wrapped in single quotes; one holding both quote kinds fails with a
    // reason, as does a template with more %s than values. %% gives a single %, and a semicolon
    // needs no quotes.
    void filltemplate_quotes_values()
    {
        const QString second = QStringLiteral("two words");
        QCOMPARE(filltemplate(QStringLiteral("can ses %s"), QStringLiteral("42"), nullptr),
                 QStringLiteral("can ses 42"));
        QCOMPARE(filltemplate(QStringLiteral("upd node %s contact=%s"), QStringLiteral("N1"), &second),
                 QStringLiteral("upd node N1 contact='two words'"));
        QString why;
        QVERIFY(!filltemplate(QStringLiteral("q %s"), QStringLiteral("a'b\"c"), nullptr, &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!filltemplate(QStringLiteral("q %s %s"), QStringLiteral("a"), nullptr));
        QCOMPARE(filltemplate(QStringLiteral("q 100%% %s"), QStringLiteral("a;b"), nullptr),
                 QStringLiteral("q 100% a;b"));
    }

    // In cross mode each row goes to the server named in its first cell with its block's tag
    // (SRVA/0, SRVB/3); otherwise every row goes to the owner's OWNSRV with column 4. The row
    // whose value cannot be quoted is never sent.
    void docommand_each_row_to_its_server_data()
    {
        QTest::addColumn<bool>("cross");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("several servers") << true
                                         << QStringList{QStringLiteral("can ses 11@SRVA/0"),
                                                        QStringLiteral("can ses 12@SRVA/0"),
                                                        QStringLiteral("can ses 21@SRVB/3")};
        QTest::newRow("one server") << false
                                    << QStringList{QStringLiteral("can ses 11@OWNSRV/4"),
                                                   QStringLiteral("can ses 12@OWNSRV/4"),
                                                   QStringLiteral("can ses 21@OWNSRV/4")};
    }
    void docommand_each_row_to_its_server()
    {
        QFETCH(bool, cross);
        QFETCH(QStringList, sent);
        fakeowner owner;
        owner.cross = cross;
        Theadgrid_f hg(nullptr, &owner);
        hg.setstore(&reg);
        hg.setcolumns(columns(2));
        hg.initcols(906);
        auto a = std::make_shared<tgrid>();
        a->appendrow({QStringLiteral("SRVA"), QStringLiteral("11")});
        a->appendrow({QStringLiteral("SRVA"), QStringLiteral("12")});
        auto b = std::make_shared<tgrid>();
        b->appendrow({QStringLiteral("SRVB"), QStringLiteral("21")});
        b->appendrow({QStringLiteral("SRVB"), QStringLiteral("x'y\"z")});  // cannot be quoted
        tgriddata d;
        d.addblock(a, 0);
        d.addblock(b, 3);
        hg.setrows(std::move(d));
        hg.adjustgrid();

        QMutex lock;
        QStringList got;
        // The runner is called from worker threads, so got is guarded by the mutex. It reports
        // failure for commands ending in 2, with two lines of output.
        hg.setrunner([&](const QString &cmd, const QString &server, int col) {
            QMutexLocker l(&lock);
            got << cmd + u'@' + server + u'/' + QString::number(col);
            return tcmdoutcome{!cmd.endsWith(u'2'), QStringLiteral("ANR2034E no match\nsecond line")};
        });
        QSignalSpy done(&hg, &Theadgrid_f::commandsdone);
        hg.selectrows(0, 3);
        // Fills %s from column 1 of each of the four selected rows.
        QVERIFY(hg.docommand(QStringLiteral("can ses %s"), 1, -1));
        QVERIFY(done.wait(5000));
        // The signal's first two arguments are both 2 here.
        QCOMPARE(done.at(0).at(0).toInt(), 2);
        QCOMPARE(done.at(0).at(1).toInt(), 2);
        {
            QMutexLocker l(&lock);
            QCOMPARE(got, sent);
        }
        const QString failedsrv = cross ? QStringLiteral("SRVA") : QStringLiteral("OWNSRV");
        // Boxes may arrive after the signal, so their count is polled; the failure box shows only
        // the first output line and names the row's server.
        QTRY_COMPARE_WITH_TIMEOUT(prompts.boxes.size(), 2, 5000);
        QVERIFY(prompts.boxes.contains(QStringLiteral("Error executing command on ") + failedsrv +
                                       QStringLiteral("|ANR2034E no match")));
        QVERIFY(prompts.boxes.at(0).startsWith(QStringLiteral("Error executing command on ")));
    }

    // One selected row, a runner that blocks on a semaphore, and one batch more than
    // cmdthreadslots.
    void docommand_waits_for_a_free_thread()
    {
        Theadgrid_f hg;
        hg.setstore(&reg);
        hg.setcolumns(columns(2));
        hg.initcols(907);
        tgriddata d;
        d.addblock(keyedgrid({QStringLiteral("1")}));
        hg.setrows(std::move(d));
        hg.adjustgrid();
        std::atomic<int> inflight{0}, most{0}, ran{0};
        QSemaphore gate;
        hg.setrunner([&](const QString &, const QString &, int) {
            const int now = ++inflight;
            int m = most.load();
            // Raises most to the current in-flight count; compare_exchange_weak reloads m when it
            // fails, so the loop ends once most is at least now.
            while (now > m && !most.compare_exchange_weak(m, now)) {
            }
            // Each run blocks here until the semaphore is released, keeping its slot busy.
            gate.acquire();
            --inflight;
            ++ran;
            return tcmdoutcome{true, {}};
        });
        QSignalSpy done(&hg, &Theadgrid_f::commandsdone);
        hg.selectrows(0, 0);
        const int batches = cmdthreadslots + 1;
        for (int i = 0; i < batches; ++i) QVERIFY(hg.docommand(QStringLiteral("x %s"), 0, -1));
        // Only cmdthreadslots runs start; the extra batch waits for a free slot.
        QTRY_COMPARE_WITH_TIMEOUT(inflight.load(), cmdthreadslots, 10000);
        // One permit per batch lets every run, the waiting one included, finish.
        gate.release(batches);
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), batches, 10000);
        QCOMPARE(ran.load(), batches);
        // The peak never went above the slot count.
        QCOMPARE(most.load(), cmdthreadslots);
    }
};

// QTEST_MAIN provides a full application, which the widgets need.
QTEST_MAIN(tst_headgrid)
#include "tst_headgrid.moc"
