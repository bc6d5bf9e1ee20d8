// The sorted server list of the current collector, as the bar's buttons and
// the navigator show it.
#include "core/globmod.h"
#include "core/servers.h"
#include <QtTest>

class tst_servlist : public QObject
{
    Q_OBJECT

    static void define(int slot, const QString &name)
    {
        // Writes straight into table 0, the table of collector 0 that init selects; slots that are
        // never defined stay as resetlogon left them.
        tservrec &r = logon().tables[0][size_t(slot)];
        r.inuse = true;
        r.con[conname] = name;
    }

private slots:
    void init()
    {
        // Both resets run before every data row, so no row sees the slots or the servnum of the
        // row before.
        resetglob();
        resetlogon();
        glob().curcol = 0;
    }

    void sortedupperanddistinct_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<int>("pos");
        // slots: 0 "vega", 1 "VEGA", 3 "alpha", 5 "Lyra"
        const QStringList names{QStringLiteral("ALPHA"), QStringLiteral("LYRA"), QStringLiteral("VEGA")};
        // Expected slot order by name: alpha (3), Lyra (5), vega (0). Slot 1 is left out because
        // "VEGA" matches "vega" when case is ignored, and the list shows names in upper case.
        const QList<int> order{3, 5, 0};
        QTest::newRow("first of a pair") << 0 << names << order << 2;
        // The current server is the dropped slot 1, yet the position given is 2, the place of its
        // upper-case name in the list.
        QTest::newRow("the dropped twin points at its name") << 1 << names << order << 2;
        QTest::newRow("another server") << 5 << names << order << 1;
        QTest::newRow("no server") << -1 << names << order << -1;
        // Slot 7 is not in use, so, as with servnum -1, there is no position.
        QTest::newRow("an empty slot") << 7 << names << order << -1;
    }
    void sortedupperanddistinct()
    {
        QFETCH(int, current);
        define(0, QStringLiteral("vega"));
        define(1, QStringLiteral("VEGA"));
        define(3, QStringLiteral("alpha"));
        define(5, QStringLiteral("Lyra"));
        glob().servnum = current;
        // Rebuilds servlist, servindex and curservpos together from table 0 and servnum.
        refreshservlist();
        QTEST(glob().servlist, "names");
        QTEST(logon().servindex, "order");
        QTEST(glob().curservpos, "pos");
    }
};

QTEST_GUILESS_MAIN(tst_servlist)
#include "tst_servlist.moc"
