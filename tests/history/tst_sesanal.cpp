// "Session analysis" and "Process analysis" against the stand-in
// collector's demonstration site: nothing built on opening, bars, chart
// bars and table rows after "Go", bar details, the empty period.
#include "common/democollector.h"
#include "common/recording.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "history/mygant.h"
#include "history/nodeselect.h"
#include "history/sesanal.h"
#include "windows/headgrid.h"
#include "windows/jform.h"
#include "windows/canvas.h"
#include "windows/pageengine.h"
#include "windows/perselect.h"
#include <QBarSeries>
#include <QBarSet>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Adds every value of every bar set, so a sum above zero shows that at least one bar has height.
double barsum(QBarSeries *s)
{
    double sum = 0;
    for (QBarSet *set : s->barSets())
        for (int i = 0; i < set->count(); ++i) sum += set->at(i);
    return sum;
}
// Reads the display text of one table cell.
QString cellof(Theadgrid_f *hg, int row, int col) { return hg->model()->index(row, col).data().toString(); }
}  // namespace

class tst_sesanal : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    recordingprompter asker;
    QStringList servers;

    // Opens an analysis window by id through openanalysis and takes ownership of it; the pointer
    // is null when the window opened is not of type W.
    template <class W> std::unique_ptr<W> open(int id, const QString &serv, int col)
    {
        return std::unique_ptr<W>(qobject_cast<W *>(openanalysis(id, false, serv, col, QString())));
    }

private slots:
    // Starts the demo collector and logs on in the temporary home; at least three servers are
    // needed for the cross-server test.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&asker);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        QVERIFY(servers.size() >= 3);
    }
    void cleanupTestCase() { setprompter(nullptr); }
    // Each test starts with no recorded boxes, so its comparisons see only its own boxes.
    void init() { asker.boxes.clear(); }

    void sessionsOfThreeDays()
    {
        const QString serv = servers.first();
        // Id 173 opens the session analysis for the first server, with column 0.
        auto w = open<Tsesanal_f>(173, serv, 0);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // opening builds nothing
        QVERIFY(w->mg->lines.empty());
        QCOMPARE(w->hg->model()->rowCount(), 0);
        QCOMPARE(w->nselect->nodecombo->itemText(0), QStringLiteral("All nodes"));
        QVERIFY(w->nselect->nodecombo->count() > 10);
        QCOMPARE(w->actselect->currentText(), QStringLiteral("Backup and archive"));
        // This picks a quick period of 72 hours; Go then builds the bars, charts, totals and
        // table.
        w->pselect->quick(72);
        w->gobut->click();
        QVERIFY2(asker.boxes.isEmpty(), qPrintable(asker.boxes.join(u'\n')));
        // every session the server's summary holds for the period, one table row per node
        const QStringList sessions = collector.run(
            serv, sessionrequest(0, w->pselect->period(), QStringLiteral(" like '%'")));
        // The same request the window issues, run straight against the collector with a pattern
        // matching every node, gives the count that the totals text must report.
        QVERIFY(sessions.size() > 20);
        QCOMPARE(w->ttmemo->toPlainText().section(u'\n', 0, 0),
                 QStringLiteral("Total sessions : ") + QString::number(sessions.size()));
        QVERIFY(w->mg->lines.size() > 10);
        QVERIFY(w->hg->model()->rowCount() > 10);
        QSet<QString> nodes;
        for (int r = 0; r < w->hg->model()->rowCount(); ++r) nodes.insert(cellof(w->hg, r, 0));
        // Equal sizes mean no node appears in two rows.
        QCOMPARE(nodes.size(), w->hg->model()->rowCount());
        QVERIFY(barsum(w->barqser) > 0);
        QVERIFY(barsum(w->barhser) > 0);
        // The quarter-hour series has four bars per available hour plus one, and the hourly series
        // one per hour plus one; for example, availhour 72 gives 289 and 73.
        QCOMPARE(w->barqser->barSets().value(0)->count(), 4 * w->result.availhour + 1);
        QCOMPARE(w->barhser->barSets().value(0)->count(), w->result.availhour + 1);

        // a click on a bar lists its session
        w->resize(1200, 860);
        // Events are processed and the Gantt picture repainted so that the bars' drawn rectangles
        // match the new window size.
        QApplication::processEvents();
        w->mg->pbmain->repaint();
        const tgantbar *bar = nullptr;
        // Takes the first bar wider than 3 pixels whose rectangle ends inside the visible picture,
        // so the click lands on it.
        for (const auto &[name, bars] : w->mg->lines)
            for (const tgantbar &b : bars)
                if (!bar && b.drawn.width() > 3 && b.drawn.bottom() < w->mg->pbmain->height()) bar = &b;
        QVERIFY(bar);
        w->mg->barclick(bar->drawn.center());
        QVERIFY(w->mg->memo->isVisible());
        // The click fills the memo with twelve lines, and the third one opens the session's own
        // details after the two header lines.
        QCOMPARE(w->mg->memo->count(), 12);
        QVERIFY(w->mg->memo->item(2)->text().startsWith(QStringLiteral("Session number : ")));
        saveshot(w.get(), QStringLiteral("sesanal_details.png"));
        // Hidden so the memo does not cover the views for the later steps.
        w->mg->memo->hide();

        // one node of the list
        const QString one = cellof(w->hg, 0, 0);
        // the entry for writing a pattern comes second and leaves an empty line to write in
        QVERIFY(w->nselect->nodecombo->itemText(1).endsWith(QStringLiteral("using wildcards")));
        // Activating entry 1 clears the edit text so that a pattern can be typed.
        emit w->nselect->nodecombo->activated(1);
        QVERIFY(w->nselect->nodecombo->currentText().isEmpty());
        // Choosing the first node's name limits the next Go to that node, so the table has one
        // row.
        w->nselect->nodecombo->setCurrentIndex(w->nselect->nodecombo->findText(one));
        w->gobut->click();
        QCOMPARE(w->hg->model()->rowCount(), 1);
        QCOMPARE(cellof(w->hg, 0, 0), one);

        // a written node pattern
        w->nselect->nodecombo->setEditText(QStringLiteral("ws*"));
        // The typed pattern ws* must return only rows whose node name starts with WS.
        w->gobut->click();
        QVERIFY(w->hg->model()->rowCount() > 0);
        for (int r = 0; r < w->hg->model()->rowCount(); ++r)
            QVERIFY2(cellof(w->hg, r, 0).startsWith(QStringLiteral("WS")), qPrintable(cellof(w->hg, r, 0)));
    }

    // The night as the tour shows it: the evening schedules' sessions, node by node.
    void lastNight()
    {
        auto w = open<Tsesanal_f>(173, servers.first(), 0);
        QVERIFY(w);
        const QDateTime now = QDateTime::currentDateTime();
        // Before hour 7 the night that has ended began the evening before yesterday's morning, so
        // the morning is taken as yesterday; at 05:00 on day D, for example, it is D-1.
        const QDate morning = now.time().hour() >= 7 ? now.date() : now.date().addDays(-1);
        w->pselect->fromdatepick->setDate(morning.addDays(-1));
        // Index 19 of the from-time picker and index 7 of the to-time picker are set; the check on
        // result.first below expects the period to start at hour 19 or later.
        w->pselect->fromtimepick->setCurrentIndex(19);
        w->pselect->todatepick->setDate(morning);
        w->pselect->totimepick->setCurrentIndex(7);
        w->resize(1280, 1080);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->gobut->click();
        QVERIFY2(asker.boxes.isEmpty(), qPrintable(asker.boxes.join(u'\n')));
        // The result must report spanned for this period.
        QVERIFY(w->result.spanned);
        QVERIFY(w->result.first.toqt().time().hour() >= 19);
        QVERIFY(w->mg->lines.size() > 10);
        QVERIFY(barsum(w->barhser) > 0);
        saveshot(w.get(), QStringLiteral("26_session_analysis.png"));

        // printed: the Gantt picture, under it the two bar charts ten lines high, the totals, the table
        tpagegeometry g;
        // Target 1 with 10 pixels per millimetre turns the 100 by 200 mm page into 1000 by 2000
        // pixels; the canvas records each drawing call instead of painting.
        g.target = 1;
        g.widthmm = 100;
        g.heightmm = 200;
        g.xscale = g.yscale = 10;
        g.widthpx = 1000;
        g.heightpx = 2000;
        trecordcanvas canvas;
        tpageengine &e = pageengine();
        e.begin(&canvas, g, w->getprinthead(), QStringLiteral("Arial"), 10, QDate(2026, 12, 14));
        // The page engine's line height, needed to check that the charts are ten lines high.
        const int lh = e.lineheight();
        w->print();
        e.end();
        QList<QRect> images;
        QStringList texts;
        // Only images and texts are collected from the recorded operations.
        for (const auto &op : canvas.ops) {
            if (op.what == trecordcanvas::op::image) images << op.box;
            if (op.what == trecordcanvas::op::text) texts << op.s;
        }
        QCOMPARE(images.size(), 3);
        const QRect gantt = images[0], quarters = images[1], hours = images[2];
        // The three images come in order: the Gantt first, then the quarter-hour bars below it,
        // then the hourly bars directly under those.
        QVERIFY(quarters.top() > gantt.bottom());
        QCOMPARE(quarters.size(), QSize(1000, 10 * lh));
        QCOMPARE(hours.top(), quarters.top() + 10 * lh);
        // The first totals line and the first table cell must be printed as text.
        QVERIFY(texts.contains(w->ttmemo->toPlainText().section(u'\n', 0, 0)));
        QVERIFY(texts.contains(cellof(w->hg, 0, 0)));
    }

    void emptyPeriod()
    {
        auto w = open<Tsesanal_f>(173, servers.first(), 0);
        QVERIFY(w);
        // A period long before any demo data brings the Info box and leaves every view empty.
        w->pselect->fromdatepick->setDate(QDate(2001, 1, 1));
        w->pselect->todatepick->setDate(QDate(2001, 1, 2));
        w->gobut->click();
        QCOMPARE(asker.boxes, QStringList{QStringLiteral("Info|Sorry, no data was found in this time period")});
        QVERIFY(w->mg->lines.empty());
        QCOMPARE(w->hg->model()->rowCount(), 0);
        QVERIFY(w->ttmemo->toPlainText().isEmpty());
    }

    void processesOfAllServers()
    {
        // Id 174 with the all-servers text and column -2 opens the process analysis in cross mode.
        auto w = open<Tprocanal_f>(174, allserverstext, -2);
        QVERIFY(w);
        QVERIFY(w->crossmodeon());
        QVERIFY(w->mg->lines.empty());
        w->pselect->quick(72);
        w->gobut->click();
        QVERIFY2(asker.boxes.isEmpty(), qPrintable(asker.boxes.join(u'\n')));
        const int rows = w->hg->model()->rowCount();
        QVERIFY(rows > 10);
        QSet<QString> servs, kinds;
        for (int r = 0; r < rows; ++r) {
            servs.insert(cellof(w->hg, r, 0));
            // Column 1 holds the kind, then ' - ' and more text; only the part before it is kept.
            kinds.insert(cellof(w->hg, r, 1).section(QStringLiteral(" - "), 0, 0));
        }
        QVERIFY(servs.size() >= 3);
        for (const char *k : {"EXPIRATION", "MIGRATION", "RECLAMATION", "STGPOOL BACKUP", "FULL_DBBACKUP"})
            QVERIFY2(kinds.contains(QLatin1String(k)), k);
        // TAPE MOUNT entries must not reach the table.
        QVERIFY(!kinds.contains(QStringLiteral("TAPE MOUNT")));
        // one Gantt row per server and process kind
        QVERIFY(w->mg->lines.size() >= 10);
        // Each Gantt row name starts with a server name, up to the first '-'.
        for (const auto &[name, bars] : w->mg->lines) QVERIFY2(servs.contains(name.section(u'-', 0, 0)), qPrintable(name));
        QVERIFY(barsum(w->barhser) > 0);
        saveshot(w.get(), QStringLiteral("procanal.png"));
    }
};

QTEST_MAIN(tst_sesanal)
#include "tst_sesanal.moc"
