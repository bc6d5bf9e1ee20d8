/*
 * Lays a table snapshot out on the page engine. The column widths are scaled into millimetre edges
 * across the page width; a rule, an optional bold header and the data rows follow, each row as
 * tall as its tallest shown cell. Any engine step that returns false ends the table at once and
 * passes the false up.
 */
#include "printtable.h"
#include "pageengine.h"
#include <algorithm>

std::vector<int> columnedges(const std::vector<int> &widths, int pagewidthmm)
{
    std::vector<int> edges(widths.size() + 1, 0);
    long long total = 0;
    for (int w : widths) total += std::max(0, w);
    // Widths 100 and 300 on a 200 mm page give a scale of 2 and edges 0, 50 and 200.
    const double scale = total > 0 ? double(total) / pagewidthmm : 1.0;
    for (size_t i = 0; i < widths.size(); ++i)
        edges[i + 1] = std::max(0, edges[i] + int(std::max(0, widths[i]) / scale));
    // The last edge is set to the page width, so rounding leaves no gap at the right.
    if (!widths.empty()) edges.back() = pagewidthmm;
    return edges;
}

bool printtable(tpageengine &e, const ttablesnap &t)
{
    const int pw = e.pagewidth();
    const std::vector<int> edges = columnedges(t.widths, pw);
    const int ncols = t.cols();
    // A column is printed only when its width is positive and its edges span at least 1 mm.
    auto shown = [&](int c) { return t.widths[size_t(c)] > 0 && edges[size_t(c) + 1] > edges[size_t(c)]; };

    e.rule(0, pw);
    if (!e.nextlines(1)) return false;
    if (t.hasheader) {
        int h = 1;
        for (int c = 0; c < ncols; ++c)
            if (shown(c)) h = std::max(h, e.textlines(edges[size_t(c)], edges[size_t(c) + 1], t.titles[c], u'B'));
        if (!e.fitlines(h) && !e.newpage()) return false;
        for (int c = 0; c < ncols; ++c)
            if (shown(c))
                e.printcell(edges[size_t(c)], edges[size_t(c) + 1], t.titles[c], u'B', c == 0 ? u'L' : u'C', true);
        if (!e.nextlines(h)) return false;
        e.rule(0, pw);
        if (!e.nextlines(1)) return false;
    }
    QStringList cells;
    for (int r = 0; r < t.rows(); ++r) {
        cells.clear();
        int h = 1;
        for (int c = 0; c < ncols; ++c) {
            cells << t.shown(c, r);
            if (shown(c)) h = std::max(h, e.textlines(edges[size_t(c)], edges[size_t(c) + 1], cells.back(), u'N'));
        }
        // A row that does not fit starts a new page; a failure there stops the table.
        if (!e.fitlines(h) && !e.newpage()) return false;
        if (r % 2 == 1) e.shaderow(h);
        for (int c = 0; c < ncols; ++c)
            if (shown(c))
                e.printcell(edges[size_t(c)], edges[size_t(c) + 1], cells[c], u'N', c == 0 ? u'L' : u'C', true);
        if (!e.nextlines(h)) return false;
    }
    return true;
}
