#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// The definition's select with the volume asked for, when one is.
class Tvolhist_f final : public Ttablewindow
{
public:
    explicit Tvolhist_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *lay = filterbar();
        volume = new QLineEdit;
        volume->setMaximumWidth(160);
        lay->insertWidget(0, new QLabel(QStringLiteral("Volume :")));
        lay->insertWidget(1, volume);
        connect(volume, &QLineEdit::returnPressed, this, [this] { buildcontent(); });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        if (!asked) {
            asked = true;
            volume->setText(initselect);
        }
        QString sql = requesttext(servvers());
        if (const QString v = volume->text().trimmed(); !v.isEmpty()) {
            QString why;
            const auto lit = sqlstring(v, &why);
            if (!lit) {
                prompter().msgbox(why, QStringLiteral("Error"));
                return;
            }
            sql += QStringLiteral(" and volume_name=") + *lit;
        }
        mydomulticmd(tmultireq{QStringLiteral("S"), sql, {}, {}, {}}, grid, rowserv);
    }

    QLineEdit *volume = nullptr;
    bool asked = false;
};
}  // namespace

extern const tspecialwindow spc_volhist{92, [](const ttabledef *def) -> Tjtform * { return new Tvolhist_f(*def); }};
