#include "grid.h"
#include "cp1252.h"

namespace {
quint64 key(int col, int row) { return (quint64(uint32_t(row)) << 32) | uint32_t(col); }
}

int tgrid::cellsinrow(int row) const
{
    if (row < 0 || row >= rows()) return 0;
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
    const int i = cellindex(col, row);
    if (i >= 0) return fromcp1252(QByteArrayView(buf_.constData() + pos_[i], len_[i]));
    return {};
}

QByteArrayView tgrid::rawcell(int col, int row) const
{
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
    cols_ = 0;
}

void tgrid::appendrow(const QStringList &cells)
{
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
