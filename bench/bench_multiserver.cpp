// A multi-server batch of 30 servers, each answering after 50 ms, through
// the real request threads and wire format against a loopback collector.
// Ten run at a time, so the ideal is three rounds: 150 ms.
#include "../tests/common/loopbackpeer.h"
#include "core/globmod.h"
#include "core/multiserver.h"
#include "windows/jform.h"
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int servers = 30, delayms = 50, rounds = 5;

    // The peer answers every request after delayms milliseconds with a one-row table holding the
    // asked server's name and the word "answer", so each server's reply costs the same fixed wait.
    tloopbackpeer peer;
    peer.plan = [](const tdecodedrequest &d) {
        return tplan{delayms, 0, tablebody({{d.req.server, QStringLiteral("answer")}})};
    };
    // Collector slot 0 is pointed at the loopback peer's port and made current, so the requests go
    // out through the real transport and wire format.
    tglobals &g = glob();
    g.colarr[0].inuse = true;
    g.colarr[0].host = QStringLiteral("127.0.0.1");
    g.colarr[0].port = peer.port();
    g.curcol = 0;
    g.curadmin = QStringLiteral("ADMIN");
    g.curpasswd = QStringLiteral("bench");

    std::vector<ttarget> targets;
    for (int i = 0; i < servers; ++i) targets.push_back({0, i, QStringLiteral("SRV%1").arg(i), 817});

    double best = 1e9;
    int rows = 0;
    // Each round builds a fresh tmultirun and grid, and only the fastest round is kept, so one
    // slowed round does not decide the result.
    for (int r = 0; r < rounds; ++r) {
        tmultirun run(requesttransport());
        tgrid grid;
        std::vector<tservref> rowserv;
        QElapsedTimer clock;
        clock.start();
        const tmultiresult res = run.runcmd(targets, {QStringLiteral("S"), QStringLiteral("select 1")}, grid, rowserv);
        best = std::min(best, clock.nsecsElapsed() / 1e6);
        rows = grid.rows();
        // A partial result means some servers gave no answer; the benchmark then fails instead of
        // reporting a time.
        if (res.partial()) {
            std::fprintf(stderr, "bench_multiserver: %zu servers did not answer\n", res.missing.size());
            return 1;
        }
    }
    // Thirty servers, ten at a time, make three waits of 50 ms, so 150 ms; a best round of 180 ms
    // prints 1.20x.
    const double ideal = 3.0 * delayms;
    std::printf("multi-server batch: %d servers, %d rows merged, best of %d: %.1f ms (ideal %.0f ms)\n", servers, rows,
                rounds, best, ideal);
    std::printf("multiserver: %.2fx of ideal (target 1.3)\n", best / ideal);
    return 0;
}
