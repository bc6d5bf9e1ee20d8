// The warnings: which checks a server gets, the settings put into their
// texts, the two computed checks on fixture replies, the panes and the kept
// choice, and every check's request against the stand-in's demonstration site.
#include "common/democollector.h"
#include "common/recording.h"
#include "config/setrec.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "core/request.h"
#include "core/retcodes.h"
#include "core/servers.h"
#include "monitor/warnings.h"
#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <map>
#include <memory>

namespace {
QString shownslots(int vers, bool os390)
{
    QStringList out;
    const auto defs = warningdefs();
    for (int s = 0; s < warningslots; ++s)
        if (warningshown(defs[size_t(s)], vers, os390)) out << QString::number(s);
    return out.join(u',');
}

tgrid rowsof(std::initializer_list<QStringList> rows)
{
    tgrid g;
    for (const QStringList &r : rows) g.appendrow(r);
    return g;
}

QStringList gridrows(const tgrid &g)
{
    QStringList out;
    for (int r = 0; r < g.rows(); ++r) out << g.row(r).join(u'|');
    return out;
}

// Answers selects from a table of fixture replies and remembers what was asked.
struct tfixture
{
    std::map<QString, tgrid> replies;
    QStringList asked;
    twarnselect fn()
    {
        return [this](const QString &sql, tgrid &out) {
            asked << sql;
            const auto it = replies.find(sql);
            if (it == replies.end()) return false;
            out = it->second;
            return true;
        };
    }
};
}  // namespace

class tst_warnings : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    recordingprompter asker;
    QStringList servers;

    struct tserverinfo
    {
        int vers = 0;
        bool os390 = false;
    };
    tserverinfo info(const QString &name)
    {
        const tservrec *r = serverrecord(0, serverindexbyname(0, name));
        return r ? tserverinfo{r->tsmvers, r->os390} : tserverinfo{};
    }
    std::unique_ptr<Twarnings_f> open(const QString &serv)
    {
        return std::unique_ptr<Twarnings_f>(qobject_cast<Twarnings_f *>(openwarnings(serv, 0)));
    }
    QString serverof(int vers)
    {
        for (const QString &s : servers)
            if (info(s).vers == vers) return s;
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&asker);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        QCOMPARE(servers.size(), 4);
        QVERIFY(registry().isopen() || registry().open());
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void slotsbyversion_data()
    {
        QTest::addColumn<int>("vers");
        QTest::addColumn<bool>("os390");
        QTest::addColumn<QString>("shown");
        const QString all = QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18");
        const QString from4 = QStringLiteral("4,5,6,7,8,9,10,11,12,13,14,15,16,17,18");
        QTest::newRow("5.5.6") << 556 << false << all;
        QTest::newRow("5.5.9") << 559 << false << all;
        QTest::newRow("5.5.0") << 550 << false << all;
        QTest::newRow("5.4.2") << 542 << false << all;
        QTest::newRow("5.5.6 on OS/390") << 556 << true << QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11,14,15,17,18");
        QTest::newRow("6.1.0") << 610 << false << from4;
        QTest::newRow("5.6.0") << 560 << false << from4;
        QTest::newRow("7.1.7 on OS/390") << 717 << true << QStringLiteral("4,5,6,7,8,9,10,11,14,15,17,18");
        QTest::newRow("8.1.9") << 819 << false << from4;
    }
    void slotsbyversion()
    {
        QFETCH(int, vers);
        QFETCH(bool, os390);
        QFETCH(QString, shown);
        QCOMPARE(shownslots(vers, os390), shown);
    }

    void settingsintexts_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("command");
        QTest::newRow("db usage, setting 3") << 1 << "Database usage higher than 85 percent"
                                             << "select (used_pages*10)/(usable_pages/10) from db where "
                                                "(used_pages*10)/(usable_pages/10)>85";
        QTest::newRow("cache hit, setting 13") << 2 << "Cache hit is lower than 98 percent"
                                               << "select cache_hit_pct from db where abs(cache_hit_pct)<98";
        QTest::newRow("nodes, setting 5")
            << 4 << "Nodes without contact to the server in 48 hours"
            << "3select node_name,lastacc_time from nodes where lastacc_time<(current_timestamp-48 hour) and "
               "nodetype='CLIENT'";
        QTest::newRow("maxscratch, setting 8")
            << 15 << "Storagepools that have used more than 80 percent of their maxscratch allocation"
            << "180";
        QTest::newRow("library scratch, setting 9") << 16 << "Libraries with less than 20 percent scratch volumes left"
                                                    << "220";
        QTest::newRow("read errors, setting 11")
            << 9 << "Volumes with more than 2 read errors"
            << "select volume_name,stgpool_name,read_errors from volumes where read_errors>2";
        QTest::newRow("no setting") << 8 << "Unavailable volumes"
                                    << "select volume_name,stgpool_name from volumes where access='UNAVAILABLE'";
    }
    void settingsintexts()
    {
        QFETCH(int, slot);
        QFETCH(QString, title);
        QFETCH(QString, command);
        tsetrec set;
        // int array counted from 1: "£03" is the record's int 2
        set.setint(2, 85);
        set.setint(12, 98);
        set.setint(4, 48);
        set.setint(7, 80);
        set.setint(8, 20);
        set.setint(10, 2);
        const twarntexts t =
            warningtexts(warningdefs()[size_t(slot)], [&set](int nn) { return int(set.intv(nn - 1)); });
        QCOMPARE(t.title, title);
        QCOMPARE(t.command, command);
    }

    void querycommandcolumns_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("datetimes");
        QTest::newRow("admin schedules") << 17 << "Scheduled start,Actual start";
        QTest::newRow("client schedules") << 18 << "Scheduled start,Actual start";
        QTest::newRow("nodes") << 4 << "Last access time";
        QTest::newRow("failed processes") << 6 << "Start time,End time";
    }
    void querycommandcolumns()
    {
        QFETCH(int, slot);
        QFETCH(QString, datetimes);
        QStringList dt;
        for (const twarncol &c : warningcolumns(warningdefs()[size_t(slot)]))
            if (c.image == warndatetime) dt << c.title;
        QCOMPARE(dt.join(u','), datetimes);
    }

    void poolscratch()
    {
        tfixture f;
        // a pool of maximum 0 is never asked about, whatever the list says
        f.replies[QStringLiteral("select stgpool_name,maxscratch from stgpools where maxscratch>0")] =
            rowsof({{"TAPEPOOL", "10"}, {"ZEROPOOL", "0"}, {"EVENPOOL", "20"}, {"O'POOL", "4"}});
        auto count = [](const QString &lit) {
            return QStringLiteral("select count(*) from volumes where scratch='YES' and stgpool_name=") + lit;
        };
        f.replies[count("'TAPEPOOL'")] = rowsof({{"9"}});
        f.replies[count("'EVENPOOL'")] = rowsof({{"16"}});  // 80.0: not above 80
        f.replies[count("'O''POOL'")] = rowsof({{"4"}});
        const tgrid out = poolscratchuse(80, f.fn());
        QCOMPARE(gridrows(out), (QStringList{"TAPEPOOL|10|9|90.0", "O'POOL|4|4|100.0"}));
        QVERIFY(!f.asked.join(u'\n').contains(QStringLiteral("ZEROPOOL")));
        QCOMPARE(f.asked.size(), 4);
    }

    void libraryshare()
    {
        tfixture f;
        f.replies[QStringLiteral("select library_name,count(*) from libvolumes group by library_name")] =
            rowsof({{"LIB1", "10"}, {"EMPTY", "0"}, {"LIB3", "4"}, {"LIB4", "3"}});
        auto count = [](const QString &lit) {
            return QStringLiteral("select count(*) from libvolumes where library_name=") + lit +
                   QStringLiteral("  and status like 'Scratch%'");
        };
        f.replies[count("'LIB1'")] = rowsof({{"1"}});
        f.replies[count("'LIB3'")] = rowsof({{"1"}});  // 25.0: not below 20
        f.replies[count("'LIB4'")] = rowsof({{"0"}});
        const tgrid out = libraryscratch(20, f.fn());
        QCOMPARE(gridrows(out), (QStringList{"LIB1|1|10.0", "LIB4|0|0.0"}));
        // a library total of 0 gives no row and no division
        QVERIFY(!f.asked.join(u'\n').contains(QStringLiteral("EMPTY")));
        // a failed first query gives nothing
        tfixture none;
        QCOMPARE(libraryscratch(20, none.fn()).rows(), 0);
        QCOMPARE(poolscratchuse(80, none.fn()).rows(), 0);
    }

    void excludednodes()
    {
        const QStringList ex = exclusionlist(QStringLiteral("NODE2\r\n  node3 \n\n"));
        QCOMPARE(ex, (QStringList{"NODE2", "NODE3"}));
        const tgrid rows = rowsof({{"NODE1", "a"}, {"NODE2", "b"}, {"NODE3", "c"}, {"NODE22", "d"}});
        QCOMPARE(gridrows(dropexcluded(rows, ex)), (QStringList{"NODE1|a", "NODE22|d"}));
    }

    void panesizesandpictures_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("image");
        QTest::newRow("one row") << 1 << 1.0 << 67 << 6;
        QTest::newRow("eight rows") << 8 << 1.0 << 200 << 6;
        QTest::newRow("nine rows") << 9 << 1.0 << 198 << 6;
        QTest::newRow("many rows") << 40 << 1.0 << 198 << 6;
        QTest::newRow("three rows at 150%") << 3 << 1.5 << 158 << 6;
        QTest::newRow("nothing found") << 0 << 1.0 << 48 << 1;
        QTest::newRow("switched off") << -1 << 1.0 << 48 << 0;
    }
    void panesizesandpictures()
    {
        QFETCH(int, result);
        QFETCH(double, scale);
        QFETCH(int, height);
        QFETCH(int, image);
        QCOMPARE(warnpaneheight(result, scale), height);
        QCOMPARE(warnimage(result), image);
    }

    void storedchoice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("active");
        QTest::newRow("none stored") << ""
                                     << "11111111111111111111111";
        QTest::newRow("short") << "0101"
                               << "01011111111111111111111";
        QTest::newRow("odd characters") << "0x0 "
                                        << "01011111111111111111111";
        QTest::newRow("too long") << "000000000000000000000000000"
                                  << "00000000000000000000000";
    }
    void storedchoice()
    {
        QFETCH(QString, stored);
        QFETCH(QString, active);
        QCOMPARE(activestring(stored), active);
    }

    // Every check a server gets is sent as the window sends it and answered
    // as a real server answers: rows, or "no match".
    void everyrequestanswers()
    {
        QByteArray block;
        int rc = -1;
        testcmd(QStringLiteral("X"), QStringLiteral("H"), {}, {}, {}, servers.at(0), treceiver(block, tsetrec::size), 0,
                rc);
        QCOMPARE(rc, 0);
        const auto set = tsetrec::decode(block);
        QVERIFY(set);
        for (const QString &serv : servers) {
            const tserverinfo si = info(serv);
            QVERIFY(si.vers > 0);
            const auto defs = warningdefs();
            for (int slot = 0; slot < warningslots; ++slot) {
                const twarningdef &d = defs[size_t(slot)];
                if (!warningshown(d, si.vers, si.os390)) continue;
                const twarntexts t = warningtexts(d, [&set](int nn) { return int(set->intv(nn - 1)); });
                QStringList sent;
                if (d.flag < 2)
                    sent << t.command;
                else if (t.command.startsWith(u'3'))
                    sent << t.command.mid(1);
                else {
                    // the computed ones: record what they ask and answer from the server
                    auto run = [&](const QString &sql, tgrid &out) {
                        sent << sql;
                        int r = -1;
                        out.clear();
                        testcmd(QStringLiteral("S"), sql, {}, {}, {}, serv, out, 0, r);
                        return r == 0;
                    };
                    if (t.command.startsWith(u'1'))
                        poolscratchuse(0, run);
                    else
                        libraryscratch(101, run);
                    QVERIFY2(sent.size() >= 2, qPrintable(serv + QStringLiteral(": slot %1").arg(slot)));
                }
                for (const QString &text : sent) {
                    const bool sel = text.startsWith(QStringLiteral("select"));
                    tgrid g;
                    int r = -1;
                    testcmd(sel ? QStringLiteral("S") : QStringLiteral("C"), text, {}, {}, {}, serv, g, 0, r);
                    const QString what = serv + QStringLiteral(" slot %1: ").arg(slot) + text +
                                         QStringLiteral(" -> rc %1 ").arg(r) +
                                         (g.rows() > 0 ? g.row(0).join(u'|') : QString());
                    QVERIFY2(r == 0 || r == 11, qPrintable(what));
                }
            }
        }
    }

    // The parts of the server's dialect the checks lean on mean what they say.
    void dialectparts()
    {
        for (const QString &serv : servers) {
            auto count = [&](const QString &sql) {
                const QStringList r = collector.run(serv, sql);
                return r.isEmpty() ? -1 : r.first().toInt();
            };
            const int all = count(QStringLiteral("select count(*) from summary"));
            const int day =
                count(QStringLiteral("select count(*) from summary where start_time>(current_timestamp-1 day)"));
            const int three =
                count(QStringLiteral("select count(*) from summary where start_time>(current_timestamp-3 hour)"));
            QVERIFY2(all > 0, qPrintable(serv));
            QVERIFY2(three >= 0 && three <= day && day < all,
                     qPrintable(serv + QStringLiteral(": %1 %2 %3").arg(three).arg(day).arg(all)));
            QCOMPARE(
                count(QStringLiteral("select count(*) from summary where start_time>(current_timestamp-100000 day)")),
                all);
            QCOMPARE(count(QStringLiteral("select count(*) from libvolumes where status like 'Scratch%'")),
                     count(QStringLiteral("select count(*) from libvolumes where status='Scratch'")));
            QCOMPARE(count(QStringLiteral("select count(*) from stgpools where abs(0-pct_utilized)>=0")),
                     count(QStringLiteral("select count(*) from stgpools")));
            QCOMPARE(count(QStringLiteral(
                         "select count(*) from servers where server_name not in (select server_name from status)")),
                     count(QStringLiteral("select count(*) from servers")) -
                         count(QStringLiteral(
                             "select count(*) from servers where server_name in (select server_name from status)")));
        }
    }

    void windowondemosite()
    {
        int fired = 0;
        for (const QString &serv : servers) {
            const tserverinfo si = info(serv);
            auto w = open(serv);
            QVERIFY(w);
            QStringList order;
            for (const auto &p : w->panes()) {
                order << QString::number(p.slot);
                QCOMPARE(p.picture->property("image").toInt(), warnimage(p.result));
                QCOMPARE(p.check->isChecked(), p.result >= 0);
                QCOMPARE(p.expand->isEnabled(), p.result > 0);
                QCOMPARE(p.grid->rowCount(), std::max(p.result, 0));
                fired += p.result > 0;
            }
            QCOMPARE(order.join(u','), shownslots(si.vers, si.os390));
            QVERIFY(!w->statusbar->currentMessage().isEmpty());
            saveshot(w.get(), QStringLiteral("warnings_%1.png").arg(serv.toLower()));
        }
        QVERIFY2(fired > 0, "some warning fires on the demonstration site");
    }

    void switchedoffsurvives()
    {
        registry().writestring(warningsvalue, QString(warningslots, u'1'));
        const QString serv = serverof(819).isEmpty() ? servers.last() : serverof(819);
        auto w = open(serv);
        QVERIFY(w);
        // a warning that finds something on the site, so turning it off shows
        const Twarnings_f::tpane *p = nullptr;
        for (const auto &q : w->panes())
            if (q.result > 0) {
                p = &q;
                break;
            }
        QVERIFY2(p, "a warning with rows on this server");
        const int slot = p->slot;
        QVERIFY(p->expanded);
        p->check->setChecked(false);
        w->buildcontent();
        p = w->pane(slot);
        QVERIFY(p);
        QCOMPARE(p->result, -1);
        QCOMPARE(p->picture->property("image").toInt(), 0);
        QVERIFY(!p->expanded);
        QVERIFY(!p->grid->isVisible());
        QVERIFY(!p->check->isChecked());
        QCOMPARE(registry().readstring(warningsvalue, QString()).at(slot), u'0');
        // closed and opened again: still off, the others on
        QVERIFY(w->close());
        w.release();  // closing deletes it
        auto again = open(serv);
        QVERIFY(again);
        QCOMPARE(again->pane(slot)->result, -1);
        QVERIFY(!again->pane(slot)->check->isChecked());
        // switched on by its box, kept on close
        again->pane(slot)->check->setChecked(true);
        QVERIFY(again->close());
        again.release();
        QCOMPARE(registry().readstring(warningsvalue, QString()), QString(warningslots, u'1'));
    }
};

QTEST_MAIN(tst_warnings)
#include "tst_warnings.moc"
