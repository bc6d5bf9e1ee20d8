// A 100,000-row, 9-column table saved as CSV, as a workbook (up to the
// cell limit), laid out into a PDF and an RTF document (up to the page
// limit), and the time until the preview's first page is finished.
#include "windows/canvas.h"
#include "windows/export.h"
#include "windows/pageengine.h"
#include "windows/preview.h"
#include "windows/printjob.h"
#include "windows/printtable.h"
#include "windows/rtfcanvas.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const int rows = 100000, cols = 9;
    ttablesnap t;
    // Every column has format 1 and width 80; even columns are marked for text sorting, matching
    // the text cells filled below.
    for (int c = 0; c < cols; ++c) {
        t.titles << QStringLiteral("Column %1").arg(c);
        t.formats.push_back(1);
        t.textsort.push_back(c % 2 == 0);
        t.widths.push_back(80);
    }
    t.raw.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < cols; ++c)
            row << (c % 2 ? QString::number(qint64(r) * 1237 + c) : QStringLiteral("NODE_%1 \"x\" %2").arg(r).arg(c));
        t.raw.push_back(std::move(row));
    }

    QElapsedTimer tm;
    tm.start();
    const QString csv = dir.filePath(QStringLiteral("t.csv"));
    savecsvfile(t, csv);
    const double csvms = tm.nsecsElapsed() / 1e6;
    const double csvbytes = double(QFileInfo(csv).size());
    // MB/s is bytes / 1e6 over seconds; 20,000,000 bytes in 400 ms gives 50 MB/s.
    std::printf("CSV: %.0f bytes in %.0f ms, %.1f MB/s\n", csvbytes, csvms, csvbytes / 1e6 / (csvms / 1000));

    ttablesnap small = t;
    // Integer division keeps rows times cols at or below maxxlsxcells.
    small.raw.resize(size_t(maxxlsxcells / cols));
    tm.restart();
    const QString xlsx = dir.filePath(QStringLiteral("t.xlsx"));
    savexlsxfile(small, xlsx);
    std::printf("workbook (%d rows, the cell limit): %lld bytes in %.0f ms\n", small.rows(),
                (long long)QFileInfo(xlsx).size(), tm.nsecsElapsed() / 1e6);

    tm.restart();
    const QString pdfpath = dir.filePath(QStringLiteral("t.pdf"));
    int pages = 0;
    {
        QPdfWriter pdf(pdfpath);
        pdf.setResolution(96);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&pdf);
        tpaintercanvas canvas(&p, &pdf);
        tpageengine &e = pageengine();
        // pageengine() returns the same engine for the PDF and the RTF run, so cancelled is reset
        // before each begin.
        e.cancelled = false;
        e.begin(&canvas, documentgeometry(1), QStringLiteral("Bench"), QStringLiteral("Arial"), 10,
                QDate::currentDate());
        printtable(e, t);
        // The page count is read before end().
        pages = e.pages();
        e.end();
    }
    std::printf("PDF: %d pages, %lld bytes in %.0f ms\n", pages, (long long)QFileInfo(pdfpath).size(),
                tm.nsecsElapsed() / 1e6);

    tm.restart();
    const QString rtfpath = dir.filePath(QStringLiteral("t.rtf"));
    {
        trtfcanvas canvas;
        tpageengine &e = pageengine();
        e.cancelled = false;
        e.begin(&canvas, documentgeometry(2), QStringLiteral("Bench"), QStringLiteral("Arial"), 10,
                QDate::currentDate());
        printtable(e, t);
        pages = e.pages();
        e.end();
        // The RTF is written only after the engine has ended.
        canvas.save(rtfpath, QStringLiteral("Bench"));
    }
    std::printf("RTF: %d pages, %lld bytes in %.0f ms\n", pages, (long long)QFileInfo(rtfpath).size(),
                tm.nsecsElapsed() / 1e6);

    tm.restart();
    double first = -1;
    tbuildthread b(std::vector<ttablesnap>{t}, documentgeometry(1), QStringLiteral("Bench"), QStringLiteral("Arial"),
                   10);
    QEventLoop loop;
    // Queued to the loop's thread. Only the first pagedone sets first, and it also quits the loop,
    // so the preview time covers the first page only.
    QObject::connect(
        &b, &tbuildthread::pagedone, &loop,
        [&](int) {
            if (first < 0) first = tm.nsecsElapsed() / 1e6;
            loop.quit();
        },
        Qt::QueuedConnection);
    // A 30 s cap returns the loop even if no page comes; first then stays -1.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    b.start();
    loop.exec();
    // Waiting for the thread means the page count and total time cover the whole build.
    b.wait();
    std::printf("preview: first page after %.1f ms, %d pages in %.0f ms (target 1000 ms first page)\n", first,
                b.pagecount(), tm.nsecsElapsed() / 1e6);
    std::printf("export: CSV %.1f MB/s (target 50)\n", csvbytes / 1e6 / (csvms / 1000));
    return 0;
}
