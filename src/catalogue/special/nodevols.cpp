/*
 * Lists the volumes holding data of one node, or of every node in a chosen collocation group. The
 * filter bar holds a kind selector, a name selector and a Go button. Switching kind refills the
 * names. Go rebuilds the grid, and the rebuild calls fetchrows, which runs the select from
 * nodevolsselect for the chosen name. The status line then shows the row count.
 */
#include "nodevols.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

std::optional<QString> nodevolsselect(const QString &name, bool group, QString *why)
{
    const auto lit = sqlstring(name, why);
    // When sqlstring cannot write the name as a literal, no select is built, and why carries its
    // reason back.
    if (!lit) return std::nullopt;
    // The group by lists every selected column and there is no aggregate, so it only merges rows
    // that are equal in every column.
    return QStringLiteral("select node_name,r.volume_name,r.stgpool_name,copy_type,access,status,location from "
                          "volumeusage r,volumes p") +
           (group ? QStringLiteral(" where r.volume_name=p.volume_name and node_name in (select distinct node_name from "
                                   "collocgroup where collocgroup_name=") +
                        *lit + QStringLiteral(")")
                  : QStringLiteral(" where r.volume_name=p.volume_name and node_name=") + *lit) +
           QStringLiteral(" group by node_name,copy_type,r.volume_name,r.stgpool_name,access,status,location");
}

namespace {
class Tnodevols_f final : public Ttablewindow
{
public:
    explicit Tnodevols_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *lay = filterbar();
        kind = new QComboBox;
        kind->addItems({QStringLiteral("Node"), QStringLiteral("Collocation group")});
        names = new QComboBox;
        names->setMinimumContentsLength(18);
        auto *go = new QPushButton(QStringLiteral("Go"));
        // Each widget goes in before the bar's last item, so that item stays at the end.
        lay->insertWidget(lay->count() - 1, kind);
        lay->insertWidget(lay->count() - 1, names);
        lay->insertWidget(lay->count() - 1, go);
        connect(kind, &QComboBox::activated, this, [this] { fillnames(); });
        connect(go, &QPushButton::clicked, this, [this] { buildcontent(); });
    }

protected:
    void fillnames()
    {
        QStringList list;
        mylist_anything(kind->currentIndex() == 0
                            ? QStringLiteral("select node_name from nodes order by node_name")
                            : QStringLiteral("select distinct collocgroup_name from collocgroup order by collocgroup_name"),
                        list, QString());
        names->clear();
        names->addItems(list);
    }

    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        // The names are loaded on the first fetch only, and initselect is picked when it is one of
        // them.
        if (names->count() == 0) {
            fillnames();
            const int at = names->findText(initselect);
            if (at >= 0) names->setCurrentIndex(at);
        }
        // With no name chosen, nothing is asked for and the grid stays empty.
        if (names->currentText().isEmpty()) return;
        QString why;
        const auto sql = nodevolsselect(names->currentText(), kind->currentIndex() == 1, &why);
        if (!sql) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        mydomulticmd(tmultireq{QStringLiteral("S"), *sql, {}, {}, {}}, grid, rowserv);
    }

    void aftershown(int count) override { setstatus(QStringLiteral("Number of volumes : ") + QString::number(count)); }

    QComboBox *kind = nullptr;
    QComboBox *names = nullptr;
};
}  // namespace

extern const tspecialwindow spc_nodevols{12, [](const ttabledef *def) -> Tjtform * { return new Tnodevols_f(*def); }};
