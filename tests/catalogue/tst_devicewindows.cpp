// The device and disaster-recovery windows that reshape what the server
// answers: the path matrix, the DRM settings rows and their set commands, the
// recovery plan contents. Fixtures are the rows the server's selects give.
#include "catalogue/special/drmsettings.h"
#include "catalogue/special/paths.h"
#include "catalogue/special/recoveryplan.h"
#include "defs/cellbindings.h"
#include <QtTest>

namespace {
using trows = QList<QStringList>;

// Appends the rows in order, so row r of the grid is rows[r].
tgrid grid(const trows &rows)
{
    tgrid g;
    for (const QStringList &r : rows) g.appendrow(r);
    return g;
}

// The reverse of grid, so whole grids can be compared with QCOMPARE against literal row lists.
trows rowsof(const tgrid &g)
{
    trows out;
    for (int r = 0; r < g.rows(); ++r) out << g.row(r);
    return out;
}

// One tape library with two drives, a FILE library, a server and a NAS data
// mover as sources; the data mover's path to DRIVE2 is offline.
tpathmatrix samplematrix()
{
    // Library rows are name and type, and drive rows are library and drive; FILELIB has type FILE
    // and must not show up in the matrix.
    const tgrid libs = grid({{"LIB1", "SCSI"}, {"FILELIB", "FILE"}});
    const tgrid drives = grid({{"FILELIB", "FILELIB1"}, {"LIB1", "DRIVE1"}, {"LIB1", "DRIVE2"}});
    // library, destination, source, device, directory, online, destination type, source type
    const tgrid paths = grid({
        {"", "LIB1", "LYRA", "/dev/smc0", "", "YES", "LIBRARY", "SERVER"},
        {"LIB1", "DRIVE1", "LYRA", "/dev/rmt0", "", "YES", "DRIVE", "SERVER"},
        {"LIB1", "DRIVE2", "LYRA", "/dev/rmt1", "", "YES", "DRIVE", "SERVER"},
        {"FILELIB", "FILELIB1", "LYRA", "", "/tsm/filelib", "YES", "DRIVE", "SERVER"},
        {"LIB1", "DRIVE2", "NASFILER1", "nrst1a", "", "NO", "DRIVE", "DATAMOVER"},
        // a drive the drive list does not know (deleted meanwhile): no row for it
        {"LIB1", "DRIVE9", "NASFILER1", "nrst9a", "", "YES", "DRIVE", "DATAMOVER"},
    });
    // The sources, the library and drive rows and the device cells all come from these three
    // grids.
    return pathmatrix(libs, drives, paths);
}
}  // namespace

class tst_devicewindows : public QObject
{
    Q_OBJECT
private slots:
    // One row per tape library followed by its drives, one column per
    // source; FILE libraries and paths to unknown drives are left out.
    void pathmatrixshape()
    {
        const tpathmatrix m = samplematrix();
        // LYRA comes first and NASFILER1 second; only NASFILER1, whose paths have source type
        // DATAMOVER, is marked as a data mover.
        QCOMPARE(m.sources.size(), size_t(2));
        QCOMPARE(m.sources[0].name, QStringLiteral("LYRA"));
        QVERIFY(!m.sources[0].datamover);
        QCOMPARE(m.sources[1].name, QStringLiteral("NASFILER1"));
        QVERIFY(m.sources[1].datamover);
        // Each row is library, drive (empty for the library's own row), then one cell per source.
        // A missing path leaves the cell empty and an offline path gets " (offline)" after its
        // device. FILELIB's rows and the path to DRIVE9 are gone.
        QCOMPARE(rowsof(pathgrid(m)), (trows{
                                          {"LIB1", "", "/dev/smc0", ""},
                                          {"LIB1", "DRIVE1", "/dev/rmt0", ""},
                                          {"LIB1", "DRIVE2", "/dev/rmt1", "nrst1a (offline)"},
                                      }));
    }

    // A source whose only paths go to a disk is a data mover too.
    void diskdestinationmeansdatamover()
    {
        // FILER2 is marked a data mover from its DISK destination even though the path says source
        // type SERVER. The only row is LIB1's, with an empty cell for FILER2, which has no path to
        // it.
        const tpathmatrix m = pathmatrix(grid({{"LIB1", "SCSI"}}), grid({}),
                                         grid({{"", "FILERDISK", "FILER2", "", "", "YES", "DISK", "SERVER"}}));
        QCOMPARE(m.sources.size(), size_t(1));
        QVERIFY(m.sources[0].datamover);
        QCOMPARE(rowsof(pathgrid(m)), (trows{{"LIB1", "", ""}}));
    }

    void pathcommands_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("datamover");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("drive");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("command");  // empty: refused
        // A drive adds destt=drive and libr= with the library; with an empty drive the destination
        // is the library itself and no libr= follows. The data mover flag chooses srct=datamover
        // over srct=server, and the tail is appended as given.
        QTest::newRow("server to drive online")
            << "LYRA" << false << "LIB1" << "DRIVE2" << " onl=yes"
            << "upd path LYRA DRIVE2 srct=server destt=drive libr=LIB1 onl=yes";
        QTest::newRow("data mover to drive offline")
            << "NASFILER1" << true << "LIB1" << "DRIVE2" << " onl=no"
            << "upd path NASFILER1 DRIVE2 srct=datamover destt=drive libr=LIB1 onl=no";
        QTest::newRow("server to library")
            << "LYRA" << false << "LIB1" << "" << " onl=yes" << "upd path LYRA LIB1 srct=server destt=library onl=yes";
        // A name holding a blank is wrapped in single quotes.
        QTest::newRow("a blank in a name is quoted")
            << "LYRA" << false << "LIB 1" << "" << " onl=yes"
            << "upd path LYRA 'LIB 1' srct=server destt=library onl=yes";
        // A name holding both kinds of quote cannot be quoted either way, so no command comes back
        // and why is filled.
        QTest::newRow("both quotes refused") << "LY'R\"A" << false << "LIB1" << "" << " onl=yes" << "";
    }
    void pathcommands()
    {
        QFETCH(QString, source);
        QFETCH(bool, datamover);
        QFETCH(QString, library);
        QFETCH(QString, drive);
        QFETCH(QString, tail);
        QFETCH(QString, command);
        QString why;
        const auto cmd = pathcommand(QStringLiteral("upd path"), {source, datamover}, library, drive, tail, &why);
        if (command.isEmpty()) {
            QVERIFY(!cmd);
            QVERIFY(!why.isEmpty());
        } else {
            QVERIFY2(cmd, qPrintable(why));
            QCOMPARE(*cmd, command);
        }
    }

    void deletecommand()
    {
        // With an empty tail the command ends right after the libr= operand.
        const auto cmd = pathcommand(QStringLiteral("del path"), {"LYRA", false}, "LIB1", "DRIVE1", QString());
        QVERIFY(cmd);
        QCOMPARE(*cmd, QStringLiteral("del path LYRA DRIVE1 srct=server destt=drive libr=LIB1"));
    }

    // "All paths" reach every existing path of the row, the source or the matrix.
    void allpaths()
    {
        const tpathmatrix m = samplematrix();
        using tcells = std::vector<std::pair<int, int>>;
        // The first argument picks a row and the second a source column, with -1 meaning all;
        // results are (row, column) pairs of cells that hold a path. Row 2 is DRIVE2, reached from
        // both sources, and column 1 is NASFILER1, whose only path in the matrix lands there.
        QCOMPARE(pathcells(m, 2, -1), (tcells{{2, 0}, {2, 1}}));
        QCOMPARE(pathcells(m, -1, 1), (tcells{{2, 1}}));
        // For the whole matrix, NASFILER1's empty cells in rows 0 and 1 are left out.
        QCOMPARE(pathcells(m, -1, -1), (tcells{{0, 0}, {1, 0}, {2, 0}, {2, 1}}));
    }

    // The options the catalogue names, each with its value; then the pool
    // lists the server's version has.
    void drmrows()
    {
        // Each catalogue row is an option name followed by its label.
        const tgrid catalogue = grid({{"CHECKLABEL", "Check label?"}, {"COURIERNAME", "Courier name"},
                                      {"VAULTNAME", "Vault site name"}});
        const QStringList names{"CHECKLABEL", "COURIERNAME", "VAULTNAME"};
        // The option names are joined by commas into a single select from drmstatus.
        QCOMPARE(drmvaluesselect(names), QStringLiteral("select CHECKLABEL,COURIERNAME,VAULTNAME from drmstatus"));
        // Only the copy pool option is given pool names here; the other pool options stay empty.
        const auto tables = drmpooltables(635);
        std::vector<tdrmpoolvalue> pools;
        for (const tdrmpools &t : tables)
            pools.push_back({t, QLatin1String(t.option) == QLatin1String("COPYSTGPOOL") ? QStringList{"COPYPOOL", "COPY2"}
                                                                                          : QStringList{}});
        // Values are matched to names by position. The pool rows follow the catalogue options in
        // table order, with the label the table gives and the pool names joined by commas.
        const tgrid rows = drmsettingrows(catalogue, names, {"Yes", "", "IRON VAULT"}, pools);
        QCOMPARE(rowsof(rows), (trows{
                                   {"CHECKLABEL", "Check label?", "Yes"},
                                   {"COURIERNAME", "Courier name", ""},
                                   {"VAULTNAME", "Vault site name", "IRON VAULT"},
                                   {"PRIMSTGPOOL", "Primary stgpools to manage", ""},
                                   {"COPYSTGPOOL", "Copy stgpools to manage", "COPYPOOL,COPY2"},
                                   {"ACTDATASTGPOOL", "Active data stgpools to manage", ""},
                               }));
    }

    void drmpoolsbyversion_data()
    {
        QTest::addColumn<int>("vers");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("5.5") << 556 << QStringList{"PRIMSTGPOOL", "COPYSTGPOOL"};
        QTest::newRow("6.3") << 635 << QStringList{"PRIMSTGPOOL", "COPYSTGPOOL", "ACTDATASTGPOOL"};
        // The newest list adds COPYCONTAINERSTGPOOL between COPYSTGPOOL and ACTDATASTGPOOL.
        QTest::newRow("7.1.7")
            << 717 << QStringList{"PRIMSTGPOOL", "COPYSTGPOOL", "COPYCONTAINERSTGPOOL", "ACTDATASTGPOOL"};
    }
    void drmpoolsbyversion()
    {
        QFETCH(int, vers);
        QFETCH(QStringList, options);
        QStringList got;
        for (const tdrmpools &t : drmpooltables(vers)) got << QLatin1String(t.option);
        QCOMPARE(got, options);
    }

    // The edited value goes through the same quoting as every in-place edit.
    void drmset_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("command");  // empty: refused
        QTest::newRow("check label") << "CHECKLABEL" << "NO" << "set drmchecklabel NO";
        QTest::newRow("expire days") << "DBBEXPIREDAYS" << "14" << "set drmdbbackupexpiredays 14";
        // A value with a blank is wrapped in escaped double quotes for this option.
        QTest::newRow("vault name with blank") << "VAULTNAME" << "IRON VAULT" << R"(set drmvaultname \"IRON VAULT\")";
        // A path value is put in single quotes.
        QTest::newRow("plan prefix") << "PLANPREFIX" << "/tsm/drm/plan" << "set drmplanprefix '/tsm/drm/plan'";
        QTest::newRow("copy pools") << "COPYSTGPOOL" << "COPYPOOL,COPY2" << R"(set drmcopystgpool \"COPYPOOL,COPY2\")";
        QTest::newRow("quote in a single-quoted value") << "PLANPREFIX" << "/tsm/o'neil" << "";
        QTest::newRow("double quote in a quoted name") << "COURIERNAME" << "A\"B" << "";
        // Single quotes keep the blank from splitting the value into an extra operand.
        QTest::newRow("a bare value cannot add an operand") << "CHECKLABEL" << "NO wait=yes"
                                                             << "set drmchecklabel 'NO wait=yes'";
        QTest::newRow("a line break") << "VAULTNAME" << "VAULT\nq node" << "";
    }
    void drmset()
    {
        QFETCH(QString, option);
        QFETCH(QString, value);
        QFETCH(QString, command);
        const QString tmpl = drmsettemplate(option);
        QVERIFY(!tmpl.isEmpty());
        QString why;
        // No row cells are supplied, so only the edited value fills the template; a refused value
        // yields no command.
        const auto cmd = fillcmdtemplate(tmpl, tfillto::command, [](int) { return QString(); }, value, &why);
        if (command.isEmpty()) {
            QVERIFY(!cmd);
        } else {
            QVERIFY2(cmd, qPrintable(why));
            QCOMPARE(*cmd, command);
        }
    }

    // An option with no set command gives an empty template.
    void drmunknownoption() { QVERIFY(drmsettemplate(QStringLiteral("LASTUPDATE")).isEmpty()); }

    void rpfcontent()
    {
        // With true the command names the device with the second argument; with false it names the
        // node given as the third.
        auto sent = rpfcontentcmd("LYRA.20261212.063000", "DRMSERVER", "LYRA", true);
        QVERIFY(sent);
        QCOMPARE(*sent, QStringLiteral("q rpfc LYRA.20261212.063000 dev=DRMSERVER"));
        auto kept = rpfcontentcmd("VEGA.20261212.063000", "DRMSERVER", "VEGA", false);
        QVERIFY(kept);
        QCOMPARE(*kept, QStringLiteral("q rpfc VEGA.20261212.063000 nodename=VEGA"));
        // A plan name holding both kinds of quote yields no command.
        QVERIFY(!rpfcontentcmd("A'B\"C", "DRMSERVER", "VEGA", false));
    }
};

// No window is built in these tests, so the main runs without a GUI application.
QTEST_GUILESS_MAIN(tst_devicewindows)
#include "tst_devicewindows.moc"
