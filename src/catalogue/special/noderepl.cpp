/*
 * Shows and edits a server's replication setup in three parts: settings read from the status
 * table, a grid of nodes with their default rules, mode and state, and a grid of one node's file
 * spaces with their rules, states and last replication. A setting is changed by filling a "$$$"
 * template through replsetcmd, running the command and rebuilding, so the widgets always end up
 * showing what the server answered. File space rule and state cells are edited in place through
 * the template getcmd returns from replfscmd. node_ holds the node whose file spaces are shown;
 * clicking a node row replaces it, and a rebuild keeps it. Popup actions work on the node of the
 * selected row.
 */
#include "noderepl.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "defs/cellbindings.h"
#include "defs/dialogdef.h"
#include "multigrid.h"
#include "windows/editform.h"
#include "windows/topbar.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

treplsettings replsettings(const QStringList &row)
{
    // QStringList::value returns an empty QString for an index past the end, so a short or empty
    // row (no status answer) gives empty fields instead of failing.
    const auto at = [&row](int i) { return row.value(i).trimmed(); };
    // The order follows the status select in buildcontent: target, retention, the backup, archive
    // and space-managed default rules, then outbound.
    return {at(0), at(1), at(2), at(3), at(4), at(5)};
}

// Servers below 713 get the literal '' in place of decomm_state, so the answer always has eight
// columns to match the node grid's eight.
QString replnodesselect(int vers)
{
    // the decommission state came later than replication
    return QStringLiteral("select domain_name,node_name,bkrepl_rule_default,arrepl_rule_default,sprepl_rule_default,"
                          "repl_mode,repl_state,") +
           (vers >= 713 ? QStringLiteral("decomm_state") : QStringLiteral("''")) +
           QStringLiteral(" from nodes order by domain_name,node_name");
}

QString replfscmd(const QString &node, int col)
{
    // Indexed by col - 2. For example, column 2 gives the backup rule, 5 gives tails[3] (archive
    // state), and 7 gives the space-managed state.
    static const char *const tails[] = {"datatype=back replrule=$$$", "datatype=back replstate=$$$",
                                        "datatype=arch replrule=$$$", "datatype=arch replstate=$$$",
                                        "datatype=spacem replrule=$$$", "datatype=spacem replstate=$$$"};
    // The file space name, FSID and last replication columns (0, 1, 8) get an empty string back
    // through getcmd.
    if (col < 2 || col > 7) return {};
    // the name goes into a template: it may not carry a placeholder of its own
    if (node.contains(u'#') || node.contains(u'$')) return {};
    // A nullopt from cmdoperand means the name cannot be written as a command operand, and the
    // result is empty like a refused column.
    const auto n = cmdoperand(node, tquote::asneeded);
    if (!n) return {};
    // For node N1 and column 2 this gives "upd fi N1 #1& nametype=fsid datatype=back
    // replrule=$$$". Here "#1&" takes the row's FSID and "$$$" the edited value.
    return QStringLiteral("upd fi ") + *n + QStringLiteral(" #1& nametype=fsid ") + QLatin1String(tails[col - 2]);
}

std::optional<QString> replsetcmd(const char *tmpl, const QString &value, QString *why)
{
    // The column callback answers empty for every column, since setting templates carry only
    // "$$$". On failure the reason goes to why.
    return fillcmdtemplate(QString::fromLatin1(tmpl), tfillto::command, [](int) { return QString(); }, value, why);
}

namespace {
// Only backup offers the ACTIVE_DATA variants; archive and HSM combos get the three entries of
// otherrules.
const QStringList backuprules{"ALL_DATA", "ACTIVE_DATA", "ALL_DATA_HIGH_PRIORITY", "ACTIVE_DATA_HIGH_PRIORITY", "NONE"};
const QStringList otherrules{"ALL_DATA", "ALL_DATA_HIGH_PRIORITY", "NONE"};

class Tnoderepl_f final : public Tjtform
{
public:
    // Tag 191 is the one under which spc_noderepl registers this form at the end of the file.
    Tnoderepl_f() : Tjtform(191, QStringLiteral("Node replication"), QStringLiteral("Tnoderepl_f"), false)
    {
        auto *box = new QGroupBox(QStringLiteral("Replication settings of the server"));
        auto *g = new QGridLayout(box);
        target_ = new QLineEdit;
        auto *settarget = new QPushButton(QStringLiteral("Set"));
        retention_ = new QSpinBox;
        retention_->setRange(0, 9999);
        auto *setret = new QPushButton(QStringLiteral("Set"));
        backup_ = new QComboBox;
        backup_->addItems(backuprules);
        archive_ = new QComboBox;
        archive_->addItems(otherrules);
        spaceman_ = new QComboBox;
        spaceman_->addItems(otherrules);
        outbound_ = new QLabel;
        auto *change = new QPushButton(QStringLiteral("Change"));
        g->addWidget(new QLabel(QStringLiteral("Target server :")), 0, 0);
        g->addWidget(target_, 0, 1);
        g->addWidget(settarget, 0, 2);
        g->addWidget(new QLabel(QStringLiteral("Retention (days) :")), 1, 0);
        g->addWidget(retention_, 1, 1);
        g->addWidget(setret, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Outbound replication :")), 2, 0);
        g->addWidget(outbound_, 2, 1);
        g->addWidget(change, 2, 2);
        g->addWidget(new QLabel(QStringLiteral("Default rule for backup :")), 0, 3);
        g->addWidget(backup_, 0, 4);
        g->addWidget(new QLabel(QStringLiteral("Default rule for archive :")), 1, 3);
        g->addWidget(archive_, 1, 4);
        g->addWidget(new QLabel(QStringLiteral("Default rule for HSM :")), 2, 3);
        g->addWidget(spaceman_, 2, 4);
        g->setColumnStretch(5, 1);
        bodylayout->addWidget(box);

        nodes_ = addheadgrid();
        // Frame tag 1 marks the node grid; the file space grid below gets 2.
        nodes_->setframetag(1);
        nodes_->setcolumns(gridcolumns({{"Domain", 1001, 100},
                                        {"Node", 1001, 120},
                                        {"Backup rule", 101, 150},
                                        {"Archive rule", 101, 150},
                                        {"HSM rule", 101, 150},
                                        {"Mode", 101, 70},
                                        {"State", 101, 70},
                                        {"Decommissiioned", 1, 90}}));
        fstitle_ = new QLabel;
        bodylayout->addWidget(fstitle_);
        fs_ = addheadgrid();
        fs_->setframetag(2);
        fs_->setcolumns(gridcolumns({{"Filespace", 1001, 160},
                                     {"FSID", 1, 40},
                                     {"Backup rule", 101, 150},
                                     {"Backup state", 101, 80},
                                     {"Archive rule", 101, 150},
                                     {"Archive state", 101, 80},
                                     {"HSM rule", 101, 150},
                                     {"HSM state", 101, 80},
                                     {"Last OK replication", 17, 120}}));

        connect(settarget, &QPushButton::clicked, this, [this] {
            // Changing the target server is the only setting that asks for confirmation first. A
            // "no" leaves the field as typed, without a rebuild.
            if (!prompter().question(QStringLiteral("This is a major change, are you sure you want to change it?"),
                                     QStringLiteral("Attention")))
                return;
            // The raw string keeps the backslash-escaped quotes, so the command line receives the
            // name inside \"...\".
            setting(R"(set replserver \"$$$\")", target_->text().trimmed(), "Target server has been set");
        });
        connect(setret, &QPushButton::clicked, this, [this] {
            setting("set replretention $$$", QString::number(retention_->value()), "Replication data retention has been set");
        });
        // QComboBox::activated fires only on a user's choice, not on the setCurrentText calls in
        // buildcontent, so loading the panel sends no commands.
        connect(backup_, &QComboBox::activated, this, [this] {
            setting(R"(set bkreplruledefault \"$$$\")", backup_->currentText(), "Default rule for backup has been set");
        });
        connect(archive_, &QComboBox::activated, this, [this] {
            setting(R"(set arreplruledefault \"$$$\")", archive_->currentText(), "Default rule for archive has been set");
        });
        connect(spaceman_, &QComboBox::activated, this, [this] {
            setting(R"(set spreplruledefault \"$$$\")", spaceman_->currentText(), "Default rule for HSM has been set");
        });
        connect(change, &QPushButton::clicked, this, [this] {
            const bool on = outbound_->text().compare(QStringLiteral("Enabled"), Qt::CaseInsensitive) == 0;
            if (myperformcmd(on ? QStringLiteral("disable replication") : QStringLiteral("enable replication"), QString()))
                buildcontent();
        });
        // Any click in the node grid, on any column, reloads the file spaces for that row's node.
        connect(nodes_->localgrid, &QAbstractItemView::clicked, this, [this] { showfilespaces(); });

        QMenu *pop = makepop1();
        const auto add = [this, pop](const char *caption, auto fn) {
            connect(pop->addAction(QString::fromUtf8(caption)), &QAction::triggered, this, fn);
        };
        // The file space variant passes the FSID of the selected file space row (column 1); the
        // node variant passes none.
        add("Replicate node...", [this] { opendialog(false); });
        add("Replicate filespace...", [this] { opendialog(true); });
        add("Validate replication", [this] { nodecmd("val repl ", QString(), "Replication validation"); });
        add("Validate replication and path", [this] { nodecmd("val repl ", QStringLiteral(" verify=yes"), "Replication validation"); });
        add("Remove replication node", [this] {
            const QString node = nodes_->cell(1);
            // Nothing happens on an empty node cell or a declined confirmation.
            if (node.isEmpty() ||
                !prompter().question(QStringLiteral("Are you sure you want to remove ") + node +
                                         QStringLiteral(" from replication ?"),
                                     QStringLiteral("Attention")))
                return;
            nodecmd("remove replnode ", QString(), "Node has been removed from replication");
        });
        add("Cancel all replication processes", [this] {
            if (myperformcmd(QStringLiteral("cancel replication"), QString()))
                topbar->display(QStringLiteral("Cancel command was issued"));
        });
        // Both open other windows by tag with the selected row's node as their start value.
        add("Replication process history...", [this] { open(192); });
        add("Replication status...", [this] { open(219); });
        initcols();
        popupforgrids(this, {nodes_, fs_});
        myhg = nodes_;
    }

    void buildcontent() override
    {
        // Returns at once while a fetch or a multi-server run is in progress, so the build cannot
        // re-enter.
        if (gettingdata || doingmulti) return;
        startbuild();
        const tgrid st = askrows(this, QStringLiteral("S"),
                                 QStringLiteral("select target_repl_server_name,repl_retention,default_repl_rule_backup,"
                                                "default_repl_rule_archive,default_repl_rule_spaceman,") +
                                     (checkvers(710) ? QStringLiteral("outbound_repl") : QStringLiteral("''")) +
                                     QStringLiteral(" from status"));
        // With no status row, every setting comes back empty.
        const treplsettings s = replsettings(st.rows() ? st.row(0) : QStringList());
        target_->setText(s.target);
        // toInt gives 0 for an empty or non-numeric retention.
        retention_->setValue(s.retention.toInt());
        // On these non-editable combos, a rule text not in the list leaves the current item
        // unchanged.
        backup_->setCurrentText(s.backup);
        archive_->setCurrentText(s.archive);
        spaceman_->setCurrentText(s.spaceman);
        outbound_->setText(s.outbound.isEmpty() ? QStringLiteral("Enabled") : s.outbound);
        const tgrid nodes = askrows(this, QStringLiteral("S"), replnodesselect(servvers()));
        showrows(nodes_, nodes);
        setstatus(QString::number(nodes.rows()) + QStringLiteral(" nodes"));
        // the first node's file spaces until another is chosen
        if (node_.isEmpty() && nodes.rows() > 0) node_ = nodes.cell(1, 0).trimmed();
        // node_ is kept even when that node no longer appears in the refreshed list.
        if (!node_.isEmpty()) loadfilespaces();
        adjustpopup(pop1);
        endbuild();
    }

    QString getcmd(int col, int row) override
    {
        // Every file space row belongs to node_, so only the column matters.
        Q_UNUSED(row);
        return replfscmd(node_, col);
    }

private:
    // Rebuilds even when the command fails, so a changed widget falls back to the server's value.
    void setting(const char *tmpl, const QString &value, const char *okmsg)
    {
        QString why;
        const auto cmd = replsetcmd(tmpl, value, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        if (myperformcmd(*cmd, QString())) topbar->display(QString::fromUtf8(okmsg));
        buildcontent();
    }

    void showfilespaces()
    {
        node_ = nodes_->cell(1);
        loadfilespaces();
    }

    void loadfilespaces()
    {
        // The title is set before the name is checked. A name that cannot be written as an SQL
        // string clears the grid under it.
        fstitle_->setText(QStringLiteral("Filespaces for ") + node_);
        QString why;
        const auto lit = sqlstring(node_, &why);
        if (!lit) {
            fs_->clear();
            return;
        }
        showrows(fs_, askrows(this, QStringLiteral("S"),
                              QStringLiteral("select filespace_name,filespace_id,bk_replrule_name,bk_replrule_state,"
                                             "ar_replrule_name,ar_replrule_state,sp_replrule_name,sp_replrule_state,"
                                             "last_repl_comp from filespaces where node_name=") +
                                  *lit));
    }

    // Works on the node column of the selected row, not on node_. For example, "val repl " + N1 +
    // " verify=yes".
    void nodecmd(const char *verb, const QString &tail, const char *okmsg)
    {
        const QString node = nodes_->cell(1);
        if (node.isEmpty()) return;
        QString why;
        const auto n = cmdoperand(node, tquote::asneeded, u'\'', &why);
        if (!n) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        if (myperformcmd(QLatin1String(verb) + *n + tail, QString())) topbar->display(QString::fromUtf8(okmsg));
    }

    void opendialog(bool filespace)
    {
        const tdialogdef *d = dialogdef(QStringLiteral("Treplnode_f"));
        if (!d) return;
        const QString fsid = filespace ? fs_->cell(1) : QString();
        QString composed;
        // Without a chosen node_, the selected row's node is passed. A result of 1 reports that
        // replication has started.
        if (Teditform::showdialog(*d, node_.isEmpty() ? nodes_->cell(1) : node_, fsid, QString(), this, &composed) == 1)
            topbar->display(QStringLiteral("Replication has been started"));
    }

    void open(int tag)
    {
        // Does nothing when no startwindow hook is set.
        if (windowhooks().startwindow) windowhooks().startwindow(tag, mytserv(), mytcol(), nodes_->cell(1));
    }

    QLineEdit *target_ = nullptr;
    QSpinBox *retention_ = nullptr;
    QComboBox *backup_ = nullptr, *archive_ = nullptr, *spaceman_ = nullptr;
    QLabel *outbound_ = nullptr, *fstitle_ = nullptr;
    Theadgrid_f *nodes_ = nullptr, *fs_ = nullptr;
    QString node_;
};
}  // namespace

// Registers the form under tag 191 and ignores the table definition it is given.
extern const tspecialwindow spc_noderepl{191, [](const ttabledef *) -> Tjtform * { return new Tnoderepl_f; }};
