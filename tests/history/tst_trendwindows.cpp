// The collector's history requests and the trend windows against the
// stand-in collector's demonstration site.
#include "common/democollector.h"
#include "common/recording.h"
#include "core/dayseries.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "core/request.h"
#include "history/histdisp.h"
#include "history/myline.h"
#include "history/trendwindow.h"
#include "windows/canvas.h"
#include "windows/pageengine.h"
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

// Today's whole day number counted from the day zero given here, the count that the series' dt
// values use.
double todayole() { return double(QDate(1899, 12, 30).daysTo(QDate::currentDate())); }
}  // namespace

class tst_trendwindows : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    recordingprompter asker;
    QStringList servers;

    // A raw history request: (bytes, return code).
    std::pair<QByteArray, int> ask(const QString &sub, const QString &p2, const QString &serv, int cap)
    {
        // Runs command X with the sub-command and parameter for the given server; the receiver
        // collects the reply into buf, up to cap bytes, and rc carries the return code.
        QByteArray buf;
        int rc = 0;
        testcmd(QStringLiteral("X"), sub, p2, QString(), QString(), serv, treceiver(buf, cap), 0, rc);
        return {buf, rc};
    }
    std::unique_ptr<Ttrendwindow> open(int tag, const QString &serv, const QString &initsel = {})
    {
        // opentrendwindow gets column 0 and an optional initial selection; the result is owned
        // here and is null when it is not a trend window.
        return std::unique_ptr<Ttrendwindow>(
            qobject_cast<Ttrendwindow *>(opentrendwindow(tag, false, serv, 0, initsel)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&asker);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        // At least three servers are needed for the multi-server windows.
        QVERIFY(servers.size() >= 3);
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void daySeriesOfTheServer_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("countselect");  // the newest value, when it is a count
        QTest::newRow("nodes") << QStringLiteral("d_nodecount") << QStringLiteral("select count(*) from nodes");
        QTest::newRow("volumes") << QStringLiteral("v_total") << QStringLiteral("select count(*) from volumes");
        // These keys have no count query, so only the ring layout is checked for them.
        QTest::newRow("logical total") << QStringLiteral("n_total") << QString();
        QTest::newRow("backup per day") << QStringLiteral("t_backup") << QString();
    }
    void daySeriesOfTheServer()
    {
        QFETCH(QString, key);
        QFETCH(QString, countselect);
        const QString serv = servers.first();
        // Sub-command D returns one day series, 8768 bytes for every key here.
        const auto [bytes, rc] = ask(QStringLiteral("D"), key, serv, 40000000);
        QCOMPARE(rc, 0);
        QCOMPARE(bytes.size(), 8768);
        const std::optional<trec365> r = trec365::decode(bytes);
        QVERIFY(r);
        // the newest day is today, in the ring slot of today's day number
        const qint64 today = qint64(todayole());
        // Today's value sits in slot today % 729, so the next free slot is one further on; for
        // example, day 45500 gives slot 302 and nextfree 303.
        QCOMPARE(r->nextfree, int((today % 729 + 1) % 729));
        QCOMPARE(qint64(std::floor(r->dt[size_t(r->newest())])), today);
        // dt[729] lies outside the 729 ring slots and is expected to be zero.
        QCOMPARE(r->dt[729], 0.0);
        int dated = 0;
        // The forward walk visits the filled slots, and at least 120 days must be present.
        for (int s : tringwalk::forward(*r)) {
            Q_UNUSED(s);
            ++dated;
        }
        QVERIFY2(dated >= 120, qPrintable(QString::number(dated)));
        if (!countselect.isEmpty()) {
            const QStringList n = collector.run(serv, countselect);
            // For counts, the newest value equals the live count from the collector.
            QCOMPARE(r->dat[size_t(r->newest())], n.value(0).toInt());
        }
        // the past stays put when asked again
        const auto again = ask(QStringLiteral("D"), key, serv, 40000000);
        const std::optional<trec365> r2 = trec365::decode(again.first);
        QVERIFY(r2);
        // The slot before the newest wraps from 0 to 728; it must read the same on the second
        // request, while the newest may change.
        const int older = r->newest() == 0 ? 728 : r->newest() - 1;
        QCOMPARE(r2->dat[size_t(older)], r->dat[size_t(older)]);
    }

    void seriesOfObjects()
    {
        const QString serv = servers.first();
        const QString pool = collector.run(serv, QStringLiteral("select stgpool_name from stgpools")).value(0);
        const QString node = collector.run(serv, QStringLiteral("select node_name from nodes")).value(0);
        QVERIFY(!pool.isEmpty() && !node.isEmpty());
        // Each object key, including the two-part node#pool form, yields a full series.
        for (const QString &key : {QStringLiteral("s_") + pool, QStringLiteral("su_") + pool,
                                   QStringLiteral("n_") + node, QStringLiteral("ns_") + node + u'#' + pool}) {
            const auto [bytes, rc] = ask(QStringLiteral("D"), key, serv, 40000000);
            QVERIFY2(rc == 0 && bytes.size() == 8768, qPrintable(key));
        }
        // a percentage stays within 0 and 100
        const std::optional<trec365> su =
            trec365::decode(ask(QStringLiteral("D"), QStringLiteral("su_") + pool, serv, 40000000).first);
        QVERIFY(su);
        for (int s : tringwalk::forward(*su)) QVERIFY(su->dat[size_t(s)] >= 0 && su->dat[size_t(s)] <= 100);
    }

    void refusedKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("rc");
        // Every refused key yields no bytes. Unknown prefixes, unknown objects, missing or half
        // objects and quotes share return code 11, while an overlong key gets 9983.
        QTest::newRow("no such measurement") << QStringLiteral("zz_total") << 11;
        QTest::newRow("pool the server lacks") << QStringLiteral("s_NOSUCHPOOL") << 11;
        QTest::newRow("prefix without object") << QStringLiteral("s_") << 11;
        QTest::newRow("two-part key with one part") << QStringLiteral("ns_NODE") << 11;
        QTest::newRow("quote in the name") << QStringLiteral("n_X' or '1'='1") << 11;
        QTest::newRow("too long") << QStringLiteral("n_") + QString(400, u'A') << 9983;
    }
    void refusedKeys()
    {
        QFETCH(QString, key);
        QFETCH(int, rc);
        const auto got = ask(QStringLiteral("D"), key, servers.first(), 40000000);
        QCOMPARE(got.second, rc);
        QCOMPARE(got.first.size(), 0);
    }

    void quarterHourBlock()
    {
        const QString serv = servers.first();
        // Sub-command A takes no key and returns the quarter-hour block of 1252392 bytes.
        const auto [bytes, rc] = ask(QStringLiteral("A"), QString(), serv, 40000000);
        QCOMPARE(rc, 0);
        QCOMPARE(bytes.size(), 1252392);
        const std::unique_ptr<tqhblock> q = tqhblock::decode(bytes);
        QVERIFY(q);
        // The block carries pool names, and the first must be filled.
        QVERIFY(!q->pools[0].isEmpty());
        int n = 0;
        double last = 0;
        for (int s : tringwalk::forward(*q)) {
            QVERIFY(q->samples[size_t(s)].time > last);  // oldest first
            last = q->samples[size_t(s)].time;
            ++n;
        }
        // The walk covers all 1344 samples of the ring.
        QCOMPARE(n, 1344);
        // The newest sample sits one slot before ringindex; for example, ringindex 0 gives slot
        // 1343.
        const tqhsample &newest = q->samples[size_t((q->ringindex + 1343) % 1344)];
        // Its time lies within 0.01 day, about 14 minutes, of now.
        QVERIFY(std::fabs(newest.time - toole(QDateTime::currentDateTime())) < 0.01);
        const QStringList sessions =
            collector.run(serv, QStringLiteral("select count(*) from sessions where session_type='Node'"));
        // The newest sample's session count equals the current count of node sessions.
        QCOMPARE(newest.sessions, sessions.value(0).toInt());
    }

    void serverList()
    {
        tgrid g;
        int rc = 0;
        // Command L fills row 0 of the grid with server names, one per cell, and empty cells are
        // skipped.
        testcmd(QStringLiteral("L"), QString(), QString(), QString(), QString(), servers.first(), g, 0, rc);
        QCOMPARE(rc, 0);
        QStringList names;
        for (int c = 0; c < g.cellsinrow(0); ++c)
            if (!g.cell(c, 0).isEmpty()) names << g.cell(c, 0);
        // The order as well as the names must match the logon list.
        QCOMPARE(names, servers);
    }

    void serverHistoryWindow()
    {
        auto w = open(112, servers.first());
        QVERIFY(w);
        // Only the part of the title before '(' is compared.
        QCOMPARE(w->windowTitle().section(u'(', 0, 0).trimmed(), servers.first() + QStringLiteral(" : Server history"));
        // There are eight mini charts, and the sixth shows the node count.
        QCOMPARE(int(w->minic.size()), 8);
        QCOMPARE(w->minic[5]->title, QStringLiteral("Number of nodes"));
        for (Tmyline_f *m : w->minic) {
            QCOMPARE(int(m->linelist().size()), 1);
            // Each mini chart carries one line of at least 100 daily points.
            QVERIFY(m->linelist().front().points.size() >= 100);
        }
        QVERIFY(w->hd->dat365().datpoi >= 100);
        QCOMPARE(w->hd->tit, QStringLiteral("Logical data stored (GB)"));
        QCOMPARE(w->getprinthead(), servers.first() + QStringLiteral(" - 2 year history for server"));
        // a click on a mini chart moves it into the detail frame
        emit w->minic[5]->clicked();
        // lastcha records the index of the mini chart shown in the detail frame.
        QCOMPARE(w->lastcha, 5);
        QCOMPARE(w->hd->tit, QStringLiteral("Number of nodes"));
        w->resize(1300, 860);
        saveshot(w.get(), QStringLiteral("serverhistory.png"));
        // Bar display with time range index 5, captured for a second screenshot.
        w->hd->radio_bar->setChecked(true);
        w->hd->timecombo->setCurrentIndex(5);
        saveshot(w.get(), QStringLiteral("serverhistory_bars14.png"));
    }

    void nodeWindowsShowChartsByType()
    {
        const QString serv = servers.first();
        const QStringList names = collector.run(serv, QStringLiteral("select node_name from nodes order by node_name"));
        const QStringList types = collector.run(serv, QStringLiteral("select nodetype from nodes order by node_name"));
        QCOMPARE(names.size(), types.size());
        // Visible mini chart counts by node type: the first is for window 23, the second for 210.
        const std::map<QString, std::pair<int, int>> expect = {
            {QStringLiteral("CLIENT"), {7, 4}}, {QStringLiteral("NAS"), {5, 3}}, {QStringLiteral("SERVER"), {2, 2}}};
        int tried = 0;
        for (const auto &[type, counts] : expect) {
            const qsizetype i = types.indexOf(type);
            // A type absent from the demo site is skipped, and at least two types must be tried.
            if (i < 0) continue;
            for (int tag : {23, 210}) {
                auto w = open(tag, serv, names[i]);
                QVERIFY(w);
                // The initial selection arrives as the list's current item.
                QCOMPARE(w->selectlist->currentItem()->text(), names[i]);
                int shown = 0;
                for (Tmyline_f *m : w->minic) shown += m->isVisibleTo(w.get());
                QCOMPARE(shown, tag == 23 ? counts.first : counts.second);
                if (type == QLatin1String("CLIENT") && tag == 23) {
                    w->resize(1300, 900);
                    saveshot(w.get(), QStringLiteral("nodeactivity.png"));
                }
                // Closed before the next window opens for the same node.
                w->close();
            }
            ++tried;
        }
        QVERIFY(tried >= 2);
    }

    void quarterHourWindows_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("linename");
        // Tags 13 and 215 both draw a line named Log usage.
        QTest::newRow("log usage") << 13 << QStringLiteral("Log usage");
        QTest::newRow("sessions") << 14 << QStringLiteral("Sessions running");
        QTest::newRow("archive log") << 215 << QStringLiteral("Log usage");
    }
    void quarterHourWindows()
    {
        QFETCH(int, tag);
        QFETCH(QString, linename);
        auto w = open(tag, servers.first());
        QVERIFY(w);
        QCOMPARE(int(w->ml->linelist().size()), 1);
        QCOMPARE(w->ml->linelist().front().name, linename);
        // One point per sample of the quarter-hour ring.
        QCOMPARE(int(w->ml->linelist().front().points.size()), 1344);
        // Either the chart is in hour mode or its stop minus start exceeds 13.
        QVERIFY(w->ml->hourmode || w->ml->stop - w->ml->start > 13);
        w->resize(1100, 520);
        saveshot(w.get(), QStringLiteral("qh%1.png").arg(tag));
    }

    void diskPoolWindowKeepsLegend()
    {
        auto w = open(15, servers.first());
        QVERIFY(w);
        // The disk pool chart uses a fixed scale up to 100.
        QVERIFY(w->ml->yscalefixed);
        QCOMPARE(w->ml->maxy, 100);
        const int n = int(w->ml->linelist().size());
        QVERIFY(n >= 1);
        // The legend check runs only when there are two lines to compare.
        if (n >= 2) {
            w->ml->setchecked(0, false);
            w->radios[1]->setChecked(true);  // "Percent utilized": a rebuild keeps the legend
            QVERIFY(!w->ml->checked(0));
            QVERIFY(w->ml->checked(1));
        }
        saveshot(w.get(), QStringLiteral("diskpools.png"));
    }

    void multiServerWindows()
    {
        auto per = open(46, servers.first());
        QVERIFY(per);
        QStringList names;
        // The per-server window draws one line per server, named by server and sorted.
        for (const tline &l : per->ml->linelist()) names << l.name;
        QStringList sorted = servers;
        sorted.sort();
        QCOMPARE(names, sorted);
        QCOMPARE(per->ml->ylabel, QStringLiteral("Gigabytes"));
        per->resize(1100, 560);
        saveshot(per.get(), QStringLiteral("perserver46.png"));
        auto sum = open(45, servers.first());
        QVERIFY(sum);
        QCOMPARE(int(sum->ml->linelist().size()), 1);
        // The summed window draws one line, named dummy.
        QCOMPARE(sum->ml->linelist().front().name, QStringLiteral("dummy"));
        // one point per day of two years
        QVERIFY(sum->ml->linelist().front().points.size() >= 700);
        saveshot(sum.get(), QStringLiteral("summed45.png"));
    }

    void libraryVolumeChart()
    {
        QString serv;
        // Picks the first server that has at least one library.
        for (const QString &s : servers)
            if (serv.isEmpty() && !collector.run(s, QStringLiteral("select library_name from libraries")).isEmpty())
                serv = s;
        QVERIFY2(!serv.isEmpty(), "no demo server has a library");
        auto w = open(151, serv);
        QVERIFY(w);
        QCOMPARE(int(w->minic.size()), 4);
        // The fourth mini chart is in fill mode and keeps its three lines in the order Scratch, DB
        // backup, Data.
        QVERIFY(w->minic[3]->fillmode);
        QStringList names;
        for (const tline &l : w->minic[3]->linelist()) names << l.name;
        QCOMPARE(names, (QStringList{QStringLiteral("Scratch"), QStringLiteral("DB backup"), QStringLiteral("Data")}));
        // Clicking a fill-mode chart shows it in the large line frame mlmax instead of the detail
        // frame.
        emit w->minic[3]->clicked();
        QVERIFY(w->mlmax->isVisibleTo(w.get()) && !w->hd->isVisibleTo(w.get()));
        QCOMPARE(int(w->mlmax->linelist().size()), 3);
        w->resize(1300, 700);
        saveshot(w.get(), QStringLiteral("library.png"));
        // Clicking an ordinary mini chart switches back to the detail frame.
        emit w->minic[0]->clicked();
        QVERIFY(!w->mlmax->isVisibleTo(w.get()) && w->hd->isVisibleTo(w.get()));
        QCOMPARE(w->hd->tit, QStringLiteral("Daily utilization (percent)"));
    }

    void scheduleSuccess()
    {
        // Boxes are cleared so the check below can confirm that opening the window shows none.
        asker.boxes.clear();
        auto w = open(66, servers.first());
        QVERIFY(w);
        QVERIFY(w->selectlist->count() > 0);
        // Schedule entries are two-part names joined with '#'.
        QVERIFY(w->selectlist->item(0)->text().contains(u'#'));
        QCOMPARE(w->ml->linelist().front().name, QStringLiteral("series0"));
        QVERIFY(w->ml->linelist().front().points.size() >= 2);
        QVERIFY(asker.boxes.isEmpty());
        saveshot(w.get(), QStringLiteral("schedsuccess.png"));
        // fewer than two points: the notice
        QVERIFY(w->checkforpoints(1));
        QCOMPARE(asker.boxes, (QStringList{QStringLiteral("Information|There has not been enough data collected yet to "
                                                          "show a line, wait another day or two.")}));
        // Two points pass: it returns false and adds no further box.
        QVERIFY(!w->checkforpoints(2));
        QCOMPARE(asker.boxes.size(), 1);
    }

    void licensingSumsCheckedServers()
    {
        auto w = open(199, servers.first());
        QVERIFY(w);
        QCOMPARE(w->servlist->count(), servers.size());
        // Sums every point of every line shown, so the total follows which servers are checked.
        auto total = [&w] {
            qint64 t = 0;
            for (const tline &l : w->ml->linelist())
                for (const tlinepoint &p : l.points) t += p.v;
            return t;
        };
        const qint64 all = total();
        QVERIFY(all > 0);
        // Unchecking a server rebuilds the lines without it, so the total drops but stays
        // positive.
        w->servlist->item(0)->setCheckState(Qt::Unchecked);
        const qint64 fewer = total();
        QVERIFY(fewer > 0 && fewer < all);
        // The buttons are found by caption, and deselecting all leaves no lines.
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Deselect all")) b->click();
        QVERIFY(w->ml->linelist().empty());
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Select all")) b->click();
        // Selecting all again restores the full total.
        QCOMPARE(total(), all);
    }

    void processHistory()
    {
        const QString serv = servers.first();
        auto w = open(114, serv);
        QVERIFY(w);
        // There are six key lists; the key and title below show that list 0 is the migration list.
        QCOMPARE(int(w->keylists.size()), 6);
        QListWidget *mig = w->keylists[0], *other = w->keylists[5];
        QVERIFY2(mig->count() > 0, "the demo server has run migrations of a pool");
        QVERIFY(other->count() > 0);
        // nothing chosen yet: the charts are empty
        QVERIFY(w->minic[0]->linelist().empty());
        // Choosing in list 5 and then in list 0 clears list 5's current row, so only one choice is
        // active at a time.
        other->setCurrentRow(0);
        w->chooseprocess(5);
        mig->setCurrentRow(0);
        w->chooseprocess(0);
        QCOMPARE(other->currentRow(), -1);
        // The key is the process kind, '#', and the entry; keyof(1) adds the pf_ prefix.
        QCOMPARE(w->lastkey, QStringLiteral("MIGRATION#") + mig->item(0)->text());
        QCOMPARE(w->windowTitle(), serv + QStringLiteral(": Migration history : ") + mig->item(0)->text());
        QCOMPARE(w->keyof(1), QStringLiteral("pf_MIGRATION#") + mig->item(0)->text());
        QVERIFY(w->minic[0]->linelist().front().points.size() >= 100);
        // The first mini chart moves to the detail frame.
        QCOMPARE(w->lastcha, 0);
        QCOMPARE(w->hd->tit, QStringLiteral("Daily data amount (GB)"));
        w->resize(1300, 760);
        saveshot(w.get(), QStringLiteral("process.png"));
    }

    void vaultHistory()
    {
        // the copy pools with volumes in the recovery media
        QString serv;
        // Picks the first server with volumes in drmedia.
        for (const QString &s : servers)
            if (serv.isEmpty() && !collector.run(s, QStringLiteral("select volume_name from drmedia")).isEmpty())
                serv = s;
        QVERIFY2(!serv.isEmpty(), "no demo server has vaulted volumes");
        auto w = open(41, serv);
        QVERIFY(w);
        QCOMPARE(w->keylists.front()->count(), 1);
        QCOMPARE(w->keylists.front()->item(0)->text(), QStringLiteral("COPYPOOL"));
        // keyof(0) prefixes vaco_ to the pool name.
        QCOMPARE(w->keyof(0), QStringLiteral("vaco_COPYPOOL"));
        const QStringList vaulted = collector.run(
            serv, QStringLiteral("select count(*) from drmedia where stgpool_name='COPYPOOL' and state='VAULT'"));
        const tline &l = w->minic[0]->linelist().front();
        // The newest point equals the current count of vaulted volumes in the pool.
        QCOMPARE(l.points.back().v, vaulted.value(0).toInt());
        QCOMPARE(w->getprinthead(), serv + QStringLiteral(" - 2 year history for vaulting COPYPOOL"));
    }

    void printsChartsIntoTheirPositions_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QList<int>>("positions");
        // Each row lists, in order, the position codes the window's charts must print into.
        QTest::newRow("server history: mini 8 not printed") << 112 << QList<int>{1, 2, 3, 4, 5, 6, 61, 7};
        QTest::newRow("database history") << 216 << QList<int>{1, 2, 3, 7};
        QTest::newRow("node occupancy, client") << 210 << QList<int>{31, 32, 33, 34, 30};
    }
    void printsChartsIntoTheirPositions()
    {
        QFETCH(int, tag);
        QFETCH(QList<int>, positions);
        const QString serv = servers.first();
        // a client node for the node window
        const QString client =
            collector.run(serv, QStringLiteral("select node_name from nodes where nodetype='CLIENT'")).value(0);
        // The first client node is passed as the initial selection.
        auto w = open(tag, serv, client);
        QVERIFY(w);
        tpagegeometry g;
        g.target = 1;
        g.widthmm = 100;
        g.heightmm = 200;
        g.xscale = g.yscale = 10;
        g.widthpx = 1000;
        g.heightpx = 2000;
        trecordcanvas canvas;
        tpageengine &e = pageengine();
        e.begin(&canvas, g, w->getprinthead(), QStringLiteral("Arial"), 10, QDate(2026, 3, 5));
        // The position below the page head, which is the top pageposition needs.
        const int top = e.y();
        w->print();
        e.end();
        QList<QRect> images, expect;
        for (const auto &op : canvas.ops)
            if (op.what == trecordcanvas::op::image) images << op.box;
        // pageposition maps each code to a rectangle on the 1000 by 2000 pixel page starting at
        // top; the printed images must match in number, order and place.
        for (int pos : positions) expect << pageposition(pos, 1000, top, 2000);
        QCOMPARE(images, expect);
    }

    void trendChoiceRemembered()
    {
        QVERIFY(registry().isopen() || registry().open());
        // A stored choice of 5 shows as 1 year.
        registry().writeinteger(QStringLiteral("historytrend"), 5);
        {
            Thistdisp_f hd;
            QCOMPARE(hd.trendcombo->currentText(), QStringLiteral("1 year"));
            // Changing the choice writes index 1 to the registry by the end of the block.
            hd.trendcombo->setCurrentIndex(1);
        }
        QCOMPARE(registry().readinteger(QStringLiteral("historytrend")).value_or(-1), 1);
        registry().writeinteger(QStringLiteral("historytrend"), 99);  // not an item: the default
        Thistdisp_f hd;
        // An out-of-range value gives the default, 3 months.
        QCOMPARE(hd.trendcombo->currentText(), QStringLiteral("3 months"));
    }

    void detailSaves()
    {
        auto w = open(112, servers.first());
        QVERIFY(w);
        const QString csv = home.filePath(QStringLiteral("detail.csv"));
        // Format 2 writes CSV in two CRLF lines: the first has one field per data point, and the
        // second starts with dat[0] printed with %f, six decimals.
        QVERIFY(w->hd->saveas(2, csv));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].split(u';').size(), w->hd->dat365().datpoi);
        QCOMPARE(lines[1].split(u';').first(), QString::asprintf("%f", w->hd->dat365().dat[0]));
        // Format 0 writes a bitmap.
        QVERIFY(w->hd->saveas(0, home.filePath(QStringLiteral("detail.bmp"))));
        QVERIFY(QImage(home.filePath(QStringLiteral("detail.bmp"))).width() > 100);
        const QString linecsv = home.filePath(QStringLiteral("mini.csv"));
        // A mini chart saves its single line as its name followed by one line per point.
        QVERIFY(w->minic[0]->savetofile(2, linecsv));
        QFile g(linecsv);
        QVERIFY(g.open(QIODevice::ReadOnly));
        const QStringList ml = QString::fromUtf8(g.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(ml.first(), QStringLiteral("dummy"));
        QCOMPARE(ml.size(), int(w->minic[0]->linelist().front().points.size()) + 1);
    }
};

QTEST_MAIN(tst_trendwindows)
#include "tst_trendwindows.moc"
