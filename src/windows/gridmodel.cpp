/*
 * Keeps reply grids as the byte blocks they arrived in and orders and shows them without building
 * QStrings. tgriddata maps a data row onto its block by binary search over the blocks' first rows.
 * numseparators and numvalue read numeric columns, while textcompare and prefix8 order text by
 * byte weights. tgridmodel holds order_ (every data row, sorted) and visible_ (the rows of order_
 * whose match_ flag is set) behind the Qt table interface. Every change of data, order or flags is
 * wrapped in a model reset, and view rows become data rows through visible_ before a cell is read.
 */
#include "gridmodel.h"
#include "core/cp1252.h"
#include "core/format.h"
#include "core/formatsettings.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

tcolcode decodecolcode(int stored)
{
    // Example: stored -1211 gives c = 1211, so info is true (1211/1000 = 1), the hundreds digit 2
    // is dropleft, and the format is 11. A hundreds digit other than 1 or 2 means no drop mark.
    const int c = stored < 0 ? -stored : stored;
    tcolcode k;
    k.info = c / 1000 >= 1;
    const int e = (c % 1000) / 100;
    k.edit = (e == 1 || e == 2) ? e : tcolcode::nomark;
    k.format = c % 100;
    return k;
}

// ---- tgriddata

void tgriddata::clear()
{
    blocks_.clear();
    total_ = 0;
    cols_ = 0;
}

void tgriddata::addblock(std::shared_ptr<tgrid> g, int obj, std::vector<int> rowobj)
{
    if (!g) return;
    block b;
    // first is the data row of the block's first row, so blocks stay sorted by first in arrival
    // order.
    b.first = total_;
    b.obj = obj;
    b.rowobj = std::move(rowobj);
    total_ += uint32_t(g->rows());
    // cols() is the widest block's column count.
    cols_ = std::max(cols_, g->cols());
    b.g = std::move(g);
    blocks_.push_back(std::move(b));
}

const tgriddata::block &tgriddata::find(uint32_t row, int &local) const
{
    // find needs row < total_, which every caller checks first.
    if (blocks_.size() == 1) {
        local = int(row);
        return blocks_.front();
    }
    // upper_bound finds the first block starting after row, and the one before it owns the row.
    // Blocks with no rows share their first with the next block, so they are skipped.
    auto it =
        std::upper_bound(blocks_.begin(), blocks_.end(), row, [](uint32_t r, const block &b) { return r < b.first; });
    --it;
    local = int(row - it->first);
    return *it;
}

QByteArrayView tgriddata::rawcell(int col, uint32_t row, QByteArray &scratch) const
{
    if (row >= total_) return {};
    int local = 0;
    const block &b = find(row, local);
    // A non-empty view points into the reply grid, so no copy is made.
    QByteArrayView v = b.g->rawcell(col, local);
    if (!v.isEmpty()) return v;
    const QString s = b.g->cell(col, local);  // a cell set after the reply arrived
    if (s.isEmpty()) return {};
    // The returned view points into scratch, so it is valid only until scratch is assigned again.
    scratch = tocp1252(s);
    return scratch;
}

QString tgriddata::cell(int col, uint32_t row) const
{
    if (row >= total_) return {};
    int local = 0;
    const block &b = find(row, local);
    return b.g->cell(col, local);
}

void tgriddata::setcell(int col, uint32_t row, const QString &text)
{
    if (row >= total_) return;
    int local = 0;
    const block &b = find(row, local);
    b.g->setcell(col, local, text);
}

int tgriddata::obj(uint32_t row) const
{
    if (row >= total_) return -1;
    int local = 0;
    const block &b = find(row, local);
    // A per-row object wins. Rows past the end of rowobj, or all rows when rowobj is empty, get
    // the block's object.
    return size_t(local) < b.rowobj.size() ? b.rowobj[size_t(local)] : b.obj;
}

// ---- numbers

namespace {
void votefor(QByteArrayView t, int &dot, int &comma)
{
    // an empty cell may have no data at all, which memchr must not see
    if (t.isEmpty()) return;
    const char *p = t.data();
    const qsizetype n = t.size();
    // Cells with neither separator give no evidence and are skipped without the counting loop.
    const void *d = std::memchr(p, '.', size_t(n));
    const void *c = std::memchr(p, ',', size_t(n));
    if (!d && !c) return;
    qsizetype lastd = -1, lastc = -1, nd = 0, nc = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == '.') {
            lastd = i;
            ++nd;
        } else if (p[i] == ',') {
            lastc = i;
            ++nc;
        }
    }
    // When both separators occur, the one occurring last is the decimal. Example: "1.234,5" votes
    // comma and "1,234.5" votes dot.
    if (nd && nc) {
        (lastd > lastc ? dot : comma)++;
        return;
    }
    const bool isdot = nd > 0;
    // Example: "1,234,567" has two commas, so comma groups digits and the vote goes to dot.
    if ((isdot ? nd : nc) > 1) {
        (isdot ? comma : dot)++;  // repeated: it groups digits
        return;
    }
    const qsizetype at = isdot ? lastd : lastc;
    qsizetype digits = 0;
    for (qsizetype i = at + 1; i < n && p[i] >= '0' && p[i] <= '9'; ++i) ++digits;
    // A single separator followed by exactly three digits is ambiguous and casts no vote. Example:
    // "1,234" gives no vote, while "1,5" and "1,2345" vote comma.
    if (digits != 3) (isdot ? dot : comma)++;
}
}  // namespace

tnumsep numseparators(const tgriddata &d, int col, char fallbackdecimal)
{
    int dot = 0, comma = 0;
    QByteArray scratch;
    for (uint32_t r = 0; r < d.rows(); ++r) votefor(d.rawcell(col, r, scratch), dot, comma);
    // Any fallback other than ',' is treated as '.'. The fallback decides only on a tie, including
    // zero votes on both sides.
    char dec = fallbackdecimal == ',' ? ',' : '.';
    if (dot > comma)
        dec = '.';
    else if (comma > dot)
        dec = ',';
    // The thousands separator is always the other of the two characters.
    return {dec, dec == '.' ? ',' : '.'};
}

double numvalue(QByteArrayView text, tnumsep sep)
{
    const char *p = text.data();
    qsizetype b = 0, e = text.size();
    while (b < e && (p[b] == ' ' || p[b] == '\t')) ++b;
    while (e > b && (p[e - 1] == ' ' || p[e - 1] == '\t')) --e;
    // std::from_chars does not accept a leading '+', so the sign is stripped here.
    if (b < e && p[b] == '+') ++b;
    // Empty or blank text is 0. The 60-byte cap keeps the copy inside buf.
    if (b == e || e - b > 60) return 0;
    char buf[64];
    int n = 0;
    for (qsizetype i = b; i < e; ++i) {
        const char ch = p[i];
        if (ch == sep.thousands) continue;
        // Example with decimal ',' and thousands '.': "1.234,5" becomes "1234.5", which reads as
        // 1234.5.
        buf[n++] = ch == sep.decimal ? '.' : ch;
    }
    double v = 0;
    const auto r = std::from_chars(buf, buf + n, v);
    // Trailing garbage, an unparsable text or an infinite or NaN result all count as 0, so such
    // cells sort with real zeros.
    if (r.ec != std::errc() || r.ptr != buf + n || !std::isfinite(v)) return 0;
    return v;
}

// ---- text

namespace {
struct tweights
{
    std::array<uint8_t, 256> w{};
    tweights()
    {
        // Bytes weigh as themselves, lower-case letters as their capitals, and each byte listed
        // below as the given base letter. Bytes sharing a weight compare equal until textcompare's
        // raw-byte tie-break.
        for (int b = 0; b < 256; ++b) w[size_t(b)] = uint8_t(b);
        for (int b = 'a'; b <= 'z'; ++b) w[size_t(b)] = uint8_t(b - 32);
        auto map = [this](const char *bytes, char base) {
            for (const char *q = bytes; *q; ++q) w[uint8_t(*q)] = uint8_t(base);
        };
        map("\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xE0\xE1\xE2\xE3\xE4\xE5\xE6", 'A');
        map("\xC7\xE7", 'C');
        map("\xD0\xF0", 'D');
        map("\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'E');
        map("\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'I');
        map("\xD1\xF1", 'N');
        map("\x8C\x9C\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8", 'O');
        map("\x8A\x9A\xDF", 'S');
        map("\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'U');
        map("\x9F\xDD\xFD\xFF", 'Y');
        map("\x8E\x9E", 'Z');
        // A real zero byte weighs 1, so it stays above prefix8's padding. Example: "AB" gives
        // 0x4142000000000000 and "AB\0" gives 0x4142010000000000, so the shorter text sorts first,
        // as textcompare orders it.
        w[0] = 1;  // 0 pads short keys
    }
};
const tweights weights;

// Weights of the bytes from..from+7, big-endian, 0 past the end: comparing
// two of these orders as textcompare does up to its tie-break.
inline uint64_t prefix8(QByteArrayView t, qsizetype from)
{
    uint64_t k = 0;
    const qsizetype n = std::min<qsizetype>(8, t.size() - from);
    const auto *p = reinterpret_cast<const uint8_t *>(t.data()) + from;
    // The first byte goes into the top eight bits, so integer order equals weight order from left
    // to right.
    for (qsizetype i = 0; i < n; ++i) k |= uint64_t(weights.w[p[i]]) << (56 - 8 * i);
    return k;
}
}  // namespace

int textcompare(QByteArrayView a, QByteArrayView b)
{
    const auto *pa = reinterpret_cast<const uint8_t *>(a.data());
    const auto *pb = reinterpret_cast<const uint8_t *>(b.data());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(weights.w[pa[i]]) - int(weights.w[pb[i]]);
        if (d) return d;
    }
    // When one text is a prefix of the other by weight, the shorter sorts first.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Equal length and equal weights fall back to raw byte order. n == 0 avoids passing empty
    // views, whose data may be null, to memcmp.
    const int r = n ? std::memcmp(pa, pb, size_t(n)) : 0;
    return r;
}

// ---- model

tgridmodel::tgridmodel(QObject *parent) : QAbstractTableModel(parent) {}

void tgridmodel::setcolumns(std::vector<tgridcolumn> cols)
{
    beginResetModel();
    cols_ = std::move(cols);
    endResetModel();
}

void tgridmodel::setdata(tgriddata d, bool arrange)
{
    beginResetModel();
    data_ = std::move(d);
    order_.clear();
    visible_.clear();
    match_.clear();
    if (arrange) {
        order_.resize(data_.rows());
        // With arrange, the order is 0..rows-1 and nothing is filtered. Without it, the model
        // shows no rows until setview supplies an order.
        for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
        visible_ = order_;
    }
    endResetModel();
}

std::vector<uint32_t> filteredorder(const std::vector<uint32_t> &order, const std::vector<uint8_t> &match)
{
    // A flag vector of another size, including the empty one, means no filtering, and the order is
    // returned as it is.
    if (match.size() != order.size()) return order;
    std::vector<uint32_t> out;
    out.reserve(order.size());
    for (uint32_t r : order)
        if (match[r]) out.push_back(r);
    return out;
}

std::vector<uint32_t> sortedorder(const tgriddata &data, int col, bool textsort, bool ascending,
                                  std::vector<uint32_t> order, char fallbackdecimal)
{
    const size_t n = order.size();
    QByteArray scratch;
    if (!textsort) {
        const tnumsep sep = numseparators(data, col, fallbackdecimal);
        // Values are parsed once per data row, not once per comparison, and the keys carry them
        // next to their row.
        std::vector<double> val(data.rows());
        data.forrows([&](const tgrid &g, int r, uint32_t d) {
            QByteArrayView v = g.rawcell(col, r);
            if (v.isEmpty()) v = data.rawcell(col, d, scratch);
            val[d] = numvalue(v, sep);
        });
        struct key
        {
            double v;
            uint32_t row;
        };
        std::vector<key> keys(n);
        for (size_t i = 0; i < n; ++i) keys[i] = {val[order[i]], order[i]};
        // The per-row values are released before sorting to lower the peak memory.
        val = {};
        // Descending compares b < a rather than reversing, so equal values still keep their order
        // from the input.
        if (ascending)
            std::stable_sort(keys.begin(), keys.end(), [](const key &a, const key &b) { return a.v < b.v; });
        else
            std::stable_sort(keys.begin(), keys.end(), [](const key &a, const key &b) { return b.v < a.v; });
        for (size_t i = 0; i < n; ++i) order[i] = keys[i].row;
        return order;
    }
    struct key
    {
        uint64_t pre, pre2;
        const char *p;
        uint32_t len;
        uint32_t row;
    };
    // Cells that are not in a reply buffer keep their converted bytes here.
    std::vector<QByteArray> held;
    std::vector<key> bydata(data.rows());
    data.forrows([&](const tgrid &g, int r, uint32_t d) {
        QByteArrayView v = g.rawcell(col, r);
        if (v.isEmpty()) {
            v = data.rawcell(col, d, scratch);
            if (!v.isEmpty()) {
                held.push_back(scratch);
                v = held.back();
            }
        }
        // pre and pre2 hold the weights of the first 16 bytes. pre2 is 0 for texts of 8 bytes or
        // fewer, matching the padding prefix8 would give.
        bydata[d] = {prefix8(v, 0), v.size() > 8 ? prefix8(v, 8) : 0, v.data(), uint32_t(v.size()), d};
    });
    std::vector<key> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = bydata[order[i]];
    bydata = {};
    // Most comparisons end on the two integer prefixes, and only texts that agree on 16 weighted
    // bytes reach textcompare.
    auto less = [](const key &a, const key &b) {
        if (a.pre != b.pre) return a.pre < b.pre;
        if (a.pre2 != b.pre2) return a.pre2 < b.pre2;
        return textcompare(QByteArrayView(a.p, a.len), QByteArrayView(b.p, b.len)) < 0;
    };
    if (ascending)
        std::stable_sort(keys.begin(), keys.end(), less);
    else
        std::stable_sort(keys.begin(), keys.end(), [&](const key &a, const key &b) { return less(b, a); });
    for (size_t i = 0; i < n; ++i) order[i] = keys[i].row;
    return order;
}

void tgridmodel::sortby(int col, bool ascending)
{
    // An out-of-range column is ignored. The column's textsort chooses the text or numeric
    // ordering, and the viewer's decimal separator is the numeric fallback.
    if (col < 0 || col >= int(cols_.size())) return;
    setview(sortedorder(data_, col, cols_[size_t(col)].textsort, ascending, order_,
                        viewerformat().decimalseparator.toLatin1()),
            col, std::nullopt);
}

void tgridmodel::setview(std::vector<uint32_t> order, int sortcol, std::optional<std::vector<uint8_t>> match,
                         std::optional<std::vector<uint32_t>> visible)
{
    beginResetModel();
    // An order that does not cover every data row is dropped, together with its sort column, and
    // the old order stays.
    if (order.size() == data_.rows()) {
        order_ = std::move(order);
        sortcol_ = sortcol;
    }
    if (match) match_ = std::move(*match);
    // A supplied visible list is trusted only when its size fits the flags. It must equal the
    // order's size when nothing is filtered, or be no larger when the flags match the order.
    // Otherwise it is rebuilt.
    const bool fits = visible && (match_.empty() ? visible->size() == order_.size()
                                                 : match_.size() == order_.size() && visible->size() <= order_.size());
    if (fits)
        visible_ = std::move(*visible);
    else
        rebuildvisible();
    endResetModel();
}

void tgridmodel::setmatches(std::vector<uint8_t> match)
{
    beginResetModel();
    match_ = std::move(match);
    rebuildvisible();
    endResetModel();
}

void tgridmodel::rebuildvisible()
{
    // Flags of a different length than the order are discarded, so everything shows rather than
    // reading past the flags.
    if (match_.size() != order_.size()) match_.clear();
    visible_ = filteredorder(order_, match_);
}

QString tgridmodel::rawtext(int col, int viewrow) const
{
    if (viewrow < 0 || viewrow >= visiblerows()) return {};
    return data_.cell(col, visible_[size_t(viewrow)]);
}

QString tgridmodel::celltext(int col, int viewrow) const
{
    const QString raw = rawtext(col, viewrow);
    // Empty cells and columns without a definition are shown raw.
    if (raw.isEmpty() || col < 0 || col >= int(cols_.size())) return raw;
    const int f = decodecolcode(cols_[size_t(col)].code).format;
    // Formats 0 and 1 display the stored text. Other formats go through fmtcell.
    return f <= 1 ? raw : fmtcell(f, raw);
}

void tgridmodel::setrawtext(int col, int viewrow, const QString &text)
{
    if (viewrow < 0 || viewrow >= visiblerows()) return;
    data_.setcell(col, visible_[size_t(viewrow)], text);
    const QModelIndex i = index(viewrow, col);
    // Only the edited cell is reported. Filtering and sorting are not redone, so an edited row may
    // no longer fit them until the next rebuild.
    emit dataChanged(i, i);
}

int tgridmodel::findrow(int col, const QString &text) const
{
    for (int r = 0; r < visiblerows(); ++r)
        if (data_.cell(col, visible_[size_t(r)]) == text) return r;
    return -1;
}

int tgridmodel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : visiblerows(); }
int tgridmodel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(cols_.size()); }

QVariant tgridmodel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return celltext(index.column(), index.row());
    if (role == Qt::EditRole) return rawtext(index.column(), index.row());
    if (role == Qt::TextAlignmentRole) {
        const bool c = index.column() < int(cols_.size()) && cols_[size_t(index.column())].centred;
        // Every cell is vertically centred. The column's centred flag chooses horizontal centring
        // over left alignment.
        return QVariant::fromValue(Qt::AlignVCenter | (c ? Qt::AlignHCenter : Qt::AlignLeft));
    }
    return {};
}

QVariant tgridmodel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(cols_.size()))
        return cols_[size_t(section)].title;
    return QAbstractTableModel::headerData(section, o, role);
}
