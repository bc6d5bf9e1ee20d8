// Charts saved as pictures and read back; the bar chart copy used to print bars.
#include "windows/chartimage.h"
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QImageReader>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
// Builds the shared sample: a titled line chart whose single series is drawn with a 3-pixel pure
// blue pen, so image checks can find the line by counting blue pixels. The caller owns the chart;
// addSeries hands the series to it.
std::unique_ptr<QChart> chart()
{
    auto c = std::make_unique<QChart>();
    c->setTitle(QStringLiteral("Daily number of mounts"));
    auto *s = new QLineSeries;
    s->setName(QStringLiteral("Mounts"));
    s->setPen(QPen(QColor(0, 0, 255), 3));
    // The y value (i * 7) % 10 runs 0, 7, 4, 1, 8, 5, 2, 9, 6, 3, so the line zigzags over the
    // whole 0..9 range and leaves plenty of blue at any render size.
    for (int i = 0; i < 10; ++i) s->append(i, (i * 7) % 10);
    c->addSeries(s);
    // Default axes are made from the series already in the chart, so this call has to follow
    // addSeries.
    c->createDefaultAxes();
    return c;
}

// Counts the pixels whose red, green and blue each lie within tolerance of c; alpha is ignored.
// With c = (0, 0, 255) and tolerance 60, a smoothed edge pixel (40, 50, 200) counts but (70, 0,
// 255) does not. An empty image gives 0.
int countcolour(const QImage &img, QColor c, int tolerance = 0)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (qAbs(p.red() - c.red()) <= tolerance && qAbs(p.green() - c.green()) <= tolerance &&
                qAbs(p.blue() - c.blue()) <= tolerance)
                ++n;
        }
    return n;
}
}  // namespace

class tst_chartimage : public QObject
{
    Q_OBJECT
private slots:
    // The rows show that the extension is matched without regard to case, that directories in the
    // path do not matter, that jpg and jpeg give the same format, and that a metafile or an
    // extension-less name gives no format.
    void formats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");  // -1: none
        QTest::newRow("bmp") << "a.bmp" << int(tchartformat::bmp);
        QTest::newRow("png upper case") << "a.PNG" << int(tchartformat::png);
        QTest::newRow("svg") << "/x/y.svg" << int(tchartformat::svg);
        QTest::newRow("jpg") << "a.jpg" << int(tchartformat::jpeg);
        QTest::newRow("jpeg") << "a.jpeg" << int(tchartformat::jpeg);
        QTest::newRow("metafile is not written") << "a.wmf" << -1;
        QTest::newRow("no extension") << "chart" << -1;
    }
    void formats()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        const auto f = chartformat(name);
        // An empty optional becomes -1 here, so both outcomes go through the one comparison
        // against the int column.
        QCOMPARE(f ? int(*f) : -1, format);
    }

    // The filter is an index into chartfilters(). A name without a recognised extension gets the
    // filter's (0 gives .bmp, 1 .png, 3 .jpg); a recognised extension wins over the filter, as
    // a.svg does under filter 0. A .wmf name is not recognised, so the bitmap extension is
    // appended after it, and an index of -1 falls back to bitmap.
    void savepath_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format");
        QTest::newRow("bitmap filter adds .bmp") << "/d/a" << 0 << "/d/a.bmp" << int(tchartformat::bmp);
        QTest::newRow("png filter") << "/d/a" << 1 << "/d/a.png" << int(tchartformat::png);
        QTest::newRow("jpg filter") << "/d/a" << 3 << "/d/a.jpg" << int(tchartformat::jpeg);
        QTest::newRow("the name's extension decides") << "/d/a.svg" << 0 << "/d/a.svg" << int(tchartformat::svg);
        QTest::newRow("a metafile name gets the filter's")
            << "/d/a.wmf" << 0 << "/d/a.wmf.bmp" << int(tchartformat::bmp);
        QTest::newRow("unknown filter: bitmap") << "/d/a" << -1 << "/d/a.bmp" << int(tchartformat::bmp);
    }
    void savepath()
    {
        QFETCH(QString, chosen);
        QFETCH(int, filter);
        QFETCH(QString, path);
        QFETCH(int, format);
        const auto [p, f] = chartsavepath(chosen, filter);
        QCOMPARE(p, path);
        QCOMPARE(int(f), format);
        // The filter list has four entries, the range the indices above address.
        QCOMPARE(chartfilters().size(), 4);
    }

    void save_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("reader");  // empty: SVG
        QTest::newRow("bitmap") << "c.bmp" << QByteArray("bmp");
        QTest::newRow("png") << "c.png" << QByteArray("png");
        QTest::newRow("jpeg") << "c.jpg" << QByteArray("jpeg");
        QTest::newRow("svg") << "c.svg" << QByteArray();
    }
    void save()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, reader);
        QTemporaryDir dir;
        auto c = chart();
        const QString path = dir.filePath(name);
        QString why;
        // Dereferencing chartformat(path) relies on every row's name having a recognised
        // extension. On failure the reason text becomes the failure message.
        QVERIFY2(savechart(c.get(), path, *chartformat(path), QSize(320, 240), &why), qPrintable(why));
        if (reader.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // well-formed XML with an <svg> root of the asked size, the title in it
            QXmlStreamReader xml(&f);
            QString root, viewbox, title;
            int texts = 0;
            while (!xml.atEnd()) {
                // Only start elements are inspected; the first one seen is the document root,
                // whose viewBox is kept to check the requested 320 by 240 size.
                if (xml.readNext() != QXmlStreamReader::StartElement) continue;
                if (root.isEmpty()) {
                    root = xml.name().toString();
                    viewbox = xml.attributes().value(QStringLiteral("viewBox")).toString();
                } else if (xml.name() == u"title") {
                    // readElementText consumes the element up to its end tag, so the loop resumes
                    // after the title.
                    title = xml.readElementText();
                } else if (xml.name() == u"text") {
                    ++texts;
                }
            }
            QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
            QCOMPARE(root, QStringLiteral("svg"));
            QCOMPARE(viewbox, QStringLiteral("0 0 320 240"));
            QCOMPARE(title, QStringLiteral("Daily number of mounts"));
            QVERIFY(texts > 5);  // title and axis labels
            return;
        }
        QImageReader r(path);
        // The format the reader settles on for the file must match the expected name; a file saved
        // as .jpg reports "jpeg".
        QCOMPARE(r.format(), reader);
        const QImage img = r.read();
        QCOMPARE(img.size(), QSize(320, 240));
        if (reader == "bmp") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // In a BMP header the bits-per-pixel field sits at byte offset 28, after the 14-byte
            // file header and 14 bytes into the info header; reading 30 bytes covers it, and only
            // its low byte is compared. 24 means three bytes a pixel with no alpha.
            QCOMPARE(int(f.read(30).at(28)), 24);  // bits a pixel
        }
        // When the variable is set, each render is also saved as a PNG in that directory for
        // looking at by eye; nothing is checked against that copy.
        if (qEnvironmentVariableIsSet("KORVALA_SHOTS"))
            img.save(QString::fromLocal8Bit(qgetenv("KORVALA_SHOTS")) + u'/' + name + QStringLiteral(".png"));
        // the blue line is there
        QVERIFY(countcolour(img, QColor(0, 0, 255), 60) > 200);
    }

    void jpegprogressive()
    {
        QTemporaryDir dir;
        auto c = chart();
        const QString path = dir.filePath(QStringLiteral("p.jpg"));
        // The marker is searched for anywhere in the file, since other segments come before the
        // frame header.
        QVERIFY(savechart(c.get(), path, tchartformat::jpeg, QSize(200, 100)));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // a progressive JPEG starts its frame with SOF2
        QVERIFY(f.readAll().contains(QByteArray("\xff\xc2", 2)));
    }

    // Saving into a directory that does not exist must fail with a reason that begins with "Cannot
    // write" and the path; a null chart must also make savechart return false.
    void unwritable()
    {
        auto c = chart();
        QString why;
        QVERIFY(!savechart(c.get(), QStringLiteral("/nonexistent-dir/c.png"), tchartformat::png, QSize(10, 10), &why));
        QVERIFY(why.startsWith(QStringLiteral("Cannot write /nonexistent-dir/c.png")));
        QVERIFY(!savechart(nullptr, QStringLiteral("/tmp/x.png"), tchartformat::png, QSize(10, 10), &why));
    }

    // A chart shown on screen is drawn at the asked size and keeps its own.
    void shownchart()
    {
        // release() hands the chart to the view, which then owns and deletes it; the unique_ptr
        // must not keep it as well.
        auto *c = chart().release();
        QChartView view(c);
        view.resize(500, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QSizeF before = c->size();
        // A scale of 2 doubles the asked size, so 200 by 150 gives a 400 by 300 image. Afterwards
        // the chart must be back at the size it had inside the 500 by 300 view and still belong to
        // the view's scene.
        const QImage img = chartimage(c, QSize(200, 150), 2);
        QCOMPARE(img.size(), QSize(400, 300));
        QVERIFY(countcolour(img, QColor(0, 0, 255), 60) > 200);
        QCOMPARE(c->size(), before);
        QCOMPARE(c->scene(), view.scene());
    }

    // Builds a bar chart to copy: hidden legend, one red set with values 3, 9 and 4, three hour
    // categories on the bottom and a 0..20 value axis on the left, all owned by the stack chart c.
    void barcopy()
    {
        QChart c;
        c.setTitle(QStringLiteral("Sessions by hour"));
        c.legend()->setVisible(false);
        auto *series = new QBarSeries;
        auto *set = new QBarSet(QStringLiteral("Sessions"));
        *set << 3 << 9 << 4;
        set->setColor(Qt::red);
        series->append(set);
        c.addSeries(series);
        auto *x = new QBarCategoryAxis;
        x->append({QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02")});
        c.addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
        auto *y = new QValueAxis;
        y->setRange(0, 20);
        c.addAxis(y, Qt::AlignLeft);
        series->attachAxis(y);

        // barchart returns a new chart owned by the caller. The checks show it carries the title,
        // the hidden legend, one bar series distinct from the source with the same values and
        // colour, the same categories and the value axis maximum of 20.
        const std::unique_ptr<QChart> copy = barchart(&c, series);
        QCOMPARE(copy->title(), c.title());
        QVERIFY(!copy->legend()->isVisible());
        QCOMPARE(int(copy->series().size()), 1);
        auto *bars = qobject_cast<QBarSeries *>(copy->series().first());
        QVERIFY(bars && bars != series);
        QCOMPARE(bars->barSets().first()->at(1), 9.0);
        QCOMPARE(bars->barSets().first()->color(), QColor(Qt::red));
        const auto cats = copy->axes(Qt::Horizontal);
        QCOMPARE(qobject_cast<QBarCategoryAxis *>(cats.first())->categories(), x->categories());
        QCOMPARE(qobject_cast<QValueAxis *>(copy->axes(Qt::Vertical).first())->max(), 20.0);
        // The source series still belongs to c and its set still holds 9 at index 1, so the copy
        // takes nothing away from the original chart.
        QCOMPARE(series->chart(), &c);
        QCOMPARE(set->at(1), 9.0);
    }
};

// QTEST_MAIN creates a full application object, which shownchart needs to open a window.
QTEST_MAIN(tst_chartimage)
#include "tst_chartimage.moc"
