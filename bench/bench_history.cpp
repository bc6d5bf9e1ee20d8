// The line frame with 30 lines of 730 days each (a multi-server window over
// two years of thirty servers): one full redraw, painted offscreen, and the
// detail chart of one series with its average and trend.
#include "history/histdisp.h"
#include "history/myline.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <cmath>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Tmyline_f f;
    f.resize(1400, 700);
    f.show();
    const double today = double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    QElapsedTimer clock;
    clock.start();
    f.init(true, false);
    for (int s = 0; s < 30; ++s)
        for (int d = 0; d < 730; ++d)
            f.add(QStringLiteral("SERVER%1").arg(s, 2, 10, QLatin1Char('0')),
                  int32_t(1000 + 40 * s + 300 * std::sin(d / 37.0 + s) + d), today - 729 + d);
    f.shownow();
    QApplication::processEvents();
    const double fill = double(clock.nsecsElapsed()) / 1e6;

    QImage img(f.pbmain->size(), QImage::Format_RGB32);
    const int rounds = 20;
    double worst = 0, total = 0;
    for (int i = 0; i < rounds; ++i) {
        clock.restart();
        f.pbmain->render(&img);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        total += ms;
    }
    // wider than the window: the slider at four times the visible width
    f.scale->setValue(f.scale->minimum() * 4);
    QImage wide(f.pbmain->size(), QImage::Format_RGB32);
    clock.restart();
    f.pbmain->render(&wide);
    const double widems = double(clock.nsecsElapsed()) / 1e6;
    // what a scroll shows: the visible part only
    QImage view(f.sbmain->viewport()->size(), QImage::Format_RGB32);
    clock.restart();
    f.pbmain->render(&view, QPoint(), QRegion(QRect(QPoint(f.pbmain->width() / 2, 0), view.size())));
    const double viewms = double(clock.nsecsElapsed()) / 1e6;

    Thistdisp_f hd;
    hd.resize(1000, 500);
    trec365 r;
    r.nextfree = 0;
    for (int i = 0; i < 729; ++i) {
        r.dt[size_t(i)] = today - 728 + i;
        r.dat[size_t(i)] = 5000 + i * 3 + (i % 7) * 50;
    }
    clock.restart();
    hd.fillmaxichart(r, true, QStringLiteral("bench"));
    QImage dimg(hd.mychart->size(), QImage::Format_RGB32);
    hd.mychart->render(&dimg);
    const double detail = double(clock.nsecsElapsed()) / 1e6;

    std::printf("fill and lay out 30 x 730 points: %.1f ms\n", fill);
    std::printf("paint of 30 x 730 points at %d x %d: mean %.1f ms, worst %.1f ms\n", img.width(), img.height(),
                total / rounds, worst);
    std::printf("paint at four times the width (%d px): %.1f ms, its visible part after a scroll: %.1f ms\n",
                wide.width(), widems, viewms);
    std::printf("detail chart of 729 days, computed and painted: %.1f ms\n", detail);
    std::printf("history: %.1f ms per paint of 30 x 730 (target 50)\n", worst);
    return 0;
}
