// The collector under a long mixed load over loopback: 200 clients for 60
// seconds, each in turn a select, a larger select, a command, a comment
// stored, read back and removed, and now and then a server record upload.
// Every answer is checked against the one the same request gets from an
// idle collector; an upload may be refused, as long as the refusal is a
// well-formed one. Prints requests per second, the slowest answer and the
// count of wrong or lost answers.
//   bench_soak [seconds] [clients]
#include "collector/dispatch.h"
#include "collector/service.h"
#include "collector/site.h"
#include "core/protocol.h"
#include "core/servrec.h"
#include "core/version.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {
// One reply as the client saw it; head and body are only meaningful when ok is set.
struct tanswer
{
    // Left false when the connection or any read waits more than 30 seconds.
    bool ok = false;  // a whole reply arrived
    tsockhead head;
    QByteArray body;
};

// Each exchange uses its own connection; a non-null from binds the local end so the collector sees
// that address as the peer.
tanswer exchange(const QHostAddress &from, quint16 port, const QByteArray &request)
{
    tanswer a;
    QTcpSocket s;
    if (!from.isNull()) s.bind(from);
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(30000)) return a;
    s.write(request);
    QByteArray got;
    // The header is read first; once it has arrived its len field sets the total, so a len of 120
    // makes want the header size plus 120.
    qint64 want = sockheadsize;
    while (got.size() < want) {
        // Waits only when nothing is buffered, so bytes already received are taken without
        // blocking.
        if (s.bytesAvailable() == 0 && !s.waitForReadyRead(30000)) return a;
        got += s.readAll();
        if (want == sockheadsize && got.size() >= sockheadsize) {
            a.head = tsockhead::frombytes(got.constData());
            want = sockheadsize + qint64(a.head.len);
        }
    }
    // The body is everything received after the header.
    a.body = got.mid(sockheadsize);
    a.ok = true;
    return a;
}

QByteArray textrequest(char kind, const QString &server, const QString &p1, const QString &p2 = {},
                       const QString &p3 = {})
{
    trequest r;
    r.kind = kind;
    r.server = server;
    r.p1 = p1;
    r.p2 = p2;
    r.p3 = p3;
    r.admin = QString::fromLatin1(demoadmin);
    r.passwd = QString::fromLatin1(demopassword);
    // The number passed after the request lies from 1 to 99 and depends only on p1, so within one
    // run a given p1 always encodes the same way.
    return encoderequest(r, 1 + int(qHash(p1) % 99), int16_t(getclientversion()), 0);
}

// Shared by every client thread: the counters are atomic, while the list of first failures needs
// the mutex and keeps at most ten entries.
struct tstats
{
    std::atomic<qint64> requests{0}, wrong{0}, lost{0}, slowestms{0};
    std::atomic<qint64> uploadsdone{0}, uploadsrefused{0};
    std::mutex m;
    QStringList firstwrong;

    // The compare-and-swap loop raises slowestms only when ms is larger; on a failed swap s is
    // reloaded, so the loop ends once ours is stored or another thread's value is already at least
    // ms.
    void note(qint64 ms)
    {
        ++requests;
        qint64 s = slowestms.load();
        while (ms > s && !slowestms.compare_exchange_weak(s, ms)) {
        }
    }
    // gone counts a reply that never arrived as lost; otherwise the reply arrived but differed,
    // and counts as wrong.
    void bad(bool gone, const QString &what)
    {
        ++(gone ? lost : wrong);
        std::lock_guard l(m);
        if (firstwrong.size() < 10) firstwrong << what;
    }
};
}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Arguments that are not numbers read as 0.
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 60;
    const int clients = argc > 2 ? QByteArray(argv[2]).toInt() : 200;
    QTemporaryDir dir;
    QString why;
    std::vector<tdemoserver> demo = createdemo(dir.path(), 1, &why);
    if (demo.empty()) {
        std::fprintf(stderr, "demo: %s\n", qPrintable(why));
        return 1;
    }
    // The site opens each server's database as a simulated server.
    tsite site(dir.path(), [](const QString &p, QString *w) { return tsimserver::open(p, w); });
    if (!site.adddemo(demo, &why) || !site.load(&why)) {
        std::fprintf(stderr, "site: %s\n", qPrintable(why));
        return 1;
    }
    tservice service(site);
    // Log lines are discarded so the soak measures serving, not logging.
    service.setlogsink([](const QString &) {});
    // Port 0 lets the system pick a free port, read back with port().
    if (!service.start(QHostAddress::LocalHost, 0, &why)) {
        std::fprintf(stderr, "listen: %s\n", qPrintable(why));
        return 1;
    }
    const quint16 port = service.port();
    const QString server = demo[0].name;

    // The answers of an idle collector.
    const QByteArray count = textrequest('S', server, QStringLiteral("select count(*) from nodes"));
    const QByteArray names = textrequest('S', server, QStringLiteral("select node_name,domain_name from nodes"));
    const QByteArray status = textrequest('C', server, QStringLiteral("q status"));
    // The reference replies are fetched one after another before any client starts, so they are
    // the answers of an idle collector.
    const tanswer refcount = exchange({}, port, count), refnames = exchange({}, port, names),
                  refstatus = exchange({}, port, status);
    if (!refcount.ok || refcount.head.retcode != 0 || !refnames.ok || refnames.head.retcode != 0 || !refstatus.ok ||
        refstatus.head.retcode != 0) {
        std::fprintf(stderr, "the idle collector does not answer the requests of the mix\n");
        return 1;
    }
    tgrid statusrows;
    // q status replies are checked by their decoded row count, not byte for byte like the two
    // selects.
    const int statusn = decodetable(refstatus.body, statusrows);
    std::optional<tservrec> rec = site.record(0);
    if (!rec) {
        std::fprintf(stderr, "no server record\n");
        return 1;
    }

    // Clients spread over a few local addresses: a site's viewers come from
    // several machines, each within the collector's cap per address.
    const int addresses =
        std::max(1, (clients + tservice::defaultpeerlimit / 2 - 1) / (tservice::defaultpeerlimit / 2));
    tstats st;
    std::atomic<bool> stop{false};
    auto client = [&](int n) {
        // Client n uses 127.0.0.(1 + n % addresses); addresses is clients over half the
        // per-address limit, rounded up, so no address carries more than half that limit; if that
        // half were 50, 200 clients would use four addresses of fifty each.
        const QHostAddress from(QStringLiteral("127.0.0.%1").arg(1 + n % addresses));
        // A comment file name per client keeps concurrent store, read and remove steps from
        // touching each other's files.
        const QString file = QStringLiteral("nc_SOAK%1.txt").arg(n);
        // Every exchange, answered or not, is counted in requests and in the slowest time.
        auto timed = [&](const QByteArray &request, tanswer &a) {
            QElapsedTimer t;
            t.start();
            a = exchange(from, port, request);
            st.note(t.elapsed());
            return a.ok;
        };
        // stop is checked only between rounds, so a round already begun runs to its end, which can
        // include 30-second waits.
        for (int round = 0; !stop; ++round) {
            tanswer a;
            switch (round % 5) {
            case 0:
                if (!timed(count, a))
                    st.bad(true, QStringLiteral("count: no answer"));
                else if (a.head.retcode != 0 || a.body != refcount.body)
                    st.bad(false, QStringLiteral("count: rc %1").arg(a.head.retcode));
                break;
            case 1:
                if (!timed(names, a))
                    st.bad(true, QStringLiteral("names: no answer"));
                else if (a.head.retcode != 0 || a.body != refnames.body)
                    st.bad(false, QStringLiteral("names: rc %1").arg(a.head.retcode));
                break;
            case 2: {
                tgrid g;
                if (!timed(status, a))
                    st.bad(true, QStringLiteral("q status: no answer"));
                else if (a.head.retcode != 0 || decodetable(a.body, g) != statusn)
                    st.bad(false, QStringLiteral("q status: rc %1").arg(a.head.retcode));
                break;
            }
            case 3: {
                const QString text = QStringLiteral("client %1 round %2").arg(n).arg(round);
                // Store, read back, remove: a failed store skips the other two, since there would
                // be nothing to read.
                if (!timed(textrequest('P', server, QStringLiteral("N"), file, text), a)) {
                    st.bad(true, QStringLiteral("store comment: no answer"));
                    break;
                }
                if (a.head.retcode != 0) {
                    st.bad(false, QStringLiteral("store comment: rc %1").arg(a.head.retcode));
                    break;
                }
                // The read-back must be the stored text in Latin-1 followed by one column
                // separator.
                if (!timed(textrequest('O', server, QStringLiteral("U"), file), a))
                    st.bad(true, QStringLiteral("read comment: no answer"));
                else if (a.head.retcode != 0 || a.body != text.toLatin1() + colsep)
                    st.bad(false, QStringLiteral("read comment: rc %1").arg(a.head.retcode));
                // The remove runs even when the read-back was wrong or lost, so the file does not
                // stay behind.
                if (!timed(textrequest('Y', server, QStringLiteral("C"), file), a))
                    st.bad(true, QStringLiteral("remove comment: no answer"));
                else if (a.head.retcode != 0)
                    st.bad(false, QStringLiteral("remove comment: rc %1").arg(a.head.retcode));
                break;
            }
            case 4: {
                // Of the rounds reaching this step, only those with round % 20 equal to 4, that is
                // rounds 4, 24, 44 and so on, upload.
                if (round % 20 != 4) break;
                // Each upload is a copy of the site's record whose description names the client
                // and round.
                tservrec r = *rec;
                r.desc = QStringLiteral("soak client %1 round %2").arg(n).arg(round);
                if (!timed(encodezrequest('B', r.encode(), int16_t(getclientversion()), 0), a)) {
                    st.bad(true, QStringLiteral("upload: no answer"));
                    break;
                }
                // stored, or refused as the privilege rules have it: either is a right answer
                const int code = a.head.retcode;
                // A refusal counts as right only with an empty body and one of the three listed
                // codes; any other code is a wrong answer.
                if (code == rc::ok)
                    ++st.uploadsdone;
                else if (a.body.isEmpty() && (code == rc::nosystem || code == rc::notloggedon || code == rc::refused))
                    ++st.uploadsrefused;
                else
                    st.bad(false, QStringLiteral("upload: rc %1").arg(code));
                break;
            }
            }
        }
    };

    QElapsedTimer t;
    t.start();
    std::vector<std::thread> all;
    // The clock starts before the threads, so their start-up time is inside the measured span.
    for (int i = 0; i < clients; ++i) all.emplace_back(client, i);
    while (t.elapsed() < seconds * 1000LL) QThread::msleep(100);
    // Joining waits for every client to finish its current round, so elapsed includes that tail.
    stop = true;
    for (auto &th : all) th.join();
    const double elapsed = t.elapsed() / 1000.0;
    // The service stops only after every client has been joined.
    service.stop();

    const qint64 bad = st.wrong + st.lost;
    std::printf("soak: %d clients for %.0f s from %d local addresses\n", clients, elapsed, addresses);
    std::printf("requests: %lld, %.0f requests/s\n", qint64(st.requests), double(st.requests) / elapsed);
    std::printf("slowest answer: %lld ms\n", qint64(st.slowestms));
    std::printf("uploads: %lld stored, %lld refused\n", qint64(st.uploadsdone), qint64(st.uploadsrefused));
    std::printf("wrong answers: %lld, lost answers: %lld\n", qint64(st.wrong), qint64(st.lost));
    for (const QString &w : std::as_const(st.firstwrong)) std::printf("  %s\n", qPrintable(w));
    std::printf("soak: %lld wrong or lost answers of %lld, %.0f requests/s, slowest %lld ms (target 0)\n", bad,
                qint64(st.requests), double(st.requests) / elapsed, qint64(st.slowestms));
    // Any wrong or lost answer makes the exit status 1; refused uploads do not count against it.
    return bad == 0 ? 0 : 1;
}
