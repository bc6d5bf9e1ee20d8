// "Attention log": the past attention messages the current collector keeps.
#include "catalogue/tablewindow.h"
#include "core/request.h"
#include "windows/topbar.h"

namespace {
class Tattlog_f final : public Ttablewindow
{
public:
    using Ttablewindow::Ttablewindow;

    void localformshow() override { topbar->disableserverbut(); }

protected:
    // the collector's log as it is: its rows name their servers themselves
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        int rc = 0;
        testcmd(QStringLiteral("Q"), QStringLiteral("G"), QString(), QString(), QString(), mytserv(), grid, mytcol(),
                rc, this);
        if (rc != 0) grid = tgrid();
        rowserv.assign(size_t(grid.rows()), tservref{mytcol(), -1});
    }
};
}  // namespace

extern const tspecialwindow spc_attlog{184, [](const ttabledef *def) -> Tjtform * { return new Tattlog_f(*def); }};
