/*
 * Builds the "nodes and their schedules" table for every connected server. fetchrows runs two
 * selects through mydomulticmd: one for associations (requesttext) and one for nodes without any
 * association. The first cell of each answer row names its server. The rows are then grouped by
 * server reference in order of first appearance. That server column is stripped, each group is
 * pivoted by pivotschedules, and the server name is put back in front of every pivoted row.
 */
#include "nodesched.h"
#include "catalogue/tablewindow.h"
#include <map>

tgrid pivotschedules(const tgrid &assoc, const tgrid &lonely, int maxschedules)
{
    // A std::map keyed by node gives output sorted by node whatever the input order; a node's
    // domain comes from its first row.
    std::map<QString, QStringList> rows;
    for (int r = 0; r < assoc.rows(); ++r) {
        const QString node = assoc.cell(0, r).trimmed();
        if (node.isEmpty()) continue;
        QStringList &row = rows[node];
        if (row.isEmpty()) row << node << assoc.cell(1, r).trimmed();
        // row.size() - 2 counts the schedules so far, and extra ones are dropped. With
        // maxschedules 2, rows (A,D,S1), (A,D,S2), (A,D,S3) give [A, D, S1, S2].
        if (row.size() - 2 < maxschedules) row << assoc.cell(2, r).trimmed();
    }
    for (int r = 0; r < lonely.rows(); ++r) {
        const QString node = lonely.cell(0, r).trimmed();
        // A lonely node that also appears in assoc is skipped; otherwise it gets an empty domain
        // and " - ".
        if (!node.isEmpty() && !rows.count(node)) rows[node] = QStringList{node, QString(), QStringLiteral(" - ")};
    }
    tgrid out;
    for (const auto &[node, row] : rows) out.appendrow(row);
    return out;
}

namespace {
class Tnodesched_f final : public Ttablewindow
{
public:
    using Ttablewindow::Ttablewindow;

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        tgrid assoc, lonely;
        std::vector<tservref> assocserv, lonelyserv;
        mydomulticmd(tmultireq{QStringLiteral("S"), requesttext(servvers())}, assoc, assocserv);
        mydomulticmd(tmultireq{QStringLiteral("S"), QStringLiteral("select node_name from nodes where not node_name "
                                                                   "in (select node_name from associations)")},
                     lonely, lonelyserv);
        // Rows past the end of the reference vector map to a default tservref.
        const auto refof = [](const std::vector<tservref> &v, int r) { return r < int(v.size()) ? v[size_t(r)] : tservref{}; };
        // per server: its rows of both answers
        std::vector<std::pair<QString, tservref>> order;
        // A linear scan keeps one entry per server reference, named after the first row seen for
        // it.
        auto note = [&order](const QString &name, const tservref &ref) {
            for (const auto &o : order)
                if (o.second == ref) return;
            order.emplace_back(name, ref);
        };
        for (int r = 0; r < assoc.rows(); ++r) note(assoc.cell(0, r), refof(assocserv, r));
        for (int r = 0; r < lonely.rows(); ++r) note(lonely.cell(0, r), refof(lonelyserv, r));
        // The three leading columns are server, node and domain, so 8 table columns leave room for
        // 5 schedules.
        const int maxsched = int(def().columns.size()) - 3;
        for (const auto &[name, ref] : order) {
            tgrid a, l;
            for (int r = 0; r < assoc.rows(); ++r)
                if (refof(assocserv, r) == ref) a.appendrow(assoc.row(r).mid(1));
            for (int r = 0; r < lonely.rows(); ++r)
                if (refof(lonelyserv, r) == ref) l.appendrow(lonely.row(r).mid(1));
            const tgrid rows = pivotschedules(a, l, maxsched);
            for (int r = 0; r < rows.rows(); ++r) {
                grid.appendrow(QStringList{name} + rows.row(r));
                rowserv.push_back(ref);
            }
        }
    }
};
}  // namespace

// Registered under tag 25, built from the table definition passed in.
extern const tspecialwindow spc_nodesched{25, [](const ttabledef *def) -> Tjtform * { return new Tnodesched_f(*def); }};
