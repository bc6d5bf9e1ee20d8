/*
 * Records each page's drawing calls as plain lists of texts, rules, shaded rectangles and
 * pictures, and turns them into RTF only when document() is called. Fonts are measured on a small
 * image whose resolution comes from the paper's pixels per millimetre, so widths and heights match
 * the pixel coordinates the calls use. writepage() rebuilds a page from top to bottom as
 * exact-height paragraphs, converting pixels to twips. document() wraps the pages in the header,
 * font table and page setup, and save() writes that text through a temporary file.
 */
#include "rtfcanvas.h"
#include <QBuffer>
#include <QFontMetrics>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

QByteArray rtfescape(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20 || (u >= 0x7f && u < 0xa0)) {
            out += ' ';
        } else if (u < 0x7f) {
            out += char(u);
        } else if (u <= 0xff) {
            // Latin-1 letters are the same bytes in the document's code page
            static const char hex[] = "0123456789abcdef";
            out += "\\'";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            // a signed 16-bit number, one unit each half of a surrogate pair
            out += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
        }
    }
    return out;
}

trtfcanvas::trtfcanvas(const trtfpaper &paper) : paper_(paper), metrics_(1, 1, QImage::Format_RGB32)
{
    // Dots per metre from pixels per millimetre: the default 96/25.4 px/mm gives 3780, which is 96
    // dpi. QFontMetrics on this image therefore measures in the same pixels the page engine draws
    // in.
    const int dpm = int(std::lrint(paper.pxpermm * 1000));
    metrics_.setDotsPerMeterX(dpm);
    metrics_.setDotsPerMeterY(dpm);
    // One page exists from the start, so pages_.back() in the drawing calls always has a page to
    // append to.
    pages_.emplace_back();
}

void trtfcanvas::newpage() { pages_.emplace_back(); }

int trtfcanvas::charheight(const QFont &f) { return QFontMetrics(f, &metrics_).height(); }

int trtfcanvas::textwidth(const QString &text, const QFont &f)
{
    return QFontMetrics(f, &metrics_).horizontalAdvance(text);
}

int trtfcanvas::fontindex(const QString &family)
{
    // Each family gets one entry, and its position is the \f number in the font table, so the
    // order of first use fixes the numbering.
    const qsizetype i = fonts_.indexOf(family);
    if (i >= 0) return int(i);
    fonts_ << family;
    return int(fonts_.size() - 1);
}

void trtfcanvas::text(const QRect &box, int align, const QString &text, const QFont &f)
{
    // RTF sizes are half points, so 10 pt gives 20. A size under 1 pt, or a pixel-sized font whose
    // pointSizeF() is -1, falls to the minimum of 2.
    const int halfpts = std::max(2, int(std::lrint(f.pointSizeF() * 2)));
    pages_.back().texts.push_back({box, align, text, fontindex(f.family()), halfpts, f.bold()});
}

void trtfcanvas::line(int x1, int y, int x2, double penwidth) { pages_.back().lines.push_back({x1, y, x2, penwidth}); }

// The colour is dropped: every fill is shaded with the one grey of the colour table.
void trtfcanvas::fill(const QRect &r, const QColor &) { pages_.back().fills.push_back(r); }

void trtfcanvas::vertical(int x, int y, const QString &text, const QFont &f)
{
    // A flowing document has no rotated text: the text is set upright where
    // its reading starts.
    const int h = charheight(f);
    // The box is one character high, ends at y, and is one pixel wider than the measured text.
    this->text(QRect(x, y - h, textwidth(text, f) + 1, h), Qt::AlignLeft, text, f);
}

void trtfcanvas::image(const QRect &r, const QImage &img) { pages_.back().images.push_back({r, img}); }

// Pixels to twips through millimetres: at the default 96/25.4 px/mm each pixel is 15 twips, so 100
// px gives 1500.
int trtfcanvas::twips(int px) const { return int(std::lrint(px / paper_.pxpermm * 1440 / 25.4)); }

namespace {
// Example: 10 mm gives 566.9, rounded to 567 twips.
int mmtwips(double mm) { return int(std::lrint(mm * 1440 / 25.4)); }

QByteArray num(int n) { return QByteArray::number(n); }
}  // namespace

void trtfcanvas::writepage(QByteArray &out, const page &p) const
{
    // This is the text width between the margins, used to clamp tab stops and rule indents. The
    // default paper with 10 mm margins gives 190 mm, or 7480 twips.
    const int bodyw = mmtwips(paper_.sizemm.width() - paper_.marginsmm.left() - paper_.marginsmm.right());
    // Everything on the page becomes a paragraph at the height it was drawn.
    enum kind { rule, texts };
    struct elem
    {
        int top, bottom;
        kind what;
        size_t first, count;  // a rule, or a run of sorted texts
    };
    std::vector<elem> elems;
    // Each rule becomes its own element, one pixel high. Because rules are added before the texts,
    // the stable sort below keeps a rule ahead of a text line that starts at the same height.
    for (size_t i = 0; i < p.lines.size(); ++i) elems.push_back({p.lines[i].y, p.lines[i].y + 1, rule, i, 1});

    // This is the x a text hangs on, which becomes its tab stop: the box centre for centred text,
    // the right edge for right-aligned text, and the left edge otherwise.
    auto anchor = [](const textop &t) {
        return t.align & Qt::AlignHCenter ? t.box.left() + t.box.width() / 2
               : t.align & Qt::AlignRight ? t.box.left() + t.box.width()
                                          : t.box.left();
    };
    std::vector<textop> sorted = p.texts;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const textop &a, const textop &b) { return a.box.top() < b.box.top(); });
    // Texts whose boxes overlap in height share a line (the page head's title
    // and its date line).
    for (size_t i = 0; i < sorted.size();) {
        // Example: a box at top 0, height 20, and one at top 10, height 15, overlap, so bottom
        // grows to 25 and both form one element. A box at top 25 starts a new element.
        const int top = sorted[i].box.top();
        // A zero or negative height counts as one pixel, so even an empty box spans a line.
        int bottom = top + std::max(1, sorted[i].box.height());
        size_t j = i + 1;
        while (j < sorted.size() && sorted[j].box.top() < bottom) {
            bottom = std::max(bottom, sorted[j].box.top() + std::max(1, sorted[j].box.height()));
            ++j;
        }
        // Within a line the texts go left to right by anchor, the order their tab stops must
        // follow.
        std::stable_sort(sorted.begin() + qsizetype(i), sorted.begin() + qsizetype(j),
                         [&](const textop &a, const textop &b) { return anchor(a) < anchor(b); });
        elems.push_back({top, bottom, texts, i, j - i});
        i = j;
    }
    // Rules and text lines are merged here into one top-down sequence.
    std::stable_sort(elems.begin(), elems.end(), [](const elem &a, const elem &b) { return a.top < b.top; });

    int cursor = 0;  // twips from the top of the body
    // Pictures are written first and placed by their own coordinates relative to the margins, so
    // they do not depend on the paragraph flow.
    if (!p.images.empty()) {
        // Pictures float where they were drawn, behind the text, and take
        // no room from it: a one-twip paragraph anchors them to the page.
        out += "\\pard\\plain\\sb0\\sa0\\sl-1\\slmult0\\fs2";
        for (const imageop &im : p.images) {
            QByteArray png;
            // Each picture is encoded as PNG in memory and written as hex, in lines of 128
            // characters.
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            im.img.save(&buf, "PNG");
            const QRect &r = im.r;
            out += "{\\shp{\\*\\shpinst\\shpleft" + num(twips(r.left())) + "\\shptop" + num(twips(r.top())) +
                   "\\shpright" + num(twips(r.left() + r.width())) + "\\shpbottom" + num(twips(r.top() + r.height())) +
                   "\\shpfhdr0\\shpbxmargin\\shpbymargin\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz0"
                   "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn posrelh}{\\sv 0}}{\\sp{\\sn posrelv}{\\sv 0}}"
                   "{\\sp{\\sn fBehindDocument}{\\sv 1}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw" +
                   num(im.img.width()) + "\\pich" + num(im.img.height()) + "\\picwgoal" + num(twips(r.width())) +
                   "\\pichgoal" + num(twips(r.height())) + '\n';
            const QByteArray hex = png.toHex();
            for (qsizetype at = 0; at < hex.size(); at += 128) out += hex.mid(at, 128) + '\n';
            out += "}}}}}";
        }
        out += "\\par\n";
        // The anchor paragraph already used one twip, so the first element's gap is measured from
        // there.
        cursor = 1;
    }
    for (const elem &e : elems) {
        const int top = twips(e.top);
        // Keeping the height at least one twip keeps the exact line spacing \sl-N from being zero.
        const int height = std::max(1, twips(e.bottom) - top);
        // cursor is where the previous paragraph ended, and the distance to this element's top
        // becomes the space before it. Example: cursor 1200 and an element from 100 to 120 px
        // (1500 to 1800 twips) give \sb300, height 300 and cursor 1800. An element starting above
        // cursor gets no gap and is pushed below the previous one.
        const int gap = std::max(0, top - cursor);
        cursor = std::max(cursor, top) + height;
        out += "\\pard\\plain\\sb" + num(gap) + "\\sa0";
        if (e.what == rule) {
            const lineop &l = p.lines[e.first];
            // The indents come from the body's left and right edges, clamped into the body.
            // Example at the defaults: a rule from 0 to 100 px gives \li0 and \ri7480-1500=5980.
            const int x1 = std::clamp(twips(std::min(l.x1, l.x2)), 0, bodyw);
            const int x2 = std::clamp(twips(std::max(l.x1, l.x2)), 0, bodyw);
            // The pen width in twips becomes the thickness of the top border, held between 2 and
            // 75.
            const int w = std::clamp(int(std::lrint(l.pen / paper_.pxpermm * 1440 / 25.4)), 2, 75);
            out += "\\li" + num(x1) + "\\ri" + num(bodyw - x2) + "\\sl-" + num(height) +
                   "\\slmult0\\brdrt\\brdrs\\brdrw" + num(w) + "\\brsp0\\fs2\\par\n";
            continue;
        }
        out += "\\li0\\ri0\\sl-" + num(height) + "\\slmult0";
        // A line is shaded when its vertical middle, in pixels, lies inside any fill rectangle;
        // \cbpat2 picks the grey, entry 2 of the colour table.
        const int mid = (e.top + e.bottom) / 2;
        for (const QRect &f : p.fills)
            if (mid >= f.top() && mid < f.top() + f.height()) {
                out += "\\cbpat2";
                break;
            }
        QByteArray tabs, runs;
        // last is the previous tab stop. A text whose anchor is not to its right gets no new stop
        // and is joined to the previous text with a blank.
        int last = 0;
        for (size_t k = e.first; k < e.first + e.count; ++k) {
            const textop &t = sorted[k];
            const int at = std::clamp(twips(anchor(t)), 0, bodyw);
            // Example: left-aligned texts at 0 and 50 px. The first is not right of last=0, so it
            // starts at the margin without a tab. The second gets \tx750 and a \tab.
            if (at > last) {
                // The stop type follows the alignment: centred, right, or left, which needs no
                // keyword.
                tabs += t.align & Qt::AlignHCenter ? "\\tqc" : t.align & Qt::AlignRight ? "\\tqr" : "";
                tabs += "\\tx" + num(at);
                runs += "\\tab";
                last = at;
            } else if (k > e.first) {
                runs += ' ';
            }
            // Each text is a group of its own with font number, half-point size and bold, so its
            // formatting ends with it.
            runs += "{\\f" + num(t.font) + "\\fs" + num(t.halfpts) + (t.bold ? "\\b " : " ") + rtfescape(t.s) + '}';
        }
        // The tab stops go into the paragraph properties ahead of the runs; the blank ends the
        // last control word.
        out += tabs + ' ' + runs + "\\par\n";
    }
}

QByteArray trtfcanvas::document(const QString &title) const
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    // Arial stands in as font 0 when nothing was drawn, so \deff0 still names a font.
    const QStringList fonts = fonts_.isEmpty() ? QStringList{QStringLiteral("Arial")} : fonts_;
    for (qsizetype i = 0; i < fonts.size(); ++i)
        out += "{\\f" + num(int(i)) + "\\fnil\\fcharset0 " + rtfescape(fonts[i]) + ";}";
    // Entry 0 is the default colour, 1 is black and 2 is the grey used by \cbpat2.
    out += "}\n{\\colortbl;\\red0\\green0\\blue0;\\red192\\green192\\blue192;}\n";
    out += "{\\info{\\title " + rtfescape(title) + "}{\\author Korvala}}\n";
    // The bottom margin is smaller than the page engine's, so that rounding
    // in a word processor never pushes a page's last line onto a sheet of
    // its own.
    out += "\\paperw" + num(mmtwips(paper_.sizemm.width())) + "\\paperh" + num(mmtwips(paper_.sizemm.height())) +
           "\\margl" + num(mmtwips(paper_.marginsmm.left())) + "\\margr" + num(mmtwips(paper_.marginsmm.right())) +
           "\\margt" + num(mmtwips(paper_.marginsmm.top())) + "\\margb" + num(mmtwips(paper_.marginsmm.bottom() / 2));
    // Paper wider than it is high is marked landscape.
    if (paper_.sizemm.width() > paper_.sizemm.height()) out += "\\landscape";
    out += "\n\\sectd\n";
    for (size_t i = 0; i < pages_.size(); ++i) {
        // The break sits in a paragraph of its own, one twip high.
        if (i > 0) out += "\\pard\\plain\\sb0\\sa0\\sl-1\\slmult0\\fs2\\page\\par\n";
        // Each page restarts its cursor at 0, since after \page the text resumes at the top of the
        // body.
        writepage(out, pages_[i]);
    }
    out += "}\n";
    return out;
}

bool trtfcanvas::save(const QString &path, const QString &title, QString *why) const
{
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed open,
    // write or commit leaves any earlier file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(document(title)) < 0 || !f.commit()) {
        // The message names the path and Qt's error text. Without why, the caller only gets false.
        if (why) *why = QStringLiteral("Cannot write ") + path + QStringLiteral(" : ") + f.errorString();
        return false;
    }
    return true;
}
