/*
 * Table window that fetches its rows as every table window does, keeps the total that nassumrows
 * derives from them, and shows that total in a label under the grid once the window is shown.
 */
#include "catalogue/tablewindow.h"
#include "periodsums.h"
#include <QLabel>
#include <QVBoxLayout>

namespace {
class Tnassum_f final : public Ttablewindow
{
public:
    explicit Tnassum_f(const ttabledef &def) : Ttablewindow(def)
    {
        label = new QLabel(body);
        bodylayout->addWidget(label);
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        Ttablewindow::fetchrows(grid, rowserv);
        total = nassumrows(grid);
    }
    void aftershown(int) override { label->setText(QStringLiteral("Total data amount : ") + totaltext(total)); }

private:
    QLabel *label = nullptr;
    qint64 total = 0;
};
}  // namespace

extern const tspecialwindow spc_nassum{164, [](const ttabledef *def) -> Tjtform * { return new Tnassum_f(*def); }};
