/*
 * Two analysis windows, sessions and processes, share the Tanalysis_f frame: a period selector and
 * controls, a legend row, and a vertical splitter holding a gantt frame, a row of bar charts and a
 * bottom row with the result grid. Each window's build checks the busy flags, calls startbuild,
 * fetches rows into localgrid, turns them into result with the matching analysis function, shows
 * it through showresult and fillbars, and calls endbuild on every way out. barselect supplies the
 * detail lines when a gantt bar is clicked, and print writes the gantt, charts, totals and grid to
 * the page engine. openanalysis creates a window of id 173 or 174 in a free window slot.
 */
#include "sesanal.h"
#include "core/debuglog.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "mygant.h"
#include "nodeselect.h"
#include "windows/chartimage.h"
#include "windows/headgrid.h"
#include "windows/pageengine.h"
#include "windows/perselect.h"
#include <QApplication>
#include <QCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QThread>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr double secsperday = 86400.0;
// Seconds become days: 43200 seconds give 0.5.
double ole(tdatetime t) { return double(t.secs) / secsperday; }
const QString nodata = QStringLiteral("Sorry, no data was found in this time period");
}  // namespace

Tanalysis_f::Tanalysis_f(int tag, const QString &caption, const QString &name, bool crosscap)
    : Tjtform(tag, caption, name, crosscap)
{
    controlbar = new QHBoxLayout;
    pselect = new Tperselect_f(body);
    pselect->setObjectName(QStringLiteral("pselect"));
    controlbar->addWidget(pselect);
    bodylayout->addLayout(controlbar);
    legendbar = new QHBoxLayout;
    bodylayout->addLayout(legendbar);

    auto *split = new QSplitter(Qt::Vertical, body);
    mg = new Tmygant_f(split);
    mg->setObjectName(QStringLiteral("mg"));
    // Runs when a gantt bar is clicked: the bar's detail lines go into the frame's memo list,
    // which is then placed and shown.
    mg->fonbarselect = [this](Tmygant_f *f, int32_t item) {
        for (const QString &l : barselect(item)) f->memo->addItem(l);
        // the list opens where the bar was clicked, inside the frame
        QPoint at = f->mapFromGlobal(QCursor::pos()) + QPoint(8, 8);
        // The list is 420 wide and one row taller than its lines plus 8, capped at the frame's
        // height minus 8: five lines of 16-pixel rows give 6 * 16 + 8 = 104.
        const QSize sz(420, std::min(f->height() - 8, (f->memo->count() + 1) * f->memo->sizeHintForRow(0) + 8));
        // The clamp keeps the list inside the frame; max(0, ...) keeps the upper bound from
        // falling below 0 when the frame is narrower or lower than the list.
        at.setX(std::clamp(at.x(), 0, std::max(0, f->width() - sz.width())));
        at.setY(std::clamp(at.y(), 0, std::max(0, f->height() - sz.height())));
        f->memo->setGeometry(QRect(at, sz));
        f->memo->show();
        f->memo->raise();
    };
    chartrow = new QWidget(split);
    auto *cl = new QHBoxLayout(chartrow);
    cl->setContentsMargins(0, 0, 0, 0);
    bottomrow = new QWidget(split);
    auto *bl = new QHBoxLayout(bottomrow);
    bl->setContentsMargins(0, 0, 0, 0);
    hg = addheadgrid();
    bl->addWidget(hg, 1);
    // Splitter children are the gantt frame, the chart row and the bottom row, stretched 7:2:3.
    split->setStretchFactor(0, 7);
    split->setStretchFactor(1, 2);
    split->setStretchFactor(2, 3);
    bodylayout->addWidget(split, 1);
}

void Tanalysis_f::addlegend(const QColor &c, const QString &text)
{
    auto *shape = new QLabel(body);
    shape->setFixedSize(28, 12);
    shape->setStyleSheet(QStringLiteral("background:%1; border:1px solid %2; border-radius:4px;")
                             .arg(c.name(), c.darker(140).name()));
    legendbar->addWidget(shape);
    legendbar->addWidget(new QLabel(text, body));
    legendbar->addSpacing(16);
}

// The chart and series come back through the references, so each window keeps them in its own
// members. The view goes into chartrow, which the base constructor creates before any subclass
// calls this.
QChartView *Tanalysis_f::addbarchart(const QString &ytitle, QChart *&chart, QBarSeries *&series, const char *name)
{
    chart = new QChart;
    chart->setObjectName(QLatin1String(name));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(false);
    chart->setMargins(QMargins(4, 4, 4, 4));
    series = new QBarSeries;
    series->setBarWidth(0.9);
    chart->addSeries(series);
    // bucket i stands at x = i; the labels mark the whole hours between buckets
    auto *x = new QCategoryAxis;
    x->setObjectName(QStringLiteral("timeaxis"));
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto *y = new QValueAxis;
    y->setTitleText(ytitle);
    y->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    auto *view = new QChartView(chart, chartrow);
    view->setObjectName(QLatin1String(name) + QStringLiteral("view"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(150);
    chartrow->layout()->addWidget(view);
    return view;
}

// The grid needs its columns before makepop1 and initcols run.
void Tanalysis_f::setcolumns(const std::vector<tgridcolumn> &cols)
{
    hg->setcolumns(cols);
    makepop1();
    initcols();
}

void Tanalysis_f::clearall()
{
    // The bar-detail list is hidden so it does not linger over a cleared gantt. Only the hourly
    // series is cleared here; the session window clears its quarter-hour series itself.
    mg->memo->hide();
    mg->clear();
    hg->clear();
    hg->adjustgrid();
    barhser->clear();
}

void Tanalysis_f::fillbars(QChart *chart, QBarSeries *series, const std::vector<qint64> &values, qint64 length)
{
    series->clear();
    auto *set = new QBarSet(QString());
    set->setColor(QColor(0x30, 0x70, 0xC0));
    set->setBorderColor(QColor(0x20, 0x50, 0x90));
    qint64 top = 0;
    for (qint64 v : values) {
        set->append(double(v));
        top = std::max(top, v);
    }
    series->append(set);
    const qint64 n = qint64(values.size());
    for (QAbstractAxis *a : chart->axes(Qt::Horizontal))
        if (auto *x = qobject_cast<QCategoryAxis *>(a)) {
            // Old labels are removed first, or each build would add to the previous ones.
            for (const QString &l : x->categoriesLabels()) x->remove(l);
            x->setStartValue(-1);
            // The range -0.5 to n - 0.5 centres bar i on x = i.
            x->setRange(-0.5, double(n) - 0.5);
            // perhour is buckets per hour: 4 for 900-second buckets, 1 for 3600. A label stands at
            // h * perhour - 0.5, the left edge of the bucket that starts hour h.
            const qint64 perhour = 3600 / length;
            const qint64 hours = n * length / 3600;
            const bool days = hours > 24;
            // at most about ten labels, five when they carry the date
            const qint64 most = days ? 5 : 10;
            // Takes the first step whose label count fits: 100 hourly buckets are 100 hours, more
            // than 24, so at most 5 labels, and 100 / 24 = 4 picks a step of 24. When none fits,
            // 96 is used.
            qint64 step = 96;
            for (qint64 s : {1, 2, 3, 4, 6, 12, 24, 48})
                if (hours / s <= most) {
                    step = s;
                    break;
                }
            // The <= also puts a label on the right edge; label times count whole hours from
            // result.first.
            for (qint64 h = 0; h * perhour <= n; h += step) {
                const QDateTime t = tdatetime{result.first.secs + h * 3600}.toqt();
                x->append(t.toString(days ? QStringLiteral("dd.MM hh:mm") : QStringLiteral("hh:mm")),
                          double(h * perhour) - 0.5);
            }
        }
    for (QAbstractAxis *a : chart->axes(Qt::Vertical))
        if (auto *v = qobject_cast<QValueAxis *>(a)) {
            // At least 1, so an all-zero chart still has a range; applyNiceNumbers then rounds the
            // top.
            v->setRange(0, double(std::max<qint64>(top, 1)));
            v->applyNiceNumbers();
        }
}

void Tanalysis_f::showresult(int tablecols)
{
    // The gantt spans result.first to result.last in days; each bar's item number is what the
    // click callback later hands to barselect.
    mg->init(ole(result.first), ole(result.last));
    for (const tanalbar &b : result.bars) {
        QString ref;
        mg->add(b.row, b.color, ole(b.start), ole(b.stop), b.item, ref);
    }
    mg->shownow();
    if (result.table.rows() > 0) {
        // The table is copied into one shared grid block, narrowed to tablecols columns, with -1
        // as every row's reference.
        auto g = std::make_shared<tgrid>(result.table);
        g->setcols(tablecols);
        tgriddata d;
        d.addblock(g, -1, std::vector<int>(size_t(g->rows()), -1));
        hg->setrows(std::move(d));
    } else {
        hg->clear();
    }
    hg->adjustgrid();
    // Hourly buckets of 3600 seconds for the data amount chart.
    fillbars(barhchart, barhser, result.arrhdata, 3600);
}

void Tanalysis_f::printchart(QChart *chart, int lines, int narrower)
{
    tpageengine &e = pageengine();
    // Nothing prints without an active print job or a chart, or off the GUI thread, where the
    // chart cannot be rendered.
    if (!e.active() || !chart || QThread::currentThread() != qApp->thread()) return;
    const tpagegeometry &g = e.geometry();
    const QRect r(0, e.y(), std::max(1, g.widthpx - narrower), lines * e.lineheight());
    // The chart is rendered at the rectangle's size divided by scale with a pixel ratio of at
    // least 2: with scale 4, an 800-pixel-wide rectangle gets a 200-unit chart drawn at ratio 4.
    const double scale = g.xscale > 0 ? g.xscale * 25.4 / 96 : 1;
    e.printimage(chartimage(chart, (QSizeF(r.size()) / scale).toSize(), std::max(2.0, scale)), r);
}

void Tanalysis_f::printgantt()
{
    tpageengine &e = pageengine();
    if (!e.active() || mg->lines.empty()) return;
    mg->print();
    // the frame leaves the line where it began its last page: below its picture comes the rest
    const tpagegeometry &g = e.geometry();
    const int n = int(mg->lines.size());
    // perpage is gantt lines per page: 45 lines at 20 per page leave (44 % 20) + 1 = 5 on the last
    // page; their height plus two lines, capped by what remains of the page, is advanced in engine
    // lines rounded up.
    const int perpage = std::max(1, g.heightpx / std::max(1, e.lineheight()) - 2);
    const int last = (n - 1) % perpage + 1;
    const int h = std::min(g.heightpx - e.y(), (last + 2) * mg->lineheight);
    e.nextlines((h + e.lineheight() - 1) / std::max(1, e.lineheight()));
}

// ---- sessions ----

Tsesanal_f::Tsesanal_f() : Tanalysis_f(173, QStringLiteral("Session analysis"), QStringLiteral("Tsesanal_f"), false)
{
    actselect = new QComboBox(body);
    actselect->setObjectName(QStringLiteral("actselect"));
    for (const char *a : sesactivities) actselect->addItem(QLatin1String(a));
    controlbar->addWidget(actselect);
    nselect = new Tnodeselect_f(body);
    controlbar->addWidget(nselect, 1);
    gobut = new QPushButton(QStringLiteral("Go"), body);
    gobut->setObjectName(QStringLiteral("gobut"));
    gobut->setDefault(true);
    connect(gobut, &QPushButton::clicked, this, [this] { build(); });
    controlbar->addWidget(gobut);
    auto *printbut = new QPushButton(QStringLiteral("Print"), body);
    connect(printbut, &QPushButton::clicked, this, [this] { PrintClick(); });
    controlbar->addWidget(printbut);
    statuslabel = new QLabel(body);
    statuslabel->setObjectName(QStringLiteral("statuslabel"));
    legendbar->addWidget(statuslabel);
    legendbar->addStretch(1);
    addlegend(analime, QStringLiteral("Running"));
    addlegend(analyellow, QStringLiteral("Idle"));
    addlegend(anared, QStringLiteral("Mediawait   (Click a bar for details)"));

    barqview = addbarchart(QStringLiteral("Sessions"), barqchart, barqser, "barqchart");
    barhview = addbarchart(QStringLiteral("MBytes"), barhchart, barhser, "barhchart");
    ttmemo = new QPlainTextEdit(bottomrow);
    ttmemo->setObjectName(QStringLiteral("ttmemo"));
    ttmemo->setReadOnly(true);
    ttmemo->setFixedWidth(260);
    bottomrow->layout()->addWidget(ttmemo);
    setcolumns({{QStringLiteral("Node"), -1, true, false, 140},
                {QStringLiteral("Sessions"), -1, false, false, 70},
                {QStringLiteral("Total time"), -10, false, false, 80},
                {QStringLiteral("Idle time"), -10, false, false, 80},
                {QStringLiteral("Wait time"), -10, false, false, 80},
                {QStringLiteral("Active time"), -10, false, false, 80},
                {QStringLiteral("Data amount"), -3, false, false, 100},
                {QStringLiteral("Agg. rate"), -4, false, false, 110},
                {QStringLiteral("Examined"), -5, false, false, 90}});
    resize(1200, 860);
}

void Tsesanal_f::localformshow() { nselect->init(QString(), mytcol(), true, mytserv()); }

void Tsesanal_f::build()
{
    // A second Go while a fetch or multi-server command runs is ignored.
    if (gettingdata || doingmulti) return;
    startbuild();
    ttmemo->clear();
    clearall();
    barqser->clear();
    localgrid.clear();
    result = {};
    QString why;
    const auto nodes = nselect->data(&why);
    // endbuild runs before the message box so the window does not stay busy while the box is open.
    if (!nodes) {
        endbuild();
        prompter().msgbox(why, QStringLiteral("Error"));
        return;
    }
    mydocmd(QStringLiteral("S"), sessionrequest(actselect->currentIndex(), pselect->period(), *nodes), QString(),
            QString(), QString(), localgrid);
    if (localgrid.rows() == 0) {
        statuslabel->setText(QString());
        endbuild();
        prompter().msgbox(nodata, QStringLiteral("Info"));
        return;
    }
    // When the analysis finds no time span, the window keeps its cleared state and nothing more is
    // shown.
    result = sessionanalysis(localgrid, tdatetime::now());
    if (!result.spanned) {
        endbuild();
        return;
    }
    // 9 table columns, matching the column list of this window.
    showresult(9);
    // Sessions are also counted in quarter-hour buckets of 900 seconds.
    fillbars(barqchart, barqser, result.arrqdata, 900);
    ttmemo->setPlainText(sessiontotals(result).join(u'\n'));
    statuslabel->setText(QString::number(result.sessions) + QStringLiteral(" sessions"));
    endbuild();
}

QStringList Tsesanal_f::barselect(int r) const { return sessionbardetails(localgrid, r); }

void Tsesanal_f::print()
{
    tpageengine &e = pageengine();
    if (!e.active()) return;
    printgantt();
    // printchart does not move the print line, so each chart is followed by nextlines for its 10
    // lines.
    printchart(barqchart, 10);
    e.nextlines(10);
    printchart(barhchart, 10);
    e.nextlines(10);
    for (const QString &l : sessiontotals(result)) {
        e.printat(1, l, u'N');
        e.nextlines(1);
    }
    e.nextlines(2);
    printdata(hg);
}

// ---- processes ----

Tprocanal_f::Tprocanal_f() : Tanalysis_f(174, QStringLiteral("Process analysis"), QStringLiteral("Tprocanal_f"), true)
{
    gobut = new QPushButton(QStringLiteral("Go"), body);
    gobut->setObjectName(QStringLiteral("gobut"));
    gobut->setDefault(true);
    connect(gobut, &QPushButton::clicked, this, [this] { build(); });
    controlbar->addWidget(gobut);
    controlbar->addStretch(1);
    statuslabel = new QLabel(body);
    statuslabel->setObjectName(QStringLiteral("statuslabel"));
    legendbar->addWidget(statuslabel);
    legendbar->addStretch(1);
    addlegend(analime, QStringLiteral("Running OK"));
    addlegend(anared, QStringLiteral("Running failed"));
    addlegend(analyellow, QStringLiteral("Mediawait   (Click a bar for details)"));
    barhview = addbarchart(QStringLiteral("MBytes"), barhchart, barhser, "barhchart");
    setcolumns({{QStringLiteral("Server"), -1, true, false, 90},
                {QStringLiteral("Process"), -1, true, false, 200},
                {QStringLiteral("Start"), -9, true, false, 125},
                {QStringLiteral("Stop"), -9, true, false, 125},
                {QStringLiteral("Total time"), -10, false, false, 80},
                {QStringLiteral("Wait time"), -10, false, false, 80},
                {QStringLiteral("Active"), -10, false, false, 80},
                {QStringLiteral("Data amount"), -3, false, false, 100},
                {QStringLiteral("Data rate/hour"), -2, false, false, 110},
                {QStringLiteral("Success"), -6, true, true, 70}});
    resize(1200, 860);
}

void Tprocanal_f::build()
{
    if (gettingdata || doingmulti) return;
    startbuild();
    localgrid.clear();
    std::vector<tservref> rowserv;
    mydomulticmd(tmultireq{QStringLiteral("S"), processrequest(pselect->period()), {}, {}, {}}, localgrid, rowserv);
    // Clearing after the fetch leaves the previous result on screen while the multi-server command
    // runs.
    clearall();
    result = {};
    if (localgrid.rows() == 0) {
        statuslabel->setText(QString());
        endbuild();
        prompter().msgbox(nodata, QStringLiteral("Info"));
        return;
    }
    result = processanalysis(localgrid, tdatetime::now(), debugging());
    // Lines from a debugging analysis go to the log before the span check, so they are written
    // even when nothing is shown.
    for (const QString &l : result.debuglines) logline(l);
    if (!result.spanned) {
        endbuild();
        return;
    }
    showresult(10);
    statuslabel->setText(QString::number(result.table.rows()) + QStringLiteral(" processes"));
    endbuild();
}

QStringList Tprocanal_f::barselect(int r) const { return processbardetails(localgrid, r); }

void Tprocanal_f::print()
{
    tpageengine &e = pageengine();
    if (!e.active()) return;
    printgantt();
    // This chart prints 50 pixels narrower; 12 lines are advanced to leave space below it.
    printchart(barhchart, 10, 50);
    e.nextlines(12);
    printdata(hg);
}

// ---- opening ----

Tjform *openanalysis(int id, bool, const QString &serv, int col, const QString &initsel)
{
    // Only ids 173 and 174 open; the session window also refuses a collector slot of -2 or less.
    if (id != 173 && id != 174) return nullptr;
    if (col <= -2 && id == 173) return nullptr;
    // Slot 0 means no free slot; openwins is indexed by slot - 1.
    const int slot = freewinslot();
    if (slot == 0) return nullptr;
    Tanalysis_f *w = id == 173 ? static_cast<Tanalysis_f *>(new Tsesanal_f) : new Tprocanal_f;
    w->mywinslot = slot;
    glob().openwins[size_t(slot - 1)] = topenwin{true, w};
    w->initselect = initsel;
    if (!w->settarget(serv, col)) {
        delete w;
        return nullptr;
    }
    w->show();
    return w;
}
