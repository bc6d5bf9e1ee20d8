#include "replhist.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "windows/detailwindows.h"
#include "windows/headgrid.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>

std::optional<QString> replhistrequest(const QString &node, QString *why)
{
    const auto lit = sqlstring(node, why);
    if (!lit) return std::nullopt;
    return QStringLiteral("select node_name,fsname,fsid,start_time,end_time,proc_id,comp_state,phase from "
                          "replicationview where node_name=") +
           *lit;
}

std::optional<QString> replhistdetail(const QString &node, const QString &fsid, const QString &process, QString *why)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    if (!digits.match(fsid.trimmed()).hasMatch() || !digits.match(process.trimmed()).hasMatch()) {
        if (why) *why = QStringLiteral("The row has no file space id or process number");
        return std::nullopt;
    }
    const auto n = cmdoperand(node, tquote::asneeded, u'\'', why);
    if (!n || node.isEmpty()) {
        if (why && node.isEmpty()) *why = QStringLiteral("The row has no node name");
        return std::nullopt;
    }
    return QStringLiteral("q repli ") + *n + u' ' + fsid.trimmed() + QStringLiteral(" namet=fsid display=999 proc=") +
           process.trimmed() + QStringLiteral(" f=d");
}

namespace {
class Treplhist_f final : public Ttablewindow
{
public:
    explicit Treplhist_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *bar = filterbar();
        bar->insertWidget(bar->count() - 1, new QLabel(QStringLiteral("Node :")));
        nodes = new QComboBox;
        nodes->setMinimumContentsLength(16);
        bar->insertWidget(bar->count() - 1, nodes);
        connect(nodes, &QComboBox::activated, this, [this] { buildcontent(); });
        QAction *details = new QAction(QStringLiteral("Show details..."), this);
        pop1->insertAction(pop1->actions().value(0), details);
        connect(details, &QAction::triggered, this, [this] { showdetails(); });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        if (nodes->count() == 0) {
            tgrid names;
            mydocmd(QStringLiteral("S"), QStringLiteral("select distinct node_name from replicationview"), QString(),
                    QString(), QString(), names);
            QStringList list;
            for (int r = 0; r < names.rows(); ++r)
                if (!names.cell(0, r).trimmed().isEmpty()) list << names.cell(0, r).trimmed();
            list.sort();
            nodes->addItems(list);
        }
        if (nodes->currentText().isEmpty()) return;
        QString why;
        const auto text = replhistrequest(nodes->currentText(), &why);
        if (!text) return;
        tmultireq req;
        req.cmd = QStringLiteral("C");
        req.p1 = *text;
        mydomulticmd(req, grid, rowserv);
    }

private:
    void showdetails()
    {
        QString why;
        const auto cmd = replhistdetail(myhg->cell(1), myhg->cell(3), myhg->cell(6), &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Info"));
            return;
        }
        showdetailtext(QStringLiteral("Replication process details"), *cmd, myhg->getmytserv(), myhg->getmytcol());
    }
    QComboBox *nodes = nullptr;
};
}  // namespace

extern const tspecialwindow spc_replhist{192,
                                         [](const ttabledef *def) -> Tjtform * { return new Treplhist_f(*def); }};
