// "Sessions running" and "Processes running" from their definitions, against
// the stand-in collector's demonstration site: one server, all servers, row
// commands to each row's own server, confirmations, continuation lines.
#include "catalogue/tablewindow.h"
#include "common/democollector.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/servers.h"
#include "windows/export.h"
#include "windows/exportsetup.h"
#include "windows/headgrid.h"
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

namespace {
class answeringprompter : public tprompter
{
public:
    bool answer = false;
    QStringList questions, boxes;
    void msgbox(const QString &text, const QString &caption) override { boxes << caption + u'|' + text; }
    bool question(const QString &text, const QString &caption) override
    {
        questions << caption + u'|' + text;
        return answer;
    }
};

// (server, first cell after the server) of every row on screen.
QList<QPair<QString, QString>> shown(Ttablewindow *w)
{
    QList<QPair<QString, QString>> out;
    const tgridmodel *m = w->myhg->model();
    for (int r = 0; r < m->visiblerows(); ++r) out << qMakePair(m->rawtext(0, r), m->rawtext(1, r));
    return out;
}

void saveshot(QWidget *w, const QString &file)
{
    const QByteArray dir = qgetenv("KORVALA_SHOTS");
    if (dir.isEmpty()) return;
    w->resize(900, 420);
    QApplication::processEvents();
    w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(file));
}
}  // namespace

class tst_sessions : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    answeringprompter asker;
    QStringList servers;  // the demonstration site's servers, as the viewer knows them

    std::unique_ptr<Ttablewindow> open(int tag, int col, const QString &serv)
    {
        return std::unique_ptr<Ttablewindow>(qobject_cast<Ttablewindow *>(opentablewindow(tag, col, serv)));
    }

private slots:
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
    void init()
    {
        asker.questions.clear();
        asker.boxes.clear();
    }

    void oneserver_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("first") << 0;
        QTest::newRow("last") << -1;
    }
    void oneserver()
    {
        QFETCH(int, which);
        const QString serv = servers.at(which < 0 ? servers.size() - 1 : which);
        auto w = open(9, 0, serv);
        QVERIFY(w);
        const QStringList ids = collector.run(serv, QStringLiteral("select session_id from sessions"));
        QVERIFY(!ids.isEmpty());
        const auto rows = shown(w.get());
        QCOMPARE(rows.size(), ids.size());
        QSet<QString> seen;
        for (const auto &r : rows) {
            QCOMPARE(r.first, serv);
            seen << r.second;
        }
        QCOMPARE(seen, QSet<QString>(ids.begin(), ids.end()));
        QVERIFY(w->statusbar->currentMessage().startsWith(QString::number(ids.size()) + QStringLiteral(" sessions")));
        QVERIFY(w->windowTitle().startsWith(serv + QStringLiteral(" : Sessions running  (")));
        QVERIFY(!w->lastmulti().partial());
        if (which == 0) saveshot(w.get(), QStringLiteral("sessions_one.png"));

        // saved as shown: a title line, then one line per row
        const QString path = home.filePath(QStringLiteral("sessions.csv"));
        QVERIFY(savecsvfile(snapshot(w->myhg), path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), ids.size() + 1);
        QVERIFY2(lines[0].contains(QStringLiteral(
                     R"("ID","Type","Nodename","Start time","Bytes sent","Bytes received","Wait","State",)")),
                 qPrintable(lines[0]));
        w->myhg->selectrows(0, 0);
        w->myhg->localgrid->setCurrentIndex(w->myhg->model()->index(0, 1));
        Texportsetup_f clip(w->myhg, 1, 0);
        clip.crlfbut->setChecked(true);
        QCOMPARE(clip.doit().split(QStringLiteral("\r\n")).size(), ids.size());
        clip.rowbut->setChecked(true);
        QVERIFY(clip.doit().contains(w->myhg->model()->rawtext(1, 0)));
    }

    void allservers()
    {
        auto w = open(9, -2, allserverstext);
        QVERIFY(w);
        QVERIFY(w->crossmode);
        std::map<QString, int> counts;
        for (const auto &r : shown(w.get())) ++counts[r.first];
        int total = 0;
        for (const QString &s : servers) {
            const int n = int(collector.run(s, QStringLiteral("select session_id from sessions")).size());
            QCOMPARE(counts[s], n);
            total += n;
        }
        QCOMPARE(int(shown(w.get()).size()), total);
        QVERIFY(counts.size() >= 2);
        for (int r = 0; r < w->myhg->model()->visiblerows(); ++r) QCOMPARE(w->myhg->model()->rowobj(r), 0);
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("All servers : Sessions running  (")));
        saveshot(w.get(), QStringLiteral("sessions_all.png"));
    }

    void cancelontwoservers()
    {
        auto w = open(9, -2, allserverstext);
        QVERIFY(w);
        // the first row of two different servers
        const auto before = shown(w.get());
        QList<int> pick;
        QSet<QString> taken;
        for (int r = 0; r < before.size() && pick.size() < 2; ++r)
            if (!taken.contains(before[r].first)) {
                taken << before[r].first;
                pick << r;
            }
        QCOMPARE(pick.size(), 2);
        auto *sel = w->myhg->localgrid->selectionModel();
        sel->clearSelection();
        for (int r : pick)
            sel->select(w->myhg->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QSignalSpy rebuilt(w.get(), &Ttablewindow::built);
        w->runaction(0);  // "Cancel session"
        QTRY_VERIFY_WITH_TIMEOUT(rebuilt.count() >= 1, 20000);
        const auto after = shown(w.get());
        for (int r : pick) {
            QVERIFY2(!after.contains(before[r]), qPrintable(before[r].first + u' ' + before[r].second));
            const QStringList left = collector.run(before[r].first, QStringLiteral("select session_id from sessions"));
            QVERIFY(!left.contains(before[r].second));
        }
        QCOMPARE(after.size(), before.size() - 2);
        QVERIFY(asker.boxes.isEmpty());
    }

    void confirmation_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("availability");
        QTest::addColumn<QString>("box");
        QTest::newRow("No sends nothing") << "Disable client sessions" << false << true << "Enabled"
                                          << "";
        QTest::newRow("Yes disables") << "Disable client sessions" << true << true << "Disabled"
                                      << "|Client sessions has been disabled";
        QTest::newRow("enable asks nothing") << "Enable client sessions" << false << false << "Enabled"
                                             << "|Client sessions has been enabled";
    }
    void confirmation()
    {
        QFETCH(QString, caption);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(QString, availability);
        QFETCH(QString, box);
        const QString serv = servers.first();
        auto w = open(9, 0, serv);
        QVERIFY(w);
        int index = -1;
        for (size_t i = 0; i < w->def().actions.size(); ++i)
            if (QString::fromUtf8(w->def().actions[i].caption) == caption) index = int(i);
        QVERIFY(index >= 0);
        asker.answer = answer;
        w->runaction(index);
        QCOMPARE(asker.questions,
                 asked ? QStringList{QStringLiteral("Attention|Are you sure you want to disable?")} : QStringList());
        QCOMPARE(collector.run(serv, QStringLiteral("select availability from status")), QStringList{availability});
        QCOMPARE(asker.boxes, box.isEmpty() ? QStringList() : QStringList{box});
    }

    void sessionsdefinition()
    {
        const ttabledef *d = tabledef(9);
        QVERIFY(d);
        QStringList titles;
        for (const tcoldef &c : d->columns) titles << QString::fromUtf8(c.title) + u'/' + QString::number(c.code);
        QCOMPARE(titles, (QStringList{"Server/1", "ID/1001", "Type/1", "Nodename/1001", "Start time/9", "Bytes sent/2",
                                      "Bytes received/2", "Wait /1", "State/1"}));
        QCOMPARE(d->actions.size(), size_t(9));
        int confirmed = 0;
        for (const tactiondef &a : d->actions) confirmed += *a.confirm ? 1 : 0;
        QCOMPARE(confirmed, 4);
    }

    void processcontinuations()
    {
        const QString serv = servers.first();
        Ttablewindow w(*tabledef(16));
        w.settransport([](const QString &, int, const tmultireq &req, tgrid &recv, const std::atomic<bool> &) {
            recv.appendrow({"12", "Backup Storage Pool", "2026-03-10 10:00:00.000000", "Volume A: copying"});
            recv.appendrow({"", "", "", "  1,024 files moved  "});
            recv.appendrow({"Current input volume: B00001L4", "", "", ""});
            recv.appendrow({"13", "Expiration", "2026-03-10 11:00:00.000000", "Examined 5 objects"});
            return tthreadreply{recv.rows(), 0};
        });
        QVERIFY(w.settarget(serv, 0));
        const tgridmodel *m = w.myhg->model();
        QCOMPARE(m->visiblerows(), 2);
        QCOMPARE(w.lastcount, 2);
        int r12 = m->findrow(1, QStringLiteral("12"));
        QVERIFY(r12 >= 0);
        QCOMPARE(m->rawtext(4, r12),
                 QStringLiteral("Volume A: copying 1,024 files moved Current input volume: B00001L4"));
        QCOMPARE(m->rawtext(0, r12), serv);
        QCOMPARE(m->rawtext(4, m->findrow(1, QStringLiteral("13"))), QStringLiteral("Examined 5 objects"));
        QVERIFY(w.statusbar->currentMessage().startsWith(QStringLiteral("2 processes")));
    }

    void requestvariants_data()
    {
        QTest::addColumn<int>("vers");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("text");
        QTest::newRow("older server, all") << 635 << 0 << "select a from t";
        QTest::newRow("newer server, all") << 717 << 0 << "select a,b from t";
        QTest::newRow("newest server, running") << 819 << 1 << "select a,b,c from t where state='Run'";
        QTest::newRow("version written short") << 810 << 1 << "select a,b,c from t where state='Run'";
    }
    void requestvariants()
    {
        QFETCH(int, vers);
        QFETCH(int, filter);
        QFETCH(QString, text);
        static constexpr tcoldef cols[] = {{"Server"}, {"A"}, {"B"}, {"C"}};
        static constexpr treqvariant variants[] = {{81, "select a,b,c from t%f"}, {710, "select a,b from t%f"}};
        static constexpr tfilteritem states[] = {{"All", ""}, {"Running", " where state='Run'"}};
        static constexpr tfilterdef filters[] = {{"State", states}};
        static constexpr ttabledef d{
            .text = "select a from t%f", .variants = variants, .columns = cols, .filters = filters};
        Ttablewindow w(d);
        QCOMPARE(int(w.filtercombos.size()), 1);
        w.filtercombos[0]->setCurrentIndex(filter);
        QCOMPARE(w.requesttext(vers), text);
    }

    void serveractionneedsarow()
    {
        auto w = open(9, -2, allserverstext);
        QVERIFY(w);
        w->myhg->localgrid->selectionModel()->clearSelection();
        asker.answer = true;
        w->runaction(3);  // "Disable client sessions"
        QVERIFY(asker.questions.isEmpty());
        QCOMPARE(asker.boxes, QStringList{QStringLiteral("Info|Please select a row of the server first.")});
        for (const QString &s : servers)
            QCOMPARE(collector.run(s, QStringLiteral("select availability from status")),
                     QStringList{QStringLiteral("Enabled")});
    }

    void partialanswer()
    {
        // a server that fails is named in the status bar, not hidden
        auto w = std::make_unique<Ttablewindow>(*tabledef(9));
        const QString bad = servers.at(1);
        w->settransport([bad](const QString &serv, int, const tmultireq &, tgrid &recv, const std::atomic<bool> &) {
            if (serv == bad) return tthreadreply{0, 9999};
            recv.appendrow({"1", "Node", "N1", "2026-03-10 10:00:00", "1", "2", "0", "Run"});
            return tthreadreply{1, 0};
        });
        QVERIFY(w->settarget(allserverstext, -2));
        QVERIFY(w->lastmulti().partial());
        QCOMPARE(w->lastcount, int(servers.size()) - 1);
        QVERIFY(w->statusbar->currentMessage().contains(QStringLiteral("no answer from ") + bad));
    }
};

QTEST_MAIN(tst_sessions)
#include "tst_sessions.moc"
