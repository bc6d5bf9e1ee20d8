#include "association.h"
#include "catalogue/special/servgroup.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "defs/windowcatalogue.h"
#include "windows/topbar.h"
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>

tassocbutton assocbutton(const QString &domain, const QString &schedule, const QString &node, bool associated)
{
    tassocbutton b;
    b.caption = (associated ? QStringLiteral("Delete the association between ")
                            : QStringLiteral("Define an association between ")) +
                schedule + QStringLiteral(" and ") + node;
    const auto cmd = operandcommand(associated ? QStringLiteral("del assoc") : QStringLiteral("def assoc"),
                                    {domain, schedule, node}, &b.why);
    if (cmd) b.command = *cmd;
    return b;
}

QString scheduleshown(const QString &name, const QString &start) { return name + QStringLiteral("  (") + start + u')'; }

QString schedulename(const QString &shown)
{
    const qsizetype at = shown.indexOf(QStringLiteral("  ("));
    return at < 0 ? shown : shown.left(at);
}

namespace {
class Tassociation_f final : public Tjtform
{
public:
    Tassociation_f()
        : Tjtform(78, QString::fromUtf8(formdescriptor(78)->caption), QString::fromUtf8(formdescriptor(78)->cls),
                  false)
    {
        auto *g = new QGridLayout;
        g->addWidget(new QLabel(QStringLiteral("Domains")), 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Schedules")), 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Nodes")), 0, 2);
        domains = new QListWidget;
        schedules = new QListWidget;
        nodes = new QListWidget;
        domains->setObjectName(QStringLiteral("domains"));
        schedules->setObjectName(QStringLiteral("schedules"));
        nodes->setObjectName(QStringLiteral("nodes"));
        g->addWidget(domains, 1, 0);
        g->addWidget(schedules, 1, 1);
        g->addWidget(nodes, 1, 2);
        action = new QPushButton;
        action->setObjectName(QStringLiteral("action"));
        action->setEnabled(false);
        g->addWidget(action, 2, 0, 1, 3);
        bodylayout->addLayout(g, 1);
        connect(domains, &QListWidget::currentTextChanged, this, [this] { showdomain(); });
        connect(schedules, &QListWidget::currentTextChanged, this, [this] { marknodes(); });
        connect(nodes, &QListWidget::currentTextChanged, this, [this] { setbutton(); });
        connect(action, &QPushButton::clicked, this, [this] { doit(); });
        resize(820, 480);
    }

    void buildcontent() override
    {
        if (gettingdata) return;
        startbuild();
        const QString was = domains->currentItem() ? domains->currentItem()->text() : QString();
        tgrid d;
        mydocmd(QStringLiteral("S"), QStringLiteral("select domain_name from domains order by domain_name"), {}, {}, {},
                d);
        {
            const QSignalBlocker b(domains);
            domains->clear();
            for (int r = 0; r < d.rows(); ++r) domains->addItem(d.cell(0, r).trimmed());
            const auto f = domains->findItems(was, Qt::MatchExactly);
            domains->setCurrentRow(f.isEmpty() ? 0 : domains->row(f.first()));
        }
        readassociations();
        showdomain();
        setstatus(QString::number(assocs.size()) + QStringLiteral(" associations"));
        endbuild();
    }

    QListWidget *domains = nullptr, *schedules = nullptr, *nodes = nullptr;
    QPushButton *action = nullptr;

private:
    QSet<QString> assocs;  // domain, schedule and node joined by line breaks

    QString domain() const { return domains->currentItem() ? domains->currentItem()->text() : QString(); }
    QString schedule() const
    {
        return schedules->currentItem() ? schedulename(schedules->currentItem()->text()) : QString();
    }
    QString node() const { return nodes->currentItem() ? nodes->currentItem()->text() : QString(); }
    static QString key(const QString &d, const QString &s, const QString &n) { return d + u'\n' + s + u'\n' + n; }

    void readassociations()
    {
        tgrid a;
        mydocmd(QStringLiteral("S"), QStringLiteral("select domain_name,schedule_name,node_name from associations"), {},
                {}, {}, a);
        assocs.clear();
        for (int r = 0; r < a.rows(); ++r) assocs.insert(key(a.cell(0, r).trimmed(), a.cell(1, r).trimmed(), a.cell(2, r).trimmed()));
    }

    void showdomain()
    {
        const QString d = domain();
        const QString wassched = schedule(), wasnode = node();
        const QSignalBlocker b1(schedules), b2(nodes);
        schedules->clear();
        nodes->clear();
        const auto lit = sqlstring(d);
        if (d.isEmpty() || !lit) return;
        tgrid s, n;
        mydocmd(QStringLiteral("S"),
                QStringLiteral("select schedule_name,starttime from client_schedules where domain_name=") + *lit, {}, {},
                {}, s);
        for (int r = 0; r < s.rows(); ++r) schedules->addItem(scheduleshown(s.cell(0, r).trimmed(), s.cell(1, r).trimmed()));
        mydocmd(QStringLiteral("S"),
                QStringLiteral("select node_name from nodes where domain_name=") + *lit +
                    QStringLiteral(" order by node_name"),
                {}, {}, {}, n);
        for (int r = 0; r < n.rows(); ++r) nodes->addItem(n.cell(0, r).trimmed());
        for (int r = 0; r < schedules->count(); ++r)
            if (schedulename(schedules->item(r)->text()) == wassched) schedules->setCurrentRow(r);
        if (schedules->currentRow() < 0 && schedules->count() > 0) schedules->setCurrentRow(0);
        const auto f = nodes->findItems(wasnode, Qt::MatchExactly);
        if (!f.isEmpty()) nodes->setCurrentItem(f.first());
        marknodes();
    }

    // The nodes of the chosen schedule in bold.
    void marknodes()
    {
        for (int r = 0; r < nodes->count(); ++r) {
            QFont f = nodes->item(r)->font();
            f.setBold(assocs.contains(key(domain(), schedule(), nodes->item(r)->text())));
            nodes->item(r)->setFont(f);
        }
        setbutton();
    }

    void setbutton()
    {
        if (schedule().isEmpty() || node().isEmpty()) {
            action->setText(QStringLiteral("Choose a schedule and a node"));
            action->setEnabled(false);
            return;
        }
        const tassocbutton b = assocbutton(domain(), schedule(), node(), assocs.contains(key(domain(), schedule(), node())));
        action->setText(b.caption);
        action->setEnabled(true);
    }

    void doit()
    {
        if (schedule().isEmpty() || node().isEmpty()) return;
        const tassocbutton b = assocbutton(domain(), schedule(), node(), assocs.contains(key(domain(), schedule(), node())));
        if (b.command.isEmpty()) {
            prompter().msgbox(b.why, QStringLiteral("Error"));
            return;
        }
        if (myperformcmd(b.command, QString())) buildcontent();
    }
};
}  // namespace

extern const tspecialwindow spc_association{78, [](const ttabledef *) -> Tjtform * { return new Tassociation_f; }};
