#include "hintbody.h"
#include "core/debuglog.h"
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>
#include <exception>

namespace {
QFont blockfont(const thintblock &b)
{
    QFont f(b.font);
    f.setBold(b.bold);
    return f;
}
}  // namespace

std::vector<tplacedline> hintlayout(const std::vector<thintblock> &blocks, int width, int *height)
{
    std::vector<tplacedline> out;
    qreal y = 0, lasttop = 0, lastright = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const thintblock &b = blocks[i];
        const QFont f = blockfont(b);
        const QFontMetricsF fm(f);
        QString text = b.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QChar::LineSeparator);
        QTextLayout tl(text, f);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        tl.setTextOption(opt);
        tl.beginLayout();
        bool first = true;
        qreal liney = b.sameline && !out.empty() ? lasttop : y;
        for (;;) {
            QTextLine line = tl.createLine();
            if (!line.isValid()) break;
            qreal x = b.margin;
            if (first && b.sameline && !out.empty()) x = std::max<qreal>(b.margin, lastright + fm.horizontalAdvance(u' '));
            line.setLineWidth(std::max<qreal>(20, width - x - 5));
            const QString t = text.mid(line.textStart(), line.textLength()).trimmed();
            if (!t.isEmpty() || !first) {
                out.push_back({int(i), t, QPointF(x, liney)});
                lasttop = liney;
                lastright = x + fm.horizontalAdvance(t);
                liney += fm.height();
            }
            first = false;
        }
        tl.endLayout();
        y = std::max(y, liney);
    }
    if (height) *height = int(y + 0.5) + 5;
    return out;
}

Thintbody::Thintbody(QWidget *parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(wheelstep);
}

void Thintbody::setblocks(std::vector<thintblock> blocks, QString plain)
{
    blocks_ = std::move(blocks);
    plain_ = std::move(plain);
    relayout();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void Thintbody::relayout()
{
    int h = 0;
    lines_ = hintlayout(blocks_, viewport()->width(), &h);
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void Thintbody::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    relayout();
}

void Thintbody::wheelEvent(QWheelEvent *e)
{
    const int notches = e->angleDelta().y() / 120;
    if (notches == 0) return QAbstractScrollArea::wheelEvent(e);
    verticalScrollBar()->setValue(verticalScrollBar()->value() - notches * wheelstep);
    e->accept();
}

void Thintbody::paintEvent(QPaintEvent *)
{
    // a text the panel cannot draw must not take the dialog down
    try {
        QPainter p(viewport());
        const int top = verticalScrollBar()->value();
        for (const tplacedline &l : lines_) {
            const thintblock &b = blocks_.at(size_t(l.block));
            p.setFont(blockfont(b));
            p.setPen(b.colour);
            const QFontMetricsF fm(p.font());
            p.drawText(QPointF(l.at.x(), l.at.y() - top + fm.ascent()), l.text);
        }
    } catch (const std::exception &ex) {
        logline(QStringLiteral("hintdisp pbpaint exception : ") + QString::fromLocal8Bit(ex.what()));
    }
}
