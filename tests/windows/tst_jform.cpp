// The data window base: targets and captions, server views, window records,
// bounds, version gating in multi-server mode, the top bar's countdown.
#include "common/temphome.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/servers.h"
#include "windows/jform.h"
#include "windows/topbar.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
class answeringprompter : public tprompter
{
public:
    bool answer = false;
    QStringList questions;
    void msgbox(const QString &, const QString &) override {}
    bool question(const QString &text, const QString &) override
    {
        questions << text;
        return answer;
    }
    QString pick;
    QStringList offered;
    std::optional<QString> asklist(const QString &, const QStringList &items) override
    {
        offered = items;
        if (pick.isEmpty()) return std::nullopt;
        return pick;
    }
};

class testwindow : public Tjform
{
public:
    explicit testwindow(bool cross = true) : Tjform(42, QStringLiteral("Test window"), QStringLiteral("Ttest_f"), cross)
    {}
    int builds = 0, updates = 0;
    QString duringbuild;
    void buildcontent() override
    {
        ++builds;
        startbuild();
        duringbuild = windowTitle();
        endbuild();
    }
    void updatecontent() override
    {
        ++updates;
        Tjform::updatecontent();
    }
};

tservview viewwith(int col, int serv)
{
    tservview v{};
    v[size_t(col)][size_t(serv)] = true;
    return v;
}
}  // namespace

class tst_jform : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    answeringprompter asker;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        usetemphome(home.path());
        initfolders();
        QVERIFY(QDir().mkpath(userdir()));
        setprompter(&asker);
    }
    void cleanupTestCase() { setprompter(nullptr); }
    void init()
    {
        resetglob();
        resetlogon();
        curview() = tservview{};
        asker.questions.clear();
    }

    void captions_data()
    {
        QTest::addColumn<QString>("serv");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("cross");
        QTest::addColumn<QString>("printhead");  // the caption up to its first "("
        QTest::newRow("one server") << QStringLiteral("LYRA") << 0 << false << "LYRA : Test window";
        QTest::newRow("current collector") << QStringLiteral("VEGA") << -1 << false << "VEGA : Test window";
        QTest::newRow("all servers") << allserverstext << -2 << true << "All servers : Test window";
        QTest::newRow("ad-hoc selection") << QStringLiteral("3 server(s)") << -3 << true << "3 server";
    }
    void captions()
    {
        QFETCH(QString, serv);
        QFETCH(int, col);
        QFETCH(bool, cross);
        QFETCH(QString, printhead);
        testwindow w;
        QVERIFY(w.settarget(serv, col));
        QCOMPARE(w.builds, 1);
        QCOMPARE(w.duringbuild, serv + QStringLiteral(" : Test window  (updating)"));
        QVERIFY(w.windowTitle().startsWith(serv + QStringLiteral(" : Test window  (")));
        QVERIFY(!w.windowTitle().contains(QStringLiteral("updating")));
        QVERIFY(w.onscreen);
        QCOMPARE(w.crossmode, cross);
        QCOMPARE(w.pmytcol, cross ? -2 : col);
        QCOMPARE(w.mycontent, serv);
        QCOMPARE(w.getprinthead(), printhead);
    }

    void multiservertargetonsingleserverwindow()
    {
        testwindow w(false);
        QVERIFY(w.settarget(QStringLiteral("LYRA"), 0));
        QVERIFY(!w.settarget(allserverstext, -2));
        QCOMPARE(w.builds, 1);
        QCOMPARE(w.pmytcol, 0);
        QVERIFY(!w.crossmode);
    }

    void views()
    {
        glob().allview = viewwith(0, 1);
        curview() = viewwith(2, 2);
        QVERIFY(writeservview(QStringLiteral("Tapes"), viewwith(3, 4)));
        QVERIFY(writeservview(allserverstext, viewwith(5, 5)));

        testwindow w;
        QVERIFY(w.settarget(QStringLiteral("Tapes"), -4));
        QCOMPARE(w.myview, viewwith(3, 4));
        QCOMPARE(w.pmytcol, -2);
        // "All servers" is every known server whatever file has that name
        QVERIFY(w.settarget(allserverstext, -2));
        QCOMPARE(w.myview, glob().allview);
        QVERIFY(w.settarget(QStringLiteral("2 server(s)"), -3));
        QCOMPARE(w.myview, curview());
        QVERIFY(asker.questions.isEmpty());
    }

    void viewfilegone_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("declined") << false;
        QTest::newRow("accepted") << true;
    }
    void viewfilegone()
    {
        QFETCH(bool, yes);
        curview() = viewwith(1, 7);
        testwindow w;
        QVERIFY(w.settarget(QStringLiteral("LYRA"), 0));
        asker.answer = yes;
        QCOMPARE(w.settarget(QStringLiteral("Gone view"), -2), yes);
        QCOMPARE(asker.questions.size(), 1);
        QVERIFY(asker.questions[0].contains(QStringLiteral("Gone view")));
        QCOMPARE(w.builds, yes ? 2 : 1);
        QCOMPARE(w.crossmode, yes);
        QCOMPARE(w.pmytserv, yes ? QStringLiteral("Gone view") : QStringLiteral("LYRA"));
        if (yes) QCOMPARE(w.myview, curview());
    }

    void viewfilewrongsize()
    {
        QFile f(servviewpath(QStringLiteral("Short")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(650, '\1'));
        f.close();
        QString why;
        QVERIFY(!readservview(QStringLiteral("Short"), &why));
        QVERIFY(why.contains(QStringLiteral("650")));
        testwindow w;
        asker.answer = false;
        QVERIFY(!w.settarget(QStringLiteral("Short"), -2));
        QCOMPARE(asker.questions.size(), 1);
    }

    void viewbytes()
    {
        const tservview v = viewwith(20, 30);
        const QByteArray b = encodeservview(v);
        QCOMPARE(b.size(), 651);
        QCOMPARE(b.at(20 * 31 + 30), '\1');
        QCOMPARE(b.count('\1'), 1);
        QCOMPARE(*decodeservview(b), v);
    }

    void windowrecord()
    {
        twindowrec r{-5, 10, 640, 480, 9, -2, QStringLiteral("All servers"), viewwith(4, 2)};
        const QByteArray b = encodewindowrec(r);
        QCOMPARE(b.size(), 760);
        QCOMPARE(uint8_t(b.at(28)), uint8_t(11));
        QCOMPARE(b.mid(29, 11), QByteArray("All servers"));
        QCOMPARE(b.at(109 + 4 * 31 + 2), '\1');
        const auto back = decodewindowrec(b);
        QVERIFY(back);
        QCOMPARE(back->left, -5);
        QCOMPARE(back->col, -2);
        QCOMPARE(back->content, r.content);
        QCOMPARE(back->view, r.view);
        QVERIFY(!decodewindowrec(b.left(759)));
    }

    void newwindowbounds()
    {
        testwindow w;
        w.setGeometry(100, 120, 500, 300);
        QByteArray stream;
        w.savebounds(&stream, 15);
        const twinposrec *e = glob().winpos.at(42);
        QVERIFY(e && e->stored());
        QCOMPARE(QRect(e->left, e->top, e->width, e->height), QRect(115, 135, 500, 300));
        QCOMPARE(stream.size(), 760);
        QCOMPARE(decodewindowrec(stream)->left, 100);
    }

    void multiserverversions()
    {
        testwindow w;
        QVERIFY(w.settarget(allserverstext, -2));
        // no connected server in the view: every test passes
        QCOMPARE(w.servvers(), 999);
        QVERIFY(w.checkvers(81));

        glob().colarr[0].inuse = true;
        for (int i : {0, 1}) {
            tservrec &r = logon().tables[0][size_t(i)];
            r.inuse = true;
            r.genbol[genbolcross] = true;
            r.con[conname] = i == 0 ? QStringLiteral("OLD") : QStringLiteral("NEW");
            r.tsmvers = i == 0 ? 535 : 817;
        }
        QCOMPARE(w.servvers(), 535);
        QVERIFY(!w.checkvers(54));  // 540 > 535
        QVERIFY(w.checkvers(53));
        logon().tables[0][0].perm = true;  // set offline: no longer counts
        QCOMPARE(w.servvers(), 817);
    }

    void timercountdown()
    {
        testwindow w;
        QVERIFY(w.settarget(QStringLiteral("LYRA"), 0));
        Ttopbar_f *bar = w.topbar;
        QCOMPARE(bar->serverbut->text(), QStringLiteral("Server(s)..."));
        QVERIFY(!bar->wincombo->isVisibleTo(&w));
        bar->starttimer();
        QVERIFY(bar->timerbut->isChecked());
        QCOMPARE(bar->tcount, 60);
        QCOMPARE(bar->msglabel->text(), QStringLiteral("Update in 60 seconds."));
        for (int i = 0; i < 11; ++i) bar->tick();
        QCOMPARE(bar->msglabel->text(), QStringLiteral("Update in 5 seconds."));
        QCOMPARE(w.updates, 0);
        bar->tick();
        QCOMPARE(w.updates, 1);
        QCOMPARE(bar->tcount, 60);
        QCOMPARE(bar->msglabel->text(), QStringLiteral("Update in 60 seconds."));
        bar->timerbut->setChecked(false);
        QVERIFY(!bar->timerupdate->isActive());
        QCOMPARE(bar->msglabel->text(), QStringLiteral("Updating stopped."));
    }

    void relatedwindows()
    {
        testwindow w;
        w.topbar->setrelated({{QStringLiteral("Zeta"), 7}, {QStringLiteral("Self"), 42}, {QStringLiteral("Alpha"), 3}});
        QCOMPARE(w.topbar->wincombo->count(), 3);
        QCOMPARE(w.topbar->wincombo->itemText(0), QStringLiteral("Select related windows..."));
        QCOMPARE(w.topbar->wincombo->itemText(1), QStringLiteral("Alpha"));
        QVERIFY(w.topbar->wincombo->isVisibleTo(&w));
        w.topbar->setrelated({{QStringLiteral("Self"), 42}});
        QVERIFY(!w.topbar->wincombo->isVisibleTo(&w));
    }

    void serverchoice_data()
    {
        QTest::addColumn<bool>("cross");
        QTest::addColumn<int>("minlevel");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("col");
        QTest::newRow("one server") << false << 0 << "NEW" << QStringList{"NEW", "OLD"} << 0;
        QTest::newRow("too old left out") << false << 71 << "NEW" << QStringList{"NEW"} << 0;
        QTest::newRow("all servers") << true << 0 << "All servers" << QStringList{"NEW", "OLD", "All servers", "Tapes"}
                                     << -2;
        QTest::newRow("a view") << true << 0 << "Tapes" << QStringList{"NEW", "OLD", "All servers", "Tapes"} << -4;
        QTest::newRow("cancelled") << true << 0 << "" << QStringList{"NEW", "OLD", "All servers", "Tapes"} << 99;
    }
    void serverchoice()
    {
        QFETCH(bool, cross);
        QFETCH(int, minlevel);
        QFETCH(QString, pick);
        QFETCH(QStringList, offered);
        QFETCH(int, col);
        glob().colarr[0].inuse = true;
        glob().servviews = QStringList{QStringLiteral("Tapes")};
        for (int i : {0, 1}) {
            tservrec &r = logon().tables[0][size_t(i)];
            r.inuse = true;
            r.con[conname] = i == 0 ? QStringLiteral("OLD") : QStringLiteral("NEW");
            r.tsmvers = i == 0 ? 535 : 817;
        }
        asker.pick = pick;
        QString serv;
        int got = 99;
        QCOMPARE(choosefromlist(minlevel, cross, serv, got), !pick.isEmpty());
        QCOMPARE(asker.offered, offered);
        QCOMPARE(got, col);
        if (!pick.isEmpty()) QCOMPARE(serv, pick);
    }

    void closerefusedwhilewaiting()
    {
        testwindow w;
        w.gettingdata = true;
        QVERIFY(!w.FormCloseQuery());
        w.gettingdata = false;
        QVERIFY(w.FormCloseQuery());
    }
};

QTEST_MAIN(tst_jform)
#include "tst_jform.moc"
