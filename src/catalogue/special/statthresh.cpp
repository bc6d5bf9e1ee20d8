#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "core/servers.h"
#include "defs/dialogdef.h"
#include "statmon.h"
#include "windows/editform.h"
#include "windows/headgrid.h"
#include "windows/topbar.h"
#include <QMenu>

namespace {
// the condition numbers as the server keeps them: 0 to 5
constexpr const char *condsigns[] = {">", ">=", "<", "<=", "=", "Exists"};
constexpr const char *condwords[] = {"GT", "GE", "LT", "LE", "EQUAL", "EXISTS"};

int condnumber(const QString &cell)
{
    bool ok = false;
    const int n = cell.trimmed().toInt(&ok);
    return ok && n >= 0 && n < int(std::size(condsigns)) ? n : -1;
}
}  // namespace

QString conditiontext(const QString &cell)
{
    const int n = condnumber(cell);
    return n < 0 ? QStringLiteral("error") : QString::fromLatin1(condsigns[n]);
}

QString conditionword(const QString &cell)
{
    const int n = condnumber(cell);
    return n < 0 ? QString() : QString::fromLatin1(condwords[n]);
}

std::optional<QString> delthresholdcmd(const QString &name, QString *why)
{
    const auto q = cmdoperand(name, tquote::always, u'"', why);
    if (!q) return std::nullopt;
    return QStringLiteral("del statusthreshold ") + *q;
}

namespace {
class Tstatthresh_f final : public Ttablewindow
{
public:
    explicit Tstatthresh_f(const ttabledef &def) : Ttablewindow(def)
    {
        QMenu *pop = makepop1();
        QAction *before = pop->actions().value(qsizetype(actions.size()), nullptr);
        auto add = [&](const char *caption, void (Tstatthresh_f::*run)()) {
            auto *a = new QAction(QString::fromLatin1(caption), pop);
            a->setProperty("minvers", 0);
            connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
            pop->insertAction(before, a);
        };
        add("Update statusthreshold", &Tstatthresh_f::updatethreshold);
        add("Delete statusthreshold", &Tstatthresh_f::deletethreshold);
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        Ttablewindow::fetchrows(grid, rowserv);
        for (int r = 0; r < grid.rows(); ++r) grid.setcell(3, r, conditiontext(grid.cell(3, r)));
    }

private:
    void updatethreshold()
    {
        const QString name = myhg->cell(1).trimmed();
        const tdialogdef *d = dialogdef(u"Tupdstatthresh_f");
        if (name.isEmpty() || !d) return;
        QString why;
        const auto lit = sqlstring(name, &why);
        if (!lit) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        tgrid now;
        mydocmd(QStringLiteral("S"),
                QStringLiteral("select activity,condition,value,report_status from tsm_mon_thresholds where name=") +
                    *lit,
                {}, {}, {}, now);
        const auto form = Teditform::make(*d, this);
        const QString serv = myhg->getmytserv().isEmpty() ? mytserv() : myhg->getmytserv();
        form->settarget(serv, mytservnum(), mytcol(), servvers());
        form->setparms(name, {}, {});
        form->prepare();
        if (now.rows() > 0) {
            const QString values[] = {now.cell(0, 0).trimmed(), conditionword(now.cell(1, 0)),
                                      now.cell(2, 0).trimmed(), now.cell(3, 0).trimmed()};
            const char *keys[] = {"a", "c", "v", "st"};
            for (size_t i = 0; i < fieldcount(*d); ++i)
                for (size_t k = 0; k < std::size(keys); ++k)
                    if (qstrcmp(fieldat(*d, i).key, keys[k]) == 0) form->setvalue(i, values[k]);
        }
        // the tour and the tests run dialogs their own way
        const Teditform::trunner runner = Teditform::setrunner({});
        Teditform::setrunner(runner);
        if ((runner ? runner(*form) : form->exec()) == QDialog::Accepted) buildcontent();
    }

    void deletethreshold()
    {
        const QString name = myhg->cell(1).trimmed();
        if (name.isEmpty()) return;
        if (!prompter().question(QStringLiteral("Are you sure you want to delete this threshold?"),
                                 QStringLiteral("Attention")))
            return;
        QString why;
        const auto cmd = delthresholdcmd(name, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        const bool deleted = myperformcmd(*cmd, QString());
        buildcontent();
        // after the build, which writes the bar itself
        if (deleted) topbar->display(QStringLiteral("Threshold has been deleted..."));
    }
};
}  // namespace

extern const tspecialwindow spc_statthresh{117,
                                           [](const ttabledef *def) -> Tjtform * { return new Tstatthresh_f(*def); }};
