/*
 * Builds the server commands for node group and collocation group changes. Each builder returns
 * nullopt with a reason in why when an operand cannot be written. The "Node groups" window reads
 * groups, memberships and nodes with three selects, lists each group once, shows the members of
 * the current group and lets the user tick nodes. Its buttons build a command from the current
 * group and the ticked nodes, and send runs it and rebuilds the whole window on success.
 */
#include "catalogue/special/groupcmds.h"
#include "catalogue/special/servgroup.h"
#include "core/quoting.h"

namespace {
// Joins the names with commas into one operand after the group. An empty list is refused, as is a
// name holding a comma or only blanks, since a comma inside a name would split it in two.
std::optional<QString> listcommand(const char *verb, const QString &group, const QStringList &names, QString *why)
{
    if (names.isEmpty()) {
        if (why) *why = QStringLiteral("Select one or more nodes first");
        return std::nullopt;
    }
    for (const QString &n : names)
        if (n.contains(u',') || n.trimmed().isEmpty()) {
            // The same message is used for a blank name.
            if (why) *why = QStringLiteral("A node name cannot contain a comma");
            return std::nullopt;
        }
    return operandcommand(QString::fromUtf8(verb), {group, names.join(u',')}, why);
}

std::optional<QString> desccommand(const char *verb, const QString &group, const QString &desc, QString *why)
{
    const auto g = operandcommand(QString::fromUtf8(verb), {group}, why);
    // The description is always quoted with double quotes. It is only tried when the group operand
    // succeeded, so why keeps the first failure.
    const auto d = g ? cmdoperand(desc, tquote::always, u'"', why) : std::nullopt;
    if (!d) return std::nullopt;
    return *g + QStringLiteral(" desc=") + *d;
}
}  // namespace

std::optional<QString> nodegroupmcommand(bool add, const QString &group, const QStringList &nodes, QString *why)
{
    return listcommand(add ? "def nodegroupm" : "del nodegroupm", group, nodes, why);
}

std::optional<QStringList> delnodegroupcommands(const QString &group, QString *why)
{
    const auto g = operandcommand(QStringLiteral("del nodegroupm"), {group}, why);
    const auto d = g ? operandcommand(QStringLiteral("del nodeg"), {group}, why) : std::nullopt;
    if (!d) return std::nullopt;
    // The member removal with " *" comes before the group deletion, and the window sends them in
    // this order.
    return QStringList{*g + QStringLiteral(" *"), *d};
}

std::optional<QString> nodegroupdesccommand(const QString &group, const QString &desc, QString *why)
{
    return desccommand("upd nodegroup", group, desc, why);
}

std::optional<QString> collocmnodes(bool add, const QString &group, const QStringList &nodes, QString *why)
{
    return listcommand(add ? "def collocm" : "del collocm", group, nodes, why);
}

std::optional<QString> collocmfsadd(const QString &group, const QString &node, const QList<int> &fsids, QString *why)
{
    if (fsids.isEmpty()) {
        if (why) *why = QStringLiteral("Select one or more filespaces first");
        return std::nullopt;
    }
    QStringList ids;
    for (int i : fsids) ids << QString::number(i);
    const auto head = operandcommand(QStringLiteral("def collocm"), {group, node}, why);
    if (!head) return std::nullopt;
    // Filespaces go by id: ids {1, 3} give "... nametype=fsid fi=1,3" after the group and node
    // operands.
    return *head + QStringLiteral(" nametype=fsid fi=") + ids.join(u',');
}

std::optional<QString> collocmfsdel(const QString &group, const QString &node, const QString &fsname, QString *why)
{
    const auto head = operandcommand(QStringLiteral("del collocm"), {group, node}, why);
    // The filespace name is always quoted with double quotes.
    const auto fs = head ? cmdoperand(fsname, tquote::always, u'"', why) : std::nullopt;
    if (!fs) return std::nullopt;
    return *head + QStringLiteral(" fi=") + *fs;
}

std::optional<QStringList> delcollocgroupcommands(const QString &group, QString *why)
{
    const auto m = operandcommand(QStringLiteral("del collocm"), {group}, why);
    const auto g = m ? operandcommand(QStringLiteral("del collocg"), {group}, why) : std::nullopt;
    if (!g) return std::nullopt;
    // Follows the same pattern as delnodegroupcommands: member removal first, then the collocation
    // group itself.
    return QStringList{*m + QStringLiteral(" *"), *g};
}

std::optional<QString> collocgroupdesccommand(const QString &group, const QString &desc, QString *why)
{
    return desccommand("upd collocgr", group, desc, why);
}

// Lists the distinct groups whose pair names the node, in first-seen order. Pairs (G1,N), (G1,N),
// (G2,N) give "G1, G2"; no match gives an empty string.
QString groupsofnode(const QList<QPair<QString, QString>> &rows, const QString &node)
{
    QStringList out;
    for (const auto &[g, n] : rows)
        if (n == node && !out.contains(g)) out << g;
    return out.join(QStringLiteral(", "));
}

// ---- "Node groups" ----------------------------------------------------------

#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "defs/windowcatalogue.h"
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {
class Tnodegroup2_f final : public Tjtform
{
public:
    // Builds the groups table, the member list, a checkable node table and a row of buttons.
    // Picking another group refreshes the member list.
    Tnodegroup2_f()
        : Tjtform(168, QString::fromUtf8(formdescriptor(168)->caption), QString::fromUtf8(formdescriptor(168)->cls),
                  false)
    {
        auto *g = new QGridLayout;
        groups = new QTableWidget(0, 2);
        groups->setObjectName(QStringLiteral("groups"));
        groups->setHorizontalHeaderLabels({QStringLiteral("Group"), QStringLiteral("Description")});
        nodes = new QTableWidget(0, 3);
        nodes->setObjectName(QStringLiteral("nodes"));
        nodes->setHorizontalHeaderLabels({QStringLiteral("Node"), QStringLiteral("Domain"), QStringLiteral("Group(s)")});
        for (QTableWidget *t : {groups, nodes}) {
            t->setSelectionBehavior(QAbstractItemView::SelectRows);
            t->setEditTriggers(QAbstractItemView::NoEditTriggers);
            t->horizontalHeader()->setStretchLastSection(true);
            t->verticalHeader()->hide();
        }
        members = new QListWidget;
        members->setObjectName(QStringLiteral("members"));
        memberlabel = new QLabel(QStringLiteral("Members of"));
        g->addWidget(new QLabel(QStringLiteral("Node groups")), 0, 0);
        g->addWidget(groups, 1, 0);
        g->addWidget(memberlabel, 2, 0);
        g->addWidget(members, 3, 0);
        g->addWidget(new QLabel(QStringLiteral("Nodes")), 0, 1);
        g->addWidget(nodes, 1, 1, 3, 1);
        auto *buts = new QHBoxLayout;
        // Makes a button, wires its click to fn and adds it to the button row in creation order.
        auto button = [this, buts](const char *text, auto fn) {
            auto *b = new QPushButton(QString::fromUtf8(text));
            connect(b, &QPushButton::clicked, this, fn);
            buts->addWidget(b);
        };
        // The ticked nodes are the ones added or removed, not the selected rows.
        button("Add node to group", [this] { send(nodegroupmcommand(true, group(), ticked(), &why)); });
        button("Remove node from group", [this] { send(nodegroupmcommand(false, group(), ticked(), &why)); });
        button("Define new group...", [this] {
            const auto n = prompter().asktext(QStringLiteral("Enter the name of the new node group"), QString());
            // A cancelled prompt sends nothing. The name goes through operandcommand, which may
            // refuse it with a reason.
            if (n) send(operandcommand(QStringLiteral("def nodeg"), {*n}, &why));
        });
        button("Delete group", [this] {
            if (group().isEmpty() ||
                !prompter().question(QStringLiteral("Are you sure you want to delete ") + group() + QStringLiteral(" ?"),
                                     QStringLiteral("Attention")))
                return;
            const auto cmds = delnodegroupcommands(group(), &why);
            if (!cmds) {
                prompter().msgbox(why, QStringLiteral("Error"));
                return;
            }
            // a group without members answers the first with "no match": the second still goes
            myperformcmd(cmds->at(0), QStringLiteral("0"));
            // The group deletion goes through send, which reports failures and rebuilds on
            // success.
            send(cmds->at(1));
        });
        button("Update group description...", [this] {
            if (group().isEmpty()) return;
            // group() is not empty here, so the current row exists and its description cell seeds
            // the prompt.
            const auto d = prompter().asktext(QStringLiteral("Enter the description for this node group"),
                                              groups->item(groups->currentRow(), 1)->text());
            if (d) send(nodegroupdesccommand(group(), *d, &why));
        });
        button("Uncheck all nodes", [this] {
            // Only the check marks change; nothing is sent.
            for (int r = 0; r < nodes->rowCount(); ++r) nodes->item(r, 0)->setCheckState(Qt::Unchecked);
        });
        buts->addStretch(1);
        bodylayout->addLayout(g, 1);
        bodylayout->addLayout(buts);
        connect(groups, &QTableWidget::currentCellChanged, this, [this] { showmembers(); });
        resize(900, 520);
    }

    void buildcontent() override
    {
        // A build already running makes this call return at once.
        if (gettingdata) return;
        startbuild();
        // Kept so that the same group stays current after the tables are refilled.
        const QString was = group();
        tgrid gr, mem, nd;
        mydocmd(QStringLiteral("S"), QStringLiteral("select nodegroup_name,description from nodegroup"), {}, {}, {}, gr);
        mydocmd(QStringLiteral("S"), QStringLiteral("select nodegroup_name,node_name from nodegroup"), {}, {}, {}, mem);
        mydocmd(QStringLiteral("S"), QStringLiteral("select node_name,domain_name from nodes order by node_name"), {},
                {}, {}, nd);
        QList<QPair<QString, QString>> pairs;
        for (int r = 0; r < mem.rows(); ++r) pairs << qMakePair(mem.cell(0, r).trimmed(), mem.cell(1, r).trimmed());
        {
            // Signals are blocked so that refilling does not call showmembers for each row. It
            // runs once, after both tables are filled.
            const QSignalBlocker b(groups);
            // a group has one row per member: listed once
            QStringList seen;
            groups->setRowCount(0);
            for (int r = 0; r < gr.rows(); ++r) {
                const QString name = gr.cell(0, r).trimmed();
                if (seen.contains(name)) continue;
                seen << name;
                const int row = groups->rowCount();
                groups->insertRow(row);
                groups->setItem(row, 0, new QTableWidgetItem(name));
                groups->setItem(row, 1, new QTableWidgetItem(gr.cell(1, r).trimmed()));
                if (name == was) groups->setCurrentCell(row, 0);
            }
            // Falls back to the first group when the old one is gone.
            if (groups->currentRow() < 0 && groups->rowCount() > 0) groups->setCurrentCell(0, 0);
        }
        // Read before the node table is resized, so the ticks survive the rebuild by name.
        QStringList wasticked = ticked();
        nodes->setRowCount(nd.rows());
        for (int r = 0; r < nd.rows(); ++r) {
            const QString node = nd.cell(0, r).trimmed();
            auto *it = new QTableWidgetItem(node);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(wasticked.contains(node) ? Qt::Checked : Qt::Unchecked);
            nodes->setItem(r, 0, it);
            nodes->setItem(r, 1, new QTableWidgetItem(nd.cell(1, r).trimmed()));
            // The groups column comes from the membership pairs, so a node in no group shows an
            // empty cell.
            nodes->setItem(r, 2, new QTableWidgetItem(groupsofnode(pairs, node)));
        }
        // Counts distinct groups, not answer rows.
        setstatus(QString::number(groups->rowCount()) + QStringLiteral(" node groups"));
        showmembers();
        endbuild();
    }

    QTableWidget *groups = nullptr, *nodes = nullptr;
    QListWidget *members = nullptr;
    QLabel *memberlabel = nullptr;

private:
    QString why;

    QString group() const
    {
        const int r = groups->currentRow();
        // No current row, or no item in its first cell, gives an empty name.
        return r >= 0 && groups->item(r, 0) ? groups->item(r, 0)->text() : QString();
    }
    QStringList ticked() const
    {
        QStringList out;
        for (int r = 0; r < nodes->rowCount(); ++r)
            if (nodes->item(r, 0) && nodes->item(r, 0)->checkState() == Qt::Checked) out << nodes->item(r, 0)->text();
        return out;
    }

    void showmembers()
    {
        members->clear();
        const QString g = group();
        memberlabel->setText(QStringLiteral("Members of ") + g);
        // A name that cannot be written as an SQL string leaves the member list empty.
        const auto lit = sqlstring(g);
        if (g.isEmpty() || !lit) return;
        tgrid m;
        mydocmd(QStringLiteral("S"), QStringLiteral("select node_name from nodegroup where nodegroup_name=") + *lit, {},
                {}, {}, m);
        for (int r = 0; r < m.rows(); ++r)
            if (!m.cell(0, r).trimmed().isEmpty()) members->addItem(m.cell(0, r).trimmed());
    }

    // cmd is nullopt only after a builder has put its reason in why. That reason is shown instead
    // of sending.
    void send(const std::optional<QString> &cmd)
    {
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        // The window is rebuilt only when the command succeeds.
        if (myperformcmd(*cmd, QString())) buildcontent();
    }
};
}  // namespace

extern const tspecialwindow spc_nodegroups{168, [](const ttabledef *) -> Tjtform * { return new Tnodegroup2_f; }};
