/*
 * Manages the collectors and the servers they watch. Free functions hold the rules without
 * widgets: cleaning a server name, mapping the level list to version numbers and back, checking a
 * filled-in setup and laying it over a server record. Tcollectors_f lists the collector slots and
 * changes the global collector array, saving it and re-reading server status after each change.
 * Ttsmserv_f lists the current collector's servers and opens Teditserv_f, which reads a record
 * from the collector and sends it back. Tservselect_f shows one column per online collector,
 * coloured by status, and returns one server or, in cross mode, builds a set of chosen servers in
 * the current view.
 */
#include "servsetup.h"
#include "core/ask.h"
#include "core/colarr.h"
#include "core/debuglog.h"
#include "core/prompts.h"
#include "core/request.h"
#include "core/servers.h"
#include "core/servview.h"
#include "windows/defcol.h"
#include "windows/headgrid.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString yes = QStringLiteral("Yes"), no = QStringLiteral("No");

// Builds grid columns from title and width pairs; every column gets code -1.
std::vector<tgridcolumn> columns(std::initializer_list<std::pair<const char *, int>> cols)
{
    std::vector<tgridcolumn> v;
    for (const auto &[title, width] : cols) {
        tgridcolumn c;
        c.title = QString::fromUtf8(title);
        c.code = -1;
        c.width = width;
        v.push_back(c);
    }
    return v;
}

// An empty grid clears the head grid instead of setting an empty block; either way the grid is
// adjusted to its content afterwards.
void showrows(Theadgrid_f *hg, std::shared_ptr<tgrid> g, std::vector<int> objs)
{
    if (g->rows() == 0) {
        hg->clear();
    } else {
        tgriddata d;
        d.addblock(std::move(g), -1, std::move(objs));
        hg->setrows(std::move(d));
    }
    hg->adjustgrid();
}

// The servers are re-read after a change: by the main window's cycle, or
// here when there is none.
void statuscycle()
{
    if (selecthooks().statuscycle) {
        selecthooks().statuscycle();
    } else if (glob().curcol >= 0) {
        fetchservertable(glob().curcol);
        refreshservlist();
    }
}
}  // namespace

// ---- the pure rules -------------------------------------------------------------

QString cleanservname(const QString &name)
{
    // After trimming, each space, parenthesis, comma, dot, slash, colon and semicolon becomes an
    // underscore, so " my server (1)" gives "my_server__1_".
    QString s = name.trimmed();
    for (QChar &c : s)
        if (QStringLiteral(" (),./:;").contains(c)) c = u'_';
    return s;
}

QStringList servlevels()
{
    return {QStringLiteral("ADSM 3.1"), QStringLiteral("TSM 3.7"), QStringLiteral("TSM 4.1"),
            QStringLiteral("TSM 4.2"),  QStringLiteral("TSM 5.1"), QStringLiteral("TSM 5.2"),
            QStringLiteral("TSM 5.3"),  QStringLiteral("TSM 5.4"), QStringLiteral("TSM 5.5"),
            QStringLiteral("6.0 or above")};
}

namespace {
// Version numbers of the servlevels entries in the same order; both lists must keep the same
// length and order.
constexpr int levelvalues[] = {310, 370, 410, 420, 510, 520, 530, 540, 550, 600};
}

// Out-of-range entries, such as -1 when the combo has no selection, give 600.
int levelvers(int entry) { return entry >= 0 && entry < int(std::size(levelvalues)) ? levelvalues[entry] : 600; }

// Matches on all but the last digit, so 535 finds "TSM 5.3" at entry 6. The loop never tests the
// last entry, which is the fallback, so 610 gives entry 9.
int levelentry(int tsmvers)
{
    for (int i = 0; i + 1 < int(std::size(levelvalues)); ++i)
        if (levelvalues[i] / 10 == tsmvers / 10) return i;
    return int(std::size(levelvalues)) - 1;
}

// Splits the three digits: 550 gives "5.5.0" and 421 gives "4.2.1".
QString servversiontext(int v) { return QStringLiteral("%1.%2.%3").arg(v / 100).arg(v % 100 / 10).arg(v % 10); }

std::optional<tsetupfault> checkservsetup(tservsetup &s, const QStringList &others, bool editing)
{
    const QString info = QStringLiteral("Info");
    // Trims in place, so the caller's setup holds the cleaned values after the check, whatever its
    // result.
    s.host = s.host.trimmed();
    s.admin = s.admin.trimmed();
    s.password = s.password.trimmed();
    s.port = s.port.trimmed();
    s.name = cleanservname(s.name);
    // an edited server's password is never sent to the viewer: left empty it stays as it is
    if (s.name.isEmpty() || s.host.isEmpty() || s.admin.isEmpty() || s.port.isEmpty() ||
        (s.password.isEmpty() && !editing))
        return tsetupfault{QStringLiteral("All fields must be filled !"), info};
    // others holds only the other servers' names, so an edited server may keep its own; "Srv1"
    // still clashes with "SRV1".
    for (const QString &o : others)
        if (o.compare(s.name, Qt::CaseInsensitive) == 0)
            return tsetupfault{QStringLiteral("The friendly name MUST be unique !"), info};
    // Only the entries "TSM 5.5" and "6.0 or above" reach 550.
    if (s.ssl && levelvers(s.level) < 550)
        return tsetupfault{QStringLiteral("SSL can only be used on ISP 5.5 and above"), info};
    return std::nullopt;
}

tservrec newservrec()
{
    tservrec r;
    r.port = QStringLiteral("1500");
    r.d1 = toservdate(QDateTime::currentDateTime());
    // Flags 0 to 10 start off, and 11 to 20 start on.
    for (int i = 0; i <= 20; ++i) r.genbol[size_t(i)] = i >= 11;
    r.os390 = false;
    r.tsmvers = 550;
    // Index 99 is how Teditserv_f and Ttsmserv_f::addserver mark a server not yet stored.
    r.index = 99;
    return r;
}

tservrec setuprecord(const tservrec &base, const tservsetup &s)
{
    // Starts from the base record, so fields the setup form does not show are kept.
    tservrec r = base;
    r.con[conname] = s.name;
    r.con[conhost] = s.host;
    r.con[conadmin] = s.admin;
    r.con[conpasswd] = s.password;
    r.port = s.port;
    r.tsmvers = levelvers(s.level);
    // Flags 3 and 4 carry SSL and IPv6; the edit dialog and the port column read them back from
    // the same places.
    r.genbol[3] = s.ssl;
    r.genbol[4] = s.ipv6;
    r.os390 = s.os390;
    r.genbol[genbolcross] = s.cross;
    return r;
}

// ---- Tcollectors_f ----------------------------------------------------------------

Tcollectors_f::Tcollectors_f(QWidget *parent)
    : Tjtform(2, QStringLiteral("Defined collectors"), QStringLiteral("Tcollectors_f"), false, parent)
{
    Theadgrid_f *hg = addheadgrid();
    hg->setcolumns(columns({{"Friendly name", 160}, {"IP or server name", 180}, {"Port", 60}, {"Version", 100}}));
    QMenu *pop = makepop1();
    connect(pop->addAction(QStringLiteral("Set collector offline")), &QAction::triggered, this,
            [this] { setonline(false); });
    connect(pop->addAction(QStringLiteral("Set collector online")), &QAction::triggered, this,
            [this] { setonline(true); });
    auto *buttons = new QHBoxLayout;
    for (const auto &[text, fn] : {std::pair<const char *, void (Tcollectors_f::*)()>{"Add collector", &Tcollectors_f::addcollector},
                                   {"Edit collector", &Tcollectors_f::editcollector},
                                   {"Delete collector", &Tcollectors_f::deletecollector}}) {
        auto *b = new QPushButton(QString::fromUtf8(text), body);
        connect(b, &QPushButton::clicked, this, fn);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    bodylayout->addLayout(buttons);
    // Asks the collector in the slot for a one-cell reply; a failed call or an empty reply shows
    // "?".
    versionof = [](int slot) {
        tgrid reply;
        int rc = rc::noconnect;
        const int rows = testcmd(QStringLiteral("O"), QStringLiteral("L"), {}, {}, bypassrc, QString(), reply, slot,
                                 rc, nullptr, 5);
        return rows > 0 && rc == 0 ? reply.cell(0, 0) : QStringLiteral("?");
    };
    initcols();
}

void Tcollectors_f::buildcontent()
{
    startbuild();
    auto g = std::make_shared<tgrid>();
    std::vector<int> objs;
    for (int slot = 0; slot < userslots; ++slot) {
        const tcolrec &c = glob().colarr[size_t(slot)];
        if (!c.inuse) continue;
        // Offline collectors are not asked and show "Offline" as their version.
        const QString version = c.online ? (versionof ? versionof(slot) : QStringLiteral("?")) : QStringLiteral("Offline");
        g->appendrow({c.name, c.host, QString::number(c.port), version});
        // Each row carries its collector slot, which selectedslot reads back.
        objs.push_back(slot);
    }
    showrows(myhg, g, std::move(objs));
    endbuild();
}

int Tcollectors_f::selectedslot() const
{
    const int slot = myhg->obj_as_int(0);
    // A row whose slot has since been freed gives -1, as does an out-of-range value.
    return slot >= 0 && slot < userslots && glob().colarr[size_t(slot)].inuse ? slot : -1;
}

void Tcollectors_f::changed()
{
    // A failed save is reported, but the list is still rebuilt and status re-read, so the window
    // shows the state held in memory.
    try {
        savecolarr();
    } catch (const std::exception &e) {
        prompter().msgbox(QStringLiteral("The collector list could not be saved: ") + QString::fromUtf8(e.what()),
                          QStringLiteral("Error"));
    }
    buildcontent();
    statuscycle();
}

void Tcollectors_f::addcollector()
{
    Tdefcol_f dlg(-1, this);
    // Only an accepted dialog rebuilds the list.
    if (dlg.exec() == QDialog::Accepted) buildcontent();
}

void Tcollectors_f::editcollector()
{
    const int slot = selectedslot();
    if (slot < 0) return;
    Tdefcol_f dlg(slot, this);
    if (dlg.exec() == QDialog::Accepted) buildcontent();
}

void Tcollectors_f::deletecollector()
{
    const int slot = selectedslot();
    if (slot < 0) return;
    tcolrec &c = glob().colarr[size_t(slot)];
    if (!confirm(QStringLiteral("Are you sure you want to delete the collector ") + c.name + QStringLiteral(" ?")))
        return;
    logline(QStringLiteral("collector slot %1 deleted").arg(slot));
    // The slot is marked unused before the search below, so the deleted collector cannot be chosen
    // again.
    c.inuse = false;
    c.host.clear();
    // the current collector is never left on an empty slot: the next one in
    // use and online takes over, or none
    if (glob().curcol == slot) {
        glob().curcol = nocollector;
        glob().servnum = -1;
        // Scanning starts at slot 0, so the lowest slot that is both in use and online becomes
        // current.
        for (int i = 0; i < userslots; ++i)
            if (glob().colarr[size_t(i)].inuse && glob().colarr[size_t(i)].online) {
                selectcollector(i);
                break;
            }
        refreshservlist();
    }
    changed();
}

void Tcollectors_f::setonline(bool on)
{
    const int slot = selectedslot();
    if (slot < 0) return;
    glob().colarr[size_t(slot)].online = on;
    changed();
}

bool Tcollectors_f::FormCloseQuery()
{
    // Closing re-reads server status, so the rest of the program sees changes made here.
    statuscycle();
    return Tjtform::FormCloseQuery();
}

// ---- Ttsmserv_f ---------------------------------------------------------------------

Ttsmserv_f::Ttsmserv_f(QWidget *parent)
    : Tjtform(5, QStringLiteral("ISP servers"), QStringLiteral("Ttsmserv_f"), false, parent)
{
    Theadgrid_f *hg = addheadgrid();
    hg->setcolumns(columns({{"Name", 120},
                            {"IP or DNS name", 150},
                            {"Port", 70},
                            {"Admin", 90},
                            {"Version", 60},
                            {"OS/390", 50},
                            {"Show in cross server displays", 60},
                            {"Platform", 90},
                            {"Description", 200}}));
    QMenu *pop = makepop1();
    const auto add = [this, pop](const char *text, void (Ttsmserv_f::*fn)()) {
        connect(pop->addAction(QString::fromUtf8(text)), &QAction::triggered, this, fn);
        auto *b = new QPushButton(QString::fromUtf8(text), body);
        connect(b, &QPushButton::clicked, this, fn);
        return b;
    };
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add("Add new server", &Ttsmserv_f::addserver));
    buttons->addWidget(add("Edit server", &Ttsmserv_f::editserver));
    buttons->addWidget(add("Delete server", &Ttsmserv_f::deleteserver));
    QAction *ssl = pop->addAction(QStringLiteral("SSL certificate handling"));
    connect(ssl, &QAction::triggered, this, [this] {
        // The SSL window opens only when the window hook has been set.
        if (windowhooks().startwindow) windowhooks().startwindow(179, mytserv(), mytcol(), QString());
    });
    buttons->addStretch();
    bodylayout->addLayout(buttons);
    // Double-clicking a row edits it, like the button.
    connect(hg->localgrid, &QAbstractItemView::doubleClicked, this, [this] { editserver(); });
    initcols();
}

void Ttsmserv_f::buildcontent()
{
    startbuild();
    auto g = std::make_shared<tgrid>();
    std::vector<int> objs;
    const int col = glob().curcol;
    // The server table reaches everyone before logon, so it comes with the
    // administrators blanked; each server's own record names its administrator
    // to a logged-on administrator with system privilege.
    bool askrecords = logon().loggedon;
    // Returns the table's administrator when it is present or when nobody is logged on. Otherwise
    // it asks the collector for that server's record; after the first failed ask it stops asking
    // and leaves the remaining administrators blank.
    auto admin = [&](int i, const tservrec &r) {
        if (!r.con[conadmin].isEmpty() || !askrecords) return r.con[conadmin];
        QByteArray block;
        trequestin in{QStringLiteral("X"), QStringLiteral("C"), QString::number(i)};
        in.server = glob().server();
        in.colslot = col;
        in.timelimit = 5;
        in.handlecodes = false;
        const trequestout out = request(in, treceiver(block, servrecsize));
        const std::optional<tservrec> rec = out.rc == 0 ? tservrec::decode(block) : std::nullopt;
        if (!rec) askrecords = false;  // one refusal says it for all
        return rec ? rec->con[conadmin] : QString();
    };
    if (col >= 0 && col < colslots)
        for (int i = 0; i < servslots; ++i) {
            const tservrec &r = logon().tables[size_t(col)][size_t(i)];
            if (!r.inuse) continue;
            // The port column adds " SSL" when flag 3 is set, e.g. "1500 SSL".
            g->appendrow({r.con[conname], r.con[conhost], r.port + (r.genbol[3] ? QStringLiteral(" SSL") : QString()),
                          admin(i, r), servversiontext(r.tsmvers), r.os390 ? yes : no,
                          r.genbol[genbolcross] ? yes : no, r.plat, r.desc});
            // Rows carry the collector slot, not the server index; editing finds the server again
            // by the name in the first cell.
            objs.push_back(col);
        }
    showrows(myhg, g, std::move(objs));
    setstatus(QStringLiteral("Defined servers: ") + QString::number(g->rows()));
    endbuild();
}

void Ttsmserv_f::addserver()
{
    Teditserv_f dlg(99, this);
    if (dlg.exec() == QDialog::Accepted) buildcontent();
}

void Ttsmserv_f::editserver()
{
    // The first cell's name is looked up on the current collector; an unknown name does nothing.
    const int index = serverindexbyname(glob().curcol, myhg->cell(0));
    if (index < 0) return;
    Teditserv_f dlg(index, this);
    // A record that could not be read has already shown its error from the dialog's constructor,
    // so the dialog is not opened.
    if (!dlg.loaded()) return;
    if (dlg.exec() == QDialog::Accepted) buildcontent();
}

void Ttsmserv_f::deleteserver()
{
    const QString name = myhg->cell(0);
    if (name.isEmpty()) return;
    if (!logon().loggedon) {
        prompter().msgbox(QStringLiteral("You are not logged on, so you are not allowed to do this"),
                          QStringLiteral("Error"));
        return;
    }
    if (!prompter().question(QStringLiteral("Deleting this server will also delete ALL collected history data !. Are "
                                            "you sure you wish to delete it ?"),
                             QStringLiteral("Attention")))
        return;
    tgrid reply;
    int rc = 0;
    // After the delete command the server status is re-read and the list rebuilt.
    testcmd(QStringLiteral("D"), name, QString(), QString(), QString(), glob().server(), reply, glob().curcol, rc);
    statuscycle();
    buildcontent();
}

// ---- Teditserv_f ----------------------------------------------------------------------

Teditserv_f::Teditserv_f(int index, QWidget *parent) : QDialog(parent), index_(index)
{
    setWindowTitle(QStringLiteral("TSM server setup"));
    auto *form = new QFormLayout;
    nameedit = new QLineEdit(this);
    hostedit = new QLineEdit(this);
    portedit = new QLineEdit(this);
    adminedit = new QLineEdit(this);
    passwordedit = new QLineEdit(this);
    passwordedit->setEchoMode(QLineEdit::Password);
    levelbox = new QComboBox(this);
    levelbox->addItems(servlevels());
    form->addRow(QStringLiteral("Server name :"), nameedit);
    form->addRow(QStringLiteral("IP or DNS name :"), hostedit);
    form->addRow(QStringLiteral("Port :"), portedit);
    form->addRow(QStringLiteral("Administrator :"), adminedit);
    form->addRow(QStringLiteral("Password :"), passwordedit);
    form->addRow(QStringLiteral("Server level :"), levelbox);
    sslbox = new QCheckBox(QStringLiteral("Use SSL"), this);
    ipv6box = new QCheckBox(QStringLiteral("Use IPV6"), this);
    os390box = new QCheckBox(QStringLiteral("OS/390 server"), this);
    crossbox = new QCheckBox(QStringLiteral("Include this server in cross server displays"), this);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    for (QCheckBox *b : {sslbox, ipv6box, os390box, crossbox}) lay->addWidget(b);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    lay->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        if (save()) accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Index 99 starts from a default new record; any other index reads the stored one.
    if (index_ == 99) {
        rec_ = newservrec();
    } else {
        QByteArray block;
        int rc = 0;
        // asked of the server itself: the collector then knows this logon is
        // good there, which the upload of its record needs
        const tservrec *known = serverrecord(glob().curcol, index_);
        // A server missing from the table, or one not in use, is read through the current server
        // instead.
        const QString serv = known && known->inuse ? known->con[conname] : glob().server();
        auto read = [&](const QString &from, const QString &p4) {
            block.clear();
            testcmd(QStringLiteral("X"), QStringLiteral("C"), QString::number(index_), QString(), p4, from,
                    treceiver(block, servrecsize), glob().curcol, rc, nullptr, 10);
        };
        read(serv, serv == glob().server() ? QString() : bypassrc);
        // a server that does not answer is still edited (its host may be what is wrong)
        if (rc != 0 && serv != glob().server()) read(glob().server(), QString());
        QString why;
        // Only a zero return code is decoded, and a block that does not decode also counts as
        // unread.
        const std::optional<tservrec> r = rc == 0 ? tservrec::decode(block, &why) : std::nullopt;
        if (!r) {
            // never offer to save a made-up record over the real one
            loaded_ = false;
            prompter().msgbox(QStringLiteral("The server's settings could not be read from the collector"),
                              QStringLiteral("Error"));
            return;
        }
        rec_ = *r;
        // The record's index is set to the one being edited, whatever the block held.
        rec_.index = index_;
        // The password box stays empty for an existing server; the placeholder shows that leaving
        // it empty keeps the password.
        passwordedit->setPlaceholderText(QStringLiteral("(unchanged)"));
    }
    nameedit->setText(rec_.con[conname]);
    hostedit->setText(rec_.con[conhost]);
    portedit->setText(rec_.port);
    adminedit->setText(rec_.con[conadmin]);
    // The version maps to its level entry, so 535 shows "TSM 5.3".
    levelbox->setCurrentIndex(levelentry(rec_.tsmvers));
    sslbox->setChecked(rec_.genbol[3]);
    ipv6box->setChecked(rec_.genbol[4]);
    os390box->setChecked(rec_.os390);
    crossbox->setChecked(rec_.genbol[genbolcross]);
}

bool Teditserv_f::save()
{
    // A dialog whose record was not read never sends anything.
    if (!loaded_) return false;
    tservsetup s{nameedit->text(),
                 hostedit->text(),
                 adminedit->text(),
                 passwordedit->text(),
                 portedit->text(),
                 levelbox->currentIndex(),
                 sslbox->isChecked(),
                 ipv6box->isChecked(),
                 os390box->isChecked(),
                 crossbox->isChecked()};
    QStringList others;
    // Collects every other server in use on this collector, so a new server at index 99 is checked
    // against all of them.
    for (const auto &[name, i] : serversinuse(glob().curcol))
        if (i != index_) others << name;
    // Any index but 99 counts as editing, which is what lets the password stay empty.
    if (const auto fault = checkservsetup(s, others, index_ != 99)) {
        prompter().msgbox(fault->text, fault->title);
        return false;
    }
    int rc = 0;
    // 'C' sends a new record and 'B' replaces an existing one; the record sent is the read or
    // default one with the form's fields laid over it.
    if (!sendblock(index_ == 99 ? 'C' : 'B', setuprecord(rec_, s).encode(), &rc)) {
        prompter().msgbox(QStringLiteral("The server could not be stored on the collector (return code %1)").arg(rc),
                          QStringLiteral("Error"));
        return false;
    }
    // Servers are re-read only after the collector accepted the record; the caller rebuilds its
    // list when the dialog is accepted.
    statuscycle();
    return true;
}

// ---- Tservselect_f -----------------------------------------------------------------------

namespace {
// Slot 2, server index 7 is carried as 207; -2 is the all-servers entry and -4 is any server view.
constexpr int carries = Qt::UserRole;      // heading: slot; server: slot * 100 + index; column 0: -2/-4
constexpr int isheading = Qt::UserRole + 1;
constexpr int chosenmark = Qt::UserRole + 2;  // drawn by the delegate, not as the style's check box
const QColor silver(0xC0, 0xC0, 0xC0), lightgrey(0xE0, 0xE0, 0xE0);

// Codes 1 and 2 give green, 3 and 4 yellow, 5 blue, 6 and 7 red, and anything else light grey;
// cellclick accepts only codes 1 to 5.
QColor statuscolour(int code)
{
    switch (code) {
    case 1:
    case 2: return QColor(0x80, 0xFF, 0x80);
    case 3:
    case 4: return QColor(0xFF, 0xFF, 0x80);
    case 5: return QColor(0x80, 0x80, 0xFF);
    case 6:
    case 7: return QColor(0xFF, 0x80, 0x80);
    default: return lightgrey;
    }
}

// Decodes a carried value, so 207 reads the status of slot 2, index 7.
int statusof(int v) { return glob().statcode[size_t(v / 100)][size_t(v % 100)]; }

// Draws the chosen mark of a server cell in cross mode.
class tmarkdelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Items without chosenmark data, which is every cell except server cells in cross mode, paint
    // normally; the others also get a 10-pixel box, ticked when the mark is true.
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::paint(p, o, i);
        const QVariant mark = i.data(chosenmark);
        if (!mark.isValid()) return;
        const QRect box(o.rect.topLeft() + QPoint(2, 2), QSize(10, 10));
        p->save();
        p->setPen(Qt::black);
        p->setBrush(Qt::white);
        p->drawRect(box);
        if (mark.toBool()) {
            p->setPen(QPen(Qt::black, 2));
            p->drawLine(box.left() + 2, box.center().y(), box.center().x(), box.bottom() - 2);
            p->drawLine(box.center().x(), box.bottom() - 2, box.right() - 1, box.top() + 2);
        }
        p->restore();
    }
};
}  // namespace

Tservselect_f::Tservselect_f(int minvers, bool cross, QWidget *parent)
    : QDialog(parent), minvers_(minvers), cross_(cross)
{
    setWindowTitle(cross ? QStringLiteral("Select server(s)") : QStringLiteral("Select server"));
    auto *lay = new QVBoxLayout(this);
    grid = new QTableWidget(this);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setItemDelegate(new tmarkdelegate(grid));
    lay->addWidget(grid, 1);
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setVisible(cross);
    lay->addWidget(gobut, 0, Qt::AlignRight);
    connect(gobut, &QPushButton::clicked, this, &Tservselect_f::go);
    connect(grid, &QTableWidget::cellClicked, this, &Tservselect_f::cellclick);
    if (cross) curview() = tservview{};  // the window's choice starts empty

    std::vector<std::vector<QTableWidgetItem *>> cols;
    if (cross) {
        std::vector<QTableWidgetItem *> c;
        auto *h = new QTableWidgetItem(QStringLiteral("Server views"));
        h->setData(isheading, true);
        c.push_back(h);
        // The all-servers entry and each view name carry -2 or -4; a click returns them instead of
        // toggling them.
        auto *all = new QTableWidgetItem(allserverstext);
        all->setData(carries, -2);
        c.push_back(all);
        for (const QString &v : glob().servviews) {
            auto *it = new QTableWidgetItem(v);
            it->setData(carries, -4);
            c.push_back(it);
        }
        cols.push_back(std::move(c));
    }
    for (int slot = 0; slot < userslots; ++slot) {
        const tcolrec &c = glob().colarr[size_t(slot)];
        if (!c.inuse || !c.online) continue;
        std::vector<QTableWidgetItem *> col;
        auto *h = new QTableWidgetItem(c.name);
        h->setData(isheading, true);
        h->setData(carries, slot);
        col.push_back(h);
        QList<std::pair<QString, int>> servers;
        for (int i = 0; i < servslots; ++i) {
            const tservrec &r = logon().tables[size_t(slot)][size_t(i)];
            // Servers below minvers are left out; names are upper-cased and then sorted by name,
            // then index.
            if (r.inuse && r.tsmvers >= minvers) servers << std::pair{r.con[conname].toUpper(), i};
        }
        std::sort(servers.begin(), servers.end());
        for (const auto &[name, i] : servers) {
            auto *it = new QTableWidgetItem(name);
            it->setData(carries, slot * 100 + i);
            if (cross) it->setData(chosenmark, false);
            col.push_back(it);
        }
        cols.push_back(std::move(col));
    }
    // Columns differ in length, so shorter ones are padded with items that carry nothing and paint
    // grey.
    size_t rows = 0;
    for (const auto &c : cols) rows = std::max(rows, c.size());
    grid->setColumnCount(int(cols.size()));
    grid->setRowCount(int(rows));
    for (size_t c = 0; c < cols.size(); ++c)
        for (size_t r = 0; r < rows; ++r)
            grid->setItem(int(r), int(c), r < cols[c].size() ? cols[c][r] : new QTableWidgetItem);
    grid->resizeColumnsToContents();
    // The extra 24 pixels leave room for the mark box, and no column is narrower than 110.
    for (int c = 0; c < grid->columnCount(); ++c) grid->setColumnWidth(c, std::max(grid->columnWidth(c) + 24, 110));
    paint();
    int w = 4, h = 4;
    for (int c = 0; c < grid->columnCount(); ++c) w += grid->columnWidth(c);
    for (int r = 0; r < grid->rowCount(); ++r) h += grid->rowHeight(r);
    // The minimum size fits the whole grid up to 1200 by 700; beyond that the grid scrolls.
    grid->setMinimumSize(std::min(w, 1200), std::min(h, 700));
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    adjustSize();
}

void Tservselect_f::paint()
{
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            QTableWidgetItem *it = grid->item(r, c);
            it->setTextAlignment(Qt::AlignCenter);
            const QVariant v = it->data(carries);
            // Row 0 holds the headings. The cross-mode views column and the padding cells are
            // grey, and server cells take their status colour.
            if (r == 0) {
                it->setBackground(silver);
            } else if (!v.isValid() || (cross_ && c == 0)) {
                it->setBackground(lightgrey);
            } else {
                it->setBackground(statuscolour(statusof(v.toInt())));
                if (cross_) {
                    const int s = v.toInt();
                    // Marks are copied from the view on every paint, so the view stays the only
                    // record of what is chosen.
                    it->setData(chosenmark, curview()[size_t(s / 100)][size_t(s % 100)]);
                }
            }
        }
}

void Tservselect_f::cellclick(int row, int column)
{
    QTableWidgetItem *it = grid->item(row, column);
    // Headings and padding cells ignore clicks.
    if (!it || it->data(isheading).toBool() || !it->data(carries).isValid()) return;
    const int v = it->data(carries).toInt();
    if (v == -2 || v == -4) {
        result = v;
        text = it->text();
        accept();
        return;
    }
    const int slot = v / 100, index = v % 100;
    const int code = statusof(v);
    if (cross_) {
        // In cross mode a server whose status is outside 1 to 5 cannot be toggled, and no message
        // is shown.
        if (code < 1 || code > 5) return;
        bool &e = curview()[size_t(slot)][size_t(index)];
        e = !e;
        paint();
        return;
    }
    const tservrec *rec = serverrecord(slot, index);
    if (!rec) return;
    // The version is checked before the status, so an old server gets the version message even
    // when it is offline.
    if (rec->tsmvers < minvers_) {
        prompter().msgbox(QStringLiteral("You need at least version %1 of ISP for this function")
                              .arg(servversiontext(minvers_)),
                          QStringLiteral("Info"));
        return;
    }
    if (code < 1 || code > 5) {
        prompter().msgbox(QStringLiteral("You cannot select a server that is offline"), QStringLiteral("Error"));
        return;
    }
    // result is the collector slot and index is the server index; text is the name as stored, not
    // upper-cased.
    result = slot;
    this->index = index;
    text = rec->con[conname];
    accept();
}

void Tservselect_f::go()
{
    // Scans every slot and index; when exactly one server is chosen, slot and index keep where it
    // was found.
    int chosen = 0, slot = -1, index = -1;
    for (int s = 0; s < userslots; ++s)
        for (int i = 0; i < servslots; ++i)
            if (curview()[size_t(s)][size_t(i)]) {
                ++chosen;
                slot = s;
                index = i;
            }
    if (chosen == 0) {
        prompter().msgbox(QStringLiteral("You have not selected any servers"), QStringLiteral("Error"));
        return;
    }
    if (chosen == 1) {
        const tservrec *rec = serverrecord(slot, index);
        result = slot;
        this->index = index;
        text = rec ? rec->con[conname] : QString();
    } else {
        // -3 marks a set of several servers, which stay in the current view; three chosen servers
        // give "3 server(s)".
        result = -3;
        text = QString::number(chosen) + QStringLiteral(" server(s)");
    }
    accept();
}
