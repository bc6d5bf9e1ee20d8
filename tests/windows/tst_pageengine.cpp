// The page engine and table printing on a recording canvas: every character
// is as wide as the point size and twice as high, 10 pixels a millimetre.
#include "windows/canvas.h"
#include "windows/pageengine.h"
#include "windows/printtable.h"
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDate>
#include <QLineSeries>
#include <QThread>
#include <QtTest>

namespace {
// 100 x 200 mm, 10 px/mm; a 10 point font: lines of 24 px, 10 px characters.
tpagegeometry geometry()
{
    // 100 × 200 mm at 10 px/mm gives 1000 × 2000 px. Every pixel figure in these tests rests on
    // that.
    tpagegeometry g;
    g.target = 1;
    g.widthmm = 100;
    g.heightmm = 200;
    g.xscale = g.yscale = 10;
    g.widthpx = 1000;
    g.heightpx = 2000;
    return g;
}

// Starts the engine on a recording canvas with a fixed date, so the head text 05 Mar 2026 is
// predictable.
struct fixture
{
    trecordcanvas canvas;
    tpageengine e;
    fixture()
    {
        e.begin(&canvas, geometry(), QStringLiteral("Sessions running"), QStringLiteral("Arial"), 10,
                QDate(2026, 3, 5));
    }
};

// A line chart of a few points with a title.
std::unique_ptr<QChart> linechart()
{
    // Ten points with y = i², resized to 400 × 300. chart later checks that printing leaves that
    // size unchanged.
    auto c = std::make_unique<QChart>();
    c->setTitle(QStringLiteral("Daily utilization"));
    auto *s = new QLineSeries;
    for (int i = 0; i < 10; ++i) s->append(i, i * i);
    c->addSeries(s);
    c->createDefaultAxes();
    c->resize(400, 300);
    return c;
}

// Counts pixels exactly equal to c. It is used to prove that an image is not blank and that the
// red bars reached it.
int countcolour(const QImage &img, QColor c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c) ++n;
    return n;
}

// Builds cols columns, each titled ColN with format 1, text sort and width 50, and rows rows of
// cols copies of cell.
ttablesnap table(int rows, int cols, const QString &cell = QStringLiteral("x"))
{
    ttablesnap t;
    for (int c = 0; c < cols; ++c) {
        t.titles << QStringLiteral("Col%1").arg(c);
        t.formats.push_back(1);
        t.textsort.push_back(true);
        t.widths.push_back(50);
    }
    for (int r = 0; r < rows; ++r) t.raw.push_back(QStringList(qsizetype(cols), cell));
    return t;
}
}  // namespace

class tst_pageengine : public QObject
{
    Q_OBJECT
private slots:
    void pagehead()
    {
        fixture f;
        // The page head takes four lines: 4 × 24 = 96.
        QCOMPARE(f.e.lineheight(), 24);
        QCOMPARE(f.e.y(), 4 * 24);
        QStringList texts;
        for (const auto &o : f.canvas.texts()) texts << o.s;
        QCOMPARE(texts, (QStringList{QStringLiteral("Sessions running"), QStringLiteral("05 Mar 2026"),
                                     QStringLiteral("Page : 1")}));
        // The title is at 20 points, twice the 10 points passed to begin, and the page number is
        // right-aligned.
        QCOMPARE(f.canvas.texts()[0].pointsize, 20.0);
        QCOMPARE(f.canvas.texts()[2].align, int(Qt::AlignRight));
    }

    void fontoverride()
    {
        trecordcanvas canvas;
        tpageengine e;
        e.fontoverride = QStringLiteral("Lucida console");
        e.begin(&canvas, geometry(), QStringLiteral("Monitor"), QStringLiteral("Arial"), 10, QDate(2026, 3, 5));
        // The override replaces the family of every font kind but keeps bold for b and the doubled
        // 20 points for L. It is read by begin, so clearing it only takes effect after the next
        // begin.
        for (QChar f : {u'N', u'b', u'L'}) QCOMPARE(e.font(f).family(), QStringLiteral("Lucida console"));
        QVERIFY(e.font(u'b').bold());
        QCOMPARE(e.font(u'L').pointSize(), 20);
        e.fontoverride.clear();
        e.begin(&canvas, geometry(), QStringLiteral("Monitor"), QStringLiteral("Arial"), 10, QDate(2026, 3, 5));
        QCOMPARE(e.font(u'N').family(), QStringLiteral("Arial"));
    }

    void textlines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("short") << "abc" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("exactly the width") << "abcdefghij" << 1;
        QTest::newRow("wrapped at a blank") << "aaaa bbbb cccc" << 2;
        QTest::newRow("long word broken") << QString(25, u'w') << 3;
        QTest::newRow("line breaks") << "a\nb\nc" << 3;
        QTest::newRow("at most 10") << QString(150, u'w') << 10;
        QTest::newRow("14 lines given") << QStringLiteral("l\n").repeated(13) + u'l' << 10;
    }
    void textlines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        fixture f;
        QCOMPARE(f.e.textlines(0, 10, text, u'N'), lines);  // 100 px: 10 characters
    }

    void pagebreak()
    {
        fixture f;
        const int start = f.e.y();
        int calls = 0;
        while (f.e.pages() == 1) {
            // Advance one line at a time until the page changes.
            QVERIFY(f.e.nextlines(1));
            ++calls;
        }
        // the first advance after which one more line would not fit
        int expect = 1;
        while (start + expect * 24 + 24 <= 2000) ++expect;
        // Worked numbers: at expect 78, 96 + 1872 + 24 = 1992 fits. At 79, 2016 does not, so 79
        // calls turn the page.
        QCOMPARE(calls, expect);
        // The new page starts at the same y as the first, below its own head.
        QCOMPARE(f.e.y(), start);
        QCOMPARE(f.canvas.page, 2);
        QVERIFY(f.canvas.texts().back().s == QStringLiteral("Page : 2"));
        // 100 lines are 2400 px, more than the whole page, so they never fit.
        QVERIFY(!f.e.fitlines(100));
    }

    void pagelimit()
    {
        fixture f;
        int guard = 0;
        // guard stops the loop if newpage never fails.
        while (f.e.newpage() && ++guard < 1000) {
        }
        QCOMPARE(f.e.pages(), maxpages);
        QVERIFY(f.e.limitreached());
        QCOMPARE(f.canvas.page, maxpages);
        // After the limit, advancing fails instead of opening a page.
        QVERIFY(!f.e.nextlines(1000));
    }

    void cancel()
    {
        fixture f;
        f.e.cancelled = true;
        QVERIFY(!f.e.newpage());
        QVERIFY(!f.e.nextlines(1));
        // Cancelling makes page and line advances fail without counting as reaching the limit.
        QVERIFY(!f.e.limitreached());
    }

    void edges_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("edges");
        // Widths are scaled so the edges span 0 to 100. {100, 0, 300} totals 400, giving 25, 25
        // and 100, with the hidden column taking no width. Thirds of 90 give 33 and 66, and the
        // last edge is put at 100 rather than 99. Zero columns leave just {0}.
        QTest::newRow("two halves") << QList<int>{100, 100} << QList<int>{0, 50, 100};
        QTest::newRow("hidden column") << QList<int>{100, 0, 300} << QList<int>{0, 25, 25, 100};
        QTest::newRow("thirds, last edge at page") << QList<int>{30, 30, 30} << QList<int>{0, 33, 66, 100};
        QTest::newRow("wider than page") << QList<int>{900, 100} << QList<int>{0, 90, 100};
        QTest::newRow("no columns") << QList<int>{} << QList<int>{0};
    }
    void edges()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, edges);
        const std::vector<int> got = columnedges(std::vector<int>(widths.begin(), widths.end()), 100);
        QCOMPARE(QList<int>(got.begin(), got.end()), edges);
    }

    void table()
    {
        fixture f;
        ttablesnap t = ::table(3, 2);
        t.raw[1][1] = QStringLiteral("l\n").repeated(13) + u'l';
        // 100 and 300 scale to 25 % and 75 % of the 1000 px page: 250 and 750 px.
        t.widths = {100, 300};  // 25 mm and 75 mm
        // Operations from the page head come before this index and are left out.
        const size_t head = f.canvas.ops.size();
        QVERIFY(printtable(f.e, t));
        std::vector<trecordcanvas::op> texts, fills;
        for (size_t i = head; i < f.canvas.ops.size(); ++i) {
            const auto &o = f.canvas.ops[i];
            if (o.what == trecordcanvas::op::text) texts.push_back(o);
            if (o.what == trecordcanvas::op::fill) fills.push_back(o);
        }
        // titles bold, first left, the others centred, in the scaled columns
        QCOMPARE(texts[0].s, QStringLiteral("Col0"));
        QVERIFY(texts[0].bold);
        QCOMPARE(texts[0].align, int(Qt::AlignLeft));
        QCOMPARE(texts[1].align, int(Qt::AlignHCenter));
        QCOMPARE(texts[0].box.width(), 250);
        QCOMPARE(texts[1].box.left(), 250);
        QCOMPARE(texts[1].box.width(), 750);
        // row 1: two cells, row 2: one cell + 10 lines of the 14, row 3: two
        QCOMPARE(int(texts.size()), 2 + 2 + 11 + 2);
        const int row1 = texts[2].box.top(), row2 = texts[4].box.top(), row3 = texts.back().box.top();
        // Row 1 is one line (24 px). Row 2 is as high as its ten printed lines (240 px).
        QCOMPARE(row2 - row1, 24);
        QCOMPARE(row3 - row2, 10 * 24);
        // only the second row is shaded, as high as the row
        QCOMPARE(int(fills.size()), 1);
        QCOMPARE(fills[0].box.top(), row2);
        QCOMPARE(fills[0].box.height(), 10 * 24);
    }

    void tablepages()
    {
        fixture f;
        // 300 rows cannot fit on one page.
        QVERIFY(printtable(f.e, ::table(300, 2)));
        QVERIFY(f.e.pages() > 1);
        // No text line crosses the 2000 px page bottom.
        for (const auto &o : f.canvas.texts()) QVERIFY(o.box.top() + 24 <= 2000);
        int heads = 0;
        for (const auto &o : f.canvas.texts())
            if (o.s.startsWith(QStringLiteral("Page : "))) ++heads;
        // Each page gets exactly one head.
        QCOMPARE(heads, f.e.pages());
        // every row printed once
        int cells = 0;
        for (const auto &o : f.canvas.texts())
            if (o.s == u"x") ++cells;
        // 300 rows × 2 columns: 600 cells, with none repeated or lost at a page break.
        QCOMPARE(cells, 600);
    }

    // W = 600, T = 100, B = 1300: h = 200, c = 260, d = 240.
    void positions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QRect>("rect");
        // QRect's two-point constructor includes the bottom-right corner, so each end is taken
        // back by 1 to give rectangles with exclusive ends.
        auto r = [](int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)); };
        QTest::newRow("1 left of first row") << 1 << r(0, 100, 300, 300);
        QTest::newRow("2 right of first row") << 2 << r(300, 100, 600, 300);
        QTest::newRow("4 right of second row") << 4 << r(300, 300, 600, 500);
        QTest::newRow("5 left of third row") << 5 << r(0, 500, 300, 700);
        QTest::newRow("62 right of fourth row") << 62 << r(300, 700, 600, 900);
        QTest::newRow("7 full width below") << 7 << r(0, 900, 600, 1300);
        // The halves split at (100 + 1300) / 2 = 650.
        QTest::newRow("8 upper half") << 8 << r(0, 100, 600, 650);
        QTest::newRow("9 lower half") << 9 << r(0, 650, 600, 1300);
        QTest::newRow("31 first third") << 31 << r(0, 100, 200, 260);
        QTest::newRow("35 middle") << 35 << r(200, 260, 400, 500);
        QTest::newRow("39 last third") << 39 << r(400, 500, 600, 740);
        QTest::newRow("30 below the grid") << 30 << r(0, 740, 600, 1300);
        QTest::newRow("10 as high as the chart asks") << 10 << r(0, 100, 600, 15 * 17);
        // Unknown positions and 0 give an empty rectangle.
        QTest::newRow("unknown") << 11 << QRect();
        QTest::newRow("none") << 0 << QRect();
    }
    void positions()
    {
        QFETCH(int, position);
        QFETCH(QRect, rect);
        QCOMPARE(pageposition(position, 600, 100, 1300, 300), rect);
    }

    void chart_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("ratio");  // image pixels a screen pixel
        // The ratio is image pixels per 96-dpi screen pixel: 600 / 96 = 6.25.
        QTest::newRow("document, drawn twice as fine") << 96.0 << 2.0;
        QTest::newRow("600 dpi printer") << 600.0 << 6.25;
    }
    void chart()
    {
        QFETCH(double, dpi);
        QFETCH(double, ratio);
        trecordcanvas canvas;
        tpageengine e;
        tpagegeometry g = geometry();
        // dpi / 25.4 gives pixels per millimetre. At 600 dpi that is about 23.6, making the page
        // 2362 px wide.
        g.xscale = g.yscale = dpi / 25.4;
        g.widthpx = int(g.widthmm * g.xscale);
        g.heightpx = int(g.heightmm * g.yscale);
        e.begin(&canvas, g, QStringLiteral("Server history"), QStringLiteral("Arial"), 10, QDate(2026, 3, 5));
        const int top = e.y();
        auto c = linechart();
        QVERIFY(e.printchart(c.get(), 8));
        QCOMPARE(e.y(), top);  // positions are absolute: no advance
        // Position 11 has no rectangle, so printing there fails and adds no image.
        QVERIFY(!e.printchart(c.get(), 11));
        QCOMPARE(int(canvas.images.size()), 1);
        const auto &op = canvas.ops.back();
        QCOMPARE(op.what, trecordcanvas::op::image);
        // The image is drawn exactly where pageposition puts position 8, below the head.
        QCOMPARE(op.box, pageposition(8, g.widthpx, top, g.heightpx));
        const QImage &img = canvas.images.back();
        // the chart is laid out at the rectangle in screen pixels
        const int screenwidth = int(op.box.width() * 96 / dpi);
        // within one screen pixel
        QVERIFY2(qAbs(img.width() - screenwidth * ratio) <= ratio + 1, qPrintable(QString::number(img.width())));
        // Not all white, so the chart was actually drawn.
        QVERIFY(countcolour(img, Qt::white) < img.width() * img.height());
        QCOMPARE(c->size(), QSizeF(400, 300));  // the window's chart keeps its size
    }

    void bars()
    {
        fixture f;
        QChart c;
        c.setTitle(QStringLiteral("Sessions by hour"));
        auto *series = new QBarSeries;
        auto *set = new QBarSet(QStringLiteral("Sessions"));
        *set << 3 << 9 << 4;
        set->setColor(QColor(255, 0, 0));
        set->setBorderColor(QColor(255, 0, 0));
        series->append(set);
        c.addSeries(series);
        auto *x = new QBarCategoryAxis;
        x->append({QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02")});
        c.addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
        // Starts at the current line, 940 px wide and ten lines high.
        const QRect r(30, f.e.y(), 940, 10 * f.e.lineheight());
        QVERIFY(f.e.printbars(&c, series, r));
        QCOMPARE(f.canvas.ops.back().box, r);
        // More than 100 red pixels show that the bars reached the image.
        QVERIFY(countcolour(f.canvas.images.back(), QColor(255, 0, 0)) > 100);
        // the window's chart is left as it was
        QCOMPARE(series->chart(), &c);
        QCOMPARE(int(c.series().size()), 1);
        // A missing series or an empty rectangle makes printbars fail.
        QVERIFY(!f.e.printbars(&c, nullptr, r));
        QVERIFY(!f.e.printbars(&c, series, QRect()));
    }

    // Charts belong to the user-interface thread: a build thread gets no picture.
    void chartoffthread()
    {
        fixture f;
        auto c = linechart();
        // drawn starts true, so a false afterwards shows the call ran and refused.
        bool drawn = true;
        std::unique_ptr<QThread> t(QThread::create([&] { drawn = f.e.printchart(c.get(), 7); }));
        t->start();
        QVERIFY(t->wait(10000));
        QVERIFY(!drawn);
        QVERIFY(f.canvas.images.empty());
        QImage img(4, 4, QImage::Format_RGB32);
        // Unlike a chart, a finished image can be printed from another thread.
        std::unique_ptr<QThread> t2(QThread::create([&] { f.e.printimage(img, QRect(0, 100, 40, 40)); }));
        t2->start();
        QVERIFY(t2->wait(10000));
        QCOMPARE(int(f.canvas.images.size()), 1);
    }

    void range_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Out of 5 pages: 0 means all pages, or an open end when only to is 0. An end past 5 is
        // clipped to 5. A start beyond the last page falls back to pages 1 to 5.
        QTest::newRow("all") << 0 << 0 << 1 << 5;
        QTest::newRow("middle") << 2 << 3 << 2 << 3;
        QTest::newRow("end clipped") << 4 << 999 << 4 << 5;
        QTest::newRow("start beyond the last page") << 7 << 9 << 1 << 5;
        QTest::newRow("the last page") << 5 << 5 << 5 << 5;
        QTest::newRow("open end") << 3 << 0 << 3 << 5;
    }
    void range()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, first);
        QFETCH(int, last);
        QCOMPARE(printrange(from, to, 5), std::make_pair(first, last));
    }

    // Pages 2 and 3 of a print are the same pages as in the whole print, on two sheets.
    void rangecanvas()
    {
        fixture whole;
        QVERIFY(printtable(whole.e, ::table(300, 2)));
        QVERIFY(whole.e.pages() >= 4);
        trecordcanvas sheets;
        // Only pages 2 and 3 reach sheets, but the engine still lays out every page, so the page
        // count matches the whole print.
        trangecanvas range(&sheets, 2, 3);
        tpageengine e;
        e.begin(&range, geometry(), QStringLiteral("Sessions running"), QStringLiteral("Arial"), 10, QDate(2026, 3, 5));
        QVERIFY(printtable(e, ::table(300, 2)));
        QCOMPARE(e.pages(), whole.e.pages());
        // Pages 2 and 3 become sheets 1 and 2.
        QCOMPARE(sheets.page, 2);
        std::vector<trecordcanvas::op> expect;
        for (const auto &o : whole.canvas.ops)
            if (o.page == 2 || o.page == 3) expect.push_back(o);
        QCOMPARE(sheets.ops.size(), expect.size());
        for (size_t i = 0; i < expect.size(); ++i) {
            // Each kept page is renumbered one lower on the sheets, with its boxes and texts
            // unchanged.
            QCOMPARE(sheets.ops[i].page, expect[i].page - 1);
            QCOMPARE(sheets.ops[i].box, expect[i].box);
            QCOMPARE(sheets.ops[i].s, expect[i].s);
        }
        // Counts the pages of a full print; the count must match the whole print's page count.
        tcountcanvas count(&sheets);
        tpageengine c;
        c.begin(&count, geometry(), QStringLiteral("Sessions running"), QStringLiteral("Arial"), 10, QDate(2026, 3, 5));
        printtable(c, ::table(300, 2));
        QCOMPARE(count.pages, whole.e.pages());
    }

    void tablelimit()
    {
        fixture f;
        // 20000 rows need more than maxpages pages, so printing stops there and reports failure,
        // with the limit marked as reached.
        QVERIFY(!printtable(f.e, ::table(20000, 2)));
        QCOMPARE(f.e.pages(), maxpages);
        QVERIFY(f.e.limitreached());
    }
};

QTEST_MAIN(tst_pageengine)
#include "tst_pageengine.moc"
