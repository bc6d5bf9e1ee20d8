// The history tab of a tabbed grid with the detail chart the viewer hands in:
// a storage pool's series from the demo site, drawn beside the pool's row.
#include "common/democollector.h"
#include "common/recording.h"
#include "history/histdisp.h"
#include "windows/headgrid2.h"
#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A grid owner that reports cross capability without being in cross mode, with ALTAIR as its own
// server and column 0.
class owner : public theadgridowner
{
public:
    bool crosscapable() const override { return true; }
    bool crossmode() const override { return false; }
    QString ownserver() const override { return QStringLiteral("ALTAIR"); }
    int owncol() const override { return 0; }
};
}  // namespace

class tst_historytab : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    recordingprompter quiet;

private slots:
    void initTestCase()
    {
        // Boxes go to the recording prompter. The demo collector is started and the viewer logged
        // on in the temporary home, and the returned server list must include ALTAIR.
        setprompter(&quiet);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        QVERIFY(collector.viewerlogon(home.path()).contains(QStringLiteral("ALTAIR")));
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void chart()
    {
        // This takes the first pool by name; value(0) yields an empty string when the query
        // returns nothing, which the check below catches.
        const QString pool = collector.run(QStringLiteral("ALTAIR"),
                                           QStringLiteral("select stgpool_name from stgpools order by stgpool_name"))
                                 .value(0);
        QVERIFY(!pool.isEmpty());
        owner o;
        Theadgrid2_f hg(nullptr, &o);
        // The grid builds its chart through this factory, which is how a history frame ends up
        // inside the tab.
        hg.chartmaker = [](QWidget *parent) { return makehistorychart(parent); };
        hg.settabnames(true, QStringLiteral("Status"));
        hg.init({{0, "Server", -1, 80, true}, {0, "Pool name", -1201, 120, true}, {1, "Capacity", -3, 80, false}}, 2);
        // The s_ prefix joined to the pool name forms the series key, and the caption becomes the
        // chart title after the pool name and a colon.
        hg.setparms(QStringLiteral("s_"), QStringLiteral("Data stored (GB)"), true);
        hg.preparehistory();
        hg.initcols(990);
        auto g = std::make_shared<tgrid>();
        g->appendrow({QStringLiteral("ALTAIR"), pool, QStringLiteral("1000")});
        tgriddata d;
        d.addblock(g, 0);
        hg.setrows(std::move(d));
        hg.adjustgrid();
        hg.resize(900, 420);
        hg.buildtab(3);
        hg.selectrows(0, 0);
        // fillchart loads the pool's series into the frame found below.
        hg.fillchart(pool);
        auto *frame = hg.findChild<Thistdisp_f *>();
        QVERIFY(frame);
        QCOMPARE(frame->tit, pool + QStringLiteral(": Data stored (GB)"));
        QVERIFY(!frame->megs);  // the series is kept in GB already
        int dated = 0;
        // This counts the ring slots that carry a date; unused slots hold zero, and more than 300
        // dated days are expected.
        for (double t : frame->rec365.dt) dated += t > 0;
        QVERIFY2(dated > 300, qPrintable(QString::number(dated)));
        QVERIFY(!frame->mychart->chart.points.empty());
        hg.show();
        saveshot(&hg, QStringLiteral("historytab.png"));
    }
};

QTEST_MAIN(tst_historytab)
#include "tst_historytab.moc"
