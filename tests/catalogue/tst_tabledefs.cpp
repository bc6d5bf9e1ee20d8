// Every table definition: the registration checks (on the real list and on
// small faulty fixtures), and every request variant and filter clause sent to
// every demonstration server.
#include "common/democollector.h"
#include "core/grid.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "core/request.h"
#include "core/selcols.h"
#include "core/servers.h"
#include "core/servref.h"
#include "defs/dialogdef.h"
#include "defs/tabledef.h"
#include "defs/windowcatalogue.h"
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Three columns, so a valid key column is 0, 1 or 2.
constexpr tcoldef threecols[] = {{"Server"}, {"ID"}, {"Name"}};
// The first item adds nothing to the %f marker, and the second adds a where clause.
constexpr tfilteritem states[] = {{"All", ""}, {"Running", " where state='Run'"}};
constexpr tfilterdef onefilter[] = {{"State", states}};
// A variant for version 710 with no %f marker, although the window has a filter.
constexpr treqvariant variantwithoutmarker[] = {{710, "select a from t"}};
// Key column 3 lies just past the three columns.
constexpr tactiondef keyoutside[] = {
    {.form = tactionform::row, .caption = "Cancel", .command = "can ses %s", .keycol = 3}};
// The template has two %s markers but a row action supplies one value.
constexpr tactiondef twovalues[] = {{.form = tactionform::row, .caption = "Move", .command = "move %s %s"}};
// A row action whose template has no %s to take the row's key.
constexpr tactiondef rowwithoutmarker[] = {{.form = tactionform::row, .caption = "Cancel", .command = "can ses"}};
// Without a form the action is a window command, which may not carry a marker.
constexpr tactiondef windowwithmarker[] = {{.caption = "Disable", .command = "disable %s"}};
// Tag 999 is unknown to the catalogue.
constexpr tactiondef opensunknown[] = {{.form = tactionform::opens, .caption = "Open", .opentag = 999}};
// A prompted action with no key column fills its one %s from the prompt alone; the checks accept
// this.
constexpr tactiondef promptednorow[] = {
    {.form = tactionform::prompted, .caption = "Ask", .command = "q node %s", .keycol = -1}};
// joinlines on column 5, outside the three columns.
constexpr tstep stepoutside[] = {{tstepkind::joinlines, 5}};

// The only sound fixture on tag 9; twin repeats its tag.
constexpr ttabledef good{.tag = 9, .text = "select a from t", .columns = threecols};
constexpr ttabledef twin{.tag = 9, .text = "select b from t", .columns = threecols};
constexpr ttabledef uncatalogued{.tag = 999, .text = "select a from t", .columns = threecols};
constexpr ttabledef nocolumns{.tag = 16, .text = "select a from t"};
constexpr ttabledef markermissing{.tag = 16, .text = "select a from t", .columns = threecols, .filters = onefilter};
constexpr ttabledef variantmarker{.tag = 16,
                                  .text = "select a from t%f",
                                  .variants = variantwithoutmarker,
                                  .columns = threecols,
                                  .filters = onefilter};
constexpr ttabledef badkey{.tag = 16, .text = "select a from t", .columns = threecols, .actions = keyoutside};
constexpr ttabledef badfill{.tag = 16, .text = "select a from t", .columns = threecols, .actions = twovalues};
constexpr ttabledef nomarker{.tag = 16, .text = "select a from t", .columns = threecols, .actions = rowwithoutmarker};
constexpr ttabledef windowmarker{
    .tag = 16, .text = "select a from t", .columns = threecols, .actions = windowwithmarker};
constexpr ttabledef badopen{.tag = 16, .text = "select a from t", .columns = threecols, .actions = opensunknown};
constexpr ttabledef prompted{.tag = 16, .text = "select a from t", .columns = threecols, .actions = promptednorow};
constexpr ttabledef badstep{.tag = 16, .text = "select a from t", .columns = threecols, .steps = stepoutside};

// Shows nothing and answers every question with no, so nothing waits for a user.
class silentprompter : public tprompter
{
public:
    void msgbox(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return false; }
};
}  // namespace

// Checks every table definition against its own rules and then against the demo servers.
class tst_tabledefs : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    silentprompter quiet;
    QStringList servers;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&quiet);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        // At least three servers, so the version variants and catalogue limits are exercised.
        QVERIFY(servers.size() >= 3);
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void everydefinitionpassesthechecks()
    {
        // The real list yields no fault lines, and tags 9 and 16, used by the fixtures, exist.
        QCOMPARE(checktabledefs(tabledefs()), QStringList());
        QVERIFY(tabledef(9) && tabledef(16));
        // Every defined tag has a form descriptor in the window catalogue.
        for (const ttabledef *d : tabledefs()) QVERIFY(formdescriptor(d->tag));
    }

    // Each faulty fixture yields exactly one fault line with this wording; "" means none.
    void checksfindfaults_data()
    {
        QTest::addColumn<QList<const ttabledef *>>("defs");
        QTest::addColumn<QString>("fault");  // "" none
        QTest::newRow("sound") << QList<const ttabledef *>{&good} << "";
        QTest::newRow("prompted text alone") << QList<const ttabledef *>{&prompted} << "";
        QTest::newRow("tag twice") << QList<const ttabledef *>{&good, &twin} << "window 9: defined twice";
        QTest::newRow("tag not catalogued")
            << QList<const ttabledef *>{&uncatalogued} << "window 999: not in the window catalogue";
        QTest::newRow("no columns") << QList<const ttabledef *>{&nocolumns} << "window 16: no columns";
        QTest::newRow("filter without marker")
            << QList<const ttabledef *>{&markermissing} << "window 16: 0 filter markers for 1 filters";
        QTest::newRow("variant without marker")
            << QList<const ttabledef *>{&variantmarker} << "window 16: variant 710 has 0 filter markers for 1 filters";
        QTest::newRow("key column outside")
            << QList<const ttabledef *>{&badkey} << "window 16, action \"Cancel\": key column 3 outside the 3 columns";
        QTest::newRow("two markers, one value")
            << QList<const ttabledef *>{&badfill}
            << "window 16, action \"Move\": the template takes 2 values, it is given 1";
        QTest::newRow("row template without marker")
            << QList<const ttabledef *>{&nomarker}
            << "window 16, action \"Cancel\": the template takes 0 values, it is given 1";
        QTest::newRow("window command with marker")
            << QList<const ttabledef *>{&windowmarker}
            << "window 16, action \"Disable\": a window command takes no values";
        QTest::newRow("opens an unknown window")
            << QList<const ttabledef *>{&badopen}
            << "window 16, action \"Open\": opens 999, which the catalogue does not know";
        QTest::newRow("step outside") << QList<const ttabledef *>{&badstep}
                                      << "window 16: a step works on column 5 outside the columns";
    }
    void checksfindfaults()
    {
        QFETCH(QList<const ttabledef *>, defs);
        QFETCH(QString, fault);
        const std::vector<const ttabledef *> v(defs.begin(), defs.end());
        // An empty fault expects an empty list, not a list holding one empty string.
        QCOMPARE(checktabledefs(v), fault.isEmpty() ? QStringList() : QStringList{fault});
    }

    // The catalogue keeps a window from servers too old or new for it and,
    // for some, from OS/390 servers: those are never sent its request.
    static bool opensfor(const ttabledef &d, const QString &server)
    {
        // With no descriptor or no server record, the window is treated as open.
        const tformdescriptor *f = formdescriptor(d.tag);
        const tservrec *rec = serverrecord(0, serverindexbyname(0, server));
        if (!f || !rec) return true;
        // The OS/390 refusal is checked before the version limits.
        if ((f->flags & tfr::notos390) && rec->os390) return false;
        if (f->needs && rec->tsmvers < normvers(f->needs)) return false;
        // An upto of 0 sets no upper limit.
        return !f->upto || rec->tsmvers <= normvers(f->upto);
    }

    // id x server x filter item: each server gets the variant its version
    // picks; a server the catalogue refuses the window for gets nothing.
    void requestsanswer_data()
    {
        // The kind is sent as the command type together with the text.
        QTest::addColumn<QString>("server");
        QTest::addColumn<char>("kind");
        QTest::addColumn<QString>("text");
        for (const ttabledef *d : tabledefs()) {
            const tformdescriptor *f = formdescriptor(d->tag);
            // The number of choices comes from the first filter, or 1 when there is none.
            const size_t items = d->filters.empty() ? 1 : d->filters[0].items.size();
            for (const QString &s : servers) {
                const tservrec *rec = serverrecord(0, serverindexbyname(0, s));
                QVERIFY(rec);
                const int vers = rec->tsmvers;
                // Servers below the window's needs version or above its upto are left out before
                // any rows are added.
                if (f && f->needs && vers < scaledvers(f->needs)) continue;
                if (f && f->upto && vers > f->upto) continue;
                for (size_t item = 0; item < items; ++item) {
                    // each filter at its item-th choice (or its last)
                    std::vector<int> chosen;
                    // Each later filter takes the same choice, capped at its own last; for
                    // example, at item 3 a second filter of 2 items takes choice 1.
                    for (const tfilterdef &fd : d->filters) chosen.push_back(int(std::min(item, fd.items.size() - 1)));
                    // opensfor does not depend on the item, so a refused server leaves the item
                    // loop at once.
                    if (!opensfor(*d, s)) break;
                    QTest::addRow("%d f%d %s", d->tag, int(item), qPrintable(s))
                        << s << d->kind << requesttext(*d, vers, chosen);
                }
                // the selects that fill a column, on the servers they are sent to
                int n = 0;
                // Fill selects are counted per server and sent as 'S' only where the window opens
                // and the fill's minimum version holds.
                for (const tfilldef &fill : d->fills)
                    if (opensfor(*d, s) && checkvers(fill.minvers, vers))
                        QTest::addRow("%d fill%d %s", d->tag, n++, qPrintable(s))
                            << s << 'S' << QString::fromUtf8(fill.text);
            }
        }
    }
    void requestsanswer()
    {
        QFETCH(QString, server);
        QFETCH(char, kind);
        QFETCH(QString, text);
        tgrid g;
        int rc = 0;
        // bypassrc and the trailing 10 go to testcmd unchanged; the answer or error lands in g.
        testcmd(QString(QLatin1Char(kind)), text, QString(), QString(), bypassrc, server, g, 0, rc, nullptr, 10);
        // Only return codes 0 and 11 pass; anything else shows the code and the first cell.
        QVERIFY2(rc == 0 || rc == 11, qPrintable(QStringLiteral("rc %1: %2").arg(rc).arg(g.cell(0, 0))));
    }

    // Every action that sends a command, filled from the first row its window
    // shows on that server, is a command the server knows with operands it
    // takes (not found and similar refusals of the moment are fine). Last:
    // the commands change the site.
    void actionsaccepted_data()
    {
        // One row per action, per server that the window opens for.
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("server");
        for (const ttabledef *d : tabledefs())
            for (size_t a = 0; a < d->actions.size(); ++a) {
                // Actions that open another window send no command of their own.
                if (d->actions[a].form == tactionform::opens) continue;
                for (const QString &s : servers)
                    if (opensfor(*d, s))
                        QTest::addRow("%d %s %s", d->tag, d->actions[a].caption, qPrintable(s))
                            << d->tag << int(a) << s;
            }
    }
    void actionsaccepted()
    {
        QFETCH(int, tag);
        QFETCH(int, action);
        QFETCH(QString, server);
        const ttabledef &d = *tabledef(tag);
        const tactiondef &a = d.actions[size_t(action)];
        QString cmd = QString::fromUtf8(a.command);
        const tservrec *rec = serverrecord(0, serverindexbyname(0, server));
        QVERIFY(rec);
        // the popup offers it only from its version on
        if (!checkvers(a.minvers, rec->tsmvers)) QSKIP("the action is off for this server's version");
        // A window command is sent as written; every other form is first filled from the window's
        // rows.
        if (a.form != tactionform::window) {
            // the window's rows as it shows them: the server in front, the steps applied
            tgrid answer;
            int rc = 0;
            testcmd(QString(QLatin1Char(d.kind)), requesttext(d, rec->tsmvers), QString(), QString(), bypassrc, server,
                    answer, 0, rc, nullptr, 10);
            tgrid rows;
            std::vector<tservref> refs;
            // Rows are kept only when the request returned 0. The server is put in front as the
            // window shows it, so key columns count from that Server column, and each row gets one
            // reference.
            for (int r = 0; r < (rc == 0 ? answer.rows() : 0); ++r) {
                rows.appendrow(QStringList{server} + answer.row(r));
                refs.push_back({0, 0});
            }
            // The same steps the window applies, so the columns match the definition's indexes.
            applysteps(d.steps, rows, refs);
            if (a.form == tactionform::dialog) {
                // every row the window shows has a dialog to open, unless the action says why not
                for (int r = 0; r < rows.rows(); ++r) {
                    // The dialog class is chosen from the row's cells; an empty class is allowed
                    // only where the action gives a no-fit text.
                    const QString cls = chosendialog(a, [&](int col) { return rows.cell(col, r); });
                    if (cls.isEmpty() && *a.nofit) continue;
                    QVERIFY2(dialogdef(cls),
                             qPrintable(QStringLiteral("no dialog for row %1: %2").arg(r).arg(rows.row(r).join(u'|'))));
                }
                return;
            }
            // A row is needed for row actions and for any action with a key column.
            const bool usesrow = a.form == tactionform::row || a.keycol >= 0;
            if (usesrow && rows.rows() == 0) QSKIP("the window shows no rows on this server");
            // Without a row the key is a fixed placeholder.
            const QString key = usesrow ? rows.cell(a.keycol, 0) : QStringLiteral("TEST");
            // a value the window joins in from another answer (a mounted volume) is not in the bare rows
            if (usesrow && key.isEmpty() && a.keycol >= int(answer.cols()) + 1)
                QSKIP("the key column is filled by the window from another request");
            // what the user types at the prompt: a text every prompt takes (a reply, a number of days)
            const QString second = a.form == tactionform::prompted && usesrow ? QStringLiteral("30")
                                   : a.col2 >= 0                              ? rows.cell(a.col2, 0)
                                                                              : QString();
            // why receives filltemplate's reason when the template cannot be filled.
            QString why;
            // The second value is passed only when there is one, so a one-marker template is not
            // given two.
            const auto filled = filltemplate(cmd, key, second.isEmpty() ? nullptr : &second, &why);
            QVERIFY2(filled, qPrintable(why));
            cmd = *filled;
        }
        // The filled command is always sent as type C.
        tgrid g;
        int rc = 0;
        testcmd(QStringLiteral("C"), cmd, QString(), QString(), bypassrc, server, g, 0, rc, nullptr, 10);
        // Only return codes 2 and 3 fail the row; any other code, refusals included, passes.
        QVERIFY2(rc != 2 && rc != 3, qPrintable(QStringLiteral("%1: rc %2: %3").arg(cmd).arg(rc).arg(g.cell(0, 0))));
    }

    // The variant starts at 710, so 635 keeps the base text "select b" and 717 gets "select a";
    // filter 1 fills %f with the where clause.
    void requesttextpicksvariantandfilter_data()
    {
        QTest::addColumn<int>("vers");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("text");
        QTest::newRow("older server, all") << 635 << 0 << "select b from t";
        QTest::newRow("older server, running") << 635 << 1 << "select b from t where state='Run'";
        QTest::newRow("newer server, running") << 717 << 1 << "select a from t where state='Run'";
    }
    void requesttextpicksvariantandfilter()
    {
        static constexpr treqvariant variants[] = {{710, "select a from t%f"}};
        static constexpr ttabledef d{
            .tag = 16, .text = "select b from t%f", .variants = variants, .columns = threecols, .filters = onefilter};
        QFETCH(int, vers);
        QFETCH(int, filter);
        QFETCH(QString, text);
        // One chosen item per filter, in the filters' order.
        const int chosen[] = {filter};
        QCOMPARE(requesttext(d, vers, chosen), text);
    }
};

QTEST_MAIN(tst_tabledefs)
#include "tst_tabledefs.moc"
