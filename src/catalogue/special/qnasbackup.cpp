#include "qnasbackup.h"
#include "catalogue/tablewindow.h"
#include "defs/tabledef.h"
#include "windows/gengrid.h"
#include "windows/headgrid.h"
#include "windows/jform.h"
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

QStringList nasbackupcommands(const QString &node)
{
    return {QStringLiteral("q nasbackup ") + node + QStringLiteral(" * "),
            QStringLiteral("q nasbackup ") + node + QStringLiteral(" * type=snapmirror ")};
}

QString toccommand(const QString &node, const QString &filespace, const QString &created)
{
    const QStringList parts = created.simplified().split(u' ');
    if (parts.size() != 2 || node.isEmpty() || filespace.isEmpty()) return {};
    return QStringLiteral("q toc ") + node + u' ' + filespace + QStringLiteral(" creationd=") + parts[0] +
           QStringLiteral(" creationt=") + parts[1] + QStringLiteral(" f=d");
}

namespace {
// A filer chosen from the server's NAS nodes, its objects listed on "Go".
class Tqnasbackup_f final : public Ttablewindow
{
public:
    explicit Tqnasbackup_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *lay = filterbar();
        nodes = new QComboBox;
        nodes->setObjectName(QStringLiteral("nasnodes"));
        nodes->setMinimumWidth(140);
        auto *go = new QPushButton(QStringLiteral("Go"));
        lay->insertWidget(0, new QLabel(QStringLiteral("NAS node :")));
        lay->insertWidget(1, nodes);
        lay->insertWidget(2, go);
        connect(go, &QPushButton::clicked, this, [this] { buildcontent(); });
        QAction *toc = pop1->addAction(QStringLiteral("Show table of contents"));
        connect(toc, &QAction::triggered, this, [this] {
            const QModelIndex at = myhg->localgrid->currentIndex();
            if (!at.isValid()) return;
            auto cell = [&](int c) { return myhg->model()->index(at.row(), c).data().toString().trimmed(); };
            const QString cmd = toccommand(cell(1), cell(2), cell(5));
            if (!cmd.isEmpty()) gengrid_f()->display(3, cmd, mytcol(), mytserv());
        });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        if (nodes->count() == 0) {
            QStringList list;
            mylist_anything(QStringLiteral("select node_name from nodes where nodetype='NAS' order by node_name"), list,
                            QString());
            nodes->addItems(list);
            if (!initselect.isEmpty()) nodes->setCurrentText(initselect);
        }
        const QString node = nodes->currentText().trimmed();
        // node names are single words: anything else would carry further operands
        if (node.isEmpty() || node.contains(u' ')) return;
        for (const QString &cmd : nasbackupcommands(node)) {
            tgrid part;
            std::vector<tservref> partserv;
            mydomulticmd(tmultireq{QStringLiteral("C"), cmd, {}, {}, {}}, part, partserv);
            appendanswerrows(grid, rowserv, part, partserv);
        }
    }

private:
    QComboBox *nodes = nullptr;
};
}  // namespace

extern const tspecialwindow spc_qnasbackup{178,
                                           [](const ttabledef *def) -> Tjtform * { return new Tqnasbackup_f(*def); }};
