#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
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
//
// A table taken over in its wire form keeps only where each row ends and
// finds a row's cells when they are read: a 40 MB reply then costs little
// more than its own bytes, and building it touches few fresh pages. The
// first change to such a grid builds the cell index.
class tgrid
{
public:
    tgrid() = default;

    // The row counter: rows that hold data (0 for an empty table).
    int rows() const { return wire_ ? int(wend_.size()) : int(rowstart_.size()) - 1; }
    int cols() const { return cols_; }
    void setcols(int n)
    {
        if (n != cols_) exact_ = false;  // rows would need padding or cutting on the wire
        cols_ = n < 0 ? 0 : n;
    }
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
        if (wire_) indexcells();
        pos_.push_back(start);
        len_.push_back(length);
    }
    void endrow()
    {
        if (wire_) indexcells();
        rowstart_.push_back(uint32_t(pos_.size()));
    }
    void reserve(size_t cells, size_t rows);
    const QByteArray &buffer() const { return buf_; }

    // Building from the table wire form: each cell ended by a column
    // separator, each row by a row separator after that. rowends holds, per
    // row, the offset of its row separator (for an unfinished last row, the
    // end of its cells). A row's cells are its separator-ended pieces plus a
    // last piece without separator when that is not empty. A cell longer than
    // cellcap bytes reads as its first cellcap - 1 (0: no cut).
    // exact promises that bytes are the wire form of the table and nothing
    // else: every row complete with cols >= 1 cells, no cell holding a row
    // separator or a zero byte, none longer than cellcap.
    void adoptwire(QByteArray bytes, QList<uint32_t> rowends, int cols, uint32_t cellcap, bool exact);
    // Joining replies: the rows of grids in wire form one after another,
    // each led by one more cell (leads[i] for the rows of parts[i]), copied a
    // row at a time. False, and nothing changed, when a part is not in wire
    // form (or was changed), the parts cut cells at different lengths, or a
    // lead holds a separator.
    bool joinwire(const std::vector<const tgrid *> &parts, const std::vector<QByteArray> &leads);
    // buffer() is the table's wire form as it would be sent.
    bool isexactwire() const { return wire_ && exact_; }
    // Some cell holds text outside the code page (rawcell cannot show it).
    bool hasextra() const { return !extra_.isEmpty(); }

private:
    int cellindex(int col, int row) const;  // -1 when the cell is not stored
    uint32_t store(const QString &text);
    // Wire form: the bytes of a row, and of one of its cells.
    void rowspan(int row, uint32_t &start, uint32_t &end) const;
    bool wirecell(int col, int row, uint32_t &start, uint32_t &length) const;
    uint32_t cut(uint32_t length) const { return cap_ && length > cap_ ? cap_ - 1 : length; }
    void indexcells();  // wire form to a cell index, before any change

    QByteArray buf_;
    std::vector<uint32_t> pos_, len_;
    std::vector<uint32_t> rowstart_{0};
    QHash<quint64, QString> extra_;  // cells set beyond a row's stored cells
    QList<uint32_t> wend_;           // wire form: where each row ends
    uint32_t cap_ = 0;
    int cols_ = 0;
    bool wire_ = false, exact_ = false;
};
