#include "failfiles.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "core/textutil.h"
#include "windows/headgrid.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

std::optional<QString> failfilescommand(const QString &begin, int msgno, const QString &node, QString *why)
{
    QString cmd = QStringLiteral("q act begind=") + begin + QStringLiteral(" msgno=") + QString::number(msgno) +
                  QStringLiteral(" or=cl");
    if (!node.isEmpty()) {
        const auto n = cmdoperand(node, tquote::asneeded, u'\'', why);
        if (!n) return std::nullopt;
        cmd += QStringLiteral(" nodename=") + *n;
    }
    return cmd;
}

tgrid failedfiles(const tgrid &merged)
{
    tgrid out;
    for (int r = 0; r < merged.rows(); ++r) {
        const QString msg = merged.cell(2, r);
        // a server that found nothing answers with its no-match message
        if (msg.isEmpty() || msg.startsWith(QStringLiteral("ANR2034"))) continue;
        const QString node = textbetween(msg, u"ode: ", u")");
        const qsizetype first = msg.indexOf(u'\''), last = msg.lastIndexOf(u'\'');
        const QString file = first >= 0 && last > first ? msg.mid(first + 1, last - first - 1) : QString();
        out.appendrow({merged.cell(0, r), node, file});
    }
    if (out.rows() == 0) out.appendrow({QString(), QStringLiteral("No data found"), QString()});
    return out;
}

namespace {
class Tfailfiles_f final : public Ttablewindow
{
public:
    explicit Tfailfiles_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *bar = filterbar();
        period = new QComboBox;
        period->addItems({QStringLiteral("24 hours"), QStringLiteral("48 hours"), QStringLiteral("72 hours")});
        nodes = new QComboBox;
        nodes->addItem(QStringLiteral("All nodes"));
        nodes->setMinimumContentsLength(14);
        auto *doit = new QPushButton(QStringLiteral("Do it"));
        connect(doit, &QPushButton::clicked, this, [this] { buildcontent(); });
        bar->insertWidget(0, new QLabel(QStringLiteral("Period :")));
        bar->insertWidget(1, period);
        bar->insertWidget(2, new QLabel(QStringLiteral("Node :")));
        bar->insertWidget(3, nodes);
        bar->insertWidget(4, doit);
    }
    QComboBox *period = nullptr, *nodes = nullptr;

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        if (!nodesfilled_) {
            nodesfilled_ = true;
            QStringList list;
            mylist_anything(QStringLiteral("select node_name from nodes order by node_name"), list,
                            QStringLiteral("All nodes"));
            if (!list.isEmpty()) {
                nodes->clear();
                nodes->addItems(list);
            }
        }
        const QString begin = QStringLiteral("-%1").arg(period->currentIndex() + 1);
        const QString node = nodes->currentIndex() > 0 ? nodes->currentText().trimmed() : QString();
        tgrid merged;
        std::vector<tservref> mergedserv;
        for (int msgno : {4987, 4007}) {
            QString why;
            const auto cmd = failfilescommand(begin, msgno, node, &why);
            if (!cmd) {
                prompter().msgbox(why, QStringLiteral("Error"));
                return;
            }
            tgrid part;
            std::vector<tservref> partserv;
            mydomulticmd(tmultireq{QStringLiteral("S"), *cmd, {}, {}, {}}, part, partserv);
            for (int r = 0; r < part.rows(); ++r) {
                merged.appendrow(part.row(r));
                mergedserv.push_back(size_t(r) < partserv.size() ? partserv[size_t(r)] : tservref{});
            }
        }
        const tgrid rows = failedfiles(merged);
        int kept = 0;
        for (int r = 0; r < merged.rows(); ++r) {
            const QString msg = merged.cell(2, r);
            if (msg.isEmpty() || msg.startsWith(QStringLiteral("ANR2034"))) continue;
            rowserv.push_back(mergedserv[size_t(r)]);
            ++kept;
        }
        for (int r = 0; r < rows.rows(); ++r) grid.appendrow(rows.row(r));
        if (kept == 0) rowserv.push_back(tservref{});
    }

private:
    bool nodesfilled_ = false;
};
}  // namespace

extern const tspecialwindow spc_failfiles{108, [](const ttabledef *def) -> Tjtform * { return new Tfailfiles_f(*def); }};
