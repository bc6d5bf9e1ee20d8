/*
 * Builds a ten-page settings window for the collector's global settings, periodic checks, report
 * groups, message filters, web users and added texts. Most fields are rows in the constant tables
 * below, placed by one tboundform. That form later fills the fields from the decoded records and
 * stores them back by tag. buildcontent calls readall, which reads every block, decodes it into
 * members and fills the pages; the save buttons are enabled only if every read succeeded. Each
 * save stores the fields into copies, sends the copies and adopts them only after the send
 * succeeds.
 */
#include "globsettings.h"
#include "core/ask.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/servers.h"
#include "settingsio.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString infotitle = QStringLiteral("Info");
const QString errortitle = QStringLiteral("Error");
const QString savedtext = QStringLiteral("Settings has been saved");
// Separators inside one web user line, in this order: user sep1 password sep2 server sep3 domains.
// The Edit user button, fillweb and copyuser all cut lines at them.
const QString sep1 = QStringLiteral("\u00a41"), sep2 = QStringLiteral("\u00a42"), sep3 = QStringLiteral("\u00a43");

// The pages' bound controls.
constexpr tctlrow emailrows[] = {
    {301, "SMTP server :", tctl::text},
    {418, "SMTP port :", tctl::spin, 1, 65535},
    {201, "This SMTP server requires authentication", tctl::check},
    {302, "User ID :", tctl::text},
    {303, "Password :", tctl::secret},
    {310, "Heloname :", tctl::text},
    {311, "From address :", tctl::text},
    {251, "Use IP version 6", tctl::check},
};
// The three minimum-time rows share one label. Only their after note (Error, Warning, Severe)
// tells them apart on screen.
constexpr tctlrow alertrows[] = {
    {215, "Alert E-mail notification is active", tctl::check},
    {306, "Receiver-1 :", tctl::text},
    {307, "Receiver-2 :", tctl::text},
    {308, "Receiver-3 :", tctl::text},
    {309, "Receiver-4 :", tctl::text},
    {102, "Minimum time between sending E-mails (minutes) :", tctl::number, 0, 0, "Error"},
    {116, "Minimum time between sending E-mails (minutes) :", tctl::number, 0, 0, "Warning"},
    {117, "Minimum time between sending E-mails (minutes) :", tctl::number, 0, 0, "Severe"},
};
constexpr tctlrow checkheadrows[] = {
    {304, "E-mail receiver(s) :", tctl::text},
    {119, "Minimum time (minutes) between e-mails about the same type of check :", tctl::number},
};
// The checks the window shows: record k and whether it has a threshold here.
struct tcheckrow
{
    const char *text;
    // Only checks marked true here get a threshold box, with tag 600+k.
    bool threshold;
};
// Position k in this table is the check's index: checkspage gives its controls the tags 500+k,
// 600+k and 800+k.
constexpr tcheckrow checks[] = {
    {"DB usage higher than", true},
    {"Log usage higher than", true},
    {"Outstanding requests to be answered", false},
    {"Any library with less than xx scratch volumes left.", false},
    {"Sessions waiting for more than", true},
    {"Offline drives", false},
    {"Offline paths", false},
    {"I/O errors", false},
    {"Archive log filespace has less than  xx GB space left", false},
};
// All rows here are numbers except the four check boxes and the folder. savedata ends the folder
// with a backslash through withbackslash before sending.
constexpr tctlrow reportrows[] = {
    {103, "Database usage higher than", tctl::number, 0, 0, "%"},
    {113, "Database cache hit lower than", tctl::number, 0, 0, "%"},
    {104, "Log maximum usage higher than", tctl::number, 0, 0, "%"},
    {105, "Clients without contact in", tctl::number, 0, 0, "hours"},
    {106, "Filespaces not backed up completely in", tctl::number, 0, 0, "days"},
    {162, "Filespaces not replicated in", tctl::number, 0, 0, "days"},
    {107, "Full volumes less than", tctl::number, 0, 0, "% utilized"},
    {108, "Sequential pools more than", tctl::number, 0, 0, "% utilized"},
    {115, "DISK pools more than", tctl::number, 0, 0, "% utilized"},
    {122, "File device classes utilizing more than", tctl::number, 0, 0, "% disk space"},
    {109, "Libraries with less than", tctl::number, 0, 0, "% scratch volumes left"},
    {111, "Volumes with more than", tctl::number, 0, 0, "read errors"},
    {112, "Volumes with more than", tctl::number, 0, 0, "write errors"},
    {202, "Include node comments in daily report", tctl::check},
    {255, "Include all client events in report, not only exceptions", tctl::check},
    {248, "Send mail even if it is empty.", tctl::check},
    {254, "Do not send daily reports as attachments", tctl::check},
    {312, "Folder for scheduled reports :", tctl::text},
};
constexpr tctlrow webrows[] = {
    {110, "Port used for administrative web access :", tctl::number},
    {114, "Port used for user web access :", tctl::number},
};
// Spin rows carry lo and hi, so the spin box holds the timeout between 5 and 60 minutes.
constexpr tctlrow miscrows[] = {
    {421, "Number of minutes before a command to TSM times out :", tctl::spin, 5, 60},
};

// Shows the group number counting from one: g = 0 with the comment Main gives "Group 1 (Main)".
QString groupentry(int g, const QString &comment) { return QStringLiteral("Group %1 (%2)").arg(g + 1).arg(comment); }

// The parent is also the connection's context object, so the slot is dropped when the parent is
// destroyed.
QPushButton *button(const QString &text, QWidget *parent, std::function<void()> f)
{
    auto *b = new QPushButton(text, parent);
    QObject::connect(b, &QPushButton::clicked, parent, std::move(f));
    return b;
}

// "Web user setup": the four fields of one user.
bool webusersetup(QString &user, QString &password, QString &server, QString &domains, bool editing, QWidget *parent)
{
    // Returns true only after OK with all four fields filled. Only then are the in-out strings
    // overwritten: all are trimmed except the password, which is kept as typed.
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("Web user setup"));
    auto *form = new QFormLayout(&d);
    auto *u = new QLineEdit(user, &d), *p = new QLineEdit(password, &d), *s = new QLineEdit(server, &d),
         *dm = new QLineEdit(domains, &d);
    p->setEchoMode(QLineEdit::Password);
    // When editing, the user id is shown but cannot be changed, and edituser keeps the stored id
    // in any case.
    u->setReadOnly(editing);
    form->addRow(QStringLiteral("Userid :"), u);
    form->addRow(QStringLiteral("Password :"), p);
    form->addRow(QStringLiteral("TSM Server :"), s);
    form->addRow(QStringLiteral("Domain(s) :"), dm);
    auto *bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    form->addRow(bb);
    // This handler takes the place of a plain accept: an empty field shows a message and the
    // dialog stays open.
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, [&] {
        if (u->text().trimmed().isEmpty() || p->text().isEmpty() || s->text().trimmed().isEmpty() ||
            dm->text().trimmed().isEmpty()) {
            prompter().msgbox(QStringLiteral("All fields must be filled out"), errortitle);
            return;
        }
        d.accept();
    });
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted) return false;
    user = u->text().trimmed();
    password = p->text();
    server = s->text().trimmed();
    domains = dm->text().trimmed();
    return true;
}
}  // namespace

Tglobsettings_f::Tglobsettings_f(QWidget *parent)
    : Tjform(100, QStringLiteral("Global settings"), QStringLiteral("Tglobsettings_f"), false, parent)
{
    // Only the layout is built here; the data is read later by buildcontent.
    QVBoxLayout *lay = bodylayout;
    // The problem banner stays hidden until readall fails, and then it shows why nothing can be
    // saved.
    problem = new QLabel(body);
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("background:#FFBBBB; padding:4px"));
    problem->hide();
    lay->addWidget(problem);
    auto *split = new QSplitter(body);
    pages = new QTreeWidget(split);
    pages->setHeaderHidden(true);
    stack = new QStackedWidget(split);
    split->addWidget(pages);
    split->addWidget(stack);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 720});
    lay->addWidget(split, 1);
    // addpage adds the tree item and the stack page in the same order, so the tree row index used
    // in the lambda below is also the stack index.
    addpage(QStringLiteral("E-mail"), emailpage());
    addpage(QStringLiteral("Alerts"), alertpage());
    addpage(QStringLiteral("Periodic checks"), checkspage());
    addpage(QStringLiteral("Daily report"), reportpage());
    addpage(QStringLiteral("Daily report groups"), grouppage(daily, false));
    addpage(QStringLiteral("Consolidated report groups"), grouppage(cons, true));
    addpage(QStringLiteral("Message filters"), filterpage());
    addpage(QStringLiteral("Web access"), webpage());
    addpage(QStringLiteral("Added report texts"), textpage());
    addpage(QStringLiteral("Misc."), miscpage());
    connect(pages, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *it) {
        if (it) stack->setCurrentIndex(pages->indexOfTopLevelItem(it));
    });
    pages->setCurrentItem(pages->topLevelItem(0));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Ok closes the window only if savedata sent everything; a refused save keeps the window open
    // with the edits.
    okbut = button(QStringLiteral("&Ok"), this, [this] {
        if (savedata()) close();
    });
    cancelbut = button(QStringLiteral("&Cancel"), this, [this] { close(); });
    savebuttons << okbut;
    buttons->addWidget(okbut);
    buttons->addWidget(cancelbut);
    lay->addLayout(buttons);
    resize(900, 620);
    // Every button in savebuttons starts disabled; readall enables them only if all reads succeed.
    setsaveable(false);
}

void Tglobsettings_f::addpage(const QString &title, QWidget *page)
{
    // Each page sits in its own scroll area, so a long page such as the daily report fits a small
    // window.
    auto *scroll = new QScrollArea(stack);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    stack->addWidget(scroll);
    pages->addTopLevelItem(new QTreeWidgetItem(QStringList{title}));
}

QWidget *Tglobsettings_f::emailpage()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    auto *f = new QFormLayout;
    form.addrows(f, emailrows, w);
    v->addLayout(f);
    auto *h = new QHBoxLayout;
    // testmail runs savedata first, so the SMTP fields on this page are sent before the collector
    // is asked to send mail.
    h->addWidget(button(QStringLiteral("Send test mail"), w, [this] { testmail(); }));
    h->addStretch();
    v->addLayout(h);
    // maillog also receives the answers of the report-building buttons on the daily report page.
    maillog = new QPlainTextEdit(w);
    maillog->setReadOnly(true);
    v->addWidget(maillog, 1);
    return w;
}

QWidget *Tglobsettings_f::alertpage()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    auto *types = new QGroupBox(QStringLiteral("Server messages that trigger an alert"), w);
    auto *th = new QHBoxLayout(types);
    // These three boxes are not part of the form: fill sets them from the msgtypes element and
    // savedata packs them back into it.
    errorbox = new QCheckBox(QStringLiteral("Error"), types);
    warningbox = new QCheckBox(QStringLiteral("Warning"), types);
    severebox = new QCheckBox(QStringLiteral("Severe"), types);
    th->addWidget(errorbox);
    th->addWidget(warningbox);
    th->addWidget(severebox);
    th->addStretch();
    v->addWidget(types);
    auto *f = new QFormLayout;
    form.addrows(f, alertrows, w);
    v->addLayout(f);
    auto *fmt = new QHBoxLayout;
    // fill checks one of these two radio buttons from the plaintext flag, and savedata stores
    // whether Plain text is checked.
    plainbut = new QRadioButton(QStringLiteral("Plain text"), w);
    htmlbut = new QRadioButton(QStringLiteral("HTML"), w);
    fmt->addWidget(plainbut);
    fmt->addWidget(htmlbut);
    fmt->addStretch();
    v->addLayout(fmt);
    auto *spec = new QHBoxLayout;
    spec->addWidget(
        button(QStringLiteral("Define specific receivers for specific messages..."), w, [this] { editspecific(); }));
    spec->addStretch();
    v->addLayout(spec);
    v->addStretch();
    return w;
}

QWidget *Tglobsettings_f::checkspage()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    auto *f = new QFormLayout;
    form.addrows(f, checkheadrows, w);
    v->addLayout(f);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Minutes between checks"), w), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Threshold"), w), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("E-mail"), w), 0, 3);
    // Row 0 holds the column headings, so check k goes on grid row k+1. For example, k = 4
    // (Sessions waiting) gets the tags 504, 604 and 804.
    for (int k = 0; k < int(std::size(checks)); ++k) {
        g->addWidget(new QLabel(QString::fromUtf8(checks[k].text), w), k + 1, 0);
        g->addWidget(form.make({500 + k, checks[k].text, tctl::spin, 0, 240, "minutes"}, w), k + 1, 1);
        if (checks[k].threshold)
            g->addWidget(form.make({600 + k, checks[k].text, tctl::number, 0, 0, "threshold"}, w), k + 1, 2);
        // The e-mail check box has an empty label because the row's first column already names the
        // check.
        g->addWidget(form.make({800 + k, "", tctl::check}, w), k + 1, 3);
    }
    v->addLayout(g);
    // This Save sends the periodic check record and then runs savedata, so it also sends the
    // global settings and the filters.
    checksave = button(QStringLiteral("Save"), w, [this] {
        if (savechecks()) prompter().msgbox(savedtext, infotitle);
    });
    savebuttons << checksave;
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(checksave);
    v->addLayout(h);
    v->addStretch();
    return w;
}

QWidget *Tglobsettings_f::reportpage()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    auto *f = new QFormLayout;
    form.addrows(f, reportrows, w);
    historytime = new QComboBox(w);
    // The history time lists the half-past entries; fill and savedata convert between its index
    // and a fraction of a day.
    historytime->addItems(hourtexts(true));
    f->addRow(QStringLiteral("Daily history collection :"), historytime);
    v->addLayout(f);
    auto *hours = new QGroupBox(QStringLiteral("Hour of the daily report"), w);
    auto *g = new QGridLayout(hours);
    // Thirty server slots in two columns of fifteen. Slot s goes to row s % 15 and grid columns
    // 0-1 or 2-3, so s = 17 lands on row 2, columns 2 and 3. Tag 5000+s shows the slot's server
    // name and tag 730+s its hour.
    for (int s = 0; s < 30; ++s) {
        g->addWidget(form.make({5000 + s, "", tctl::label}, hours), s % 15, (s / 15) * 2);
        g->addWidget(form.make({730 + s, "", tctl::hours}, hours), s % 15, (s / 15) * 2 + 1);
    }
    g->addWidget(new QLabel(QStringLiteral("Consolidated report"), hours), 15, 0);
    // The consolidated report hour uses tag 761 and sits on row 15, below both columns.
    g->addWidget(form.make({761, "Consolidated report", tctl::hours}, hours), 15, 1);
    allhours = new QComboBox(hours);
    allhours->addItems(hourtexts());
    g->addWidget(button(QStringLiteral("Set all to this time :"), hours,
                        [this] {
                            // Copies the chosen index into each of the thirty hour lists;
                            // qobject_cast skips any tag whose control is not a combo box.
                            for (int s = 0; s < 30; ++s)
                                if (auto *c = qobject_cast<QComboBox *>(form.control(730 + s)))
                                    c->setCurrentIndex(allhours->currentIndex());
                        }),
                 16, 0);
    g->addWidget(allhours, 16, 1);
    v->addWidget(hours);
    auto *b = new QHBoxLayout;
    b->addWidget(button(QStringLiteral("Build daily report now for all servers"), w, [this] { buildnow('Q'); }));
    // The server name in this label is taken once, when the page is built.
    b->addWidget(button(QStringLiteral("Build daily report now for ") + glob().server() + QStringLiteral(" only"), w,
                        [this] { buildnow('S'); }));
    b->addWidget(button(QStringLiteral("Build consolidated report now"), w, [this] { buildnow('W'); }));
    v->addLayout(b);
    v->addStretch();
    return w;
}

QWidget *Tglobsettings_f::grouppage(tgrouppage &p, bool consolidated)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    // p is either the member daily or the member cons, so the lambdas below can keep it by
    // reference for the life of the window.
    p.list = new QListWidget(w);
    p.list->setMaximumWidth(220);
    h->addWidget(p.list);
    auto *v = new QVBoxLayout;
    auto *f = new QFormLayout;
    p.comment = new QLineEdit(w);
    p.comment->setMaxLength(setstrlen);
    f->addRow(QStringLiteral("Comment :"), p.comment);
    p.active = new QCheckBox(QStringLiteral("This group is active"), w);
    f->addRow(p.active);
    v->addLayout(f);
    p.opts = new QListWidget(w);
    const auto &opts = dailyrepopts();
    // Consolidated groups show only the first consolidatedrepopts entries of the shared list, so
    // item i matches opts[i] on both pages.
    const int n = consolidated ? consolidatedrepopts : int(opts.size());
    for (int i = 0; i < n; ++i) {
        auto *it = new QListWidgetItem(QString::fromUtf8(opts[i].text), p.opts);
        // Header items are bold and enabled but cannot be checked; showgroup and savegroup skip
        // them.
        if (opts[i].header) {
            QFont bold = it->font();
            bold.setBold(true);
            it->setFont(bold);
            it->setFlags(Qt::ItemIsEnabled);
        } else {
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
    }
    v->addWidget(p.opts, 3);
    v->addWidget(new QLabel(QStringLiteral("E-mail receivers for all servers"), w));
    p.recv = new QPlainTextEdit(w);
    v->addWidget(p.recv, 1);
    // Only the daily page gets local receivers; the consolidated page gets a server selection
    // button instead. showgroup tests which of the two pointers is set.
    if (!consolidated) {
        p.localcaption =
            new QLabel(QStringLiteral("E-mail receivers for ") + glob().server() + QStringLiteral(" only"), w);
        v->addWidget(p.localcaption);
        p.localrecv = new QPlainTextEdit(w);
        v->addWidget(p.localrecv, 1);
    } else {
        p.servers = button(QStringLiteral("Select server(s)..."), w, [this] { chooseservers(); });
        v->addWidget(p.servers);
    }
    p.save = button(QStringLiteral("Save this group"), w, [this, consolidated] {
        if (savegroup(consolidated)) prompter().msgbox(savedtext, infotitle);
    });
    savebuttons << p.save;
    v->addWidget(p.save);
    h->addLayout(v, 1);
    // Changing rows reloads the page from the stored record, so edits not saved with Save this
    // group are replaced. A row of -1, or the row already shown, is ignored.
    connect(p.list, &QListWidget::currentRowChanged, this, [this, &p, consolidated](int row) {
        if (row >= 0 && row != p.current) showgroup(p, row, consolidated);
    });
    return w;
}

QWidget *Tglobsettings_f::filterpage()
{
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    // Column i holds box i, headed by the letter A+i; savedata puts the same letter in front of
    // that box's lines in the filter list.
    const char *titles[] = {"No alert, no yellow light, not in the daily report", "Special-1", "Special-2", "Special-3",
                            "Special-4"};
    const char *tints[] = {"", "#CCFFCC", "#FFFFCC", "#FFBBBB", "#CCCCFF"};
    for (int i = 0; i < 5; ++i) {
        g->addWidget(new QLabel(QString(QChar(u'A' + i)) + QStringLiteral(": ") + QString::fromUtf8(titles[i]), w), 0,
                     i);
        filterboxes[i] = new QPlainTextEdit(w);
        // The first box has an empty tint and keeps the default background.
        if (*tints[i]) filterboxes[i]->setStyleSheet(QStringLiteral("background:%1").arg(QLatin1String(tints[i])));
        g->addWidget(filterboxes[i], 1, i);
    }
    return w;
}

QWidget *Tglobsettings_f::webpage()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    auto *f = new QFormLayout;
    form.addrows(f, webrows, w);
    v->addLayout(f);
    // The grid shows the user, server and domains; the password is kept only in webusers.
    webgrid = new QTableWidget(0, 3, w);
    webgrid->setHorizontalHeaderLabels({QStringLiteral("User"), QStringLiteral("Server"), QStringLiteral("Domains")});
    webgrid->horizontalHeader()->setStretchLastSection(true);
    webgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    webgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    webgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(webgrid, 1);
    auto *h = new QHBoxLayout;
    h->addWidget(button(QStringLiteral("New user"), w, [this] {
        QString u, p, s, d;
        if (webusersetup(u, p, s, d, false, this)) adduser(u, p, s, d);
    }));
    h->addWidget(button(QStringLiteral("Edit user"), w, [this] {
        const int row = webgrid->currentRow();
        // The row must also lie inside webusers, because fillweb fills the grid and the list
        // together.
        if (row < 0 || row >= webusers.size()) return;
        const QString line = webusers[row];
        // Cuts the line at the three separators: user sep1 pw sep2 srv sep3 dom gives u = user, p
        // = pw, s = srv and d = dom.
        QString u = line.section(sep1, 0, 0), p = line.section(sep1, 1).section(sep2, 0, 0),
                s = line.section(sep2, 1).section(sep3, 0, 0), d = line.section(sep3, 1);
        if (webusersetup(u, p, s, d, true, this)) edituser(row, p, s, d);
    }));
    h->addWidget(button(QStringLiteral("Copy user"), w, [this] {
        const int row = webgrid->currentRow();
        // Only a negative row is checked here; copyuser checks the upper bound.
        if (row < 0) return;
        if (const auto name = asktext(QStringLiteral("Enter the name of the new user"), QString()))
            copyuser(row, *name);
    }));
    h->addWidget(button(QStringLiteral("Delete user"), w, [this] {
        const int row = webgrid->currentRow();
        // Asks for confirmation, then rewrites the whole list through deleteuser.
        if (row >= 0 && confirm(QStringLiteral("Are you sure you wish to delete this user ?"))) deleteuser(row);
    }));
    h->addStretch();
    v->addLayout(h);
    return w;
}

QWidget *Tglobsettings_f::miscpage()
{
    auto *w = new QWidget;
    auto *f = new QFormLayout(w);
    form.addrows(f, miscrows, w);
    const char *acct[] = {"Cost units per GB, active data :", "Cost units per GB, primary storage pools :",
                          "Cost units per GB, copy storage pools :"};
    // The cost unit boxes are plain line edits outside the form. savedata parses them with
    // numberof and reports a bad value like a refused field.
    for (int i = 0; i < 3; ++i) {
        accountboxes[i] = new QLineEdit(w);
        f->addRow(QString::fromUtf8(acct[i]), accountboxes[i]);
    }
    return w;
}

// These entries follow the per-group entries in textlist, so row drepgroups is the first of them.
const char *const addedtexts[] = {"Vaulting checkin report", "Vaulting checkout report",
                                  "Alerts sent because of error/warning/severe server messages",
                                  "Alerts sent because of missed schedules", "Alerts sent because of failed schedules"};

QWidget *Tglobsettings_f::textpage()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    textlist = new QListWidget(w);
    // List row i is read and written as custtext{i}.txt, with the group rows counted first.
    for (int g = 0; g < drepgroups; ++g)
        textlist->addItem(QStringLiteral("Daily report, one per server (Group %1)").arg(g + 1));
    for (const char *t : addedtexts) textlist->addItem(QString::fromUtf8(t));
    textlist->setMaximumHeight(200);
    v->addWidget(textlist);
    textedit = new QPlainTextEdit(w);
    v->addWidget(textedit, 1);
    auto *save = button(QStringLiteral("Save"), w, [this] {
        if (savetext()) prompter().msgbox(savedtext, infotitle);
    });
    savebuttons << save;
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(save);
    v->addLayout(h);
    // Each change of row reads that text from the collector at once and replaces any unsaved edits
    // of the previous text.
    connect(textlist, &QListWidget::currentRowChanged, this, [this](int row) { readtext(row); });
    return w;
}

bool Tglobsettings_f::readtext(int i)
{
    // textcurrent is reset before reading, so a failed read leaves savetext with nothing to write.
    textcurrent = -1;
    textedit->clear();
    // Only rows 0 to 14 have a text file; a negative or larger row leaves the editor empty.
    if (i < 0 || i > 14) return false;
    QString why;
    const auto t =
        askcell(QStringLiteral("O"), QStringLiteral("X"), QStringLiteral("custtext%1.txt").arg(i), {}, {}, &why);
    if (!t) {
        // On failure the reason is shown as the editor's placeholder text instead of in a message
        // box.
        textedit->setPlaceholderText(QStringLiteral("Not read: ") + why);
        return false;
    }
    textedit->setPlaceholderText(QString());
    textedit->setPlainText(*t);
    textcurrent = i;
    return true;
}

bool Tglobsettings_f::savetext()
{
    // Refuses when the settings were not all read or the current text was not read; the message
    // says which of the two.
    if (!readok || textcurrent < 0) {
        prompter().msgbox(readok ? QStringLiteral("The text has not been read") : readwhy, errortitle);
        return false;
    }
    const QString name = QStringLiteral("custtext%1.txt").arg(textcurrent);
    const QString text = textedit->toPlainText();
    QString why;
    // A text that is blank after trimming goes out through a different request that names only the
    // file; any other text is sent together with its file name.
    const bool ok = text.trimmed().isEmpty()
                        ? askcell(QStringLiteral("Y"), QStringLiteral("B"), {}, name, {}, &why).has_value()
                        : askcell(QStringLiteral("P"), QStringLiteral("X"), name, text, {}, &why).has_value();
    if (!ok) prompter().msgbox(QStringLiteral("The text was not saved: ") + why, errortitle);
    return ok;
}

bool Tglobsettings_f::editspecific()
{
    QString why;
    // The file is read with a limit of 1024 * 1024 bytes; if the read fails, no dialog opens.
    const auto text =
        readsettext(QStringLiteral("Z"), QStringLiteral("A"), QStringLiteral("specmsgrecv.txt"), 1024 * 1024, &why);
    if (!text) {
        prompter().msgbox(QStringLiteral("The specific message receivers could not be read: ") + why, errortitle);
        return false;
    }
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Specific message receiver editing"));
    auto *v = new QVBoxLayout(&d);
    auto *edit = new QPlainTextEdit(*text, &d);
    v->addWidget(edit);
    auto *bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    v->addWidget(bb);
    d.resize(560, 360);
    if (d.exec() != QDialog::Accepted) return false;
    // The edited text is sent only after OK; Cancel discards it and returns false.
    if (!askcell(QStringLiteral("P"), QStringLiteral("H"), edit->toPlainText(), {}, {}, &why)) {
        prompter().msgbox(QStringLiteral("The specific message receivers were not saved: ") + why, errortitle);
        return false;
    }
    return true;
}

// ---- reading ----------------------------------------------------------------

void Tglobsettings_f::buildcontent()
{
    // Reading happens between startbuild and endbuild, so every build of the window reads
    // everything again.
    startbuild();
    readall();
    endbuild();
}

bool Tglobsettings_f::readall()
{
    QStringList failed;
    QString why;
    // need records a missing block together with the reason the last call left in why, and returns
    // whether the block came back.
    auto need = [&](const QString &what, const std::optional<QByteArray> &b) {
        if (!b) failed << what + QStringLiteral(": ") + why;
        return b.has_value();
    };
    // Each block is decoded into its member only when it was read. A failed block leaves its
    // member as it was and keeps readok false.
    const auto s = readsetblock(QStringLiteral("H"), {}, {}, tsetrec::size, {}, &why);
    if (need(QStringLiteral("the global settings"), s)) set = *tsetrec::decode(*s);
    const auto l = readsetblock(QStringLiteral("N"), {}, {}, tlocsetrec::size, {}, &why);
    if (need(QStringLiteral("the settings of ") + glob().server(), l)) loc = *tlocsetrec::decode(*l);
    const auto d = readsetblock(QStringLiteral("Z"), QStringLiteral("C"), {}, dreprecsize, {}, &why);
    if (need(QStringLiteral("the daily report groups"), d)) dailygroups = *decodedreprec(*d);
    const auto c = readsetblock(QStringLiteral("Z"), QStringLiteral("I"), {}, dreprecsize, {}, &why);
    if (need(QStringLiteral("the consolidated report groups"), c)) consgroups = *decodedreprec(*c);
    const auto a = readsetblock(QStringLiteral("Z"), QStringLiteral("D"), {}, attrecsize, {}, &why);
    if (need(QStringLiteral("the periodic check records"), a)) att = *decodeattrec(*a);
    const auto f = askcell(QStringLiteral("E"), {}, {}, {}, {}, &why);
    if (!f) failed << QStringLiteral("the message filter list: ") + why;
    const auto w = askcell(QStringLiteral("O"), QStringLiteral("B"), {}, {}, {}, &why);
    if (!w) failed << QStringLiteral("the web users: ") + why;
    // All seven reads must succeed before anything is filled or can be saved.
    readok = failed.isEmpty();
    readwhy = failed.isEmpty() ? QString()
                               : QStringLiteral("Nothing can be saved: these could not be read from the collector: ") +
                                     failed.join(QStringLiteral("; "));
    if (readok) {
        // f and w are sure to hold values here, because readok needs every read to succeed.
        fill();
        // the filter boxes: characters 2 to 10 of each line go to its letter's box
        for (auto *b : filterboxes) b->clear();
        for (QString line : f->split(u'\n')) {
            line.remove(u'\r');
            if (line.isEmpty()) continue;
            // The first character picks the box: a line starting with C goes to box 2, and a
            // letter outside A to E is dropped.
            const int box = line.at(0).unicode() - u'A';
            if (box >= 0 && box < 5) filterboxes[box]->appendPlainText(line.mid(1, 9));
        }
        webusers.clear();
        // Web user lines keep their separators; each CR is removed and blank lines are dropped,
        // the same way storeweb handles the list it reads back.
        for (QString line : w->split(u'\n')) {
            line.remove(u'\r');
            if (!line.trimmed().isEmpty()) webusers << line;
        }
        fillweb();
    }
    problem->setText(readwhy);
    problem->setVisible(!readok);
    setsaveable(readok);
    return readok;
}

void Tglobsettings_f::setsaveable(bool on)
{
    // savebuttons holds Ok, the checks Save, both group saves and the text Save; Cancel is not in
    // it.
    for (QPushButton *b : savebuttons) b->setEnabled(on);
}

void Tglobsettings_f::fill()
{
    const QList<std::pair<QString, int>> servers = serversinuse(glob().curcol);
    // A server name binding is looked up by index among the current collector's servers in use and
    // shown upper case, or as Not in use. Every other binding comes from set and att through
    // loadbound.
    form.load([&](int tag, const tbinding &b) -> QVariant {
        if (b.kind == tbind::servname) {
            for (const auto &s : servers)
                if (s.second == b.index) return s.first.toUpper();
            return QStringLiteral("Not in use");
        }
        return loadbound(b, set, att);
    });
    const tmsgtypes t = msgtypesof(set.intv(setel::msgtypes));
    errorbox->setChecked(t.error);
    warningbox->setChecked(t.warning);
    severebox->setChecked(t.severe);
    // Each cost unit is shown padded with zeros to five digits: 42 becomes 00042.
    for (int i = 0; i < 3; ++i) accountboxes[i]->setText(QString::asprintf("%.5d", set.intv(setel::accountfirst + i)));
    (set.bol(setel::plaintext) ? plainbut : htmlbut)->setChecked(true);
    const double h = set.dt(setel::historytime);
    // The hour is the fraction of the day in the stored date-time times 24: h = 45000.5 gives 0.5
    // * 24 = 12. The small addition keeps a value just under a whole hour from dropping one step.
    // The result is held to 0..23, and a non-finite value gives 0.
    historytime->setCurrentIndex(std::isfinite(h) ? qBound(0, int(std::floor((h - std::floor(h)) * 24 + 1e-6)), 23)
                                                  : 0);
    fillgroups(daily, dailygroups, false);
    fillgroups(cons, consgroups, true);
    // The text list's group rows repeat each daily group's comment, as savegroup also does after a
    // save.
    for (int g = 0; g < drepgroups; ++g) {
        const QString c = dailygroups[g].comment();
        textlist->item(g)->setText(QStringLiteral("Daily report, one per server (Group %1)").arg(g + 1) +
                                   (c.isEmpty() ? QString() : u' ' + c));
    }
}

void Tglobsettings_f::fillgroups(tgrouppage &p, const tdreprec &r, bool consolidated)
{
    // Blocking signals keeps clear and setCurrentRow from calling showgroup through
    // currentRowChanged while the list is refilled; group 0 is then shown explicitly.
    const QSignalBlocker block(p.list);
    p.list->clear();
    for (int g = 0; g < drepgroups; ++g) p.list->addItem(groupentry(g, r[g].comment()));
    p.list->setCurrentRow(0);
    showgroup(p, 0, consolidated);
}

void Tglobsettings_f::showgroup(tgrouppage &p, int g, bool consolidated)
{
    // current is set first because savegroup and chooseservers use it to find the group.
    p.current = g;
    const tdreprecitem &grp = consolidated ? consgroups[g] : dailygroups[g];
    p.comment->setText(grp.comment());
    p.active->setChecked(grp.active());
    const auto &opts = dailyrepopts();
    for (int i = 0; i < p.opts->count(); ++i)
        if (!opts[i].header) p.opts->item(i)->setCheckState(grp.bol(opts[i].opt) ? Qt::Checked : Qt::Unchecked);
    // Receivers are stored comma separated and shown one per line with empty entries skipped, so
    // a,,b shows as two lines.
    p.recv->setPlainText(grp.recv().split(u',', Qt::SkipEmptyParts).join(u'\n'));
    if (p.localrecv) p.localrecv->setPlainText(loc.recv(g).split(u',', Qt::SkipEmptyParts).join(u'\n'));
    if (p.servers) {
        int n = 0;
        for (const auto &s : serversinuse(glob().curcol))
            if (s.second <= 30 && grp.bol(tdreprecitem::serverflagfirst + s.second)) ++n;
        p.servers->setText(QStringLiteral("Select server(s)...") + QString::number(n) + QStringLiteral(" selected"));
    }
}

void Tglobsettings_f::fillweb()
{
    // The password between sep1 and sep2 is never put into the grid.
    webgrid->setRowCount(int(webusers.size()));
    for (int r = 0; r < webusers.size(); ++r) {
        const QString &line = webusers[r];
        webgrid->setItem(r, 0, new QTableWidgetItem(line.section(sep1, 0, 0)));
        webgrid->setItem(r, 1, new QTableWidgetItem(line.section(sep2, 1).section(sep3, 0, 0)));
        webgrid->setItem(r, 2, new QTableWidgetItem(line.section(sep3, 1)));
    }
}

// ---- saving -----------------------------------------------------------------

bool Tglobsettings_f::savedata()
{
    // Nothing is sent while any read failed, so fields that were never loaded cannot overwrite the
    // collector's values.
    if (!readok) {
        prompter().msgbox(readwhy.isEmpty() ? QStringLiteral("The settings have not been read") : readwhy, errortitle);
        return false;
    }
    // everything is written to a copy first: a refused field leaves the
    // record as it was and nothing is sent
    tsetrec s = set;
    tattrec a = att;
    QStringList refused;
    // Every bound control, including those on the checks page, is stored into the copies s and a.
    // Refusals are collected, so the loop does not stop at the first one.
    form.store([&](int, const tbinding &b, const QVariant &v, QString *why) { return storebound(b, v, s, a, why); },
               &refused);
    for (int i = 0; i < 3; ++i) {
        QString why;
        const auto n = numberof(accountboxes[i]->text(), QStringLiteral("Cost units per GB"), &why);
        if (n)
            s.setint(setel::accountfirst + i, *n);
        else
            refused << why;
    }
    // One message lists every refused field, and nothing is sent.
    if (!refused.isEmpty()) {
        prompter().msgbox(QStringLiteral("Not saved:\n") + refused.join(u'\n'), errortitle);
        return false;
    }
    s.setstr(setel::reportfolder, withbackslash(s.str(setel::reportfolder)));
    s.setint(setel::msgtypes, msgtypesvalue({errorbox->isChecked(), warningbox->isChecked(), severebox->isChecked()}));
    s.setbol(setel::plaintext, plainbut->isChecked());
    // Stores the hour list's index as a fraction of a day: index 12 gives 0.5.
    s.setdt(setel::historytime, historytime->currentIndex() / 24.0);
    QString why;
    // set and att adopt the copies only after this send succeeds.
    if (!sendsetblock('A', s.encode(), -1, {}, &why)) {
        prompter().msgbox(QStringLiteral("The global settings were not saved: ") + why, errortitle);
        return false;
    }
    set = s;
    att = a;
    QStringList filter;
    // Each trimmed line longer than three characters is sent with its box letter in front; a line
    // from box 2 gets C. Shorter lines are dropped.
    for (int i = 0; i < 5; ++i)
        for (const QString &l : filterboxes[i]->toPlainText().split(u'\n'))
            if (l.trimmed().size() > 3) filter << QString(QChar(u'A' + i)) + l.trimmed();
    // A failure here returns false, but the global settings have already been sent and adopted.
    if (!askcell(QStringLiteral("B"), filter.join(QStringLiteral("\r\n")), {}, {}, {}, &why)) {
        prompter().msgbox(QStringLiteral("The message filter list was not saved: ") + why, errortitle);
        return false;
    }
    return true;
}

bool Tglobsettings_f::savechecks()
{
    if (!readok) {
        prompter().msgbox(readwhy, errortitle);
        return false;
    }
    // Stores all bound fields into copies, as savedata does, but sends only the check record here.
    tsetrec s = set;
    tattrec a = att;
    QStringList refused;
    form.store([&](int, const tbinding &b, const QVariant &v, QString *why) { return storebound(b, v, s, a, why); },
               &refused);
    if (!refused.isEmpty()) {
        prompter().msgbox(QStringLiteral("Not saved:\n") + refused.join(u'\n'), errortitle);
        return false;
    }
    QString why;
    if (!sendsetblock('J', encodeattrec(a), -1, {}, &why)) {
        prompter().msgbox(QStringLiteral("The periodic checks were not saved: ") + why, errortitle);
        return false;
    }
    // att is adopted before savedata runs. savedata stores the fields again, sends the global
    // settings and filters, and its result decides whether the saved message appears.
    att = a;
    return savedata();
}

bool Tglobsettings_f::savegroup(bool consolidated)
{
    if (!readok) {
        prompter().msgbox(readwhy, errortitle);
        return false;
    }
    tgrouppage &p = consolidated ? cons : daily;
    // Works on a copy of the whole group record, so a failed send leaves the groups shown
    // unchanged.
    tdreprec r = consolidated ? consgroups : dailygroups;
    // p.current is the group last shown by showgroup.
    tdreprecitem &g = r[p.current];
    g.setactive(p.active->isChecked());
    g.setcomment(p.comment->text().trimmed());
    const auto &opts = dailyrepopts();
    for (int i = 0; i < p.opts->count(); ++i)
        if (!opts[i].header) g.setbol(opts[i].opt, p.opts->item(i)->checkState() == Qt::Checked);
    // receiverstext turns the one-per-line receivers back into the stored form.
    g.setrecv(receiverstext(p.recv->toPlainText().split(u'\n')));
    QString why;
    tlocsetrec l = loc;
    if (!consolidated) {
        l.setrecv(p.current, receiverstext(p.localrecv->toPlainText().split(u'\n')));
        // The group record is sent first, and if it fails the local settings are not sent. why
        // holds the reason from whichever call failed.
        if (!sendsetblock('I', encodedreprec(r), -1, {}, &why) || !sendsetblock('F', l.encode(), -1, {}, &why)) {
            prompter().msgbox(QStringLiteral("The group was not saved: ") + why, errortitle);
            return false;
        }
        dailygroups = r;
        loc = l;
    } else {
        if (!sendsetblock('K', encodedreprec(r), -1, {}, &why)) {
            prompter().msgbox(QStringLiteral("The group was not saved: ") + why, errortitle);
            return false;
        }
        consgroups = r;
    }
    // The list and text list labels take the new comment. showgroup then shows the saved values
    // again, for example with the receivers one per line.
    p.list->item(p.current)->setText(groupentry(p.current, g.comment()));
    if (!consolidated)
        textlist->item(p.current)->setText(
            QStringLiteral("Daily report, one per server (Group %1)").arg(p.current + 1) +
            (g.comment().isEmpty() ? QString() : u' ' + g.comment()));
    showgroup(p, p.current, consolidated);
    return true;
}

void Tglobsettings_f::chooseservers()
{
    // The flags are set directly in the stored consgroups entry and are not sent here; they reach
    // the collector when this group is saved.
    tdreprecitem &g = consgroups[cons.current];
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Server selection"));
    auto *v = new QVBoxLayout(&d);
    auto *t = new QTableWidget(0, 3, &d);
    t->setHorizontalHeaderLabels({QString(), QStringLiteral("Server"), QStringLiteral("Description")});
    t->horizontalHeader()->setStretchLastSection(true);
    const auto servers = serversinuse(glob().curcol);
    for (const auto &[name, index] : servers) {
        // Only servers with an index up to 30 have a flag, matching the count in showgroup.
        if (index > 30) continue;
        const int row = t->rowCount();
        t->insertRow(row);
        auto *c = new QTableWidgetItem;
        c->setCheckState(g.bol(tdreprecitem::serverflagfirst + index) ? Qt::Checked : Qt::Unchecked);
        // The index is kept in the item, so each row still maps back to its flag when servers are
        // skipped.
        c->setData(Qt::UserRole, index);
        t->setItem(row, 0, c);
        t->setItem(row, 1, new QTableWidgetItem(name.toUpper()));
        const tservrec *rec = serverrecord(glob().curcol, index);
        t->setItem(row, 2, new QTableWidgetItem(rec ? rec->desc : QString()));
    }
    v->addWidget(t);
    auto *bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    v->addWidget(bb);
    if (d.exec() != QDialog::Accepted) return;
    for (int r = 0; r < t->rowCount(); ++r)
        g.setbol(tdreprecitem::serverflagfirst + t->item(r, 0)->data(Qt::UserRole).toInt(),
                 t->item(r, 0)->checkState() == Qt::Checked);
    // showgroup reloads the whole page from the stored group, so any other unsaved edits on it are
    // replaced.
    showgroup(cons, cons.current, true);
}

void Tglobsettings_f::testmail()
{
    // The form is saved first, and a refused save stops the test.
    if (!savedata()) return;
    const auto to = asktext(QStringLiteral("Enter the receiver of the test mail"), QString());
    // A cancelled or blank receiver sends nothing.
    if (!to || to->trimmed().isEmpty()) return;
    QString why;
    const auto answer = askcell(QStringLiteral("U"), QStringLiteral("M"), to->trimmed(), {}, {}, &why);
    maillog->appendPlainText(answer ? *answer : why);
}

void Tglobsettings_f::buildnow(char subkind)
{
    // Returns without a message when the SMTP server field (tag 301) has three characters or fewer
    // after trimming.
    auto *smtp = qobject_cast<QLineEdit *>(form.control(301));
    if (!smtp || smtp->text().trimmed().size() <= 3) return;
    if (!savedata()) return;
    QString why;
    // subkind is the character passed by the button that was pressed (Q, S or W).
    const auto answer = askcell(QStringLiteral("U"), QString(QChar(subkind)), {}, {}, {}, &why);
    maillog->appendPlainText(answer ? *answer : why);
}

// ---- web users --------------------------------------------------------------

bool Tglobsettings_f::storeweb(const QStringList &lines)
{
    QString why;
    // The whole list is sent at once, joined with CRLF; every change to the web users goes through
    // here.
    if (!askcell(QStringLiteral("P"), QStringLiteral("B"), lines.join(QStringLiteral("\r\n")), {}, {}, &why)) {
        prompter().msgbox(QStringLiteral("The web users were not saved: ") + why, errortitle);
        return false;
    }
    // the collector keeps passwords as hashes: show what it keeps
    if (const auto back = askcell(QStringLiteral("O"), QStringLiteral("B"), {}, {}, {}, &why)) {
        webusers.clear();
        for (QString l : back->split(u'\n')) {
            l.remove(u'\r');
            if (!l.trimmed().isEmpty()) webusers << l;
        }
    }
    // If the read back failed, webusers still holds the list from before the send, and the grid
    // shows that list.
    fillweb();
    return true;
}

bool Tglobsettings_f::adduser(const QString &user, const QString &password, const QString &server,
                              const QString &domains)
{
    if (!readok) return false;
    // Ids are compared trimmed and upper case against the first section of each line, so bob and
    // BOB are the same user.
    const QString id = user.trimmed().toUpper();
    for (const QString &l : webusers)
        if (l.section(sep1, 0, 0) == id) {
            prompter().msgbox(QStringLiteral("This user already exists"), errortitle);
            return false;
        }
    // webusers itself is not changed here; storeweb replaces it with what the collector sends
    // back.
    QStringList lines = webusers;
    lines << id + sep1 + password + sep2 + server.trimmed().toUpper() + sep3 + domains.trimmed();
    return storeweb(lines);
}

bool Tglobsettings_f::edituser(int row, const QString &password, const QString &server, const QString &domains)
{
    if (!readok || row < 0 || row >= webusers.size()) return false;
    QStringList lines = webusers;
    // The stored id is kept; only the password, server and domains are replaced.
    lines[row] =
        lines[row].section(sep1, 0, 0) + sep1 + password + sep2 + server.trimmed().toUpper() + sep3 + domains.trimmed();
    return storeweb(lines);
}

bool Tglobsettings_f::copyuser(int row, const QString &newname)
{
    if (!readok || row < 0 || row >= webusers.size() || newname.trimmed().isEmpty()) return false;
    const QString id = newname.trimmed().toUpper();
    for (const QString &l : webusers)
        if (l.section(sep1, 0, 0) == id) {
            prompter().msgbox(QStringLiteral("This user already exists"), errortitle);
            return false;
        }
    QStringList lines = webusers;
    // Everything from the first sep1 on (password, server and domains) is copied under the new id.
    lines << id + webusers[row].mid(webusers[row].indexOf(sep1));
    return storeweb(lines);
}

bool Tglobsettings_f::deleteuser(int row)
{
    if (!readok || row < 0 || row >= webusers.size()) return false;
    QStringList lines = webusers;
    // The row is removed from a copy, so the grid and webusers change only after storeweb
    // succeeds.
    lines.removeAt(row);
    return storeweb(lines);
}
