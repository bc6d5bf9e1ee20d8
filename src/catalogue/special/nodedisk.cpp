/*
 * Builds the node disk space rows. The window fills a node chooser once and builds the select for
 * the chosen node. Each answer row then becomes a row with free space and usage factor added.
 */
#include "nodedisk.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
const QString allnodes = QStringLiteral(" All nodes");
}

tgrid nodediskrows(const tgrid &answer)
{
    tgrid out;
    for (int r = 0; r < answer.rows(); ++r) {
        const QStringList in = answer.row(r);
        bool okc = false, okp = false, oks = false;
        // A field that does not parse as a number leaves its ok flag false, and the cells derived
        // from it stay empty.
        const double cap = in.value(4).trimmed().toDouble(&okc);
        const double pct = in.value(5).trimmed().toDouble(&okp);
        const double stored = in.value(6).trimmed().toDouble(&oks);
        QString freespace, factor;
        if (okc && okp) {
            // Example: capacity 200 with 25 percent used gives free 150.0 and used 50; stored 100
            // then gives factor 2.00.
            freespace = QString::number(cap * (100.0 - pct) / 100.0, 'f', 1);
            const double used = cap * pct / 100.0;
            // A used part of zero leaves the factor empty, so no division by zero happens.
            if (oks && used > 0) factor = QString::number(stored / used, 'f', 2);
        }
        out.appendrow({in.value(0), in.value(1), in.value(2), in.value(3), in.value(4), in.value(5), freespace, factor,
                       in.value(6), in.value(7)});
    }
    return out;
}

std::optional<QString> nodedisktext(const QString &base, const QString &node, QString *why)
{
    // Both the empty name and the all-nodes entry return the base request unchanged.
    if (node.isEmpty() || node == allnodes) return base;
    const std::optional<QString> lit = sqlstring(node, why);
    if (!lit) return std::nullopt;
    return base + QStringLiteral("  and p.node_name=") + *lit;
}

namespace {
class Tnodedisk_f final : public Ttablewindow
{
public:
    explicit Tnodedisk_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *bar = filterbar();
        // Widgets go in before the bar's last item, which keeps that item at the end.
        bar->insertWidget(bar->count() - 1, new QLabel(QStringLiteral("Node :")));
        nodes_ = new QComboBox;
        nodes_->setMinimumWidth(160);
        bar->insertWidget(bar->count() - 1, nodes_);
        auto *go = new QPushButton(QStringLiteral("Go"));
        bar->insertWidget(bar->count() - 1, go);
        connect(go, &QPushButton::clicked, this, [this] { buildcontent(); });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        // The chooser is filled on the first fetch only, with the all-nodes entry first and then
        // each node once. initselect picks the starting entry.
        if (nodes_->count() == 0) {
            QStringList names;
            mylist_anything(QStringLiteral("select node_name from nodes order by node_name"), names, QString());
            names.removeDuplicates();
            nodes_->addItem(allnodes);
            nodes_->addItems(names);
            if (!initselect.isEmpty()) nodes_->setCurrentText(initselect);
        }
        QString why;
        const auto text = nodedisktext(requesttext(servvers()), nodes_->currentText(), &why);
        if (!text) {
            prompter().msgbox(why, QStringLiteral("Error"));
            // When the name cannot be quoted, nothing is fetched and grid is left as passed in.
            return;
        }
        tgrid raw;
        // The rows map one to one onto the answer, so the references from the request serve the
        // grid directly.
        mydomulticmd(tmultireq{QStringLiteral("S"), *text, {}, {}, {}}, raw, rowserv);
        grid = nodediskrows(raw);
    }

private:
    QComboBox *nodes_ = nullptr;
};
}  // namespace

extern const tspecialwindow spc_nodedisk{79, [](const ttabledef *def) -> Tjtform * { return new Tnodedisk_f(*def); }};
