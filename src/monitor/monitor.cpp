/*
 * Administrative console window for one server: a server list (with a collector list above it when
 * more than one collector is in use) beside five tabs, three message pages filled by periodic
 * fetches, a console page that sends commands, and a notepad stored per server. openmonitor builds
 * the window in a slot and must call startserver before use, since startserver binds curserv and
 * colid, resets the message pages, loads the notepad and starts the refresh timer. getcondata
 * fetches new messages for the current message page from the id kept in msgid, while doit sends
 * one command and appends its reply to the console model. The models_, views_, msgid and fline
 * arrays are all indexed by page number, which is also the tab index.
 */
#include "monitor.h"
#include "cmdhelp.h"
#include "core/cp1252.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "core/servers.h"
#include "core/stringlists.h"
#include "defs/windowcatalogue.h"
#include "msglist.h"
#include "windows/actlogquery.h"
#include "windows/errmsgdetail.h"
#include "windows/pageengine.h"
#include "windows/topbar.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

// Empty until set elsewhere; every caller checks it before calling, so a console works without it
// and only skips the status refresh after reset or online/offline actions.
std::function<void()> &monitorstatuscycle()
{
    static std::function<void()> f;
    return f;
}

namespace {
// Registry key under which the splitter's left width is kept between sessions.
const QString monitorwidth = QStringLiteral("monitorwidth");
// Titles in tmonpage order; the tabs are added in this order, which is what lets page() cast the
// tab index straight to tmonpage.
const char *const pagetitles[] = {"All messages", "Error messages", "Special messages", "Console", "Notepad"};
// One RGB value per page, in the same order as pagetitles; colourname turns each into a colour
// name for the tab data.
const unsigned tabcolours[] = {0xCCFFCC, 0xFFBBBB, 0xCCCCFF, 0xFFFFCC, 0xE0E0E0};
// Choices for the refresh-rate box; entry 2, 15 seconds, is selected by default and matches the
// timer's initial interval of 15000 ms.
const struct
{
    int ms;
    const char *text;
} rates[] = {
    {5000, "5 seconds"}, {10000, "10 seconds"}, {15000, "15 seconds"}, {30000, "30 seconds"}, {60000, "1 minute"}};
// Quick-command buttons on the console page; '&' marks the mnemonic letter and each command string
// is sent unchanged through doit.
const struct
{
    const char *caption;
    const char *command;
} cmdbuttons[] = {
    {"Act. &1 min.", "q act begint=-00:01"},
    {"Act. &5 min.", "q act begint=-00:05"},
    {"Act. 1&0 min.", "q act begint=-00:10"},
    {"Act. &30 min.", "q act begint=-00:30"},
    {"&Processes", "q pr"},
    {"&Sessions", "q se"},
    {"&Events", "q ev * *"},
    {"&Adm. events", "q ev * t=a begint=-24:00 endt=now endd=+1"},
    {"&Mounts", "q mo"},
    {"&Requests", "q req"},
    {"Stg.pools", "q stg"},
    {"Vol.Unavail", "q vol * acc=unavail"},
    {"Vol. R/O", "q vol * acc=reado"},
};
const QString infotitle = QStringLiteral("Info");
// statusupdate lists collector slots 0 to 19 only.
constexpr int usercollectors = 20;  // the scratch slot is never listed

// Six lowercase hex digits padded with zeros, e.g. 0xCCFFCC gives "#ccffcc" and 0x00FF00 gives
// "#00ff00".
QString colourname(unsigned c) { return QStringLiteral("#%1").arg(c, 6, 16, QChar(u'0')); }

// Each page's tab on its own colour (the tab's data).
class ttabstyle final : public QProxyStyle
{
public:
    // Parenting to the tab bar ties the style's lifetime to it; with no base style given,
    // QProxyStyle draws through the application style.
    explicit ttabstyle(QObject *owner) { setParent(owner); }
    // Only the tab shape is intercepted, so the label is still drawn by the base style on top of
    // the fill. An unselected tab is filled 2 px lower than a selected one and outlined in grey
    // instead of black; a tab without valid colour data falls back to normal drawing.
    void drawControl(ControlElement el, const QStyleOption *opt, QPainter *p, const QWidget *w) const override
    {
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(opt);
        const auto *bar = qobject_cast<const QTabBar *>(w);
        if (el == CE_TabBarTabShape && tab && bar) {
            // The style option carries no tab index, so the tab is found from its rectangle's
            // centre and its colour read from the tab data set in the constructor.
            const QColor c = bar->tabData(bar->tabAt(tab->rect.center())).value<QColor>();
            if (c.isValid()) {
                const QRect r = tab->state & State_Selected ? tab->rect : tab->rect.adjusted(0, 2, 0, 0);
                p->fillRect(r, c);
                p->setPen(tab->state & State_Selected ? Qt::black : Qt::gray);
                p->drawRect(r.adjusted(0, 0, -1, -1));
                return;
            }
        }
        QProxyStyle::drawControl(el, opt, p, w);
    }
};

// The window slot as the other data windows take it.
}  // namespace

// Builds the layout only; the server binding, first fetch and timer start happen in startserver,
// which openmonitor calls right after.
Tmonitor_f::Tmonitor_f(int id, QWidget *parent)
    : Tjform(id, QStringLiteral("Administrative console"), QStringLiteral("Tmonitor_f"), false, parent)
{
    topbar->hide();
    // If this family is not installed, the Monospace style hint lets Qt pick another fixed-width
    // font.
    QFont mono(QStringLiteral("Lucida Console"));
    mono.setStyleHint(QFont::Monospace);

    auto *menubar = new QMenuBar(body);
    bodylayout->setMenuBar(menubar);
    auto *split = new QSplitter(Qt::Horizontal, body);
    split->setObjectName(QStringLiteral("split"));
    bodylayout->addWidget(split, 1);

    auto *left = new QWidget(split);
    auto *ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    // Hidden until statusupdate finds more than one collector in use.
    collist = new QListWidget(left);
    collist->setObjectName(QStringLiteral("collist"));
    collist->hide();
    servlist = new QListWidget(left);
    servlist->setObjectName(QStringLiteral("servlist"));
    servlist->setContextMenuPolicy(Qt::CustomContextMenu);
    ll->addWidget(collist);
    ll->addWidget(servlist, 1);
    // Collector -2 tells startserver to keep the current colid.
    connect(servlist, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *it) { startserver(it->data(Qt::UserRole).toInt(), -2); });
    connect(servlist, &QListWidget::customContextMenuRequested, this, &Tmonitor_f::servpopup);
    // statusupdate runs first so that servlist already holds the new collector's servers when item
    // 0 is read; with no servers, only the lists change.
    connect(collist, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) {
        colid = it->data(Qt::UserRole).toInt();
        statusupdate();
        if (servlist->count() > 0) startserver(servlist->item(0)->data(Qt::UserRole).toInt(), -2);
    });

    pages = new QTabWidget(split);
    pages->setObjectName(QStringLiteral("pages"));
    // Message pages 0 to 2, then the console (3) and notepad (4), so tab indices equal tmonpage
    // values.
    for (int p = 0; p < 3; ++p) pages->addTab(messagepage(tmonpage(p)), QString::fromLatin1(pagetitles[p]));
    pages->addTab(consolepage(), QString::fromLatin1(pagetitles[3]));
    pages->addTab(notepadpage(), QString::fromLatin1(pagetitles[4]));
    for (int p = 0; p < 5; ++p) pages->tabBar()->setTabData(p, QColor(colourname(tabcolours[p])));
    pages->tabBar()->setStyle(new ttabstyle(pages->tabBar()));
    // Must follow the page builders, which fill views_; the notepad has no entry here.
    for (QListView *v : views_) v->setFont(mono);
    connect(pages, &QTabWidget::currentChanged, this, &Tmonitor_f::pagechanged);

    split->addWidget(left);
    split->addWidget(pages);
    split->setStretchFactor(1, 1);
    // Left width defaults to 100 when the registry is closed or the stored value lies outside 51
    // to 299; the right part gets the rest of 760, e.g. a stored 40 becomes 100 and sizes {100,
    // 660}.
    int width = registry().isopen() ? registry().readinteger(monitorwidth, 100) : 100;
    if (width < 51 || width > 299) width = 100;
    split->setSizes({width, 760 - width});
    // Every splitter move stores the new left width, so the next console opens with it.
    connect(split, &QSplitter::splitterMoved, this, [split](int, int) {
        if (registry().isopen()) registry().writeinteger(monitorwidth, split->sizes().value(0));
    });

    // Not started here; startserver starts it. While freeze is set the timer keeps running but
    // each timeout skips the fetch.
    refreshtimer = new QTimer(this);
    refreshtimer->setObjectName(QStringLiteral("refreshtimer"));
    refreshtimer->setInterval(15000);
    connect(refreshtimer, &QTimer::timeout, this, [this] {
        if (!freeze) getcondata();
    });
    buildmenus();
    resize(900, 520);

    // A slot with no server record gives an empty name and the title "Console for "; the title is
    // cut to 92 characters.
    const int slot = id - firstmonitorid;
    const QString first =
        serverrecord(glob().curcol, slot) ? serverrecord(glob().curcol, slot)->con[conname] : QString();
    capsave = (QStringLiteral("Console for ") + first).left(92);
    setWindowTitle(capsave);
    // list always points at the current page's view and is what selectedlines and printing read.
    list = views_[0];
}

Tmonitor_f::~Tmonitor_f() = default;

QWidget *Tmonitor_f::messagepage(tmonpage p)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(2, 2, 2, 2);
    const size_t i = size_t(p);
    // Model slot i matches the page index, the same index used for msgid, fline and views_.
    models_[i] = new tmsgmodel(false, this);
    models_[i]->foundblack = p != tmonpage::special;
    auto *v = new QListView(w);
    v->setObjectName(QStringLiteral("list%1").arg(i));
    v->setModel(models_[i]);
    v->setItemDelegate(new tmsgdelegate(v));
    v->setUniformItemSizes(true);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    views_[i] = v;
    // an error line opens its explanation and the log around it
    if (p == tmonpage::errors)
        connect(v, &QListView::doubleClicked, this, [this, i](const QModelIndex &at) {
            // The dialog gets the clicked line's text together with the current server and
            // collector to look up the explanation.
            auto *d = new Terrmsgdetail_f(this);
            d->getdata(models_[i]->line(at.row()), curserv, colid);
        });
    // Both actions read list, the view of the current page, which is the page whose view was
    // right-clicked.
    connect(v, &QListView::customContextMenuRequested, this, [this, v](const QPoint &at) {
        QMenu m;
        m.addAction(QStringLiteral("Copy to clipboard"), this, &Tmonitor_f::copytoclipboard);
        m.addAction(QStringLiteral("Copy the command part to clipboard"), this, &Tmonitor_f::copycommandpart);
        m.exec(v->viewport()->mapToGlobal(at));
    });

    auto *bar = new QHBoxLayout;
    if (p == tmonpage::special) {
        // Built only on the special page; statusupdate and getcondata use it without a check,
        // relying on this page always being created in the constructor.
        filterbox = new QComboBox(w);
        filterbox->setObjectName(QStringLiteral("filterbox"));
        filterbox->addItem(allserverstext);
        // A new filter restarts the special page: its lines are cleared, msgid[2] goes back to 0
        // so the next fetch starts over, and its found line is reset.
        connect(filterbox, &QComboBox::activated, this, [this](int) {
            model(tmonpage::special)->clear();
            msgid[2] = 0;
            fline[2] = -1;
            getcondata();
        });
        bar->addWidget(filterbox);
    }
    auto *reset = new QPushButton(QStringLiteral("Reset error flag and close window"), w);
    reset->setObjectName(QStringLiteral("resetbut%1").arg(i));
    connect(reset, &QPushButton::clicked, this, &Tmonitor_f::reseterrorandclose);
    bar->addWidget(reset);
    bar->addStretch(1);
    // ratelabel, ratebox and stopbut exist only on this page; getcondata also colours ratelabel
    // green while a fetch is running.
    if (p == tmonpage::all) {
        // the refresh controls serve the three message pages; they live on the first
        ratelabel = new QLabel(QStringLiteral("Refresh rate"), w);
        ratebox = new QComboBox(w);
        ratebox->setObjectName(QStringLiteral("ratebox"));
        for (const auto &r : rates) ratebox->addItem(QString::fromLatin1(r.text), r.ms);
        // Index 2 is the 15 seconds entry, matching the timer's starting interval.
        ratebox->setCurrentIndex(2);
        connect(ratebox, &QComboBox::activated, this,
                [this](int i) { refreshtimer->setInterval(ratebox->itemData(i).toInt()); });
        auto *now = new QPushButton(QStringLiteral("Refresh now"), w);
        connect(now, &QPushButton::clicked, this, &Tmonitor_f::getcondata);
        stopbut = new QPushButton(QStringLiteral("Stop refresh"), w);
        stopbut->setObjectName(QStringLiteral("stopbut"));
        // Toggles pausing of the timed refresh; "Refresh now" still fetches while frozen.
        connect(stopbut, &QPushButton::clicked, this, [this] {
            freeze = !freeze;
            stopbut->setText(freeze ? QStringLiteral("Resume refresh") : QStringLiteral("Stop refresh"));
            stopbut->setStyleSheet(freeze ? QStringLiteral("color:red;") : QString());
        });
        bar->addWidget(ratelabel);
        bar->addWidget(ratebox);
        bar->addWidget(now);
        bar->addWidget(stopbut);
    }
    l->addWidget(v, 1);
    l->addLayout(bar);
    return w;
}

QWidget *Tmonitor_f::consolepage()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(2, 2, 2, 2);
    // The true flag marks this as the console model; findnext and selectedlines check console() to
    // pass its lines through consoletext.
    models_[3] = new tmsgmodel(true, this);
    models_[3]->foundblack = false;
    auto *v = new QListView(w);
    v->setObjectName(QStringLiteral("list3"));
    v->setModel(models_[3]);
    v->setItemDelegate(new tmsgdelegate(v));
    v->setUniformItemSizes(true);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    views_[3] = v;
    l->addWidget(v, 1);

    auto *grid = new QGridLayout;
    int n = 0;
    // Seven buttons per row: the 13 command buttons fill rows 0 and 1, and the activity-log button
    // lands at n 13, row 1 column 6.
    for (const auto &b : cmdbuttons) {
        auto *pb = new QPushButton(QString::fromLatin1(b.caption), w);
        const QString cmd = QString::fromLatin1(b.command);
        connect(pb, &QPushButton::clicked, this, [this, cmd] { doit(cmd); });
        grid->addWidget(pb, n / 7, n % 7);
        ++n;
    }
    auto *actq = new QPushButton(QStringLiteral("Activity log..."), w);
    connect(actq, &QPushButton::clicked, this, [this] {
        Tactlogquery_f q(this);
        // Only an accepted dialog with a nonempty query sends a command.
        if (q.exec() == QDialog::Accepted && !q.actlogquery.isEmpty()) doit(q.actlogquery);
    });
    grid->addWidget(actq, n / 7, n % 7);
    l->addLayout(grid);

    histlist = new QListWidget(w);
    histlist->setObjectName(QStringLiteral("histlist"));
    histlist->hide();
    histlist->setMaximumHeight(140);
    // Clicking a history row copies it into the command line and hides the list.
    connect(histlist, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { takehistory(histlist->row(it)); });
    l->addWidget(histlist);

    servlabel = new QLabel(w);
    servlabel->setObjectName(QStringLiteral("servlabel"));
    l->addWidget(servlabel);
    auto *row = new QHBoxLayout;
    cmdline = new QLineEdit(w);
    cmdline->setObjectName(QStringLiteral("cmdline"));
    // eventFilter takes Return, Escape and the arrow keys from the command line before the line
    // edit sees them.
    cmdline->installEventFilter(this);
    listbut = new QPushButton(QStringLiteral("&List"), w);
    listbut->setObjectName(QStringLiteral("listbut"));
    // Toggles the history list on each click.
    connect(listbut, &QPushButton::clicked, this, [this] { showhistory(histlist->isHidden()); });
    row->addWidget(cmdline, 1);
    row->addWidget(listbut);
    l->addLayout(row);
    return w;
}

QWidget *Tmonitor_f::notepadpage()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(2, 2, 2, 2);
    notepad = new QPlainTextEdit(w);
    notepad->setObjectName(QStringLiteral("notepad"));
    l->addWidget(notepad, 1);
    auto *row = new QHBoxLayout;
    auto *again = new QPushButton(QStringLiteral("Refresh"), w);
    auto *save = new QPushButton(QStringLiteral("Save"), w);
    connect(again, &QPushButton::clicked, this, &Tmonitor_f::getnotepad);
    connect(save, &QPushButton::clicked, this, &Tmonitor_f::savenotepad);
    row->addWidget(again);
    row->addWidget(save);
    row->addStretch(1);
    l->addLayout(row);
    return w;
}

// Builds the command-help, personal-commands and edit menus; the first five entries of the
// personal menu, four actions and a separator, are fixed, and menuupdate relies on that count.
void Tmonitor_f::buildmenus()
{
    auto *mb = qobject_cast<QMenuBar *>(bodylayout->menuBar());
    QMenu *help = mb->addMenu(QStringLiteral("Command help"));
    help->setObjectName(QStringLiteral("helpmenu"));
    for (const thelpentry &e : helpmenu()) {
        const QString cap = QString::fromLatin1(e.caption);
        if (e.leaves.empty()) {
            // Capturing e by reference is valid because helpmenu returns a view of static data
            // that outlives the window.
            help->addAction(cap, this, [this, &e] { doit(helpcommand(e)); });
            continue;
        }
        QMenu *sub = help->addMenu(cap);
        for (int i = 0; i < int(e.leaves.size()); ++i)
            sub->addAction(QString::fromLatin1(e.leaves[size_t(i)]), this, [this, &e, i] { doit(helpcommand(e, i)); });
    }
    persmenu = mb->addMenu(QStringLiteral("Personal comma&nds"));
    persmenu->setObjectName(QStringLiteral("persmenu"));
    // Writes both personal lists to one text file; a cancelled dialog does nothing and a failed
    // write shows an error.
    persmenu->addAction(QStringLiteral("Export all commands to a file"), this, [this] {
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Export personal commands"), userdir(),
                                                       QStringLiteral("text (*.txt)"));
        if (!f.isEmpty() && !savelist(f, exportpersonal(glob().perscmd1, glob().perscmd2)))
            prompter().msgbox(QStringLiteral("The file could not be written"), QStringLiteral("Error"));
    });
    // Appends the file's commands to both lists, saves them to the user folder and rebuilds the
    // menu so the new entries appear at once.
    persmenu->addAction(QStringLiteral("Import commands from a file and append"), this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Import personal commands"), userdir(),
                                                       QStringLiteral("text (*.txt)"));
        if (f.isEmpty()) return;
        importpersonal(loadlist(f), glob().perscmd1, glob().perscmd2);
        savelist(userdir() + QStringLiteral("perscmd1.dat"), glob().perscmd1);
        savelist(userdir() + QStringLiteral("perscmd2.dat"), glob().perscmd2);
        menuupdate();
    });
    persmenu->addAction(QStringLiteral("Maintain..."), this, [] {
        // Opens the window that id 63 maps to, only when the start-window hook is set.
        if (windowhooks().startwindow) windowhooks().startwindow(63, QString(), -1, QString());
    });
    persmenu->addAction(QStringLiteral("Refresh"), this, &Tmonitor_f::menuupdate);
    persmenu->addSeparator();
    // Runs after the separator, so the commands it adds start at index 5.
    menuupdate();

    QMenu *edit = mb->addMenu(QStringLiteral("&Edit"));
    QAction *find = edit->addAction(QStringLiteral("&Find..."), this, [this] {
        if (const auto a = prompter().asktext(QStringLiteral("Search for ?"), QString())) findask(*a);
    });
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    find->setObjectName(QStringLiteral("findact"));
    QAction *next = edit->addAction(QStringLiteral("Find next (F3)"), this, &Tmonitor_f::findnext);
    next->setShortcut(QKeySequence(Qt::Key_F3));
    next->setObjectName(QStringLiteral("findnextact"));
    QAction *copy = edit->addAction(QStringLiteral("Copy to clipboard"), this, &Tmonitor_f::copytoclipboard);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Limits Ctrl+C to this window.
    copy->setShortcutContext(Qt::WindowShortcut);
    edit->addAction(QStringLiteral("Print(selected lines)"), this, &Tjform::PrintClick);
}

// Removes every action past the first five, then adds one per caption in perscmd1; a click runs
// the command at the same index in perscmd2, checked at click time because the lists can change
// after the menu is built.
void Tmonitor_f::menuupdate()
{
    const QList<QAction *> acts = persmenu->actions();
    for (int i = 5; i < acts.size(); ++i) {
        persmenu->removeAction(acts[i]);
        acts[i]->deleteLater();
    }
    const tglobals &g = glob();
    for (int i = 0; i < g.perscmd1.size(); ++i)
        persmenu->addAction(g.perscmd1.at(i), this, [this, i] {
            if (i < glob().perscmd2.size()) doit(glob().perscmd2.at(i));
        });
}

// Valid because tabs were added in tmonpage order.
tmonpage Tmonitor_f::page() const { return tmonpage(pages->currentIndex()); }

// collector -1 takes the global current collector, -2 keeps colid, any other value becomes colid.
// The notepad is saved first, while curserv still names the previous server, so pending edits go
// to that server rather than the new one.
void Tmonitor_f::startserver(int slot, int collector)
{
    trace(QStringLiteral("start_startserver"));
    savenotepad();
    if (collector == -1)
        colid = glob().curcol;
    else if (collector != -2)
        colid = collector;
    const tservrec *r = serverrecord(colid, slot);
    // A missing record leaves curserv empty, and getcondata, getnotepad and savenotepad then send
    // nothing.
    curserv = r ? r->con[conname] : QString();
    pmytserv = curserv;
    pmytcol = colid;
    mycontent = curserv;
    capsave = QStringLiteral("Console for ") + curserv;
    setWindowTitle(capsave);
    // Only pages 0 to 3 have a view; on the notepad list keeps its previous view.
    if (int(page()) < 4) list = views_[size_t(page())];
    refresh();
    getnotepad();
    servlabel->setText(curserv);
    statusupdate();
    refreshtimer->start();
    if (page() == tmonpage::console) {
        cmdline->setFocus();
        cmdline->deselect();
    }
    // Removing and re-adding the entry registers the window under its new caption.
    if (windowhooks().removeentry) windowhooks().removeentry(mywinslot);
    if (windowhooks().addentry) windowhooks().addentry(mywinslot, capsave, this);
    trace(QStringLiteral("end_startserver"));
}

// Rebuilds the server list, the special page's filter box and the collector list. Servers whose
// index is beyond the console slots are left out; the current server is shown bold on yellow, and
// status codes are read only for a colid within colslots, else 0.
void Tmonitor_f::statusupdate()
{
    const tglobals &g = glob();
    servlist->clear();
    for (const auto &[name, idx] : serversinuse(colid)) {
        if (idx > lastmonitorid - firstmonitorid) continue;
        auto *it = new QListWidgetItem(name.toUpper(), servlist);
        it->setData(Qt::UserRole, idx);
        const int code = colid >= 0 && colid < colslots ? g.statcode[size_t(colid)][size_t(idx)] : 0;
        if (windowhooks().statusicon) it->setIcon(windowhooks().statusicon(code));
        if (name.compare(curserv, Qt::CaseInsensitive) == 0) {
            QFont f = it->font();
            f.setBold(true);
            it->setFont(f);
            it->setBackground(QColor(0xFF, 0xFF, 0x80));
        }
    }
    // The filter keeps its previous position if still in range, otherwise returns to the
    // all-servers entry at index 0.
    const int chosen = filterbox->currentIndex();
    filterbox->clear();
    filterbox->addItem(allserverstext);
    for (int i = 0; i < servlist->count(); ++i) filterbox->addItem(servlist->item(i)->text());
    filterbox->setCurrentIndex(chosen > 0 && chosen < filterbox->count() ? chosen : 0);

    collist->clear();
    for (int c = 0; c < usercollectors; ++c) {
        const tcolrec &cr = g.colarr[size_t(c)];
        if (!cr.inuse) continue;
        auto *it = new QListWidgetItem(cr.name.isEmpty() ? cr.host : cr.name, collist);
        it->setData(Qt::UserRole, c);
        if (windowhooks().statusicon) it->setIcon(windowhooks().statusicon(cr.online ? cr.status : 0));
        if (c == colid) {
            it->setForeground(Qt::white);
            it->setBackground(QColor(0x80, 0x80, 0x80));
        }
    }
    // 16 px per row plus 4; the list shows only when more than one collector is listed.
    collist->setFixedHeight(16 * collist->count() + 4);
    collist->setVisible(collist->count() > 1);
}

// Works only on message pages 0 to 2 with a server set. fetching_ blocks a second fetch while one
// is running, since the request keeps events flowing and the timer can fire again during it.
void Tmonitor_f::getcondata()
{
    const tmonpage p = page();
    if (int(p) > 2 || curserv.isEmpty() || fetching_) return;
    fetching_ = true;
    ratelabel->setStyleSheet(QStringLiteral("color:green;"));
    const size_t i = size_t(p);
    QByteArray buf;
    trequestin in;
    in.kind = QStringLiteral("X");
    in.p1 = pagesubkind(p);
    // The last message id received, so the server sends only newer messages, at most fetchmax of
    // them.
    in.p2 = QString::number(msgid[i]);
    in.p3 = QString::number(mon::fetchmax);
    if (p == tmonpage::special) in.p4 = filterparam(filterbox->currentText());
    in.server = curserv;
    in.colslot = colid;
    // closing waits for the reply (the request's wait keeps events flowing)
    const bool wasgetting = std::exchange(gettingdata, true);
    const trequestout out = request(in, treceiver(buf, mon::fetchbuffer), this);
    gettingdata = wasgetting;
    trace(QStringLiteral("getcondata res=") + QString::number(out.count));
    // A negative count becomes 0 bytes. When parsing fails the label stays green and msgid is
    // unchanged, so the next fetch asks again from the same id.
    if (const auto f = parsefetch(buf.left(std::max(0, out.count)))) {
        msgid[i] = f->id;
        tmsgmodel *m = models_[i];
        if (!f->lines.isEmpty()) {
            m->append(f->lines);
            // The page is held to pagelines: e.g. 10 lines over the limit drop the 10 oldest and
            // move a found line up by 10, with -1 meaning none.
            const int excess = m->count() - mon::pagelines;
            if (excess > 0) {
                m->dropoldest(excess);
                if (fline[i] >= 0) fline[i] = std::max(-1, fline[i] - excess);
            }
            views_[i]->scrollToBottom();
        }
        ratelabel->setStyleSheet(QString());
    }
    fetching_ = false;
}

// Clears all three message pages and their message ids and found lines, then fetches for the
// current page only, and only if it is a message page.
void Tmonitor_f::refresh()
{
    for (int i = 0; i < 3; ++i) {
        models_[size_t(i)]->clear();
        msgid[size_t(i)] = 0;
        fline[size_t(i)] = -1;
    }
    getcondata();
}

// Each reply is prefixed band by band: backg flips per command, and every reply line starts with
// '1' or '0', while the header line starts with 'H'. Only the last consolelines lines of the reply
// are kept; consoleplan decides whether the console is cleared or how many old lines go, and a
// band-plus-space line closes the reply.
void Tmonitor_f::doit(const QString &cmd)
{
    trace(QStringLiteral("start_monitor_f.doit, cmd=") + cmd);
    showhistory(false);
    backg = !backg;
    tmsgmodel *m = models_[3];
    m->append(u'H' + headerline(QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat), curserv, cmd));
    QByteArray buf;
    trequestin in;
    in.kind = QStringLiteral("X");
    in.p1 = QStringLiteral("O");
    in.p2 = escapecommand(cmd);
    in.server = curserv;
    in.colslot = colid;
    const bool wasgetting = std::exchange(gettingdata, true);
    const trequestout out = request(in, treceiver(buf, mon::cmdbuffer), this);
    gettingdata = wasgetting;
    const int received = std::max(0, out.count);
    // Drops anything past the bytes actually received.
    buf.truncate(received);
    int n = 0;
    const QByteArray kept = lastlines(buf, mon::consolelines, &n);
    // Releases the raw reply once the kept lines are extracted.
    buf = QByteArray();
    const tconsoleplan plan = consoleplan(m->count(), n);
    if (plan.clear)
        m->clear();
    else
        m->dropoldest(plan.dropoldest);
    const QString band = backg ? QStringLiteral("1") : QStringLiteral("0");
    QStringList lines = replylines(fromcp1252(kept));
    for (QString &l : lines) l.prepend(band);
    lines << band + u' ';
    m->append(lines);
    views_[3]->scrollToBottom();
    pages->setCurrentIndex(int(tmonpage::console));
    cmdline->setFocus();
    trace(QStringLiteral("End_monitor_f.doit, received : ") + QString::number(received));
}

// Loads the server's notepad from the first cell of the reply; with no server or an empty reply
// the notepad stays blank. Clearing the modified flag keeps savenotepad from sending back text
// that was only loaded.
void Tmonitor_f::getnotepad()
{
    trace(QStringLiteral("start_getnotepad"));
    notepad->clear();
    if (!curserv.isEmpty()) {
        tgrid g;
        trequestin in;
        in.kind = QStringLiteral("O");
        in.p1 = QStringLiteral("C");
        in.server = curserv;
        in.colslot = colid;
        if (request(in, treceiver(g), this).count > 0) notepad->setPlainText(g.cell(0, 0));
    }
    notepad->document()->setModified(false);
    trace(QStringLiteral("end_getnotepad"));
}

// Sends the notepad only if it was edited and a server is set; the flag is cleared afterwards so a
// second call sends nothing.
void Tmonitor_f::savenotepad()
{
    trace(QStringLiteral("start_savenotepad"));
    if (notepad && notepad->document()->isModified() && !curserv.isEmpty()) {
        tgrid g;
        trequestin in;
        in.kind = QStringLiteral("P");
        in.p1 = QStringLiteral("C");
        in.p2 = notepad->toPlainText();
        in.server = curserv;
        in.colslot = colid;
        request(in, treceiver(g), this);
        notepad->document()->setModified(false);
    }
    trace(QStringLiteral("end_savenotepad"));
}

// Stops the timer first so no fetch starts during closing, saves the notepad and always allows the
// close.
bool Tmonitor_f::localclosequery()
{
    refreshtimer->stop();
    savenotepad();
    return true;
}

// The notepad page prints all its text; other pages print only the selected lines, each wrapped by
// wrapline.
QStringList Tmonitor_f::printlines() const
{
    const QStringList lines = page() == tmonpage::notepad ? notepad->toPlainText().split(u'\n') : selectedlines();
    QStringList out;
    for (const QString &l : lines) out << wrapline(l);
    return out;
}

// Stops as soon as the page engine refuses another line.
void Tmonitor_f::print()
{
    tpageengine &e = pageengine();
    for (const QString &l : printlines()) {
        e.printat(0, l, u'N');
        if (!e.nextlines(1)) return;
    }
}

// Find actions are enabled only on pages 0 to 3, and a message page is fetched on its first visit
// while its model is empty.
void Tmonitor_f::pagechanged()
{
    const tmonpage p = page();
    if (int(p) < 4) list = views_[size_t(p)];
    for (QAction *a : findChildren<QAction *>())
        if (a->objectName() == u"findact" || a->objectName() == u"findnextact") a->setEnabled(int(p) < 4);
    if (int(p) < 3 && models_[size_t(p)]->count() == 0) getcondata();
}

// Empty input does nothing; a command with redirection is refused with a message and is neither
// stored nor sent.
void Tmonitor_f::entercommand()
{
    const QString cmd = cmdline->text();
    if (cmd.isEmpty()) return;
    if (hasredirection(cmd)) {
        prompter().msgbox(redirectiontext, QStringLiteral("Error"));
        return;
    }
    // Adds the command to the shared history, capped at the configured length, and updates lastcmd
    // through the wrapper.
    tcmdhistory h{glob().histories.commands, lastcmd};
    h.add(cmd, glob().viewopts.historylength());
    cmdline->clear();
    doit(cmd);
}

// Rows alternate grey and white; the row of the last command taken, if in range, is preselected.
void Tmonitor_f::showhistory(bool show)
{
    if (!histlist) return;
    if (!show) {
        histlist->hide();
        return;
    }
    histlist->clear();
    const QStringList &h = glob().histories.commands;
    for (int i = 0; i < h.size(); ++i) {
        auto *it = new QListWidgetItem(h.at(i), histlist);
        it->setBackground(i % 2 == 0 ? QColor(0xE0, 0xE0, 0xE0) : QColor(Qt::white));
    }
    histlist->setStyleSheet(QStringLiteral("QListWidget::item:selected{background:#FFFF80;color:black;}"));
    if (lastcmd >= 0 && lastcmd < histlist->count()) histlist->setCurrentRow(lastcmd);
    histlist->show();
}

// An out-of-range row only hides the list; otherwise the command is put in the line with the
// cursor at its end and lastcmd is set to the row.
void Tmonitor_f::takehistory(int row)
{
    const QStringList &h = glob().histories.commands;
    if (row < 0 || row >= h.size()) {
        histlist->hide();
        return;
    }
    lastcmd = row;
    cmdline->setText(h.at(row));
    cmdline->end(false);
    histlist->hide();
    cmdline->setFocus();
}

// Only key presses on the command line are handled here. Return takes the highlighted history row
// when the list is shown, otherwise it runs the line; Escape is swallowed. Up and Down step
// through the history, Up being told whether the line is empty. Any other key hides the list and
// returns false so the line edit still gets it.
bool Tmonitor_f::eventFilter(QObject *o, QEvent *e)
{
    if (o != cmdline || e->type() != QEvent::KeyPress) return Tjform::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    tcmdhistory h{glob().histories.commands, lastcmd};
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (histlist->isVisible())
            takehistory(histlist->currentRow());
        else
            entercommand();
        return true;
    case Qt::Key_Escape: return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const auto entry = k->key() == Qt::Key_Up ? h.up(cmdline->text().isEmpty()) : h.down();
        if (entry) {
            cmdline->setText(*entry);
            cmdline->end(false);
            if (histlist->isVisible()) histlist->setCurrentRow(lastcmd);
        }
        return true;
    }
    default: histlist->hide(); return false;
    }
}

// The search text is uppercased, and every page's found line is reset to -1 so the search starts
// again from the start of each page.
void Tmonitor_f::findask(const QString &arg)
{
    findarg = arg.toUpper();
    if (findarg.isEmpty()) return;
    fline.fill(-1);
    findnext();
}

// Searches the current page from its last found line. Console lines go through consoletext before
// matching; the hit is stored in fline so the next call continues after it. A negative top from
// findtop scrolls to the bottom, otherwise the top row is placed at the top of the view.
void Tmonitor_f::findnext()
{
    const tmonpage p = page();
    if (int(p) > 3 || findarg.isEmpty()) return;
    const size_t i = size_t(p);
    tmsgmodel *m = models_[i];
    const bool console = m->console();
    const int at = ::findnext(
        m->count(), [m, console](int r) { return console ? consoletext(m->line(r)) : m->line(r); }, fline[i], findarg);
    if (at < 0) {
        prompter().msgbox(QStringLiteral("Not found"), infotitle);
        return;
    }
    fline[i] = at;
    m->found = at;
    const int top = findtop(at, m->count());
    if (top < 0)
        views_[i]->scrollToBottom();
    else
        views_[i]->scrollTo(m->index(top), QAbstractItemView::PositionAtTop);
    views_[i]->viewport()->update();
}

// Selection order follows the clicks, so rows are sorted to keep their order on the page; console
// lines are passed through consoletext.
QStringList Tmonitor_f::selectedlines() const
{
    QStringList out;
    if (!list) return out;
    auto *m = qobject_cast<tmsgmodel *>(list->model());
    QModelIndexList rows = list->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &ix : rows) out << (m->console() ? consoletext(m->line(ix.row())) : m->line(ix.row()));
    return out;
}

// With focus on the command line its selection, or its whole text, is copied; on the notepad its
// selection is copied. Otherwise the selected lines open in a non-modal panel, deleted on close,
// for copying all or part of them.
void Tmonitor_f::copytoclipboard()
{
    if (cmdline->hasFocus()) {
        QApplication::clipboard()->setText(cmdline->hasSelectedText() ? cmdline->selectedText() : cmdline->text());
        return;
    }
    if (page() == tmonpage::notepad) {
        QApplication::clipboard()->setText(notepad->textCursor().selectedText());
        return;
    }
    const QStringList lines = selectedlines();
    if (lines.isEmpty()) return;
    auto *panel = new QDialog(this);
    panel->setObjectName(QStringLiteral("copypanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(QStringLiteral("Copy to clipboard"));
    auto *l = new QVBoxLayout(panel);
    auto *text = new QPlainTextEdit(lines.join(u'\n'), panel);
    text->setReadOnly(true);
    l->addWidget(text, 1);
    auto *row = new QHBoxLayout;
    auto *all = new QPushButton(QStringLiteral("Copy all text"), panel);
    auto *that = new QPushButton(QStringLiteral("copy that"), panel);
    auto *exit = new QPushButton(QStringLiteral("Exit"), panel);
    connect(all, &QPushButton::clicked, panel, [text] { QApplication::clipboard()->setText(text->toPlainText()); });
    connect(that, &QPushButton::clicked, panel,
            [text] { QApplication::clipboard()->setText(text->textCursor().selection().toPlainText()); });
    connect(exit, &QPushButton::clicked, panel, &QDialog::close);
    row->addWidget(all);
    row->addWidget(that);
    row->addWidget(exit);
    l->addLayout(row);
    panel->resize(640, 300);
    panel->show();
}

void Tmonitor_f::copycommandpart()
{
    // Copies only when commandpart yields a value for the selected lines.
    if (const auto part = commandpart(selectedlines())) QApplication::clipboard()->setText(*part);
}

// Sends a request of the given kind for the current server and collector; the reply grid is
// discarded.
void Tmonitor_f::serverrequest(const QString &kind, const QString &p1)
{
    tgrid g;
    trequestin in;
    in.kind = kind;
    in.p1 = p1;
    in.server = curserv;
    in.colslot = colid;
    request(in, treceiver(g), this);
}

void Tmonitor_f::reseterrorandclose()
{
    // Kind "A" resets the current server's error flag before the status refresh and close.
    serverrequest(QStringLiteral("A"), QString());
    if (monitorstatuscycle()) monitorstatuscycle()();
    close();
}

// The right-clicked slot goes into rclickselect, which the open action reads; a click on empty
// space or a slot without a record shows no menu.
void Tmonitor_f::servpopup(const QPoint &at)
{
    QListWidgetItem *it = servlist->itemAt(at);
    if (!it) return;
    rclickselect = it->data(Qt::UserRole).toInt();
    const tservrec *r = serverrecord(colid, rclickselect);
    if (!r) return;
    const QString serv = r->con[conname];
    QMenu m;
    // Uses the start-window hook when set, otherwise opens the console directly for the slot's
    // window id.
    m.addAction(QStringLiteral("Open monitor window"), this, [this, serv] {
        // the opener binds the new console to the slot of its id
        if (windowhooks().startwindow)
            windowhooks().startwindow(firstmonitorid + rclickselect, serv, colid, QString());
        else
            openmonitor(firstmonitorid + rclickselect, colid);
    });
    // Each entry pairs a caption with the request kind and first parameter sent for the clicked
    // server, followed by a status refresh.
    const struct
    {
        const char *text, *kind, *p1;
    } acts[] = {{"Reset error flag", "A", ""},
                {"Reset flashing signal", "Y", "E"},
                {"Set server offline", "T", "F"},
                {"Set server online", "T", "O"}};
    for (const auto &a : acts) {
        const QString kind = QString::fromLatin1(a.kind), p1 = QString::fromLatin1(a.p1);
        m.addAction(QString::fromLatin1(a.text), this, [this, serv, kind, p1] {
            tgrid g;
            trequestin in;
            in.kind = kind;
            in.p1 = p1;
            in.server = serv;
            in.colslot = colid;
            request(in, treceiver(g), this);
            if (monitorstatuscycle()) monitorstatuscycle()();
        });
    }
    m.exec(servlist->viewport()->mapToGlobal(at));
}

// Ids outside the console range give nullptr, as does a failure of newinslot to provide a window;
// a negative col becomes -1 so startserver uses the global current collector, and startserver runs
// before show.
Tjform *openmonitor(int id, int col)
{
    if (id < firstmonitorid || id > lastmonitorid) return nullptr;
    auto *w = newinslot<Tmonitor_f>([id] { return new Tmonitor_f(id); });
    if (!w) return nullptr;
    w->startserver(id - firstmonitorid, col < 0 ? -1 : col);
    w->show();
    w->onscreen = true;
    return w;
}
