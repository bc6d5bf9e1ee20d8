// The collector and server windows: the setup dialog's rules, the server
// list against the demo collector, and the server selection.
#include "common/democollector.h"
#include "common/recording.h"
#include "config/win/servsetup.h"
#include "core/globmod.h"
#include "core/request.h"
#include "core/servers.h"
#include "core/servview.h"
#include "windows/headgrid.h"
#include <QComboBox>
#include <QStatusBar>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Answers yes to every question, so confirmations such as the delete prompt go ahead; the message
// boxes the base records stay readable in its boxes list.
class yesprompter final : public recordingprompter
{
public:
    bool question(const QString &, const QString &) override { return true; }
};

// Where a server's name is in the selection grid; (-1, -1) when absent.
QPoint findcell(QTableWidget *g, const QString &text)
{
    // Scans row by row and returns the first match as (column, row), so x is the column and y the
    // row; cells without an item are skipped.
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
            if (g->item(r, c) && g->item(r, c)->text() == text) return {c, r};
    return {-1, -1};
}
}  // namespace

// The slots run in declaration order against one demo collector, so a server added or edited by
// one test is still there for the next.
class tst_servsetup : public QObject
{
    Q_OBJECT
    tdemocollector demo;
    // Home folder handed to the viewer logon; it is removed with the test object.
    QTemporaryDir home;
    yesprompter ans;
    // Server names the demo collector reports at logon.
    QStringList servers;

private slots:
    // The logon must come first because it fills the tables that serversinuse reads. servnum is
    // then set from the first server in use on collector 0 before the list is refreshed, and later
    // requests go to glob().server().
    void initTestCase()
    {
        QString why;
        QVERIFY2(demo.start(&why), qPrintable(why));
        servers = demo.viewerlogon(home.path());
        // At least four are needed: the tests below look for VEGA, ORION, LYRA and ALTAIR.
        QVERIFY(servers.size() >= 4);
        glob().servnum = serversinuse(0).first().second;
        refreshservlist();
        // From here every message box and question goes to ans, until cleanupTestCase removes it.
        setprompter(&ans);
    }
    void cleanupTestCase() { setprompter(nullptr); }
    // Clears the recorded boxes, so the value(0) and size checks see only this test's messages.
    void init() { ans.boxes.clear(); }

    void namecleaning_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Blanks and both brackets each become one underscore, so 15 characters in give 15
        // characters out.
        QTest::newRow("blanks and brackets") << "my server (new)" << "my_server__new_";
        // The outer blanks are trimmed away rather than replaced, so the result neither starts nor
        // ends with an underscore.
        QTest::newRow("every replaced sign") << " a,b.c/d:e;f " << "a_b_c_d_e_f";
        QTest::newRow("nothing to clean") << "ORION" << "ORION";
    }
    void namecleaning()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(cleanservname(typed), stored);
    }

    // A stored version selects its level entry; saving stores the entry's version.
    void levels_data()
    {
        QTest::addColumn<int>("tsmvers");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("saved");
        QTest::addColumn<QString>("text");
        // A version is stored as major*100 + minor*10 + patch. 817 falls in the top entry, and
        // that entry saves 600, not 817.
        QTest::newRow("8.1.7") << 817 << "6.0 or above" << 600 << "8.1.7";
        QTest::newRow("5.5.6") << 556 << "TSM 5.5" << 550 << "5.5.6";
        // The patch digit is printed even when it is zero: 310 gives "3.1.0".
        QTest::newRow("3.1") << 310 << "ADSM 3.1" << 310 << "3.1.0";
        QTest::newRow("4.2.3") << 423 << "TSM 4.2" << 420 << "4.2.3";
    }
    void levels()
    {
        QFETCH(int, tsmvers);
        QFETCH(QString, shown);
        QFETCH(int, saved);
        QFETCH(QString, text);
        // levelentry maps a version to a combo index and levelvers maps the index back to that
        // entry's base version. So 423 comes back as 420, which is the loss editkeepsversion
        // guards against.
        const int entry = levelentry(tsmvers);
        QCOMPARE(servlevels().value(entry), shown);
        QCOMPARE(levelvers(entry), saved);
        QCOMPARE(servversiontext(tsmvers), text);
    }

    void setupchecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("fault");
        // The same text covers a blank name and a missing password on a new server.
        const QString fill = QStringLiteral("All fields must be filled !");
        QTest::newRow("complete") << "NEW" << "pw" << 9 << true << false << "";
        // A name of only blanks counts as empty.
        QTest::newRow("name only blanks") << "   " << "pw" << 9 << false << false << fill;
        QTest::newRow("new without password") << "NEW" << "" << 9 << false << false << fill;
        // the collector never hands an edited server's password out: empty keeps it
        QTest::newRow("edit without password") << "NEW" << "" << 9 << false << true << "";
        // The name is compared with the other servers without regard to case: "vega" clashes with
        // "VEGA".
        QTest::newRow("name of another, other case") << "vega" << "pw" << 9 << false << false
                                                      << "The friendly name MUST be unique !";
        // Level entry 7 is below the SSL limit and entry 8 is the first that allows it.
        QTest::newRow("SSL on 5.4") << "NEW" << "pw" << 7 << true << false
                                    << "SSL can only be used on ISP 5.5 and above";
        QTest::newRow("SSL on 5.5") << "NEW" << "pw" << 8 << true << false << "";
    }
    void setupchecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(int, level);
        QFETCH(bool, ssl);
        QFETCH(bool, editing);
        QFETCH(QString, fault);
        // The host carries outer blanks to show what a successful check does to it.
        tservsetup s{name, QStringLiteral(" host "), QStringLiteral("ADMIN"), password, QStringLiteral("1500"), level,
                     ssl};
        const auto f = checkservsetup(s, {QStringLiteral("VEGA"), QStringLiteral("ORION")}, editing);
        // A null result means the setup was accepted and compares as an empty fault text.
        QCOMPARE(f ? f->text : QString(), fault);
        // checkservsetup takes the setup by reference and trims the host in place, but only on the
        // accepted rows.
        if (!f) QCOMPARE(s.host, QStringLiteral("host"));
    }

    // A new server goes to the collector and is listed with its version text;
    // deleting it asks first and removes it.
    void addlistdelete()
    {
        // an upload is taken from a peer where a system administrator logged on lately
        tgrid g;
        int rc = 0;
        // The command must succeed (rc 0) before the new server can be saved.
        testcmd(QStringLiteral("C"), QStringLiteral("q stat"), {}, {}, {}, glob().server(), g, glob().curcol, rc);
        QCOMPARE(rc, 0);
        // With index 99 the dialog starts empty, apart from the default port checked next.
        Teditserv_f dlg(99);
        QCOMPARE(dlg.portedit->text(), QStringLiteral("1500"));
        dlg.nameedit->setText(QStringLiteral("my server (new)"));
        dlg.hostedit->setText(QStringLiteral("127.0.0.1"));
        dlg.adminedit->setText(QStringLiteral("ADMIN"));
        dlg.passwordedit->setText(QStringLiteral("secret"));
        // Entry 8 is the level that is later listed as version "5.5.0".
        dlg.levelbox->setCurrentIndex(8);
        // On failure, the recorded boxes are printed as the reason.
        QVERIFY2(dlg.save(), qPrintable(ans.boxes.join(u'\n')));
        // Polls until the server shows up under its cleaned name, which the "blanks and brackets"
        // row of namecleaning derives.
        QTRY_VERIFY(serverindexbyname(glob().curcol, QStringLiteral("my_server__new_")) >= 0);
        // The list window and the deletion need a logged-on state; it is switched off below to
        // test the refusal.
        logon().loggedon = true;
        Ttsmserv_f list;
        list.settarget(glob().server(), glob().curcol);
        bool found = false;
        // Column 0 holds the name, 3 the administrator and 4 the version text.
        for (int r = 0; r < list.myhg->model()->visiblerows(); ++r)
            if (list.myhg->model()->rawtext(0, r) == QLatin1String("my_server__new_")) {
                found = true;
                QCOMPARE(list.myhg->model()->rawtext(4, r), QStringLiteral("5.5.0"));
                // blanked in the server table, named by the server's own record
                QCOMPARE(list.myhg->model()->rawtext(3, r), QStringLiteral("ADMIN"));
                // Selecting the row makes it the target of deleteserver.
                list.myhg->selectrows(r, r);
            }
        QVERIFY(found);
        list.resize(900, 300);
        list.show();
        saveshot(&list, QStringLiteral("servers.png"));
        QVERIFY(list.statusbar->currentMessage().startsWith(QStringLiteral("Defined servers: ")));
        logon().loggedon = false;
        // While logged off, the deletion is refused with an error box and no question is asked.
        list.deleteserver();
        QCOMPARE(ans.boxes.value(0), QStringLiteral("Error|You are not logged on, so you are not allowed to do this"));
        logon().loggedon = true;
        // Logged on, yesprompter confirms. No further box is recorded, so the list still holds
        // only the earlier error.
        list.deleteserver();
        QCOMPARE(ans.boxes.size(), 1);
        QCOMPARE(serverindexbyname(glob().curcol, QStringLiteral("my_server__new_")), -1);
    }

    // "6.0 or above" goes out as 600; the server keeps its exact version.
    void editkeepsversion()
    {
        int index = -1;
        // Keeps the last server in use whose version is at least 800.
        for (const auto &[name, i] : serversinuse(glob().curcol))
            if (logon().tables[size_t(glob().curcol)][size_t(i)].tsmvers >= 800) index = i;
        QVERIFY2(index >= 0, "the demo site has a server of version 8");
        const int before = logon().tables[size_t(glob().curcol)][size_t(index)].tsmvers;
        // Loading a version 8 server selects the "6.0 or above" entry, whose saved value is 600.
        Teditserv_f dlg(index);
        QVERIFY(dlg.loaded());
        QCOMPARE(dlg.levelbox->currentText(), QStringLiteral("6.0 or above"));
        // A trailing blank goes into the host, and the setup check trims it away, so the saved
        // host stays the same.
        dlg.hostedit->setText(dlg.hostedit->text() + QStringLiteral(" "));
        QVERIFY2(dlg.save(), qPrintable(ans.boxes.join(u'\n')));
        QByteArray block;
        int rc = 0;
        // Reads the stored server record back from the collector, at most servrecsize bytes.
        testcmd(QStringLiteral("X"), QStringLiteral("C"), QString::number(index), {}, {}, glob().server(),
                treceiver(block, servrecsize), glob().curcol, rc);
        QCOMPARE(rc, 0);
        const std::optional<tservrec> kept = tservrec::decode(block);
        QVERIFY(kept);
        // The exact version survives the save; for example 817 stays 817 rather than becoming 600.
        QCOMPARE(kept->tsmvers, before);
    }

    // The selection lists only servers of the minimum version; a heading chooses nothing.
    void selectbyversion()
    {
        // Status 1 in every slot, so no server counts as offline until LYRA is changed below.
        for (int i = 0; i < servslots; ++i) glob().statcode[size_t(glob().curcol)][size_t(i)] = 1;
        // Minimum version 713 and single selection.
        Tservselect_f dlg(713, false);
        // VEGA and ORION are below the minimum, so they get no cell.
        QCOMPARE(findcell(dlg.grid, QStringLiteral("VEGA")), QPoint(-1, -1));
        QCOMPARE(findcell(dlg.grid, QStringLiteral("ORION")), QPoint(-1, -1));
        const QPoint lyra = findcell(dlg.grid, QStringLiteral("LYRA"));
        QVERIFY(lyra.x() >= 0);
        // Row 0 of LYRA's column is the heading, and clicking it leaves result at -1.
        dlg.cellclick(0, lyra.x());
        QCOMPARE(dlg.result, -1);
        // Status 7 makes LYRA offline; the click is refused with an error box and result stays -1.
        glob().statcode[size_t(glob().curcol)][size_t(serverindexbyname(glob().curcol, QStringLiteral("LYRA")))] = 7;
        dlg.cellclick(lyra.y(), lyra.x());
        QCOMPARE(dlg.result, -1);
        QCOMPARE(ans.boxes.value(0), QStringLiteral("Error|You cannot select a server that is offline"));
        const QPoint altair = findcell(dlg.grid, QStringLiteral("ALTAIR"));
        // A selectable server sets result to the current collector and text to its name.
        dlg.cellclick(altair.y(), altair.x());
        QCOMPARE(dlg.result, glob().curcol);
        QCOMPARE(dlg.text, QStringLiteral("ALTAIR"));
    }

    // Cross mode: clicks choose servers into the shared view, "Go" counts them.
    void crossgo()
    {
        // Status 2 in every slot makes each server selectable here.
        for (int i = 0; i < servslots; ++i) glob().statcode[size_t(glob().curcol)][size_t(i)] = 2;
        Tservselect_f dlg(0, true);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Select server(s)"));
        // Go with nothing chosen shows an error and returns no result.
        dlg.go();
        QCOMPARE(ans.boxes.value(0), QStringLiteral("Error|You have not selected any servers"));
        for (const char *s : {"VEGA", "ORION"}) {
            const QPoint p = findcell(dlg.grid, QString::fromLatin1(s));
            // Each click adds the server to the shared view returned by curview.
            dlg.cellclick(p.y(), p.x());
        }
        dlg.show();
        saveshot(&dlg, QStringLiteral("servselect.png"));
        dlg.go();
        // -3 marks a choice of several servers, and text counts them.
        QCOMPARE(dlg.result, -3);
        QCOMPARE(dlg.text, QStringLiteral("2 server(s)"));
        QVERIFY(curview()[size_t(glob().curcol)][size_t(serverindexbyname(glob().curcol, QStringLiteral("VEGA")))]);
        // A fresh dialog shows that the "All servers" cell yields -2 instead.
        Tservselect_f all(0, true);
        const QPoint p = findcell(all.grid, QStringLiteral("All servers"));
        all.cellclick(p.y(), p.x());
        QCOMPARE(all.result, -2);
    }
};

// QTEST_MAIN creates the application object that the dialogs and windows need.
QTEST_MAIN(tst_servsetup)
#include "tst_servsetup.moc"
