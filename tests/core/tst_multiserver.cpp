/*
 * Tests the multi-server engine: the version rules that decide whether a server or a select column
 * qualifies, and the choice of target servers from the collector table and the view. It also
 * covers the batch runner, which sends one request to many servers with a cap on requests in
 * flight and merges their replies, as well as the parallel-request slots, the debug trace and the
 * thread-slot table. A fakecollector replaces the transport: each test sets its answer behaviour,
 * while the transport closure counts calls and the in-flight peak and records each server's
 * request. Merged grids carry the server name in column 0, so reply cells move one column right.
 */
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/multiserver.h"
#include <QDeadlineTimer>
#include <QMutex>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <thread>

namespace {

// A collector stand-in for the engine: records every call, counts requests
// in flight, and answers through a per-test behaviour.
struct fakecollector
{
    using behaviour = std::function<tthreadreply(const QString &serv, int col, const tmultireq &req, tgrid &recv,
                                                 const std::atomic<bool> &stop)>;
    // Runs inside the transport closure, possibly from several threads at once, which is why the
    // counters are atomic and seen is guarded by lock.
    behaviour answer;
    std::atomic<int> inflight{0};
    // Highest value inflight has reached; the batch tests compare it against maxrunning.
    std::atomic<int> peak{0};
    std::atomic<int> calls{0};
    QMutex lock;
    // Holds only the last request per server; a server asked twice keeps the later one.
    QHash<QString, tmultireq> seen;  // by server

    ttransport transport()
    {
        return [this](const QString &serv, int col, const tmultireq &req, tgrid &recv, const std::atomic<bool> &stop) {
            ++calls;
            const int now = ++inflight;
            // Raises peak to now without losing a concurrent maximum: compare_exchange_weak
            // reloads p on failure, and the loop ends once peak is at least now.
            for (int p = peak; now > p && !peak.compare_exchange_weak(p, now);) {
            }
            {
                QMutexLocker g(&lock);
                seen.insert(serv, req);
            }
            const tthreadreply r = answer(serv, col, req, recv, stop);
            // Decremented only after answer returns, so a call blocked inside answer still counts
            // as in flight.
            --inflight;
            return r;
        };
    }
};

// Rows "<server>#<n>" and p1, so the merge can be checked cell by cell.
tthreadreply tworows(const QString &serv, const tmultireq &req, tgrid &recv)
{
    // Two rows with rc 0; after the merge, the server's own "#n" tag lands in column 1 and p1 in
    // column 2.
    recv.appendrow({serv + QStringLiteral("#0"), req.p1});
    recv.appendrow({serv + QStringLiteral("#1"), req.p1});
    return {2, 0};
}

// Holds the caller until cond or five seconds; a fake server's latency, not a test's sync.
void holduntil(const std::function<bool()> &cond)
{
    // Polls every 200 microseconds and simply returns on timeout, so a broken expectation shows up
    // as a failed check instead of a hang.
    QDeadlineTimer dl(5000);
    while (!cond() && !dl.hasExpired()) QThread::usleep(200);
}

// For example, servname(2, 4) gives SRV2_4.
QString servname(int col, int j) { return QStringLiteral("SRV%1_%2").arg(col).arg(j); }

// Marks the first cols collectors in use and fills their first servs servers at version vers;
// every other slot stays value-initialised.
tmultitable fulltable(int cols, int servs, int32_t vers = 817)
{
    tmultitable t{};
    for (int c = 0; c < cols; ++c) {
        t[c].inuse = true;
        for (int j = 0; j < servs; ++j) t[c].servs[j] = {servname(c, j), true, true, false, false, vers};
    }
    return t;
}

tservview fullview()
{
    tservview v{};
    // Every collector and server slot visible.
    for (auto &c : v) c.fill(true);
    return v;
}

std::vector<ttarget> targetsof(int n)
{
    // Spread over three collectors the way a real view is: 0, 2 and 5.
    std::vector<ttarget> out;
    const int cols[] = {0, 2, 5};
    // Target i goes to collector cols[i / 10] at index i % 10, so n must stay at 30 or below; for
    // example, i = 23 gives SRV5_3.
    for (int i = 0; i < n; ++i) out.push_back({cols[i / 10], i % 10, servname(cols[i / 10], i % 10), 817});
    return out;
}

}  // namespace

class tst_multiserver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // ---- version rules ----
    void checkvers_table_data()
    {
        QTest::addColumn<int>("atleast");
        QTest::addColumn<int>("highest");  // -1: checkvers, else checkversext(atleast, highest)
        QTest::addColumn<int>("vers");
        QTest::addColumn<bool>("ok");
        // A two-digit requirement counts as tenths of a three-digit version (53 means 530, 99
        // means 990), while 100 and above are taken as they stand. checkversext scales both bounds
        // the same way and includes both ends, so 61 to 72 accepts 610 and 720 but rejects 721.
        QTest::newRow("53 on 530") << 53 << -1 << 530 << true;
        QTest::newRow("53 on 520") << 53 << -1 << 520 << false;
        QTest::newRow("0 on anything") << 0 << -1 << 0 << true;
        QTest::newRow("three digits kept") << 710 << -1 << 714 << true;
        QTest::newRow("three digits above") << 817 << -1 << 816 << false;
        QTest::newRow("99 means 990") << 99 << -1 << 817 << false;
        QTest::newRow("100 stays 100") << 100 << -1 << 101 << true;
        QTest::newRow("ext inside, short bounds") << 61 << 72 << 714 << true;
        QTest::newRow("ext lower edge") << 61 << 72 << 610 << true;
        QTest::newRow("ext upper edge") << 61 << 72 << 720 << true;
        QTest::newRow("ext above") << 61 << 72 << 721 << false;
        QTest::newRow("ext below") << 610 << 999 << 530 << false;
    }
    void checkvers_table()
    {
        QFETCH(int, atleast);
        QFETCH(int, highest);
        QFETCH(int, vers);
        QFETCH(bool, ok);
        QCOMPARE(highest < 0 ? checkvers(atleast, vers) : checkversext(atleast, highest, vers), ok);
    }

    void buildselcols_table_data()
    {
        QTest::addColumn<int>("vers");
        QTest::addColumn<QString>("cols");
        // a every version, b from 8.1.7, c from 5.3 (two digits), dummy never.
        QTest::newRow("710 lacks b") << 710 << "a,'',c,''";
        QTest::newRow("817 has b") << 817 << "a,b,c,''";
        QTest::newRow("520 lacks b and c") << 520 << "a,'','',''";
        QTest::newRow("999 still no dummy") << 999 << "a,b,c,''";
    }
    // A column the server's version doesn't reach is replaced by '' so every server returns the
    // same column count; neververs keeps dummy out even at 999. With c at 53, version 520 lacks it
    // because 53 means 530.
    void buildselcols_table()
    {
        QFETCH(int, vers);
        QFETCH(QString, cols);
        const std::vector<tselcoldesc> arr{{"a", 0}, {"b", 817}, {"c", 53}, {"dummy", neververs}};
        QCOMPARE(buildselcols(arr, vers), cols);
        QCOMPARE(buildselect(arr, " from x", vers), "select " + cols + " from x");
    }

    // ---- server choice ----
    void chooseservers_rules_data()
    {
        // Each row changes one flag of server 1 in collector 1, whose version is 714, and says
        // whether it is still chosen. pvers follows the version rules, so 71 (710) admits it while
        // 72 (720) and 720 keep it out.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("pvers");
        QTest::addColumn<bool>("taken");
        QTest::newRow("plain") << "" << 0 << true;
        QTest::newRow("not in view") << "view" << 0 << false;
        QTest::newRow("not in use") << "inuse" << 0 << false;
        QTest::newRow("no cross flag") << "cross" << 0 << false;
        QTest::newRow("set offline") << "perm" << 0 << false;
        QTest::newRow("lost by collector") << "temp" << 0 << false;
        QTest::newRow("collector not in use") << "colinuse" << 0 << false;
        QTest::newRow("collector offline") << "coloffline" << 0 << false;
        QTest::newRow("version below pvers") << "" << 720 << false;
        QTest::newRow("version equal pvers") << "" << 714 << true;
        QTest::newRow("two-digit pvers 71") << "" << 71 << true;
        QTest::newRow("two-digit pvers 72") << "" << 72 << false;
    }
    void chooseservers_rules()
    {
        QFETCH(QString, change);
        QFETCH(int, pvers);
        QFETCH(bool, taken);
        // Three collectors of two servers at 817 give six candidates; only server 1 of collector 1
        // is altered.
        tmultitable t = fulltable(3, 2, 817);
        tservview v = fullview();
        tservinfo &s = t[1].servs[1];
        s.vers = 714;
        if (change == "view") v[1][1] = false;
        if (change == "inuse") s.inuse = false;
        if (change == "cross") s.cross = false;
        if (change == "perm") s.perm = true;
        if (change == "temp") s.temp = true;
        if (change == "colinuse") t[1].inuse = false;
        if (change == "coloffline") t[1].online = false;

        const auto got = chooseservers(v, t, pvers);
        const bool found = std::any_of(got.begin(), got.end(), [](const ttarget &x) {
            return x.col == 1 && x.index == 1 && x.serv == servname(1, 1) && x.vers == 714;
        });
        QCOMPARE(found, taken);
        // The others are untouched by this server's flags; a whole collector
        // going takes its second server with it.
        const int others = change.startsWith("col") ? 4 : 5;
        QCOMPARE(int(got.size()), others + (taken ? 1 : 0));
        // Targets must come out in slot order, collector by collector, index by index.
        QVERIFY(std::is_sorted(got.begin(), got.end(), [](const ttarget &a, const ttarget &b) {
            return a.col * servslots + a.index < b.col * servslots + b.index;
        }));
    }

    void chooseservers_covers_twenty_collectors_not_scratch()
    {
        // With every slot filled, the choice holds maxbatch targets, 620, and ends at the last
        // server of collector multicolslots - 1, so filled collectors beyond that are never
        // chosen.
        const tmultitable t = fulltable(colslots, servslots);
        const auto got = chooseservers(fullview(), t, 0);
        QCOMPARE(int(got.size()), maxbatch);
        QCOMPARE(maxbatch, 620);
        QCOMPARE(got.back().col, multicolslots - 1);
        QCOMPARE(got.back().index, servslots - 1);
        QCOMPARE(lowestvers(got), 817);
    }

    // ---- batch ----
    void batch_keeps_ten_in_flight_and_merges_in_creation_order()
    {
        // Of 25 targets, SRV0_3 answers with no rows and SRV2_4 with one four-cell row, and every
        // other target with two rows: 23 × 2 + 1 = 47. The grid starts with a stale row, and the
        // row counts show runcmd replaces it.
        fakecollector fc;
        const auto targets = targetsof(25);
        fc.answer = [&](const QString &serv, int, const tmultireq &req, tgrid &recv, const std::atomic<bool> &) {
            // The first wave holds until ten are in flight: the cap is reached, and must hold.
            holduntil([&] { return fc.peak >= maxrunning || fc.calls == 25; });
            if (serv == servname(0, 3)) return tthreadreply{0, 0};  // answers with no rows
            if (serv == servname(2, 4))
                recv.appendrow({"w0", "w1", "w2", "w3"});  // widest reply
            else
                tworows(serv, req, recv);
            return tthreadreply{recv.rows(), 0};
        };
        tmultirun run(fc.transport());
        QList<tmultiprogress> seen;
        run.setprogress([&](const tmultiprogress &p) { seen << p; });
        tgrid grid;
        grid.appendrow({"stale", "row"});
        std::vector<tservref> rowserv;
        const tmultireq req{"Q", "q ses", "", "", ""};
        const tmultiresult res = run.runcmd(targets, req, grid, rowserv);

        QCOMPARE(fc.calls.load(), 25);
        QCOMPARE(fc.peak.load(), maxrunning);
        QVERIFY(!res.partial());
        QVERIFY(!res.cancelled);
        QCOMPARE(res.rows, 23 * 2 + 1);
        QCOMPARE(grid.rows(), res.rows);
        // Column count is the widest reply plus the server column: 4 + 1 = 5.
        QCOMPARE(res.widest, 4);
        QCOMPARE(grid.cols(), 5);
        QCOMPARE(int(rowserv.size()), res.rows);
        QVERIFY(!seen.isEmpty());
        for (const auto &p : seen) QVERIFY(p.running <= maxrunning && p.total == 25);

        // Walks targets in creation order, so the merge must follow that order and not finishing
        // order: each target's rows are contiguous, SRV0_3 has none, and rowserv names each row's
        // collector and index.
        int r = 0;
        for (const ttarget &t : targets) {
            if (t.serv == servname(0, 3)) continue;
            const int n = t.serv == servname(2, 4) ? 1 : 2;
            for (int k = 0; k < n; ++k, ++r) {
                QCOMPARE(grid.cell(0, r), t.serv);
                QCOMPARE(rowserv[r], (tservref{t.col, t.index}));
                if (n == 2) {
                    QCOMPARE(grid.cell(1, r), t.serv + "#" + QString::number(k));
                    QCOMPARE(grid.cell(2, r), QStringLiteral("q ses"));
                } else {
                    QCOMPARE(grid.row(r), (QStringList{t.serv, "w0", "w1", "w2", "w3"}));
                }
            }
        }
    }

    void batch_of_620_servers_all_run()
    {
        fakecollector fc;
        // Each reply carries the collector number it was sent through, so column 2 checks the
        // routing while the loop below checks the order.
        fc.answer = [](const QString &serv, int col, const tmultireq &, tgrid &recv, const std::atomic<bool> &) {
            recv.appendrow({serv, QString::number(col)});
            return tthreadreply{1, 0};
        };
        const auto targets = chooseservers(fullview(), fulltable(multicolslots, servslots), 0);
        tmultirun run(fc.transport());
        tgrid grid;
        std::vector<tservref> rowserv;
        const tmultiresult res = run.runcmd(targets, {"Q", "q st", "", "", ""}, grid, rowserv);
        QCOMPARE(fc.calls.load(), 620);
        QVERIFY(fc.peak <= maxrunning);
        QCOMPARE(res.rows, 620);
        QVERIFY(!res.partial());
        for (int i = 0; i < 620; ++i) {
            // Target i sits at collector i / servslots, index i % servslots, which is the slot
            // order chooseservers produces.
            const tservref want{i / servslots, i % servslots};
            QCOMPARE(rowserv[i], want);
            QCOMPARE(grid.cell(0, i), servname(want.col, want.index));
            QCOMPARE(grid.cell(2, i), QString::number(want.col));  // went to its own collector
        }
    }

    void cancel_after_six_keeps_their_rows_and_names_the_rest()
    {
        fakecollector fc;
        const auto targets = targetsof(25);
        // Targets 0 to 5 answer at once with two rows. Every later one appends a partial row,
        // waits for the stop flag and fails with a nonzero rc, so their partial rows must not be
        // merged.
        fc.answer = [&](const QString &serv, int, const tmultireq &req, tgrid &recv, const std::atomic<bool> &stop) {
            // Position of serv in targets, which decides whether this call is fast or slow.
            const int i =
                int(std::find_if(targets.begin(), targets.end(), [&](const ttarget &t) { return t.serv == serv; }) -
                    targets.begin());
            if (i < 6) return tworows(serv, req, recv);
            // A slow server: half a reply, then the connection is closed under it.
            recv.appendrow({"partial"});
            holduntil([&] { return stop.load(); });
            return tthreadreply{1, 9992};
        };
        tmultirun run(fc.transport());
        run.setprogress([&](const tmultiprogress &p) {
            // Cancels once six are finished; the test then expects exactly their 12 rows, the
            // other 19 servers listed as cancelled, and nothing left in flight.
            if (p.finished >= 6) run.cancel();
        });
        tgrid grid;
        std::vector<tservref> rowserv;
        const tmultiresult res = run.runcmd(targets, {"Q", "q ses", "", "", ""}, grid, rowserv);

        QVERIFY(res.cancelled);
        QVERIFY(res.partial());
        QCOMPARE(res.rows, 12);
        for (int r = 0; r < 12; ++r) QCOMPARE(grid.cell(0, r), targets[r / 2].serv);
        QStringList rest;
        for (int i = 6; i < 25; ++i) rest << targets[i].serv;
        QCOMPARE(res.missingservers(), rest);
        for (const tmissing &m : res.missing) QCOMPARE(m.fate, tservfate::cancelled);
        // Nothing was started after the cancel: at most one wave beyond the six.
        QVERIFY(fc.calls <= 6 + maxrunning);
        QCOMPARE(fc.inflight.load(), 0);
    }

    void failed_server_is_reported_not_merged_data()
    {
        // rc 0 and 11 count as answered, so their rows are merged. 3, -1 and 9995 make the server
        // missing, with its rc and first reply cell as the message and its row left out, which
        // gives 5 or 4 rows.
        QTest::addColumn<int>("rc");
        QTest::addColumn<bool>("answered");
        QTest::newRow("success") << 0 << true;
        QTest::newRow("no match") << 11 << true;
        QTest::newRow("server error") << 3 << false;
        QTest::newRow("no connection") << -1 << false;
        QTest::newRow("unknown server") << 9995 << false;
    }
    void failed_server_is_reported_not_merged()
    {
        QFETCH(int, rc);
        QFETCH(bool, answered);
        fakecollector fc;
        const auto targets = targetsof(3);
        fc.answer = [&](const QString &serv, int, const tmultireq &req, tgrid &recv, const std::atomic<bool> &) {
            if (serv != targets[1].serv) return tworows(serv, req, recv);
            recv.appendrow({"ANR0000E message"});
            return tthreadreply{1, rc};
        };
        tmultirun run(fc.transport());
        tgrid grid;
        std::vector<tservref> rowserv;
        const tmultiresult res = run.runcmd(targets, {"C", "q mo", "", "", ""}, grid, rowserv);
        QVERIFY(!res.cancelled);
        QCOMPARE(res.partial(), !answered);
        QCOMPARE(res.rows, answered ? 5 : 4);
        if (!answered) {
            QCOMPARE(res.missing.size(), size_t(1));
            const tmissing &m = res.missing.front();
            QCOMPARE(m.serv, targets[1].serv);
            QCOMPARE(m.fate, tservfate::failed);
            QCOMPARE(m.rc, rc);
            QCOMPARE(m.msg, QStringLiteral("ANR0000E message"));
            for (int r = 0; r < res.rows; ++r) QVERIFY(grid.cell(0, r) != targets[1].serv);
        }
    }

    void select_per_server_version()
    {
        fakecollector fc;
        fc.answer = [](const QString &serv, int, const tmultireq &req, tgrid &recv, const std::atomic<bool> &) {
            return tworows(serv, req, recv);
        };
        // Servers at 710, 817 and 530 with pvers 71: the 530 server is never asked. Each remaining
        // server gets a select built for its own version rather than the lowest, so 817 gets fresh
        // while 710 gets '' in its place.
        tmultitable t = fulltable(1, 3);
        t[0].servs[0].vers = 710;
        t[0].servs[1].vers = 817;
        t[0].servs[2].vers = 530;
        const std::vector<tselcoldesc> arr{{"session_id", 0}, {"fresh", 817}, {"dummy", neververs}};
        tmultirun run(fc.transport());
        tgrid grid;
        std::vector<tservref> rowserv;
        // pvers 71 (= 710) leaves out the 5.3 server entirely.
        const auto targets = chooseservers(fullview(), t, 71);
        QCOMPARE(int(targets.size()), 2);
        QCOMPARE(lowestvers(targets), 710);
        const tmultiresult res = run.runselect(targets, arr, " from sessions", grid, rowserv);
        QCOMPARE(res.rows, 4);
        QCOMPARE(fc.seen.size(), 2);
        QVERIFY(!fc.seen.contains(servname(0, 2)));
        QCOMPARE(fc.seen.value(servname(0, 0)).cmd, QStringLiteral("S"));
        QCOMPARE(fc.seen.value(servname(0, 0)).p1, QStringLiteral("select session_id,'','' from sessions"));
        QCOMPARE(fc.seen.value(servname(0, 1)).p1, QStringLiteral("select session_id,fresh,'' from sessions"));
        // Column 2 of the first row is p1 echoed by tworows, which shows the statement SRV0_0
        // actually received.
        QCOMPARE(grid.cell(2, 0), QStringLiteral("select session_id,'','' from sessions"));
    }

    void merge_keeps_text_outside_the_code_page()
    {
        // Server names and cells outside the code page must come through intact. A shorter reply
        // is padded with empty cells up to the widest, two columns plus the server column. The
        // target's old row and the old rowserv entry are replaced.
        tgrid a, b, target;
        a.appendrow({"x", "y"});
        a.setcell(1, 0, QString::fromUtf8("Ā"));
        b.appendrow({"z"});
        target.appendrow({"old", "old", "old", "old"});
        std::vector<tservref> rowserv{{9, 9}};
        int widest = -1;
        const int rows =
            mergereplies({{QString::fromUtf8("SRVĀ"), {0, 1}, &a, 1}, {"B", {3, 4}, &b, 5}}, target, rowserv, &widest);
        QCOMPARE(rows, 2);
        QCOMPARE(widest, 2);
        QCOMPARE(target.rows(), 2);
        QCOMPARE(target.cols(), 3);
        QCOMPARE(target.row(0), (QStringList{QString::fromUtf8("SRVĀ"), "x", QString::fromUtf8("Ā")}));
        QCOMPARE(target.row(1), (QStringList{"B", "z", ""}));
        QCOMPARE(rowserv, (std::vector<tservref>{{0, 1}, {3, 4}}));
    }

    // Replies still in wire form are joined row by row; the result reads
    // the same as the cell-by-cell merge, and stays in exact wire form only
    // when every reply has as many columns.
    void merge_of_wire_replies_data()
    {
        QTest::addColumn<int>("bcols");
        QTest::addColumn<QString>("bserv");
        QTest::addColumn<bool>("exact");
        QTest::newRow("same columns") << 2 << "VEGA" << true;
        QTest::newRow("fewer columns") << 1 << "VEGA" << false;
        QTest::newRow("name outside the code page") << 2 << QString::fromUtf8("VĀGA") << false;
    }
    void merge_of_wire_replies()
    {
        QFETCH(int, bcols);
        QFETCH(QString, bserv);
        QFETCH(bool, exact);
        tgrid a, b, target;
        a.adoptwire(QByteArray("a1\x07" "b1\x07\x06" "a2\x07" "\x07\x06"), {6, 11}, 2, 0, true);
        if (bcols == 2)
            b.adoptwire(QByteArray("c1\x07" "d1\x07\x06"), {6}, 2, 0, true);
        else
            b.adoptwire(QByteArray("c1\x07\x06"), {3}, 1, 0, true);
        std::vector<tservref> rowserv;
        int widest = -1;
        // rowserv gets one entry per merged row: two for ALTAIR and one for the second server.
        const int rows = mergereplies({{"ALTAIR", {0, 1}, &a, 2}, {bserv, {1, 2}, &b, 1}}, target, rowserv, &widest);
        QCOMPARE(rows, 3);
        QCOMPARE(widest, 2);
        QCOMPARE(target.cols(), 3);
        QCOMPARE(target.row(0), (QStringList{"ALTAIR", "a1", "b1"}));
        QCOMPARE(target.row(1), (QStringList{"ALTAIR", "a2", ""}));
        QCOMPARE(target.cell(0, 2), bserv);
        QCOMPARE(target.cell(1, 2), QStringLiteral("c1"));
        QCOMPARE(target.cell(2, 2), bcols == 2 ? QStringLiteral("d1") : QString());
        QCOMPARE(target.isexactwire(), exact);
        QCOMPARE(rowserv, (std::vector<tservref>{{0, 1}, {0, 1}, {1, 2}}));
        // a later change still lands where it is meant to
        target.setcell(2, 1, QStringLiteral("new"));
        QCOMPARE(target.row(1), (QStringList{"ALTAIR", "a2", "new"}));
    }

    // A reply as decoded (not promised exact, cells cut at a length) keeps
    // its cut through the join; replies cut at different lengths are merged
    // cell by cell and still read the same.
    void merge_keeps_the_cut_of_wire_replies()
    {
        tgrid a, b, c, target;
        a.adoptwire(QByteArray("abcdef\x07" "x\x07\x06"), {9}, 2, 4, false);
        b.adoptwire(QByteArray("ghijkl\x07\x06"), {7}, 1, 4, false);
        std::vector<tservref> rowserv;
        QCOMPARE(mergereplies({{"A", {0, 0}, &a, 1}, {"B", {0, 1}, &b, 1}}, target, rowserv), 2);
        QCOMPARE(target.row(0), (QStringList{"A", "abc", "x"}));
        QCOMPARE(target.cell(1, 1), QStringLiteral("ghi"));
        QVERIFY(!target.isexactwire());
        // c is the same reply without a cut, so its cell keeps all six characters while a keeps
        // its own cut beside it.
        c.adoptwire(QByteArray("ghijkl\x07\x06"), {7}, 1, 0, false);
        QCOMPARE(mergereplies({{"A", {0, 0}, &a, 1}, {"C", {0, 1}, &c, 1}}, target, rowserv), 2);
        QCOMPARE(target.cell(1, 0), QStringLiteral("abc"));
        QCOMPARE(target.cell(1, 1), QStringLiteral("ghijkl"));
    }

    void batch_started_during_a_batch_is_refused()
    {
        // A window timer firing inside the wait must not run a second batch
        // on the same engine; the first one still completes.
        fakecollector fc;
        std::atomic<bool> go{false};
        fc.answer = [&](const QString &serv, int, const tmultireq &req, tgrid &recv, const std::atomic<bool> &) {
            holduntil([&] { return go.load(); });
            return tworows(serv, req, recv);
        };
        tmultirun run(fc.transport());
        tmultiresult inner;
        // The single-shot is expected to fire while the outer runcmd waits on its held requests.
        // The inner call must then return cancelled with both targets missing and only afterwards
        // release go, so just the outer's three calls reach the transport.
        QTimer::singleShot(0, [&] {
            tgrid g;
            std::vector<tservref> rs;
            inner = run.runcmd(targetsof(2), {"Q", "inner", "", "", ""}, g, rs);
            go = true;
        });
        tgrid grid;
        std::vector<tservref> rowserv;
        const tmultiresult outer = run.runcmd(targetsof(3), {"Q", "outer", "", "", ""}, grid, rowserv);
        QVERIFY(inner.cancelled);
        QCOMPARE(inner.missing.size(), size_t(2));
        QCOMPARE(outer.rows, 6);
        QVERIFY(!outer.partial());
        QCOMPARE(fc.calls.load(), 3);
    }

    // ---- parallel requests ----
    void parallel_twelfth_call_gets_minus_one()
    {
        // parslots requests fill every slot and get slot numbers 0 upward; one more returns -1 and
        // never reaches the transport. go holds them all until then. After the wait, parthreadres
        // gives each slot's row count, and the slots are free for the next round.
        fakecollector fc;
        std::atomic<bool> go{false};
        fc.answer = [&](const QString &, int, const tmultireq &req, tgrid &recv, const std::atomic<bool> &) {
            holduntil([&] { return go.load(); });
            recv.appendrow({req.p1});
            return tthreadreply{1, 0};
        };
        tparcmds par(fc.transport());
        std::array<tgrid, parslots + 1> recv;
        for (int i = 0; i < parslots; ++i)
            QCOMPARE(par.mydoparcmd("SRV", 0, {"Q", "q " + QString::number(i), "", "", ""}, recv[i]), i);
        QCOMPARE(par.mydoparcmd("SRV", 0, {"Q", "q 11", "", "", ""}, recv[parslots]), -1);
        go = true;
        QVERIFY(par.waitformydoparcmd());
        QCOMPARE(fc.calls.load(), parslots);
        for (int i = 0; i < parslots; ++i) {
            QCOMPARE(par.parthreadres[i], 1);
            QCOMPARE(recv[i].cell(0, 0), "q " + QString::number(i));
        }
        QCOMPARE(recv[parslots].rows(), 0);
        QCOMPARE(par.inuse(), 0);
        QCOMPARE(par.mydoparcmd("SRV", 0, {"Q", "again", "", "", ""}, recv[0]), 0);  // slots free again
        QVERIFY(par.waitformydoparcmd());
    }

    void parallel_cancel_cuts_the_slow_one()
    {
        fakecollector fc;
        // Both calls append a row first; the slow one then waits for stop, so after the cancel its
        // appended row must be discarded.
        fc.answer = [](const QString &, int, const tmultireq &req, tgrid &recv, const std::atomic<bool> &stop) {
            recv.appendrow({req.p1});
            if (req.p1 == "slow") {
                holduntil([&] { return stop.load(); });
                return tthreadreply{1, 0};
            }
            return tthreadreply{1, 0};
        };
        tparcmds par(fc.transport());
        par.setprogress([&](const tmultiprogress &p) {
            // Cancels when the fast call finishes: the slow one ends with 0 rows and a nonzero rc,
            // and waitformydoparcmd reports failure. Clearing the callback afterwards shows the
            // cancel doesn't carry into the next round.
            if (p.finished == 1) par.cancel();
        });
        tgrid fast, slow;
        QCOMPARE(par.mydoparcmd("SRV", 0, {"Q", "fast", "", "", ""}, fast), 0);
        QCOMPARE(par.mydoparcmd("SRV", 0, {"Q", "slow", "", "", ""}, slow), 1);
        QVERIFY(!par.waitformydoparcmd());
        QCOMPARE(par.parthreadres[0], 1);
        QCOMPARE(fast.cell(0, 0), QStringLiteral("fast"));
        QCOMPARE(par.parthreadres[1], 0);
        QVERIFY(par.parthreadrc[1] != 0);
        QCOMPARE(slow.rows(), 0);
        // The next round is not cancelled by the last one.
        par.setprogress(nullptr);
        QCOMPARE(par.mydoparcmd("SRV", 0, {"Q", "fast", "", "", ""}, fast), 0);
        QVERIFY(par.waitformydoparcmd());
    }

    // ---- trace ----
    void trace_lines_of_a_batch_and_a_parallel_round()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // Points the home and XDG folders at the temporary directory so the debug log is written
        // there.
        for (const char *v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(v, home.path().toUtf8());
        initfolders(home.path());
        QVERIFY(QDir().mkpath(userdir()));
        startdebuglog();

        fakecollector fc;
        std::atomic<bool> go{false};
        fc.answer = [&](const QString &serv, int, const tmultireq &req, tgrid &recv, const std::atomic<bool> &stop) {
            if (serv == "SLOW") holduntil([&] { return stop.load(); });
            return tworows(serv, req, recv);
        };
        tmultirun run(fc.transport());
        tgrid grid;
        std::vector<tservref> rowserv;
        // The command's last word is expected as ******** in the trace, and the raw word must not
        // appear anywhere in it.
        run.runcmd(targetsof(2), {"C", "reg node N1 secretpw", "", "", ""}, grid, rowserv);
        run.setprogress([&](const tmultiprogress &p) {
            if (p.finished == 1) run.cancel();
        });
        // This second batch cancels after one target finishes, leaving SLOW unanswered and logged
        // as such.
        run.runcmd({{0, 0, "FAST", 817}, {0, 1, "SLOW", 817}}, {"Q", "q ses", "", "", ""}, grid, rowserv);

        tparcmds par(fc.transport());
        std::array<tgrid, parslots + 1> recv;
        // One call more than parslots, so the out-of-threads line is written.
        for (int i = 0; i <= parslots; ++i) par.mydoparcmd("SRV", 0, {"Q", "q st", "", "", ""}, recv[i]);
        QVERIFY(par.waitformydoparcmd());
        stopdebuglog();

        QFile f(userdir() + "KRVL_viewer.log");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList texts;
        // Each line's text starts after its first double blank; the prefix before it is dropped.
        for (const QString &l : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
            texts << l.mid(l.indexOf("  ") + 2);
        auto at = [&](const QString &line, int from = 0) { return texts.indexOf(line, from); };
        // The checks ask only that these lines exist in this order, each search starting from an
        // earlier find.
        const int begin = at("mydomulticmd begin loop");
        QVERIFY(begin > 0);
        QVERIFY(at("commandthread (0) starting doing reg node N1 ********", begin) > begin);
        QVERIFY(at("commandthread (1) ended", begin) > begin);
        const int end1 = at("mydomulticmd ended loop, i=1 thrcount=0");
        QVERIFY(end1 > at("commandthread (1) ended"));
        QVERIFY(at("mydomulticmd ended loop, i=0 thrcount=1", end1) > end1);
        QVERIFY(at("mydomulticmd no answer from SLOW", end1) > end1);
        const int out = at("mydoparcmd exiting because we are out of threads");
        QVERIFY(out > at("mydoparcmd ended"));
        QVERIFY(at("waitformydoparcmd ended loop, i=1 thrcount=0", out) > at("waitformydoparcmd starting", out));
        QVERIFY(at("waitformydoparcmd ended") > out);
        QVERIFY(!texts.join('\n').contains("secretpw"));
    }

    // ---- thread slots ----
    void full_slot_table_waits_for_a_free_slot()
    {
        tthreadslots table(51);
        // Fifty-one slots are claimed in order, 0 to 50, and the next tryclaim fails with -1
        // instead of waiting.
        for (int i = 0; i < 51; ++i) QCOMPARE(table.tryclaim(), i);
        QCOMPARE(table.tryclaim(), -1);
        std::atomic<bool> stop{false};
        // Released by another thread while the caller waits.
        std::thread releaser;
        // A thread started from the timer frees slot 37 while claim waits; claim must hand back
        // that slot, leaving all 51 in use. With stop set, claim on the full table gives -1
        // instead of waiting.
        QTimer::singleShot(100, [&] { releaser = std::thread([&] { table.release(37); }); });
        QCOMPARE(table.claim(stop), 37);
        releaser.join();
        QCOMPARE(table.inuse(), 51);
        stop = true;
        QCOMPARE(table.claim(stop), -1);
    }
};

QTEST_GUILESS_MAIN(tst_multiserver)
#include "tst_multiserver.moc"
