// Every command dialog opened on the demo collector as an administrator
// opens it: the window built, its drop-downs filled and, for an update
// dialog, the object's detail text and current values read back. Reports the
// median and slowest time from the request to the filled dialog (targets
// 50 ms and 200 ms), and the engine alone building and composing the
// largest dialog (target 5 ms).
#include "benchsite.h"
#include "core/grid.h"
#include "core/prompts.h"
#include "core/requesthooks.h"
#include "core/selcols.h"
#include "defs/dialogengine.h"
#include "windows/editform.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tbenchsite site("bench_dialogs");
    if (!site.ok()) return 1;
    tdemocollector &collector = site.collector;
    const QStringList servers = site.servers;
    const QString serv = servers.contains(QStringLiteral("ALTAIR")) ? QStringLiteral("ALTAIR") : servers.value(0);
    const int vers = serverversion(0, serv);

    std::vector<double> times;
    QString slowest;
    double slowms = 0;
    for (const tdialogdef *d : dialogdefs()) {
        if (d->minvers && !checkvers(d->minvers, vers)) continue;
        const tdialogparms p = Teditform::sampleobject(*d, serv, 0);
        if (*d->table && p[0].isEmpty()) continue;
        QElapsedTimer clock;
        clock.start();
        const auto form = Teditform::make(*d);
        Teditform &f = *form;
        f.settarget(serv, 0, 0, vers);
        f.setparms(p[0], p[1], p[2]);
        f.prepare();
        f.show();
        QApplication::processEvents();
        const double ms = clock.nsecsElapsed() / 1e6;
        times.push_back(ms);
        if (ms > slowms) {
            slowms = ms;
            slowest = QString::fromUtf8(d->cls);
        }
    }
    if (times.empty()) {
        std::fprintf(stderr, "bench_dialogs: no dialog opened\n");
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("dialogs opened on %s: %zu, median %.1f ms (target 50), slowest %.1f ms %s (target 200)\n",
                qUtf8Printable(serv), times.size(), times[times.size() / 2], slowms, qUtf8Printable(slowest));

    // the engine alone on the dialog with the most fields
    const tdialogdef *largest = nullptr;
    for (const tdialogdef *d : dialogdefs())
        if (!largest || fieldcount(*d) > fieldcount(*largest)) largest = d;
    QStringList values;
    for (size_t i = 0; i < fieldcount(*largest); ++i) {
        const tfielddef &f = fieldat(*largest, i);
        values << (f.kind == tfieldkind::number ? QString::number(f.lo) : QStringLiteral("VALUE%1").arg(i));
    }
    constexpr int rounds = 200;
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        Teditform f(*largest);
        f.settarget(serv, 0, 0, vers);
        const auto pre = preloadstatement(*largest, vers, {"X", "Y", "Z"});
        const auto c = composecommand(*largest, vers, tgrid(), values, {"X", "Y", "Z"});
        best = std::min(best, clock.nsecsElapsed() / 1e6);
        if (!pre || !c) {
            std::fprintf(stderr, "bench_dialogs: %s does not compose\n", largest->cls);
            return 1;
        }
    }
    std::printf("engine: build and compose %s (%zu fields), best of %d: %.2f ms (target 5)\n", largest->cls,
                fieldcount(*largest), rounds, best);
    setprompter(nullptr);
    return 0;
}
