// The windows with the tabbed header grid against the demo site: their tabs
// and the columns each shows, the history tab's chart of a row, and the
// generic table window's kinds.
#include "catalogue/tablewindow.h"
#include "common/democollector.h"
#include "common/recording.h"
#include "core/prompts.h"
#include "windows/gengrid.h"
#include "windows/headgrid2.h"
#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

namespace {
// The section titles on screen, in their order.
QStringList showntitles(Theadgrid2_f *hg)
{
    // Visual positions are walked and mapped to logical indexes, because sections can be moved;
    // hidden sections are skipped.
    QStringList out;
    for (int v = 0; v < hg->header->count(); ++v) {
        const int c = hg->header->logicalIndex(v);
        // Titles come from the model column at the logical index, not at the visual position.
        if (!hg->header->isSectionHidden(c)) out << hg->model()->columns()[size_t(c)].title;
    }
    return out;
}

// Stands in for the history chart: it records each title and keeps the last series so the test can
// read them instead of a drawing.
class stubchart : public thistorychart
{
public:
    // The plain widget is created as a child of the parent given by the grid.
    explicit stubchart(QWidget *parent) : w(new QWidget(parent)) {}
    QWidget *widget() override { return w; }
    void showseries(const trec365 &s, bool, const QString &title) override
    {
        titles << title;
        last = s;
    }
    QWidget *w;
    QStringList titles;
    trec365 last;
};
}  // namespace

// Opens catalogue windows against the demo collector, logged on from a temporary home, and checks
// their tabs, columns and history chart.
class tst_tabbedwindows : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Started once in initTestCase; its servers serve every slot.
    tdemocollector collector;
    // Installed as the prompter so any prompt is recorded instead of waiting for a user.
    recordingprompter quiet;
    QStringList servers;
    // Windows are kept per tag across slots, so tabs and history reuse the window opened earlier.
    std::map<int, std::unique_ptr<Ttablewindow>> windows;

    // A cached window that already has rows is reused. Otherwise each server is tried in turn,
    // waiting up to 5 seconds for rows; null means no server gave any.
    Ttablewindow *window(int tag)
    {
        auto &w = windows[tag];
        if (w && w->lastcount > 0) return w.get();
        for (const QString &s : servers) {
            // reset destroys the previous attempt, and a window that is not a Ttablewindow casts
            // to null and moves on to the next server.
            w.reset(qobject_cast<Ttablewindow *>(opentablewindow(tag, 0, s)));
            if (!w) continue;
            (void)QTest::qWaitFor([&] { return w->lastcount > 0; }, 5000);
            if (w->lastcount > 0) return w.get();
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&quiet);
        QString why;
        // why receives the collector's reason if it fails to start.
        QVERIFY2(collector.start(&why), qPrintable(why));
        // The logon returns the demo server names that the windows are opened on.
        servers = collector.viewerlogon(home.path());
        QVERIFY(!servers.isEmpty());
    }
    // The windows are destroyed first, while the recording prompter is still installed.
    void cleanupTestCase()
    {
        windows.clear();
        setprompter(nullptr);
    }

    // The tab number is counted from 1, and the titles are the columns shown after the fixed ones.
    void tabs_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QStringList>("tabnames");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("titles");  // on that tab, after the fixed ones
        QTest::newRow("storage pools, setup")
            << 29 << QStringList{"Status", "Setup", "Custom", "History"} << 2
            << QStringList{"Pool type", "Stor type", "Device class", "Description", "Next pool", "Max. scratch",
                           "Deduplicate", "Compress", "Encrypt", "Collocate"};  // the last for its cell binding
        QTest::newRow("node overview, environment")
            << 20 << QStringList{"Basic", "Environment", "Additional", "Custom", "History"} << 3
            << QStringList{"Platform", "OS", "OS level", "Hypervisor", "Products", "Client level", "App. level",
                           "P. Vendor", "P. Brand", "P. Model", "P. Type"};
        QTest::newRow("private volumes, data 2")
            << 7 << QStringList{"Data 1", "Data 2", "Custom"} << 2
            << QStringList{"Error state", "W err.", "R err.", "Mounts", "Last written", "Last read", "Became pending",
                           "Changed by", "Enc. Mgr."};
        QTest::newRow("retention rules, scheduling")
            << 221 << QStringList{"Base", "Scheduling", "Custom"} << 2
            << QStringList{"Style", "Frequency", "Day of week", "Month", "Day of month"};
        QTest::newRow("client schedules, data 2") << 110 << QStringList{"Data 1", "Data 2", "Custom"} << 2
                                                  << QStringList{"Objects"};
    }
    void tabs()
    {
        QFETCH(int, tag);
        QFETCH(QStringList, tabnames);
        QFETCH(int, tab);
        QFETCH(QStringList, titles);
        Ttablewindow *w = window(tag);
        // When no demo server gives rows for the tag, the case is skipped rather than failed.
        if (!w) QSKIP("no demo server has rows for this window");
        Theadgrid2_f *hg = w->myhg2;
        QVERIFY(hg);
        // myhg2 and myhg are the same grid, seen as the derived and the base type.
        QCOMPARE(static_cast<Theadgrid_f *>(hg), w->myhg);
        QStringList names;
        for (int i = 0; i < hg->tabs->count(); ++i) names << hg->tabs->tabText(i);
        QCOMPARE(names, tabnames);
        // setCurrentIndex counts from 0, while curtab counts from 1, as checked after the rebuild.
        hg->tabs->setCurrentIndex(tab - 1);
        QStringList shown = showntitles(hg);
        // one server: the "Server" column stays hidden
        if (!w->crossmode) QVERIFY(!shown.contains(QStringLiteral("Server")));
        // With a single server the hidden Server column is one of the fixed ones, so, for example,
        // 3 fixed columns leave 2 shown before the tab's titles.
        const int fixed = hg->fixed - (w->crossmode ? 0 : 1);
        QCOMPARE(shown.mid(fixed), titles);
        // a rebuild comes back to the same tab
        w->buildcontent();
        // buildcontent must keep the chosen tab and its columns, not fall back to the first tab.
        QCOMPARE(hg->curtab, tab);
        QCOMPARE(showntitles(hg).mid(fixed), titles);
        saveshot(w, QStringLiteral("tabbed_%1_tab%2.png").arg(tag).arg(tab));
        // Back on the first tab the window gets a second screenshot, and the cached window is left
        // there for the next slot.
        hg->tabs->setCurrentIndex(0);
        saveshot(w, QStringLiteral("tabbed_%1_tab1.png").arg(tag));
    }

    // The history tab charts the chosen row's series from the collector.
    void history()
    {
        // Tag 29 is the storage pool window, whose fourth tab is History.
        Ttablewindow *w = window(29);
        if (!w) QSKIP("no demo server has storage pools");
        Theadgrid2_f *hg = w->myhg2;
        stubchart *chart = nullptr;
        // The maker must be set before the history tab builds a chart; chart is captured by
        // reference so the test can see which chart was made.
        hg->chartmaker = [&chart](QWidget *parent) {
            auto c = std::make_unique<stubchart>(parent);
            chart = c.get();
            return std::unique_ptr<thistorychart>(std::move(c));
        };
        hg->tabs->setCurrentIndex(3);
        QCOMPARE(hg->kindof(hg->curtab), Theadgrid2_f::historytab);
        // Selects the first row, and column 1 of that row supplies the pool name in the chart
        // title.
        hg->selectrows(0, 0);
        const QString pool = hg->cell(1);
        QVERIFY(!pool.isEmpty());
        // The click charts the selected row's series, which the stub keeps as last.
        w->hgclick2(hg);
        QVERIFY(chart);
        QCOMPARE(chart->titles.value(0), pool + QStringLiteral(": Data stored (GB)"));
        int dated = 0;
        // Counts entries with a date above zero; more than 300 must be dated.
        for (double d : chart->last.dt) dated += d > 0;
        QVERIFY2(dated > 300, qPrintable(QString::number(dated)));
        saveshot(w, QStringLiteral("tabbed_29_history.png"));
        hg->tabs->setCurrentIndex(0);
    }

    // An empty row0 means no rows are expected; kind 5 ignores row0 and is checked on its own
    // columns.
    void gengrid_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("row0");  // the first cells of the first row; empty: no rows
        QTest::newRow("shredding") << 2 << "" << "Shredding status"
                                   << QStringList{"Shredding active", "Objects awaiting shred", "Occupied space",
                                                  "Data left to shred"}
                                   << QStringList{"NO", "0"};
        QTest::newRow("directory space") << 1 << "" << "Directory space"
                                         << QStringList{"Device class", "Directory", "Est. Capacity", "Est. available",
                                                        "File space name"}
                                         << QStringList{"FILECLASS", "/tsm/file01"};
        QTest::newRow("directory space, no such class")
            << 1 << "NOSUCH" << "Directory space"
            << QStringList{"Device class", "Directory", "Est. Capacity", "Est. available", "File space name"}
            << QStringList{};
        QTest::newRow("replication info") << 5 << "*" << "Replication info for *"
                                          << QStringList{"Node", "Type", "Filespace", "FSID", "Files on source",
                                                         "Target server", "Files on target"}
                                          << QStringList{};
    }
    void gengrid()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, row0);
        // the newest demo server knows every kind
        const QString server = QStringLiteral("ALTAIR");
        // ALTAIR must be among the logged-on servers, since every kind is shown on it.
        QVERIFY(servers.contains(server));
        Tgengrid_f *g = gengrid_f();
        // display returns false when it refuses a kind, a text or a server.
        QVERIFY(g->display(kind, text, 0, server));
        QCOMPARE(g->capsave, caption);
        // The window title carries the server and the caption, joined by " : ".
        QVERIFY(g->windowTitle().contains(server + QStringLiteral(" : ") + caption));
        QStringList shown;
        for (const tgridcolumn &c : g->myhg->model()->columns()) shown << c.title;
        QCOMPARE(shown, titles);
        const tgridmodel *m = g->myhg->model();
        // Replication rows are checked by column: 5 is the target server, and the file count on
        // the source (4) must be at least the count on the target (6).
        if (kind == 5) {
            // every replicated node's file spaces, with the target server
            QVERIFY(m->visiblerows() > 0);
            QVERIFY(!m->rawtext(5, 0).isEmpty());
            QVERIFY(m->rawtext(4, 0).toLongLong() >= m->rawtext(6, 0).toLongLong());
        } else if (row0.isEmpty()) {
            QCOMPARE(m->visiblerows(), 0);
        } else {
            QVERIFY(m->visiblerows() > 0);
            // The row whose first cell matches is searched for, since the answer's row order is
            // not pinned.
            int row = -1;
            for (int r = 0; r < m->visiblerows() && row < 0; ++r)
                if (m->rawtext(0, r) == row0[0]) row = r;
            QVERIFY(row >= 0);
            for (int c = 0; c < row0.size(); ++c) QCOMPARE(m->rawtext(c, row), row0[c]);
        }
        saveshot(g, QStringLiteral("gengrid_%1.png").arg(kind));
        g->hide();
    }

    // Display kind k corresponds to gengridkinds()[k - 1]: kind 5 (replication) is index 4, kind 2
    // (shredding) is index 1, and kind 1 (directory space) is index 0.
    void gengrid_refuses()
    {
        Tgengrid_f *g = gengrid_f();
        // Kind 9 is not a kind, so nothing is shown.
        QVERIFY(!g->display(9, QString(), 0, servers.first()));
        // the opener's name may not bring operands of its own
        QVERIFY(!g->display(5, QStringLiteral("NODE1 f=d"), 0, servers.first()));
        // A line break in the text is refused like an added operand.
        QVERIFY(!g->display(1, QStringLiteral("A\nq node"), 0, servers.first()));
        QCOMPARE(*Tgengrid_f::commandof(gengridkinds()[4], QStringLiteral("NODE1,NODE2")),
                 QStringLiteral("q repln NODE1,NODE2"));
        QCOMPARE(*Tgengrid_f::commandof(gengridkinds()[1], QString()), QStringLiteral("q shredstatus f=d"));
        QCOMPARE(*Tgengrid_f::commandof(gengridkinds()[0], QString()), QStringLiteral("q dirspace"));
    }

    // displaygrid shows a grid already in hand instead of asking a server; kind 1 titles the five
    // columns for checkout, and section 0 is 80 wide.
    void gengrid_heldgrid()
    {
        tgrid held;
        held.appendrow({"VOL001", "STGPOOL", "2026-12-01 10:00:00.000000", "Full", "100"});
        held.appendrow({"VOL002", "DBBACKUP", "2026-12-02 11:00:00.000000", "12", "1"});
        Tgengrid_f *g = gengrid_f();
        QVERIFY(g->displaygrid(1, held));
        QCOMPARE(g->capsave, QStringLiteral("Volumes eligible for checkout"));
        QCOMPARE(g->myhg->model()->visiblerows(), 2);
        QStringList shown;
        for (const tgridcolumn &c : g->myhg->model()->columns()) shown << c.title;
        QCOMPARE(shown, (QStringList{"Volume", "Source", "Last change", "Status/Backup series", "% Utilized/Sequence"}));
        QCOMPARE(g->myhg->header->sectionSize(0), 80);
        // Kind 2 is refused for a held grid.
        QVERIFY(!g->displaygrid(2, held));
        g->hide();
    }
};

QTEST_MAIN(tst_tabbedwindows)
#include "tst_tabbedwindows.moc"
