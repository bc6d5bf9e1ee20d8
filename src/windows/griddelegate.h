#pragma once
// Owner-drawn cells of the header grid: stripes, the selection, the sorted
// column's shade, the colours and faces of the display formats, and the info
// and drop marks with the zones a press on them hits.
#include "gridmodel.h"
#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

// What a mouse press on a cell hits.
enum class thit { none, button, info, action, check };
thit hittest(int storedcode, const QRect &cell, const QPoint &pos, const QString &rawtext, bool onerowselected);

// Background of a cell before the window's own colour (formats 11, 12) and
// the sorted-column shade: stripes, selection, format colours.
QColor basecolour(int viewrow, bool selected, int format, const QString &rawtext);
// Every component lowered by 0x20.
QColor sortshade(QColor c);

class tgriddelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit tgriddelegate(tgridmodel *model, QObject *parent = nullptr);

    // The owning window's colour of a cell of format 11, 12 or 24.
    std::function<QColor(int col, int row, QColor def)> gethgcolor;
    int sortcol = -1;      // shaded column, -1 = none
    bool showsort = true;  // the frame shades only while sorting is allowed

    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &index) const override;

private:
    tgridmodel *model_;
};
