// The page engine and table printing on a recording canvas: every character
// is as wide as the point size and twice as high, 10 pixels a millimetre.
#include "windows/canvas.h"
#include "windows/pageengine.h"
#include "windows/printtable.h"
#include <QDate>
#include <QtTest>

namespace {
// 100 x 200 mm, 10 px/mm; a 10 point font: lines of 24 px, 10 px characters.
tpagegeometry geometry()
{
    tpagegeometry g;
    g.target = 1;
    g.widthmm = 100;
    g.heightmm = 200;
    g.xscale = g.yscale = 10;
    g.widthpx = 1000;
    g.heightpx = 2000;
    return g;
}

struct fixture
{
    trecordcanvas canvas;
    tpageengine e;
    fixture() { e.begin(&canvas, geometry(), QStringLiteral("Sessions running"), QStringLiteral("Arial"), 10, QDate(2026, 3, 5)); }
};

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
        QCOMPARE(f.e.lineheight(), 24);
        QCOMPARE(f.e.y(), 4 * 24);
        QStringList texts;
        for (const auto &o : f.canvas.texts()) texts << o.s;
        QCOMPARE(texts, (QStringList{QStringLiteral("Sessions running"), QStringLiteral("05 Mar 2026"), QStringLiteral("Page : 1")}));
        QCOMPARE(f.canvas.texts()[0].pointsize, 20.0);
        QCOMPARE(f.canvas.texts()[2].align, int(Qt::AlignRight));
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
            QVERIFY(f.e.nextlines(1));
            ++calls;
        }
        // the first advance after which one more line would not fit
        int expect = 1;
        while (start + expect * 24 + 24 <= 2000) ++expect;
        QCOMPARE(calls, expect);
        QCOMPARE(f.e.y(), start);
        QCOMPARE(f.canvas.page, 2);
        QVERIFY(f.canvas.texts().back().s == QStringLiteral("Page : 2"));
        QVERIFY(!f.e.fitlines(100));
    }

    void pagelimit()
    {
        fixture f;
        int guard = 0;
        while (f.e.newpage() && ++guard < 1000) {}
        QCOMPARE(f.e.pages(), maxpages);
        QVERIFY(f.e.limitreached());
        QCOMPARE(f.canvas.page, maxpages);
        QVERIFY(!f.e.nextlines(1000));
    }

    void cancel()
    {
        fixture f;
        f.e.cancelled = true;
        QVERIFY(!f.e.newpage());
        QVERIFY(!f.e.nextlines(1));
        QVERIFY(!f.e.limitreached());
    }

    void edges_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("edges");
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
        t.widths = {100, 300};  // 25 mm and 75 mm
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
        QVERIFY(printtable(f.e, ::table(300, 2)));
        QVERIFY(f.e.pages() > 1);
        for (const auto &o : f.canvas.texts()) QVERIFY(o.box.top() + 24 <= 2000);
        int heads = 0;
        for (const auto &o : f.canvas.texts())
            if (o.s.startsWith(QStringLiteral("Page : "))) ++heads;
        QCOMPARE(heads, f.e.pages());
        // every row printed once
        int cells = 0;
        for (const auto &o : f.canvas.texts())
            if (o.s == u"x") ++cells;
        QCOMPARE(cells, 600);
    }

    void tablelimit()
    {
        fixture f;
        QVERIFY(!printtable(f.e, ::table(20000, 2)));
        QCOMPARE(f.e.pages(), maxpages);
        QVERIFY(f.e.limitreached());
    }
};

QTEST_MAIN(tst_pageengine)
#include "tst_pageengine.moc"
