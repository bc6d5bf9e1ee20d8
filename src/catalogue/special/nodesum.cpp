/*
 * Shows everything about one node chosen in a combo: details from the "q no" list answer, domain,
 * file spaces, occupancy with totals, the schedules of its domains, and a comment kept in a file.
 * buildcontent refills every panel for the current node, and the helpers above the class compose
 * its selects and commands. Buttons open other windows with the node as their start value. Popup
 * actions act on the selected file space or schedule row and then rebuild, except running a
 * schedule. Each panel collapses, and its open state is kept in the registry under its key.
 */
#include "nodesum.h"
#include "catalogue/tablewindow.h"
#include "core/format.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "core/registry.h"
#include "core/request.h"
#include "defs/dialogdef.h"
#include "multigrid.h"
#include "windows/detailwindows.h"
#include "windows/editform.h"
#include "windows/topbar.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

// Any operand that cannot be written ends with nullopt, and the reason is left in why by
// cmdoperand. For example, node N1, domain D and action incr with the other texts empty give "def
// clienta N1 do=D act=incr".
std::optional<QString> runnowcmd(const QString &node, const QString &domain, const tschedsettings &s, QString *why)
{
    const auto n = cmdoperand(node, tquote::asneeded, u'\'', why);
    if (!n) return std::nullopt;
    const auto d = cmdoperand(domain, tquote::asneeded, u'\'', why);
    if (!d) return std::nullopt;
    const auto a = cmdoperand(s.action.trimmed(), tquote::asneeded, u'\'', why);
    if (!a) return std::nullopt;
    QString cmd = QStringLiteral("def clienta ") + *n + QStringLiteral(" do=") + *d + QStringLiteral(" act=") + *a;
    // the schedule's texts keep their own double quotes (paths with blanks)
    const std::pair<const char *, QString> parts[] = {
        {" subact=", s.subaction.trimmed()}, {" opt=", s.options.trimmed()}, {" obj=", s.objects.trimmed()}};
    // An empty subaction, options or objects text adds no keyword. The others are always quoted,
    // in the order subact, opt, obj.
    for (const auto &[kw, v] : parts) {
        if (v.isEmpty()) continue;
        const auto q = cmdoperand(v, tquote::always, u'\'', why);
        if (!q) return std::nullopt;
        cmd += QLatin1String(kw) + *q;
    }
    return cmd;
}

std::optional<QString> renamefscmd(const QString &node, const QString &id, const QString &newname, bool force,
                                   QString *why)
{
    const auto n = cmdoperand(node, tquote::asneeded, u'\'', why);
    if (!n) return std::nullopt;
    bool num = false;
    // The id must parse as an integer once trimmed. Only the trimmed form is written into the
    // command.
    id.trimmed().toInt(&num);
    if (!num) {
        if (why) *why = QStringLiteral("A file space id was expected: ") + id;
        return std::nullopt;
    }
    if (newname.trimmed().isEmpty()) {
        if (why) *why = QStringLiteral("Please enter the new name");
        return std::nullopt;
    }
    // The new name is checked trimmed but passed untrimmed, so its outer blanks are kept.
    const auto nn = cmdoperand(newname, tquote::always, u'\'', why);
    if (!nn) return std::nullopt;
    // For example, N1, " 3 ", "/home" and force give "ren fi N1 3 " + the quoted name + "
    // namet=fsid force=yes".
    return QStringLiteral("ren fi ") + *n + u' ' + id.trimmed() + u' ' + *nn + QStringLiteral(" namet=fsid") +
           (force ? QStringLiteral(" force=yes") : QString());
}

QString occupancytotals(const tgrid &sums)
{
    // An empty answer or an empty sum (a node with no occupancy) shows as 0. For example, sums
    // (12, 3.5) give "Total files : 12   Total occupancy : 3.5".
    const QString files = sums.rows() ? sums.cell(0, 0).trimmed() : QString();
    const QString amount = sums.rows() ? sums.cell(1, 0).trimmed() : QString();
    return QStringLiteral("Total files : ") + (files.isEmpty() ? QStringLiteral("0") : files) +
           QStringLiteral("   Total occupancy : ") + (amount.isEmpty() ? QStringLiteral("0") : amount);
}

QString occupancyselect(const QString &nodelit, int vers)
{
    // Below 630 the reporting column is the literal '', so the "Rep. Occ." column stays empty but
    // the seven columns still line up.
    return QStringLiteral("select type,filespace_name,stgpool_name,num_files,physical_mb,logical_mb,") +
           (vers >= 630 ? QStringLiteral("reporting_mb") : QStringLiteral("''")) +
           QStringLiteral(" from occupancy where node_name=") + nodelit;
}

QString occupancysumselect(const QString &nodelit, int vers)
{
    // older servers have no reporting amount: the total is the physical one
    return QStringLiteral("select sum(num_files),") +
           (vers >= 630 ? QStringLiteral("sum(reporting_mb)") : QStringLiteral("sum(physical_mb)")) +
           QStringLiteral(" from occupancy where node_name=") + nodelit;
}

namespace {
class Tnodesum_f final : public Tjtform
{
public:
    Tnodesum_f() : Tjtform(32, QStringLiteral("Single node summary"), QStringLiteral("Tnodesum_f"), false)
    {
        auto *top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("Node :")));
        nodes_ = new QComboBox;
        nodes_->setMinimumWidth(200);
        top->addWidget(nodes_);
        domain_ = new QLabel;
        top->addWidget(domain_);
        top->addStretch(1);
        bodylayout->addLayout(top);
        // Picking another node rebuilds every panel for it.
        connect(nodes_, &QComboBox::activated, this, [this] { buildcontent(); });

        auto *buttons = new QGridLayout;
        // Caption and window tag of each button opened with the current node.
        const std::pair<const char *, int> opens[] = {
            {"Occupancy detail", 186}, {"Session summary", 40},         {"Node access", 64},
            {"2 year history", 23},    {"BA client activity", 19},     {"Schedule status", 6},
            {"Files not backed up", 108}, {"30 day event history", 62}, {"Replication status", 219},
            {"Replication history", 192}};
        auto *upd = new QPushButton(QStringLiteral("Update node"));
        buttons->addWidget(upd, 0, 0);
        connect(upd, &QPushButton::clicked, this, [this] { dialog("Tupdnode_f", node()); });
        int i = 1;
        for (const auto &[caption, tag] : opens) {
            auto *b = new QPushButton(QString::fromUtf8(caption));
            // i starts at 1 because "Update node" takes cell (0,0). The ten buttons fill rows of
            // six: i = 6 puts "Schedule status" at (1,0).
            buttons->addWidget(b, i / 6, i % 6);
            ++i;
            // A plain copy is captured, since lambdas cannot capture a structured binding before
            // C++20.
            const int t = tag;
            connect(b, &QPushButton::clicked, this, [this, t] {
                // Only the two replication windows check the server version.
                if ((t == 219 || t == 192) && !checkvers(630)) {
                    prompter().msgbox(QStringLiteral("You need at least ISP version 6.3 for this function"),
                                      QStringLiteral("Info"));
                    return;
                }
                if (windowhooks().startwindow) windowhooks().startwindow(t, mytserv(), mytcol(), node());
            });
        }
        bodylayout->addLayout(buttons);

        // the details and the comment side by side
        auto *detbox = panel(QStringLiteral("Node details"), "nodesum_1");
        details_ = new QTableWidget(0, 2);
        details_->horizontalHeader()->setVisible(false);
        details_->verticalHeader()->setVisible(false);
        details_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        details_->setMaximumHeight(110);
        detbox->layout()->addWidget(details_);
        auto *combox = panel(QStringLiteral("Comment"), "nodesum_6");
        comment_ = new QPlainTextEdit;
        comment_->setMaximumHeight(110);
        combox->layout()->addWidget(comment_);
        auto *cb = new QHBoxLayout;
        auto *save = new QPushButton(QStringLiteral("Save"));
        auto *full = new QPushButton(QStringLiteral("Full edit"));
        cb->addWidget(save);
        cb->addWidget(full);
        cb->addStretch(1);
        // panel() always gives its box a QVBoxLayout, so the cast holds.
        static_cast<QVBoxLayout *>(combox->layout())->addLayout(cb);
        connect(save, &QPushButton::clicked, this, [this] { savecomment(); });
        connect(full, &QPushButton::clicked, this, [this] {
            // The comment is reloaded only when do_comment reports true.
            if (do_comment(node())) loadcomment();
        });
        auto *row = new QHBoxLayout;
        row->addWidget(detbox, 2);
        row->addWidget(combox, 1);
        bodylayout->addLayout(row);

        auto *fsbox = panel(QStringLiteral("File spaces"), "nodesum_2");
        fs_ = addheadgrid();
        fs_->setframetag(1);
        fs_->setcolumns(gridcolumns({{"Filespace", 1001, 200},
                                     {"Type", 1, 70},
                                     {"Capacity", 3, 80},
                                     {"% Utilized", 1, 60},
                                     {"Last backup", 8, 120},
                                     {"ID", 1, 40}}));
        // Column 5 of this grid (ID) is the file space id that deletefs and renamefs read.
        fsbox->layout()->addWidget(fs_);
        bodylayout->addWidget(fsbox, 1);

        auto *occbox = panel(QStringLiteral("Occupancy"), "nodesum_3");
        occ_ = addheadgrid();
        occ_->setframetag(4);
        occ_->setcolumns(gridcolumns({{"Type", 1, 50},
                                      {"Filespace", 1, 200},
                                      {"Storage pool", 1001, 100},
                                      {"# of files", 1, 80},
                                      {"Phy. Occ.", 3, 80},
                                      {"Log. Occ.", 3, 80},
                                      {"Rep. Occ.", 3, 80}}));
        occbox->layout()->addWidget(occ_);
        totals_ = new QLabel;
        occbox->layout()->addWidget(totals_);
        bodylayout->addWidget(occbox, 1);

        auto *schbox = panel(QStringLiteral("Schedules"), "nodesum_4");
        sch_ = addheadgrid();
        sch_->setframetag(3);
        sch_->setcolumns(gridcolumns({{"Domain", 1001, 100},
                                      {"Schedule name", 1001, 140},
                                      {"Action", 1, 70},
                                      {"Start time", 1, 120},
                                      {"Period", 1, 50},
                                      {"Unit", 1, 60},
                                      {"Day of week", 1, 80}}));
        schbox->layout()->addWidget(sch_);
        bodylayout->addWidget(schbox, 1);

        QMenu *pop = makepop1();
        const auto add = [this, pop](const char *caption, auto fn) {
            connect(pop->addAction(QString::fromUtf8(caption)), &QAction::triggered, this, fn);
        };
        add("Delete all data from the filespace", [this] {
            deletefs("", "Are you sure you want to delete all data from this filespace ?");
        });
        add("Delete archive data from the filespace", [this] {
            deletefs(" t=ar", "Are you sure you want to delete all archive data from this filespace ?");
        });
        add("Delete backup data from the filespace", [this] {
            deletefs(" t=ba", "Are you sure you want to delete all backup data from this filespace ?");
        });
        add("Rename filespace", [this] { renamefs(); });
        pop->addSeparator();
        add("Define association(s)", [this] { defineassoc(); });
        add("Delete association", [this] { deleteassoc(); });
        add("Run this schedule now", [this] { runnow(); });
        add("Define onetime client action...", [this] { dialog("Tdefcliaction_f", node()); });
        initcols();
        popupforgrids(this, {fs_, occ_, sch_});
        myhg = fs_;
    }

    void buildcontent() override
    {
        // Returns at once while a fetch or multi-server run is in progress.
        if (gettingdata || doingmulti) return;
        startbuild();
        // The node list is filled once; initselect, when set, picks the starting node.
        if (nodes_->count() == 0) {
            QStringList names;
            mylist_anything(QStringLiteral("select node_name from nodes order by node_name"), names, QString());
            nodes_->addItems(names);
            if (!initselect.isEmpty()) nodes_->setCurrentText(initselect);
        }
        const QString n = node();
        QString why;
        const auto lit = sqlstring(n, &why);
        const auto op = cmdoperand(n, tquote::asneeded, u'\'', &why);
        // The name must be writable both as an SQL string and as a command operand. Otherwise the
        // build ends, and the panels keep what they showed before.
        if (n.isEmpty() || !lit || !op) {
            endbuild();
            return;
        }
        // Rows are inserted one by one from the name/value pairs of the list answer.
        details_->setRowCount(0);
        for (const auto &[name, value] :
             detailrows(textanswer(QStringLiteral("B"), QStringLiteral("-displ=list q no ") + *op + QStringLiteral(" T=any f=d"),
                                   mytserv(), mytcol()),
                        false)) {
            const int r = details_->rowCount();
            details_->insertRow(r);
            details_->setItem(r, 0, new QTableWidgetItem(name));
            details_->setItem(r, 1, new QTableWidgetItem(value));
        }
        details_->resizeColumnsToContents();
        const tgrid dom = askrows(this, QStringLiteral("S"), QStringLiteral("select domain_name from nodes where node_name=") + *lit);
        // The "Domain : " prefix is nine characters, which domain() strips again with mid(9).
        domain_->setText(dom.rows() ? QStringLiteral("Domain : ") + dom.cell(0, 0).trimmed() : QString());
        showrows(fs_, askrows(this, QStringLiteral("S"),
                              QStringLiteral("select filespace_name,filespace_type,capacity,pct_util,backup_end,filespace_id "
                                             "from filespaces where node_name=") + *lit));
        showrows(occ_, askrows(this, QStringLiteral("S"), occupancyselect(*lit, servvers())));
        totals_->setText(occupancytotals(askrows(this, QStringLiteral("S"), occupancysumselect(*lit, servvers()))));
        // Lists every schedule of any domain in which the node has an association, not only the
        // schedules it is associated with.
        showrows(sch_, askrows(this, QStringLiteral("S"),
                               QStringLiteral("select domain_name,schedule_name,action,starttime,period,perunits,dayofweek "
                                              "from client_schedules where domain_name in (select domain_name from "
                                              "associations where node_name=") + *lit + QStringLiteral(")")));
        loadcomment();
        setstatus(n);
        adjustpopup(pop1);
        endbuild();
    }

    QString getprinthead() const override { return QStringLiteral("Single node summary : ") + nodes_->currentText(); }

private:
    QString node() const { return nodes_->currentText().trimmed(); }

    // Builds a checkable group box whose direct child widgets hide when it is unchecked. Its state
    // is read and written under key only while the registry is open, and defaults to open.
    QGroupBox *panel(const QString &title, const char *key)
    {
        auto *box = new QGroupBox(title);
        box->setCheckable(true);
        box->setToolTip(QStringLiteral("Expand/collapse"));
        new QVBoxLayout(box);
        const QString k = QLatin1String(key);
        box->setChecked(registry().isopen() ? registry().readbool(k, true) : true);
        const auto apply = [box](bool on) {
            for (QWidget *w : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) w->setVisible(on);
        };
        connect(box, &QGroupBox::toggled, this, [k, apply](bool on) {
            apply(on);
            if (registry().isopen()) registry().writebool(k, on);
        });
        // Queued, so the stored state is applied once the event loop runs, after the caller has
        // added the panel's widgets; at this point the box has none yet.
        QMetaObject::invokeMethod(box, [box, apply] { apply(box->isChecked()); }, Qt::QueuedConnection);
        return box;
    }

    void loadcomment()
    {
        const QString file = commentfile(node());
        comment_->clear();
        // An empty file name leaves the comment cleared. Text is shown only when the request
        // returns 0 and a row.
        if (file.isEmpty()) return;
        tgrid g;
        mydocmd(QStringLiteral("O"), QStringLiteral("U"), file, QString(), QString(), g);
        if (lastrc == 0 && g.rows() > 0) comment_->setPlainText(g.cell(0, 0));
    }

    void savecomment()
    {
        QString why;
        const QString file = commentfile(node(), &why);
        if (file.isEmpty()) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        tgrid answer;
        const QString text = comment_->toPlainText();
        // A blank comment is sent as a different request from a non-blank one, and only the latter
        // carries the text.
        if (text.trimmed().isEmpty())
            mydocmd(QStringLiteral("Y"), QStringLiteral("C"), file, QString(), QString(), answer);
        else
            mydocmd(QStringLiteral("P"), QStringLiteral("N"), file, text, QString(), answer);
    }

    void dialog(const char *cls, const QString &p1)
    {
        const tdialogdef *d = dialogdef(QString::fromUtf8(cls));
        if (!d) return;
        QString composed;
        // Rebuilds only when the dialog returns 1.
        if (Teditform::showdialog(*d, p1, QString(), QString(), this, &composed) == 1) buildcontent();
    }

    // The confirmation comes before the checks. For node N1, id 3 and type " t=ar", this gives
    // "del fi N1 3 t=ar namet=fsid". The rebuild follows even a failed command.
    void deletefs(const char *type, const char *question)
    {
        const QString id = fs_->cell(5);
        if (id.isEmpty()) return;
        if (!prompter().question(QString::fromUtf8(question), QStringLiteral("Attention"))) return;
        QString why;
        const auto n = cmdoperand(node(), tquote::asneeded, u'\'', &why);
        bool num = false;
        id.trimmed().toInt(&num);
        if (!n || !num) {
            // A failed node operand reports cmdoperand's reason; otherwise the id was the problem.
            prompter().msgbox(n ? QStringLiteral("A file space id was expected: ") + id : why, QStringLiteral("Error"));
            return;
        }
        if (myperformcmd(QStringLiteral("del fi ") + *n + u' ' + id.trimmed() + QLatin1String(type) + QStringLiteral(" namet=fsid"),
                         QString()))
            topbar->display(QStringLiteral("Deletion job has been started"));
        buildcontent();
    }

    void renamefs()
    {
        const QString id = fs_->cell(5);
        if (id.isEmpty()) return;
        // The dialog lives on the stack; its widgets, parented through its layout, go with it.
        QDialog d(this);
        d.setWindowTitle(QStringLiteral("Rename filespace"));
        auto *lay = new QVBoxLayout(&d);
        lay->addWidget(new QLabel(QStringLiteral("New name for ") + fs_->cell(0) + QStringLiteral(" :")));
        auto *name = new QLineEdit(fs_->cell(0));
        lay->addWidget(name);
        auto *force = new QCheckBox(QStringLiteral("Force"));
        lay->addWidget(force);
        auto *bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        lay->addWidget(bb);
        connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        // Cancel leaves the command unbuilt and the window unrebuilt.
        if (d.exec() != QDialog::Accepted) return;
        QString why;
        const auto cmd = renamefscmd(node(), id, name->text(), force->isChecked(), &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        if (myperformcmd(*cmd, QString())) topbar->display(QStringLiteral("Filespace has been renamed"));
        buildcontent();
    }

    // Empty when the domain label is empty.
    QString domain() const { return domain_->text().mid(9).trimmed(); }

    void defineassoc()
    {
        const QString dom = domain();
        if (dom.isEmpty()) return;
        // An empty pick cancels. Several schedules come back joined by ",", each becoming one "def
        // assoc domain schedule node".
        const QString picked = picklist(8, dom);
        if (picked.isEmpty()) return;
        QString why;
        const auto d = cmdoperand(dom, tquote::asneeded, u'\'', &why);
        const auto n = cmdoperand(node(), tquote::asneeded, u'\'', &why);
        if (!d || !n) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        bool ok = true;
        for (const QString &s : picked.split(u',', Qt::SkipEmptyParts)) {
            // An unwritable name stops the loop without a rebuild. Commands already run for
            // earlier names stay done.
            const auto so = cmdoperand(s.trimmed(), tquote::asneeded, u'\'', &why);
            if (!so) {
                prompter().msgbox(why, QStringLiteral("Error"));
                return;
            }
            // The command is on the left of && so every command runs even after one fails. The
            // message then appears only when all succeeded.
            ok = myperformcmd(QStringLiteral("def assoc ") + *d + u' ' + *so + u' ' + *n, QString()) && ok;
        }
        if (ok) topbar->display(QStringLiteral("Association created"));
        buildcontent();
    }

    void deleteassoc()
    {
        // Domain and schedule come from the selected schedule row, the node from the combo.
        const QString dom = sch_->cell(0), sched = sch_->cell(1);
        if (sched.isEmpty()) return;
        if (!prompter().question(QStringLiteral("Are you sure you want to delete this association ?"), QStringLiteral("Attention")))
            return;
        QString why;
        const auto d = cmdoperand(dom, tquote::asneeded, u'\'', &why);
        const auto s = cmdoperand(sched, tquote::asneeded, u'\'', &why);
        const auto n = cmdoperand(node(), tquote::asneeded, u'\'', &why);
        if (!d || !s || !n) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        if (myperformcmd(QStringLiteral("del assoc ") + *d + u' ' + *s + u' ' + *n, QString()))
            topbar->display(QStringLiteral("Association was deleted"));
        buildcontent();
    }

    void runnow()
    {
        const QString dom = sch_->cell(0), sched = sch_->cell(1);
        if (sched.isEmpty()) return;
        QString why;
        const auto dl = sqlstring(dom, &why);
        const auto sl = sqlstring(sched, &why);
        if (!dl || !sl) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        // Reads the schedule's own action, options, objects and subaction. No row means nothing is
        // run, and no rebuild follows in any case.
        const tgrid g = askrows(this, QStringLiteral("S"),
                                QStringLiteral("select action,options,objects,subaction from client_schedules where domain_name=") +
                                    *dl + QStringLiteral(" and schedule_name=") + *sl);
        if (g.rows() == 0) return;
        const auto cmd = runnowcmd(node(), dom, {g.cell(0, 0), g.cell(1, 0), g.cell(2, 0), g.cell(3, 0)}, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        if (myperformcmd(*cmd, QString())) topbar->display(QStringLiteral("Schedule created"));
    }

    QComboBox *nodes_ = nullptr;
    QLabel *domain_ = nullptr, *totals_ = nullptr;
    QTableWidget *details_ = nullptr;
    QPlainTextEdit *comment_ = nullptr;
    Theadgrid_f *fs_ = nullptr, *occ_ = nullptr, *sch_ = nullptr;
};
}  // namespace

// Registered under tag 32, ignoring the table definition.
extern const tspecialwindow spc_nodesum{32, [](const ttabledef *) -> Tjtform * { return new Tnodesum_f; }};
