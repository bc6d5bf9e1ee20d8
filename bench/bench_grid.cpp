// The header grid at a million rows: decoding a table reply, loading it into
// the model, sorting on a numeric and a text column, filtering with *abc*,
// against std::stable_sort of the same keys.
#include "core/grid.h"
#include "core/protocol.h"
#include "windows/gridfilter.h"
#include "windows/gridmodel.h"
#include "windows/headgrid.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr int rows = 1000000;
constexpr int cols = 9;

// Builds a table reply body: each cell ends with byte 0x07 and each row with 0x06. The nine cells
// of a row are a server, a number, a node name, a timestamp, a grouped byte count, a two-decimal
// value, a state, a second count and a platform.
QByteArray replybody()
{
    std::mt19937 rnd(42);
    const char *states[] = {"Run", "IdleW", "RecvW", "SendW", "MediaW"};
    const char *platforms[] = {"WinNT", "Linux x86-64", "AIX", "TDP MSSQL", "Mac"};
    const char *syl[] = {"ab", "bc", "ca", "xy", "no", "de", "fi", "lo", "mu", "ze"};
    QByteArray out;
    // About 90 bytes per row are reserved, so the million appends rarely reallocate.
    out.reserve(qsizetype(rows) * 90);
    char buf[64];
    auto cell = [&](const char *s, int n) {
        out.append(s, n);
        out.append('\x07');
    };
    for (int r = 0; r < rows; ++r) {
        int n = std::snprintf(buf, sizeof buf, "SERVER%d", int(rnd() % 3) + 1);
        cell(buf, n);
        n = std::snprintf(buf, sizeof buf, "%u", unsigned(rnd() % 900000) + 1);
        cell(buf, n);
        std::string node;
        for (int i = 0; i < 4; ++i) node += syl[rnd() % 10];
        node += std::to_string(rnd() % 1000);
        for (char &c : node) c = char(rnd() % 2 ? c - 32 : c);
        cell(node.data(), int(node.size()));
        n = std::snprintf(buf, sizeof buf, "2026-%02d-%02d %02d:%02d:%02d", int(rnd() % 12) + 1, int(rnd() % 28) + 1,
                          int(rnd() % 24), int(rnd() % 60), int(rnd() % 60));
        cell(buf, n);
        const unsigned long long bytes = rnd() % 5000000000ULL;
        std::string g = std::to_string(bytes);
        // Commas are inserted from the right, so "1234567" becomes "1234,567" and then
        // "1,234,567".
        for (int i = int(g.size()) - 3; i > 0; i -= 3) g.insert(size_t(i), ",");
        cell(g.data(), int(g.size()));
        n = std::snprintf(buf, sizeof buf, "%.2f", double(rnd() % 1000000) / 100.0);
        cell(buf, n);
        const char *st = states[rnd() % 5];
        cell(st, int(strlen(st)));
        n = std::snprintf(buf, sizeof buf, "%u", unsigned(rnd() % 3600));
        cell(buf, n);
        const char *pl = platforms[rnd() % 5];
        cell(pl, int(strlen(pl)));
        out.append('\x06');
    }
    return out;
}

double ms(QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Takes the keys by value, so each call sorts its own copy, and only the sort is timed. Comparing
// first alone keeps rows with equal keys in row order.
template <class Key> double refsort(std::vector<Key> keys)
{
    QElapsedTimer t;
    t.start();
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) { return a.first < b.first; });
    return ms(t);
}
}  // namespace

int main(int argc, char **argv)
{
    // offscreen is used only when no platform is set, so one can be chosen from outside.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QElapsedTimer t;
    const QByteArray body = replybody();
    std::printf("reply body: %.1f MB, %d rows x %d columns\n", double(body.size()) / 1e6, rows, cols);

    t.start();
    auto g = std::make_shared<tgrid>();
    // decodetable returns the row count; anything other than a million ends the run.
    const int n = decodetable(body, *g);
    const double decode = ms(t);
    if (n != rows) {
        std::printf("decode gave %d rows\n", n);
        return 1;
    }

    std::vector<tgridcolumn> cd;
    for (int c = 0; c < cols; ++c)
        cd.push_back({QStringLiteral("C%1").arg(c), -1, !(c == 1 || c == 4 || c == 5 || c == 7), false, 80});
    tgridmodel m;
    m.setcolumns(cd);
    t.restart();
    tgriddata d;
    // The model gets the decoded grid as one block starting at row 0.
    d.addblock(g, 0);
    m.setdata(std::move(d));
    const double load = ms(t);

    // What a view asks for one screenful.
    t.restart();
    qsizetype chars = 0;
    // 40 rows by 9 columns, 360 cells, read as text as a view reads them.
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < cols; ++c) chars += m.data(m.index(r, c)).toString().size();
    const double screen = ms(t);

    t.restart();
    // Column 4 holds the comma-grouped byte counts.
    m.sortby(4, true);  // grouped byte counts
    const double numsort = ms(t);
    t.restart();
    // Column 2 holds the node names.
    m.sortby(2, true);
    const double txtsort = ms(t);

    // The reference: the same keys, already built, through std::stable_sort.
    QByteArray scratch;
    const tgriddata &gd = m.griddata();
    const tnumsep sep = numseparators(gd, 4, '.');
    std::vector<std::pair<double, uint32_t>> nk(gd.rows());
    std::vector<std::pair<std::string, uint32_t>> tk(gd.rows());
    // Keys are built from the model's raw cells before any timing, each paired with its row index.
    // Text keys are uppercased, so their order ignores case.
    for (uint32_t r = 0; r < gd.rows(); ++r) {
        nk[r] = {numvalue(gd.rawcell(4, r, scratch), sep), r};
        const QByteArrayView v = gd.rawcell(2, r, scratch);
        std::string s(v.data(), size_t(v.size()));
        for (char &ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        tk[r] = {std::move(s), r};
    }
    const double numref = refsort(std::move(nk));
    const double txtref = refsort(std::move(tk));

    tfilter f;
    f.c1 = {2, QStringLiteral("*abc*")};
    t.restart();
    // filterrows works on the grid data; visiblerows then gives the count of rows kept.
    m.setmatches(filterrows(gd, f));
    const double filt = ms(t);
    const int kept = m.visiblerows();
    // Same pattern, tried against every column.
    f.c1 = {allcolumns, QStringLiteral("*abc*")};
    t.restart();
    m.setmatches(filterrows(gd, f));
    const double filtall = ms(t);
    const int keptall = m.visiblerows();

    // The frame as a window uses it: the longest time the user-interface
    // thread goes without serving its event loop while a build is adjusted.
    double stall = 0, adjust = 0;
    {
        Theadgrid_f hg;
        hg.setcolumns(cd);
        hg.initcols(0);
        tgriddata again;
        again.addblock(g, 0);
        hg.setrows(std::move(again));
        QElapsedTimer clock;
        qint64 last = 0;
        // Each 1 ms tick records the gap since the last one. Ticks fire only when adjustgrid
        // returns to the event loop, so a call that never does shows as one gap from start to end.
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            stall = std::max(stall, double(now - last) / 1e6);
            last = now;
        });
        tick.start(1);
        // last starts at 0, so the first gap is measured from this start.
        clock.start();
        hg.adjustgrid();  // load, sort on the default column, filter
        const qint64 end = clock.nsecsElapsed();
        // The span after the last tick counts as a stall too.
        stall = std::max(stall, double(end - last) / 1e6);
        adjust = double(end) / 1e6;
    }

    std::printf("decode (request thread): %.0f ms\n", decode);
    std::printf("load into model: %.1f ms\n", load);
    std::printf("first screen (40 x %d cells, %lld chars): %.2f ms\n", cols, (long long)chars, screen);
    std::printf("sort numeric (grouped): %.0f ms, reference stable_sort %.0f ms, ratio %.2f\n", numsort, numref,
                numsort / numref);
    std::printf("sort text: %.0f ms, reference stable_sort %.0f ms, ratio %.2f\n", txtsort, txtref, txtsort / txtref);
    std::printf("filter *abc* on one column: %.0f ms (%d rows kept) (target 300)\n", filt, kept);
    std::printf("filter *abc* on all columns: %.0f ms (%d rows kept)\n", filtall, keptall);
    std::printf("adjustgrid of 1,000,000 rows: %.0f ms, longest user-interface stall %.0f ms (target 50)\n", adjust,
                stall);
    // The worse of the two sort ratios is the figure compared with the target.
    std::printf("grid: sort ratio %.2f (target 3)\n", std::max(numsort / numref, txtsort / txtref));
    return 0;
}
