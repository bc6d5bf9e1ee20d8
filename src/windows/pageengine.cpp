/*
 * The process-wide page engine turns a build's print calls into drawing on a tcanvas. begin sets
 * the fonts and line height and draws the head of page 1; the print methods then draw at the
 * current line y_, with x positions in millimetres converted by px. nextlines moves down and opens
 * a new page with its own head when the next line would not fit, and it stops at maxpages with
 * limitreached set. Calls made without a canvas, before begin or after end, draw nothing. Charts
 * are rendered to images on the user-interface thread and placed by printimage.
 */
#include "pageengine.h"
#include "canvas.h"
#include "chartimage.h"
#include <QAbstractBarSeries>
#include <QChart>
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QThread>
#include <cmath>

tpageengine &pageengine()
{
    // A function-local static, built on the first call, so every caller shares the same engine and
    // its state between begin and end.
    static tpageengine e;
    return e;
}

void tpageengine::begin(tcanvas *canvas, const tpagegeometry &g, const QString &printhead, const QString &fontname,
                        int pointsize, const QDate &today)
{
    canvas_ = canvas;
    geo_ = g;
    head_ = printhead;
    // The C locale keeps the month abbreviation the same whatever the user's locale is.
    date_ = QLocale::c().toString(today, QStringLiteral("dd MMM yyyy"));
    limit_ = false;
    // Example: pointsize 10 with fontscale 1.5 gives 15. The lower bound of 1 keeps a tiny scale
    // from producing point size 0.
    const int size = std::max(1, int(std::lrint(pointsize * g.fontscale)));
    normal_ = QFont(fontoverride.isEmpty() ? fontname : fontoverride);
    normal_.setPointSize(size);
    bold_ = normal_;
    bold_.setBold(true);
    large_ = normal_;
    large_.setPointSize(size * 2);
    // Every vertical step is a multiple of lh_: 1.2 times the normal character height, rounded. A
    // character height of 20 px gives 24.
    lh_ = std::max(1, int(std::lrint(1.2 * canvas_->charheight(normal_))));
    // Set before pagehead so the first head reads "Page : 1".
    pages_ = 1;
    pagehead();
}

void tpageengine::end() { canvas_ = nullptr; }

const QFont &tpageengine::font(QChar letter) const
{
    // The letter is case-insensitive: B is bold, L is large, and any other letter is the normal
    // font.
    switch (letter.toUpper().unicode()) {
    case 'B': return bold_;
    case 'L': return large_;
    default: return normal_;
    }
}

void tpageengine::pagehead()
{
    // The title starts one line down in a box two lines tall. The date and page number share its
    // second line, left and right, inside margins of 3 mm.
    y_ = lh_;
    const int x1 = px(3), x2 = px(geo_.widthmm - 3);
    canvas_->text(QRect(x1, y_, x2 - x1, 2 * lh_), Qt::AlignHCenter, head_, large_);
    canvas_->text(QRect(x1, y_ + lh_, x2 - x1, lh_), Qt::AlignLeft, date_, normal_);
    canvas_->text(QRect(x1, y_ + lh_, x2 - x1, lh_), Qt::AlignRight,
                  QStringLiteral("Page : ") + QString::number(pages_), normal_);
    y_ += 2 * lh_;
    // The last argument is half a millimetre in device pixels, where rule passes 1.
    canvas_->line(x1, y_ + lh_ / 2, x2, geo_.xscale / 2);
    // The body starts four lines below the top edge: one line of top space, two lines of head, one
    // line for the rule.
    y_ += lh_;
}

bool tpageengine::newpage()
{
    // cancelled is atomic, so another thread may stop a build that is running here.
    if (!canvas_ || cancelled) return false;
    // At 100 pages no page is added; pages_ stays at the limit and limit_ records that the output
    // was cut short.
    if (pages_ >= maxpages) {
        limit_ = true;
        return false;
    }
    canvas_->newpage();
    ++pages_;
    pagehead();
    return true;
}

bool tpageengine::fitlines(int n) const { return y_ + n * lh_ <= geo_.heightpx; }

bool tpageengine::nextlines(int n)
{
    if (!canvas_ || cancelled) return false;
    // The step is taken first, and only then is room checked for one more line. A block drawn at
    // the old y_ therefore stays on this page.
    y_ += n * lh_;
    // The lines advanced over belong to this page; the next one starts the body of a new page.
    if (!fitlines(1)) return newpage();
    return true;
}

void tpageengine::rule(double x1, double x2)
{
    // The rule is drawn through the middle of the current line and does not move y_.
    if (canvas_) canvas_->line(px(x1), y_ + lh_ / 2, px(x2), 1);
}

// Paragraphs split on newlines and words on single spaces, so a run of spaces gives empty words.
// An empty paragraph still yields one empty line.
QStringList tpageengine::wrap(const QString &text, const QFont &f, int width)
{
    QStringList out;
    auto push = [&](const QString &l) {
        out << l;
        // True once 10 lines are held; each caller then returns at once, so any text beyond that
        // is dropped.
        return out.size() >= 10;
    };
    for (const QString &para : text.split(u'\n')) {
        QString cur;
        const QStringList words = para.split(u' ');
        for (int i = 0; i < words.size(); ++i) {
            QString w = words[i];
            const QString trial = cur.isEmpty() ? w : cur + u' ' + w;
            // A single character is always taken into an empty line, even when it is wider than
            // the box.
            if (canvas_->textwidth(trial, f) <= width || (cur.isEmpty() && w.size() <= 1)) {
                cur = trial;
                continue;
            }
            if (!cur.isEmpty()) {
                if (push(cur)) return out;
                cur.clear();
            }
            // a word wider than the box is broken where it must be
            while (w.size() > 1 && canvas_->textwidth(w, f) > width) {
                // n starts at 1, so each piece holds at least one character and the loop always
                // makes progress. Example: with room for 4 characters, "abcdefghij" pushes "abcd"
                // and "efgh", and "ij" becomes the current line.
                int n = 1;
                while (n < w.size() && canvas_->textwidth(w.left(n + 1), f) <= width) ++n;
                if (push(w.left(n))) return out;
                w = w.mid(n);
            }
            cur = w;
        }
        if (push(cur)) return out;
    }
    return out;
}

int tpageengine::textlines(double x1, double x2, const QString &text, QChar font)
{
    // Without a canvas the answer is one line, so callers still move down.
    if (!canvas_) return 1;
    return std::clamp(int(wrap(text, this->font(font), px(x2) - px(x1)).size()), 1, 10);
}

void tpageengine::printcell(double x1, double x2, const QString &text, QChar font, QChar align, bool wrapit)
{
    if (!canvas_) return;
    const QFont &f = this->font(font);
    const int a = align.toUpper() == u'C' ? Qt::AlignHCenter : align.toUpper() == u'R' ? Qt::AlignRight : Qt::AlignLeft;
    const int left = px(x1), w = px(x2) - left;
    const QStringList lines = wrapit ? wrap(text, f, w) : QStringList{text};
    // Each wrapped line goes one line height below the one before. y_ does not move; the caller
    // must call nextlines, as printwrap does.
    for (int i = 0; i < lines.size() && i < 10; ++i) canvas_->text(QRect(left, y_ + i * lh_, w, lh_), a, lines[i], f);
}

void tpageengine::shaderow(int n)
{
    // Light grey across the whole printable width from x = 0, n lines tall from the current line.
    if (canvas_) canvas_->fill(QRect(0, y_, geo_.widthpx, n * lh_), QColor(192, 192, 192));
}

void tpageengine::printat(double x, const QString &text, QChar font)
{
    if (!canvas_) return;
    const QFont &f = this->font(font);
    // The box is the text's width plus one pixel, so the text starts at x and is not clipped.
    canvas_->text(QRect(px(x), y_, canvas_->textwidth(text, f) + 1, lh_), Qt::AlignLeft, text, f);
}

void tpageengine::printright(double x, const QString &text, QChar font)
{
    if (!canvas_) return;
    const QFont &f = this->font(font);
    const int w = canvas_->textwidth(text, f) + 1;
    // The box ends at px(x), so the text's right edge lines up on x.
    canvas_->text(QRect(px(x) - w, y_, w, lh_), Qt::AlignRight, text, f);
}

void tpageengine::printcentre(const QString &text, QChar font)
{
    if (!canvas_) return;
    // The same 3 mm margins as the page head.
    const int x1 = px(3), x2 = px(geo_.widthmm - 3);
    canvas_->text(QRect(x1, y_, x2 - x1, lh_), Qt::AlignHCenter, text, this->font(font));
}

void tpageengine::printwrap(double x1, double x2, const QString &text, QChar font)
{
    // The lines are counted first with the same width and cap of 10 that printcell uses, so the
    // step matches what is drawn.
    const int n = textlines(x1, x2, text, font);
    printcell(x1, x2, text, font, u'L', true);
    nextlines(n);
}

void tpageengine::printvertical(int x, int y, const QString &text, bool centre)
{
    if (!canvas_) return;
    const int w = canvas_->textwidth(text, normal_);
    canvas_->vertical(x, centre ? y + w / 2 : y, text, normal_);
}

QRect pageposition(int position, int w, int top, int bottom, int chartheight)
{
    // h is a sixth of the area's height. d is a fifth of it, but c is a fifth of bottom itself.
    // Example: with top 400 and bottom 3400, h = 500, c = 680, d = 600. The grid rows are then
    // 400–680, 680–1280 and 1280–1880, and position 30 runs from 1880 to 3400.
    const int h = (bottom - top) / 6, c = bottom / 5, d = (bottom - top) / 5;
    // QRect built from two points includes both corners. Subtracting 1 lets boxes that share an
    // edge meet without overlapping.
    auto box = [](int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)); };
    auto half = [&](int right, int y1, int y2) { return right ? box(w / 2, y1, w, y2) : box(0, y1, w / 2, y2); };
    auto third = [&](int i, int y1, int y2) { return box(i * w / 3, y1, (i + 1) * w / 3, y2); };
    switch (position) {
    case 1:
    // position − 1 is 0 for the left half and 1 for the right.
    case 2: return half(position - 1, top, top + h);
    case 3:
    case 4: return half(position - 3, top + h, top + 2 * h);
    case 5:
    case 6: return half(position - 5, top + 2 * h, top + 3 * h);
    case 61:
    case 62: return half(position - 61, top + 3 * h, top + 4 * h);
    // Position 7 takes the last two of the six rows.
    case 7: return box(0, top + 4 * h, w, bottom);
    case 8: return box(0, top, w, bottom / 2);
    case 9: return box(0, bottom / 2, w, bottom);
    // The product is used as the lower edge itself, capped at bottom. Example: chartheight 400 and
    // an area 3500 high give 20 × 50 = 1000.
    case 10: return box(0, top, w, std::min(bottom, (chartheight / 20) * ((bottom - top) / 70)));
    case 31:
    case 32:
    case 33: return third(position - 31, top, c);
    case 34:
    case 35:
    case 36: return third(position - 34, c, c + d);
    case 37:
    case 38:
    case 39: return third(position - 37, c + d, c + 2 * d);
    case 30: return box(0, c + 2 * d, w, bottom);
    // An empty rectangle makes printchart return false.
    default: return {};
    }
}

void tpageengine::printimage(const QImage &img, const QRect &pixels)
{
    // A null image or an empty rectangle draws nothing.
    if (canvas_ && !img.isNull() && !pixels.isEmpty()) canvas_->image(pixels, img);
}

namespace {
bool guithread()
{
    // Also false when no application object exists.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}
}  // namespace

// The chart is laid out at the rectangle's size in screen pixels, so its
// fonts keep their share of the page on a printer of any resolution, and
// drawn at no less than twice the screen's resolution.
static QImage pageimage(QChart *chart, const QRect &r, double xscale)
{
    // Pixels per millimetre × 25.4 / 96 gives device pixels per screen pixel. A 600 dpi printer
    // has xscale ≈ 23.6, so scale is 6.25, and a rectangle 1250 px wide is laid out as a chart 200
    // px wide.
    const double scale = xscale > 0 ? xscale * 25.4 / 96 : 1;  // device pixels a screen pixel
    const QSize logical = (QSizeF(r.size()) / scale).toSize();
    return chartimage(chart, logical, std::max(2.0, scale));
}

bool tpageengine::printchart(QChart *chart, int position)
{
    if (!canvas_ || !chart || !guithread()) return false;
    // The chart is placed from the current line downwards. Only position 10 uses the chart's own
    // height. y_ is not moved.
    const QRect r = pageposition(position, geo_.widthpx, y_, geo_.heightpx, int(chart->size().height()));
    if (r.isEmpty()) return false;
    printimage(pageimage(chart, r, geo_.xscale), r);
    return true;
}

bool tpageengine::printbars(const QChart *chart, const QAbstractBarSeries *bars, const QRect &pixels)
{
    if (!canvas_ || !bars || pixels.isEmpty() || !guithread()) return false;
    // The copy is owned here and destroyed after drawing, so the caller's chart is left as it was.
    const std::unique_ptr<QChart> copy = barchart(chart, bars);
    printimage(pageimage(copy.get(), pixels, geo_.xscale), pixels);
    return true;
}
