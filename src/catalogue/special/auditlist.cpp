#include "auditlist.h"
#include "catalogue/tablewindow.h"
#include "windows/headgrid.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <algorithm>

std::vector<tauditchoice> auditchoices(const QString &names)
{
    std::vector<tauditchoice> out{{QStringLiteral("Current list"), QString()}};
    QStringList list;
    for (const QString &n : names.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty() && !n.contains(QStringLiteral("current"), Qt::CaseInsensitive)) list << n.trimmed();
    list.sort();
    std::reverse(list.begin(), list.end());
    // "audit" + first date + "_" + last date
    for (const QString &n : std::as_const(list)) out.push_back({n.mid(5, 10) + QStringLiteral(" to ") + n.mid(16, 10), n});
    return out;
}

namespace {
class Tauditlist_f final : public Ttablewindow
{
public:
    explicit Tauditlist_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *lay = filterbar();
        lists = new QComboBox;
        lists->setMinimumContentsLength(24);
        lay->insertWidget(lay->count() - 1, new QLabel(QStringLiteral("List :")));
        lay->insertWidget(lay->count() - 1, lists);
        connect(lists, &QComboBox::activated, this, [this] { buildcontent(); });
        auto *copy = new QAction(QStringLiteral("Copy command to clipboard"), pop1);
        pop1->insertAction(pop1->actions().value(0), copy);
        connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(myhg->cell(4)); });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        if (lists->count() == 0) {
            tgrid names;
            mydocmd(QStringLiteral("O"), QStringLiteral("E"), QString(), QString(), QString(), names);
            choices = auditchoices(names.cell(0, 0));
            for (const tauditchoice &c : choices) lists->addItem(c.shown);
        }
        const size_t at = size_t(std::max(0, lists->currentIndex()));
        tmultireq req;
        req.cmd = QStringLiteral("Q");
        if (at < choices.size() && !choices[at].name.isEmpty()) {
            req.p1 = QStringLiteral("B");
            req.p2 = choices[at].name + QStringLiteral(".txt");
        } else {
            req.p1 = QStringLiteral("C");
        }
        mydomulticmd(req, grid, rowserv);
    }

    QComboBox *lists = nullptr;
    std::vector<tauditchoice> choices;
};
}  // namespace

extern const tspecialwindow spc_auditlist{162, [](const ttabledef *def) -> Tjtform * { return new Tauditlist_f(*def); }};
