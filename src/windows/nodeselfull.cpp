/*
 * Dialog for choosing nodes or VMs on one server and column: all, by prefix or postfix, for nodes
 * also by platform, domain or collocation group, or a list of specific names. localformshow fills
 * the lists, then shows the stored selection of the kind; choice reads the widgets back and
 * collectparms turns that into a selection string through collectselection. Close, or closing the
 * window, only succeeds when that string can be built, and stores it in selection(kind). Named
 * selections are saved, loaded and deleted through testcmd, their names picked by a replaceable
 * picker hook or by Trepload_f.
 */
#include "nodeselfull.h"
#include "comboframe.h"
#include "core/grid.h"
#include "core/lookuplists.h"
#include "core/prompts.h"
#include "core/request.h"
#include "core/requesthooks.h"
#include "core/selcols.h"
#include "core/textutil.h"
#include "repload.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Process-wide hook; when set, pick uses it instead of the Trepload_f dialog.
Tselfull::tpicker &picker()
{
    static Tselfull::tpicker p;
    return p;
}
}  // namespace

// Returns the hook it replaced, so a caller can put it back.
Tselfull::tpicker Tselfull::setpicker(tpicker p) { return std::exchange(picker(), std::move(p)); }

Tselfull::Tselfull(tselkind k, const QString &s, int c, QWidget *parent) : QDialog(parent), kind(k), serv(s), col(c)
{
    // For VMs the platform, domain and collocation group widgets are never created and stay null.
    const bool nodes = kind == tselkind::nodes;
    setObjectName(nodes ? QStringLiteral("Tnodeselfull_f") : QStringLiteral("Tvmselfull_f"));
    setWindowTitle(serv + QStringLiteral(" : ") +
                   (nodes ? QStringLiteral("Node selection") : QStringLiteral("VM selection")));
    auto *lay = new QVBoxLayout(this);
    auto *group = new QGroupBox(nodes ? QStringLiteral("Node selection : ") : QStringLiteral("VM selection : "), this);
    auto *g = new QGridLayout(group);
    int row = 0;
    rball = new QRadioButton(nodes ? QStringLiteral("All nodes") : QStringLiteral("All VMs"), group);
    // All starts checked so a fresh dialog always has a mode.
    rball->setChecked(true);
    g->addWidget(rball, row++, 0);
    rbprefix =
        new QRadioButton(nodes ? QStringLiteral("Nodes prefixed by :") : QStringLiteral("VMs prefixed by :"), group);
    rbpostfix =
        new QRadioButton(nodes ? QStringLiteral("Nodes postfixed by :") : QStringLiteral("VMs postfixed by :"), group);
    prepostfix = new QLineEdit(group);
    g->addWidget(rbprefix, row++, 0);
    g->addWidget(rbpostfix, row, 0);
    // One text field spans the prefix and postfix rows; both modes read it.
    g->addWidget(prepostfix, row - 1, 1, 2, 1, Qt::AlignVCenter);
    ++row;
    if (nodes) {
        rbplatform = new QRadioButton(QStringLiteral("Nodes on platform :"), group);
        listplatform = new QComboBox(group);
        g->addWidget(rbplatform, row, 0);
        g->addWidget(listplatform, row++, 1);
        rbdomain = new QRadioButton(QStringLiteral("Nodes in domain :"), group);
        listdomain = new QComboBox(group);
        g->addWidget(rbdomain, row, 0);
        g->addWidget(listdomain, row++, 1);
        rbcolgroup = new QRadioButton(QStringLiteral("Nodes in collocation group :"), group);
        listcolgroup = new QComboBox(group);
        g->addWidget(rbcolgroup, row, 0);
        g->addWidget(listcolgroup, row++, 1);
    }
    rbspecific = new QRadioButton(nodes ? QStringLiteral("Specific nodes :") : QStringLiteral("Specific VMs :"), group);
    listspecific = new Tcomboframe_f(group);
    g->addWidget(rbspecific, row, 0);
    g->addWidget(listspecific, row++, 1);
    lay->addWidget(group);

    auto *store = new QGroupBox(QStringLiteral("The definition can optionally be stored for later use"), this);
    auto *sl = new QHBoxLayout(store);
    auto *saveb = new QPushButton(QStringLiteral("Save as..."), store);
    auto *loadb = new QPushButton(QStringLiteral("Load ..."), store);
    auto *delb = new QPushButton(QStringLiteral("Delete..."), store);
    sl->addWidget(saveb);
    sl->addWidget(loadb);
    sl->addWidget(delb);
    lay->addWidget(store);
    auto *closeb = new QPushButton(QStringLiteral("Close"), this);
    closeb->setDefault(true);
    auto *bl = new QHBoxLayout;
    bl->addStretch();
    bl->addWidget(closeb);
    lay->addLayout(bl);
    connect(saveb, &QPushButton::clicked, this, &Tselfull::saveas);
    connect(loadb, &QPushButton::clicked, this, &Tselfull::load);
    connect(delb, &QPushButton::clicked, this, &Tselfull::remove);
    connect(closeb, &QPushButton::clicked, this, &Tselfull::closeifcollected);
}

QString Tselfull::what() const { return kind == tselkind::nodes ? QStringLiteral("node") : QStringLiteral("VM"); }

void Tselfull::localformshow()
{
    // Wait cursor while the lists are fetched; every path below reaches the restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList names;
    if (kind == tselkind::nodes) {
        QStringList l;
        mylist_platforms(l, QString(), serv, col);
        listplatform->addItems(l);
        l.clear();
        mylist_domains(l, QString(), serv, col);
        listdomain->addItems(l);
        // Collocation groups are fetched only when the server passes the 530 version check;
        // otherwise their radio and list are disabled and left empty.
        const bool groups = ::checkvers(530, serverversion(col, serv));
        if (groups) {
            l.clear();
            mylist_collocgroups(l, QString(), serv, col);
            listcolgroup->addItems(l);
        }
        rbcolgroup->setEnabled(groups);
        listcolgroup->setEnabled(groups);
        mylist_nodes(names, QString(), QString(), serv, col);
    } else {
        mylist_vms(names, QString(), serv, col);
    }
    // The specific list is filled before the stored selection is applied, since its names are what
    // can be checked.
    listspecific->fillfromlist(names);
    applyselectionstring(selection(kind).text);
    QApplication::restoreOverrideCursor();
}

void Tselfull::applyselectionstring(const QString &text)
{
    QStringList known;
    // The names now in the specific list are passed so applyselection can match against them.
    for (int i = 0; i < listspecific->count(); ++i) known << listspecific->item(i);
    const tselchoice c = applyselection(text, kind, &known);
    // All checks are cleared first, so only the names of the new selection end up checked.
    listspecific->uncheckall();
    // findText gives -1 for an unknown entry, leaving the combo box with no current item.
    auto selectentry = [](QComboBox *cb, const QString &v) { cb->setCurrentIndex(cb->findText(v)); };
    // E and O set prefix or postfix text, C, D and P pick a list entry, S checks named entries;
    // anything else falls back to All.
    switch (c.mode.unicode()) {
    case 'E':
        rbprefix->setChecked(true);
        prepostfix->setText(c.text);
        break;
    case 'O':
        rbpostfix->setChecked(true);
        prepostfix->setText(c.text);
        break;
    case 'C':
        rbcolgroup->setChecked(true);
        selectentry(listcolgroup, c.item);
        break;
    case 'D':
        rbdomain->setChecked(true);
        selectentry(listdomain, c.item);
        break;
    case 'P':
        rbplatform->setChecked(true);
        selectentry(listplatform, c.item);
        break;
    case 'S':
        rbspecific->setChecked(true);
        for (const QString &n : c.specific) listspecific->check(n, true);
        break;
    default: rball->setChecked(true);
    }
}

tselchoice Tselfull::choice() const
{
    tselchoice c;
    // Radio buttons sharing the group box keep at most one checked; All sets nothing and leaves
    // the default mode of tselchoice.
    if (rbprefix->isChecked()) c.mode = u'E';
    if (rbpostfix->isChecked()) c.mode = u'O';
    // These three are null for VMs, hence the checks.
    if (rbplatform && rbplatform->isChecked()) c.mode = u'P';
    if (rbdomain && rbdomain->isChecked()) c.mode = u'D';
    if (rbcolgroup && rbcolgroup->isChecked()) c.mode = u'C';
    if (rbspecific->isChecked()) c.mode = u'S';
    // Text and ticked names are filled whatever the mode; collectselection decides which parts
    // count.
    c.text = prepostfix->text();
    if (c.mode == u'P') c.item = listplatform->currentText();
    if (c.mode == u'D') c.item = listdomain->currentText();
    if (c.mode == u'C') c.item = listcolgroup->currentText();
    for (int i = 0; i < listspecific->count(); ++i)
        if (listspecific->getchecked(i)) c.specific << listspecific->item(i);
    return c;
}

QString Tselfull::collectparms()
{
    QString why;
    const auto got = collectselection(choice(), kind, &why);
    if (!got) {
        prompter().msgbox(why, QStringLiteral("Error"));
        // With a prefix or postfix mode, focus goes to that field so it can be corrected.
        if (rbprefix->isChecked() || rbpostfix->isChecked()) prepostfix->setFocus();
        return QString();
    }
    // Only the description is stored here; the text is left to the caller, so saveas can use it
    // without changing the current selection.
    selection(kind).description = got->description;
    return got->text;
}

bool Tselfull::closeifcollected()
{
    const QString s = collectparms();
    // An empty string means collection failed; the dialog stays open.
    if (s.isEmpty()) return false;
    selection(kind).text = s;
    accept();
    return true;
}

void Tselfull::closeEvent(QCloseEvent *e)
{
    // Already accepted through Close: nothing is collected again.
    if (result() == QDialog::Accepted) return QDialog::closeEvent(e);
    const QString s = collectparms();
    if (s.isEmpty()) {
        // A selection that cannot be built keeps the window open.
        e->ignore();
        return;
    }
    selection(kind).text = s;
    QDialog::closeEvent(e);
}

QStringList Tselfull::storednames()
{
    tgrid g;
    int rc = 0;
    // A is sent for nodes, B for VMs; the first cell holds the names one per line, empty lines
    // dropped, and any nonzero rc gives an empty list.
    testcmd(QStringLiteral("O"), QStringLiteral("J"),
            kind == tselkind::nodes ? QStringLiteral("A") : QStringLiteral("B"), QString(), QString(), serv, g, col,
            rc);
    return rc == 0 ? g.cell(0, 0).split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

QString Tselfull::pick(int mode, const QString &preset)
{
    // the delete list too names its kind: only that kind is offered
    const QStringList names = storednames();
    if (picker()) return picker()(mode, names, preset);
    // Mode 0 save, 1 load, 2 delete indexes both tables; only mode 0 passes true as Trepload_f's
    // fifth argument.
    static const char *const captions[] = {"Save selection", "Select what to load", "Select what to delete"};
    static const char *const buttons[] = {"Save", "Load", "Delete"};
    Trepload_f d(QString::fromUtf8(captions[mode]), QString::fromUtf8(buttons[mode]), names, preset, mode == 0, this);
    // Cancel gives an empty name, which every caller treats as nothing to do.
    return d.exec() == QDialog::Accepted ? d.chosen() : QString();
}

void Tselfull::saveas()
{
    // The selection is built first, so an invalid one is reported before a name is asked for.
    const QString s = collectparms();
    if (s.isEmpty()) return;
    const QString name = pick(0, QString());
    // A name that fails validfilename is dropped without a message.
    if (name.isEmpty() || !validfilename(name)) return;
    tgrid g;
    int rc = 0;
    // Stored under selectionfile of name and kind; a nonzero rc is reported.
    testcmd(QStringLiteral("P"), QStringLiteral("E"), selectionfile(name, kind), s, QString(), serv, g, col, rc);
    if (rc != 0) prompter().msgbox(QStringLiteral("The selection could not be stored"), QStringLiteral("Error"));
}

void Tselfull::load()
{
    const QString name = pick(1, QString());
    if (name.isEmpty() || !isvalidfilename(name)) return;
    tgrid g;
    int rc = 0;
    testcmd(QStringLiteral("O"), QStringLiteral("K"),
            kind == tselkind::nodes ? QStringLiteral("A") : QStringLiteral("B"), name, QString(), serv, g, col, rc);
    if (rc != 0) {
        prompter().msgbox(QStringLiteral("The selection ") + name + QStringLiteral(" could not be read"),
                          QStringLiteral("Error"));
        return;
    }
    // The loaded text becomes the current selection and the widgets are set from it; on a read
    // error both stay as they were.
    selection(kind).text = g.cell(0, 0);
    applyselectionstring(g.cell(0, 0));
}

void Tselfull::remove()
{
    const QString name = pick(2, QString());
    if (name.isEmpty() || !isvalidfilename(name)) return;
    // the stored kind is named, and nothing goes without a yes
    if (!prompter().question(QStringLiteral("Are you sure you want to delete the stored ") + what() +
                                 QStringLiteral(" selection ") + name + QStringLiteral(" ?"),
                             QStringLiteral("Attention")))
        return;
    // Reached only after a yes; a nonzero rc from the delete is reported.
    tgrid g;
    int rc = 0;
    testcmd(QStringLiteral("Y"), QStringLiteral("B"), QString(), selectionfile(name, kind), QString(), serv, g, col,
            rc);
    if (rc != 0) prompter().msgbox(QStringLiteral("The selection could not be deleted"), QStringLiteral("Error"));
}
