#pragma once
// The rows a header grid shows: one or more reply grids (one per server in a
// multi-server build) kept as they arrived, a sorted order over all of them,
// and the filtered subset that is on screen. Nothing is converted to QString
// until a cell is painted, so a million-row reply costs its bytes plus two
// row indexes.
#include "core/grid.h"
#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A column code as the designs store it (negated): thousands = info mark,
// hundreds = drop mark, last two digits = display format.
struct tcolcode
{
    enum { nomark = 0, dropdown = 1, dropleft = 2 };
    bool info = false;
    int edit = nomark;
    int format = 1;
    bool operator==(const tcolcode &) const = default;
};
tcolcode decodecolcode(int stored);

struct tgridcolumn
{
    QString title;
    int code = -1;         // stored (negated) column code
    bool textsort = true;  // false: the column sorts by value
    bool centred = false;
    int width = 80;
};

// Cell access over several grids as if they were one. A data row is the
// position in the concatenation of the blocks, in arrival order.
class tgriddata
{
public:
    void clear();
    // obj: the object of column 0 for every row of the block (a server's
    // collector index), unless rowobj gives one per row.
    void addblock(std::shared_ptr<tgrid> g, int obj = -1, std::vector<int> rowobj = {});
    uint32_t rows() const { return total_; }
    int cols() const { return cols_; }
    int blockcount() const { return int(blocks_.size()); }

    // Wire bytes of a cell; a cell set later with characters outside the code
    // page comes back converted into scratch.
    QByteArrayView rawcell(int col, uint32_t row, QByteArray &scratch) const;
    QString cell(int col, uint32_t row) const;
    void setcell(int col, uint32_t row, const QString &text);
    int obj(uint32_t row) const;

    // Visits every row in data order: f(const tgrid &, int localrow, uint32_t datarow).
    template <class F> void forrows(F &&f) const
    {
        uint32_t d = 0;
        for (const auto &b : blocks_)
            for (int r = 0, n = b.g->rows(); r < n; ++r, ++d) f(*b.g, r, d);
    }

private:
    struct block
    {
        std::shared_ptr<tgrid> g;
        uint32_t first = 0;
        int obj = -1;
        std::vector<int> rowobj;
    };
    const block &find(uint32_t row, int &local) const;
    std::vector<block> blocks_;
    uint32_t total_ = 0;
    int cols_ = 0;
};

// Separators a numeric column is read with.
struct tnumsep
{
    char decimal = '.';
    char thousands = ',';
};
// Decided from every cell of the column, not the first one alone: a
// separator that occurs twice in a cell or before the other one groups
// digits, one followed by other than three digits is decimal; no evidence
// keeps the viewer's decimal separator.
tnumsep numseparators(const tgriddata &d, int col, char fallbackdecimal);
// The value of a number text; 0 when it is not a number.
double numvalue(QByteArrayView text, tnumsep sep);

// Case-folded, accent-blind ordering of Windows-1252 text, raw bytes breaking ties.
int textcompare(QByteArrayView a, QByteArrayView b);

// order sorted by one column; equal keys keep their place in order. Works on
// its arguments only, so it may run off the user-interface thread.
std::vector<uint32_t> sortedorder(const tgriddata &data, int col, bool textsort, bool ascending,
                                  std::vector<uint32_t> order, char fallbackdecimal);

// The rows of order whose flag is set; all of them for an empty match.
std::vector<uint32_t> filteredorder(const std::vector<uint32_t> &order, const std::vector<uint8_t> &match);

class tgridmodel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit tgridmodel(QObject *parent = nullptr);

    void setcolumns(std::vector<tgridcolumn> cols);
    const std::vector<tgridcolumn> &columns() const { return cols_; }
    tgridcolumn &column(int c) { return cols_[size_t(c)]; }

    // Replaces the rows; the view shows all of them in arrival order, or
    // none until setview when arrange is false (the caller sorts them first).
    void setdata(tgriddata d, bool arrange = true);
    const tgriddata &griddata() const { return data_; }

    // Sorts every row by one column; equal keys keep their order.
    void sortby(int col, bool ascending);
    int sortcol() const { return sortcol_; }

    // Shows the rows whose flag is set (indexed by data row), in sorted
    // order; an empty mask shows all.
    void setmatches(std::vector<uint8_t> match);
    // A sorted order (every data row) and optionally new filter flags at once.
    // visible, when given, is what filteredorder(order, match) gives.
    void setview(std::vector<uint32_t> order, int sortcol, std::optional<std::vector<uint8_t>> match,
                 std::optional<std::vector<uint32_t>> visible = std::nullopt);
    const std::vector<uint32_t> &order() const { return order_; }
    const std::vector<uint8_t> &matches() const { return match_; }

    int datarow(int viewrow) const { return int(visible_[size_t(viewrow)]); }
    int visiblerows() const { return int(visible_.size()); }
    QString rawtext(int col, int viewrow) const;
    QString celltext(int col, int viewrow) const;  // rendered for the column's format
    void setrawtext(int col, int viewrow, const QString &text);
    int rowobj(int viewrow) const { return data_.obj(visible_[size_t(viewrow)]); }
    // First visible row whose cell equals text, or -1.
    int findrow(int col, const QString &text) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    void rebuildvisible();
    tgriddata data_;
    std::vector<tgridcolumn> cols_;
    std::vector<uint32_t> order_;    // every data row, sorted
    std::vector<uint32_t> visible_;  // the filtered part of order_
    std::vector<uint8_t> match_;
    int sortcol_ = -1;
};
