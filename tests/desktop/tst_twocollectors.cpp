// A site of two collectors: a named view of servers across both, a table
// window on that view, and the current collector moved off a deleted slot.
#include "catalogue/tablewindow.h"
#include "common/democollector.h"
#include "common/recording.h"
#include "config/win/servsetup.h"
#include "config/win/servview.h"
#include "core/colarr.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/servers.h"
#include "windows/headgrid.h"
#include "windows/jtform.h"
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
class yesprompter final : public recordingprompter
{
public:
    bool question(const QString &, const QString &) override { return true; }
};

// The cell of a server in a collector's column of the view editor.
QPoint servercell(QTableWidget *g, const QString &collector, const QString &server)
{
    for (int c = 0; c < g->columnCount(); ++c)
        if (g->item(0, c) && g->item(0, c)->text() == collector)
            for (int r = 1; r < g->rowCount(); ++r)
                if (g->item(r, c) && g->item(r, c)->text() == server) return {c, r};
    return {-1, -1};
}
}  // namespace

class tst_twocollectors : public QObject
{
    Q_OBJECT
    tdemocollector first, second;
    QTemporaryDir home;
    yesprompter ans;

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(first.start(&why), qPrintable(why));
        QVERIFY2(second.start(&why), qPrintable(why));
        QVERIFY(!first.viewerlogon(home.path()).isEmpty());
        tcolrec &c = glob().colarr[1];
        c.inuse = true;
        c.online = true;
        c.host = QStringLiteral("127.0.0.1");
        c.port = second.port();
        c.name = QStringLiteral("Second");
        QVERIFY(fetchservertable(1));
        QVERIFY(!serversinuse(1).isEmpty());
        setprompter(&ans);
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void viewacrosscollectors()
    {
        Tservview_f editor;
        editor.buildcontent();
        QCOMPARE(editor.grid->columnCount(), 2);
        const QPoint a = servercell(editor.grid, QStringLiteral("Demo"), QStringLiteral("ALTAIR"));
        const QPoint v = servercell(editor.grid, QStringLiteral("Second"), QStringLiteral("VEGA"));
        QVERIFY(a.x() >= 0 && v.x() >= 0);
        editor.toggle(a.y(), a.x());
        editor.toggle(v.y(), v.x());
        QVERIFY(editor.saveas(userdir() + QStringLiteral("Across.svi")));

        // "Sessions running" on the view: the rows of both collectors' servers, and no others
        QWidget *w = opentablewindow(9, -4, QStringLiteral("Across"));
        QVERIFY(w);
        auto *t = qobject_cast<Tjtform *>(w);
        QVERIFY(t && t->myhg);
        QSet<QString> shown;
        for (int r = 0; r < t->myhg->model()->visiblerows(); ++r) shown << t->myhg->model()->rawtext(0, r);
        QCOMPARE(shown, (QSet<QString>{QStringLiteral("ALTAIR"), QStringLiteral("VEGA")}));
        delete w;
    }

    // last: it leaves another collector current
    void deletecurrentcollector()
    {
        QCOMPARE(glob().curcol, 0);
        Tcollectors_f list;
        list.versionof = [](int) { return QStringLiteral("test"); };
        list.buildcontent();
        list.myhg->selectrows(0, 0);
        QCOMPARE(list.myhg->obj_as_int(0), 0);
        list.deletecollector();
        QVERIFY(!glob().colarr[0].inuse);
        QCOMPARE(glob().curcol, 1);
        QVERIFY(glob().servlist.contains(QStringLiteral("VEGA")));
    }
};

QTEST_MAIN(tst_twocollectors)
#include "tst_twocollectors.moc"
