// The shared row steps of the table definitions, each on a small answer in
// the form the server's administrative client gives it (comma mode: a
// message line arrives split at its commas, the server name in front).
#include "core/grid.h"
#include "core/servref.h"
#include "defs/tabledef.h"
#include <QtTest>

namespace {
using tlines = QStringList;  // one answer line each, "SERVER|text"
using trows = QList<QStringList>;

tgrid answer(const tlines &lines, std::vector<tservref> &refs)
{
    tgrid g;
    int i = 0;
    for (const QString &l : lines) {
        const qsizetype bar = l.indexOf(u'|');
        g.appendrow(QStringList{l.left(bar)} + l.mid(bar + 1).split(u','));
        refs.push_back({0, i++});
    }
    return g;
}
}  // namespace

class tst_tablesteps : public QObject
{
    Q_OBJECT
private slots:
    // "q req": the header and the "none outstanding" lines go, every request
    // becomes its reply number and message, commas in the message kept.
    void msgfilter_data()
    {
        QTest::addColumn<tlines>("lines");
        QTest::addColumn<trows>("rows");
        QTest::addColumn<QList<int>>("kept");  // answer line of each row
        QTest::newRow("nothing outstanding")
            << tlines{"VEGA|ANR8346I QUERY REQUEST: No requests are outstanding.", "VEGA|ANS8001I Return code 11."}
            << trows{} << QList<int>{};
        QTest::newRow("two requests")
            << tlines{"VEGA|ANR8352I Requests outstanding:",
                      "VEGA|ANR8308I 001: LTO volume A00017 is required for use in library LIBLTO, CHECKIN LIBVOLUME "
                      "required "
                      "within 58 minutes.",
                      "VEGA|ANR8306I 012: Insert LTO volume A00021 R/W into the slot with element number 4096 of "
                      "library "
                      "LIBLTO within 60 minutes; issue 'REPLY' along with the request ID when ready."}
            << trows{{"VEGA", "001",
                      "LTO volume A00017 is required for use in library LIBLTO, CHECKIN LIBVOLUME required within 58 "
                      "minutes."},
                     {"VEGA", "012",
                      "Insert LTO volume A00021 R/W into the slot with element number 4096 of library LIBLTO within 60 "
                      "minutes; "
                      "issue 'REPLY' along with the request ID when ready."}}
            << QList<int>{1, 2};
        QTest::newRow("two servers, one with none")
            << tlines{"LYRA|ANR8346I QUERY REQUEST: No requests are outstanding.",
                      "VEGA|ANR8352I Requests outstanding:",
                      "VEGA|ANR8308I 003: 3590 volume VOL004 is required for use in library 3494LIB."}
            << trows{{"VEGA", "003", "3590 volume VOL004 is required for use in library 3494LIB."}} << QList<int>{2};
    }
    void msgfilter()
    {
        QFETCH(tlines, lines);
        QFETCH(trows, rows);
        QFETCH(QList<int>, kept);
        std::vector<tservref> refs;
        tgrid g = answer(lines, refs);
        static constexpr tstep steps[] = {{tstepkind::msgfilter, 1, 0, "ANR8346 ANR8352 ANS8001"}};
        applysteps(steps, g, refs);
        QCOMPARE(g.rows(), int(rows.size()));
        QCOMPARE(refs.size(), size_t(rows.size()));
        for (int r = 0; r < g.rows(); ++r) {
            for (int c = 0; c < 3; ++c) QCOMPARE(g.cell(c, r), rows[r][c]);
            QCOMPARE(refs[size_t(r)].index, kept[r]);
        }
    }

    // A message is cut at 255 characters.
    void msgfilterlongmessage()
    {
        std::vector<tservref> refs;
        tgrid g = answer({"VEGA|ANR8308I 004: " + QString(300, u'x')}, refs);
        static constexpr tstep steps[] = {{tstepkind::msgfilter, 1, 0, "ANR8346"}};
        applysteps(steps, g, refs);
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.cell(2, 0).size(), 255);
    }
    // The cell steps on rows as the window merges them (server in front).
    void cellsteps_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<trows>("before");
        QTest::addColumn<trows>("after");
        // storage pools: space used is capacity times utilisation, not for cloud pools
        QTest::newRow("percent of") << int(tstepkind::percentof)
                                    << trows{{"VEGA", "TAPEPOOL", "60000000.0", "45.5", "", "PRIMARY"},
                                             {"VEGA", "CLOUDPOOL", "800.0", "50.0", "123", "CLOUD"},
                                             {"VEGA", "NEWPOOL", "", "0.0", "", "PRIMARY"}}
                                    << trows{{"VEGA", "TAPEPOOL", "60000000.0", "45.5", "27300000", "PRIMARY"},
                                             {"VEGA", "CLOUDPOOL", "800.0", "50.0", "123", "CLOUD"},
                                             {"VEGA", "NEWPOOL", "", "0.0", "", "PRIMARY"}};
        // administrators: a privilege shows Y unless the server says no, whatever its case
        QTest::newRow("privilege marks") << int(tstepkind::privmark)
                                         << trows{{"VEGA", "ADMIN", "YES", "No", "NO", "RESTRICTED"}}
                                         << trows{{"VEGA", "ADMIN", "Y", "", "", "Y"}};
        // policy sets: active when the set is the domain's last activated one
        QTest::newRow("same value") << int(tstepkind::samemark)
                                    << trows{{"VEGA", "STANDARD", "D1", "STANDARD"}, {"VEGA", "NEW", "D1", "STANDARD"}}
                                    << trows{{"VEGA", "STANDARD", "D1", "Yes"}, {"VEGA", "NEW", "D1", "No"}};
        // device classes: the destination is the library, else the directory, else the server
        QTest::newRow("first filled") << int(tstepkind::firstfilled)
                                      << trows{{"VEGA", "LTOCLASS", "LIB1", "", ""},
                                               {"VEGA", "FILECLASS", "", "/tsm/f1", ""},
                                               {"VEGA", "SRVCLASS", "", "", "LYRA"},
                                               {"VEGA", "DISK", "", "", ""}}
                                      << trows{{"VEGA", "LTOCLASS", "LIB1"},
                                               {"VEGA", "FILECLASS", "/tsm/f1"},
                                               {"VEGA", "SRVCLASS", "LYRA"},
                                               {"VEGA", "DISK", ""}};
        // volume statistics: mounts per error, none when the volume never failed
        QTest::newRow("ratio") << int(tstepkind::ratio)
                               << trows{{"VEGA", "A00001L6", "250", "4", ""},
                                        {"VEGA", "A00002L6", "10", "3", ""},
                                        {"VEGA", "A00003L6", "77", "0", ""}}
                               << trows{{"VEGA", "A00001L6", "250", "4", "62.5"},
                                        {"VEGA", "A00002L6", "10", "3", "3.3"},
                                        {"VEGA", "A00003L6", "77", "0", "0"}};
    }
    void cellsteps()
    {
        QFETCH(int, kind);
        QFETCH(trows, before);
        QFETCH(trows, after);
        tgrid g;
        std::vector<tservref> refs;
        for (const QStringList &r : before) {
            g.appendrow(r);
            refs.push_back({0, 0});
        }
        tstep step{tstepkind(kind)};
        switch (tstepkind(kind)) {
        case tstepkind::percentof:
            step = {.kind = tstepkind::percentof, .col = 4, .arg = 2, .text = "CLOUD", .arg2 = 3, .unlesscol = 5};
            break;
        case tstepkind::privmark: step = {tstepkind::privmark, 2, 5}; break;
        case tstepkind::samemark: step = {tstepkind::samemark, 3, 1}; break;
        case tstepkind::firstfilled: step = {.kind = tstepkind::firstfilled, .col = 2, .arg = 3, .arg2 = 4}; break;
        case tstepkind::ratio: step = {.kind = tstepkind::ratio, .col = 4, .arg = 2, .arg2 = 3}; break;
        default: QFAIL("no fixture for this step");
        }
        const tstep steps[] = {step};
        applysteps(steps, g, refs);
        trows got;
        for (int r = 0; r < g.rows(); ++r) got << g.row(r).mid(0, after.value(r).size());
        QCOMPARE(got, after);
    }

    // A column filled from a second answer, matched by server and key(s).
    void fill_data()
    {
        QTest::addColumn<int>("keycol2");
        QTest::addColumn<trows>("answer");
        QTest::addColumn<QStringList>("filled");
        // client schedules: the associations counted per domain and schedule
        QTest::newRow("two keys") << 2 << trows{{"VEGA", "STANDARD", "DAILY", "12"}, {"LYRA", "STANDARD", "DAILY", "3"}}
                                  << QStringList{"12", "0", "3"};
        // storage pools: the used share of the pool's directories, by pool name alone
        QTest::newRow("one key") << -1 << trows{{"VEGA", "STANDARD", "40"}} << QStringList{"40", "40", "0"};
    }
    void fill()
    {
        QFETCH(int, keycol2);
        QFETCH(trows, answer);
        QFETCH(QStringList, filled);
        tgrid rows, ans;
        for (const QStringList &r : trows{{"VEGA", "STANDARD", "DAILY", ""},
                                          {"VEGA", "STANDARD", "WEEKLY", ""},
                                          {"LYRA", "STANDARD", "DAILY", ""}})
            rows.appendrow(r);
        // the second server's rows do not take the first one's value
        if (keycol2 < 0) rows.setcell(1, 2, QStringLiteral("OTHER"));
        for (const QStringList &r : answer) ans.appendrow(r);
        const tfilldef f{.text = "", .keycol = 1, .keycol2 = keycol2, .target = 3, .none = "0"};
        applyfill(f, rows, ans);
        QStringList got;
        for (int r = 0; r < rows.rows(); ++r) got << rows.cell(3, r);
        QCOMPARE(got, filled);
    }
};

QTEST_MAIN(tst_tablesteps)
#include "tst_tablesteps.moc"
