/*
 * Provides the navigator column: a frameless strip with a collapsible fast-path search, coloured
 * function groups that open menus, an open-windows list, and server and collector lists. Typing in
 * the fast-path edit refilters the list; each item carries a record index that fastpath_select
 * dispatches on. Pane heights and fold flags are members, read from the registry in the
 * constructor and written by savesizes, and adjustoptions must run after any change to them.
 * statusupd rebuilds the server and collector lists from glob() and logon(). installhooks lets
 * windows add and remove their own entries in the open-windows list.
 */
#include "navigator.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "core/servers.h"
#include "defs/menutable.h"
#include "defs/windowcatalogue.h"
#include "serverpopup.h"
#include "startwindow.h"
#include "statusimages.h"
#include "statuslogic.h"
#include "windows/gengrid.h"
#include "windows/jform.h"
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Height in pixels of a folded pane; it is not DPI-scaled, and the header is made two pixels
// shorter so it fits.
constexpr int collapsed = 20;
// narrow stops at this width, and a stored width is only restored if it lies between this and 300.
constexpr int minwidth = 140;

// Formats a 0xRRGGBB value as a six-digit hex colour, zero-padded, so 0xFF becomes "#0000ff".
QString rgb(unsigned c) { return QStringLiteral("#%1").arg(c, 6, 16, QLatin1Char('0')); }

}  // namespace

// Panes are added top to bottom in on-screen order. fillfastpath and adjustoptions run once before
// the registry is read, so the list and heights are valid even when the registry is closed; the
// second adjustoptions applies the stored heights.
Tnavigator_f::Tnavigator_f(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("navigator"));
    setMinimumWidth(minwidth);
    resize(180, 700);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);

    auto *widthrow = new QHBoxLayout;
    auto *narrowbut = new QToolButton(this);
    narrowbut->setText(QStringLiteral("<"));
    auto *widenbut = new QToolButton(this);
    widenbut->setText(QStringLiteral(">"));
    widthrow->addStretch();
    widthrow->addWidget(narrowbut);
    widthrow->addWidget(widenbut);
    lay->addLayout(widthrow);
    connect(narrowbut, &QToolButton::clicked, this, &Tnavigator_f::narrow);
    connect(widenbut, &QToolButton::clicked, this, &Tnavigator_f::widen);

    fastpane = new QWidget(this);
    auto *fl = new QVBoxLayout(fastpane);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(1);
    fl->addWidget(header(QStringLiteral("Fast path"), &fastexpanded));
    fastedit = new QLineEdit(fastpane);
    fastlist = new QListWidget(fastpane);
    fl->addWidget(fastedit);
    fl->addWidget(fastlist);
    lay->addWidget(fastpane);
    // The filter handles Down in the edit and Enter in the list (see eventFilter).
    fastedit->installEventFilter(this);
    fastlist->installEventFilter(this);
    connect(fastedit, &QLineEdit::textChanged, this, &Tnavigator_f::fillfastpath);
    // The item's UserRole holds the index into fastpathrecs, not the row, because the list shows
    // only the filtered records.
    connect(fastlist, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *it) { fastpath_select(it->data(Qt::UserRole).toInt()); });

    funcpane = new QWidget(this);
    auto *gl = new QVBoxLayout(funcpane);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->setSpacing(1);
    gl->addWidget(header(QStringLiteral("     Functions [+shift]"), &funcexpanded));
    // Each label's "navgroup" property is its index, and grouplabels keeps the same order, so
    // eventFilter can open the right menu and groupclick can find the label to align it with.
    for (size_t i = 0; i < navgroups().size(); ++i) {
        const tnavgroup &g = navgroups()[i];
        auto *l = new QLabel(g.label, funcpane);
        l->setAutoFillBackground(true);
        l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: black; padding-left: 5px; }")
                             .arg(rgb(groupcolours(g.colour).pale)));
        l->setProperty("navgroup", int(i));
        l->installEventFilter(this);
        gl->addWidget(l);
        grouplabels.push_back(l);
    }
    gl->addStretch();
    lay->addWidget(funcpane);

    winpane = new QWidget(this);
    auto *wl = new QVBoxLayout(winpane);
    wl->setContentsMargins(0, 0, 0, 0);
    wl->setSpacing(1);
    wl->addWidget(header(QStringLiteral("Open windows"), &winexpanded));
    winlist = new QListWidget(winpane);
    wl->addWidget(winlist);
    lay->addWidget(winpane);
    // UserRole + 1 holds the window set by addtowindowlist; a minimized window is restored before
    // it is raised and activated.
    connect(winlist, &QListWidget::itemClicked, this, [](QListWidgetItem *it) {
        auto *w = qobject_cast<QWidget *>(it->data(Qt::UserRole + 1).value<QObject *>());
        if (!w) return;
        if (w->isMinimized()) w->showNormal();
        w->show();
        w->raise();
        w->activateWindow();
    });
    winlist->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(winlist, &QListWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu m;
        QAction *closeone = m.addAction(QStringLiteral("Close selected window"));
        QAction *closeall = m.addAction(QStringLiteral("Close all windows"));
        QAction *center = m.addAction(QStringLiteral("Place window in center of screen"));
        QAction *a = m.exec(winlist->viewport()->mapToGlobal(p));
        auto win = [](QListWidgetItem *it) {
            return it ? qobject_cast<QWidget *>(it->data(Qt::UserRole + 1).value<QObject *>()) : nullptr;
        };
        if (a == closeone) {
            if (QWidget *w = win(winlist->currentItem())) w->close();
        } else if (a == closeall) {
            // Counting down means that an entry removed while its window closes does not shift the
            // rows still to visit.
            for (int i = winlist->count() - 1; i >= 0; --i)
                if (QWidget *w = win(winlist->item(i))) w->close();
        } else if (a == center) {
            // Moves the window so the centre of its rect lands on the centre of its screen's
            // available area.
            if (QWidget *w = win(winlist->currentItem()))
                if (QScreen *s = w->screen()) w->move(s->availableGeometry().center() - w->rect().center());
        }
    });

    lay->addWidget(new QLabel(QStringLiteral("Servers"), this));
    servlist = new QListWidget(this);
    lay->addWidget(servlist, 1);
    // The click records and selects the server, then statusupd redraws so the grey highlight moves
    // to it.
    connect(servlist, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) {
        clickedserver = it->data(Qt::UserRole).toInt();
        selectserv(clickedserver);
        statusupd();
    });
    // The press stores the server before the popup built below reads it through its callback.
    connect(servlist, &QListWidget::itemPressed, this,
            [this](QListWidgetItem *it) { clickedserver = it->data(Qt::UserRole).toInt(); });
    connect(servlist, &QListWidget::itemDoubleClicked, this,
            [](QListWidgetItem *it) { serveraction(tservaction::openmonitor, it->data(Qt::UserRole).toInt()); });
    servlist->setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup is built once; its callback returns clickedserver at the time of use, so it acts
    // on whichever row was last pressed.
    QMenu *servpopup = serverpopup(this, [this] { return clickedserver; });
    // A right-click on empty space does nothing; otherwise the row under the cursor, not the
    // current row, becomes the popup's server.
    connect(servlist, &QListWidget::customContextMenuRequested, this, [this, servpopup](const QPoint &p) {
        QListWidgetItem *it = servlist->itemAt(p);
        if (!it) return;
        clickedserver = it->data(Qt::UserRole).toInt();
        servpopup->exec(servlist->viewport()->mapToGlobal(p));
    });

    collist = new QListWidget(this);
    lay->addWidget(collist);
    connect(collist, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) {
        // The wait cursor covers only the selection and is restored before the lists are rebuilt.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        selectcollector(it->data(Qt::UserRole).toInt());
        QApplication::restoreOverrideCursor();
        statusupd();
    });
    collist->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(collist, &QListWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QListWidgetItem *it = collist->itemAt(p);
        if (!it) return;
        const int c = it->data(Qt::UserRole).toInt();
        QMenu m;
        QAction *off = m.addAction(QStringLiteral("Set collector offline"));
        QAction *on = m.addAction(QStringLiteral("Set collector online"));
        QAction *a = m.exec(collist->viewport()->mapToGlobal(p));
        // Only the two actions change the flag; a dismissed menu returns null and leaves it, but
        // the refresh and the callback below still run.
        if (a == off || a == on) glob().colarr[size_t(c)].online = a == on;
        statusupd();
        if (collectorschanged) collectorschanged();
    });

    fillfastpath();
    adjustoptions();
    if (registry().isopen()) {
        // The stored heights are taken unchecked; the width is used only within [140, 300).
        if (auto h = registry().readinteger(navreg::navsplit1)) fastheight = *h;
        if (auto h = registry().readinteger(navreg::navsplit2)) winheight = *h;
        if (auto w = registry().readinteger(navreg::navigatorwidth); w && *w < 300 && *w >= minwidth)
            resize(*w, height());
        adjustoptions();
    }
    statusupd();
}

// Builds a pane caption with a fold button that flips the member flag option points to and
// relabels itself "-" when open or "+" when folded.
QWidget *Tnavigator_f::header(const QString &text, bool *option)
{
    auto *h = new QWidget(this);
    auto *l = new QHBoxLayout(h);
    l->setContentsMargins(0, 0, 0, 0);
    auto *cap = new QLabel(text, h);
    cap->setStyleSheet(QStringLiteral("font-weight: bold"));
    auto *but = new QToolButton(h);
    but->setText(QStringLiteral("-"));
    but->setFixedSize(16, 16);
    l->addWidget(cap, 1);
    l->addWidget(but);
    h->setFixedHeight(collapsed - 2);
    connect(but, &QToolButton::clicked, this, [this, option, but] {
        *option = !*option;
        but->setText(*option ? QStringLiteral("-") : QStringLiteral("+"));
        adjustoptions();
    });
    // A double-click on the caption does what the button does.
    cap->setProperty("panebutton", QVariant::fromValue(static_cast<QObject *>(but)));
    cap->installEventFilter(this);
    return h;
}

// Open heights are scaled by logical DPI over 96, so at 144 dpi a fastheight of 100 gives 150 px;
// the function pane gets at least 200 scaled pixels or its size hint. Folded panes keep 20 px and
// hide their contents so only the header shows.
void Tnavigator_f::adjustoptions()
{
    const qreal scale = logicalDpiY() / 96.0;
    fastpane->setFixedHeight(fastexpanded ? int(fastheight * scale) : collapsed);
    funcpane->setFixedHeight(funcexpanded ? std::max(int(200 * scale), funcpane->sizeHint().height()) : collapsed);
    winpane->setFixedHeight(winexpanded ? int(winheight * scale) : collapsed);
    for (QWidget *w : {static_cast<QWidget *>(fastedit), static_cast<QWidget *>(fastlist)}) w->setVisible(fastexpanded);
    for (QLabel *l : grouplabels) l->setVisible(funcexpanded);
    winlist->setVisible(winexpanded);
}

// Writes the unscaled heights and the current width; nothing happens when the registry is closed.
void Tnavigator_f::savesizes() const
{
    if (!registry().isopen()) return;
    registry().writeinteger(navreg::navsplit1, fastheight);
    registry().writeinteger(navreg::navsplit2, winheight);
    registry().writeinteger(navreg::navigatorwidth, width());
}

void Tnavigator_f::widen() { resize(width() + 15, height()); }

// Steps 15 px narrower but never below minwidth: from 150 it goes to 140, and at 140 it stays.
void Tnavigator_f::narrow()
{
    if (width() > minwidth) resize(std::max(minwidth, width() - 15), height());
}

// Rebuilds the list from the indices fastpathfilter returns for the current text; records of type
// -1 are shown in red.
void Tnavigator_f::fillfastpath()
{
    fastlist->clear();
    for (int i : fastpathfilter(fastedit->text())) {
        const tfastpathrec &r = fastpathrecs()[size_t(i)];
        auto *it = new QListWidgetItem(QString::fromUtf8(r.text), fastlist);
        it->setData(Qt::UserRole, i);
        it->setToolTip(fastpathkind(r));
        if (r.typ == -1) it->setForeground(Qt::red);
    }
}

// Ignores indexes out of range and refuses records that need a higher scaled version than
// logon().tsmvers. Types 0, 1 and 3 open windows; type 3 falls back to notimplemented when the
// grid cannot display the record, as do all other types.
void Tnavigator_f::fastpath_select(int index)
{
    if (index < 0 || index >= int(fastpathrecs().size())) return;
    const tfastpathrec &r = fastpathrecs()[size_t(index)];
    if (scaledvers(r.vers) > logon().tsmvers) {
        prompter().msgbox(QStringLiteral("You need at least version ") + versiontext(scaledvers(r.vers)) +
                              QStringLiteral(" of ISP for this function to work"),
                          QStringLiteral("Info"));
        return;
    }
    switch (r.typ) {
    case 0: startwindow(r.data); break;
    case 1: startwindow(172, QString(), QString::fromUtf8(r.text)); break;  // the command goes to "Execute command"
    case 3:
        if (!gengrid_f()->display(r.data, QString(), glob().curcol, glob().server())) notimplemented();
        break;
    default: notimplemented(); break;  // the dialogs land with their own windows
    }
}

// Headings and separators do nothing, and any negative id reports notimplemented instead of
// reaching openfrommenu.
void Tnavigator_f::openentry(int id)
{
    if (id == tmenuid::heading || id == tmenuid::separator) return;
    if (id < 0) {
        notimplemented();
        return;
    }
    openfrommenu(id);
}

// The menu takes the group's pale colour with a strong-coloured selection. Headings are bold but
// still connected; openentry ignores them. It opens at the navigator's right edge, level with the
// top of the clicked label.
void Tnavigator_f::groupclick(int label)
{
    const tnavgroup &g = navgroups()[size_t(label)];
    const tgroupcolours c = groupcolours(g.colour);
    QMenu m;
    m.setStyleSheet(QStringLiteral("QMenu { background: %1; } QMenu::item { color: black; padding: 2px 10px 2px 5px; }"
                                   "QMenu::item:selected { background: %2; }")
                        .arg(rgb(c.pale), rgb(c.strong)));
    for (const tnaventry &e : navgroupentries(g.menu)) {
        if (e.id == tmenuid::separator) {
            m.addSeparator();
            continue;
        }
        QAction *a = m.addAction(e.caption);
        if (e.id == tmenuid::heading) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
        const int id = e.id;
        connect(a, &QAction::triggered, this, [this, id] { openentry(id); });
    }
    QLabel *l = grouplabels[size_t(label)];
    m.exec(QPoint(mapToGlobal(QPoint(0, 0)).x() + width(), l->mapToGlobal(QPoint(0, 0)).y()));
}

// Events it handles are consumed by returning true; all others go to the base class.
bool Tnavigator_f::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        // Only captions carry "panebutton", so double-clicks elsewhere fall through.
        if (auto *b = qobject_cast<QToolButton *>(o->property("panebutton").value<QObject *>())) {
            b->click();
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        const QVariant g = o->property("navgroup");
        if (g.isValid()) {
            groupclick(g.toInt());
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Down moves from the edit into the list at its first row, but only when the list has
        // items.
        if (o == fastedit && k->key() == Qt::Key_Down && fastlist->count() > 0) {
            fastlist->setCurrentRow(0);
            fastlist->setFocus();
            return true;
        }
        if (o == fastlist && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && fastlist->currentItem()) {
            fastpath_select(fastlist->currentItem()->data(Qt::UserRole).toInt());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Both lists are rebuilt from scratch, and the current server and collector are marked grey on
// white.
void Tnavigator_f::statusupd()
{
    servlist->clear();
    const int cur = glob().curcol;
    // With no valid current collector the server list stays empty; otherwise the 30 slots are
    // scanned, unused ones skipped, and each item keeps its slot number.
    if (cur >= 0 && cur < colslots) {
        for (int i = 0; i < 30; ++i) {
            const tservrec &r = logon().tables[size_t(cur)][size_t(i)];
            if (!r.inuse) continue;
            auto *it = new QListWidgetItem(r.con[conname].toUpper(), servlist);
            it->setData(Qt::UserRole, i);
            it->setIcon(statusicon(glob().statcode[size_t(cur)][size_t(i)]));
            if (i == glob().servnum) {
                it->setBackground(QColor(0x80, 0x80, 0x80));
                it->setForeground(Qt::white);
            }
        }
    }
    collist->clear();
    int n = 0;
    for (int c = 0; c < 20; ++c) {
        const tcolrec &cr = glob().colarr[size_t(c)];
        if (!cr.inuse) continue;
        ++n;
        auto *it = new QListWidgetItem(cr.name, collist);
        it->setData(Qt::UserRole, c);
        // An offline collector always shows the status-0 icon, whatever its stored status.
        it->setIcon(statusicon(cr.online ? cr.status : 0));
        if (c == cur) {
            it->setBackground(QColor(0x80, 0x80, 0x80));
            it->setForeground(Qt::white);
        }
    }
    // The list hides when at most one collector is in use; its height is 16 px per collector,
    // scaled, plus 24, so three collectors at 96 dpi give 72 px.
    collist->setVisible(n > 1);
    collist->setFixedHeight(int(16 * n * logicalDpiY() / 96.0) + 24);
}

// The slot is kept for removefromwindowlist and the window pointer for the click and context-menu
// handlers.
void Tnavigator_f::addtowindowlist(const QString &caption, int slot, QWidget *w)
{
    auto *it = new QListWidgetItem(caption, winlist);
    it->setData(Qt::UserRole, slot);
    it->setData(Qt::UserRole + 1, QVariant::fromValue(static_cast<QObject *>(w)));
}

// Removes only the first entry with a matching slot; an unknown slot changes nothing.
void Tnavigator_f::removefromwindowlist(int slot)
{
    for (int i = 0; i < winlist->count(); ++i)
        if (winlist->item(i)->data(Qt::UserRole).toInt() == slot) {
            delete winlist->takeItem(i);
            return;
        }
}

// The hooks hold a QPointer, so calls arriving after the navigator is destroyed do nothing.
void Tnavigator_f::installhooks()
{
    installstartwindow();
    QPointer<Tnavigator_f> me(this);
    windowhooks().addentry = [me](int slot, const QString &text, Tjform *w) {
        if (me) me->addtowindowlist(text, slot, w);
    };
    windowhooks().removeentry = [me](int slot) {
        if (me) me->removefromwindowlist(slot);
    };
}
