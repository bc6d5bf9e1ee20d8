/*
 * Builds the collocation group window used for tags 111 and 204. It shows a table of groups, the
 * members of the current group, a list of nodes in no group and, for tag 204 only, the filespaces
 * of the current ungrouped node. buildcontent loads the groups and the ungrouped nodes with two
 * selects, makes the previously current group current again, then calls showmembers. Changing the
 * current group also calls showmembers; on tag 204, changing the current free node calls
 * showfilespaces. Each button builds its command with a helper that returns an empty optional and
 * fills why when it refuses. send shows why in that case; otherwise it runs the command and
 * rebuilds the window on success.
 */
#include "colgroup.h"
#include "catalogue/special/groupcmds.h"
#include "catalogue/special/servgroup.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "defs/windowcatalogue.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QTableWidget *table(const QStringList &titles, const char *name)
{
    // Creates a read-only table with one column per title. Whole rows are selected, the last
    // column stretches and row numbers are hidden; the object name lets the widget be found by
    // name.
    auto *t = new QTableWidget(0, int(titles.size()));
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(titles);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    return t;
}

class Tcolgroup_f final : public Tjtform
{
public:
    explicit Tcolgroup_f(int tag)
        : Tjtform(tag, QString::fromUtf8(formdescriptor(tag)->caption), QString::fromUtf8(formdescriptor(tag)->cls),
                  false),
          withfs(tag == 204)
    {
        auto *g = new QGridLayout;
        groups = table({"Group", "#", "Type", "Description"}, "groups");
        members = table({"Node", "Filespace"}, "members");
        members->setSelectionMode(QAbstractItemView::ExtendedSelection);
        memberlabel = new QLabel(QStringLiteral("Members of"));
        free = new QListWidget;
        free->setObjectName(QStringLiteral("ungrouped"));
        free->setSelectionMode(QAbstractItemView::ExtendedSelection);
        g->addWidget(new QLabel(QStringLiteral("Collocation groups")), 0, 0, 1, 3);
        g->addWidget(groups, 1, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Nodes in no group")), 2, 0);
        g->addWidget(free, 3, 0);
        auto *mid = new QVBoxLayout;
        auto *bynode = new QGroupBox(QStringLiteral("Collocation by node"));
        auto *bl = new QVBoxLayout(bynode);
        // Adds the selected ungrouped nodes to the current group. The true argument means adding;
        // removemembers passes false to remove nodes.
        bl->addWidget(pushbutton("Add >", [this] { send(collocmnodes(true, group(), selectedfree(), &why)); }));
        mid->addWidget(bynode);
        if (withfs) {
            filespaces = table({"Filespace", "ID"}, "filespaces");
            filespaces->setSelectionMode(QAbstractItemView::ExtendedSelection);
            auto *byfs = new QGroupBox(QStringLiteral("Collocation by filespace"));
            auto *fl = new QVBoxLayout(byfs);
            fl->addWidget(filespaces);
            fl->addWidget(pushbutton("Add >", [this] { addfilespaces(); }));
            mid->addWidget(byfs);
            // The filespace list follows the current ungrouped node, so it is reloaded whenever
            // that item changes.
            connect(free, &QListWidget::currentTextChanged, this, [this] { showfilespaces(); });
        }
        mid->addWidget(pushbutton("< Rem.", [this] { removemembers(); }));
        mid->addStretch(1);
        g->addLayout(mid, 3, 1);
        g->addWidget(memberlabel, 2, 2);
        g->addWidget(members, 3, 2);
        auto *buts = new QHBoxLayout;
        buts->addWidget(pushbutton("Define new group...", [this] {
            const auto n = prompter().asktext(QStringLiteral("Enter the name of the new collocation group"), QString());
            // A cancelled prompt sends nothing; a name the helper refuses comes back as an empty
            // optional, and send then shows why.
            if (n) send(operandcommand(QStringLiteral("def collocg"), {*n}, &why));
        }));
        buts->addWidget(pushbutton("Delete group", [this] {
            if (group().isEmpty() ||
                !prompter().question(QStringLiteral("Are you sure you want to delete ") + group() + QStringLiteral(" ?"),
                                     QStringLiteral("Attention")))
                return;
            // Deleting uses the first two commands returned. The first is run with "0" as its
            // second argument; the second goes through send, which rebuilds the window only if
            // that command succeeds.
            const auto cmds = delcollocgroupcommands(group(), &why);
            if (!cmds) {
                prompter().msgbox(why, QStringLiteral("Error"));
                return;
            }
            myperformcmd(cmds->at(0), QStringLiteral("0"));
            send(cmds->at(1));
        }));
        buts->addWidget(pushbutton("Update group description...", [this] {
            if (group().isEmpty()) return;
            const auto d = prompter().asktext(QStringLiteral("Enter the description for this collocation group"),
                                              cell(groups, 3));
            if (d) send(collocgroupdesccommand(group(), *d, &why));
        }));
        buts->addStretch(1);
        bodylayout->addLayout(g, 1);
        bodylayout->addLayout(buts);
        // Changing the current group row reloads the member list.
        connect(groups, &QTableWidget::currentCellChanged, this, [this] { showmembers(); });
        resize(920, 560);
    }

    void buildcontent() override
    {
        // Nothing is rebuilt while gettingdata is set.
        if (gettingdata) return;
        startbuild();
        // The current group is saved before the table is refilled, so the same group can be made
        // current again afterwards.
        const QString was = group();
        // For servers below 710, the query puts the constant 'NODE' in the type column instead of
        // collocgroup_type, so showmembers takes the node branch for every group.
        const bool typed = servvers() >= 710;
        tgrid gr, un;
        mydocmd(QStringLiteral("S"),
                typed ? QStringLiteral("select collocgroup_name,count(*),collocgroup_type,description from collocgroup "
                                       "group by collocgroup_name,collocgroup_type,description")
                      : QStringLiteral("select collocgroup_name,count(*),'NODE',description from collocgroup group by "
                                       "collocgroup_name,description"),
                {}, {}, {}, gr);
        mydocmd(QStringLiteral("S"),
                typed ? QStringLiteral("select distinct n.node_name from nodes n, collocgroup c where not exists "
                                       "(select null from collocgroup c where n.node_name=c.node_name)")
                      : QStringLiteral("select distinct node_name from nodes where collocgroup_name is null"),
                {}, {}, {}, un);
        {
            // Signals are blocked while the table is refilled, so currentCellChanged does not call
            // showmembers for each intermediate row; showmembers is called once at the end
            // instead.
            const QSignalBlocker b(groups);
            groups->setRowCount(gr.rows());
            for (int r = 0; r < gr.rows(); ++r)
                for (int c = 0; c < 4; ++c) groups->setItem(r, c, new QTableWidgetItem(gr.cell(c, r).trimmed()));
            // If the saved group is gone, row 0 becomes current. If several rows carry the same
            // name, for example one per type, the last of them wins.
            int at = 0;
            for (int r = 0; r < gr.rows(); ++r)
                if (gr.cell(0, r).trimmed() == was) at = r;
            // With no groups, no row is current and group() returns an empty string, so
            // showmembers shows nothing.
            if (gr.rows() > 0) groups->setCurrentCell(at, 0);
        }
        free->clear();
        for (int r = 0; r < un.rows(); ++r) free->addItem(un.cell(0, r).trimmed());
        // The list is sorted after filling, so it is alphabetical whatever order the query
        // returns.
        free->sortItems();
        setstatus(QString::number(gr.rows()) + QStringLiteral(" collocation groups"));
        showmembers();
        endbuild();
    }

    // These widgets are created in the constructor; filespaces stays null unless withfs is set.
    QTableWidget *groups = nullptr, *members = nullptr, *filespaces = nullptr;
    QListWidget *free = nullptr;
    QLabel *memberlabel = nullptr;

private:
    const bool withfs;
    // Filled by the command helpers when they refuse input, and shown by send, the delete handler
    // and removemembers.
    QString why;

    // The button's clicked signal runs fn with this window as context, so the connection ends when
    // the window is destroyed.
    template <class F> QPushButton *pushbutton(const char *text, F fn)
    {
        auto *b = new QPushButton(QString::fromUtf8(text));
        connect(b, &QPushButton::clicked, this, fn);
        return b;
    }
    // Returns the text in column col of the current row, or an empty string when there is no
    // current row or that cell has no item.
    static QString cell(const QTableWidget *t, int col)
    {
        const int r = t->currentRow();
        return r >= 0 && t->item(r, col) ? t->item(r, col)->text() : QString();
    }
    QString group() const { return cell(groups, 0); }
    QString type() const { return cell(groups, 2); }
    QStringList selectedfree() const
    {
        QStringList out;
        for (const QListWidgetItem *it : free->selectedItems()) out << it->text();
        return out;
    }

    void showmembers()
    {
        members->setRowCount(0);
        const QString g = group();
        // The label is updated even when no group is current; it then reads "Members of  ()".
        memberlabel->setText(QStringLiteral("Members of ") + g + QStringLiteral(" (") + type() + u')');
        const auto lit = sqlstring(g);
        // When the group name cannot be turned into a quoted literal, the member list stays empty.
        if (g.isEmpty() || !lit) return;
        tgrid m;
        // Both queries select node_name twice, so filespace_name, when present, is column 2 of m,
        // which is the column the loop below reads.
        if (type() == u"FILESPACE")
            mydocmd(QStringLiteral("S"),
                    QStringLiteral("select node_name,node_name,filespace_name from collocgroup where collocgroup_name=") +
                        *lit,
                    {}, {}, {}, m);
        else
            mydocmd(QStringLiteral("S"), QStringLiteral("select node_name,node_name from nodes where collocgroup_name=") + *lit,
                    {}, {}, {}, m);
        members->setRowCount(m.rows());
        for (int r = 0; r < m.rows(); ++r) {
            members->setItem(r, 0, new QTableWidgetItem(m.cell(0, r).trimmed()));
            members->setItem(r, 1, new QTableWidgetItem(m.cell(2, r).trimmed()));
        }
    }

    void showfilespaces()
    {
        filespaces->setRowCount(0);
        // With no current item, node is empty and the list stays cleared.
        const QString node = free->currentItem() ? free->currentItem()->text() : QString();
        const auto lit = sqlstring(node);
        if (node.isEmpty() || !lit) return;
        tgrid f;
        mydocmd(QStringLiteral("S"),
                QStringLiteral("select node_name,filespace_name,filespace_id from filespaces where node_name=") + *lit,
                {}, {}, {}, f);
        filespaces->setRowCount(f.rows());
        for (int r = 0; r < f.rows(); ++r) {
            // Column 0 of f repeats the node, so the table shows only filespace_name and
            // filespace_id.
            filespaces->setItem(r, 0, new QTableWidgetItem(f.cell(1, r).trimmed()));
            filespaces->setItem(r, 1, new QTableWidgetItem(f.cell(2, r).trimmed()));
        }
    }

    void addfilespaces()
    {
        const QString node = free->currentItem() ? free->currentItem()->text() : QString();
        QList<int> ids;
        for (const QModelIndex &i : filespaces->selectionModel()->selectedRows(1))
            ids << filespaces->item(i.row(), 1)->text().toInt();
        if (node.isEmpty()) return;
        // group() may be empty here; any refusal comes back through why and is shown by send.
        send(collocmfsadd(group(), node, ids, &why));
    }

    void removemembers()
    {
        QList<int> rows;
        for (const QModelIndex &i : members->selectionModel()->selectedRows(0)) rows << i.row();
        // Nothing happens unless at least one member row is selected and a group is current.
        if (rows.isEmpty() || group().isEmpty()) return;
        if (type() == u"FILESPACE") {
            // Filespace members are removed one command per selected row, using the node and
            // filespace names from columns 0 and 1.
            for (int r : rows) {
                const auto cmd = collocmfsdel(group(), members->item(r, 0)->text(), members->item(r, 1)->text(), &why);
                // A command that cannot be built stops the loop at once without rebuilding;
                // deletions already run stay in place.
                if (!cmd) {
                    prompter().msgbox(why, QStringLiteral("Error"));
                    return;
                }
                // A failing command stops the remaining deletions, and the window is rebuilt
                // either way.
                if (!myperformcmd(*cmd, QString())) break;
            }
            buildcontent();
            return;
        }
        QStringList names;
        for (int r : rows) names << members->item(r, 0)->text();
        // Node members are removed with a single command covering all selected names.
        send(collocmnodes(false, group(), names, &why));
    }

    void send(const std::optional<QString> &cmd)
    {
        // An empty optional means a helper refused, so the reason it left in why is shown.
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        // The window is rebuilt only when myperformcmd reports success.
        if (myperformcmd(*cmd, QString())) buildcontent();
    }
};
}  // namespace

// Both collocation windows are created here; the tag decides whether the filespace panel is built.
Tjtform *makecolgroup(int tag) { return new Tcolgroup_f(tag); }

// Registers tag 111, the node-only window.
extern const tspecialwindow spc_colgroup{111, [](const ttabledef *) { return makecolgroup(111); }};
