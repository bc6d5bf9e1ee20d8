#include "recoveryplan.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "defs/dialogdef.h"
#include "multigrid.h"
#include "windows/detailwindows.h"
#include "windows/editform.h"
#include <QLabel>
#include <QVBoxLayout>

std::optional<QString> rpfcontentcmd(const QString &plan, const QString &devclass, const QString &node, bool sent,
                                     QString *why)
{
    const auto p = cmdoperand(plan, tquote::asneeded, u'\'', why);
    if (!p) return std::nullopt;
    const auto v = cmdoperand(sent ? devclass : node, tquote::asneeded, u'\'', why);
    if (!v) return std::nullopt;
    return QStringLiteral("q rpfc ") + *p + (sent ? QStringLiteral(" dev=") : QStringLiteral(" nodename=")) + *v;
}

namespace {
const char *const planselect =
    "select rpf_name,node_name,devclass_name,type,mgmtclass_name,rpf_size,rpf_delete,rpf_deldate from ";

class Trecoveryplan_f final : public Tjtform
{
public:
    Trecoveryplan_f() : Tjtform(156, QStringLiteral("Recovery plans"), QStringLiteral("Trecoveryplan_f"), false)
    {
        bodylayout->addWidget(new QLabel(QStringLiteral("Recovery plan files sent to another server")));
        sent_ = addheadgrid();
        sent_->setframetag(1);
        sent_->setcolumns(columns(1001));
        bodylayout->addWidget(new QLabel(QStringLiteral("Recovery plan files kept for other servers")));
        kept_ = addheadgrid();
        kept_->setframetag(2);
        kept_->setcolumns(columns(1));
        QMenu *pop = makepop1();
        connect(pop->addAction(QStringLiteral("Show recovery plan contents")), &QAction::triggered, this,
                [this] { showcontents(); });
        connect(pop->addAction(QStringLiteral("Generate recovery plan")), &QAction::triggered, this, [this] {
            if (const tdialogdef *d = dialogdef(QStringLiteral("Tprepare_f"))) {
                QString composed;
                if (Teditform::showdialog(*d, QString(), QString(), QString(), this, &composed) == 1) buildcontent();
            }
        });
        initcols();
        popupforgrids(this, {sent_, kept_});
        myhg = sent_;
    }

    void buildcontent() override
    {
        if (gettingdata || doingmulti) return;
        startbuild();
        const tgrid sent = askrows(this, QStringLiteral("S"), QLatin1String(planselect) + QStringLiteral("drmsrpf"));
        const tgrid kept = askrows(this, QStringLiteral("S"), QLatin1String(planselect) + QStringLiteral("drmtrpf"));
        showrows(sent_, sent);
        showrows(kept_, kept);
        setstatus(QString::number(sent.rows() + kept.rows()) + QStringLiteral(" recovery plans"));
        adjustpopup(pop1);
        endbuild();
    }

private:
    static std::vector<tgridcolumn> columns(int devcode)
    {
        return gridcolumns({{"Plan name", 1, 200},
                            {"Node name", 1001, 100},
                            {"Device class", devcode, 100},
                            {"Type", 1, 80},
                            {"Management class", 1, 110},
                            {"Size", 1, 70},
                            {"To be deleted", 1, 80},
                            {"Deletion date", 1, 120}});
    }

    void showcontents()
    {
        Theadgrid_f *hg = myhg == kept_ ? kept_ : sent_;
        const QString plan = hg->cell(0);
        if (plan.isEmpty()) return;
        QString why;
        const auto cmd = rpfcontentcmd(plan, hg->cell(2), hg->cell(1), hg == sent_, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        showdetailtext(QStringLiteral("Contents of ") + plan, *cmd, mytserv(), mytcol());
    }

    Theadgrid_f *sent_ = nullptr;
    Theadgrid_f *kept_ = nullptr;
};
}  // namespace

extern const tspecialwindow spc_recoveryplan{156, [](const ttabledef *) -> Tjtform * { return new Trecoveryplan_f; }};
