/*
 * Filters grid cells against user masks without turning them into QStrings. preparepattern
 * capitalises a mask, strips a leading "-" and the outer stars, and picks one of four match modes.
 * patternmatch compares a cell's bytes through a capitalising byte table against that pattern.
 * filterrows runs one condition, or two in advanced mode, over every data row and returns one pass
 * flag per row. Cells missing from their reply buffer are read through tgriddata into a scratch
 * buffer that all tests of one call share.
 */
#include "gridfilter.h"
#include "core/cp1252.h"
#include <array>
#include <cstring>

namespace {
struct tupper
{
    std::array<uint8_t, 256> u{};
    // The table starts as identity. Then 'a'..'z' and the other bytes set below are moved onto
    // different bytes, so a cell byte can equal the pattern byte that toUpper and tocp1252
    // produced.
    tupper()
    {
        for (int b = 0; b < 256; ++b) u[size_t(b)] = uint8_t(b);
        for (int b = 'a'; b <= 'z'; ++b) u[size_t(b)] = uint8_t(b - 32);
        for (int b = 0xE0; b <= 0xFE; ++b)
            if (b != 0xF7) u[size_t(b)] = uint8_t(b - 32);
        u[0x9A] = 0x8A;
        u[0x9C] = 0x8C;
        u[0x9E] = 0x8E;
        u[0xFF] = 0x9F;
    }
};
const tupper upper;

// The pattern is already in capitals, so only the cell side goes through the table.
inline bool sameupper(const uint8_t *cell, const uint8_t *pat, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (upper.u[cell[i]] != pat[i]) return false;
    return true;
}
}  // namespace

tpattern preparepattern(const QString &mask)
{
    tpattern p;
    QString s = mask.toUpper();
    if (s.startsWith(u'-')) {
        p.notsign = true;
        s.remove(0, 1);
    }
    // Example: "-*ab*" sets notsign, then lead and trail are both true, giving contains with "AB".
    // A lone "*" leaves an empty endswith pattern, which every cell passes.
    const bool lead = s.startsWith(u'*');
    if (lead) s.remove(0, 1);
    const bool trail = s.endsWith(u'*');
    if (trail) s.chop(1);
    // With a leading star, the part left after stripping is cut to 50 characters before
    // conversion.
    if (lead) s.truncate(50);
    p.how = lead ? (trail ? tpattern::contains : tpattern::endswith) : (trail ? tpattern::startswith : tpattern::exact);
    p.pat = tocp1252(s);
    return p;
}

bool patternmatch(const tpattern &p, QByteArrayView cell)
{
    const auto *c = reinterpret_cast<const uint8_t *>(cell.data());
    const auto *q = reinterpret_cast<const uint8_t *>(p.pat.constData());
    const qsizetype n = cell.size(), m = p.pat.size();
    switch (p.how) {
    case tpattern::exact: return n == m && sameupper(c, q, m);
    case tpattern::startswith: return n >= m && sameupper(c, q, m);
    case tpattern::endswith: return n >= m && sameupper(c + (n - m), q, m);
    case tpattern::contains: {
        // An empty contains pattern, or a cell shorter than the pattern, never matches. The first
        // byte is tested before the rest, so most positions cost one table lookup.
        if (m == 0 || n < m) return false;
        const uint8_t first = q[0];
        for (qsizetype i = 0; i + m <= n; ++i)
            if (upper.u[c[i]] == first && sameupper(c + i + 1, q + 1, m - 1)) return true;
        return false;
    }
    }
    return false;
}

namespace {
struct tcond
{
    int col;
    tpattern p;
    bool test(const tgriddata &d, const tgrid &g, int r, uint32_t row, int cols, QByteArray &scratch) const
    {
        if (col == nofiltering) return true;
        // The reply grid's bytes are used when present. Otherwise the cell is read through d,
        // which may convert it into scratch, and the view is consumed before the next cell
        // overwrites scratch.
        auto cell = [&](int c) {
            QByteArrayView v = g.rawcell(c, r);
            return v.isEmpty() ? d.rawcell(c, row, scratch) : v;
        };
        bool hit = false;
        if (col == allcolumns) {
            // For "All columns", the search stops at the first column that matches.
            for (int c = 0; c < cols && !hit; ++c) hit = patternmatch(p, cell(c));
        } else {
            hit = patternmatch(p, cell(col));
        }
        // Exclusion inverts the hit, so with notsign a row passes only when no tested column
        // matched.
        return hit != p.notsign;
    }
};
}  // namespace

std::vector<uint8_t> filterrows(const tgriddata &d, const tfilter &f)
{
    // An empty result tells filteredorder that every row passes.
    if (!f.advanced && f.c1.col == nofiltering) return {};
    const tcond a{f.c1.col, preparepattern(f.c1.mask)};
    const tcond b{f.c2.col, preparepattern(f.c2.mask)};
    const int cols = d.cols();
    std::vector<uint8_t> out(d.rows());
    QByteArray scratch;
    d.forrows([&](const tgrid &g, int r, uint32_t row) {
        bool ok = a.test(d, g, r, row, cols, scratch);
        // In advanced mode, the second condition is evaluated only when the AND or OR still
        // depends on it.
        if (f.advanced) {
            if (f.andfunc)
                ok = ok && b.test(d, g, r, row, cols, scratch);
            else
                ok = ok || b.test(d, g, r, row, cols, scratch);
        }
        // Flags are indexed by data row, not by sorted or view position.
        out[row] = ok;
    });
    return out;
}
