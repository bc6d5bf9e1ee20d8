#include "catalogue/tablewindow.h"
#include "core/format.h"
#include "periodsums.h"
#include "procsum.h"
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

qint64 tdpactivityrows(tgrid &grid)
{
    qint64 total = 0;
    grid.setcols(std::max(grid.cols(), 9));
    for (int r = 0; r < grid.rows(); ++r) {
        total += textint(grid.cell(3, r));
        grid.setcell(4, r, hoursmins(int(textint(grid.cell(8, r))), int(textint(grid.cell(4, r)))));
    }
    return total;
}

qint64 nassumrows(tgrid &grid)
{
    qint64 total = 0;
    grid.setcols(std::max(grid.cols(), 11));
    for (int r = 0; r < grid.rows(); ++r) {
        const tdatetime a = decode1(grid.cell(2, r)), b = decode1(grid.cell(3, r));
        const qint64 secs = a.isnull() || b.isnull() ? 0 : std::max<qint64>(0, b.secs - a.secs);
        const qint64 bytes = textint(grid.cell(8, r));
        total += bytes;
        grid.setcell(7, r, QString::number(double(secs) / 86400.0, 'f', 8));
        grid.setcell(9, r, QString::number(rateperhour(bytes, secs)));
    }
    return total;
}

QString totaltext(qint64 bytes) { return fmtbytesval(double(bytes)); }

namespace {
class Ttdpactivity_f final : public Ttablewindow
{
public:
    explicit Ttdpactivity_f(const ttabledef &def) : Ttablewindow(def)
    {
        label = new QLabel(body);
        bodylayout->addWidget(label);
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        Ttablewindow::fetchrows(grid, rowserv);
        total = tdpactivityrows(grid);
    }
    void aftershown(int) override { label->setText(QStringLiteral("     Total data amount : ") + totaltext(total)); }

private:
    QLabel *label = nullptr;
    qint64 total = 0;
};
}  // namespace

extern const tspecialwindow spc_tdpactivity{
    84, [](const ttabledef *def) -> Tjtform * { return new Ttdpactivity_f(*def); }};
