// Decoding a table reply at the 40,000,000-byte ceiling, against the plainest
// possible pass over the same bytes (memchr for the separators).
#include "core/grid.h"
#include "core/protocol.h"
#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>

namespace {
constexpr int rows = 1'000'000;
constexpr int cellsperrow = 5;

long hwmkb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// 1,000,000 rows of five cells, 40 bytes a row with the separators.
QByteArray makereply()
{
    static constexpr int widths[cellsperrow] = {7, 7, 6, 7, 7};
    QByteArray out(qsizetype(rows) * 40, Qt::Uninitialized);
    char *o = out.data();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cellsperrow; ++c) {
            char cell[16];
            std::snprintf(cell, sizeof cell, "%0*d", widths[c], (r * 7 + c * 131) % 9'999'999);
            std::memcpy(o, cell, size_t(widths[c]));
            o += widths[c];
            *o++ = colsep;
        }
        *o++ = rowsep;
    }
    return out;
}

template <class F> double bestms(int runs, F &&f)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// Milliseconds to write n bytes of memory never touched before: on a virtual
// machine each page fault can cost far more than the writing itself.
double firsttouchms(size_t n)
{
    void *p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return -1;
    const double t = bestms(1, [&] { std::memset(p, 1, n); });
    munmap(p, n);
    return t;
}
}  // namespace

int main()
{
#ifdef __GLIBC__
    // Keep freed blocks in the heap so a repeated decode finds its index
    // memory already mapped, as a long-running viewer would.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
    const long base = hwmkb();
    const QByteArray reply = makereply();
    const double mb = double(reply.size()) / 1e6;
    std::printf("reply: %lld bytes, %d rows of %d cells\n", qlonglong(reply.size()), rows, cellsperrow);

    // The baseline: find every column separator and look at the byte after it.
    long cells = 0, rowends = 0;
    const double scanms = bestms(5, [&] {
        cells = rowends = 0;
        const char *p = reply.constData(), *end = p + reply.size();
        while (const auto *s = static_cast<const char *>(std::memchr(p, colsep, size_t(end - p)))) {
            ++cells;
            if (s + 1 < end && s[1] == rowsep) ++rowends;
            p = s + 1;
        }
    });
    std::printf("memchr scan: %.1f ms (%ld cells, %ld rows)\n", scanms, cells, rowends);

    int decoded = 0, cols = 0;
    auto decode = [&] {
        tgrid g;
        decoded = decodetable(reply, g);  // shares the reply's bytes, as a moved-in buffer would
        cols = g.cols();
    };
    const double coldms = bestms(1, decode);  // the cell index lands on fresh pages
    const long peak = hwmkb();
    const double warmms = bestms(5, decode);  // the same pages again
    if (decoded != rows || cols != cellsperrow) {
        std::printf("decode gave %d rows of %d columns, expected %d of %d\n", decoded, cols, rows, cellsperrow);
        return 1;
    }
    const size_t indexbytes = size_t(rows) * cellsperrow * 8 + size_t(rows) * 4;
    const double touchms = firsttouchms(indexbytes);
    const double peakmb = double(peak - base) * 1024 / 1e6;
    std::printf("first touch of %.0f MB (an index of every cell would take this): %.1f ms\n", double(indexbytes) / 1e6,
                touchms);
    std::printf("decode, index on fresh pages: %.1f ms = %.2fx the scan\n", coldms, coldms / scanms);
    std::printf("decode, index pages reused: %.1f ms = %.2fx the scan, %.0f MB/s\n", warmms, warmms / scanms,
                mb / warmms * 1000);
    std::printf("peak memory, reply included: %.1f MB = %.2fx the reply (target <=3x)\n", peakmb, peakmb / mb);
    // the promise holds for a decode on fresh pages too, the first reply of a session
    std::printf("protocol: %.2fx (target 4x)\n", std::max(coldms, warmms) / scanms);
    return 0;
}
