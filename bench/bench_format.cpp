// Formatting speed: a grid column of a million rows must render for sorting
// in well under a second.
#include "core/format.h"
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
// Processor time of this (single-threaded) program: the machine is shared with
// builds, so wall time alone says more about the neighbours than about us.
double cpuseconds()
{
    // CLOCK_PROCESS_CPUTIME_ID counts processor time of every thread in the process.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A format number with the text that fmtcell formats for it.
struct tcell
{
    int format;
    QString text;
};

// Style 0 is year-month-day with six zero fractional digits, style 1 month/day/year with a 12-hour
// clock, and any other style day.month.year. The hour shown in style 1 is h % 12 + 1, so h = 13
// prints 02 PM. Days stop at 28, so every date is valid.
QString datetext(QRandomGenerator &r, int style)
{
    const int y = 2015 + int(r.bounded(10)), mo = 1 + int(r.bounded(12)), d = 1 + int(r.bounded(28));
    const int h = int(r.bounded(24)), mi = int(r.bounded(60)), s = int(r.bounded(60));
    switch (style) {
    case 0: return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.000000", y, mo, d, h, mi, s);
    case 1:
        return QString::asprintf("%02d/%02d/%04d %02d:%02d:%02d %s", mo, d, y, h % 12 + 1, mi, s, h < 12 ? "AM" : "PM");
    default: return QString::asprintf("%02d.%02d.%04d %02d:%02d:%02d", d, mo, y, h, mi, s);
    }
}

std::vector<tcell> mixedcells(int n)
{
    // The fixed seed gives the same cells on every run.
    QRandomGenerator r(42);
    std::vector<tcell> cells;
    cells.reserve(n);
    // Cell i gets formats[i % 19], so each format gets about n / 19 cells; cell 10 gets format 16,
    // the cell used for the warm-up.
    static const int formats[] = {0, 2, 3, 4, 5, 8, 9, 10, 13, 14, 16, 17, 19, 20, 21, 22, 23, 25, 26};
    for (int i = 0; i < n; ++i) {
        const int f = formats[i % std::size(formats)];
        QString t;
        // Formats without a case of their own (9, 14, 16, 17, 19, 22, 25) get a date text in style
        // i % 3.
        switch (f) {
        case 2:
        case 4:
        case 5: t = QString::number(r.bounded(1'000'000'000)); break;
        case 3:
        // A grouped decimal such as 123,045.07.
        case 13: t = QString::asprintf("%d,%03d.%02d", r.bounded(999), r.bounded(1000), r.bounded(100)); break;
        case 8: t = QStringLiteral("/backup/data/file%1.dat").arg(i); break;
        case 10: t = QString::number(r.bounded(400000)); break;
        case 20:
            t = QString::asprintf("2019%02d%02d%02d%02d%02d", 1 + r.bounded(12), 1 + r.bounded(28), r.bounded(24),
                                  r.bounded(60), r.bounded(60));
            break;
        // left(10) keeps only the year-month-day part of a style-0 date.
        case 21: t = datetext(r, 0).left(10); break;
        case 23: t = QString::number(r.bounded(500) / 7.0, 'f', 3); break;
        case 26: t = QStringLiteral("ANR%1I volume%2.vol").arg(i % 9999).arg(i); break;
        case 0: t = QStringLiteral("NODE%1").arg(i); break;
        default: t = datetext(r, i % 3); break;
        }
        cells.push_back({f, t});
    }
    return cells;
}
}  // namespace

int main()
{
    constexpr int n = 1'000'000;
    const std::vector<tcell> cells = mixedcells(n);
    std::vector<QString> dates;
    dates.reserve(n);
    QRandomGenerator r(7);
    for (int i = 0; i < n; ++i) dates.push_back(datetext(r, i % 3));

    // warm the month names and the pattern tables
    qsizetype sink = fmtcell(16, cells[10].text).size();

    // Best of several rounds: the machine is shared, the fastest round is the
    // one least disturbed by the neighbours.
    QElapsedTimer t;
    // The 1e9 start values make the first round's times the first minimum.
    double fmtsecs = 1e9, fmtcpu = 1e9, decsecs = 1e9, deccpu = 1e9;
    qint64 sum = 0;
    for (int round = 0; round < 5; ++round) {
        t.restart();
        const double c0 = cpuseconds();
        // sink adds up result sizes and is printed at the end, so the formatted strings are used.
        for (const tcell &c : cells) sink += fmtcell(c.format, c.text).size();
        fmtcpu = std::min(fmtcpu, cpuseconds() - c0);
        fmtsecs = std::min(fmtsecs, t.nsecsElapsed() / 1e9);
    }
    for (int round = 0; round < 3; ++round) {
        t.restart();
        const double c0 = cpuseconds();
        for (const QString &d : dates) sum += decode1(d).secs;
        deccpu = std::min(deccpu, cpuseconds() - c0);
        decsecs = std::min(decsecs, t.nsecsElapsed() / 1e9);
    }

    // per format, to see where the time goes
    for (int f : {0, 2, 3, 4, 5, 8, 9, 10, 13, 14, 16, 17, 19, 20, 21, 22, 23, 25, 26}) {
        std::vector<const QString *> same;
        for (const tcell &c : cells)
            if (c.format == f) same.push_back(&c.text);
        const double c0 = cpuseconds();
        for (const QString *s : same) sink += fmtcell(f, *s).size();
        std::printf("  format %2d: %.0f cells/s (processor time)\n", f, double(same.size()) / (cpuseconds() - c0));
    }

    // Printing both sums makes the timed results part of the output.
    std::printf("checksum %lld %lld\n", static_cast<long long>(sink), static_cast<long long>(sum));
    std::printf("decode1: %.0f texts/s processor time, %.0f texts/s wall (%d date texts, best of 3)\n", n / deccpu,
                n / decsecs, n);
    std::printf("fmtcell: %.0f cells/s wall, %.3f s processor for %d cells of 19 formats (best of 5)\n", n / fmtsecs,
                fmtcpu, n);
    // The target figure uses processor time; 0.2 s for a million cells is 5,000,000 cells/s.
    std::printf("format: %.0f cells/s (target 5000000)\n", n / fmtcpu);
    return 0;
}
