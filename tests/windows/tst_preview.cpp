// The print preview: pages built on the build thread from a copy of the
// grid, the page limit shown, a running build cancelled on close.
#include "core/globmod.h"
#include "windows/headgrid.h"
#include "windows/jtform.h"
#include "windows/pageengine.h"
#include "windows/preview.h"
#include "windows/printjob.h"
#include <QAbstractButton>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineSeries>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
// Each test opens a Tpreview_f on a tablewin or a chartwin and waits with waitbuilt for the pages.
// It then checks the page count against the scroll range, the status line, key moves, paper
// geometry, stored window bounds and the PDF and RTF documents printed from the same window.
// tablewin fills a three-column header grid with numbered rows and lays it out with adjustgrid.
// chartwin overrides print to draw a chart and then numbered lines through the shared page engine.
// Most tests first wait until the grid model shows every row, because the preview works from the
// rows present when it opens.
class tablewin : public Tjtform
{
public:
    explicit tablewin(int rows) : Tjtform(0, QStringLiteral("Sessions running"), QStringLiteral("Ttest_f"), false)
    {
        hg = addheadgrid();
        std::vector<tgridcolumn> cols(3);
        cols[0].title = QStringLiteral("ID");
        cols[1].title = QStringLiteral("Nodename");
        cols[2].title = QStringLiteral("State");
        hg->setcolumns(cols);
        auto g = std::make_shared<tgrid>();
        // Row r holds its number, NODEr and Run, so the last of 120 rows is NODE119, which rtffile
        // looks for.
        for (int r = 0; r < rows; ++r)
            g->appendrow({QString::number(r), QStringLiteral("NODE%1").arg(r), QStringLiteral("Run")});
        tgriddata d;
        d.addblock(g);
        // d is moved into the grid and must not be used after this.
        hg->setrows(std::move(d));
        hg->adjustgrid();
        // The preview takes its title from this window title, which pages checks.
        setWindowTitle(QStringLiteral("Sessions running"));
    }
    Theadgrid_f *hg = nullptr;
};
// A window that is no table: it prints a chart and lines of its own.
class chartwin : public Tjform
{
public:
    chartwin() : Tjform(0, QStringLiteral("Server history"), QStringLiteral("Tchart_f"), false)
    {
        auto *s = new QLineSeries;
        s->append(0, 1);
        s->append(1, 3);
        chart.addSeries(s);
        chart.createDefaultAxes();
        chart.resize(400, 300);
    }
    void print() override
    {
        // The result records whether the chart went onto the page; ownprint and chartdocuments
        // check it.
        charted = pageengine().printchart(&chart, 8);
        for (int i = 0; i < 150; ++i) {
            pageengine().printat(3, QStringLiteral("line %1").arg(i), u'N');
            if (!pageengine().nextlines(1)) break;
        }
    }
    QChart chart;
    bool charted = false;
};
}  // namespace

class tst_preview : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        // HOME and the XDG config both point at the temporary directory, so settings looked up
        // through them start empty.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    }

    void pages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("limited");
        QTest::newRow("one page") << 5 << false;
        QTest::newRow("several pages") << 200 << false;
        // 20000 rows run past the page limit, so the pages stop at maxpages and the status line
        // says so.
        QTest::newRow("page limit") << 20000 << true;
    }
    void pages()
    {
        QFETCH(int, rows);
        QFETCH(bool, limited);
        tablewin w(rows);
        // The rows reach the model after a delay, so the test polls until all of them are visible.
        QTRY_COMPARE_WITH_TIMEOUT(w.hg->model()->visiblerows(), rows, 5000);
        Tpreview_f p(&w);
        QCOMPARE(p.windowTitle(), QStringLiteral("Sessions running"));
        p.waitbuilt();
        // The scroll range is pageunits for each page beyond the first; for example, 3 pages give
        // 2 * pageunits. It is polled because it may settle after waitbuilt returns.
        QTRY_COMPARE_WITH_TIMEOUT(p.scroll->maximum(), (p.pages() - 1) * Tpreview_f::pageunits, 5000);
        QVERIFY(p.pages() >= 1);
        if (rows > 100) QVERIFY(p.pages() > 1);
        if (limited) QCOMPARE(p.pages(), maxpages);
        // The limit note appears only when the limit was hit, while the status always starts with
        // the font.
        QCOMPARE(p.status->text().contains(QStringLiteral("stops at page 100")), limited);
        QVERIFY(p.status->text().startsWith(QStringLiteral("Font : ")));
        // No build is still running once the pages are done.
        QVERIFY(!pageengine().active());
        p.show();
        const QPixmap shot = p.grab();
        QVERIFY(!shot.isNull());
        // A screenshot is saved only when the shots directory variable is set, and only for the
        // 200-row case.
        const QByteArray dir = qgetenv("KORVALA_SHOTS");
        if (!dir.isEmpty() && rows == 200)
            shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("preview.png")));
    }

    // The grid changes under a running build: the pages keep the rows of the start.
    void keysmovethroughthepages()
    {
        tablewin w(200);
        QTRY_COMPARE_WITH_TIMEOUT(w.hg->model()->visiblerows(), 200, 5000);
        Tpreview_f p(&w);
        p.waitbuilt();
        QTRY_VERIFY_WITH_TIMEOUT(p.pages() >= 3 && p.scroll->maximum() == (p.pages() - 1) * Tpreview_f::pageunits,
                                 5000);
        p.show();
        // key, then the first page shown and the scroll position within it
        const struct
        {
            Qt::Key key;
            // page is the first page shown after the key, and within is the scroll value modulo
            // pageunits.
            int page, within;
        } steps[] = {
            {Qt::Key_Down, 0, 100},
            {Qt::Key_Down, 0, 200},
            {Qt::Key_PageDown, 1, 200},
            {Qt::Key_Up, 1, 100},
            {Qt::Key_End, p.pages() - 1, 0},
            {Qt::Key_Down, p.pages() - 1, 0},
            {Qt::Key_PageUp, p.pages() - 2, 0},
            {Qt::Key_Home, 0, 0},
            {Qt::Key_Up, 0, 0},
        };
        // The keys reach the pages, not a target button that would take the arrows.
        QWidget *focus = p.focusWidget();
        QVERIFY(focus && !qobject_cast<QAbstractButton *>(focus));
        for (const auto &s : steps) {
            // Down and Up move 100 units inside a page, PageDown and PageUp move a whole page and
            // keep the offset, and End and Home jump to the last and first page at offset 0. Keys
            // past either end change nothing, because the scroll maximum is the start of the last
            // page.
            QTest::keyClick(focus, s.key);
            QCOMPARE(p.firstpage(), s.page);
            QCOMPARE(p.scroll->value() % Tpreview_f::pageunits, s.within);
        }
    }

    void snapshot()
    {
        tablewin w(3000);
        QTRY_COMPARE_WITH_TIMEOUT(w.hg->model()->visiblerows(), 3000, 5000);
        Tpreview_f p(&w);
        // The grid is cleared after the preview opened but before the build is waited for, and the
        // pages still come from the 3000 rows.
        w.hg->clear();
        p.waitbuilt();
        QVERIFY(p.pages() > 10);
    }

    // The same pages as an RTF document: title, heads and rows in it.
    void rtffile()
    {
        tablewin w(120);
        QTRY_COMPARE_WITH_TIMEOUT(w.hg->model()->visiblerows(), 120, 5000);
        Tpreview_f p(&w);
        QCOMPARE(p.rtfbut->text(), QStringLiteral("RTF-file"));
        p.rtfbut->setChecked(true);  // the pages are laid out again for the document
        p.waitbuilt();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.rtf"));
        // Prints the window again with the preview printer's page layout, so the document breaks
        // where the preview did.
        const tprintresult r = printrtf(&w, path, p.printer().pageLayout());
        QVERIFY2(r.ok, qPrintable(r.why));
        QVERIFY(!r.limited);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray rtf = f.readAll();
        QVERIFY(rtf.startsWith("{\\rtf1"));
        // The title, a bold column head, the last row's node and the first page number, each
        // closing a group.
        for (const char *s : {"Sessions running}", "\\b Nodename}", " NODE119}", "Page : 1}"})
            QVERIFY2(rtf.contains(s), s);
        // There is one page break between each pair of pages, so the count is pages minus one.
        QCOMPARE(int(rtf.count("\\page\\par")), r.pages - 1);
        QCOMPARE(r.pages, p.pages());  // the preview and the document break alike
    }

    // The pages follow the printer's paper; the documents keep 10 mm margins on it.
    void paper()
    {
        tablewin w(300);
        QTRY_COMPARE_WITH_TIMEOUT(w.hg->model()->visiblerows(), 300, 5000);
        Tpreview_f p(&w);
        QCOMPARE(p.setupbut->text(), QStringLiteral("Setup"));
        // A4 with 5 mm margins on every side.
        p.printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                              QPageLayout::Millimeter));
        p.rebuild();
        p.waitbuilt();
        const int portrait = p.pages();
        // The printable area is the sheet minus the margins: 210 - 10 = 200 and 297 - 10 = 287.
        QCOMPARE(p.pagegeometry().widthmm, 200);
        QCOMPARE(p.pagegeometry().heightmm, 287);
        // The preview shows the whole sheet with the printable area inside its margins.
        const double px = 96 / 25.4;
        QCOMPARE(p.pagegeometry().paperwidthpx, int(210 * px));
        QCOMPARE(p.pagegeometry().paperheightpx, int(297 * px));
        QCOMPARE(p.pagegeometry().marginleftpx, int(5 * px));
        QCOMPARE(p.pagegeometry().margintoppx, int(5 * px));
        // Landscape swaps the sides, giving 297 - 10 = 287 mm wide, and the shorter pages hold
        // fewer rows, so there are more pages.
        p.printer().setPageOrientation(QPageLayout::Landscape);
        p.rebuild();
        p.waitbuilt();
        QCOMPARE(p.pagegeometry().widthmm, 287);
        QVERIFY(p.pages() > portrait);
        // Checking PDF rebuilds for target 1, which keeps its own 10 mm margins: 297 - 20 = 277 by
        // 210 - 20 = 190.
        p.pdfbut->setChecked(true);
        p.waitbuilt();
        QCOMPARE(p.pagegeometry().target, 1);
        QCOMPARE(p.pagegeometry().widthmm, 277);  // landscape A4 inside 10 mm margins
        QCOMPARE(p.pagegeometry().heightmm, 190);
    }

    // Closed in its normal state, the preview leaves its bounds in slot 99 and comes back there.
    void bounds()
    {
        tablewin w(5);
        // Starts with no stored bounds.
        glob().winpos.clear();
        {
            Tpreview_f p(&w);
            p.show();
            p.setGeometry(QRect(40, 50, 640, 480));
            // Closing stores the bounds in previewslot, and the end of the scope destroys the
            // preview.
            p.close();
        }
        const twinposrec *r = glob().winpos.at(previewslot);
        QVERIFY(r && r->stored());
        QCOMPARE(QSize(r->width, r->height), QSize(640, 480));
        // A new preview opens at the stored size.
        Tpreview_f again(&w);
        QCOMPARE(again.size(), QSize(640, 480));
        // Closing while maximized keeps the earlier normal size.
        again.showMaximized();
        again.close();
        QCOMPARE(QSize(glob().winpos.at(previewslot)->width, glob().winpos.at(previewslot)->height), QSize(640, 480));
    }

    void ownprint()
    {
        chartwin w;
        {
            // The third argument overrides the page font family for this preview only.
            Tpreview_f console(&w, nullptr, QStringLiteral("Lucida console"));
            console.waitbuilt();
            QCOMPARE(pageengine().font(u'N').family(), QStringLiteral("Lucida console"));
        }
        Tpreview_f p(&w);  // a new preview clears the override
        p.waitbuilt();
        // The window's own print ran instead of a grid print.
        QVERIFY(w.charted);
        QVERIFY(p.pages() > 1);
        // The default family is back.
        QCOMPARE(pageengine().font(u'N').family(), QStringLiteral("Arial"));
        QTRY_COMPARE_WITH_TIMEOUT(p.scroll->maximum(), (p.pages() - 1) * Tpreview_f::pageunits, 5000);
        QVERIFY(!pageengine().active());
        p.show();
        const QByteArray dir = qgetenv("KORVALA_SHOTS");
        if (!dir.isEmpty())
            p.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("preview-chart.png")));
    }

    // The chart reaches both documents as a picture, with the lines after it.
    void chartdocuments_data()
    {
        QTest::addColumn<int>("target");
        QTest::newRow("PDF") << 1;
        QTest::newRow("RTF") << 2;
    }
    void chartdocuments()
    {
        QFETCH(int, target);
        chartwin w;
        QTemporaryDir dir;
        // documentpath adds the extension for the target, .pdf for 1 and .rtf for 2.
        const QString path = documentpath(dir.filePath(QStringLiteral("chart")), target);
        const tprintresult r = target == 1 ? printpdf(&w, path) : printrtf(&w, path);
        QVERIFY2(r.ok, qPrintable(r.why));
        QVERIFY(w.charted);
        QVERIFY(r.pages > 1);
        if (qEnvironmentVariableIsSet("KORVALA_SHOTS"))
            QFile::copy(path, QString::fromLocal8Bit(qgetenv("KORVALA_SHOTS")) + QStringLiteral("/chart.") +
                                  QFileInfo(path).suffix());
        QString text;
        int images = 0;
        if (target == 1) {
            QProcess p;
            // The PDF is read with the external pdftotext and pdfimages tools, and each output
            // line containing " image " counts as one picture.
            p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
            QVERIFY(p.waitForFinished(20000));
            text = QString::fromUtf8(p.readAllStandardOutput());
            p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
            QVERIFY(p.waitForFinished(20000));
            for (const QByteArray &l : p.readAllStandardOutput().split('\n'))
                if (l.contains(" image ")) ++images;
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray rtf = f.readAll();
            // The RTF is read directly, and each \pngblip is one embedded PNG.
            text = QString::fromLatin1(rtf);
            images = int(rtf.count("\\pngblip"));
        }
        // Exactly one picture, the chart, while the lines after it come out as text.
        QCOMPARE(images, 1);
        QVERIFY(text.contains(QStringLiteral("Server history")));
        QVERIFY(text.contains(QStringLiteral("line 149")));
    }

    void closecancels()
    {
        tablewin w(20000);
        QTRY_COMPARE_WITH_TIMEOUT(w.hg->model()->visiblerows(), 20000, 5000);
        // Created on the heap so it can be closed before it is deleted.
        auto *p = new Tpreview_f(&w);
        // Closed at once, while the 20000-row build is still running.
        p->close();
        QVERIFY(!pageengine().active());
        // A cancelled build leaves no pages.
        QCOMPARE(p->pages(), 0);
        delete p;
    }
};

QTEST_MAIN(tst_preview)
#include "tst_preview.moc"
