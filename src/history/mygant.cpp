/*
 * Draws named rows of time bars as four painted areas: the names column, the upper scale, the
 * scrollable plot and the lower scale, all painted from this widget's event filter. Times are OLE
 * day numbers with a fractional time of day, and xof maps them linearly from start..stop onto the
 * pixels of the plot width. shownow has to run after rows change or the size changes, since it
 * recomputes the row height, the plot size and the scroll room. Painting the upper scale records
 * the hour marks' x positions in marks, which the plot then draws as dotted verticals, and each
 * bar keeps its last on-screen rectangle so a click can find it.
 */
#include "mygant.h"
#include "core/prompts.h"
#include "windows/pageengine.h"
#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// The two alternating shades of the day bands.
const QColor lightgrey(0xE0, 0xE0, 0xE0), grey(0xCC, 0xCC, 0xCC);
// Upper bound on the hour marks kept for the plot's dotted lines.
constexpr int maxmarks = 351;
// Pixel heights of the upper scale, with room for day names above hours, and of the lower scale,
// hours only.
constexpr int topheight = 30, botheight = 17;

// The integer part counts days from the OLE day zero; flooring keeps the time of day out of the
// date.
QDate dateof(double ole) { return QDate(1899, 12, 30).addDays(qint64(std::floor(ole))); }
// Whole days since the OLE day zero plus the elapsed fraction of today, e.g. noon adds 0.5.
double nowole()
{
    const QDateTime n = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(n.date())) + n.time().msecsSinceStartOfDay() / 86400000.0;
}
// The part before the first gantcontinued, so a continuation row shows its first row's name; a
// name without it comes back whole.
QString shownname(const QString &row) { return row.section(gantcontinued, 0, 0); }
}  // namespace

Tmygant_f::Tmygant_f(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tmygant_f"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    paneltitle = new QLabel(this);
    paneltitle->setObjectName(QStringLiteral("paneltitle"));
    paneltitle->setAlignment(Qt::AlignCenter);
    paneltitle->hide();
    outer->addWidget(paneltitle);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    panelleft = new QWidget(this);
    auto *ll = new QVBoxLayout(panelleft);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(0);
    modebut = new QPushButton(QStringLiteral("<Expand>"), panelleft);
    modebut->setObjectName(QStringLiteral("modebut"));
    modebut->setFixedHeight(topheight);
    pbleft = new QWidget(panelleft);
    // The painted areas have no paint code of their own; eventFilter paints them.
    pbleft->installEventFilter(this);
    ll->addWidget(modebut);
    ll->addWidget(pbleft, 1);
    ll->addSpacing(botheight);
    row->addWidget(panelleft);

    auto *mainl = new QVBoxLayout;
    mainl->setSpacing(0);
    pbtop = new QWidget(this);
    pbtop->setFixedHeight(topheight);
    pbtop->installEventFilter(this);
    sbmain = new QScrollArea(this);
    sbmain->setFrameShape(QFrame::NoFrame);
    // more rows than fit scroll, their names with them
    sbmain->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Created without a parent: setWidget gives it to the scroll area.
    pbmain = new QWidget;
    pbmain->setObjectName(QStringLiteral("pbmain"));
    pbmain->installEventFilter(this);
    sbmain->setWidget(pbmain);
    pbbot = new QWidget(this);
    pbbot->setFixedHeight(botheight);
    pbbot->installEventFilter(this);
    mainl->addWidget(pbtop);
    mainl->addWidget(sbmain, 1);
    mainl->addWidget(pbbot);
    row->addLayout(mainl, 1);
    outer->addLayout(row, 1);

    memo = new QListWidget(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->hide();
    // A click on any entry of the details list closes it.
    connect(memo, &QListWidget::itemClicked, memo, &QWidget::hide);
    // Expanded mode widens the plot to at least 100 px per hour; shownow applies the new width.
    connect(modebut, &QPushButton::clicked, this, [this] {
        expmode = !expmode;
        modebut->setText(expmode ? QStringLiteral(">Compress<") : QStringLiteral("<Expand>"));
        shownow();
    });
    // scrolling the bars moves the scales with them
    connect(sbmain->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        pbtop->update();
        pbbot->update();
    });
    // The names are painted shifted by the vertical scroll value, so they repaint whenever it
    // moves.
    connect(sbmain->verticalScrollBar(), &QScrollBar::valueChanged, pbleft, qOverload<>(&QWidget::update));
    const double now = nowole();
    // Until init is called again the span is the 24 hours up to construction.
    init(now - 1, now);
}

void Tmygant_f::init(double s, double e)
{
    // Rows are dropped because their bars were clipped to the old span when added.
    lines.clear();
    start = s;
    stop = e;
}

void Tmygant_f::clear()
{
    lines.clear();
    shownow();
}

// Bars are first clipped to start..stop, and one left with no length is dropped with ref empty.
// The bar then goes to the first of row, row+gantcontinued+"1", +"2"… that is new or has no
// overlapping bar; overlap is strict, so a bar beginning where another ends shares its row.
// Example: bars 1–3 and 2–4 on row A put the second on A's first continuation row.
void Tmygant_f::add(const QString &row, const QColor &color, double s, double e, int32_t item, QString &ref)
{
    ref.clear();
    s = std::max(s, start);
    e = std::min(e, stop);
    if (e <= s) return;
    auto overlaps = [s, e](const std::vector<tgantbar> &bars) {
        return std::any_of(bars.begin(), bars.end(), [s, e](const tgantbar &b) { return s < b.stop && e > b.start; });
    };
    QString name = row;
    for (int n = 1; lines.count(name) && overlaps(lines[name]); ++n) name = row + gantcontinued + QString::number(n);
    std::vector<tgantbar> &bars = lines[name];
    bars.push_back({s, e, color, item, {}});
    // The index is the bar's position on its row, which later adds only append to, so the ref
    // stays valid until the rows are cleared.
    ref = name + QStringLiteral("???") + QString::number(bars.size() - 1);
}

void Tmygant_f::setbarcolor(const QString &ref, const QColor &color)
{
    // The last separator is used, so a row name that itself contains the separator still splits
    // right.
    const qsizetype at = ref.lastIndexOf(QStringLiteral("???"));
    if (at < 0) return;
    auto it = lines.find(ref.left(at));
    bool ok = false;
    const int i = ref.mid(at + 3).toInt(&ok);
    // A malformed or stale ref is ignored. The new colour shows at the next repaint, which is not
    // asked for here.
    if (it == lines.end() || !ok || i < 0 || i >= int(it->second.size())) return;
    it->second[size_t(i)].color = color;
}

void Tmygant_f::Settitle(const QString &text)
{
    paneltitle->setText(text);
    paneltitle->setVisible(!text.isEmpty());
}

void Tmygant_f::adjustheight()
{
    const int lh = QFontMetrics(font()).height();
    const QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const int screenh = scr ? scr->availableGeometry().height() : 1024;
    // Rows times text height plus 72, kept between 240 and the screen height less 400, with 240
    // winning when the screen is small; e.g. 10 rows of 16 px give 232, raised to 240. Without a
    // screen 1024 is assumed.
    setFixedHeight(std::max(240, std::min(int(lines.size()) * lh + 72, screenh - 400)));
}

int Tmygant_f::namewidth() const
{
    const QFontMetrics fm(font());
    int widest = 0;
    for (const auto &[name, bars] : lines) widest = std::max(widest, fm.horizontalAdvance(shownname(name)));
    const int w = widest + 20;
    // The widest shown name plus 20, with anything under 55 replaced by 75: a 30 px name gives 75,
    // a 40 px name 60.
    return w < 55 ? 75 : w;
}

// start maps to 0 and stop to width-1; the tiny floor keeps an empty span from dividing by zero.
double Tmygant_f::xof(double t, int width) const { return (t - start) / std::max(stop - start, 1e-9) * (width - 1); }

void Tmygant_f::shownow()
{
    lineheight = QFontMetrics(font()).height();
    // At least one row high even with no rows, so the plot keeps a size.
    graphheight = std::max(1, int(lines.size())) * lineheight;
    panelleft->setFixedWidth(namewidth());
    // the vertical scroll bar, when the rows need it, takes its width from the plot
    int visible = sbmain->width();
    // When the rows overflow, the vertical scroll bar appears and takes its width from the plot.
    if (graphheight > sbmain->height()) visible -= sbmain->verticalScrollBar()->sizeHint().width();
    visible = std::max(visible, 20);
    const double hours = (stop - start) * 24;
    // Expanded, a two-day span gives 48 h × 100 = 4800 px unless the view is wider; compressed,
    // the plot fits the view.
    barlength = expmode ? std::max(visible, int(std::ceil(hours * 100))) : visible;
    // Never shorter than the viewport, so the white background reaches its bottom.
    pbmain->setFixedSize(barlength, std::max(graphheight, sbmain->viewport()->height()));
    pbleft->update();
    pbtop->update();
    pbmain->update();
    pbbot->update();
}

void Tmygant_f::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    shownow();
}

// Day bands run from each boundary to the next midnight, floor+1, or to stop, alternating shades;
// a weekday name is drawn only on the tall scale and where it fits. The hour step k is the
// smallest from 1 up to 24 that puts marks two "24" label widths apart: 1000 px over seven days is
// about 6 px an hour, so with 14 px labels k becomes 5.
void Tmygant_f::painttop(QPainter &p, int width, int height, bool keepmarks)
{
    const QFontMetrics fm(p.font());
    double b0 = start;
    bool alt = false;
    static const QLocale en(QLocale::English);
    while (b0 < stop) {
        const double b1 = std::min(std::floor(b0) + 1, stop);
        const double x0 = xof(b0, width), x1 = xof(b1, width);
        p.fillRect(QRectF(x0, 0, x1 - x0, height), alt ? grey : lightgrey);
        if (usedaytext && height >= topheight) {
            const QString day = en.dayName(dateof((b0 + b1) / 2).dayOfWeek(), QLocale::LongFormat);
            if (fm.horizontalAdvance(day) < x1 - x0) {
                p.setPen(Qt::black);
                p.drawText(QRectF(x0, 0, x1 - x0, height / 2), Qt::AlignCenter, day);
            }
        }
        alt = !alt;
        b0 = b1;
    }
    const double pxhour = (width - 1) / std::max((stop - start) * 24, 1e-9);
    int k = 1;
    while (k < 24 && k * pxhour < 2 * fm.horizontalAdvance(QStringLiteral("24"))) ++k;
    // Only the upper scale's paint refreshes the marks; the lower scale, saving and printing leave
    // them as they were.
    if (keepmarks) marks.clear();
    p.setPen(Qt::black);
    // The first whole hour at or after start; the small offset keeps a start lying exactly on an
    // hour from rounding past it.
    for (double hr = std::ceil(start * 24 - 1e-9) / 24; hr <= stop; hr += k / 24.0) {
        const double x = xof(hr, width);
        if (keepmarks && int(marks.size()) < maxmarks) marks.push_back(int(x));
        // The fraction of the day as an hour, with %24 turning a rounded 24 into 00.
        const int hh = int(std::lround((hr - std::floor(hr)) * 24)) % 24;
        // the bottom scale has room for the hours only
        const int y0 = height >= topheight ? height / 2 : 0;
        // the first and last labels stay inside the scale
        p.drawText(QRectF(std::clamp(x - 12, 0.0, std::max(0.0, width - 24.0)), y0, 24, height - y0), Qt::AlignCenter,
                   QStringLiteral("%1").arg(hh, 2, 10, QLatin1Char('0')));
    }
}

void Tmygant_f::paintleft(QPainter &p, int width)
{
    int y = 0;
    p.setPen(Qt::black);
    for (const auto &[name, bars] : lines) {
        p.drawText(QRect(4, y, width - 4, lineheight), Qt::AlignLeft | Qt::AlignVCenter, shownname(name));
        y += lineheight;
    }
}

void Tmygant_f::paintbars(QPainter &p, int width, bool keeprects)
{
    // Filled down to the widget's height, so space below the last row is white too.
    p.fillRect(QRect(0, 0, width, std::max(graphheight, pbmain->height())), Qt::white);
    QPen dotted(QColor(0xA0, 0xA0, 0xA0), 1, Qt::DotLine);
    p.setPen(dotted);
    // The marks come from the last upper-scale paint, in the same plot coordinates.
    for (int x : marks) p.drawLine(x, 0, x, graphheight);
    int y = 0;
    p.setRenderHint(QPainter::Antialiasing, true);
    for (auto &[name, bars] : lines) {
        p.setPen(dotted);
        p.drawLine(0, y + lineheight / 2, width, y + lineheight / 2);
        for (tgantbar &b : bars) {
            // A bar is at least 1 px wide, so even a very short one stays clickable.
            const int x0 = int(xof(b.start, width)), x1 = std::max(x0 + 1, int(xof(b.stop, width)));
            const QRect r(x0, y, x1 - x0, lineheight);
            p.setPen(b.color.darker(140));
            p.setBrush(b.color);
            p.drawRoundedRect(r, 5, 5);
            // Only the on-screen paint records rectangles, so saving and printing never move the
            // click areas.
            if (keeprects) b.drawn = r;
        }
        y += lineheight;
    }
    p.setBrush(Qt::NoBrush);
}

// Each paint branch returns true, so the painted areas get no default paint.
bool Tmygant_f::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::Paint) {
        if (o == pbmain) {
            QPainter p(pbmain);
            paintbars(p, pbmain->width(), true);
            return true;
        }
        if (o == pbleft) {
            QPainter p(pbleft);
            p.translate(0, -sbmain->verticalScrollBar()->value());
            paintleft(p, pbleft->width());
            return true;
        }
        if (o == pbtop || o == pbbot) {
            QPainter p(static_cast<QWidget *>(o));
            p.translate(-sbmain->horizontalScrollBar()->value(), 0);
            // The scales are painted at full plot width, shifted left by the horizontal scroll, so
            // they stay in line with the bars; only the upper one keeps marks.
            painttop(p, barlength, o == pbtop ? topheight : botheight, o == pbtop);
            return true;
        }
    }
    if (o == pbmain && e->type() == QEvent::MouseButtonPress)
        barclick(static_cast<QMouseEvent *>(e)->position().toPoint());
    return QWidget::eventFilter(o, e);
}

void Tmygant_f::barclick(const QPoint &pos)
{
    memo->hide();
    if (lineheight <= 0) return;
    // The row follows from the height: with 16 px rows y = 40 is row 2, counted in the map's name
    // order, as the painting draws them.
    const int row = pos.y() / lineheight;
    // Without a selection handler a click only closes the details list.
    if (row < 0 || row >= int(lines.size()) || !fonbarselect) return;
    auto it = std::next(lines.begin(), row);
    const tgantbar *hit = nullptr;
    // Where rectangles overlap, the last bar of the row wins.
    for (const tgantbar &b : it->second)
        if (b.drawn.contains(pos)) hit = &b;
    if (!hit) return;
    // The handler gets the item with the list holding just the close entry and a rule under it.
    memo->clear();
    memo->addItem(QStringLiteral("[X] Click to close"));
    memo->addItem(QString(78, u'-'));
    fonbarselect(this, hit->item);
}

bool Tmygant_f::savetofile(const QString &file)
{
    // The saved image covers only the visible width, which in expanded mode is a fraction of the
    // bars.
    if (expmode) {
        prompter().msgbox(QStringLiteral("Saving to file can only be done in compressed mode"),
                          QStringLiteral("Warning"));
        return false;
    }
    const int nw = panelleft->width();
    const int vis = sbmain->viewport()->width();
    // Rows below the visible height are cut off in the saved image.
    const int h = std::min(graphheight, sbmain->viewport()->height());
    QImage img(nw + vis, topheight + h + botheight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(font());
    p.translate(0, topheight);
    paintleft(p, nw);
    p.translate(nw, -topheight);
    // The names are painted at the left; the upper scale, bars clipped to the visible area, and
    // the lower scale go to their right.
    painttop(p, barlength, topheight, false);
    p.translate(0, topheight);
    p.setClipRect(QRect(0, 0, vis, h));
    paintbars(p, barlength, false);
    p.setClipping(false);
    p.translate(0, h);
    painttop(p, barlength, botheight, false);
    p.end();
    return img.save(file, "BMP");
}

// Rows per page are the page height in engine lines less two for the scale, at least one. Each
// page after the first needs a new page, and printing stops when one can't be had. A page is drawn
// into an image of half the page width and height and printed at full size, so everything comes
// out twice as large.
void Tmygant_f::print()
{
    tpageengine &e = pageengine();
    if (!e.active()) return;
    const tpagegeometry &g = e.geometry();
    const QFontMetrics fm(font());
    int widest = 0;
    for (const auto &[name, bars] : lines) widest = std::max(widest, fm.horizontalAdvance(shownname(name)));
    const int nw = widest + 10;
    const int perpage = std::max(1, g.heightpx / std::max(1, e.lineheight()) - 2);
    pbarstart = nw;
    pbarlength = g.widthpx - nw;
    auto it = lines.begin();
    int done = 0;
    while (it != lines.end()) {
        if (done > 0 && !e.newpage()) return;
        const int rows = std::min(perpage, int(lines.size()) - done);
        const int top = e.y();
        // Two extra line heights give the scale its room, capped at what is left of the page.
        const int h = std::min(g.heightpx - top, (rows + 2) * lineheight);
        QImage img(g.widthpx / 2, std::max(h / 2, 1), QImage::Format_RGB32);
        img.fill(Qt::white);
        // the rows of this page as a chart of their own
        std::map<QString, std::vector<tgantbar>> keep;
        // it keeps its place across pages, so each page takes the rows after the previous one.
        for (int i = 0; i < rows && it != lines.end(); ++i, ++it) keep.insert(*it);
        // The paint helpers read lines and graphheight, so both are swapped for this page's rows
        // and put back once the painter ends.
        std::swap(keep, lines);
        {
            QPainter p(&img);
            const int lh = lineheight;
            p.translate(0, lh * 2);
            paintleft(p, nw / 2);
            p.translate(nw / 2, -lh * 2);
            const int savedgraph = graphheight;
            graphheight = rows * lh;
            painttop(p, img.width() - nw / 2, lh * 2, false);
            p.translate(0, lh * 2);
            paintbars(p, img.width() - nw / 2, false);
            graphheight = savedgraph;
        }
        std::swap(keep, lines);
        e.printimage(img, QRect(0, top, g.widthpx, h));
        done += rows;
    }
}
