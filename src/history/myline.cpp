/*
 * Draws named series of (time, value) points as lines over a time axis, with a checkable legend, a
 * value scale and, in full mode, a zoom slider that widens the plot inside a scroll area. add
 * widens the time span and, unless setyscale fixed it, the top value; shownow then sorts the
 * points, fills the legend once, lays the value scale out and sizes the plot, so new data shows
 * only after it runs. The event filter paints through paintplot and paintscale, which read the
 * layout fields that shownow and layout set. print and grabchart render the same chart for a page
 * or a bitmap, and savetofile also writes the points as text or as a workbook.
 */
#include "myline.h"
#include "windows/export.h"
#include <QDate>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// Colours in creation order, then again from the first.
const std::array<QColor, 9> cycle = {QColor(0xFF, 0, 0),    QColor(0, 0, 0xFF),    QColor(0, 0x80, 0),
                                     QColor(0xFF, 0, 0xFF), QColor(0, 0x80, 0x80), QColor(0, 0, 0),
                                     QColor(0, 0xFF, 0),    QColor(0, 0, 0x80),    QColor(0x80, 0x80, 0x80)};
// The bands of fill mode from the second line up.
const std::array<QColor, 8> fills = {QColor(0x80, 0x80, 0xFF), QColor(0x80, 0xFF, 0x80), QColor(0xFF, 0, 0xFF),
                                     QColor(0, 0x80, 0x80),    QColor(0, 0, 0),          QColor(0, 0xFF, 0),
                                     QColor(0, 0, 0x80),       QColor(0x80, 0x80, 0x80)};
// Shades of the alternating bands, and the background of fill mode.
const QColor lightgrey(0xE0, 0xE0, 0xE0), grey(0xD0, 0xD0, 0xD0), lightred(0xFF, 0x80, 0x80);

// Step sizes tried in order; the first whose numsteps steps reach the top value is used.
constexpr int steptable[] = {1,      5,       10,      20,      50,       100,      200,     500,
                             1000,   2000,    5000,    10000,   20000,    50000,    100000,  200000,
                             500000, 1000000, 2000000, 5000000, 10000000, 20000000, 50000000};

QDate dateof(double ole) { return QDate(1899, 12, 30).addDays(qint64(std::floor(ole))); }
double oleof(QDate d) { return double(QDate(1899, 12, 30).daysTo(d)); }
double nowole()
{
    const QDateTime n = QDateTime::currentDateTime();
    return oleof(n.date()) + n.time().msecsSinceStartOfDay() / 86400000.0;
}
const QLocale &en()
{
    static const QLocale l(QLocale::English);
    return l;
}
}  // namespace

// Example: top value 730 with 10 steps skips 50 (reaching 500) and takes 100, a scale of 0 to
// 1000; a top value of 0 or less takes step 1.
tyscale yscalefor(qint64 maxy, int numsteps)
{
    tyscale s{1, numsteps};
    for (int st : steptable)
        if (qint64(st) * numsteps >= maxy) {
            s.step = st;
            return s;
        }
    // beyond the table: the same 1-2-5 rhythm on, while an int holds it
    qint64 st = steptable[std::size(steptable) - 1];
    int mantissa = 5;
    while (st * numsteps < maxy && st < (1LL << 30)) {
        st = mantissa == 2 ? st * 5 / 2 : st * 2;
        mantissa = mantissa == 5 ? 1 : mantissa == 1 ? 2 : 5;
    }
    // Capped at 2^30 to fit an int; past that, the steps can reach less than the top value.
    s.step = int(std::min<qint64>(st, (1LL << 30)));
    return s;
}

Tmyline_f::Tmyline_f(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tmyline_f"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    panelleft = new QWidget(this);
    panelleft->setObjectName(QStringLiteral("panelleft"));
    auto *ll = new QVBoxLayout(panelleft);
    ll->setContentsMargins(2, 2, 2, 2);
    legendlist = new QListWidget(panelleft);
    legendlist->setObjectName(QStringLiteral("legendlist"));
    selallbut = new QPushButton(QStringLiteral("Sel. all"), panelleft);
    deselallbut = new QPushButton(QStringLiteral("Desel. all"), panelleft);
    ll->addWidget(legendlist, 1);
    ll->addWidget(selallbut);
    ll->addWidget(deselallbut);
    outer->addWidget(panelleft);

    auto *centre = new QVBoxLayout;
    centre->setSpacing(0);
    paneltitle = new QWidget(this);
    auto *tl = new QHBoxLayout(paneltitle);
    tl->setContentsMargins(0, 0, 0, 0);
    pbtitle = new QLabel(paneltitle);
    pbtitle->setObjectName(QStringLiteral("pbtitle"));
    pbtitle->setAlignment(Qt::AlignCenter);
    QFont bold = pbtitle->font();
    bold.setBold(true);
    pbtitle->setFont(bold);
    tl->addWidget(pbtitle);
    centre->addWidget(paneltitle);

    auto *mainrow = new QHBoxLayout;
    mainrow->setSpacing(0);
    pbscale = new QWidget(this);
    pbscale->setObjectName(QStringLiteral("pbscale"));
    pbscale->installEventFilter(this);
    sbmain = new QScrollArea(this);
    sbmain->setObjectName(QStringLiteral("sbmain"));
    sbmain->setFrameShape(QFrame::NoFrame);
    sbmain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbmain->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pbmain = new QWidget;
    pbmain->setObjectName(QStringLiteral("pbmain"));
    pbmain->installEventFilter(this);
    sbmain->setWidget(pbmain);
    // The viewport's resizes, such as the scroll bar coming or going, reach eventFilter too.
    sbmain->viewport()->installEventFilter(this);
    mainrow->addWidget(pbscale);
    mainrow->addWidget(sbmain, 1);
    centre->addLayout(mainrow, 1);

    panelslider = new QWidget(this);
    auto *sl = new QHBoxLayout(panelslider);
    sl->setContentsMargins(4, 0, 4, 0);
    sl->addWidget(new QLabel(QStringLiteral("Scale :"), panelslider));
    scale = new QSlider(Qt::Horizontal, panelslider);
    scale->setObjectName(QStringLiteral("scale"));
    sl->addWidget(scale, 1);
    centre->addWidget(panelslider);
    outer->addLayout(centre, 1);

    panelright = new QWidget(this);
    panelright->setFixedWidth(8);
    outer->addWidget(panelright);

    // Ticking a legend entry shows or hides its line; a change of current row only repaints, for
    // the thicker highlight.
    connect(legendlist, &QListWidget::itemChanged, this, [this] { shownow(); });
    connect(legendlist, &QListWidget::currentRowChanged, this, [this] { pbmain->update(); });
    connect(selallbut, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < legendlist->count(); ++i) setchecked(i, true);
        shownow();
    });
    connect(deselallbut, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < legendlist->count(); ++i) setchecked(i, false);
        shownow();
    });
    connect(scale, &QSlider::valueChanged, this, [this] { shownow(); });
    init(false, false);
}

void Tmyline_f::init(bool full, bool fill)
{
    lines.clear();
    {
        // Blocked so that clearing fires no itemChanged and with it no shownow.
        const QSignalBlocker b(legendlist);
        legendlist->clear();
    }
    legendfilled_ = false;
    const double now = nowole();
    // A one-hour window ending two days ago; add only widens the span, so it always covers this
    // window as well as the points.
    start = now - 2 - 1.0 / 24;
    stop = now - 2;
    fullmode = full;
    fillmode = fill;
    maxy = 0;
    yscalefixed = false;
    colorcycle_ = 0;
}

void Tmyline_f::clear()
{
    lines.clear();
    {
        const QSignalBlocker b(legendlist);
        legendlist->clear();
    }
    legendfilled_ = false;
    shownow();
}

// In fill mode lines stay in order of first use, found by a linear search and appended, since that
// order sets the band stacking; otherwise they stay sorted by name, found by binary search and
// inserted in place. A new line takes the next colour of the cycle, which wraps after nine. init
// and shownow reset the count, so lines created after a shownow start the cycle again.
tline &Tmyline_f::lineof(const QString &name)
{
    auto it = fillmode ? std::find_if(lines.begin(), lines.end(), [&](const tline &l) { return l.name == name; })
                       : std::lower_bound(lines.begin(), lines.end(), name,
                                          [](const tline &l, const QString &n) { return l.name < n; });
    if (it != lines.end() && it->name == name) return *it;
    tline l{name, cycle[size_t(colorcycle_++ % int(cycle.size()))], {}};
    return *lines.insert(fillmode ? lines.end() : it, std::move(l));
}

void Tmyline_f::add(const QString &line, int32_t value, double time)
{
    // The span grows to take in every point.
    if (time < start) start = time;
    if (time > stop) stop = time;
    lineof(line).points.push_back({time, value});
    // The raw largest value; layout later rounds it up to a whole scale.
    if (!yscalefixed && value > maxy) maxy = value;
}

void Tmyline_f::setyscale(int32_t value)
{
    maxy = value;
    yscalefixed = true;
}

bool Tmyline_f::checked(int i) const
{
    // Before the legend is filled, or for an index beyond it, every line counts as shown.
    if (!legendfilled_ || i < 0 || i >= legendlist->count()) return true;
    return legendlist->item(i)->checkState() == Qt::Checked;
}

void Tmyline_f::setchecked(int i, bool on)
{
    if (i < 0 || i >= legendlist->count()) return;
    // Blocked so that each single change fires no shownow; callers run shownow once afterwards.
    const QSignalBlocker b(legendlist);
    legendlist->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void Tmyline_f::saveselection()
{
    // Only as many entries as selsave already holds are refreshed.
    for (int i = 0; i < int(selsave.size()); ++i) selsave[size_t(i)] = checked(i);
}

void Tmyline_f::reloadselection()
{
    // Restores up to the shorter of the legend and the saved selection.
    for (int i = 0; i < legendlist->count() && i < int(selsave.size()); ++i) setchecked(i, selsave[size_t(i)]);
    shownow();
}

void Tmyline_f::filllegend()
{
    // The legend is built once after each init or clear, with every entry ticked; lines added
    // after that get no entry.
    if (legendfilled_) return;
    const QSignalBlocker b(legendlist);
    legendlist->clear();
    for (const tline &l : lines) {
        auto *it = new QListWidgetItem(l.name, legendlist);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
        it->setForeground(l.color);
    }
    legendfilled_ = true;
}

// botline, the axis's y, leaves one text row below it, or two in full mode. The scale has 10 steps
// when the plot is taller than 9 text rows, else 5, and fakt is pixels per unit, with the top step
// half a row below the top so its label fits. Example: height 300 and rows of 15 in full mode give
// botline 270 and 10 steps; a top value of 730 becomes 1000, and fakt (270-7)/1000 = 0.263.
void Tmyline_f::layout(int plotheight, const QFont &font)
{
    const QFontMetrics fm(font);
    theight = fm.height();
    halfhei = theight / 2;
    botline = plotheight - (fullmode ? 2 : 1) * theight;
    numsteps = botline > 9 * theight ? 10 : 5;
    const tyscale s = yscalefor(maxy, numsteps);
    step = s.step;
    // The top value is rounded up to whole steps, so a second layout with the same height gives
    // the same scale.
    maxy = int32_t(std::min<qint64>(qint64(step) * numsteps, INT32_MAX));
    fakt = maxy > 0 ? double(botline - halfhei) / maxy : 0;
}

void Tmyline_f::shownow()
{
    // Read by both paint methods.
    empty_ = lines.empty();
    panelright->setVisible(fullmode);
    panelslider->setVisible(fullmode && !empty_);
    panelleft->setVisible(lines.size() > 1);
    paneltitle->setVisible(!title.isEmpty());
    pbtitle->setText(title);
    sbmain->setHorizontalScrollBarPolicy(fullmode ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // A span under an hour is widened to one hour by moving start back.
    if (stop - start < 1.0 / 24) start = stop - 1.0 / 24;
    filllegend();
    legendlist->setEnabled(!fillmode);
    selallbut->setVisible(!fillmode);
    deselallbut->setVisible(!fillmode);
    int widest = 0;
    const QFontMetrics lfm(legendlist->font());
    for (const tline &l : lines) widest = std::max(widest, lfm.horizontalAdvance(l.name));
    panelleft->setFixedWidth(std::min(widest + 30 + 10, std::max(90, width() / 3)));
    // Layout is settled now, so the viewport sizes read below already reflect the panels shown or
    // hidden.
    if (QWidget::layout()) QWidget::layout()->activate();  // the panels shown or hidden above take their room now
    // A stable sort keeps points with equal times in the order added; paintplot's binary searches
    // need the points in time order.
    for (tline &l : lines)
        std::stable_sort(l.points.begin(), l.points.end(),
                         [](const tlinepoint &a, const tlinepoint &b) { return a.t < b.t; });

    const int viewh = std::max(sbmain->viewport()->height(), 20);
    layout(viewh, pbmain->font());
    const QFontMetrics fm(pbscale->font());
    // Wide enough for the top label plus two text heights, room for the rotated axis label; an
    // empty chart gives the scale no width.
    pbscale->setFixedWidth(empty_ ? 0 : fm.horizontalAdvance(QString::number(maxy)) + 2 * theight);
    const int viewport = std::max(sbmain->viewport()->width(), 20);
    if (fullmode) {
        const QSignalBlocker b(scale);
        const int was = scale->value();
        // The zoom runs from the view width to twelve times it, and the previous zoom stays unless
        // it is narrower than the view. The blocker keeps setting it from calling shownow again.
        scale->setRange(viewport, viewport * 12);
        scale->setValue(std::max(was, viewport));
        linelength = scale->value();
    } else {
        linelength = viewport;
    }
    pbmain->setFixedSize(linelength, viewh);
    const double pxday = linelength / std::max(stop - start, 1.0 / 24);
    // Hour mode when a day gets more pixels than a day label needs: seven days over 700 px give
    // 100 px a day, which chooses days and hours if the label is narrower; otherwise the axis
    // shows months and day marks.
    hourmode = pxday > QFontMetrics(pbmain->font()).horizontalAdvance(QStringLiteral("mon 20 sep   "));
    colorcycle_ = 0;
    pbmain->update();
    pbscale->update();
}

void Tmyline_f::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    shownow();
}

bool Tmyline_f::eventFilter(QObject *o, QEvent *e)
{
    if (o == pbmain && e->type() == QEvent::Paint) {
        QPainter p(pbmain);
        paintplot(p, pbmain->width(), pbmain->height(), false, static_cast<QPaintEvent *>(e)->rect());
        return true;
    }
    if (o == pbscale && e->type() == QEvent::Paint) {
        QPainter p(pbscale);
        paintscale(p, pbscale->width(), false);
        return true;
    }
    if (o == pbmain && e->type() == QEvent::MouseButtonPress) emit clicked();
    // Queued, so shownow runs after the resize has been handled rather than inside it.
    if (o == sbmain->viewport() && e->type() == QEvent::Resize)
        QMetaObject::invokeMethod(
            this, [this] { shownow(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(o, e);
}

void Tmyline_f::paintscale(QPainter &p, int width, bool)
{
    if (empty_) return;
    p.fillRect(QRect(0, 0, width, botline + 2 * theight), palette().window());
    p.setPen(Qt::black);
    for (int i = 0; i <= numsteps; ++i) {
        // The same heights paintplot uses for its grid, so each label sits on its line.
        const int y = botline - int(std::lround(i * double(step) * fakt));
        p.drawText(QRect(0, y - halfhei, width - 3, theight), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(qint64(i) * step));
    }
    if (!ylabel.isEmpty()) {
        p.save();
        // The label is turned upright and centred on the scale's height, half a text row from its
        // left edge.
        p.translate(halfhei, botline / 2);
        p.rotate(-90);
        p.drawText(QRect(-botline / 2, -halfhei, botline, theight), Qt::AlignCenter, ylabel);
        p.restore();
    }
}

// only is the part being repainted; an empty rectangle, as in printing, draws everything.
void Tmyline_f::paintplot(QPainter &p, int w, int h, bool print, const QRect &only)
{
    if (empty_) {
        p.fillRect(QRect(0, 0, w, h), lightgrey);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QStringLiteral("No data available"));
        return;
    }
    const QFontMetrics fm(p.font());
    // The same one-hour floor as in shownow, so x positions agree.
    const double span = std::max(stop - start, 1.0 / 24);
    auto xof = [&](double t) { return (t - start) / span * (w - 1); };
    // marks and their labels outside the part drawn are left out
    auto inview = [&only](double x) { return only.isEmpty() || (x >= only.left() - 40 && x <= only.right() + 40); };
    p.fillRect(QRect(0, 0, w, botline), fillmode ? lightred : lightgrey);
    QPen dotted(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine);
    const int row1 = botline, row2 = botline + theight;
    // In full mode the day or month names go under the row of dates or hours; otherwise they sit
    // directly under the axis.
    const int labelrow = fullmode ? row2 : row1;

    if (!hourmode) {
        // a band per calendar month, the month's name in its middle
        QDate m(dateof(start).year(), dateof(start).month(), 1);
        bool alt = false;
        while (oleof(m) < stop) {
            const QDate next = m.addMonths(1);
            const double x0 = std::max(0.0, xof(oleof(m))), x1 = std::min(double(w), xof(oleof(next)));
            if (!fillmode) p.fillRect(QRectF(x0, 0, x1 - x0, botline), alt ? grey : lightgrey);
            QString name = en().monthName(m.month(), QLocale::ShortFormat);
            // Outside full mode only the month's first letter is shown.
            if (!fullmode) name = name.left(1);
            if (fm.horizontalAdvance(name) < x1 - x0) {
                p.setPen(Qt::black);
                p.drawText(QRectF(x0, labelrow, x1 - x0, theight), Qt::AlignCenter, name);
            }
            alt = !alt;
            m = next;
        }
        const double daysspan = span;
        // fit is how many double label widths the plot holds, and n the days between marks: 700 px
        // with 14 px labels gives 25, so a 90-day span puts a mark every 3 days.
        const double fit = std::max(1.0, w / (2.0 * fm.horizontalAdvance(QStringLiteral("24"))));
        const int n = std::max(1, int(daysspan / fit));
        p.setPen(dotted);
        for (qint64 d = qint64(std::floor(start)); d <= qint64(stop); d += n) {
            // Each day mark sits at the middle of its day.
            const double x = xof(double(d) + 0.5);
            if (x < 0 || x > w || !inview(x)) continue;
            p.setPen(dotted);
            p.drawLine(QPointF(x, 0), QPointF(x, botline));
            if (fullmode) {
                p.setPen(Qt::black);
                p.drawText(QRectF(x - theight, row1, 2 * theight, theight), Qt::AlignCenter,
                           dateof(double(d)).toString(QStringLiteral("dd")));
            }
        }
    } else {
        // a band per day, the day's name and date in its middle; marks every k hours
        double b0 = start;
        bool alt = false;
        while (b0 < stop) {
            const double b1 = std::min(std::floor(b0) + 1, stop);
            const double x0 = xof(b0), x1 = xof(b1);
            if (!fillmode) p.fillRect(QRectF(x0, 0, x1 - x0, botline), alt ? grey : lightgrey);
            const QDate d = dateof(b0);
            const QString text = en().dayName(d.dayOfWeek(), QLocale::ShortFormat).toLower() +
                                 en().toString(d, QStringLiteral(" dd MMM"));
            if (fm.horizontalAdvance(text) < x1 - x0) {
                p.setPen(Qt::black);
                p.drawText(QRectF(x0, labelrow, x1 - x0, theight), Qt::AlignCenter, text);
            }
            alt = !alt;
            b0 = b1;
        }
        const double pxhour = (w - 1) / (span * 24);
        // The same hour step as the Gantt scale: the smallest k up to 24 that puts marks two label
        // widths apart.
        int k = 1;
        while (k < 24 && k * pxhour < 2 * fm.horizontalAdvance(QStringLiteral("24"))) ++k;
        for (double hr = std::ceil(start * 24) / 24; hr <= stop; hr += k / 24.0) {
            const double x = xof(hr);
            if (!inview(x)) continue;
            p.setPen(dotted);
            p.drawLine(QPointF(x, 0), QPointF(x, botline));
            if (fullmode) {
                p.setPen(Qt::black);
                const int hh = int(std::lround((hr - std::floor(hr)) * 24)) % 24;
                p.drawText(QRectF(x - theight, row1, 2 * theight, theight), Qt::AlignCenter,
                           QStringLiteral("%1").arg(hh, 2, 10, QLatin1Char('0')));
            }
        }
    }
    p.setPen(dotted);
    // Grid lines at each step above the axis, at the heights of the scale's labels.
    for (int i = 1; i <= numsteps; ++i) {
        const int y = botline - int(std::lround(i * double(step) * fakt));
        p.drawLine(0, y, w, y);
    }

    auto yof = [&](int32_t v) { return botline - v * fakt; };
    // Printing highlights no line; on screen the legend's current row is drawn thicker.
    const int current = print ? -1 : legendlist->currentRow();
    if (fillmode) {
        // from the top line down: each line's area in the colour of the band
        // just below it, so that every band between two lines has its own
        for (int i = int(lines.size()) - 1; i >= 0; --i) {
            const tline &l = lines[size_t(i)];
            if (l.points.size() < 2) continue;
            QPolygonF poly;
            poly << QPointF(xof(l.points.front().t), botline);
            for (const tlinepoint &pt : l.points) poly << QPointF(xof(pt.t), yof(pt.v));
            poly << QPointF(xof(l.points.back().t), botline);
            // Only when the last line has two or more points does the area above the lines turn
            // grey.
            if (i == int(lines.size()) - 1) {
                // above the last line: light grey
                p.fillRect(QRectF(0, 0, w, botline), lightgrey);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(i == 0 ? lightred : fills[size_t((i - 1) % int(fills.size()))]);
            p.drawPolygon(poly);
        }
        p.setBrush(Qt::NoBrush);
    }
    QPolygonF poly;
    for (int i = 0; i < int(lines.size()); ++i) {
        const tline &l = lines[size_t(i)];
        if (!checked(i) || l.points.size() < 2) continue;
        poly.clear();
        // the points in view and one on either side of it
        auto first = l.points.begin(), last = l.points.end();
        if (!only.isEmpty() && w > 1) {
            const double t0 = start + double(only.left()) / (w - 1) * span;
            const double t1 = start + double(only.right() + 1) / (w - 1) * span;
            auto before = [](const tlinepoint &a, double t) { return a.t < t; };
            first = std::lower_bound(l.points.begin(), l.points.end(), t0, before);
            // One point more on each side, so segments crossing the edges are drawn too.
            if (first != l.points.begin()) --first;
            last = std::lower_bound(first, l.points.end(), t1, before);
            if (last != l.points.end()) ++last;
        }
        if (last - first < 2) continue;
        poly.reserve(qsizetype(last - first));
        for (auto it = first; it != last; ++it) poly << QPointF(xof(it->t), yof(it->v));
        // 1 px outside full mode, 2 px in it, 4 px for the highlighted line.
        const int width = !fullmode ? 1 : (i == current ? 4 : 2);
        // In fill mode every line is a black outline over the coloured bands.
        const QColor c = fillmode ? QColor(Qt::black) : l.color;
        if (print) {
            p.setPen(QPen(c, width));
            p.drawPolyline(poly);
            continue;
        }
        // on screen a wide line is thin lines side by side: thin lines take
        // the raster's fast path, a wide pen its stroker
        p.setPen(QPen(c, 0));
        p.drawPolyline(poly);
        for (int k = 1; k < width; ++k) {
            p.drawPolyline(poly.translated(k, 0));  // steep parts
            p.drawPolyline(poly.translated(0, k));  // flat parts
        }
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, botline, w, botline);
    p.drawLine(0, 0, w, 0);
    // The right border is drawn only outside full mode.
    if (!fullmode) p.drawLine(w - 1, 0, w - 1, botline);
}

// Puts the title at the top and the line names down the left, then lays the scale out for the
// page's height and font and draws the scale and plot to the right of the names. maxy is put back
// before the screen layout is redone, since layout rounds it up for the page's number of steps.
void Tmyline_f::print(QPainter &p, const QRect &r)
{
    p.save();
    QFont bold = p.font();
    bold.setBold(true);
    const QFontMetrics fm(p.font());
    int top = r.top();
    if (!title.isEmpty()) {
        p.setFont(bold);
        p.drawText(QRect(r.left(), top, r.width(), fm.height()), Qt::AlignCenter, title);
        p.setFont(QFont(bold.family(), bold.pointSize()));
        top += fm.height() + 2;
    }
    int left = r.left();
    if (lines.size() > 1) {
        int widest = 0;
        for (int i = 0; i < int(lines.size()); ++i) {
            p.setPen(lines[size_t(i)].color);
            // Each name sits one text row below the last, in its line's colour.
            p.drawText(left, top + (i + 1) * fm.height(), lines[size_t(i)].name);
            widest = std::max(widest, fm.horizontalAdvance(lines[size_t(i)].name));
        }
        left += widest + 10;
    }
    // lay the chart out for the page, draw it, then back to the screen's
    const int savedmax = maxy;
    const int plotheight = r.bottom() - top;
    layout(plotheight, p.font());
    const int scalew = fm.horizontalAdvance(QString::number(maxy)) + 2 * theight;
    p.translate(left, top);
    paintscale(p, scalew, true);
    p.translate(scalew, 0);
    paintplot(p, r.right() - left - scalew, plotheight, true);
    p.restore();
    maxy = savedmax;
    layout(std::max(sbmain->viewport()->height(), 20), pbmain->font());
}

QImage Tmyline_f::grabchart()
{
    // Only what is on screen is taken: the legend when visible, the scale and the visible part of
    // the plot, side by side on white.
    const QPixmap legend = panelleft->isVisible() ? panelleft->grab() : QPixmap();
    const QPixmap sc = pbscale->grab();
    const QPixmap plot = sbmain->viewport()->grab();
    QImage img(legend.width() + sc.width() + plot.width(), std::max({legend.height(), sc.height(), plot.height()}),
               QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.drawPixmap(0, 0, legend);
    p.drawPixmap(legend.width(), 0, sc);
    p.drawPixmap(legend.width() + sc.width(), 0, plot);
    return img;
}

// Type 1 writes the bitmap, type 2 semicolon-separated text, and any other type a workbook.
bool Tmyline_f::savetofile(int type, const QString &file, QString *why)
{
    if (type == 1) {
        if (grabchart().save(file, "BMP")) return true;
        if (why) *why = QStringLiteral("The picture could not be written to %1").arg(file);
        return false;
    }
    const QLocale sys = QLocale::system();
    // The day's fraction becomes milliseconds, and %86400000 turns one that rounds to a full day
    // into midnight; the result uses the system's short date and time format.
    auto when = [&sys](double t) {
        const QDate d = dateof(t);
        const QTime tm = QTime::fromMSecsSinceStartOfDay(int((t - std::floor(t)) * 86400000.0) % 86400000);
        return sys.toString(QDateTime(d, tm), QLocale::ShortFormat);
    };
    if (type == 2) {
        QByteArray out;
        // For each ticked line, its name on a line of its own, then one "time;value" line per
        // point, with CRLF endings.
        for (int i = 0; i < int(lines.size()); ++i) {
            if (!checked(i)) continue;
            out += lines[size_t(i)].name.toUtf8() + "\r\n";
            for (const tlinepoint &pt : lines[size_t(i)].points)
                out += when(pt.t).toUtf8() + ';' + QByteArray::number(pt.v) + "\r\n";
        }
        QFile f(file);
        // Succeeds only when the file opens and the whole buffer is written; otherwise why gets
        // the file's error text.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(out) == out.size()) return true;
        if (why) *why = f.errorString();
        return false;
    }
    ttablesnap t;
    t.hasheader = false;
    t.titles = {QString(), QString()};
    t.formats = {0, 0};
    t.textsort = {true, false};
    t.widths = {140, 80};
    // The same rows as the text file in two columns: a line's name with an empty second cell, then
    // its times and values.
    for (int i = 0; i < int(lines.size()); ++i) {
        if (!checked(i)) continue;
        t.raw.push_back({lines[size_t(i)].name, QString()});
        for (const tlinepoint &pt : lines[size_t(i)].points) t.raw.push_back({when(pt.t), QString::number(pt.v)});
    }
    return savexlsxfile(t, file, why);
}
