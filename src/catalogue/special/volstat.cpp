#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "windows/headgrid.h"
#include <QAction>
#include <QMenu>

namespace {
// The collector's counts; a replaced volume's are started afresh there.
class Tvolstat_f final : public Ttablewindow
{
public:
    explicit Tvolstat_f(const ttabledef &def) : Ttablewindow(def)
    {
        auto *a = new QAction(QStringLiteral("Delete volume info, volume has been replaced or destroyed"), pop1);
        pop1->insertAction(pop1->actions().value(0), a);
        connect(a, &QAction::triggered, this, [this] {
            const QString vol = myhg->cell(1);
            if (vol.isEmpty()) return;
            if (!prompter().question(QStringLiteral("Are you sure you want to delete the information of ") + vol +
                                         QStringLiteral(" ?"),
                                     QStringLiteral("Attention")))
                return;
            tgrid answer;
            mydocmd(QStringLiteral("Y"), QStringLiteral("D"), vol, QString(), QString(), answer);
            buildcontent();
        });
    }
};
}  // namespace

extern const tspecialwindow spc_volstat{107, [](const ttabledef *def) -> Tjtform * { return new Tvolstat_f(*def); }};
