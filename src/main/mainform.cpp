#include "mainform.h"
#include "background.h"
#include "config/win/servsetup.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "core/request.h"
#include "core/requesthooks.h"
#include "core/selcols.h"
#include "core/servers.h"
#include "core/version.h"
#include "defs/menutable.h"
#include "defs/windowcatalogue.h"
#include "desktop.h"
#include "gadgets.h"
#include "monitor/monitor.h"
#include "navigator.h"
#include "serverpopup.h"
#include "sounds.h"
#include "startwindow.h"
#include "statusimages.h"
#include "statuslogic.h"
#include "verscheck.h"
#include "winconfig.h"
#include "windows/jform.h"
#include "windows/logon.h"
#include "windows/newlogon.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace {
constexpr int optserverchange = 1;  // integer 1: 0 leave, 1 move, 2 ask
constexpr int optautoupdate = 4;    // integer 4: the initial automatic-update entry
constexpr int flagsoundred = 202, flagsoundrequests = 203, flagsoundyellow = 204;
constexpr int flagnavigator = 226, flagbackground = 227, flaghints = 228, flagclosewindows = 233, flagballoons = 234,
              flaggadgets = 235;
constexpr int maxcollectors = 20;
constexpr int emaillogsize = 40000000;

// The "Windows" menu's on/off entries and the viewer option each one shows.
constexpr struct
{
    int id, flag;
} toggletable[] = {{tmenuid::backgroundonoff, flagbackground},
                   {tmenuid::gadgetsonoff, flaggadgets},
                   {tmenuid::hintsonoff, flaghints},
                   {tmenuid::navigatoronoff, flagnavigator}};

const QString initmessage = QStringLiteral("initmessage");
const QString winconfig = QStringLiteral("winconfig");
const QString lastmonitor = QStringLiteral("lastmonitor");

bool opt(int tag) { return glob().viewopts.optflag(tag); }

QString rgb(unsigned c) { return QStringLiteral("#%1").arg(c, 6, 16, QLatin1Char('0')); }

void paint(QLabel *l, unsigned colour)
{
    l->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: black; border: 1px solid black; }").arg(rgb(colour)));
}

tservflags flagsof(const tservrec &r)
{
    tservflags f;
    f.inuse = r.inuse;
    f.perm = r.perm;
    f.temp = r.temp;
    f.badlogon = r.badlogon;
    f.yellowalert = r.yellowalert;
    f.attention = r.genbol[genbolattention];
    f.quietattention = r.genbol[genbolattentionquiet];
    return f;
}

QString lastacctext(double days)
{
    if (days <= 0) return QString();
    return fromservdate(days).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void welcome(QWidget *parent)
{
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("Welcome to Korvala"));
    auto *l = new QVBoxLayout(&d);
    auto *t =
        new QLabel(QStringLiteral("Welcome to Korvala.\n\nMost of what you can do is offered on right-click menus: "
                                  "try a right-click on every list, button and window."),
                   &d);
    t->setWordWrap(true);
    l->addWidget(t);
    auto *b = new QDialogButtonBox(&d);
    b->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
    QObject::connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    l->addWidget(b);
    d.exec();
}
}  // namespace

Tmainform_f::Tmainform_f(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainform"));
    basecaption = QStringLiteral("Korvala ") + shortversion();
    setWindowTitle(basecaption);
    buildmenus();

    auto *central = new QWidget(this);
    auto *lay = new QVBoxLayout(central);
    lay->setContentsMargins(2, 0, 2, 0);
    lay->setSpacing(0);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(new QLabel(QStringLiteral("Windows config : "), central));
    wincombo = new QComboBox(central);
    wincombo->setEditable(true);
    wincombo->setInsertPolicy(QComboBox::InsertAlphabetically);
    wincombo->setCompleter(nullptr);
    wincombo->setMinimumWidth(140);
    row->addWidget(wincombo);
    savebut = new QPushButton(QStringLiteral("Save"), central);
    savebut->setContextMenuPolicy(Qt::CustomContextMenu);
    row->addWidget(savebut);
    connect(savebut, &QPushButton::clicked, this, &Tmainform_f::savewinconfig);
    connect(savebut, &QPushButton::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu m;
        QAction *del = m.addAction(QStringLiteral("Delete..."));
        if (m.exec(savebut->mapToGlobal(p)) == del) deletewinconfig();
    });
    connect(wincombo, &QComboBox::activated, this,
            [this] { loadwindows(wincombo->currentText(), opt(flagclosewindows)); });

    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Automatic update every :"), central));
    autocombo = new QComboBox(central);
    autocombo->addItems(autoupdateentries());
    row->addWidget(autocombo);
    connect(autocombo, &QComboBox::activated, this, &Tmainform_f::setautoupdate);
    gauge = new QProgressBar(central);
    gauge->setTextVisible(false);
    gauge->setFixedWidth(80);
    gauge->hide();
    row->addWidget(gauge);
    auto *updnow = new QPushButton(QStringLiteral("Update now"), central);
    row->addWidget(updnow);
    connect(updnow, &QPushButton::clicked, this, &Tmainform_f::autoupdate);

    row->addSpacing(12);
    servlabel = new QLabel(central);
    QFont bold = servlabel->font();
    bold.setBold(true);
    servlabel->setFont(bold);
    row->addWidget(servlabel);
    row->addStretch(1);

    attentionpanel = new QWidget(central);
    auto *al = new QHBoxLayout(attentionpanel);
    al->setContentsMargins(4, 0, 4, 0);
    auto *att = new QLabel(QStringLiteral("Attention"), attentionpanel);
    att->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    al->addWidget(att);
    auto *show = new QPushButton(QStringLiteral("Show"), attentionpanel);
    al->addWidget(show);
    connect(show, &QPushButton::clicked, this, [] { startwindow(176); });
    attentionpanel->hide();
    row->addWidget(attentionpanel);

    auto *exitbut = new QPushButton(QStringLiteral("Exit"), central);
    row->addWidget(exitbut);
    connect(exitbut, &QPushButton::clicked, this, &QWidget::close);
    lay->addLayout(row);

    buttonpanel = new QWidget(central);
    buttonpanel->setMinimumHeight(23);
    lay->addWidget(buttonpanel);
    setCentralWidget(central);

    colcombo = new QComboBox(buttonpanel);
    colcombo->setGeometry(2, 1, 172, 20);
    colcombo->hide();
    colcombo->installEventFilter(this);
    connect(colcombo, &QComboBox::activated, this, [this](int i) {
        collectorclicked = colcombo->itemData(i).toInt();
        if (collectorclicked == glob().curcol) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        selectcollector(collectorclicked);
        QApplication::restoreOverrideCursor();
    });

    popup = serverpopup(this, [this] { return popupserver; });
    for (tserverbutton &b : butarr) {
        b.label = new QLabel(buttonpanel);
        b.label->setFrameShape(QFrame::Box);
        b.label->setContextMenuPolicy(Qt::CustomContextMenu);
        b.label->installEventFilter(this);
        b.label->hide();
        connect(b.label, &QLabel::customContextMenuRequested, this,
                [this, l = b.label](const QPoint &p) { popup->exec(l->mapToGlobal(p)); });
    }

    tray = new QSystemTrayIcon(this);
    tray->setIcon(trayicon(0));
    tray->setToolTip(QStringLiteral("Korvala"));
    if (QSystemTrayIcon::isSystemTrayAvailable()) tray->show();
    connect(tray, &QSystemTrayIcon::activated, this, [this] {
        showNormal();
        raise();
        activateWindow();
    });

    flashtimer.setInterval(flashms);
    connect(&flashtimer, &QTimer::timeout, this, &Tmainform_f::flashtick);
    autotimer.setInterval(autoupdatems);
    connect(&autotimer, &QTimer::timeout, this, &Tmainform_f::autotick);
    gaugetimer.setInterval(gaugems);
    connect(&gaugetimer, &QTimer::timeout, this,
            [this] { gauge->setValue(std::min(gauge->maximum(), gauge->value() + gaugestep)); });
    animtimer.setInterval(trayanimationms);
    connect(&animtimer, &QTimer::timeout, this, &Tmainform_f::animtick);

    navigator = new Tnavigator_f;
    navigator->setAttribute(Qt::WA_DeleteOnClose, false);
    navigator->collectorschanged = [this] { updatecolcombo(); };
    gadgets = new Tgadget_f;
    background = new Tbackground_f;
    // the background's feed paces the gadgets while it runs; without it they keep their own minute
    connect(background, &Tbackground_f::refreshed, gadgets, &Tgadget_f::updatechildren);
    installhooks();
    loadwinconfig();
    autocombo->setCurrentIndex(0);
    resize(1000, 100);
}

Tmainform_f::~Tmainform_f()
{
    selecthooks().setcaption = nullptr;
    selecthooks().statuscycle = nullptr;
    windowhooks().chooseserver = nullptr;
    monitorstatuscycle() = nullptr;
    selecthooks().serverchanged = nullptr;
    setnoconnectionhook(nullptr);
    setnewlogoncaptionhook(nullptr);
    delete navigator.data();
    delete gadgets.data();
    delete background.data();
}

void Tmainform_f::installhooks()
{
    navigator->installhooks();
    QPointer<Tmainform_f> me(this);
    // The data windows list themselves in the navigator and in the "Windows" menu.
    auto navadd = windowhooks().addentry;
    auto navremove = windowhooks().removeentry;
    windowhooks().addentry = [me, navadd](int slot, const QString &text, Tjform *w) {
        if (navadd) navadd(slot, text, w);
        if (!me) return;
        QAction *a = me->windowsmenu->addAction(QStringLiteral("%1 %2").arg(slot).arg(text));
        a->setData(slot);
        QPointer<Tjform> win(w);
        connect(a, &QAction::triggered, me, [win] {
            if (!win) return;
            if (win->isMinimized()) win->showNormal();
            win->show();
            win->raise();
            win->activateWindow();
        });
    };
    windowhooks().removeentry = [me, navremove](int slot) {
        if (navremove) navremove(slot);
        if (!me) return;
        for (QAction *a : me->windowsmenu->actions())
            if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == slot) {
                me->windowsmenu->removeAction(a);
                a->deleteLater();
                return;
            }
    };
    windowhooks().statuscyclebusy = [me] { return me && me->cycling; };
    windowhooks().chooseserver = [](Tjform *w, int minlevel, bool cross, QString &serv, int &col) {
        Tservselect_f dlg(minlevel > 0 ? normvers(minlevel) : 0, cross, w);
        if (dlg.exec() != QDialog::Accepted) return false;
        col = dlg.result;
        serv = dlg.text;
        return true;
    };
    selecthooks().setcaption = [me](const QString &suffix) {
        if (me) me->setWindowTitle(me->basecaption + suffix);
    };
    selecthooks().statuscycle = [me] {
        if (me) me->statusupdate();
    };
    monitorstatuscycle() = [me] {
        if (me) me->statusupdate();
    };
    selecthooks().serverchanged = [me](int) {
        if (me) me->serverchanged();
    };
    setnewlogoncaptionhook([me](const QString &suffix) {
        if (me) me->setWindowTitle(me->basecaption + suffix);
    });
    setnoconnectionhook([me](int) {
        if (me) me->set_collector_noconnection_status();
    });
}

void Tmainform_f::buildmenus()
{
    std::map<QString, QMenu *> menus;
    QMenu *sub = nullptr;
    for (const tmenurow &r : mainmenurows()) {
        const QString name = QString::fromUtf8(r.menu);
        QMenu *&top = menus[name];
        if (!top) {
            top = menuBar()->addMenu(name);
            if (name == QLatin1String("Windows")) windowsmenu = top;
            if (name == QLatin1String("Favorites")) favoritesmenu = top;
            sub = nullptr;
        }
        if (r.level == 0) sub = nullptr;
        QMenu *into = r.level == 1 && sub ? sub : top;
        if (r.id == tmenuid::separator) {
            into->addSeparator();
            continue;
        }
        const QString caption = QString::fromUtf8(r.caption);
        if (r.id == tmenuid::heading) {
            sub = top->addMenu(caption);
            continue;
        }
        QAction *a = into->addAction(caption);
        a->setData(r.id);
        const int id = r.id;
        connect(a, &QAction::triggered, this, [this, id] { menuclick(id); });
        for (size_t i = 0; i < toggles.size(); ++i)
            if (id == toggletable[i].id) {
                a->setCheckable(true);
                toggles[i] = a;
            }
    }
    // The open data windows follow.
    windowsmenu->addSeparator();
}

void Tmainform_f::menuclick(int id)
{
    switch (id) {
    case tmenuid::checkupdates: {
        Tverscheck_f w(this);
        w.show();
        w.check();
        w.exec();
        return;
    }
    case tmenuid::logonother: {
        Tnewlogon_f d(glob().curcol, glob().server(), QString(), this);
        d.exec();
        return;
    }
    case tmenuid::openmonitor: serveraction(tservaction::openmonitor, glob().servnum); return;
    case tmenuid::emaillog: emaillog(); return;
    case tmenuid::backgroundonoff:
    case tmenuid::gadgetsonoff:
    case tmenuid::hintsonoff:
    case tmenuid::navigatoronoff: togglecompanion(id); return;
    case tmenuid::switchmonitor: {
        const int n = int(QGuiApplication::screens().size());
        const int cur = int(QGuiApplication::screens().indexOf(screen()));
        setmonitor(n > 0 ? (cur + 1) % n : 0);
        return;
    }
    case tmenuid::programhistory:
    case tmenuid::showmanual: {
        const QString value =
            id == tmenuid::programhistory ? QStringLiteral("historyurl") : QStringLiteral("manualurl");
        const QString url = registry().readstring(value, QString());
        if (url.isEmpty())
            prompter().msgbox(QStringLiteral("No web address is set for this entry (setting ") + value +
                                  QStringLiteral(")"),
                              QStringLiteral("Information"));
        else
            QDesktopServices::openUrl(QUrl(url));
        return;
    }
    default: break;
    }
    if (id > 0) openfrommenu(id);
}

void Tmainform_f::togglecompanion(int id)
{
    const auto *t =
        std::find_if(std::begin(toggletable), std::end(toggletable), [id](const auto &e) { return e.id == id; });
    if (t == std::end(toggletable)) return;
    const int flag = t->flag;
    const bool on = opt(flag);
    if (id == tmenuid::navigatoronoff && navigator) navigator->setVisible(!on);
    if (id == tmenuid::gadgetsonoff && gadgets) {
        gadgets->setVisible(!on);
        if (!on) gadgets->updatechildren();
    }
    if (id == tmenuid::backgroundonoff && background) {
        background->setVisible(!on);
        if (gadgets) gadgets->setownrefresh(on);
    }
    if (id == tmenuid::backgroundonoff && !on)
        for (const topenwin &w : glob().openwins)
            if (auto *f = qobject_cast<Tjform *>(w.window.data())) f->mybringtofront();
    glob().viewopts.setoptflag(flag, !on);
    showtoggles();
}

void Tmainform_f::applyviewopts()
{
    if (navigator) navigator->setVisible(opt(flagnavigator));
    if (gadgets) {
        const bool was = gadgets->isVisible();
        gadgets->setVisible(opt(flaggadgets));
        if (!was && gadgets->isVisible()) gadgets->updatechildren();
    }
    if (background) {
        const bool was = background->isVisible();
        background->setVisible(opt(flagbackground));
        background->changecolor();
        // shown again, it must not cover the windows open on it
        if (!was && background->isVisible())
            for (const topenwin &w : glob().openwins)
                if (auto *f = qobject_cast<Tjform *>(w.window.data())) f->mybringtofront();
    }
    if (gadgets) gadgets->setownrefresh(!opt(flagbackground));
    showtoggles();
    const int at = int(QGuiApplication::screens().indexOf(screen()));
    setmonitor(at < 0 ? 0 : at);
}

void Tmainform_f::showtoggles()
{
    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i]) toggles[i]->setChecked(opt(toggletable[i].flag));
}

void Tmainform_f::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (started) return;
    started = true;
    // On its monitor before the first dialog, so the welcome and logon windows come up over the bar.
    setmonitor(registry().isopen() ? registry().readinteger(lastmonitor, 0) : 0);
    QTimer::singleShot(0, this, &Tmainform_f::startsequence);
}

void Tmainform_f::startsequence()
{
    started = true;
    if (registry().isopen() && !registry().readbool(initmessage)) {
        welcome(this);
        registry().writebool(initmessage, true);
    }
    bool ending = false;
    if (!logon().loggedon) {
        if (selectcollector(-1) == tselectresult::cancelled) {
            ending = true;
        } else {
            Tlogon_f l(this);
            ending = l.exec() != QDialog::Accepted && !l.bypassed();
        }
        if (ending) QTimer::singleShot(0, this, &QWidget::close);
    }
    if (logon().loggedon) {
        setWindowTitle(basecaption + QStringLiteral(" --- ") + glob().curadmin + QStringLiteral(" is logged on"));
    } else if (ending) {
        setWindowTitle(basecaption + QStringLiteral(" --- no logon, limited access"));
    } else {
        setWindowTitle(basecaption + QStringLiteral(" --- no logon, limited access"));
        prompter().msgbox(
            QStringLiteral(
                "You are not logged on, you will only have access to defining the collector and ISP servers"),
            QStringLiteral("Information"));
    }
    if (navigator) navigator->setVisible(opt(flagnavigator));
    if (gadgets) gadgets->setVisible(opt(flaggadgets));
    if (background) background->setVisible(opt(flagbackground));
    if (gadgets) gadgets->setownrefresh(!opt(flagbackground));
    showtoggles();
    statusupdate();
    buildfavorites();
    setmonitor(registry().isopen() ? registry().readinteger(lastmonitor, 0) : 0);
    if (logon().loggedon) loadwindows(wincombo->currentText(), false);
    const int entry = glob().viewopts.optint(optautoupdate);
    setautoupdate(entry >= 0 && entry < autocombo->count() ? entry : 0);
    autotimer.start();
    flashtimer.start();
    serverchanged();
}

void Tmainform_f::statusupdate()
{
    if (cycling) return;
    cycling = true;
    logline(QStringLiteral("Statusupdate start"));
    tglobals &g = glob();
    g.prevstatcode = g.statcode;
    std::vector<tcollectorstatus> examined;
    for (int c = 0; c < maxcollectors; ++c) {
        tcolrec &cr = g.colarr[size_t(c)];
        if (!cr.inuse || !cr.online) continue;
        cr.status = 1;
        if (!fetchservertable(c)) {
            cr.status = 7;
            examined.push_back({7, false, false});
            continue;
        }
        std::vector<tservflags> flags;
        for (int i = 0; i < servslots; ++i) {
            tservrec &r = logon().tables[size_t(c)][size_t(i)];
            if (!r.inuse) {
                r.genint[0] = 0;
                continue;
            }
            const tservflags f = flagsof(r);
            flags.push_back(f);
            const int code = servercode(f);
            r.genint[0] = code;
            g.statcode[size_t(c)][size_t(i)] = code;
            if (auto b = balloonfor(r.con[conname], g.prevstatcode[size_t(c)][size_t(i)], code))
                displayballoon(b->warning ? 2 : 1, QStringLiteral("Korvala"), b->text);
        }
        const tcollectorstatus cs = collectorstatus(flags);
        cr.status = cs.status;
        examined.push_back(cs);
    }
    overall = overallstatus(examined);
    attentionseen = std::any_of(examined.begin(), examined.end(), [](const auto &c) { return c.attentionseen; });
    requestseen = std::any_of(examined.begin(), examined.end(), [](const auto &c) { return c.requestseen; });

    if (g.curcol >= 0) {
        refreshservlist();
        placebuttons();
        if (navigator) navigator->statusupd();
        updatecolcombo();
        QApplication::setWindowIcon(statusicon(overall));
        const ttrayimage t = trayimage(overall);
        if (t.animated) {
            set_collector_noconnection_status();
        } else if (!t.unchanged) {
            animtimer.stop();
            tray->setIcon(trayicon(t.index));
            tray->setToolTip(t.hint);
        }
        lastsound = soundfor(overall, requestseen, {opt(flagsoundyellow), opt(flagsoundred), opt(flagsoundrequests)});
        if (!lastsound.isEmpty()) playsound(lastsound);
    }
    attentionpanel->setVisible(g.curcol >= 0 && attentionseen);
    for (const topenwin &w : g.openwins)
        if (auto *console = qobject_cast<Tmonitor_f *>(w.window.data())) console->statusupdate();
    logline(QStringLiteral("Statusupdate end"));
    cycling = false;
}

void Tmainform_f::placebuttons()
{
    const tglobals &g = glob();
    const auto &table = logon().tables[size_t(g.curcol)];
    for (tserverbutton &b : butarr) {
        b.label->hide();
        b.flashing = false;
    }
    std::vector<int> widths;
    const int n = std::min(int(g.servlist.size()), buttons);
    for (int k = 0; k < n; ++k) {
        const int slot = logon().servindex.value(k);
        const tservrec &r = table[size_t(slot)];
        const int code = g.statcode[size_t(g.curcol)][size_t(slot)];
        tserverbutton &b = butarr[size_t(k)];
        b.flashing = (code == 2 || code == 4) && r.genbol[genbolattention];
        b.colour = codecolour(code).value_or(0xFFFFFF);
        b.label->setText(QStringLiteral(" ") + g.servlist.at(k) + QStringLiteral(" "));
        b.label->setProperty("server", slot);
        b.label->setToolTip(r.desc + QStringLiteral("\r\n") +
                            statuslines(code, r.genbol[genbolattention], lastacctext(r.lastacc)));
        paint(b.label, b.colour);
        b.label->adjustSize();
        widths.push_back(b.label->width());
    }
    const tbuttonstrip strip = buttonstrip(widths, buttonpanel->width(), !colcombo->isHidden(), logicalDpiY());
    for (int k = 0; k < n; ++k) {
        butarr[size_t(k)].label->move(strip.pos[size_t(k)]);
        butarr[size_t(k)].label->show();
    }
    buttonpanel->setFixedHeight(strip.panelheight);
    const int h = strip.mainheight;
    setFixedHeight(std::max(h, minimumSizeHint().height()));
}

void Tmainform_f::serverchanged()
{
    const QString now = glob().server();
    servlabel->setText(now);
    if (navigator) navigator->statusupd();
    // a gadget on the current server follows it
    if (gadgets && gadgets->isVisible()) gadgets->updatechildren();
    if (background) background->serverchanged(glob().servnum);
    const bool changed = !lastserver.isEmpty() && now != lastserver;
    lastserver = now;
    if (!changed) return;
    switch (glob().viewopts.optint(optserverchange)) {
    case 1: switchwindows(); break;
    case 2:
        if (prompter().question(QStringLiteral("Do you wish to switch all windows to the new server ?"),
                                QStringLiteral("Server is about to be changed")))
            switchwindows();
        break;
    default: break;
    }
}

void Tmainform_f::switchwindows()
{
    for (topenwin &e : glob().openwins) {
        auto *w = qobject_cast<Tjform *>(e.window.data());
        if (!e.used || !w) continue;
        const int other = w->alternateshow(logon().os390, logon().tsmvers);
        if (other < 0) {
            w->settarget(glob().server(), -1);
            continue;
        }
        w->close();
        startwindow(other);
    }
}

void Tmainform_f::displayballoon(int kind, const QString &title, const QString &text)
{
    balloon = {kind, title, text};
    if (!opt(flagballoons)) return;
    const QSystemTrayIcon::MessageIcon icon = kind == 3   ? QSystemTrayIcon::Critical
                                              : kind == 2 ? QSystemTrayIcon::Warning
                                                          : QSystemTrayIcon::Information;
    if (tray->isVisible()) tray->showMessage(title, text, icon);
}

void Tmainform_f::set_collector_noconnection_status()
{
    if (!animtimer.isActive()) {
        animframe = 0;
        animtimer.start();
    }
    tray->setToolTip(QStringLiteral("Korvala, connection to a collector has been lost"));
    displayballoon(3, QStringLiteral("Error"), QStringLiteral("Connection to a collector has been lost !"));
}

void Tmainform_f::animtick()
{
    if (animframes.empty()) animframes = trayanimation();
    tray->setIcon(animframes[size_t(animframe) % animframes.size()]);
    ++animframe;
}

void Tmainform_f::autoupdate()
{
    gauge->setValue(0);
    autocombo->setStyleSheet(QStringLiteral("QComboBox { background: #80FF80; }"));
    for (const topenwin &e : glob().openwins)
        if (auto *w = qobject_cast<Tjform *>(e.window.data()); e.used && w) w->updatecontent();
    autocombo->setStyleSheet(QStringLiteral("QComboBox { background: white; }"));
}

void Tmainform_f::setautoupdate(int entry)
{
    autocombo->setCurrentIndex(entry);
    const tautoupdate a = autoupdatefor(entry);
    interval = a.interval;
    countdown = interval;
    gauge->setValue(0);
    if (a.gauge) {
        gauge->setMaximum(a.gaugemax);
        gauge->show();
        gaugetimer.start();
    } else {
        gauge->hide();
        gaugetimer.stop();
    }
}

void Tmainform_f::autotick()
{
    statusupdate();
    const tcountdown c = countdownstep(countdown, interval);
    countdown = c.minutes;
    if (c.update) autoupdate();
    autoversioncheck(this);
}

void Tmainform_f::flashtick()
{
    const int n = std::min(int(glob().servlist.size()), buttons);
    for (int k = 0; k < n; ++k) {
        const tserverbutton &b = butarr[size_t(k)];
        paint(b.label, flashshown(b.colour, b.flashing, flashcounter));
    }
    flashcounter = nextflashcounter(flashcounter);
}

void Tmainform_f::updatecolcombo()
{
    const tglobals &g = glob();
    // Filled again when the collectors in use are no longer the ones listed
    // (one defined or deleted during the run), not only when empty.
    QList<int> inuse, listed;
    for (int c = 0; c < maxcollectors; ++c)
        if (g.colarr[size_t(c)].inuse) inuse << c;
    for (int i = 0; i < colcombo->count(); ++i) listed << colcombo->itemData(i).toInt();
    if (inuse != listed) {
        colcombo->clear();
        for (int c : inuse) colcombo->addItem(g.colarr[size_t(c)].name, c);
    }
    // The icons follow every cycle, not only the first fill.
    for (int i = 0; i < colcombo->count(); ++i) {
        const tcolrec &cr = g.colarr[size_t(colcombo->itemData(i).toInt())];
        colcombo->setItemIcon(i, statusicon(cr.online ? cr.status : 0));
        if (colcombo->itemData(i).toInt() == g.curcol) colcombo->setCurrentIndex(i);
    }
    colcombo->setVisible(colcombo->count() > 1);
}

void Tmainform_f::setmonitor(int index)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return;
    if (index < 0 || index >= screens.size()) index = 0;
    const QRect work = screens.at(index)->availableGeometry();
    const int h = height();
    setGeometry(work.left(), work.top(), work.width(), h);
    if (navigator) navigator->setGeometry(work.left(), work.top() + h, navigator->width(), work.height() - h);
    if (gadgets)
        gadgets->setGeometry(work.left() + work.width() - gadgets->width(), work.top() + h, gadgets->width(),
                             work.height() - h);
    // The background fills what navigator and gadget column leave, as they
    // were placed (a column held at its least width lies wider than asked).
    if (background) {
        const int left = navigator && navigator->isVisible() ? navigator->geometry().right() + 1 : work.left();
        const int right = gadgets && gadgets->isVisible() ? gadgets->geometry().left() : work.right() + 1;
        background->setGeometry(left, work.top() + h, std::max(0, right - left), work.height() - h);
    }
    if (isVisible()) placebuttons();
}

void Tmainform_f::buildfavorites()
{
    const QList<QAction *> acts = favoritesmenu->actions();
    for (int i = 2; i < acts.size(); ++i) {
        favoritesmenu->removeAction(acts[i]);
        acts[i]->deleteLater();
    }
    std::vector<QAction *> all;
    std::function<void(QMenu *)> collect = [&](QMenu *m) {
        for (QAction *a : m->actions()) {
            if (a->menu()) {
                collect(a->menu());
                continue;
            }
            if (a->text().size() > 1 && a->data().isValid()) all.push_back(a);
        }
    };
    for (QAction *top : menuBar()->actions())
        if (top->menu() && top->menu() != favoritesmenu) collect(top->menu());
    for (const QString &line : glob().favoritelist) {
        auto it = std::find_if(all.begin(), all.end(), [&](QAction *a) { return a->text() == line; });
        if (it == all.end()) continue;
        QAction *a = favoritesmenu->addAction(line);
        const int id = (*it)->data().toInt();
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { menuclick(id); });
    }
}

void Tmainform_f::loadwinconfig()
{
    wincombo->clear();
    wincombo->addItems(wndnames(userdir()));
    const QString want = registry().isopen() ? registry().readstring(winconfig, QString()) : QString();
    wincombo->setCurrentIndex(wincombo->findText(want));
    if (wincombo->currentIndex() < 0) wincombo->setEditText(QString());
}

void Tmainform_f::savewinconfig()
{
    const QString name = wincombo->currentText().trimmed();
    if (name.isEmpty()) return;
    QString why;
    if (!validwndname(name, &why) || !savewindows(name, openwindowsinslotorder(), &why)) {
        prompter().msgbox(QStringLiteral("The windows configuration was not saved: ") + why, QStringLiteral("Error"));
        return;
    }
    if (wincombo->findText(name) < 0) wincombo->addItem(name);
    wincombo->setCurrentIndex(wincombo->findText(name));
}

void Tmainform_f::deletewinconfig()
{
    const QString name = wincombo->currentText().trimmed();
    if (name.isEmpty()) return;
    if (!prompter().question(QStringLiteral("Are you sure you want to delete this windows configuration? (") + name +
                                 QStringLiteral(")"),
                             QStringLiteral("Attention")))
        return;
    if (const QString path = wndpath(name); !path.isEmpty()) QFile::remove(path);
    loadwinconfig();
}

void Tmainform_f::emaillog()
{
    QByteArray block;
    int rc = 0;
    testcmd(QStringLiteral("X"), QStringLiteral("0"), QString(), QString(), QString(), QString(),
            treceiver(block, emaillogsize), -1, rc);
    if (rc != 0) return;
    const QString path = tempdir() + QStringLiteral("maillog.txt");
    QFile::remove(path);
    QFile f(path);
    const int end = int(block.indexOf('\0'));
    if (!f.open(QIODevice::WriteOnly) || f.write(end < 0 ? block : block.left(end)) < 0) {
        prompter().msgbox(QStringLiteral("The e-mail log could not be written to ") + path, QStringLiteral("Error"));
        return;
    }
    f.close();
    openineditor(path);
}

bool Tmainform_f::eventFilter(QObject *o, QEvent *e)
{
    if (auto *l = qobject_cast<QLabel *>(o); l && l->property("server").isValid()) {
        if (e->type() == QEvent::MouseButtonPress) popupserver = l->property("server").toInt();
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            selectserv(l->property("server").toInt());
            return true;
        }
    }
    return QMainWindow::eventFilter(o, e);
}

void Tmainform_f::closeEvent(QCloseEvent *e)
{
    logline(QStringLiteral("start closing"));
    try {
        if (navigator && navigator->isVisible()) navigator->savesizes();
        if (registry().isopen())
            registry().writeinteger(lastmonitor, int(QGuiApplication::screens().indexOf(screen())));
        for (const topenwin &w : glob().openwins) {
            auto *f = qobject_cast<Tjform *>(w.window.data());
            if (!w.used || !f) continue;
            f->savecols();
            f->savebounds(nullptr, 0);
        }
    } catch (const std::exception &x) {
        logerror(QStringLiteral("Mainform closequery : ") + QString::fromLocal8Bit(x.what()));
    }
    logline(QStringLiteral("end closing"));
    e->accept();
    if (navigator) navigator->hide();
    if (gadgets) gadgets->hide();
    if (background) background->hide();
    for (const topenwin &w : glob().openwins)
        if (auto *f = qobject_cast<QWidget *>(w.window.data())) f->close();
    tray->hide();
    // Windows that refused to close do not keep the run alive.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void Tmainform_f::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // The strip wraps at the bar's width; placing it may set the height, not the width.
    if (e->oldSize().width() != e->size().width() && glob().curcol >= 0 && !cycling) placebuttons();
}
