// The tabbed header grid: tabs built from descriptors, the custom tab and its
// stored list, the stored widths and last tab, and the history chart's hook.
#include "common/temphome.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "windows/headgrid2.h"
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
// A stub owner that always reports itself cross-capable, serves "VEGA" and column 0, lets a test
// switch crossmode through cross, and counts each hgclick2 call in clicks2.
class owner2 : public theadgridowner
{
public:
    bool cross = true;
    int clicks2 = 0;
    bool crosscapable() const override { return true; }
    bool crossmode() const override { return cross; }
    QString ownserver() const override { return QStringLiteral("VEGA"); }
    int owncol() const override { return 0; }
    void hgclick2(Theadgrid2_f *) override { ++clicks2; }
};

// places as a window's column table gives them
std::vector<tcoldesc> descsof(const QList<int> &places)
{
    // Each descriptor gets its place from the list, a title "D0", "D1", …, -1 as its third field
    // and width 50 + i, so five descriptors default to widths 50 to 54.
    std::vector<tcoldesc> out;
    for (int i = 0; i < places.size(); ++i)
        out.push_back({places[i], QStringLiteral("D%1").arg(i), -1, 50 + i, true});
    return out;
}

// Turns the grid's std::vector results into a QList so QCOMPARE can print and compare them.
QList<int> aslist(const std::vector<int> &v) { return QList<int>(v.begin(), v.end()); }

class recordingchart : public thistorychart
{
public:
    explicit recordingchart(QWidget *parent) : w(new QWidget(parent)) {}
    QWidget *widget() override { return w; }
    void showseries(const trec365 &s, bool value, const QString &title) override
    {
        shown << title;
        values << value;
        last = s;
    }
    QWidget *w;
    QStringList shown;
    QList<bool> values;
    trec365 last;
};
}  // namespace

class tst_headgrid2 : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Every test shares this one registry, and each uses its own window tag (950 to 958) so their
    // keys do not collide.
    tregistry reg;

    // Builds a grid the way a window does: registry store first, then tab names, with unused ones
    // left as empty strings, then the descriptors with the last index, and initcols last. Stored
    // widths, last tab and custom list are checked right after initcols. The registry keys the
    // tests read start with the tag and a 0, e.g. 952 gives "9520_custcols".
    std::unique_ptr<Theadgrid2_f> frame(owner2 &o, const QList<int> &places, int wintag, bool history = false,
                                        int tabs = 2)
    {
        auto hg = std::make_unique<Theadgrid2_f>(nullptr, &o);
        hg->setstore(&reg);
        const QString names[4] = {"Status", "Setup", "Third", "Fourth"};
        hg->settabnames(history, names[0], tabs > 1 ? names[1] : QString(), tabs > 2 ? names[2] : QString(),
                        tabs > 3 ? names[3] : QString());
        hg->init(descsof(places), int(places.size()) - 1);
        hg->initcols(wintag);
        return hg;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // The home is switched to the temporary directory before the registry is opened.
        usetemphome(home.path());
        QVERIFY(reg.open());
    }

    void tabs_data()
    {
        QTest::addColumn<QList<int>>("places");
        QTest::addColumn<int>("datatabs");
        QTest::addColumn<bool>("history");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("offs");  // off1..off4
        // Example, first row: places {0,0,1,1,1,2,2} give fixed = 2; place 1 covers descriptors 2
        // to 4, so off1 = 2, and place 2 starts at 5, so off2 = 5; custom and history show only
        // the fixed {0,1}.
        QTest::addColumn<QList<QList<int>>>("shown");  // per tab, descriptors
        // the storage pools' layout: two fixed, a status and a setup tab, a history tab
        QTest::newRow("two tabs and history")
            << QList<int>{0, 0, 1, 1, 1, 2, 2} << 2 << true << QStringList{"Status", "Setup", "Custom", "History"}
            << QList<int>{2, 5, 0, 0}
            << QList<QList<int>>{{0, 1, 2, 3, 4}, {0, 1, 5, 6}, {0, 1}, {0, 1}};
        // the node overview's: three data tabs, no history; a work column never shows
        QTest::newRow("three tabs, a work column")
            << QList<int>{0, 0, 1, 2, 2, 3, 5} << 3 << false << QStringList{"Status", "Setup", "Third", "Custom"}
            << QList<int>{2, 3, 5, 0} << QList<QList<int>>{{0, 1, 2}, {0, 1, 3, 4}, {0, 1, 5}, {0, 1}};
        // One fixed descriptor: the single data tab starts at off1 = 1 and shows {0,1,2}; the
        // custom tab shows only {0}.
        QTest::newRow("one tab") << QList<int>{0, 1, 1} << 1 << false << QStringList{"Status", "Custom"}
                                 << QList<int>{1, 0, 0, 0} << QList<QList<int>>{{0, 1, 2}, {0}};
    }
    void tabs()
    {
        QFETCH(QList<int>, places);
        QFETCH(int, datatabs);
        QFETCH(bool, history);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, offs);
        QFETCH(QList<QList<int>>, shown);
        owner2 o;
        auto hg = frame(o, places, 950, history, datatabs);
        // Tabs are counted from 1: the data tabs, then custom, then history when asked for.
        QCOMPARE(hg->tabcount(), names.size());
        for (int i = 0; i < names.size(); ++i) QCOMPARE(hg->tabs->tabText(i), names[i]);
        QCOMPARE(hg->kindof(datatabs + 1), Theadgrid2_f::customtab);
        if (history) QCOMPARE(hg->kindof(datatabs + 2), Theadgrid2_f::historytab);
        QCOMPARE((QList<int>{hg->off[1], hg->off[2], hg->off[3], hg->off[4]}), offs);
        // fixed is the number of place-0 descriptors and colnum the last descriptor index.
        QCOMPARE(hg->fixed, int(std::count(places.begin(), places.end(), 0)));
        QCOMPARE(hg->colnum, places.size() - 1);
        for (int t = 1; t <= hg->tabcount(); ++t) {
            QCOMPARE(aslist(hg->tabcolumns(t)), shown[t - 1]);
            // a data tab's display column i past the fixed ones is off_k + (i - fixed)
            if (hg->kindof(t) == Theadgrid2_f::datatab)
                for (int i = hg->fixed; i < int(shown[t - 1].size()); ++i)
                    QCOMPARE(hg->mapcol(t, i), hg->off[t] + i - hg->fixed);
            // the view shows exactly these sections, in this order
            hg->buildtab(t);
            // buildtab makes the tab current as well as setting up its sections.
            QCOMPARE(hg->curtab, t);
            QList<int> onscreen;
            // Walking visual positions through logicalIndex checks the on-screen order, not only
            // which sections are shown.
            for (int v = 0; v < hg->header->count(); ++v) {
                const int c = hg->header->logicalIndex(v);
                if (!hg->header->isSectionHidden(c)) onscreen << c;
            }
            QCOMPARE(onscreen, shown[t - 1]);
        }
        // the history panel only on the history tab
        hg->buildtab(1);
        QVERIFY(hg->historypanel->isHidden());
        if (history) {
            hg->buildtab(datatabs + 2);
            QVERIFY(!hg->historypanel->isHidden());
        }
    }

    void faces()
    {
        owner2 o;
        auto hg = frame(o, {0, 1, 2, 3, 4}, 951, true, 4);
        const QList<QColor> expected{QColor(0xCC, 0xFF, 0xCC), QColor(0xCC, 0xCC, 0xFF), QColor(0xFF, 0xBB, 0xBB),
                                     QColor(0xC0, 0xDC, 0xC0), QColor(0x00, 0xCC, 0xCC), QColor(0xFF, 0xFF, 0xCC)};
        // Four data tabs, custom and history make six tabs here, and the tab bar's faces must
        // equal these six colours in this order.
        QCOMPARE(QList<QColor>(hg->tabs->faces.begin(), hg->tabs->faces.end()), expected);
    }

    void custom_roundtrip_data()
    {
        QTest::addColumn<QList<int>>("list");
        QTest::newRow("two, reordered") << QList<int>{5, 2};
        // Every column past the two fixed ones, in descriptor order.
        QTest::newRow("every column") << QList<int>{2, 3, 4, 5, 6};
        QTest::newRow("none") << QList<int>{};
    }
    void custom_roundtrip()
    {
        QFETCH(QList<int>, list);
        owner2 o;
        const QList<int> places{0, 0, 1, 1, 1, 2, 2};
        {
            // The stored key is read only after this grid is gone, so the list is stored by
            // setcustom or by the grid's teardown.
            auto hg = frame(o, places, 952);
            hg->setcustom(std::vector<int>(list.begin(), list.end()));
        }
        const auto b = reg.readbinary(QStringLiteral("9520_custcols"));
        QVERIFY(b);
        // The list is 101 little-endian 16-bit slots (202 bytes); slots past the list hold -1, and
        // an empty list is all -1.
        QCOMPARE(b->size(), 202);
        for (int i = 0; i < 101; ++i)
            QCOMPARE(int(qFromLittleEndian<qint16>(b->constData() + 2 * i)), i < list.size() ? list[i] : -1);
        auto again = frame(o, places, 952);
        QCOMPARE(aslist(again->customlist()), list);
        // The custom tab (3 here) shows the fixed columns followed by the list in its stored
        // order.
        QCOMPARE(aslist(again->tabcolumns(3)), QList<int>({0, 1}) + list);
    }

    // The editor: ">" adds the chosen column, "Move up" reorders, "Save" stores.
    void custom_editor()
    {
        owner2 o;
        // The custom tab is 3: two data tabs for places 1 and 2, then custom.
        auto hg = frame(o, {0, 0, 1, 1, 2}, 953);
        hg->buildtab(3);
        QVERIFY(!hg->custbut->isHidden());
        hg->custbut->click();
        QVERIFY(!hg->custpanel->isHidden());
        QCOMPARE(hg->availlist->count(), 3);  // places above 0
        // Finds a panel button by its caption; it returns null when none matches, which would
        // crash the click.
        auto button = [&](const QString &t) {
            for (QPushButton *b : hg->custpanel->findChildren<QPushButton *>())
                if (b->text() == t) return b;
            return static_cast<QPushButton *>(nullptr);
        };
        // Row 0 adds column 2 and row 2 adds column 4, giving [2,4]; moving row 1 up gives [4,2].
        hg->availlist->setCurrentRow(0);
        button(">")->click();
        hg->availlist->setCurrentRow(2);
        button(">")->click();
        hg->sellist->setCurrentRow(1);
        button("Move up")->click();
        button("Save")->click();
        // Save closes the panel as well as storing the list.
        QVERIFY(hg->custpanel->isHidden());
        QCOMPARE(aslist(hg->customlist()), (QList<int>{4, 2}));
        QCOMPARE(aslist(hg->tabcolumns(3)), (QList<int>{0, 1, 4, 2}));
    }

    void widths_data()
    {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QList<int>>("widths");
        // -1 and narrow ones keep the descriptor's width, an absurd one becomes 120
        QTest::newRow("mixed") << QList<int>{90, -1, 2500, 5, 150} << QList<int>{90, 51, 120, 53, 150};
        QTest::newRow("none stored") << QList<int>{} << QList<int>{50, 51, 52, 53, 54};
    }
    void widths()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, widths);
        // Both rows use tag 954, so the key is cleared first; otherwise "none stored" would load
        // the widths saved by "mixed".
        reg.deletevalue(QStringLiteral("9540_cols5"));
        if (!stored.isEmpty()) {
            // Written in the same 101-slot little-endian form the grid stores, padded with -1.
            QByteArray b(202, '\0');
            for (int i = 0; i < 101; ++i)
                qToLittleEndian<qint16>(i < stored.size() ? qint16(stored[i]) : qint16(-1), b.data() + 2 * i);
            reg.writebinary(QStringLiteral("9540_cols5"), b);
        }
        owner2 o;
        auto hg = frame(o, {0, 0, 1, 1, 2}, 954);
        QCOMPARE(QList<int>(hg->colw.begin(), hg->colw.end()), widths);
        // columns of another tab are hidden, yet saved with their widths
        hg->buildtab(1);
        // Descriptor 4 has place 2, so it belongs to tab 2.
        QVERIFY(hg->header->isSectionHidden(4));
        hg->savecolinfo(954);
        const auto b = reg.readbinary(QStringLiteral("9540_cols5"));
        QVERIFY(b);
        QCOMPARE(b->size(), 202);
        // Only the first five slots are checked, one per descriptor.
        for (int i = 0; i < widths.size(); ++i) QCOMPARE(int(qFromLittleEndian<qint16>(b->constData() + 2 * i)), widths[i]);
    }

    void lasttab_data()
    {
        // The stored value is a zero-based tab index, while curtab counts from 1.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("tab");
        QTest::newRow("second") << 1 << 2;
        QTest::newRow("custom") << 2 << 3;
        // Out-of-range values, past the three tabs or below zero, fall back to the first tab.
        QTest::newRow("beyond the tabs") << 9 << 1;
        QTest::newRow("negative") << -1 << 1;
    }
    void lasttab()
    {
        QFETCH(int, stored);
        QFETCH(int, tab);
        reg.writeinteger(QStringLiteral("9550_lasttab"), stored);
        owner2 o;
        // Places 1 and 2 give two data tabs, then custom as tab 3.
        auto hg = frame(o, {0, 1, 2}, 955);
        QCOMPARE(hg->curtab, tab);
        QCOMPARE(hg->tabs->currentIndex(), tab - 1);
        // a tab chosen by the user is the one the next start shows
        const int next = tab % 3;
        hg->tabs->setCurrentIndex(next);
        // The default -5 makes a missing write fail the compare.
        QCOMPARE(reg.readinteger(QStringLiteral("9550_lasttab"), -5), next);
        QCOMPARE(hg->curtab, next + 1);
    }

    // A rebuild keeps the tab the user is on, and tells the window.
    void rebuild_keeps_tab()
    {
        owner2 o;
        // Tab 2 covers place 2 (column 3); place 1 (column 2) belongs to tab 1 and must stay
        // hidden.
        auto hg = frame(o, {0, 0, 1, 2}, 956);
        hg->tabs->setCurrentIndex(1);
        // Counted before the rebuild, so any rise comes from setrows or adjustgrid.
        const int before = o.clicks2;
        auto g = std::make_shared<tgrid>();
        // Each row has one cell per descriptor, with the first cell matching the owner's server.
        g->appendrow({"VEGA", "P1", "10", "x"});
        g->appendrow({"VEGA", "P2", "20", "y"});
        tgriddata d;
        d.addblock(g, 0);
        hg->setrows(std::move(d));
        hg->adjustgrid();
        QCOMPARE(hg->curtab, 2);
        QVERIFY(o.clicks2 > before);
        QCOMPARE(hg->model()->visiblerows(), 2);
        QVERIFY(hg->header->isSectionHidden(2));
        QVERIFY(!hg->header->isSectionHidden(3));
    }

    // The history tab asks the hook for the row's series: prefix + key.
    void history()
    {
        owner2 o;
        // Built by hand so that chartmaker and seriesfetch are set before init and initcols.
        auto hg = std::make_unique<Theadgrid2_f>(nullptr, &o);
        hg->setstore(&reg);
        recordingchart *chart = nullptr;
        // The grid takes ownership of the chart; the test keeps only a raw pointer to read what it
        // recorded.
        hg->chartmaker = [&chart](QWidget *parent) {
            auto c = std::make_unique<recordingchart>(parent);
            chart = c.get();
            return std::unique_ptr<thistorychart>(std::move(c));
        };
        QStringList asked;
        // Records each request as key@server and answers with a one-point series whose first value
        // is 42; the int argument is ignored.
        hg->seriesfetch = [&asked](const QString &key, const QString &server, int) -> std::optional<trec365> {
            asked << key + u'@' + server;
            trec365 r;
            r.dt[0] = 46000;
            r.dat[0] = 42;
            r.nextfree = 1;
            return r;
        };
        // One data tab plus history gives Status, Custom, History, so history is tab 3.
        hg->settabnames(true, QStringLiteral("Status"));
        hg->init(descsof({0, 0, 1}), 2);
        // Each setparms call adds a kind: a key prefix, a title and the value flag passed to
        // showseries; two calls give histtype two entries.
        hg->setparms(QStringLiteral("s_"), QStringLiteral("Data stored (GB)"), true);
        hg->setparms(QStringLiteral("v_"), QStringLiteral("Volumes used"), false);
        // The history setup comes after the kinds are registered and before initcols.
        hg->preparehistory();
        hg->initcols(957);
        auto g = std::make_shared<tgrid>();
        g->appendrow({"VEGA", "BACKUPPOOL", "1"});
        tgriddata d;
        d.addblock(g, 0);
        hg->setrows(std::move(d));
        hg->adjustgrid();
        hg->selectrows(0, 0);
        // The row is selected, yet nothing is fetched while the current tab is not the history
        // tab.
        hg->fillchart(QStringLiteral("BACKUPPOOL"));  // not on the history tab: nothing
        QVERIFY(asked.isEmpty());
        QCOMPARE(hg->histtype->count(), 2);
        hg->buildtab(3);
        QVERIFY(chart);
        hg->fillchart(QStringLiteral("BACKUPPOOL"));
        QCOMPARE(asked, QStringList{"s_BACKUPPOOL@VEGA"});
        // The chart title is the row key, ": ", then the current kind's title.
        QCOMPARE(chart->shown, QStringList{"BACKUPPOOL: Data stored (GB)"});
        QCOMPARE(chart->values, QList<bool>{true});
        QCOMPARE(chart->last.dat[0], 42);
        // Changing the kind refetches with that kind's prefix and flag, without another fillchart
        // call.
        hg->histtype->setCurrentIndex(1);  // another kind charts the same row at once
        QCOMPARE(asked.last(), QStringLiteral("v_BACKUPPOOL@VEGA"));
        QCOMPARE(chart->shown.last(), QStringLiteral("BACKUPPOOL: Volumes used"));
        QCOMPARE(chart->values.last(), false);
    }

    // Filters list the shown text columns and those of formats 1 and 3; the
    // chooser every column that can be shown.
    void lists()
    {
        owner2 o;
        auto hg = std::make_unique<Theadgrid2_f>(nullptr, &o);
        hg->setstore(&reg);
        hg->settabnames(false, QStringLiteral("A"));
        // The third field seems to act as a format: -1 and -3 are listed as filters, while -24 is
        // not.
        hg->init({{0, "Server", -1, 80, true},
                  {1, "Size", -3, 80, false},
                  {1, "Pct", -24, 80, false},
                  {1, "Count", -1, 80, false},
                  {5, "Work", -1, 80, true}},
                 4);
        hg->initcols(958);
        QStringList filters;
        for (int i = 0; i < hg->filtercol->count(); ++i) filters << hg->filtercol->itemText(i);
        // Two fixed entries come first; Pct (-24) is left out, and so is Work, whose place 5 never
        // shows.
        QCOMPARE(filters, (QStringList{"No filtering", "All columns", "Server", "Size", "Count"}));
        QStringList chooser;
        for (int i = 0; i < hg->collist->count(); ++i) chooser << hg->collist->item(i)->text();
        // The chooser lists every descriptor except Work, which never shows.
        QCOMPARE(chooser, (QStringList{"Server", "Size", "Pct", "Count"}));
        // hiding one through the chooser hides its section
        hg->setcolvisible(3, false);
        // Only the chosen section is hidden; its neighbour stays visible.
        QVERIFY(hg->header->isSectionHidden(3));
        QVERIFY(!hg->header->isSectionHidden(2));
    }
};

// Creates the application and runs each private slot, with *_data rows feeding their test; the moc
// include is needed because Q_OBJECT sits in a .cpp file.
QTEST_MAIN(tst_headgrid2)
#include "tst_headgrid2.moc"
