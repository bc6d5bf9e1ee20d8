#include "canvas.h"
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

void tpaintercanvas::newpage() { dev_->newPage(); }

int tpaintercanvas::charheight(const QFont &f) { return QFontMetrics(f, dev_).height(); }

int tpaintercanvas::textwidth(const QString &text, const QFont &f)
{
    return QFontMetrics(f, dev_).horizontalAdvance(text);
}

void tpaintercanvas::text(const QRect &box, int align, const QString &text, const QFont &f)
{
    p_->setFont(f);
    p_->setPen(Qt::black);
    p_->drawText(box, align | Qt::AlignTop | Qt::TextSingleLine, text);
}

void tpaintercanvas::line(int x1, int y, int x2, double penwidth)
{
    QPen pen(Qt::black);
    pen.setWidthF(penwidth);
    p_->setPen(pen);
    p_->drawLine(x1, y, x2, y);
}

void tpaintercanvas::fill(const QRect &r, const QColor &c) { p_->fillRect(r, c); }

void tpaintercanvas::vertical(int x, int y, const QString &text, const QFont &f)
{
    p_->save();
    p_->setFont(f);
    p_->setPen(Qt::black);
    p_->translate(x, y);
    p_->rotate(270);
    p_->drawText(0, 0, text);
    p_->restore();
}

void tpaintercanvas::image(const QRect &r, const QImage &img)
{
    p_->save();
    p_->setRenderHint(QPainter::SmoothPixmapTransform);
    p_->drawImage(r, img);
    p_->restore();
}

std::pair<int, int> printrange(int from, int to, int built)
{
    built = std::max(1, built);
    if (from < 1 || from > built) from = 1;
    if (to < 1 || to > built) to = built;
    return {from, std::max(from, to)};
}
