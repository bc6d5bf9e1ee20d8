#include "grid.h"
#include "cp1252.h"
#include "protocol.h"
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
quint64 key(int col, int row) { return (quint64(uint32_t(row)) << 32) | uint32_t(col); }

// The column separator number k (from 0) in [p, e), or nullptr. Sixteen
// bytes a step: reading a far column of a wide row stays cheap.
const char *nthsep(const char *p, const char *e, int k)
{
#if defined(__SSE2__)
    const __m128i c7 = _mm_set1_epi8(colsep);
    for (; e - p >= 16; p += 16) {
        unsigned m =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), c7)));
        const int n = __builtin_popcount(m);
        if (n <= k) {
            k -= n;
            continue;
        }
        while (k--) m &= m - 1;
        return p + __builtin_ctz(m);
    }
#endif
    for (; p < e; ++p)
        if (*p == colsep && k-- == 0) return p;
    return nullptr;
}
}  // namespace

void tgrid::rowspan(int row, uint32_t &start, uint32_t &end) const
{
    start = row ? wend_[row - 1] + 1 : 0;
    end = wend_[row];
}

bool tgrid::wirecell(int col, int row, uint32_t &start, uint32_t &length) const
{
    if (row < 0 || row >= rows() || col < 0) return false;
    uint32_t s, e;
    rowspan(row, s, e);
    const char *base = buf_.constData();
    if (col > 0) {
        const char *sep = nthsep(base + s, base + e, col - 1);
        if (!sep) return false;
        s = uint32_t(sep - base) + 1;
    }
    if (const auto *sep = static_cast<const char *>(std::memchr(base + s, colsep, e - s)))
        length = uint32_t(sep - base) - s;
    else if (s < e)  // the last piece of an unfinished row
        length = e - s;
    else
        return false;
    start = s;
    length = cut(length);
    return true;
}

void tgrid::adoptwire(QByteArray bytes, QList<uint32_t> rowends, int cols, uint32_t cellcap, bool exact)
{
    clear();
    buf_ = std::move(bytes);
    wend_ = std::move(rowends);
    wire_ = true;
    exact_ = exact && cols >= 1;
    cap_ = cellcap;
    cols_ = cols < 0 ? 0 : cols;
}

bool tgrid::joinwire(const std::vector<const tgrid *> &parts, const std::vector<QByteArray> &leads)
{
    if (parts.size() != leads.size()) return false;
    qsizetype bytes = 0, rows = 0;
    bool exact = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const tgrid &g = *parts[i];
        // cells read cut at one length for all, or the join would change them
        if (!g.wire_ || g.hasextra() || g.cap_ != parts[0]->cap_) return false;
        exact = exact && g.exact_;
        for (char c : leads[i])
            if (c == colsep || c == rowsep || c == 0) return false;
        bytes += g.buf_.size() + qsizetype(g.rows()) * (leads[i].size() + 1);
        rows += g.rows();
    }
    QByteArray b;
    b.reserve(bytes + 1);
    QList<uint32_t> ends;
    ends.reserve(rows);
    int cols = 0;
    bool same = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const tgrid &g = *parts[i];
        if (i > 0 && g.cols_ != parts[0]->cols_) same = false;
        cols = std::max(cols, g.cols_);
        const char *base = g.buf_.constData();
        for (int r = 0; r < g.rows(); ++r) {
            uint32_t s, e;
            g.rowspan(r, s, e);
            b.append(leads[i]);
            b.append(colsep);
            b.append(base + s, e - s);
            ends.push_back(uint32_t(b.size()));
            b.append(rowsep);
        }
    }
    adoptwire(std::move(b), std::move(ends), cols + 1, parts.empty() ? 0 : parts[0]->cap_, exact && same);
    return true;
}

void tgrid::indexcells()
{
    if (!wire_) return;
    const int n = rows();
    const char *base = buf_.constData();
    std::vector<uint32_t> pos, len, starts;
    starts.reserve(size_t(n) + 1);
    starts.push_back(0);
    for (int r = 0; r < n; ++r) {
        uint32_t s, e;
        rowspan(r, s, e);
        while (s < e) {
            const auto *sep = static_cast<const char *>(std::memchr(base + s, colsep, e - s));
            const uint32_t end = sep ? uint32_t(sep - base) : e;
            pos.push_back(s);
            len.push_back(cut(end - s));
            s = end + 1;
        }
        starts.push_back(uint32_t(pos.size()));
    }
    pos_ = std::move(pos);
    len_ = std::move(len);
    rowstart_ = std::move(starts);
    wend_ = {};
    wire_ = exact_ = false;
    cap_ = 0;
}

int tgrid::cellsinrow(int row) const
{
    if (row < 0 || row >= rows()) return 0;
    if (wire_) {
        uint32_t s, e;
        rowspan(row, s, e);
        const char *base = buf_.constData();
        int n = 0;
        for (const char *p = base + s; (p = static_cast<const char *>(std::memchr(p, colsep, base + e - p))); ++p) ++n;
        return n + (e > s && base[e - 1] != colsep);
    }
    return int(rowstart_[row + 1] - rowstart_[row]);
}

int tgrid::cellindex(int col, int row) const
{
    if (row < 0 || row >= rows() || col < 0) return -1;
    const uint32_t i = rowstart_[row] + uint32_t(col);
    return i < rowstart_[row + 1] ? int(i) : -1;
}

QString tgrid::cell(int col, int row) const
{
    if (!extra_.isEmpty()) {
        if (auto it = extra_.constFind(key(col, row)); it != extra_.constEnd()) return *it;
    }
    if (wire_) {
        uint32_t s, n;
        return wirecell(col, row, s, n) ? fromcp1252(QByteArrayView(buf_.constData() + s, n)) : QString();
    }
    const int i = cellindex(col, row);
    if (i >= 0) return fromcp1252(QByteArrayView(buf_.constData() + pos_[i], len_[i]));
    return {};
}

QByteArrayView tgrid::rawcell(int col, int row) const
{
    if (wire_) {
        uint32_t s, n;
        return wirecell(col, row, s, n) ? QByteArrayView(buf_.constData() + s, n) : QByteArrayView();
    }
    const int i = cellindex(col, row);
    if (i < 0) return {};
    return QByteArrayView(buf_.constData() + pos_[i], len_[i]);
}

uint32_t tgrid::store(const QString &text)
{
    const auto start = uint32_t(buf_.size());
    buf_.append(tocp1252(text));
    return start;
}

void tgrid::setcell(int col, int row, const QString &text)
{
    indexcells();
    if (row >= rows()) setrows(row + 1);
    if (col >= cols_) cols_ = col + 1;
    const int i = cellindex(col, row);
    const QByteArray bytes = tocp1252(text);
    if (i >= 0 && fromcp1252(bytes) == text) {
        pos_[i] = uint32_t(buf_.size());
        len_[i] = uint32_t(bytes.size());
        buf_.append(bytes);
        extra_.remove(key(col, row));
    } else {
        if (i >= 0) len_[i] = 0;
        extra_.insert(key(col, row), text);
    }
}

void tgrid::clear()
{
    buf_.clear();
    pos_.clear();
    len_.clear();
    rowstart_.assign(1, 0);
    extra_.clear();
    wend_.clear();
    wire_ = exact_ = false;
    cap_ = 0;
    cols_ = 0;
}

void tgrid::appendrow(const QStringList &cells)
{
    indexcells();
    for (const QString &c : cells) {
        const uint32_t start = store(c);
        addcellref(start, uint32_t(buf_.size()) - start);
    }
    endrow();
    if (cells.size() > cols_) cols_ = int(cells.size());
}

void tgrid::setrows(int n)
{
    if (n < 0) n = 0;
    if (wire_ && n <= rows()) {
        wend_.resize(n);
        exact_ = false;  // the bytes now hold more than the rows
        return;
    }
    indexcells();
    if (n < rows()) {
        rowstart_.resize(size_t(n) + 1);
        pos_.resize(rowstart_.back());
        len_.resize(rowstart_.back());
        for (auto it = extra_.begin(); it != extra_.end();)
            it = int(it.key() >> 32) >= n ? extra_.erase(it) : std::next(it);
    }
    while (rows() < n) endrow();
}

QStringList tgrid::row(int r) const
{
    QStringList out;
    const int n = std::max(cols_, cellsinrow(r));
    out.reserve(n);
    for (int c = 0; c < n; ++c) out << cell(c, r);
    return out;
}

void tgrid::adopt(QByteArray bytes)
{
    clear();
    buf_ = std::move(bytes);
}

void tgrid::reserve(size_t cells, size_t rowcount)
{
    pos_.reserve(cells);
    len_.reserve(cells);
    rowstart_.reserve(rowcount + 1);
}
