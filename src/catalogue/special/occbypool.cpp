/*
 * Shows each node's amount per storage pool, with one column per pool and a total, summing
 * whichever amount Tamountwindow's buttons choose. fetchrows pivots the raw answer through
 * pivotbypool.
 */
#include "occupancy.h"
#include "windows/headgrid.h"

namespace {
class Toccbypool_f final : public Tamountwindow
{
public:
    using Tamountwindow::Tamountwindow;

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        tgrid raw;
        std::vector<tservref> rawserv;
        fetchamounts(raw, rawserv);
        QStringList pools;
        grid = pivotbypool(raw, rawserv, rowserv, pools);
        // The columns are rebuilt only when the sorted pool list differs from shownpools, the list
        // shown last time.
        if (pools == shownpools) return;
        shownpools = pools;
        std::vector<tgridcolumn> cols;
        for (const tcoldef &c : def().columns) cols.push_back({QString::fromUtf8(c.title), -c.code, c.textsort, false, c.width});
        for (const QString &p : pools) cols.push_back({p, -3, false, false, 90});
        cols.push_back({QStringLiteral("Total"), -3, false, false, 90});
        myhg->setcolumns(std::move(cols));
    }

    QStringList shownpools;
};
}  // namespace

extern const tspecialwindow spc_occbypool{212, [](const ttabledef *def) -> Tjtform * { return new Toccbypool_f(*def); }};
