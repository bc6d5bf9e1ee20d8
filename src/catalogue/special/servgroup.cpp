#include "servgroup.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "defs/windowcatalogue.h"
#include "windows/topbar.h"
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

std::optional<QString> operandcommand(const QString &verb, const QStringList &operands, QString *why)
{
    QString out = verb;
    for (const QString &o : operands) {
        if (o.trimmed().isEmpty()) {
            if (why) *why = QStringLiteral("A name must be given");
            return std::nullopt;
        }
        const auto q = cmdoperand(o.trimmed(), tquote::asneeded, u'\'', why);
        if (!q) return std::nullopt;
        out += u' ' + *q;
    }
    return out;
}

std::optional<QString> grpmemcommand(bool add, const QString &group, const QStringList &servers, QString *why)
{
    if (servers.isEmpty()) {
        if (why) *why = QStringLiteral("Select one or more servers first");
        return std::nullopt;
    }
    for (const QString &s : servers)
        if (s.contains(u',')) {
            if (why) *why = QStringLiteral("A server name cannot contain a comma");
            return std::nullopt;
        }
    return operandcommand(add ? QStringLiteral("def grpmem") : QStringLiteral("del grpmem"),
                          {group, servers.join(u',')}, why);
}

std::optional<QString> delgroupcommand(const QString &group, int members, QString *why)
{
    if (members > 0) {
        if (why) *why = QStringLiteral("You must first empty the group");
        return std::nullopt;
    }
    return operandcommand(QStringLiteral("del servergroup"), {group}, why);
}

std::optional<QString> groupdesccommand(const QString &group, const QString &desc, QString *why)
{
    const auto g = operandcommand(QStringLiteral("upd servergr"), {group}, why);
    const auto d = g ? cmdoperand(desc, tquote::always, u'"', why) : std::nullopt;
    if (!d) return std::nullopt;
    return *g + QStringLiteral(" desc=") + *d;
}

namespace {
std::optional<QString> withgroup(const char *head, const QString &group, const char *tail, QString *why)
{
    const auto lit = sqlstring(group, why);
    if (!lit) return std::nullopt;
    return QString::fromUtf8(head) + *lit + QString::fromUtf8(tail);
}
}  // namespace

std::optional<QString> membersquery(const QString &group, QString *why)
{
    return withgroup("select member_name from group_member where group_name=", group, "", why);
}
std::optional<QString> descquery(const QString &group, QString *why)
{
    return withgroup("select description from server_group where group_name=", group, "", why);
}
std::optional<QString> nonmembersquery(const QString &group, QString *why)
{
    return withgroup("select server_name from servers where server_name not in (select member_name from "
                     "group_member where group_name=",
                     group, ") order by server_name", why);
}

namespace {
class Tservgroup_f final : public Tjtform
{
public:
    Tservgroup_f()
        : Tjtform(153, QString::fromUtf8(formdescriptor(153)->caption), QString::fromUtf8(formdescriptor(153)->cls),
                  false)
    {
        auto *grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("Server groups")), 0, 0);
        groups = new QListWidget;
        groups->setObjectName(QStringLiteral("groups"));
        grid->addWidget(groups, 1, 0);
        others = new QListWidget;
        others->setObjectName(QStringLiteral("others"));
        others->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid->addWidget(new QLabel(QStringLiteral("Servers")), 0, 1);
        grid->addWidget(others, 1, 1);
        auto *mid = new QVBoxLayout;
        auto *add = new QPushButton(QStringLiteral(">"));
        auto *rem = new QPushButton(QStringLiteral("<"));
        mid->addStretch(1);
        mid->addWidget(add);
        mid->addWidget(rem);
        mid->addStretch(1);
        grid->addLayout(mid, 1, 2);
        memberlabel = new QLabel(QStringLiteral("Members"));
        grid->addWidget(memberlabel, 0, 3);
        members = new QListWidget;
        members->setObjectName(QStringLiteral("members"));
        members->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid->addWidget(members, 1, 3);
        desclabel = new QLabel;
        desclabel->setObjectName(QStringLiteral("description"));
        grid->addWidget(desclabel, 2, 0, 1, 4);
        auto *buts = new QHBoxLayout;
        auto button = [this, buts](const char *text, auto fn) {
            auto *b = new QPushButton(QString::fromUtf8(text));
            connect(b, &QPushButton::clicked, this, fn);
            buts->addWidget(b);
        };
        button("Define new group ...", [this] {
            const auto name = prompter().asktext(QStringLiteral("Enter the name of the new server group"), QString());
            if (name) send(operandcommand(QStringLiteral("def servergroup"), {*name}, &why), name->trimmed().toUpper());
        });
        button("Delete group", [this] { deletegroup(); });
        button("Update group desc.", [this] {
            if (group().isEmpty()) return;
            const auto text = prompter().asktext(QStringLiteral("Enter the description for this server group"),
                                                 desclabel->text());
            if (text) send(groupdesccommand(group(), *text, &why), group());
        });
        button("Copy the server group", [this] {
            if (group().isEmpty()) return;
            const auto name =
                prompter().asktext(QStringLiteral("Enter the name of the new copy of this server group"), QString());
            if (name) send(operandcommand(QStringLiteral("cop servergr"), {group(), *name}, &why), group());
        });
        button("Rename group...", [this] {
            if (group().isEmpty()) return;
            const auto name = prompter().asktext(QStringLiteral("Enter the new name for this server group"), QString());
            if (name)
                send(operandcommand(QStringLiteral("ren servergr"), {group(), *name}, &why), name->trimmed().toUpper());
        });
        buts->addStretch(1);
        bodylayout->addLayout(grid, 1);
        bodylayout->addLayout(buts);
        connect(groups, &QListWidget::currentTextChanged, this, [this] { showgroup(); });
        connect(add, &QPushButton::clicked, this, [this] { movemembers(true); });
        connect(rem, &QPushButton::clicked, this, [this] { movemembers(false); });
        resize(760, 460);
    }

    void buildcontent() override
    {
        if (gettingdata) return;
        startbuild();
        const QString was = group();
        tgrid g;
        mydocmd(QStringLiteral("S"), QStringLiteral("select group_name from server_group order by group_name"), {}, {},
                {}, g);
        const QSignalBlocker b(groups);
        groups->clear();
        for (int r = 0; r < g.rows(); ++r) groups->addItem(g.cell(0, r).trimmed());
        const auto found = groups->findItems(was, Qt::MatchExactly);
        groups->setCurrentRow(found.isEmpty() ? 0 : groups->row(found.first()));
        setstatus(QString::number(g.rows()) + QStringLiteral(" server groups"));
        showgroup();
        endbuild();
    }

    QListWidget *groups = nullptr, *members = nullptr, *others = nullptr;
    QLabel *desclabel = nullptr, *memberlabel = nullptr;

private:
    QString why;

    QString group() const { return groups->currentItem() ? groups->currentItem()->text() : QString(); }

    void fill(QListWidget *list, const std::optional<QString> &q, const QString &all = {})
    {
        list->clear();
        tgrid g;
        if (q)
            mydocmd(QStringLiteral("S"), *q, {}, {}, {}, g);
        else if (!all.isEmpty())
            mydocmd(QStringLiteral("S"), all, {}, {}, {}, g);
        if (lastrc != 0 && lastrc != 11) return;
        for (int r = 0; r < g.rows(); ++r)
            if (!g.cell(0, r).trimmed().isEmpty()) list->addItem(g.cell(0, r).trimmed());
    }

    void showgroup()
    {
        const QString gname = group();
        if (gname.isEmpty()) {
            members->clear();
            desclabel->clear();
            fill(others, std::nullopt, QStringLiteral("select server_name from servers"));
            return;
        }
        memberlabel->setText(QStringLiteral("Members of ") + gname);
        fill(members, membersquery(gname));
        fill(others, nonmembersquery(gname));
        tgrid d;
        if (const auto q = descquery(gname)) mydocmd(QStringLiteral("S"), *q, {}, {}, {}, d);
        desclabel->setText(d.rows() > 0 ? d.cell(0, 0) : QString());
    }

    void movemembers(bool add)
    {
        QStringList names;
        for (const QListWidgetItem *it : (add ? others : members)->selectedItems()) names << it->text();
        if (group().isEmpty()) return;
        send(grpmemcommand(add, group(), names, &why), group());
    }

    void deletegroup()
    {
        const QString gname = group();
        if (gname.isEmpty()) return;
        const auto cmd = delgroupcommand(gname, members->count(), &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        if (!prompter().question(QStringLiteral("Are you sure you want to delete ") + gname + QStringLiteral(" ?"),
                                 QStringLiteral("Attention")))
            return;
        send(cmd, QString());
    }

    void send(const std::optional<QString> &cmd, const QString &select)
    {
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        if (!myperformcmd(*cmd, QString())) return;
        buildcontent();
        if (!select.isEmpty()) {
            const auto found = groups->findItems(select, Qt::MatchFixedString);
            if (!found.isEmpty()) groups->setCurrentItem(found.first());
        }
    }
};
}  // namespace

extern const tspecialwindow spc_servgroup{153, [](const ttabledef *) -> Tjtform * { return new Tservgroup_f; }};
