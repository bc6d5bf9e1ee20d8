#include "catalogue/tablewindow.h"
#include "defs/tabledef.h"
#include "windows/jform.h"

namespace {
constexpr int typecol = 9;

// VMware and Hyper-V machines in one list, each row naming its type.
class Tvmstat_f final : public Ttablewindow
{
public:
    explicit Tvmstat_f(const ttabledef &def) : Ttablewindow(def) {}

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        const QString vmware = requesttext(servvers());
        QString hyperv = vmware;
        hyperv.replace(QStringLiteral("f.filespace_type='API:TSMVM'"),
                       QStringLiteral("f.filespace_name like '%Hyper-V%'"));
        const std::pair<QString, QString> kinds[] = {{vmware, QStringLiteral("VMWare")},
                                                     {hyperv, QStringLiteral("Hyper-V")}};
        for (const auto &[sql, type] : kinds) {
            tgrid part;
            std::vector<tservref> partserv;
            mydomulticmd(tmultireq{QStringLiteral("S"), sql, {}, {}, {}}, part, partserv);
            const int from = grid.rows();
            appendanswerrows(grid, rowserv, part, partserv);
            for (int r = from; r < grid.rows(); ++r) grid.setcell(typecol, r, type);
        }
    }
};
}  // namespace

extern const tspecialwindow spc_vmstat{202, [](const ttabledef *def) -> Tjtform * { return new Tvmstat_f(*def); }};
