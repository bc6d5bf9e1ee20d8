#include "core/prompts.h"
#include "core/servers.h"
#include "defs/windowcatalogue.h"
#include "main/navigator.h"
#include "main/startwindow.h"
#include "windows/jform.h"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct trecorder : tprompter
{
    QStringList shown;
    void msgbox(const QString &text, const QString &caption) override { shown << caption + u'|' + text; }
    bool question(const QString &, const QString &) override { return false; }
    QString pick;  // the answer of a list choice; empty: cancelled
    QStringList offered;
    std::optional<QString> asklist(const QString &, const QStringList &items) override
    {
        offered = items;
        if (pick.isEmpty()) return std::nullopt;
        return pick;
    }
};
}  // namespace

class tst_navigator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fastpathfilters();
    void fastpathopenssessions();
    void refusals_data();
    void refusals();
    void fiftyfirstwindow();
    void menuwithshiftchoosesserver_data();
    void menuwithshiftchoosesserver();
    void initialselectionbeforebuild();
    void multiserverversionofselection_data();
    void multiserverversionofselection();
    void windowlist();
    void widthbuttons();
    void screenshot();

private:
    QTemporaryDir home;
    trecorder rec;
    std::vector<std::pair<int, QString>> opened;  // id, server
    QStringList initsels;                         // handed to the opener, in order
    std::vector<QPointer<Tjform>> windows;
};

void tst_navigator::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    setprompter(&rec);
    // Sessions running stands in as a bare window that takes the first free slot.
    replacewindowopener(
        9, [this](int id, bool cross, const QString &serv, int col, const QString &initsel) -> Tjform * {
            opened.emplace_back(id, serv);
            initsels << initsel;
            auto *w = new Tjform(id, QStringLiteral("Sessions running"), QStringLiteral("sessions"), cross);
            for (int i = 0; i < openwinslots; ++i)
                if (!glob().openwins[size_t(i)].used) {
                    w->mywinslot = i + 1;
                    glob().openwins[size_t(i)] = topenwin{true, w};
                    break;
                }
            windows.push_back(w);
            return w;
        });
}

void tst_navigator::init()
{
    resetglob();
    resetlogon();
    glob().curcol = 0;
    glob().colarr[0].inuse = true;
    glob().colarr[0].name = QStringLiteral("DEMO");
    const char *names[] = {"ALPHA", "BRAVO", "MAINFRAME"};
    const int vers[] = {610, 530, 720};
    for (int i = 0; i < 3; ++i) {
        tservrec &r = logon().tables[0][size_t(i)];
        r.inuse = true;
        r.con[conname] = QString::fromLatin1(names[i]);
        r.tsmvers = vers[i];
        r.os390 = i == 2;
    }
    logon().loggedon = true;
    logon().systempriv = true;
    refreshservlist();
    selectserv(0);
    rec.shown.clear();
    rec.pick.clear();
    opened.clear();
    initsels.clear();
}

void tst_navigator::menuwithshiftchoosesserver_data()
{
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("server");  // opened on; empty: nothing opened
    QTest::newRow("plain click, current server") << int(Qt::NoModifier) << ""
                                                 << "ALPHA";
    QTest::newRow("shift, chosen server") << int(Qt::ShiftModifier) << "BRAVO"
                                          << "BRAVO";
    QTest::newRow("ctrl, chosen server") << int(Qt::ControlModifier) << "MAINFRAME"
                                         << "MAINFRAME";
    QTest::newRow("shift, cancelled") << int(Qt::ShiftModifier) << ""
                                      << "";
}

void tst_navigator::menuwithshiftchoosesserver()
{
    QFETCH(int, mods);
    QFETCH(QString, pick);
    QFETCH(QString, server);
    installstartwindow();
    rec.pick = pick;
    openfrommenu(9, Qt::KeyboardModifiers(mods));
    if (server.isEmpty()) {
        QVERIFY(opened.empty());
        return;
    }
    QCOMPARE(int(opened.size()), 1);
    QCOMPARE(opened[0].second, server);
    // a window that can show several servers is offered all of them too
    if (mods != Qt::NoModifier) QVERIFY(rec.offered.contains(allserverstext));
}

void tst_navigator::initialselectionbeforebuild()
{
    QVERIFY(startwindow(9, QStringLiteral("ALPHA"), QStringLiteral("NODE7")) > 0);
    QCOMPARE(initsels, QStringList{QStringLiteral("NODE7")});
}

void tst_navigator::multiserverversionofselection_data()
{
    QTest::addColumn<QList<int>>("chosen");  // server indexes in curview
    QTest::addColumn<QString>("shown");      // "" nothing
    QTest::addColumn<int>("result");
    // "Exports" needs 5.5.0; BRAVO is 5.3.0
    QTest::newRow("selection above the need") << QList<int>{0, 2} << "" << 1;
    QTest::newRow("selection below the need")
        << QList<int>{1} << "Info|You need at least version 5.5.0 of ISP for this function to work" << -1;
}

void tst_navigator::multiserverversionofselection()
{
    QFETCH(QList<int>, chosen);
    QFETCH(QString, shown);
    QFETCH(int, result);
    for (int i = 0; i < 3; ++i) logon().tables[0][size_t(i)].genbol[genbolcross] = true;
    curview() = tservview{};
    for (int i : chosen) curview()[0][size_t(i)] = true;
    QCOMPARE(startwindow(8, QStringLiteral("2 server(s)"), QString(), -3), result);
    QCOMPARE(rec.shown, shown.isEmpty() ? QStringList() : QStringList{shown});
}

void tst_navigator::cleanup()
{
    for (auto &w : windows) delete w.data();
    windows.clear();
}

void tst_navigator::fastpathfilters()
{
    Tnavigator_f nav;
    QCOMPARE(nav.fastlist->count(), 438);
    nav.fastedit->setText(QStringLiteral("def"));
    QCOMPARE(nav.fastlist->count(), 55);
    QCOMPARE(nav.fastlist->item(0)->text(), QStringLiteral("Assign defmgmtclass"));
    nav.fastedit->setText(QString());
    QCOMPARE(nav.fastlist->count(), 438);
}

void tst_navigator::fastpathopenssessions()
{
    Tnavigator_f nav;
    nav.installhooks();
    nav.fastedit->setText(QStringLiteral("query ses"));
    QCOMPARE(nav.fastlist->count(), 1);
    QTest::keyClick(nav.fastedit, Qt::Key_Down);
    QCOMPARE(nav.fastlist->currentRow(), 0);
    QTest::keyClick(nav.fastlist, Qt::Key_Return);
    QCOMPARE(int(opened.size()), 1);
    QCOMPARE(opened[0].first, 9);
    QCOMPARE(opened[0].second, QStringLiteral("ALPHA"));
    QVERIFY(rec.shown.isEmpty());
    // A version-gated entry on a 5.3.0 server: refused with three numbers.
    selectserv(1);
    nav.fastedit->setText(QStringLiteral("shred data"));
    nav.fastpath_select(nav.fastlist->item(0)->data(Qt::UserRole).toInt());
    QCOMPARE(rec.shown,
             QStringList{QStringLiteral("Info|You need at least version 5.4.0 of ISP for this function to work")});
}

void tst_navigator::refusals_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("shown");
    QTest::newRow("not built yet") << 3 << "ALPHA"
                                   << "Information|This function has not been implemented";
    QTest::newRow("unknown server") << 9 << "NOSUCH"
                                    << "Info|The server NOSUCH is not defined in this collector";
    QTest::newRow("OS/390 target, not current") << 31 << "MAINFRAME"
                                                << "Info|This function does not work for OS/390 servers";
    QTest::newRow("86 on 6.1.0") << 86 << "ALPHA"
                                 << "Info|This function is not supported for version 6.1.0 of ISP";
}

void tst_navigator::refusals()
{
    QFETCH(int, id);
    QFETCH(QString, server);
    QFETCH(QString, shown);
    QCOMPARE(startwindow(id, server), -1);
    QCOMPARE(rec.shown, QStringList{shown});
    QVERIFY(opened.empty());
    for (const topenwin &e : glob().openwins) QVERIFY(!e.used);
}

void tst_navigator::fiftyfirstwindow()
{
    for (int i = 1; i <= openwinslots; ++i) QCOMPARE(startwindow(9), i);
    QCOMPARE(startwindow(9), -1);
    QCOMPARE(rec.shown, QStringList{QStringLiteral("Info|No more windows can be opened, try closing some")});
    QCOMPARE(int(opened.size()), openwinslots);
}

void tst_navigator::windowlist()
{
    Tnavigator_f nav;
    QLabel a, b;
    nav.addtowindowlist(QStringLiteral("Sessions running (ALPHA)"), 3, &a);
    nav.addtowindowlist(QStringLiteral("Processes running (BRAVO)"), 7, &b);
    nav.removefromwindowlist(3);
    nav.removefromwindowlist(42);
    QCOMPARE(nav.winlist->count(), 1);
    QCOMPARE(nav.winlist->item(0)->text(), QStringLiteral("Processes running (BRAVO)"));
    // The server list: upper-cased names of the collector's servers.
    QCOMPARE(nav.servlist->count(), 3);
    QCOMPARE(nav.servlist->item(2)->text(), QStringLiteral("MAINFRAME"));
    QVERIFY(!nav.collist->isVisibleTo(&nav));
}

void tst_navigator::widthbuttons()
{
    Tnavigator_f nav;
    nav.resize(150, 600);
    nav.narrow();
    QCOMPARE(nav.width(), 140);
    nav.narrow();
    QCOMPARE(nav.width(), 140);
    nav.widen();
    QCOMPARE(nav.width(), 155);

    // A double-click on a pane's caption folds and unfolds it like its button.
    QLabel *caption = nullptr;
    for (QLabel *l : nav.findChildren<QLabel *>())
        if (l->text() == QLatin1String("Fast path")) caption = l;
    QVERIFY(caption);
    QVERIFY(nav.fastexpanded);
    QTest::mouseDClick(caption, Qt::LeftButton);
    QVERIFY(!nav.fastexpanded);
    QVERIFY(nav.fastlist->isHidden());
    QTest::mouseDClick(caption, Qt::LeftButton);
    QVERIFY(nav.fastexpanded);
}

void tst_navigator::screenshot()
{
    glob().statcode[0][0] = 1;
    glob().statcode[0][1] = 3;
    glob().statcode[0][2] = 6;
    glob().colarr[1].inuse = true;
    glob().colarr[1].name = QStringLiteral("BACKUP SITE");
    Tnavigator_f nav;
    QVERIFY(nav.collist->isVisibleTo(&nav));
    QCOMPARE(nav.collist->count(), 2);
    nav.resize(190, 760);
    nav.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    const QString out = qEnvironmentVariable("KORVALA_SHOTS", QDir::tempPath()) + QStringLiteral("/navigator.png");
    QVERIFY(nav.grab().save(out));
}

QTEST_MAIN(tst_navigator)
#include "tst_navigator.moc"
