/*
 * Folds a multi-row occupancy answer into one row per server and node, either by data type or
 * pivoted by storage pool. It also provides Tamountwindow, whose radio buttons pick the amount
 * that is summed. fetchamounts rewrites the window's request for the chosen column and runs it,
 * and the subclasses then fold or pivot the result. The occupancy window keeps the fold's totals
 * so that aftershown can write them to the status line.
 */
#include "occupancy.h"
#include "catalogue/tablewindow.h"
#include "core/format.h"
#include "windows/headgrid.h"
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <map>

// Choices 0 to 2 match the button ids. Any other value gives physical_mb.
QString occupancycolumn(int choice)
{
    switch (choice) {
    case 1: return QStringLiteral("logical_mb");
    case 2: return QStringLiteral("reporting_mb");
    default: return QStringLiteral("physical_mb");
    }
}

int occupancycolumnvers(int choice) { return choice == 2 ? 630 : 0; }

namespace {
// Always two decimals, so 3.5 gives "3.50".
QString number(double v) { return QString::number(v, 'f', 2); }
}  // namespace

tgrid foldoccupancy(const tgrid &answer, const std::vector<tservref> &answerserv, std::vector<tservref> &rowserv,
                    toccupancytotals *totals)
{
    tgrid out;
    struct tacc
    {
        int row;
        qint64 bf = 0, af = 0, tf = 0;
        double bm = 0, am = 0, tm = 0;
    };
    // seen holds each key's sums. order keeps the order in which keys first appear, which the map
    // alone would lose. domains takes the domain from that first row.
    std::map<std::pair<QString, QString>, tacc> seen;
    std::vector<std::pair<QString, QString>> order;
    std::vector<QString> domains;
    toccupancytotals t;
    for (int r = 0; r < answer.rows(); ++r) {
        const auto key = std::make_pair(answer.cell(0, r), answer.cell(2, r));
        auto it = seen.find(key);
        if (it == seen.end()) {
            it = seen.emplace(key, tacc{int(order.size())}).first;
            order.push_back(key);
            domains.push_back(answer.cell(1, r));
            // rowserv is appended to with one entry per new output row, or an empty reference when
            // answerserv runs short.
            rowserv.push_back(r < int(answerserv.size()) ? answerserv[size_t(r)] : tservref{});
        }
        const qint64 files = textint(answer.cell(3, r));
        const double mb = textfloat(answer.cell(4, r));
        const QString type = answer.cell(5, r).trimmed();
        tacc &a = it->second;
        // Types are trimmed and compared without case. For example, rows (S, D, N, 10, 5.5, Bkup),
        // (S, D, N, 3, 1.25, Arch) and (S, D, N, 2, 0.5, X) give S, D, N, 10, 5.50, 3, 1.25, 15,
        // 7.25, so X counts only in the total.
        if (type.compare(u"Bkup", Qt::CaseInsensitive) == 0) {
            a.bf += files;
            a.bm += mb;
            t.backupfiles += files;
            t.backupmb += mb;
        } else if (type.compare(u"Arch", Qt::CaseInsensitive) == 0) {
            a.af += files;
            a.am += mb;
            t.archivefiles += files;
            t.archivemb += mb;
        }
        a.tf += files;
        a.tm += mb;
        t.totalfiles += files;
        t.totalmb += mb;
    }
    for (size_t i = 0; i < order.size(); ++i) {
        const tacc &a = seen[order[i]];
        out.appendrow({order[i].first, domains[i], order[i].second, QString::number(a.bf), number(a.bm),
                       QString::number(a.af), number(a.am), QString::number(a.tf), number(a.tm)});
    }
    if (totals) *totals = t;
    return out;
}

QString occupancystatus(const toccupancytotals &t)
{
    const auto part = [](const char *label, double mb, qint64 files) {
        return QString::fromLatin1(label) + fmtcell(3, number(mb)) + QStringLiteral("   ") +
               fmtcell(5, QString::number(files)) + QStringLiteral(" files");
    };
    return part("Backup : ", t.backupmb, t.backupfiles) + QStringLiteral("     ") +
           part("Archive : ", t.archivemb, t.archivefiles) + QStringLiteral("     ") +
           part("Total : ", t.totalmb, t.totalfiles);
}

tgrid pivotbypool(const tgrid &answer, const std::vector<tservref> &answerserv, std::vector<tservref> &rowserv,
                  QStringList &pools)
{
    pools.clear();
    // Pools are the distinct, trimmed, non-empty names in column 3. They are sorted, so the column
    // order does not depend on the order of the answer.
    for (int r = 0; r < answer.rows(); ++r)
        if (const QString p = answer.cell(3, r).trimmed(); !p.isEmpty() && !pools.contains(p)) pools << p;
    pools.sort();
    std::map<std::pair<QString, QString>, int> rowof;
    std::vector<std::vector<double>> amounts;
    std::vector<std::vector<bool>> given;
    tgrid out;
    for (int r = 0; r < answer.rows(); ++r) {
        const auto key = std::make_pair(answer.cell(0, r), answer.cell(2, r));
        auto it = rowof.find(key);
        if (it == rowof.end()) {
            it = rowof.emplace(key, int(amounts.size())).first;
            amounts.emplace_back(size_t(pools.size()), 0.0);
            given.emplace_back(size_t(pools.size()), false);
            out.appendrow({key.first, answer.cell(1, r), key.second});
            rowserv.push_back(r < int(answerserv.size()) ? answerserv[size_t(r)] : tservref{});
        }
        const int p = int(pools.indexOf(answer.cell(3, r).trimmed()));
        // A row with an empty pool still creates its node row above, but adds no amount.
        if (p < 0) continue;
        amounts[size_t(it->second)][size_t(p)] += textfloat(answer.cell(4, r));
        // given tells a pool with no rows for this node, which is left empty, from one that sums
        // to zero, which shows 0.00.
        given[size_t(it->second)][size_t(p)] = true;
    }
    // The row has three key columns, one column per pool, then the total. For pools A and B and
    // rows (S, D, N, A, 1.5) and (S, D, N, A, 2), it is S, D, N, 3.50, empty, 3.50.
    out.setcols(3 + int(pools.size()) + 1);
    for (int r = 0; r < out.rows(); ++r) {
        double total = 0;
        for (int p = 0; p < pools.size(); ++p) {
            total += amounts[size_t(r)][size_t(p)];
            if (given[size_t(r)][size_t(p)]) out.setcell(3 + p, r, number(amounts[size_t(r)][size_t(p)]));
        }
        out.setcell(3 + int(pools.size()), r, number(total));
    }
    return out;
}

Tamountwindow::Tamountwindow(const ttabledef &def) : Ttablewindow(def)
{
    QHBoxLayout *lay = filterbar();
    group = new QButtonGroup(this);
    int i = 0;
    for (const char *t : {"Physical", "Logical", "Reporting"}) {
        auto *b = new QRadioButton(QString::fromLatin1(t));
        // Button ids 0 to 2 are the choices that occupancycolumn takes. Physical starts checked.
        group->addButton(b, i++);
        lay->insertWidget(lay->count() - 1, b);
    }
    group->button(0)->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this] { buildcontent(); });
}

int Tamountwindow::choice() const
{
    const int c = group->checkedId();
    // If checkvers refuses the version the checked column needs, physical (0) is used instead.
    return checkvers(occupancycolumnvers(c)) ? c : 0;
}

void Tamountwindow::fetchamounts(tgrid &raw, std::vector<tservref> &rawserv)
{
    // a server without the column would refuse the whole select
    group->button(2)->setEnabled(checkvers(occupancycolumnvers(2)));
    tmultireq req;
    req.cmd = QStringLiteral("S");
    // replace swaps every physical_mb in the request text, so the request names the amount only by
    // that word. Choice 0 leaves the text unchanged.
    req.p1 = requesttext(servvers()).replace(QStringLiteral("physical_mb"), occupancycolumn(choice()));
    mydomulticmd(req, raw, rawserv);
}

namespace {
class Toccupancy_f final : public Tamountwindow
{
public:
    using Tamountwindow::Tamountwindow;

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        tgrid raw;
        std::vector<tservref> rawserv;
        fetchamounts(raw, rawserv);
        // totals is stored here for the status line that aftershown writes.
        grid = foldoccupancy(raw, rawserv, rowserv, &totals);
    }

    void aftershown(int) override { setstatus(occupancystatus(totals)); }

    toccupancytotals totals;
};
}  // namespace

extern const tspecialwindow spc_occupancy{10, [](const ttabledef *def) -> Tjtform * { return new Toccupancy_f(*def); }};
