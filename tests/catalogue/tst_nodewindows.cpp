// The node windows with behaviour of their own: node replication's edits and
// settings, the node summary's commands and totals, node disk space.
#include "catalogue/special/nodedisk.h"
#include "catalogue/special/noderepl.h"
#include "catalogue/special/nodesum.h"
#include "defs/cellbindings.h"
#include <QtTest>

namespace {
using trows = QList<QStringList>;
// Checks the builders behind the node windows with fixed inputs, comparing the exact command text,
// select text or reshaped rows each one returns. The grid helper appends each literal row to a
// tgrid in order, so the row indices used in the checks follow the order written in the test.
// Builders that return an optional are expected to be empty when a name or value would break the
// command, and filled otherwise.
tgrid grid(const trows &rows)
{
    tgrid g;
    for (const QStringList &r : rows) g.appendrow(r);
    return g;
}
}  // namespace

class tst_nodewindows : public QObject
{
    Q_OBJECT
private slots:
    // A file space cell edit of node WS0042's file space 3 to the chosen value.
    void replfsedit_data()
    {
        // Each row gives the edited grid column, the typed value and the full command expected
        // after filling; columns 2 to 7 alternate rule and state for backup, archive and
        // space-managed data.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("command");
        QTest::newRow("backup rule") << 2 << "ALL_DATA"
                                     << "upd fi WS0042 3 nametype=fsid datatype=back replrule=ALL_DATA";
        QTest::newRow("backup state") << 3 << "Disabled"
                                      << "upd fi WS0042 3 nametype=fsid datatype=back replstate=Disabled";
        QTest::newRow("archive rule") << 4 << "NONE" << "upd fi WS0042 3 nametype=fsid datatype=arch replrule=NONE";
        QTest::newRow("archive state") << 5 << "Purgedata"
                                       << "upd fi WS0042 3 nametype=fsid datatype=arch replstate=Purgedata";
        QTest::newRow("hsm rule") << 6 << "ALL_DATA_HIGH_PRIORITY"
                                  << "upd fi WS0042 3 nametype=fsid datatype=spacem replrule=ALL_DATA_HIGH_PRIORITY";
        QTest::newRow("hsm state") << 7 << "Enabled" << "upd fi WS0042 3 nametype=fsid datatype=spacem replstate=Enabled";
    }
    void replfsedit()
    {
        QFETCH(int, col);
        QFETCH(QString, value);
        QFETCH(QString, command);
        // The template keeps two placeholders, as the quoted-name check below shows: #1& is filled
        // from column 1 of the row and $$$ from the typed value.
        const QString tmpl = replfscmd(QStringLiteral("WS0042"), col);
        // The lambda answers cell lookups: column 1 gives "3" and every other column gives an
        // empty string.
        const auto cmd = fillcmdtemplate(tmpl, tfillto::command, [](int c) { return c == 1 ? QStringLiteral("3") : QString(); },
                                         value);
        QVERIFY(cmd);
        QCOMPARE(*cmd, command);
    }

    void replfsrefused()
    {
        // Column 1 holds the id, and column 8 lies past the last editable column, so both give an
        // empty template.
        QVERIFY(replfscmd(QStringLiteral("WS0042"), 1).isEmpty());  // the id is not edited
        QVERIFY(replfscmd(QStringLiteral("WS0042"), 8).isEmpty());
        // a name that would bring a placeholder of its own into the template
        QVERIFY(replfscmd(QStringLiteral("N#1&"), 2).isEmpty());
        // $$$ is the value placeholder, so a node name containing it is refused, just as one
        // containing #1& is.
        QVERIFY(replfscmd(QStringLiteral("N$$$"), 2).isEmpty());
        // a blank in the name is quoted
        QCOMPARE(replfscmd(QStringLiteral("MY NODE"), 2),
                 QStringLiteral("upd fi 'MY NODE' #1& nametype=fsid datatype=back replrule=$$$"));
    }

    void replsettingscommands()
    {
        // The $$$ in the template is replaced by the value inside the escaped double quotes.
        auto c = replsetcmd(R"(set replserver \"$$$\")", QStringLiteral("LYRA"));
        QVERIFY(c);
        QCOMPARE(*c, QStringLiteral(R"(set replserver \"LYRA\")"));
        c = replsetcmd("set replretention $$$", QStringLiteral("30"));
        QVERIFY(c);
        QCOMPARE(*c, QStringLiteral("set replretention 30"));
        // A double quote inside the value would close the quoting around it, so no command comes
        // back.
        QVERIFY(!replsetcmd(R"(set replserver \"$$$\")", QStringLiteral("LY\"RA")));
    }

    void replsettingsrow()
    {
        // The trailing blank of the target is expected to be trimmed; the third cell is not
        // checked, and archive, space management and outbound state come from the fourth to sixth
        // cells.
        const treplsettings s =
            replsettings({"LYRA ", "30", "ALL_DATA", "ALL_DATA_HIGH_PRIORITY", "NONE", "Enabled"});
        QCOMPARE(s.target, QStringLiteral("LYRA"));
        QCOMPARE(s.retention, QStringLiteral("30"));
        QCOMPARE(s.archive, QStringLiteral("ALL_DATA_HIGH_PRIORITY"));
        QCOMPARE(s.spaceman, QStringLiteral("NONE"));
        QCOMPARE(s.outbound, QStringLiteral("Enabled"));
    }

    void replnodesbyversion()
    {
        // The select depends on the number passed: at 635 the last column is an empty literal, and
        // at 717 it reads decomm_state from nodes.
        QVERIFY(replnodesselect(635).contains(QStringLiteral("repl_state,'' from nodes")));
        QVERIFY(replnodesselect(717).contains(QStringLiteral("repl_state,decomm_state from nodes")));
    }

    void runnow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("objects");
        QTest::addColumn<QString>("subaction");
        QTest::addColumn<QString>("command");  // empty: refused
        QTest::newRow("incremental, nothing else")
            << "INCREMENTAL" << "" << "" << "" << "def clienta WS0042 do=STANDARD act=INCREMENTAL";
        QTest::newRow("archive with options and objects")
            << "ARCHIVE" << "-subdir=yes" << "/data/*" << ""
            << "def clienta WS0042 do=STANDARD act=ARCHIVE opt='-subdir=yes' obj='/data/*'";
        // Objects holding double quotes are wrapped whole in single quotes, which keeps the blank
        // inside one operand.
        QTest::newRow("object with a blank in double quotes")
            << "SELECTIVE" << "" << "\"/my data/*\"" << ""
            << "def clienta WS0042 do=STANDARD act=SELECTIVE obj='\"/my data/*\"'";
        QTest::newRow("subaction")
            << "BACKUP" << "" << "" << "VM" << "def clienta WS0042 do=STANDARD act=BACKUP subact='VM'";
        // With both kinds of quote in the objects, no quoting can hold them, so this row expects a
        // refusal.
        QTest::newRow("both quotes in objects") << "SELECTIVE" << "" << "\"/o'neil/*\"" << "" << "";
    }
    void runnow()
    {
        QFETCH(QString, action);
        QFETCH(QString, options);
        QFETCH(QString, objects);
        QFETCH(QString, subaction);
        QFETCH(QString, command);
        // The four fields are passed as one brace-initialised argument in the order action,
        // options, objects, subaction.
        const auto cmd = runnowcmd(QStringLiteral("WS0042"), QStringLiteral("STANDARD"), {action, options, objects, subaction});
        // An empty expected command marks a row where the builder must refuse.
        if (command.isEmpty()) {
            QVERIFY(!cmd);
        } else {
            QVERIFY(cmd);
            QCOMPARE(*cmd, command);
        }
    }

    void renamefilespace()
    {
        // The last flag adds force=yes; the new name is single-quoted, and the backslashes and
        // dollar sign of the second name pass through unchanged.
        auto c = renamefscmd("WS0042", "3", "/home new", true);
        QVERIFY(c);
        QCOMPARE(*c, QStringLiteral("ren fi WS0042 3 '/home new' namet=fsid force=yes"));
        c = renamefscmd("WS0042", "3", "\\\\srv\\c$", false);
        QVERIFY(c);
        QCOMPARE(*c, QStringLiteral("ren fi WS0042 3 '\\\\srv\\c$' namet=fsid"));
        // A file space id with a blank would carry an operand of its own, so it is refused, as is
        // an empty new name.
        QVERIFY(!renamefscmd("WS0042", "3 wait=yes", "/x", false));
        QVERIFY(!renamefscmd("WS0042", "3", "", false));
    }

    void occupancy()
    {
        // One answer row of file count and occupancy is copied into the totals line as given.
        QCOMPARE(occupancytotals(grid({{"12345", "678.5"}})), QStringLiteral("Total files : 12345   Total occupancy : 678.5"));
        // a node without occupancy: the sums are empty
        QCOMPARE(occupancytotals(grid({{"", ""}})), QStringLiteral("Total files : 0   Total occupancy : 0"));
        // The last column is chosen by the number passed: reporting_mb at 635, an empty literal at
        // 556; the node argument arrives already quoted.
        QVERIFY(occupancyselect("'WS0042'", 635).contains(QStringLiteral("logical_mb,reporting_mb from occupancy")));
        QVERIFY(occupancyselect("'WS0042'", 556).contains(QStringLiteral("logical_mb,'' from occupancy")));
        // The sum select puts the quoted node into the where clause unchanged.
        QCOMPARE(occupancysumselect("'WS0042'", 556),
                 QStringLiteral("select sum(num_files),sum(physical_mb) from occupancy where node_name='WS0042'"));
    }

    // Capacity 1000 MB, 40 % used, 500 MB stored: 600 MB free, factor 1.25.
    void nodedisk()
    {
        // The fifth to seventh cells are capacity, percent used and stored MB. Free space is
        // capacity times the unused share, 1000 × 0.6 = 600.0, and the factor is stored over used,
        // 500 / 400 = 1.25. Both new cells go in after the percent, so each row grows from eight
        // to ten cells.
        const tgrid in = grid({{"LYRA", "WS0042", "STANDARD", "/home", "1000", "40", "500", "DISKPOOL"},
                               {"LYRA", "WS0042", "STANDARD", "/empty", "2000", "0", "0", "DISKPOOL"},
                               {"LYRA", "WS0043", "STANDARD", "/odd", "", "12", "5", "DISKPOOL"}});
        const tgrid out = nodediskrows(in);
        QCOMPARE(out.rows(), 3);
        QCOMPARE(out.row(0), (QStringList{"LYRA", "WS0042", "STANDARD", "/home", "1000", "40", "600.0", "1.25", "500",
                                          "DISKPOOL"}));
        // nothing used: no factor, the whole capacity free
        QCOMPARE(out.cell(6, 1), QStringLiteral("2000.0"));
        // With zero used there is nothing to divide by, so the factor cell stays empty.
        QCOMPARE(out.cell(7, 1), QString());
        // no capacity known: neither
        QCOMPARE(out.cell(6, 2), QString());
        QCOMPARE(out.cell(7, 2), QString());
        // The pool moves from index 7 to index 9 because of the two inserted cells.
        QCOMPARE(out.cell(9, 2), QStringLiteral("DISKPOOL"));
    }

    void nodedisknode()
    {
        // The all-nodes entry leaves the select unchanged. Any other node adds an and-clause with
        // its single quote doubled, and a line break in the name gives no text.
        QCOMPARE(*nodedisktext("select x", " All nodes"), QStringLiteral("select x"));
        QCOMPARE(*nodedisktext("select x", "O'NEIL"), QStringLiteral("select x  and p.node_name='O''NEIL'"));
        QVERIFY(!nodedisktext("select x", "A\nB"));
    }
};

QTEST_GUILESS_MAIN(tst_nodewindows)
#include "tst_nodewindows.moc"
