/*
 * Keeps the mail owner groups in the server file owners.txt, one line per group. Each line holds
 * title, receivers, four flag digits, rule and values separated by "|", with lists joined by
 * commas. parseowners and writeowners convert between that text and townergroup. ownergroupfault
 * checks a group before it is kept, and ownergroupholds tells whether a node falls under a group.
 * The window reads the file and the node list, shows each node's groups and edits one group at a
 * time; store writes the whole edited list back and takes it over only when the write succeeds.
 */
#include "nodeowners.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/request.h"
#include "defs/windowcatalogue.h"
#include "windows/topbar.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The order must match the order of the rule tabs. shown() maps the tab index to a rule, and
// showgroup maps the rule back to a tab.
const QStringList rules = {QStringLiteral("Nodes"), QStringLiteral("Prefix"), QStringLiteral("Postfix"),
                           QStringLiteral("Domain"), QStringLiteral("Platform")};
// Upper bound, in characters, on the written file text; store refuses anything longer.
constexpr qsizetype maxowners = 512 * 1024;

QStringList splitlist(const QString &s)
{
    QStringList out;
    // Empty and blank entries are dropped and the rest trimmed: "a, ,b," gives "a" and "b".
    for (const QString &v : s.split(u',', Qt::SkipEmptyParts))
        if (!v.trimmed().isEmpty()) out << v.trimmed();
    return out;
}

// A field may hold neither the field mark nor a line break.
bool clean(const QString &s) { return !s.contains(u'|') && !s.contains(u'\n') && !s.contains(u'\r'); }
}  // namespace

QList<townergroup> parseowners(const QString &text)
{
    QList<townergroup> out;
    for (const QString &line : text.split(u'\n')) {
        const QStringList f = line.trimmed().split(u'|');
        // Lines with fewer than five fields or an empty title are skipped. Fields beyond the fifth
        // are ignored.
        if (f.size() < 5 || f[0].trimmed().isEmpty()) continue;
        townergroup g;
        g.title = f[0].trimmed();
        g.receivers = splitlist(f[1]);
        // Flags are padded with '0' or cut to four characters: "1" becomes "1000" and "10101"
        // becomes "1010".
        g.flags = f[2].trimmed().leftJustified(4, u'0').left(4);
        // An unknown rule falls back to Nodes.
        g.rule = rules.contains(f[3].trimmed()) ? f[3].trimmed() : QStringLiteral("Nodes");
        g.values = splitlist(f[4]);
        out << g;
    }
    return out;
}

QString writeowners(const QList<townergroup> &groups)
{
    QString out;
    for (const townergroup &g : groups)
        out += QStringList{g.title, g.receivers.join(u','), g.flags, g.rule, g.values.join(u',')}.join(u'|') + u'\n';
    return out;
}

// Returns the first problem found as a message, or an empty string when the group may be kept.
QString ownergroupfault(const townergroup &g)
{
    if (g.title.trimmed().isEmpty()) return QStringLiteral("You must have a title for the group");
    if (g.receivers.isEmpty()) return QStringLiteral("You must define at least one receiver for the group");
    if (g.rule == u"Nodes" && g.values.isEmpty()) return QStringLiteral("You must define at least one node for the group");
    if (g.rule == u"Platform" && g.values.isEmpty()) return QStringLiteral("You must select a platform");
    // Prefix, Postfix and Domain share the node message.
    if ((g.rule == u"Prefix" || g.rule == u"Postfix" || g.rule == u"Domain") && g.values.isEmpty())
        return QStringLiteral("You must define at least one node for the group");
    for (const QString &s : QStringList{g.title} + g.receivers + g.values)
        if (!clean(s))
            return QStringLiteral("The texts of a group may not contain \"|\" or line breaks");
    for (const QString &r : g.receivers)
        if (!r.contains(u'@') || r.contains(u' ')) return QStringLiteral("%1 is not a mail address").arg(r);
    return {};
}

// Nodes, Prefix and Postfix compare the uppercased node with each uppercased value, while Domain
// and Platform compare without case. Example: rule Prefix, value "ab" and node "AbC1" match, since
// "ABC1" starts with "AB". A rule outside the five, or no values at all, matches nothing.
bool ownergroupholds(const townergroup &g, const QString &node, const QString &domain, const QString &platform)
{
    const QString n = node.toUpper();
    for (const QString &v : g.values) {
        const QString u = v.toUpper();
        if (g.rule == u"Nodes" && n == u) return true;
        if (g.rule == u"Prefix" && n.startsWith(u)) return true;
        if (g.rule == u"Postfix" && n.endsWith(u)) return true;
        if (g.rule == u"Domain" && domain.compare(v, Qt::CaseInsensitive) == 0) return true;
        if (g.rule == u"Platform" && platform.compare(v, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

namespace {
class Tnodeowners_f final : public Tjtform
{
public:
    // Lays out the group list, the title, receiver and flag fields, the rule tabs and the buttons.
    // Choosing another group in the list loads it into the fields.
    Tnodeowners_f()
        : Tjtform(183, QString::fromUtf8(formdescriptor(183)->caption), QString::fromUtf8(formdescriptor(183)->cls),
                  false)
    {
        auto *g = new QGridLayout;
        list = new QListWidget;
        list->setObjectName(QStringLiteral("groups"));
        g->addWidget(new QLabel(QStringLiteral("Groups")), 0, 0);
        g->addWidget(list, 1, 0, 8, 1);
        title = new QLineEdit;
        title->setObjectName(QStringLiteral("title"));
        receivers = new QLineEdit;
        receivers->setObjectName(QStringLiteral("receivers"));
        g->addWidget(new QLabel(QStringLiteral("Title")), 0, 1);
        g->addWidget(title, 0, 2);
        g->addWidget(new QLabel(QStringLiteral("Receivers (separated by ,)")), 1, 1);
        g->addWidget(receivers, 1, 2);
        const char *flagtexts[] = {"Send e-mail on failed schedule", "Send e-mail on schedule completed OK",
                                   "Send extract of daily report", "Send e-mail on missed schedule"};
        for (int i = 0; i < 4; ++i) {
            flags[i] = new QCheckBox(QString::fromUtf8(flagtexts[i]));
            g->addWidget(flags[i], 2 + i, 1, 1, 2);
        }
        tabs = new QTabWidget;
        tabs->setObjectName(QStringLiteral("rules"));
        // Nodes: all nodes, and the members moved with > and <
        auto *nodespage = new QWidget;
        auto *nl = new QHBoxLayout(nodespage);
        all = new QTableWidget(0, 4);
        all->setObjectName(QStringLiteral("allnodes"));
        all->setHorizontalHeaderLabels({QStringLiteral("Node"), QStringLiteral("Domain"), QStringLiteral("Platform"),
                                        QStringLiteral("Group")});
        all->setSelectionBehavior(QAbstractItemView::SelectRows);
        all->setEditTriggers(QAbstractItemView::NoEditTriggers);
        all->verticalHeader()->hide();
        nl->addWidget(all, 3);
        auto *mv = new QVBoxLayout;
        auto *add = new QPushButton(QStringLiteral(">"));
        auto *rem = new QPushButton(QStringLiteral("<"));
        mv->addStretch(1);
        mv->addWidget(add);
        mv->addWidget(rem);
        mv->addStretch(1);
        nl->addLayout(mv);
        members = new QListWidget;
        members->setObjectName(QStringLiteral("members"));
        members->setSelectionMode(QAbstractItemView::ExtendedSelection);
        nl->addWidget(members, 1);
        tabs->addTab(nodespage, QStringLiteral("Nodes"));
        prefix = new QLineEdit;
        postfix = new QLineEdit;
        tabs->addTab(prefix, QStringLiteral("Prefix"));
        tabs->addTab(postfix, QStringLiteral("Postfix"));
        domain = new QComboBox;
        platform = new QComboBox;
        platform->setObjectName(QStringLiteral("platform"));
        tabs->addTab(domain, QStringLiteral("Domain"));
        tabs->addTab(platform, QStringLiteral("Platform"));
        g->addWidget(tabs, 6, 1, 3, 2);
        auto *buts = new QHBoxLayout;
        auto button = [this, buts](const char *text, auto fn) {
            auto *b = new QPushButton(QString::fromUtf8(text));
            connect(b, &QPushButton::clicked, this, fn);
            buts->addWidget(b);
        };
        button("New group", [this] {
            const auto t = prompter().asktext(QStringLiteral("Enter a title for this new group"), QString());
            // A cancelled or blank title adds nothing.
            if (!t || t->trimmed().isEmpty()) return;
            townergroup n;
            n.title = t->trimmed();
            // The new group lives only in memory until Save group stores it. Its empty flags show
            // as unchecked boxes.
            groups << n;
            showlist(int(groups.size()) - 1);
        });
        button("Save group", [this] { save(); });
        button("Delete group", [this] {
            const int i = list->currentRow();
            if (i < 0 || i >= groups.size() ||
                !prompter().question(QStringLiteral("Are you sure you want to delete this group ?"),
                                     QStringLiteral("Attention")))
                return;
            // The deletion works on a copy, so groups keeps the old list if storing fails.
            QList<townergroup> next = groups;
            next.removeAt(i);
            if (store(next)) showlist(0);
        });
        buts->addStretch(1);
        bodylayout->addLayout(g, 1);
        bodylayout->addLayout(buts);
        connect(list, &QListWidget::currentRowChanged, this, [this](int r) { showgroup(r); });
        connect(add, &QPushButton::clicked, this, [this] {
            // Selected nodes are added by name, each at most once.
            for (const QModelIndex &i : all->selectionModel()->selectedRows(0))
                if (members->findItems(all->item(i.row(), 0)->text(), Qt::MatchExactly).isEmpty())
                    members->addItem(all->item(i.row(), 0)->text());
        });
        // Deleting the items removes them from the member list.
        connect(rem, &QPushButton::clicked, this, [this] { qDeleteAll(members->selectedItems()); });
        resize(980, 600);
    }

    void buildcontent() override
    {
        if (gettingdata) return;
        startbuild();
        tgrid file;
        mydocmd(QStringLiteral("O"), QStringLiteral("Y"), QStringLiteral("owners.txt"), QString(), QString(), file);
        // A failed read leaves no groups. The file's whole text comes as the first cell.
        groups = lastrc == 0 ? parseowners(file.cell(0, 0)) : QList<townergroup>{};
        tgrid n;
        mydocmd(QStringLiteral("S"), QStringLiteral("select node_name,domain_name,platform_name from nodes"), {}, {}, {},
                n);
        // Kept for showlist, which fills the node table and its group column from it.
        nodes = n;
        QStringList domains, platforms;
        for (int r = 0; r < n.rows(); ++r) {
            if (!domains.contains(n.cell(1, r).trimmed())) domains << n.cell(1, r).trimmed();
            if (!platforms.contains(n.cell(2, r).trimmed())) platforms << n.cell(2, r).trimmed();
        }
        domains.sort();
        platforms.sort();
        domain->clear();
        domain->addItems(domains);
        platform->clear();
        // The blank first entry gives no value in shown(), which ownergroupfault then refuses for
        // a Platform group.
        platform->addItem(QString());
        platform->addItems(platforms);
        // Keeps the current row where possible; showlist clamps it to the new list.
        showlist(list->currentRow() < 0 ? 0 : list->currentRow());
        setstatus(QString::number(groups.size()) + QStringLiteral(" groups"));
        endbuild();
    }

    QListWidget *list = nullptr, *members = nullptr;
    QLineEdit *title = nullptr, *receivers = nullptr, *prefix = nullptr, *postfix = nullptr;
    QCheckBox *flags[4] = {};
    QTabWidget *tabs = nullptr;
    QTableWidget *all = nullptr;
    QComboBox *domain = nullptr, *platform = nullptr;

private:
    QList<townergroup> groups;
    tgrid nodes;

    void showlist(int select)
    {
        // Blocked so that clearing and refilling the list does not call showgroup on every change.
        // It is called once below.
        const QSignalBlocker b(list);
        list->clear();
        for (const townergroup &g : groups) list->addItem(g.title);
        // Example: select 5 with three groups gives row 2, and no groups gives no current row.
        list->setCurrentRow(groups.isEmpty() ? -1 : std::clamp(select, 0, int(groups.size()) - 1));
        showgroup(list->currentRow());
        // the node list names each node's groups
        all->setRowCount(nodes.rows());
        for (int r = 0; r < nodes.rows(); ++r) {
            QStringList in;
            for (const townergroup &g : groups)
                if (ownergroupholds(g, nodes.cell(0, r).trimmed(), nodes.cell(1, r).trimmed(), nodes.cell(2, r).trimmed()))
                    in << g.title;
            for (int c = 0; c < 3; ++c) all->setItem(r, c, new QTableWidgetItem(nodes.cell(c, r).trimmed()));
            all->setItem(r, 3, new QTableWidgetItem(in.join(QStringLiteral(", "))));
        }
    }

    void showgroup(int i)
    {
        // An index outside the list shows an empty group.
        const townergroup g = i >= 0 && i < groups.size() ? groups[i] : townergroup{};
        title->setText(g.title);
        receivers->setText(g.receivers.join(QStringLiteral(",")));
        // Each checkbox reads its own flag character; a missing character, or any character other
        // than '1', unchecks it.
        for (int f = 0; f < 4; ++f) flags[f]->setChecked(g.flags.mid(f, 1) == u"1");
        members->clear();
        prefix->clear();
        postfix->clear();
        // A rule not in the list opens the Nodes tab.
        tabs->setCurrentIndex(std::max<int>(0, int(rules.indexOf(g.rule))));
        if (g.rule == u"Nodes") members->addItems(g.values);
        if (g.rule == u"Prefix") prefix->setText(g.values.join(u','));
        if (g.rule == u"Postfix") postfix->setText(g.values.join(u','));
        if (g.rule == u"Domain") domain->setCurrentText(g.values.value(0));
        if (g.rule == u"Platform") platform->setCurrentText(g.values.value(0));
    }

    townergroup shown() const
    {
        townergroup g;
        g.title = title->text().trimmed();
        g.receivers = splitlist(receivers->text());
        g.flags.clear();
        // One '0' or '1' per checkbox, in checkbox order, so the flags always come out four
        // characters long.
        for (QCheckBox *f : flags) g.flags += f->isChecked() ? u'1' : u'0';
        g.rule = rules.value(tabs->currentIndex());
        if (g.rule == u"Nodes")
            for (int r = 0; r < members->count(); ++r) g.values << members->item(r)->text();
        if (g.rule == u"Prefix") g.values = splitlist(prefix->text());
        if (g.rule == u"Postfix") g.values = splitlist(postfix->text());
        // Only the current tab's rule is read; the fields of the other tabs are dropped.
        if (g.rule == u"Domain" && !domain->currentText().isEmpty()) g.values << domain->currentText();
        if (g.rule == u"Platform" && !platform->currentText().isEmpty()) g.values << platform->currentText();
        return g;
    }

    void save()
    {
        const int i = list->currentRow();
        // Nothing is saved without a current group.
        if (i < 0 || i >= groups.size()) return;
        const townergroup g = shown();
        if (const QString why = ownergroupfault(g); !why.isEmpty()) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        QList<townergroup> next = groups;
        next[i] = g;
        if (store(next)) showlist(i);
    }

    bool store(const QList<townergroup> &next)
    {
        const QString text = writeowners(next);
        // Checked before anything is sent.
        if (text.size() > maxowners) {
            prompter().msgbox(QStringLiteral("Too many groups to keep"), QStringLiteral("Error"));
            return false;
        }
        tgrid g;
        mydocmd(QStringLiteral("P"), QStringLiteral("Y"), QStringLiteral("owners.txt"), text, QString(), g);
        // On a failed write, the in-memory list stays as it was.
        if (lastrc != 0) return false;
        groups = next;
        topbar->display(QStringLiteral("Groups have been saved"));
        return true;
    }
};
}  // namespace

extern const tspecialwindow spc_nodeowners{183, [](const ttabledef *) -> Tjtform * { return new Tnodeowners_f; }};
