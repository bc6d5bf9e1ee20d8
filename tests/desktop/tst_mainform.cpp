// The main bar against the stand-in collector's demonstration site: one
// button per server in its status colour, the server popup's requests, a lost
// server and a lost collector, windows opened from the navigator and the fast
// path, and a window configuration saved and opened again.
#include "common/democollector.h"
#include "config/win/vieweropts.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "core/request.h"
#include "core/servers.h"
#include "defs/windowcatalogue.h"
#include "main/background.h"
#include "main/gadgets.h"
#include "main/mainform.h"
#include "main/navigator.h"
#include "main/statusimages.h"
#include "main/statuslogic.h"
#include "windows/gengrid.h"
#include "windows/headgrid.h"
#include "windows/jform.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

namespace {
class quietprompter : public tprompter
{
public:
    QStringList boxes;
    bool answer = true;
    void msgbox(const QString &text, const QString &caption) override { boxes << caption + u'|' + text; }
    bool question(const QString &, const QString &) override { return answer; }
};

// The visible buttons, left to right and top to bottom: caption and colour.
QList<QPair<QString, unsigned>> visiblebuttons(const Tmainform_f &m)
{
    QList<QPair<QString, unsigned>> out;
    for (const tserverbutton &b : m.butarr)
        if (!b.label->isHidden()) out << qMakePair(b.label->text().trimmed(), b.colour);
    return out;
}

const tserverbutton *buttonof(const Tmainform_f &m, const QString &name)
{
    for (const tserverbutton &b : m.butarr)
        if (!b.label->isHidden() && b.label->text().trimmed() == name) return &b;
    return nullptr;
}

int slotof(const QString &name) { return serverindexbyname(0, name); }

QAction *findaction(QWidget *w, const QString &text)
{
    for (QAction *a : w->findChildren<QAction *>())
        if (a->text() == text) return a;
    return nullptr;
}

std::vector<Tjform *> openwindows(int tag)
{
    std::vector<Tjform *> out;
    for (const topenwin &e : glob().openwins)
        if (auto *w = qobject_cast<Tjform *>(e.window.data()); e.used && w && w->tag == tag) out.push_back(w);
    return out;
}

void closeall()
{
    for (const topenwin &e : glob().openwins)
        if (auto *w = qobject_cast<QWidget *>(e.window.data())) w->close();
    QApplication::processEvents();
}

void saveshot(QWidget *w, const QString &file)
{
    const QByteArray dir = qgetenv("KORVALA_SHOTS");
    if (!dir.isEmpty()) w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(file));
}
}  // namespace

class tst_mainform : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    quietprompter asker;
    QStringList servers;
    std::unique_ptr<Tmainform_f> main;

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        collector.checkhealth();
        servers = collector.viewerlogon(home.path());
        QCOMPARE(servers.size(), 4);
        setprompter(&asker);
        logon().loggedon = true;
        logon().systempriv = true;
        selectserv(logon().servindex.first());
        main = std::make_unique<Tmainform_f>();
        main->resize(1100, 100);
        main->show();
        main->statusupdate();
    }

    void cleanupTestCase()
    {
        closeall();
        main.reset();
        setprompter(nullptr);
    }

    void onebuttonperserverinitsstatuscolour()
    {
        const auto shown = visiblebuttons(*main);
        QStringList names;
        for (const auto &b : shown) names << b.first;
        QStringList sorted = servers;
        for (QString &s : sorted) s = s.toUpper();
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
        // Every colour is the one of the code the collector's flags give.
        for (const auto &b : shown) {
            const tservrec *r = serverrecord(0, slotof(b.first));
            QVERIFY(r);
            QCOMPARE(b.second, *codecolour(r->genint[0]));
        }
        // The demo site has a server with error messages pending and one
        // with an operator request waiting (that one flashes).
        QCOMPARE(buttonof(*main, QStringLiteral("LYRA"))->colour, 0xFFFF80u);
        QVERIFY(buttonof(*main, QStringLiteral("VEGA"))->flashing);
        QVERIFY(!main->attentionpanel->isHidden());
        QVERIFY(buttonof(*main, QStringLiteral("VEGA"))
                    ->label->toolTip()
                    .contains(QStringLiteral("Attention items exist")));
        saveshot(main.get(), QStringLiteral("mainform.png"));
    }

    void popupsetsaserverofflineandonline()
    {
        const int orion = slotof(QStringLiteral("ORION"));
        QVERIFY(orion >= 0);
        QAction *off = findaction(main.get(), QStringLiteral("Set server offline"));
        QAction *on = findaction(main.get(), QStringLiteral("Set server online"));
        QVERIFY(off && on);
        main->popupserver = orion;
        off->trigger();
        QCOMPARE(buttonof(*main, QStringLiteral("ORION"))->colour, 0x808080u);
        QVERIFY(
            buttonof(*main, QStringLiteral("ORION"))->label->toolTip().endsWith(QStringLiteral("\r\nManual offline")));
        on->trigger();
        QCOMPARE(buttonof(*main, QStringLiteral("ORION"))->colour, 0x80FF80u);
    }

    void resetflashingstopsthebutton()
    {
        main->popupserver = slotof(QStringLiteral("VEGA"));
        findaction(main.get(), QStringLiteral("Reset flashing signal"))->trigger();
        QVERIFY(!buttonof(*main, QStringLiteral("VEGA"))->flashing);
        QCOMPARE(buttonof(*main, QStringLiteral("VEGA"))->colour, 0x80FF80u);
    }

    // ALTAIR's periodic check results (its log usage, offline drive and paths)
    // make it flash; reset, it stays marked without flashing while the
    // results stand; acknowledged in the results window, the mark is gone.
    void checkresultsflashuntilacknowledged()
    {
        const int altair = slotof(QStringLiteral("ALTAIR"));
        const auto button = [this] { return buttonof(*main, QStringLiteral("ALTAIR")); };
        QVERIFY(button()->flashing);
        QVERIFY(button()->label->toolTip().contains(QStringLiteral("Attention items exist")));
        QCOMPARE(serverrecord(0, altair)->genint[0], 2);

        main->popupserver = altair;
        findaction(main.get(), QStringLiteral("Reset flashing signal"))->trigger();
        collector.checkhealth();
        main->statusupdate();
        QVERIFY(!button()->flashing);
        QVERIFY(!button()->label->toolTip().contains(QStringLiteral("Attention items exist")));
        QCOMPARE(serverrecord(0, altair)->genint[0], 2);
        QCOMPARE(button()->colour, 0x80FF80u);
        QVERIFY(!main->attentionpanel->isHidden());

        for (const QString key : {QStringLiteral("ALTAIR:1"), QStringLiteral("ALTAIR:5"), QStringLiteral("ALTAIR:6")}) {
            tgrid none;
            trequestin in;
            in.kind = QStringLiteral("P");
            in.p1 = QStringLiteral("K");
            in.p2 = key;
            QCOMPARE(request(in, treceiver(none)).rc, 0);
        }
        collector.checkhealth();
        main->statusupdate();
        QCOMPARE(serverrecord(0, altair)->genint[0], 1);
        QVERIFY(!button()->flashing);
        QCOMPARE(button()->colour, 0x80FF80u);
    }

    void lostserverturnsredwithawarning()
    {
        QFile down(QDir(collector.datadir()).filePath(QStringLiteral("down.txt")));
        QVERIFY(down.open(QIODevice::WriteOnly));
        down.write("ALTAIR\n");
        down.close();
        collector.checkhealth();
        main->statusupdate();
        QCOMPARE(buttonof(*main, QStringLiteral("ALTAIR"))->colour, 0xFF8080u);
        QCOMPARE(main->balloon.kind, 2);
        QCOMPARE(main->balloon.text, QStringLiteral("ALTAIR is no longer available to the collector"));
        QCOMPARE(main->tray->toolTip(), QStringLiteral("Korvala, connection to an ISP server has been lost"));

        QVERIFY(down.remove());
        collector.checkhealth();
        main->statusupdate();
        QCOMPARE(main->balloon.kind, 1);
        QCOMPARE(main->balloon.text, QStringLiteral("ALTAIR is now online again"));
    }

    void sessionsopenfromnavigatorandfastpath()
    {
        closeall();
        Tnavigator_f *nav = main->navigator;
        QVERIFY(nav);
        // The fast path: the entry that is the sessions window.
        nav->fastedit->setText(QStringLiteral("query ses"));
        int found = -1;
        for (int i = 0; i < nav->fastlist->count(); ++i) {
            const int idx = nav->fastlist->item(i)->data(Qt::UserRole).toInt();
            const tfastpathrec &r = fastpathrecs()[size_t(idx)];
            if (r.typ == 0 && r.data == 9) found = idx;
        }
        QVERIFY(found >= 0);
        nav->fastpath_select(found);
        QCOMPARE(openwindows(9).size(), size_t(1));

        // A list entry of the fast path: the shredding status in the generic table window.
        nav->fastedit->setText(QStringLiteral("query shredstatus"));
        QCOMPARE(nav->fastlist->count(), 1);
        nav->fastpath_select(nav->fastlist->item(0)->data(Qt::UserRole).toInt());
        QVERIFY(gengrid_f()->isVisible());
        QCOMPARE(gengrid_f()->capsave, QStringLiteral("Shredding status"));
        QCOMPARE(gengrid_f()->myhg->model()->visiblerows(), 1);
        QCOMPARE(gengrid_f()->myhg->model()->rawtext(0, 0), QStringLiteral("NO"));
        gengrid_f()->hide();

        // The "Operations" group's popup.
        QLabel *ops = nullptr;
        for (QLabel *l : nav->grouplabels)
            if (l->text() == QLatin1String("Operations")) ops = l;
        QVERIFY(ops);
        bool picked = false;
        QTimer::singleShot(0, [&picked] {
            auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!m) return;
            for (QAction *a : m->actions())
                if (a->text() == QLatin1String("Sessions running")) {
                    picked = true;
                    m->close();
                    a->trigger();
                }
        });
        QTest::mouseClick(ops, Qt::LeftButton);
        QVERIFY(picked);
        QCOMPARE(openwindows(9).size(), size_t(2));
        // Both are listed in the "Windows" menu.
        int listed = 0;
        for (QAction *a : main->windowsmenu->actions())
            if (a->data().isValid() && a->data().toInt() >= 1) ++listed;
        QCOMPARE(listed, 2);
        closeall();
        listed = 0;
        for (QAction *a : main->windowsmenu->actions())
            if (a->data().isValid() && a->data().toInt() >= 1) ++listed;
        QCOMPARE(listed, 0);
    }

    void windowconfigurationsavedandopenedagain()
    {
        closeall();
        QAction *sessions = findaction(main.get(), QStringLiteral("Sessions running"));
        QVERIFY(sessions);
        sessions->trigger();
        auto open = openwindows(9);
        QCOMPARE(open.size(), size_t(1));
        open.front()->setGeometry(120, 200, 640, 300);
        QApplication::processEvents();
        main->wincombo->setEditText(QStringLiteral("night shift"));
        main->savewinconfig();
        QVERIFY(QFile::exists(userdir() + QStringLiteral("night shift.wnd")));
        QCOMPARE(QFileInfo(userdir() + QStringLiteral("night shift.wnd")).size(), 760);
        closeall();
        QVERIFY(openwindows(9).empty());

        main->loadwinconfig();
        QVERIFY(main->wincombo->findText(QStringLiteral("night shift")) >= 0);
        main->wincombo->setCurrentIndex(main->wincombo->findText(QStringLiteral("night shift")));
        emit main->wincombo->activated(main->wincombo->currentIndex());
        open = openwindows(9);
        QCOMPARE(open.size(), size_t(1));
        QCOMPARE(open.front()->size(), QSize(640, 300));

        // An empty name saves and deletes nothing.
        main->wincombo->setEditText(QString());
        main->savewinconfig();
        main->deletewinconfig();
        QCOMPARE(QDir(userdir()).entryList({QStringLiteral("*.wnd")}).size(), 1);
        main->wincombo->setEditText(QStringLiteral("night shift"));
        asker.answer = true;
        main->deletewinconfig();
        QVERIFY(!QFile::exists(userdir() + QStringLiteral("night shift.wnd")));
        closeall();
    }

    // "OK" in the viewer options shows and hides the desktop's parts at once:
    // the gadget column, the navigator and the background, which fills what
    // the other two leave; the "Windows" menu's check marks follow.
    void vieweroptionstakeeffectonok()
    {
        closeall();
        const auto options = [this] {
            findaction(main.get(), QStringLiteral("Viewer options"))->trigger();
            for (const topenwin &e : glob().openwins)
                if (auto *w = qobject_cast<Tvieweropts_f *>(e.window.data()); e.used && w) return w;
            return static_cast<Tvieweropts_f *>(nullptr);
        };
        const auto tick = [](Tvieweropts_f *w, int tag, bool on) {
            qobject_cast<QCheckBox *>(w->form.control(tag))->setChecked(on);
        };
        const auto marked = [this](const char *entry) {
            return findaction(main.get(), QString::fromLatin1(entry))->isChecked();
        };
        const QRect work = main->screen()->availableGeometry();
        QVERIFY(!main->gadgets->isHidden());
        QVERIFY(!main->navigator->isHidden());

        Tvieweropts_f *w = options();
        QVERIFY(w);
        tick(w, 235, false);  // "Show gadget window"
        tick(w, 226, false);  // "Show navigator window"
        QVERIFY(w->okclick());
        QVERIFY(main->gadgets->isHidden());
        QVERIFY(main->navigator->isHidden());
        QVERIFY(!main->background->isHidden());
        QVERIFY(!marked("Gadgets on/off"));
        QVERIFY(!marked("Navigator on/off"));
        QVERIFY(marked("Background on/off"));
        QCOMPARE(main->background->geometry().left(), work.left());
        QCOMPARE(main->background->geometry().right(), work.right());
        w->close();

        w = options();
        tick(w, 235, true);
        tick(w, 226, true);
        tick(w, 227, false);  // "Show background"
        QVERIFY(w->okclick());
        QVERIFY(!main->gadgets->isHidden());
        QVERIFY(!main->navigator->isHidden());
        QVERIFY(main->background->isHidden());
        QVERIFY(marked("Gadgets on/off"));
        QVERIFY(marked("Navigator on/off"));
        QVERIFY(!marked("Background on/off"));
        QCOMPARE(main->gadgets->geometry().right(), work.right());
        w->close();

        w = options();
        tick(w, 227, true);
        QVERIFY(w->okclick());
        QVERIFY(!main->background->isHidden());
        QCOMPARE(main->background->geometry().left(), main->navigator->geometry().right() + 1);
        // up to the gadget column, unless the screen is narrower than the background's least width
        const int space = main->gadgets->geometry().left() - main->background->geometry().left();
        QCOMPARE(main->background->width(), std::max(space, main->background->minimumSizeHint().width()));
        saveshot(w, QStringLiteral("vieweropts.png"));
        w->close();
        closeall();
    }

    void emaillogopenswhatthecollectorwrote()
    {
        // The loss and return of ALTAIR above are in the collector's mail log.
        folders().editorpath = QStringLiteral("true");
        const QString path = tempdir() + QStringLiteral("maillog.txt");
        QDir().mkpath(tempdir());
        QFile::remove(path);
        main->emaillog();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(f.readAll());
        QVERIFY2(text.contains(QStringLiteral("ALTAIR")), qPrintable(text));
        QVERIFY(!text.contains(QChar(0)));
    }

    void collectorselectorfollowseverycycle()
    {
        // A second collector nobody answers for.
        tcolrec &second = glob().colarr[1];
        second.inuse = true;
        second.online = true;
        second.host = QStringLiteral("127.0.0.1");
        second.port = 1;
        second.name = QStringLiteral("Far away");
        main->statusupdate();
        QVERIFY(!main->colcombo->isHidden());
        QCOMPARE(main->colcombo->count(), 2);
        QCOMPARE(main->colcombo->itemText(main->colcombo->currentIndex()), QStringLiteral("Demo"));
        const auto iconof = [this](int i) { return main->colcombo->itemIcon(i).pixmap(16).toImage(); };
        QCOMPARE(iconof(1), statusicon(7).pixmap(16).toImage());
        QCOMPARE(main->overall, 7);
        // Set offline from the navigator: left out of the cycle, and its icon
        // changes on the next one although the selector was not empty.
        second.online = false;
        main->statusupdate();
        QCOMPARE(iconof(1), statusicon(0).pixmap(16).toImage());
        QVERIFY(main->overall != 7);
        second = tcolrec{};
        main->statusupdate();
        QVERIFY(main->colcombo->isHidden());
    }

    void lostcollectoranimatesthetray()
    {
        collector.stop();
        main->statusupdate();
        QCOMPARE(main->overall, 7);
        QVERIFY(main->animtimer.isActive());
        QCOMPARE(main->tray->toolTip(), QStringLiteral("Korvala, connection to a collector has been lost"));
        QCOMPARE(main->balloon.kind, 3);
        QCOMPARE(main->balloon.title, QStringLiteral("Error"));
        QCOMPARE(main->balloon.text, QStringLiteral("Connection to a collector has been lost !"));
        // The servers keep the colours of their last answer.
        QCOMPARE(buttonof(*main, QStringLiteral("LYRA"))->colour, 0xFFFF80u);
    }
};

QTEST_MAIN(tst_mainform)
#include "tst_mainform.moc"
