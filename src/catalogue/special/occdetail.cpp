/*
 * Builds the selects, grid rows and totals line for one node's occupancy, and the window that
 * shows them. Picking a node or a mode rebuilds the grid. fetchrows runs occdetailselect's select
 * and lays each answer row into the fixed eight-column shape through occdetailrow. It then runs
 * the totals select and, on servers that have reporting_mb, a reporting sum. aftershown puts
 * occdetailtotals' line on the status bar.
 */
#include "occdetail.h"
#include "catalogue/tablewindow.h"
#include "core/format.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

QString occdetailselect(toccdetailmode mode, const QString &nodeliteral, bool reporting)
{
    const QString where = QStringLiteral(" from occupancy where node_name=") + nodeliteral;
    switch (mode) {
    // Detail selects its columns in grid order, so occdetailrow passes the answer through
    // unchanged.
    case toccdetailmode::all:
        return QStringLiteral("select type,filespace_name,stgpool_name,num_files,physical_mb,logical_mb") +
               (reporting ? QStringLiteral(",reporting_mb") : QString()) + where;
    case toccdetailmode::bypool:
    case toccdetailmode::byfilespace:
    case toccdetailmode::bytype: {
        // A summary groups by one column and puts it first, ahead of the sums in the detail's
        // order.
        const QString key = mode == toccdetailmode::bypool        ? QStringLiteral("stgpool_name")
                            : mode == toccdetailmode::byfilespace ? QStringLiteral("filespace_name")
                                                                  : QStringLiteral("type");
        return QStringLiteral("select ") + key + QStringLiteral(",sum(num_files),sum(physical_mb),sum(logical_mb)") +
               (reporting ? QStringLiteral(",sum(reporting_mb)") : QString()) + where + QStringLiteral(" group by ") +
               key;
    }
    }
    // Only a mode value outside the four enumerators reaches this, and it gets an empty select.
    return QString();
}

QString occdetailtotalselect(const QString &nodeliteral)
{
    return QStringLiteral("select sum(physical_mb),sum(logical_mb),sum(num_files) from occupancy where node_name=") +
           nodeliteral;
}

QStringList occdetailrow(toccdetailmode mode, const QStringList &a)
{
    const QString server = a.value(0);
    if (mode == toccdetailmode::all) return {server, a.value(1), a.value(2), a.value(3), a.value(4), a.value(5), a.value(6), a.value(7)};
    // a summary names its key in the column it sums by
    QStringList row{server, QString(), QString(), QString(), a.value(2), a.value(3), a.value(4), a.value(5)};
    // The key goes where its column sits in the detail layout: type at 1, file space at 2, pool at
    // 3. For example, a by-pool answer (S, POOL1, 40, 2.5, 3.0) becomes S, "", "", POOL1, 40, 2.5,
    // 3.0, "".
    const int keyat = mode == toccdetailmode::bytype ? 1 : mode == toccdetailmode::byfilespace ? 2 : 3;
    row[keyat] = a.value(1);
    return row;
}

QString occdetailtotals(const QStringList &a, const QString &reporting)
{
    // The answer follows occdetailtotalselect's order after the server: physical, logical, files.
    // The reporting label is written even when reporting is empty, with nothing after it.
    return QStringLiteral("Physical data : ") + fmtcell(3, a.value(1)) + QStringLiteral("   Logical data : ") +
           fmtcell(3, a.value(2)) + QStringLiteral("   Reporting data (Space used without dedup) : ") +
           (reporting.isEmpty() ? QString() : fmtcell(3, reporting)) + QStringLiteral("     Files : ") +
           fmtcell(5, a.value(3));
}

namespace {
class Toccdetail_f final : public Ttablewindow
{
public:
    explicit Toccdetail_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *lay = filterbar();
        lay->insertWidget(lay->count() - 1, new QLabel(QStringLiteral("Node :")));
        nodes = new QComboBox;
        nodes->setMinimumContentsLength(16);
        lay->insertWidget(lay->count() - 1, nodes);
        modes = new QComboBox;
        modes->addItems({QStringLiteral("All detail"), QStringLiteral("Summary by storage pool"),
                         QStringLiteral("Summary by filespace"), QStringLiteral("Summary by type (Backup / archive)")});
        lay->insertWidget(lay->count() - 1, modes);
        connect(nodes, &QComboBox::activated, this, [this] { buildcontent(); });
        connect(modes, &QComboBox::activated, this, [this] { buildcontent(); });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        // Nodes are loaded on the first fetch only, and initselect is chosen when it is listed.
        if (nodes->count() == 0) {
            QStringList names;
            mylist_anything(QStringLiteral("select node_name from nodes order by node_name"), names, QString());
            nodes->addItems(names);
            const int at = int(names.indexOf(initselect));
            if (at >= 0) nodes->setCurrentIndex(at);
        }
        // The line is cleared first, so an empty node or a name that cannot be written leaves no
        // old totals behind.
        totalline.clear();
        if (nodes->currentText().isEmpty()) return;
        QString why;
        const auto node = sqlstring(nodes->currentText(), &why);
        if (!node) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        const bool reporting = checkvers(630);
        // The mode list's order matches the enum's order: all, by pool, by file space, by type.
        const auto mode = toccdetailmode(modes->currentIndex());
        tgrid raw;
        std::vector<tservref> rawserv;
        mydomulticmd(tmultireq{QStringLiteral("S"), occdetailselect(mode, *node, reporting), {}, {}, {}}, raw, rawserv);
        for (int r = 0; r < raw.rows(); ++r) {
            grid.appendrow(occdetailrow(mode, raw.row(r)));
            // rowserv gets an empty reference for a row when the answer gave fewer references than
            // rows.
            rowserv.push_back(r < int(rawserv.size()) ? rawserv[size_t(r)] : tservref{});
        }
        tgrid tot;
        std::vector<tservref> totserv;
        mydomulticmd(tmultireq{QStringLiteral("S"), occdetailtotalselect(*node), {}, {}, {}}, tot, totserv);
        QString rep;
        if (reporting) {
            tgrid r;
            std::vector<tservref> rs;
            mydomulticmd(tmultireq{QStringLiteral("S"),
                                   QStringLiteral("select sum(reporting_mb) from occupancy where node_name=") + *node,
                                   {}, {}, {}},
                         r, rs);
            // Column 0 of the answer is the server, so the sum sits in column 1 of the first row.
            rep = r.cell(1, 0);
        }
        // Only the first totals row feeds the line, and any further rows are left out.
        if (tot.rows() > 0) totalline = occdetailtotals(tot.row(0), rep);
    }

    void aftershown(int) override
    {
        if (!totalline.isEmpty()) setstatus(totalline);
    }

    QComboBox *nodes = nullptr;
    QComboBox *modes = nullptr;
    QString totalline;
};
}  // namespace

extern const tspecialwindow spc_occdetail{186, [](const ttabledef *def) -> Tjtform * { return new Toccdetail_f(*def); }};
