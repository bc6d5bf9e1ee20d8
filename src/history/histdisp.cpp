/*
 * Draws and saves the history chart. tdetailchart paints a titled chart (scaled left axis, bars or
 * lines, the average line and date labels) into any painter and rectangle, so the same code serves
 * the screen and the image and SVG files. Thistdisp_f holds the chart beside an option panel and
 * keeps the last series, unit flag and title, so each option change can rerun maxichart and
 * repaint. Saving writes either a rendering of the chart or the raw points from dat365().
 * thistdispchart exposes the frame through thistorychart, and makehistorychart creates it.
 */
#include "histdisp.h"
#include "core/registry.h"
#include "windows/export.h"
#include "windows/headgrid2.h"
#include <QPointer>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QColor red(0xFF, 0, 0), blue(0, 0, 0xFF), trendgreen(0, 0x80, 0);
const QColor lightgreen(0x80, 0xFF, 0x80), lightred(0xFF, 0x80, 0x80);
const QString historytrend = QStringLiteral("historytrend");

// The value counts days from 30 December 1899, with the time of day as a fraction that floor
// drops: 1.5 is 31 December 1899.
QDate dateof(double ole) { return QDate(1899, 12, 30).addDays(qint64(std::floor(ole))); }

QString axistext(double v, double max)
{
    // Below 10 the axis keeps three significant digits, otherwise whole numbers: with max 200,
    // 37.6 prints as 38.
    return max < 10 ? QString::number(v, 'g', 3) : QString::number(qint64(std::llround(v)));
}

// A swatch and its caption, for the legend of the option panel.
QWidget *legendentry(const QColor &c, const QString &text, QWidget *parent)
{
    // The swatch is an 18×4 label filled with the colour through its palette's Window role.
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto *sw = new QLabel(w);
    sw->setFixedSize(18, 4);
    sw->setAutoFillBackground(true);
    QPalette pal = sw->palette();
    pal.setColor(QPalette::Window, c);
    sw->setPalette(pal);
    l->addWidget(sw);
    l->addWidget(new QLabel(text, w), 1);
    return w;
}
}  // namespace

tdetailchart::tdetailchart(QWidget *parent) : QWidget(parent)
{
    // No automatic background, since paintto fills the whole area itself.
    setObjectName(QStringLiteral("mychart"));
    setMinimumSize(300, 200);
    setAutoFillBackground(false);
}

void tdetailchart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintto(p, rect());
}

void tdetailchart::paintto(QPainter &p, const QRect &r) const
{
    p.save();
    p.fillRect(r, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetrics fm(p.font());
    const int th = fm.height();
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRect(r.left(), r.top() + 2, r.width(), th), Qt::AlignCenter, title);
    // Labels below the title use a new font of the same family and size, so they are not bold.
    p.setFont(QFont(bold.family(), bold.pointSize()));

    const double max = chart.axismax;
    // The left margin fits the label of the maximum, which is taken as the widest axis label.
    const int left = r.left() + fm.horizontalAdvance(axistext(max, max)) + 12;
    const int top = r.top() + th + 10;
    const int bottom = r.bottom() - 2 * th - 4;
    const int right = r.right() - 12;
    const QRect plot(QPoint(left, top), QPoint(right, bottom));
    p.fillRect(plot, QColor(0xF4, 0xF4, 0xF4));

    // left axis up to the fixed maximum, labelled at round steps below it
    QPen gridpen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DotLine);
    // The step is the power of ten at or below max/5, widened by the first of 1, 2, 5, 10 that
    // leaves at most 8 intervals. Example max 37: base 1; 37 and 18.5 exceed 8 and 7.4 does not,
    // so the step is 5 and the labels run 0 to 35.
    double step = std::pow(10.0, std::floor(std::log10(max / 5)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (max / (step * m) <= 8) {
            step *= m;
            break;
        }
    // The small tolerance keeps a grid line that lands exactly on max despite floating error.
    for (int i = 0; i * step <= max + 1e-9; ++i) {
        const double v = i * step;
        const int y = bottom - int(std::lround(plot.height() * v / max));
        p.setPen(gridpen);
        p.drawLine(left, y, right, y);
        p.setPen(Qt::black);
        p.drawText(QRect(r.left(), y - th / 2, left - r.left() - 6, th), Qt::AlignRight | Qt::AlignVCenter,
                   axistext(v, max));
    }
    p.setPen(Qt::black);
    p.drawLine(left, top, left, bottom);
    p.drawLine(left, bottom, right, bottom);

    // Trend points follow the data points, so in both modes an index at or past points.size() is a
    // trend point.
    std::vector<tmaxipoint> all = chart.points;
    all.insert(all.end(), chart.trend.begin(), chart.trend.end());
    if (all.empty()) {
        p.restore();
        return;
    }
    auto yof = [&](double v) { return bottom - v / max * plot.height(); };
    const int n = int(all.size());
    std::vector<double> xs(static_cast<size_t>(n));
    if (bar) {
        // Bars get equal slots in order, regardless of dates; each bar is 70% of its slot and at
        // least one pixel wide.
        const double slot = double(plot.width()) / n;
        for (int i = 0; i < n; ++i) xs[size_t(i)] = left + slot * (i + 0.5);
        const double bw = std::max(1.0, slot * 0.7);
        for (int i = 0; i < n; ++i) {
            const tmaxipoint &pt = all[size_t(i)];
            const bool trend = i >= int(chart.points.size());
            // Trend bars are dark green; data bars are light red on weekends and light green
            // otherwise, shaded from a darker left to a green right edge.
            const QColor base = trend ? trendgreen : pt.weekend ? lightred : lightgreen;
            QRectF b(xs[size_t(i)] - bw / 2, yof(pt.value), bw, bottom - yof(pt.value));
            QLinearGradient g(b.topLeft(), b.topRight());
            g.setColorAt(0, base.darker(trend ? 100 : 130));
            g.setColorAt(0.45, base.lighter(115));
            g.setColorAt(1, trend ? base : QColor(0, 0x80, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRect(b);
        }
        p.setBrush(Qt::NoBrush);
    } else {
        const double t0 = all.front().dt, t1 = all.back().dt;
        // In line mode x follows the dates between the first and last point; the span is held at 1
        // or more so equal dates do not divide by zero.
        const double span = std::max(t1 - t0, 1.0);
        for (int i = 0; i < n; ++i)
            xs[size_t(i)] = n == 1 ? left + plot.width() / 2.0 : left + (all[size_t(i)].dt - t0) / span * plot.width();
        // each segment in the colour of the point it ends at
        for (int i = 1; i < n; ++i) {
            const bool trend = i >= int(chart.points.size());
            p.setPen(QPen(trend ? trendgreen : red, 3));
            p.drawLine(QPointF(xs[size_t(i - 1)], yof(all[size_t(i - 1)].value)),
                       QPointF(xs[size_t(i)], yof(all[size_t(i)].value)));
        }
        // A lone point has no segment, so it is marked with a thick dot at the centre.
        if (n == 1) {
            p.setPen(QPen(red, 6));
            p.drawPoint(QPointF(xs[0], yof(all[0].value)));
        }
        QPolygonF avg;
        // Average points take the x positions of the same index; the average is drawn only in line
        // mode.
        for (size_t i = 0; i < chart.avg.size(); ++i) avg << QPointF(xs[i], yof(chart.avg[i].value));
        p.setPen(QPen(blue, 3));
        p.drawPolyline(avg);
    }
    // point labels, as many as fit side by side
    p.setPen(Qt::black);
    int widest = 1;
    // Every label slot gets the width of the widest label plus 8 pixels of gap.
    for (const tmaxipoint &pt : all) widest = std::max(widest, fm.horizontalAdvance(pt.label.trimmed()) + 8);
    // from the newest back, each label where it does not touch the one after it
    double lastx = 1e9;
    for (int i = n - 1; i >= 0; --i) {
        // Centred under its point, but kept between half a label left of the axis and the right
        // edge.
        const double x =
            std::clamp(xs[size_t(i)] - widest / 2.0, double(left) - widest / 2.0, double(r.right() - widest));
        // lastx starts far right, so the newest label always shows; a label that would overlap the
        // one already drawn to its right is skipped.
        if (x + widest > lastx) continue;
        p.drawText(QRectF(x, bottom + 3, widest, th), Qt::AlignCenter, all[size_t(i)].label.trimmed());
        lastx = x;
    }
    p.restore();
}

Thistdisp_f::Thistdisp_f(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("hd"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    mychart = new tdetailchart(this);
    outer->addWidget(mychart, 1);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("optionpanel"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0xD7, 0xD7, 0xD7));  // 14145495
    panel->setPalette(pal);
    panel->setFixedWidth(170);
    auto *pl = new QVBoxLayout(panel);
    auto *typebox = new QWidget(panel);
    auto *tl = new QVBoxLayout(typebox);
    tl->setContentsMargins(0, 0, 0, 0);
    radio_line = new QRadioButton(QStringLiteral("Line chart"), typebox);
    radio_bar = new QRadioButton(QStringLiteral("Bar chart"), typebox);
    radio_line->setObjectName(QStringLiteral("radio_line"));
    radio_bar->setObjectName(QStringLiteral("radio_bar"));
    radio_line->setChecked(true);
    tl->addWidget(radio_line);
    tl->addWidget(radio_bar);
    pl->addWidget(typebox);
    auto *modebox = new QWidget(panel);
    auto *ml = new QVBoxLayout(modebox);
    ml->setContentsMargins(0, 0, 0, 0);
    radio_detailed = new QRadioButton(QStringLiteral("Detailed"), modebox);
    radio_average = new QRadioButton(QStringLiteral("Monthly average"), modebox);
    radio_detailed->setObjectName(QStringLiteral("radio_detailed"));
    radio_average->setObjectName(QStringLiteral("radio_average"));
    radio_detailed->setChecked(true);
    ml->addWidget(radio_detailed);
    ml->addWidget(radio_average);
    pl->addWidget(modebox);
    timecombo = new QComboBox(panel);
    timecombo->setObjectName(QStringLiteral("timecombo"));
    timecombo->addItems({QStringLiteral("2 years"), QStringLiteral("1 year"), QStringLiteral("6 months"),
                         QStringLiteral("3 months"), QStringLiteral("1 month"), QStringLiteral("14 days"),
                         QStringLiteral("7 days")});
    pl->addWidget(timecombo);
    trendcombo = new QComboBox(panel);
    trendcombo->setObjectName(QStringLiteral("trendcombo"));
    trendcombo->addItems({QStringLiteral("None"), QStringLiteral("1 month"), QStringLiteral("2 months"),
                          QStringLiteral("3 months"), QStringLiteral("6 months"), QStringLiteral("1 year"),
                          QStringLiteral("2 years")});
    // The trend index is 3 (3 months) unless the registry holds a stored choice from 0 to 6.
    int trend = 3;
    if (registry().isopen())
        if (const std::optional<int> t = registry().readinteger(historytrend); t && *t >= 0 && *t < 7) trend = *t;
    trendcombo->setCurrentIndex(trend);
    pl->addWidget(legendentry(red, QStringLiteral("Detailed data"), panel));
    pl->addWidget(legendentry(blue, QStringLiteral("10 day average"), panel));
    pl->addWidget(legendentry(trendgreen, QStringLiteral("Trend"), panel));
    pl->addWidget(trendcombo);
    pl->addStretch(1);
    saveformat = new QComboBox(panel);
    saveformat->setObjectName(QStringLiteral("saveformat"));
    saveformat->addItems({QStringLiteral("Bitmap (BMP)"), QStringLiteral("Meta file (WMF)"),
                          QStringLiteral("Semicolon sep. (CSV)"), QStringLiteral("Excel (XLS)"),
                          QStringLiteral("JPEG (JPG)")});
    pl->addWidget(saveformat);
    savebut = new QPushButton(QStringLiteral("Save now..."), panel);
    savebut->setObjectName(QStringLiteral("savebut"));
    pl->addWidget(savebut);
    outer->addWidget(panel);

    // toggled fires for both buttons of a pair; redrawing only for the one turned on draws once
    // per change.
    for (QRadioButton *b : {radio_line, radio_bar, radio_detailed, radio_average})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on) redraw();
        });
    connect(timecombo, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    connect(trendcombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The trend choice is stored for later windows when the registry is open.
        if (registry().isopen()) registry().writeinteger(historytrend, i);
        redraw();
    });
    connect(savebut, &QPushButton::clicked, this, [this] { savebutClick(); });
}

void Thistdisp_f::redraw() { fillmaxichart(rec365, megs, tit); }

void Thistdisp_f::fillmaxichart(const trec365 &series, bool mb, const QString &title)
{
    // Series, unit flag and title are kept so that redraw can rebuild after an option change.
    rec365 = series;
    megs = mb;
    tit = title;
    // maxichart receives the period index, the monthly-average mode and the trend index from the
    // panel.
    mychart->chart =
        maxichart(rec365, megs, timecombo->currentIndex(), radio_average->isChecked(), trendcombo->currentIndex());
    mychart->bar = radio_bar->isChecked();
    mychart->title = title;
    mychart->update();
}

bool Thistdisp_f::saveas(int fmt, const QString &file, QString *why)
{
    auto fail = [why](const QString &w) {
        if (why) *why = w;
        return false;
    };
    // The data formats write the datpoi points of dat365(), not the chart's points.
    const ttrans365 &t = dat365();
    // fmt follows the saveformat list: 0 BMP, 1 scalable picture, 2 CSV, 3 Excel, 4 JPEG.
    switch (fmt) {
    case 0:
    case 4: {
        // Rendered at the widget's current size through the same paintto as the screen.
        QImage img(mychart->size(), QImage::Format_RGB32);
        QPainter p(&img);
        mychart->paintto(p, img.rect());
        p.end();
        QImageWriter w(file, fmt == 0 ? "BMP" : "JPEG");
        if (fmt == 4) {
            w.setQuality(50);
            w.setProgressiveScanWrite(true);
        }
        // fail stores the writer's message and returns false, so this yields true or the error.
        return w.write(img) || fail(w.errorString());
    }
    case 1: {
        // no metafile writer on this platform: the scalable picture instead
        QSvgGenerator g;
        g.setFileName(file);
        g.setSize(mychart->size());
        g.setViewBox(mychart->rect());
        g.setTitle(tit);
        QPainter p;
        // A painter that cannot begin means nothing was written.
        if (!p.begin(&g)) return fail(QStringLiteral("The picture could not be written to %1").arg(file));
        mychart->paintto(p, mychart->rect());
        p.end();
        return true;
    }
    case 2: {
        QStringList dates, values;
        const QLocale sys = QLocale::system();
        for (int i = 0; i < t.datpoi; ++i) {
            dates << sys.toString(dateof(t.dt[size_t(i)]), QLocale::ShortFormat);
            values << QString::asprintf("%f", t.dat[size_t(i)]);
        }
        QFile f(file);
        // Two lines: every date, then every value, each joined with semicolons and ended by CRLF;
        // dates use the system locale's short format.
        const QByteArray out =
            (dates.join(u';') + QStringLiteral("\r\n") + values.join(u';') + QStringLiteral("\r\n")).toUtf8();
        // A short write also counts as a failure.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out) != out.size())
            return fail(f.errorString());
        return true;
    }
    case 3: {
        ttablesnap s;
        // Two untitled columns without a header: the date as dd-M-yyyy text, and the value.
        s.hasheader = false;
        s.titles = {QString(), QString()};
        s.formats = {0, 0};
        s.textsort = {true, false};
        s.widths = {100, 100};
        for (int i = 0; i < t.datpoi; ++i)
            s.raw.push_back({dateof(t.dt[size_t(i)]).toString(QStringLiteral("dd-M-yyyy")),
                             QString::asprintf("%f", t.dat[size_t(i)])});
        return savexlsxfile(s, file, why);
    }
    }
    // Any index outside 0–4 ends here.
    return fail(QStringLiteral("unknown format"));
}

void Thistdisp_f::savebutClick()
{
    // Both tables are indexed by the saveformat index, in its order.
    static const char *const ext[] = {"bmp", "svg", "csv", "xlsx", "jpg"};
    static const char *const filter[] = {"Bitmap file (*.bmp)|*.bmp", "Scalable picture (*.svg)|*.svg",
                                         "Semicolon separated file (*.csv)|*.csv", "Excel file (*.xlsx|*.xlsx",
                                         "JPG file (*.jpg)|*.jpg"};
    const int fmt = saveformat->currentIndex();
    const QString f = QString::fromLatin1(filter[fmt]);
    // Only the caption before '|' becomes the Qt filter; a caption with '(' but no ')' gets one
    // appended, as the Excel entry has.
    const QString qtfilter = f.section(u'|', 0, 0).contains(u'(') && !f.section(u'|', 0, 0).contains(u')')
                                 ? f.section(u'|', 0, 0) + u')'
                                 : f.section(u'|', 0, 0);
    QFileDialog dlg(this, QStringLiteral("Save graphic to file..."), QString(), qtfilter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is added when the chosen name has none.
    dlg.setDefaultSuffix(QString::fromLatin1(ext[fmt]));
    // Cancel or an empty selection saves nothing; a failed save shows the reason in a warning.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    QString why;
    if (!saveas(fmt, dlg.selectedFiles().constFirst(), &why)) QMessageBox::warning(this, QStringLiteral("Error"), why);
}

namespace {
class thistdispchart final : public thistorychart
{
public:
    // The frame is parented to parent, which owns it and may delete it.
    explicit thistdispchart(QWidget *parent) : frame_(new Thistdisp_f(parent)) {}
    QWidget *widget() override { return frame_; }
    void showseries(const trec365 &series, bool value, const QString &title) override
    {
        // value true means the series is not megabytes; once the frame is gone the QPointer is
        // null and the series is dropped.
        if (frame_) frame_->fillmaxichart(series, !value, title);
    }

private:
    QPointer<Thistdisp_f> frame_;  // owned by its parent widget
};
}  // namespace

// Callers see only the thistorychart interface.
std::unique_ptr<thistorychart> makehistorychart(QWidget *parent) { return std::make_unique<thistdispchart>(parent); }
