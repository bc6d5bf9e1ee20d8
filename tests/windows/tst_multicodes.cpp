// A data window's requests through the production transport against a
// loopback collector: parameter 4 reaches the collector unchanged, the
// return codes a batch kept back are shown once it is over, and the
// window's lookup lists cover every server it shows.
#include "common/loopbackpeer.h"
#include "common/temphome.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/lookuplists.h"
#include "core/prompts.h"
#include "core/request.h"
#include "core/servers.h"
#include "windows/jform.h"
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Records each message box as caption, a bar, then text, so a test can compare the boxes shown in
// order. Every question is answered with false.
class tboxes : public tprompter
{
public:
    QStringList shown;
    void msgbox(const QString &text, const QString &caption) override { shown << caption + u'|' + text; }
    bool question(const QString &, const QString &) override { return false; }
};

// A bare Tjform with fixed constructor arguments, so the tests can call the window's request and
// list methods directly.
class plainwindow : public Tjform
{
public:
    plainwindow() : Tjform(42, QStringLiteral("Test window"), QStringLiteral("Ttest_f"), true) {}
};

// The servers set up in init. A server's index here selects its return code from the codes column
// of codesshownafterthebatch, and it fixes the order the owner list is expected in.
const QStringList names{QStringLiteral("ALPHA"), QStringLiteral("BRAVO"), QStringLiteral("CHARLIE")};
}  // namespace

class tst_multicodes : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tboxes boxes;
    // Recreated in init, so each test starts with a collector that has an empty seen list and no
    // plan from an earlier test.
    std::unique_ptr<tloopbackpeer> peer;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // The temporary home is set before initfolders runs, and the recording prompter is
        // installed, so every message box ends up in boxes.
        usetemphome(home.path());
        initfolders();
        setprompter(&boxes);
    }
    // Clears the prompter so nothing keeps a pointer to boxes after the test object is gone.
    void cleanupTestCase() { setprompter(nullptr); }
    void init()
    {
        // Global and logon state is reset first, then collector 0 is pointed at the loopback
        // peer's port.
        resetglob();
        resetlogon();
        peer = std::make_unique<tloopbackpeer>();
        tglobals &g = glob();
        g.curcol = 0;
        g.colarr[0].inuse = true;
        g.colarr[0].host = QStringLiteral("127.0.0.1");
        g.colarr[0].port = peer->port();
        g.curadmin = QStringLiteral("admin");
        g.curpasswd = QStringLiteral("secret");
        // Each of the three servers is in use, marked with genbolcross and given version 817.
        // These are the rows the all-servers target fans out over.
        for (int i = 0; i < names.size(); ++i) {
            tservrec &r = logon().tables[0][size_t(i)];
            r.inuse = true;
            r.genbol[genbolcross] = true;
            r.con[conname] = names[i];
            r.tsmvers = 817;
        }
        refreshservlist();
        selectserv(0);
        // Setup may already have shown boxes; clearing here keeps them out of the comparisons.
        boxes.shown.clear();
    }

    void parameter4travelsunchanged()
    {
        plainwindow w;
        // -2 goes with the all-servers text, while a single server is chosen by its index, as
        // codesshownafterthebatch does with 0.
        QVERIFY(w.settarget(allserverstext, -2));
        // Cleared after settarget so that only the batch's own requests are counted: one per
        // server.
        peer->seen.clear();
        tgrid grid;
        std::vector<tservref> rowserv;
        w.mydomulticmd(
            tmultireq{QStringLiteral("S"), QStringLiteral("select 1 from status"), {}, {}, QStringLiteral("TREND")},
            grid, rowserv);
        QCOMPARE(peer->seen.size(), names.size());
        for (const tdecodedrequest &d : peer->seen) QCOMPARE(d.req.p4, QStringLiteral("TREND"));
        tgrid recv;
        // The parallel form returns at once with a non-negative result. waitformydoparcmd must
        // succeed before the last request seen is checked.
        QVERIFY(
            w.mydoparcmd(
                tmultireq{QStringLiteral("S"), QStringLiteral("select 2 from status"), {}, {}, QStringLiteral("TREND")},
                recv) >= 0);
        QVERIFY(w.waitformydoparcmd());
        QCOMPARE(peer->seen.last().req.p4, QStringLiteral("TREND"));
    }

    // (code of ALPHA, code of BRAVO, code of CHARLIE) -> the boxes shown
    void codesshownafterthebatch_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<bool>("cross");
        QTest::addColumn<QStringList>("shown");
        const QString locked = QStringLiteral("Error|The administrator is locked !");
        const QString unknown = QStringLiteral("Error|The selected server is unknown to the collector");
        // Codes 0 and 11 produce no box. A code repeated across servers is shown only once. Code 3
        // shows nothing here because it is left to the caller.
        QTest::newRow("all answer") << QList<int>{0, 11, 0} << true << QStringList();
        QTest::newRow("one locked") << QList<int>{0, 61, 0} << true << QStringList{locked};
        QTest::newRow("each code once") << QList<int>{61, 61, 9995} << true << QStringList{locked, unknown};
        QTest::newRow("bad option") << QList<int>{109, 0, 0} << true
                                    << QStringList{"Error|There is a bad option in dsm.opt!"};
        QTest::newRow("server error goes to the caller") << QList<int>{3, 0, 0} << true << QStringList();
        // With cross false the target is ALPHA alone, so only its code matters.
        QTest::newRow("one server, locked") << QList<int>{61, 0, 0} << false << QStringList{locked};
        QTest::newRow("one server, time limit")
            << QList<int>{9993, 0, 0} << false
            << QStringList{"Error|The command did not receive an answer within 60 seconds"};
    }
    void codesshownafterthebatch()
    {
        QFETCH(QList<int>, codes);
        QFETCH(bool, cross);
        QFETCH(QStringList, shown);
        // QList::value gives 0 for an index out of range, so a server not in names would answer 0.
        // Every request gets a one-row table.
        peer->plan = [codes](const tdecodedrequest &d) {
            const int i = int(names.indexOf(d.req.server));
            return tplan{0, codes.value(i), tablebody({{"ANR0000I x"}})};
        };
        plainwindow w;
        QVERIFY(w.settarget(cross ? allserverstext : names[0], cross ? -2 : 0));
        // Cleared after settarget, so only the boxes shown once the batch is over are compared.
        boxes.shown.clear();
        tgrid grid;
        std::vector<tservref> rowserv;
        w.mydomulticmd(tmultireq{QStringLiteral("S"), QStringLiteral("select 1 from status"), {}, {}, {}}, grid,
                       rowserv);
        QCOMPARE(boxes.shown, shown);
    }

    void lookuplistsoverallservers()
    {
        // Each server answers with its own name plus -OWNER, which shows that one request went to
        // each server and in what order.
        peer->plan = [](const tdecodedrequest &d) {
            return tplan{0, 0, tablebody({{d.req.server + QStringLiteral("-OWNER")}})};
        };
        plainwindow w;
        QVERIFY(w.settarget(allserverstext, -2));
        peer->seen.clear();
        QStringList list{QStringLiteral("old")};
        // The old entry is dropped, the head comes first, and 3 is returned for the three owners.
        QCOMPARE(w.mylist_owners(list, QStringLiteral("(all)")), 3);
        QCOMPARE(list, (QStringList{"(all)", "ALPHA-OWNER", "BRAVO-OWNER", "CHARLIE-OWNER"}));
        QCOMPARE(peer->seen.first().req.p1, QStringLiteral("select distinct owner from libvolumes order by owner"));
        // appendhead keeps the four entries already there and adds three, giving 7.
        QCOMPARE(w.mylist_library(list, appendhead), 3);
        QCOMPARE(list.size(), 7);
        QCOMPARE(peer->seen.last().req.p1, QStringLiteral("select library_name from libraries"));
        // An empty head replaces the list with just the three answers.
        QCOMPARE(w.mylist_anything(QStringLiteral("select node_name from nodes"), list, QString()), 3);
        QCOMPARE(list.size(), 3);
    }
};

QTEST_MAIN(tst_multicodes)
#include "tst_multicodes.moc"
