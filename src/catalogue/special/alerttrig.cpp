#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "statmon.h"
#include "windows/headgrid.h"
#include "windows/topbar.h"
#include <QMenu>
#include <QTimer>

void mergetriggers(tgrid &rows, std::vector<tservref> &rowserv)
{
    tgrid out;
    std::vector<tservref> outserv;
    for (int r = 0; r < rows.rows(); ++r) {
        const QString admin = rows.cell(3, r).trimmed();
        const int last = out.rows() - 1;
        if (last >= 0 && out.cell(0, last) == rows.cell(0, r) && out.cell(1, last) == rows.cell(1, r).trimmed()) {
            if (!admin.isEmpty()) {
                const QString had = out.cell(3, last);
                out.setcell(3, last, had.isEmpty() ? admin : had + u',' + admin);
            }
            continue;
        }
        out.appendrow({rows.cell(0, r), rows.cell(1, r).trimmed(), rows.cell(2, r).trimmed(), admin});
        outserv.push_back(size_t(r) < rowserv.size() ? rowserv[size_t(r)] : tservref{});
    }
    rows = std::move(out);
    rowserv = std::move(outserv);
}

namespace {
std::optional<QString> messageoperand(const QString &message, QString *why)
{
    return cmdoperand(message, tquote::always, u'"', why);
}
}  // namespace

std::optional<QString> deltriggercmd(const QString &message, QString *why)
{
    const auto m = messageoperand(message, why);
    if (!m) return std::nullopt;
    return QStringLiteral("del alerttrigger ") + *m;
}

std::optional<QString> triggeradmincmd(const QString &message, const QString &admin, bool add, QString *why)
{
    const auto m = messageoperand(message, why);
    if (!m) return std::nullopt;
    const auto a = cmdoperand(admin.trimmed().toUpper(), tquote::asneeded, u'\'', why);
    if (!a) return std::nullopt;
    return QStringLiteral("upd alerttrigger ") + *m + (add ? QStringLiteral(" add=") : QStringLiteral(" del=")) + *a;
}

namespace {
class Talerttrig_f final : public Ttablewindow
{
public:
    explicit Talerttrig_f(const ttabledef &def) : Ttablewindow(def)
    {
        QMenu *pop = makepop1();
        QAction *before = pop->actions().value(qsizetype(actions.size()), nullptr);
        auto add = [&](const char *caption, auto run) {
            auto *a = new QAction(QString::fromLatin1(caption), pop);
            a->setProperty("minvers", 0);
            connect(a, &QAction::triggered, this, run);
            pop->insertAction(before, a);
        };
        add("Delete alert trigger", [this] { deletetrigger(); });
        add("Add admin ...", [this] { changeadmin(true); });
        add("Remove admin ...", [this] { changeadmin(false); });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        Ttablewindow::fetchrows(grid, rowserv);
        mergetriggers(grid, rowserv);
    }

private:
    void deletetrigger()
    {
        const QString message = myhg->cell(1).trimmed();
        if (message.isEmpty()) return;
        if (!prompter().question(QStringLiteral("Are you sure you want to delete this trigger?"),
                                 QStringLiteral("Attention")))
            return;
        QString why;
        const auto cmd = deltriggercmd(message, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        const bool deleted = myperformcmd(*cmd, QString());
        buildcontent();
        // after the build, which writes the bar itself
        if (deleted) topbar->display(QStringLiteral("Trigger has been deleted..."));
    }

    void changeadmin(bool add)
    {
        const QString message = myhg->cell(1).trimmed();
        if (message.isEmpty()) return;
        const auto admin =
            prompter().asktext(add ? QStringLiteral("Enter admin to add") : QStringLiteral("Enter admin to remove"),
                               QString());
        if (!admin || admin->trimmed().isEmpty()) return;
        QString why;
        const auto cmd = triggeradmincmd(message, *admin, add, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        myperformcmd(*cmd, QString());
        // the server takes a moment before the change shows in its table
        QTimer::singleShot(2000, this, [this] { buildcontent(); });
    }
};
}  // namespace

extern const tspecialwindow spc_alerttrig{197,
                                          [](const ttabledef *def) -> Tjtform * { return new Talerttrig_f(*def); }};
