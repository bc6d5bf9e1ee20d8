// The console list at its limit: 50,000 lines appended (as one command's
// answer and as many small message fetches), the list kept at its bound, and
// a screen painted at the end of the list; what a line costs in memory there.
#include "benchsite.h"
#include "core/request.h"
#include "monitor/monitorlogic.h"
#include "monitor/msglist.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace {
// Bytes the heap has handed out and not taken back (small and mapped blocks).
qint64 heapinuse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks) + qint64(m.hblkhd);
}

// The process's resident size.
qint64 resident()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

QString consoleline(int i)
{
    return QStringLiteral("1BACKUPPOOL%1    Primary     DISK      %2 G      42.5   %3.0")
        .arg(i, 6, 10, QChar(u'0'))
        .arg(i % 977)
        .arg(i % 100);
}
}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int total = 50000;
    static_assert(total == mon::consolelines);

    // memory: a console list filled to its limit with lines made for it, so
    // that their text is counted; the list they came in is gone again
    double heapperline = 0, residentperline = 0;
    qsizetype linechars = 0;
    {
        tmsgmodel filled(true);
        const qint64 heap0 = heapinuse(), rss0 = resident();
        {
            QStringList made;
            made.reserve(total);
            for (int i = 0; i < total; ++i) made << consoleline(i);
            linechars = made.first().size();
            filled.append(made);
        }
        heapperline = double(heapinuse() - heap0) / total;
        residentperline = double(resident() - rss0) / total;
        if (filled.count() != total) return 1;
    }

    QStringList answer;
    answer.reserve(total);
    for (int i = 0; i < total; ++i) answer << consoleline(i);

    tmsgmodel console(true);
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&console);
    view.setItemDelegate(new tmsgdelegate(&view));
    view.resize(900, 500);
    view.show();
    QApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    console.append(answer);
    view.scrollToBottom();
    QApplication::processEvents();
    const double whole = double(clock.nsecsElapsed()) / 1e6;

    clock.restart();
    const QImage shot = view.viewport()->grab().toImage();
    const double paint = double(clock.nsecsElapsed()) / 1e6;

    // message pages: 500 fetches of 100 lines into a list kept at 2000 lines
    tmsgmodel page(false);
    QListView pageview;
    pageview.setUniformItemSizes(true);
    pageview.setModel(&page);
    pageview.setItemDelegate(new tmsgdelegate(&pageview));
    pageview.resize(900, 500);
    pageview.show();
    QStringList fetch;
    for (int i = 0; i < 100; ++i)
        fetch << QStringLiteral("B12/13/2026 20:55:%1 ANR0406I Session %2 started for node NODE%2 (Linux) (Tcp/Ip).")
                     .arg(i % 60, 2, 10, QChar(u'0'))
                     .arg(i);
    clock.restart();
    double worst = 0;
    for (int k = 0; k < 500; ++k) {
        QElapsedTimer one;
        one.start();
        page.append(fetch);
        if (page.count() > 2000) page.dropoldest(page.count() - 2000);
        pageview.scrollToBottom();
        QApplication::processEvents();
        worst = std::max(worst, double(one.nsecsElapsed()) / 1e6);
    }
    const double fetches = double(clock.nsecsElapsed()) / 1e6;

    // the feed from the demo collector: every server's all-messages page read
    // from its start, in the console's fetches, until a second has gone by
    tbenchsite site("bench_monitor");
    if (!site.ok()) return 1;
    tdemocollector &collector = site.collector;
    const QStringList servers = site.servers;
    qint64 fed = 0;
    clock.restart();
    while (clock.elapsed() < 1000)
        for (const QString &serv : servers) {
            QByteArray buf;
            trequestin in;
            in.kind = QStringLiteral("X");
            in.p1 = QStringLiteral("J");
            in.p2 = QStringLiteral("0");
            in.p3 = QString::number(mon::fetchmax);
            in.server = serv;
            in.colslot = 0;
            const trequestout out = request(in, treceiver(buf, mon::fetchbuffer));
            if (const auto f = parsefetch(buf.left(std::max(0, out.count)))) {
                page.append(f->lines);
                if (page.count() > 2000) page.dropoldest(page.count() - 2000);
                fed += f->lines.size();
            }
            QApplication::processEvents();
        }
    const double feedrate = double(fed) * 1000.0 / double(std::max<qint64>(1, clock.elapsed()));

    std::printf("append 50,000 console lines and scroll to the end: %.1f ms\n", whole);
    std::printf("paint one screen at the end (%dx%d): %.1f ms\n", shot.width(), shot.height(), paint);
    std::printf("500 fetches of 100 lines, list bound 2000: %.0f ms, slowest %.1f ms (target 16)\n", fetches, worst);
    std::printf("message feed from the demo collector: %.0f lines per second (target 10,000)\n", feedrate);
    std::printf("console memory at the %d-line limit (lines of %d characters): %.0f bytes per line in use on the "
                "heap, %.0f bytes per line of resident size (no target given)\n",
                total, int(linechars), heapperline, residentperline);
    std::printf("monitor: %.1f ms (target 200)\n", whole + paint);
    return 0;
}
