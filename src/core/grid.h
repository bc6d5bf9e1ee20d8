#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// The string grid that receives a table or one-row reply.
//
// Cells are addressed as (col, row), the order the collector's texts use.
// A decoded reply keeps the wire bytes (Windows-1252) in one buffer and each
// cell as an offset and a length into it, so a 40 MB reply costs about twice
// its size instead of one heap string per cell. Text is converted to QString
// only when a cell is read.
class tgrid
{
public:
    tgrid() = default;

    // The row counter: rows that hold data (0 for an empty table).
    int rows() const { return int(rowstart_.size()) - 1; }
    int cols() const { return cols_; }
    void setcols(int n) { cols_ = n < 0 ? 0 : n; }
    // Cells stored in a row (a one-row reply may keep an uncounted tail cell).
    int cellsinrow(int row) const;

    QString cell(int col, int row) const;
    // The stored bytes of a cell, without conversion; empty for a cell set
    // through setcell that is not representable in the code page.
    QByteArrayView rawcell(int col, int row) const;
    void setcell(int col, int row, const QString &text);

    void clear();
    // Appends one row of cells and widens the column count to fit.
    void appendrow(const QStringList &cells);
    // Drops rows beyond n, or adds empty ones up to n.
    void setrows(int n);
    QStringList row(int r) const;

    // Building from a wire buffer without copying cell texts: adopt the bytes,
    // then add cells as offsets into them, ending each row.
    void adopt(QByteArray bytes);
    void addcellref(uint32_t start, uint32_t length)
    {
        pos_.push_back(start);
        len_.push_back(length);
    }
    void endrow() { rowstart_.push_back(uint32_t(pos_.size())); }
    void reserve(size_t cells, size_t rows);
    const QByteArray &buffer() const { return buf_; }
    // Some cell holds text outside the code page (rawcell cannot show it).
    bool hasextra() const { return !extra_.isEmpty(); }

private:
    int cellindex(int col, int row) const;  // -1 when the cell is not stored
    uint32_t store(const QString &text);

    QByteArray buf_;
    std::vector<uint32_t> pos_, len_;
    std::vector<uint32_t> rowstart_{0};
    QHash<quint64, QString> extra_;  // cells set beyond a row's stored cells
    int cols_ = 0;
};
