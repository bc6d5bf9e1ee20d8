/*
 * Paints the header grid's cells and locates clicks within them. Both use the same zone widths.
 * The background comes from row striping, selection, state words in formats 6 and 7, an optional
 * gethgcolor callback and a sort-column shade. Content is drawn per format as a percentage bar, a
 * check box, a button, wrapped text or single-line text. An info disc goes at the left and an edit
 * triangle at the right. hittest maps a press to those same areas so clicks match what paint
 * draws.
 */
#include "griddelegate.h"
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {
const QColor white(0xFF, 0xFF, 0xFF);
const QColor stripe(0xE0, 0xE0, 0xE0);
const QColor selected(0xFF, 0xFF, 0x80);
const QColor red(0xFF, 0x80, 0x80);
const QColor green(0x80, 0xFF, 0x80);
const QColor lightblue(0x80, 0x80, 0xFF);
const QColor bargrey(0xA0, 0xA0, 0xA4);
constexpr int infozone = 11;
constexpr int dropzone = 14;
// The button click zone (14) is wider than the space the text gives up to the triangle (12); the
// info strip is 11 pixels for both.
constexpr int dropspace = 12;
}  // namespace

// The order matters: the button zone is tested before the info strip, and both only when one row
// is selected. With cell right 200, x 190 is past 186 and hits the button.
thit hittest(int storedcode, const QRect &cell, const QPoint &pos, const QString &rawtext, bool onerowselected)
{
    const tcolcode k = decodecolcode(storedcode);
    const int code = storedcode < 0 ? -storedcode : storedcode;
    if (onerowselected && k.edit != tcolcode::nomark && pos.x() > cell.right() - dropzone) return thit::button;
    if (onerowselected && k.info && pos.x() < cell.left() + infozone) return thit::info;
    // Compares the absolute stored code itself with 15 and 18, not the decoded format.
    if (code == 15 && !rawtext.isEmpty()) return thit::action;
    if (code == 18 && (rawtext.startsWith(u'0') || rawtext.startsWith(u'1'))) return thit::check;
    return thit::none;
}

QColor basecolour(int viewrow, bool sel, int format, const QString &raw)
{
    // Even rows are white and odd rows grey; selection overrides both.
    QColor c = (viewrow % 2 == 0) ? white : stripe;
    if (sel) c = selected;
    // Formats 6 and 7 override selection as well; in format 6 anything but exactly "YES", empty
    // included, is red.
    if (format == 6) c = raw == QLatin1String("YES") ? green : red;
    if (format == 7) {
        if (raw == QLatin1String("UNAVAILABLE") || raw == QLatin1String("DESTROYED"))
            c = red;
        else if (raw == QLatin1String("READONLY"))
            c = lightblue;
    }
    return c;
}

QColor sortshade(QColor c)
{
    // Each channel loses 0x20, floored at zero, so white becomes 0xDF grey.
    return QColor(std::max(0, c.red() - 0x20), std::max(0, c.green() - 0x20), std::max(0, c.blue() - 0x20));
}

tgriddelegate::tgriddelegate(tgridmodel *model, QObject *parent) : QStyledItemDelegate(parent), model_(model) {}

QSize tgriddelegate::sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &index) const
{
    const tcolcode k = decodecolcode(model_->columns()[size_t(index.column())].code);
    // Every format but 11 has a fixed height of 18 at the column's width.
    if (k.format != 11) return {model_->columns()[size_t(index.column())].width, 18};
    const int w = opt.rect.width() > 0 ? opt.rect.width() : model_->columns()[size_t(index.column())].width;
    // Wrapped text is measured 6 pixels narrower than the cell (at least 20), then given 4 pixels
    // of padding and a floor of 18.
    const QRect r = opt.fontMetrics.boundingRect(QRect(0, 0, std::max(20, w - 6), 10000), Qt::TextWordWrap,
                                                 model_->celltext(index.column(), index.row()));
    return {w, std::max(18, r.height() + 4)};
}

void tgriddelegate::paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const
{
    const int col = index.column(), row = index.row();
    const tgridcolumn &cd = model_->columns()[size_t(col)];
    const tcolcode k = decodecolcode(cd.code);
    const QString raw = model_->rawtext(col, row);
    const QString text = model_->celltext(col, row);
    const QRect r = opt.rect;

    QColor bg = basecolour(row, opt.state & QStyle::State_Selected, k.format, raw);
    // The callback may recolour only formats 11 and 12 here; format 24 also uses it for its bar.
    if ((k.format == 11 || k.format == 12) && gethgcolor) bg = gethgcolor(col, row, bg);
    if (showsort && col == sortcol) bg = sortshade(bg);
    // The painter state is saved so pen, brush, font and antialiasing set below do not leak into
    // the next cell.
    p->save();
    p->fillRect(r, bg);
    p->setPen(Qt::black);

    // The text area drops 2 pixels and, as needed, yields dropspace on the right, infozone on the
    // left, and 5 more pixels when left aligned.
    QRect tr = r.adjusted(0, 2, 0, 0);
    const bool infoshown = k.info && !raw.isEmpty();
    if (k.edit != tcolcode::nomark) tr.setRight(tr.right() - dropspace);
    if (infoshown) tr.setLeft(tr.left() + infozone);
    const Qt::Alignment h = cd.centred ? Qt::AlignHCenter : Qt::AlignLeft;
    if (!cd.centred) tr.setLeft(tr.left() + 5);

    switch (k.format) {
    case 24: {
        bool ok = false;
        int pct = raw.trimmed().toInt(&ok);
        // Non-numbers and values at or below zero draw a 1 percent bar; over 100 is clamped, and
        // 50 in a 120-pixel cell gives 60 pixels.
        if (!ok || pct <= 0) pct = 1;
        pct = std::min(pct, 100);
        QColor bar = gethgcolor ? gethgcolor(col, row, bargrey) : bargrey;
        p->fillRect(QRect(r.left(), r.top() + 3, r.width() * pct / 100, std::max(0, r.height() - 6)), bar);
        p->drawText(tr, h | Qt::AlignTop, text);
        break;
    }
    case 18:
        // Only values starting with "0" or "1" draw a box, unchecked or checked; other cells stay
        // blank.
        if (raw.startsWith(u'0') || raw.startsWith(u'1')) {
            QStyleOptionButton cb;
            cb.rect = QRect(r.center().x() - 7, r.center().y() - 6, 14, 12);
            cb.state = QStyle::State_Enabled | (raw.startsWith(u'1') ? QStyle::State_On : QStyle::State_Off);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &cb, p);
        }
        break;
    case 15:
        if (!raw.isEmpty()) {
            QStyleOptionButton b;
            b.rect = r.adjusted(1, 1, -1, -1);
            b.state = QStyle::State_Enabled | QStyle::State_Raised;
            QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &b, p);
            p->drawText(r.adjusted(0, 2, 0, 0), Qt::AlignCenter, text);
        }
        break;
    case 11: p->drawText(tr, h | Qt::AlignTop | Qt::TextWordWrap, text); break;
    default: p->drawText(tr, h | Qt::AlignTop, opt.fontMetrics.elidedText(text, Qt::ElideNone, tr.width()));
    }

    if (infoshown) {
        // a small blue "i" disc
        const QRect m(r.left() + 1, r.center().y() - 4, 9, 9);
        p->setRenderHint(QPainter::Antialiasing);
        p->setBrush(QColor(0x30, 0x60, 0xC0));
        p->setPen(Qt::NoPen);
        p->drawEllipse(m);
        p->setPen(Qt::white);
        QFont f = p->font();
        f.setPixelSize(8);
        f.setBold(true);
        p->setFont(f);
        p->drawText(m, Qt::AlignCenter, QStringLiteral("i"));
    }
    if (k.edit != tcolcode::nomark) {
        // The triangle is centred 6 pixels from the right; a dropdown points down, every other
        // edit mark points left.
        const int cx = r.right() - 6, cy = r.center().y();
        QPainterPath tri;
        if (k.edit == tcolcode::dropdown) {
            tri.moveTo(cx - 4, cy - 2);
            tri.lineTo(cx + 4, cy - 2);
            tri.lineTo(cx, cy + 2);
        } else {
            tri.moveTo(cx + 2, cy - 4);
            tri.lineTo(cx + 2, cy + 4);
            tri.lineTo(cx - 2, cy);
        }
        tri.closeSubpath();
        p->setRenderHint(QPainter::Antialiasing);
        p->fillPath(tri, Qt::black);
    }
    p->restore();
}
