#include "reclanal.h"
#include "catalogue/tablewindow.h"
#include "core/format.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "windows/headgrid.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

std::optional<QString> reclanalselect(const QString &pool, QString *why)
{
    const auto lit = sqlstring(pool, why);
    if (!lit) return std::nullopt;
    return QStringLiteral("select volume_name,status,pct_reclaim,pct_utilized,access from volumes where "
                          "(status='FILLING' or status='FULL') and stgpool_name=") +
           *lit + QStringLiteral(" order by pct_reclaim");
}

int reclaimcount(const tgrid &rows, int col, int pct)
{
    int n = 0;
    for (int r = 0; r < rows.rows(); ++r)
        if (!rows.cell(col, r).trimmed().isEmpty() && textfloat(rows.cell(col, r)) >= pct) ++n;
    return n;
}

namespace {
class Treclanal_f final : public Ttablewindow
{
public:
    explicit Treclanal_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *lay = filterbar();
        lay->insertWidget(lay->count() - 1, new QLabel(QStringLiteral("Storage pool :")));
        pools = new QComboBox;
        pools->setMinimumContentsLength(14);
        lay->insertWidget(lay->count() - 1, pools);
        slider = new QSlider(Qt::Horizontal);
        slider->setRange(1, 100);
        slider->setValue(60);
        slider->setMinimumWidth(160);
        lay->insertWidget(lay->count() - 1, slider);
        countlabel = new QLabel;
        lay->insertWidget(lay->count() - 1, countlabel);
        auto *set = new QPushButton(QStringLiteral("Set it !"));
        lay->insertWidget(lay->count() - 1, set);
        connect(pools, &QComboBox::activated, this, [this] {
            slider->setValue(reclaims.value(pools->currentIndex(), 60));
            buildcontent();
        });
        connect(slider, &QSlider::valueChanged, this, [this] { showcount(); });
        connect(set, &QPushButton::clicked, this, [this] {
            QString why;
            const auto pool = cmdoperand(pools->currentText(), tquote::asneeded, u'\'', &why);
            if (!pool || pools->currentText().isEmpty()) {
                if (!why.isEmpty()) prompter().msgbox(why, QStringLiteral("Error"));
                return;
            }
            myperformcmd(QStringLiteral("upd stg ") + *pool + QStringLiteral(" recl=") +
                             QString::number(slider->value()),
                         QStringLiteral("Reclaim setting has been set"));
        });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        if (pools->count() == 0) {
            tgrid p;
            std::vector<tservref> ps;
            mydomulticmd(tmultireq{QStringLiteral("S"),
                                   QStringLiteral("select stgpool_name,pooltype,reclaim from stgpools where devclass<>'DISK'"),
                                   {}, {}, {}},
                         p, ps);
            for (int r = 0; r < p.rows(); ++r) {
                pools->addItem(p.cell(1, r));
                reclaims << int(textint(p.cell(3, r)));
            }
            int at = pools->findText(initselect);
            if (at < 0) at = 0;
            pools->setCurrentIndex(at);
            if (!reclaims.isEmpty()) slider->setValue(reclaims.value(at, 60));
        }
        if (pools->currentText().isEmpty()) return;
        QString why;
        const auto sql = reclanalselect(pools->currentText(), &why);
        if (!sql) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        mydomulticmd(tmultireq{QStringLiteral("S"), *sql, {}, {}, {}}, grid, rowserv);
        shown = grid;
    }

    void aftershown(int) override { showcount(); }

    void showcount()
    {
        countlabel->setText(QStringLiteral("Number of volumes : ") + QString::number(reclaimcount(shown, 3, slider->value())) +
                            QStringLiteral("  (") + QString::number(slider->value()) + QStringLiteral(" %)"));
    }

    QComboBox *pools = nullptr;
    QSlider *slider = nullptr;
    QLabel *countlabel = nullptr;
    QList<int> reclaims;
    tgrid shown;
};
}  // namespace

extern const tspecialwindow spc_reclanal{65, [](const ttabledef *def) -> Tjtform * { return new Treclanal_f(*def); }};
