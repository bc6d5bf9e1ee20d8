/*
 * Drives the request layer end to end against a loopback TCP peer whose plan decides the delay,
 * return code, length and body of each reply and which records each decoded request. A fake user
 * interface stands in for message boxes, questions, waiting windows, logon dialogs and log windows
 * and counts what the layer asked for, so each test checks both the outcome and what the user
 * would have seen. The global connection settings are pointed at the peer by pointat, hooks for
 * lost connections and server versions are set once, and each test installs a fresh fake that
 * cleanup removes before deleting it.
 */
#include "common/loopbackpeer.h"
#include "common/temphome.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/protocol.h"
#include "core/request.h"
#include "core/requesthooks.h"
#include "core/socketthread.h"
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <functional>

namespace {
// Records every window, dialog and message the request layer asks for.
class tfakeui final : public trequestui, public tprompter, public tlogonhooks
{
public:
    // Number of waiting windows shown.
    int appeared = 0;
    int cancelat = -1;                     // an elapsed view cancels when its counter reaches this
    QList<QPair<QString, QString>> boxes;  // text, caption
    QStringList questions;
    // Answer to any question once answers is used up.
    bool answer = false;
    QList<bool> answers;  // given in turn before answer
    // When set, each refresh cuts the countdown to its last two seconds so that timeouts come
    // quickly.
    bool fastforward = false;
    QList<QStringList> problems;
    QList<QPair<QString, QStringList>> logs;
    QStringList logonlines;
    int changes = 0;
    bool logonok = false;
    QString newpasswd = QStringLiteral("new");

    class tview final : public twaitview
    {
    public:
        explicit tview(tfakeui &ui) : ui_(ui) {}
        void appear() override { ++ui_.appeared; }
        void refresh() override
        {
            // counter belongs to twaitview; setting it to cancelwait acts as the user cancelling
            // the wait.
            if (ui_.cancelat >= 0 && counter == ui_.cancelat) counter = cancelwait;
            // the 100-second countdown shortened to its last two seconds
            if (ui_.fastforward && counter > 2) counter = 2;
        }

    private:
        tfakeui &ui_;
    };

    // Every countdown window is a new view bound to this fake, so appear calls are counted here.
    std::unique_ptr<twaitview> countdownview(const QString &) override { return std::make_unique<tview>(*this); }
    void problem61(const QStringList &lines) override { problems << lines; }
    void showlog(const QString &title, const QStringList &lines) override { logs.append({title, lines}); }
    void msgbox(const QString &text, const QString &caption) override { boxes.append({text, caption}); }
    bool question(const QString &text, const QString &) override
    {
        questions << text;
        // Queued answers are used first, in order; after that the fixed answer applies.
        return answers.isEmpty() ? answer : answers.takeFirst();
    }
    bool changepassword(int, const QString &, const QString &) override
    {
        ++changes;
        // On success the new password becomes current, so a repeated request carries it; the peer
        // in new_logon_and_repeat accepts only "new".
        if (logonok) glob().curpasswd = newpasswd;
        return logonok;
    }
    bool newlogon(int, const QString &, const QString &line) override
    {
        logonlines << line;
        if (logonok) glob().curpasswd = newpasswd;
        return logonok;
    }
};

// A data window's way of waiting, with the fake's elapsed view.
class tfakewindow final : public twaithost
{
public:
    explicit tfakewindow(tfakeui &ui) : ui_(ui) {}
    void wait_for_thread(tsocketthread &t) override
    {
        // The wait runs through the fake's view, so cancelat can end it.
        tfakeui::tview view(ui_);
        waitelapsed(t, view);
    }

private:
    tfakeui &ui_;
};

// Points column 0 at the peer with a single server, SERVER1, and the credentials admin/old. The
// settings are global, so every test calls this first.
void pointat(quint16 port, bool ipv6 = false, const QString &host = QStringLiteral("127.0.0.1"))
{
    tglobals &g = glob();
    g.curcol = 0;
    g.colarr[0].host = host;
    g.colarr[0].port = port;
    g.colarr[0].ipv6 = ipv6;
    g.servlist = QStringList{QStringLiteral("SERVER1")};
    g.curservpos = 0;
    g.servnum = 0;
    g.curadmin = QStringLiteral("admin");
    g.curpasswd = QStringLiteral("old");
}
}  // namespace

class tst_request : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tfakeui *ui = nullptr;
    // Columns reported through the lost-connection hook.
    QList<int> noconnection;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Redirects the home and user directories into a temporary directory so the logs and files
        // the tests write land there.
        usetemphome(home.path());
        folders().userdir = withslash(home.path());
        setnoconnectionhook([this](int col) { noconnection << col; });
        // A server named OLD61 reports version 612 and any other server reports 817;
        // problem_with_61_selects depends on this split.
        setserverversionhook([](int, const QString &server) { return server == "OLD61" ? 612 : 817; });
    }

    void init()
    {
        ui = new tfakeui;
        setprompter(ui);
        setrequestui(ui);
        setlogonhooks(ui);
        noconnection.clear();
    }
    void cleanup()
    {
        setprompter(nullptr);
        setrequestui(nullptr);
        setlogonhooks(nullptr);
        delete ui;
        ui = nullptr;
    }

    void table_reply_moves_into_grid()
    {
        tloopbackpeer peer;
        pointat(peer.port());
        peer.plan = [](const tdecodedrequest &) {
            return tplan{0, 0, tablebody({{"a", "b"}, {"c", "d"}, {"e", "f"}})};
        };
        tgrid grid;
        grid.appendrow({"stale"});
        int rc = -5;
        // The kind is passed in lower case but reaches the peer as 'S'. Three rows replace the
        // stale one, and the return value is the row count.
        QCOMPARE(testcmd("s", "select * from nodes", "", "", "", "", grid, -1, rc), 3);
        QCOMPARE(rc, 0);
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.row(2), (QStringList{"e", "f"}));
        QCOMPARE(peer.seen.size(), 1);
        const trequest &r = peer.seen[0].req;
        QCOMPARE(r.kind, 'S');
        QCOMPARE(r.server, QStringLiteral("SERVER1"));
        QCOMPARE(r.p1, QStringLiteral("select * from nodes"));
        QCOMPARE(r.admin, QStringLiteral("admin"));
        QCOMPARE(r.passwd, QStringLiteral("old"));
        QVERIFY(ui->boxes.isEmpty());
        // A quick reply shows no waiting window.
        QCOMPARE(ui->appeared, 0);
    }

    void large_reply_arrives_whole()
    {
        tloopbackpeer peer;
        pointat(peer.port());
        QList<QStringList> rows;
        for (int i = 0; i < 200'000; ++i) rows << QStringList{QString::number(i), QStringLiteral("NODE%1").arg(i)};
        const QByteArray body = tablebody(rows);
        // A body above 3 MB cannot arrive in one read, so the reply must be put together from many
        // reads.
        QVERIFY(body.size() > 3'000'000);
        peer.plan = [&](const tdecodedrequest &) { return tplan{0, 0, body}; };
        tgrid grid;
        int rc = -5;
        QCOMPARE(testcmd("S", "select * from nodes", "", "", "", "", grid, -1, rc), 200'000);
        QCOMPARE(rc, 0);
        QCOMPARE(grid.row(199'999), (QStringList{"199999", "NODE199999"}));
    }

    void bad_reply_lengths_data()
    {
        QTest::addColumn<int>("len");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("rc");
        // A negative length with a success code ends in 9992; with an error code the code is kept;
        // a length of 0 ignores the body that was sent. Each case delivers no rows.
        QTest::addRow("below 0, success code") << -7 << 0 << 9992;
        QTest::addRow("below 0, error code kept") << -1 << 11 << 11;
        QTest::addRow("0 with a body sent anyway") << 0 << 0 << 0;
    }
    void bad_reply_lengths()
    {
        QFETCH(int, len);
        QFETCH(int, code);
        QFETCH(int, rc);
        tloopbackpeer peer;
        pointat(peer.port());
        peer.plan = [&](const tdecodedrequest &) {
            tplan p{0, code, tablebody({{"a"}})};
            p.len = len;
            return p;
        };
        tgrid grid;
        int got = -5;
        QCOMPARE(testcmd("S", "select 1", "", "", "", "", grid, -1, got), 0);
        QCOMPARE(got, rc);
    }

    void block_reply_cut_to_its_buffer_data()
    {
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("delivered");
        QTest::addRow("fits") << 600 << 848 << 600;
        // The delivered size is the smaller of sent and capacity, so 5000 bytes are cut to 848.
        QTest::addRow("longer than the record") << 5000 << 848 << 848;
        QTest::addRow("empty body") << 0 << 848 << 0;
    }
    void block_reply_cut_to_its_buffer()
    {
        QFETCH(int, sent);
        QFETCH(int, capacity);
        QFETCH(int, delivered);
        tloopbackpeer peer;
        pointat(peer.port());
        QByteArray payload(sent, 'r');
        peer.plan = [&](const tdecodedrequest &) { return tplan{0, 0, payload}; };
        QByteArray buf;
        int rc = -5;
        // A buffer and capacity take the place of a grid for block replies.
        QCOMPARE(testcmd("X", "C", "3", "", "", "", {buf, capacity}, -1, rc), delivered);
        QCOMPARE(rc, 0);
        QCOMPARE(buf, payload.left(delivered));
    }

    void one_row_reply_and_empty_one()
    {
        tloopbackpeer peer;
        pointat(peer.port());
        QByteArray body = encoderow({"6.3", "x"});
        peer.plan = [&](const tdecodedrequest &) { return tplan{0, 0, body}; };
        tgrid grid;
        int rc = -5;
        QCOMPARE(testcmd("O", "L", "", "", "", "", grid, -1, rc), 1);
        QCOMPARE(grid.row(0), (QStringList{"6.3", "x"}));
        // before logon: no credentials travel
        QCOMPARE(peer.seen[0].req.admin, QString());
        QCOMPARE(peer.seen[0].req.passwd, QString());
        body.clear();
        // An empty one-row reply returns 0 and leaves the grid as it was, unlike a refused
        // connection, which empties it.
        QCOMPARE(testcmd("O", "L", "", "", "", "", grid, -1, rc), 0);
        QCOMPARE(grid.row(0), (QStringList{"6.3", "x"}));  // untouched
    }

    void address_family_follows_the_slot_data()
    {
        QTest::addColumn<bool>("peeripv6");
        QTest::addColumn<bool>("slotipv6");
        QTest::addColumn<int>("rc");
        QTest::addRow("IPv4 to IPv4") << false << false << 0;
        QTest::addRow("IPv6 to IPv6") << true << true << 0;
        // An IPv4 slot naming localhost cannot reach a peer that listens only on IPv6, so the
        // request fails with -1.
        QTest::addRow("IPv4 slot, IPv6-only peer") << true << false << -1;
    }
    void address_family_follows_the_slot()
    {
        QFETCH(bool, peeripv6);
        QFETCH(bool, slotipv6);
        QFETCH(int, rc);
        tloopbackpeer peer(peeripv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost);
        if (!peer.server.isListening()) QSKIP("no IPv6 loopback here");
        pointat(peer.port(), slotipv6, peeripv6 ? QStringLiteral("::1") : QStringLiteral("127.0.0.1"));
        if (peeripv6 && !slotipv6) glob().colarr[0].host = QStringLiteral("localhost");
        peer.plan = [](const tdecodedrequest &) { return tplan{0, 0, tablebody({{"ok"}})}; };
        tgrid grid;
        int got = -5;
        testcmd("S", "select 1", "", "", "", "", grid, -1, got);
        QCOMPARE(got, rc);
    }

    void refused_connection()
    {
        quint16 port;
        {
            // The server listens and closes within the block, so the port is free and a connection
            // to it is expected to be refused.
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost, 0));
            port = s.serverPort();
        }
        pointat(port);
        tgrid grid;
        grid.appendrow({"stale"});
        int rc = 0;
        QCOMPARE(testcmd("S", "select 1", "", "", "", "", grid, -1, rc), 0);
        QCOMPARE(rc, -1);
        // Column -1 means the current column, 0, which is what reaches the hook; no box is shown.
        QCOMPARE(noconnection, QList<int>{0});
        QVERIFY(ui->boxes.isEmpty());
        QCOMPARE(grid.rows(), 0);  // a table request always leaves an empty table
    }

    // Multi-server requests run testcmd on worker threads: nothing may be shown
    // there, and the lost connection reaches the main window on its own thread.
    void off_the_user_interface_thread()
    {
        tloopbackpeer peer;
        pointat(peer.port());
        peer.plan = [](const tdecodedrequest &) { return tplan{0, 61, tablebody({{"ANR locked"}})}; };
        quint16 closed;
        {
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost, 0));
            closed = s.serverPort();
        }
        int rclocked = 0, rcrefused = 0;
        QThread *hookthread = nullptr;
        setnoconnectionhook([&](int) { hookthread = QThread::currentThread(); });
        std::unique_ptr<QThread> worker(QThread::create([&] {
            tgrid grid;
            testcmd("S", "select 1", "", "", "", "", grid, -1, rclocked);
            // The second call names column 1 directly, which points at the closed port.
            glob().colarr[1].host = QStringLiteral("127.0.0.1");
            glob().colarr[1].port = closed;
            testcmd("S", "select 1", "", "", "", "", grid, 1, rcrefused);
        }));
        worker->start();
        // QTRY keeps the main event loop running, and only that lets the peer answer.
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 20'000);  // the peer answers on this thread
        // Code 61 comes back as the result, but no box is shown off the main thread.
        QCOMPARE(rclocked, 61);
        QCOMPARE(rcrefused, -1);
        QVERIFY(ui->boxes.isEmpty());
        // The hook call is queued to the main thread, so QTRY waits until it runs there.
        QTRY_COMPARE(hookthread, QThread::currentThread());
        // The default hook is restored because later tests expect columns in noconnection.
        setnoconnectionhook([this](int col) { noconnection << col; });
    }

    void lost_replies_data()
    {
        QTest::addColumn<bool>("closeonly");
        QTest::addColumn<int>("shortby");
        QTest::addColumn<int>("rows");
        QTest::addRow("closed before the header") << true << 0 << 0;
        // the header said success, the body stopped short: not a success
        QTest::addRow("body cut short") << false << 4 << 2;
    }
    void lost_replies()
    {
        QFETCH(bool, closeonly);
        QFETCH(int, shortby);
        QFETCH(int, rows);
        tloopbackpeer peer;
        pointat(peer.port());
        peer.plan = [&](const tdecodedrequest &) {
            tplan p{0, 0, tablebody({{"a", "b"}, {"long row", "cut here"}})};
            // closeonly drops the connection before any header; shortby leaves the body 4 bytes
            // short.
            p.closeonly = closeonly;
            p.shortby = shortby;
            return p;
        };
        tgrid grid;
        int rc = 0;
        QCOMPARE(testcmd("S", "select 1", "", "", "", "", grid, -1, rc), rows);
        // Both losses end in 9992 with the same error box; a cut body still delivers the 2 rows it
        // holds.
        QCOMPARE(rc, 9992);
        QCOMPARE(ui->boxes,
                 (QList<QPair<QString, QString>>{{"Unknown communicaton error with the collector", "Error"}}));
    }

    void codes_shown_as_messages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addRow("61") << 61 << "The administrator is locked !";
        QTest::addRow("109") << 109 << "There is a bad option in dsm.opt!";
        QTest::addRow("9994") << 9994 << "The collector and this viewer are at different version levels";
        QTest::addRow("9995") << 9995 << "The selected server is unknown to the collector";
        QTest::addRow("11 goes to the caller") << 11 << QString();
        QTest::addRow("3 on a current server") << 3 << QString();
    }
    void codes_shown_as_messages()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        tloopbackpeer peer;
        pointat(peer.port());
        peer.plan = [&](const tdecodedrequest &) { return tplan{0, code, tablebody({{"ANR1234E failed"}})}; };
        // Each code is tried without and with bypassrc; bypassrc suppresses every box.
        for (const QString &p4 : {QString(), bypassrc}) {
            ui->boxes.clear();
            tgrid grid;
            int rc = 0;
            QCOMPARE(testcmd("C", "q x", "", "", p4, "", grid, -1, rc), 1);
            QCOMPARE(rc, code);
            if (message.isEmpty() || p4 == bypassrc)
                QVERIFY(ui->boxes.isEmpty());
            else
                QCOMPARE(ui->boxes, (QList<QPair<QString, QString>>{{message, "Error"}}));
        }
        // No server name is given, so the problem report for old servers never applies here.
        QVERIFY(ui->problems.isEmpty());
    }

    void problem_with_61_selects()
    {
        tloopbackpeer peer;
        pointat(peer.port());
        peer.plan = [](const tdecodedrequest &) {
            return tplan{0, 3, tablebody({{"ANR2034E SELECT: No match found"}, {""}, {"ANR0000 second"}})};
        };
        tgrid grid;
        int rc = 0;
        testcmd("S", "select x from y", "", "", "", "OLD61", grid, -1, rc);
        QCOMPARE(rc, 3);
        // The report gets the select text followed by the reply lines, with the blank line
        // dropped.
        QCOMPARE(ui->problems,
                 (QList<QStringList>{{"select x from y", "ANR2034E SELECT: No match found", "ANR0000 second"}}));
        // Only select requests to a server at version 612 are reported, so the count stays at 1.
        testcmd("C", "q stat", "", "", "", "OLD61", grid, -1, rc);  // no select: nothing
        testcmd("S", "select x from y", "", "", "", "NEWER", grid, -1, rc);
        QCOMPARE(ui->problems.size(), 1);
    }

    void new_logon_and_repeat_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("p4");
        QTest::addColumn<bool>("logonok");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("rc");
        const QString unknown = "The server does not recognize this administrator : admin";
        const QString badpw = "The password for this administrator is not valid : admin";
        // bypassrc skips the logon prompt and returns 53 as it is.
        QTest::addRow("53 BYPASSRC") << 53 << bypassrc << true << QString() << 1 << 53;
        QTest::addRow("53 then OK repeats") << 53 << "" << true << unknown << 2 << 0;
        QTest::addRow("53 then cancel") << 53 << "" << false << unknown << 1 << 53;
        QTest::addRow("137 then OK repeats") << 137 << "" << true << badpw << 2 << 0;
        QTest::addRow("52 change password") << 52 << "" << true << QString() << 2 << 0;
        QTest::addRow("9997 change password cancelled") << 9997 << "" << false << QString() << 1 << 9997;
    }
    void new_logon_and_repeat()
    {
        QFETCH(int, code);
        QFETCH(QString, p4);
        QFETCH(bool, logonok);
        QFETCH(QString, line);
        QFETCH(int, requests);
        QFETCH(int, rc);
        tloopbackpeer peer;
        pointat(peer.port());
        // the old password fails with code; the new one works
        peer.plan = [&](const tdecodedrequest &d) {
            return d.req.passwd == "new" ? tplan{0, 0, tablebody({{"r1"}, {"r2"}})}
                                         : tplan{0, code, tablebody({{"ANR"}})};
        };
        ui->logonok = logonok;
        tgrid grid;
        int got = -5;
        const int rows = testcmd("S", "select 1", "", "", p4, "", grid, -1, got);
        QCOMPARE(got, rc);
        QCOMPARE(peer.seen.size(), requests);
        // A successful repeat delivers the peer's 2 rows; otherwise the one-line error reply is
        // left.
        QCOMPARE(rows, rc == 0 ? 2 : 1);
        QCOMPARE(ui->logonlines, line.isEmpty() ? QStringList() : QStringList{line});
        // Codes 52 and 9997 lead to a password change instead of a new logon.
        QCOMPARE(ui->changes, (code == 52 || code == 9997) ? 1 : 0);
        QVERIFY(ui->boxes.isEmpty());
        if (requests == 2) QCOMPARE(peer.seen[1].req.p1, QStringLiteral("select 1"));
    }

    void waiting_window_after_four_seconds_data()
    {
        QTest::addColumn<int>("delayms");
        QTest::addColumn<int>("appeared");
        // The waiting window appears only when the answer takes longer than about four seconds.
        QTest::addRow("answer after 3 s") << 3000 << 0;
        QTest::addRow("answer after 5 s") << 5000 << 1;
    }
    void waiting_window_after_four_seconds()
    {
        QFETCH(int, delayms);
        QFETCH(int, appeared);
        tloopbackpeer peer;
        pointat(peer.port());
        peer.plan = [&](const tdecodedrequest &) { return tplan{delayms, 0, tablebody({{"late"}})}; };
        tgrid grid;
        int rc = -5;
        QCOMPARE(testcmd("S", "select 1", "", "", "", "", grid, -1, rc), 1);
        QCOMPARE(rc, 0);
        QCOMPARE(ui->appeared, appeared);
    }

    void time_limit_on_a_silent_peer()
    {
        tloopbackpeer peer;
        pointat(peer.port());
        peer.plan = silentplan;
        tgrid grid;
        int rc = 0;
        QElapsedTimer clock;
        clock.start();
        // The last argument limits the wait to 5 seconds; the silent peer then gives 9993.
        QCOMPARE(testcmd("C", "q se", "", "", "", "", grid, -1, rc, nullptr, 5), 0);
        QCOMPARE(rc, 9993);
        // The 100 ms of slack allows for timer rounding.
        QVERIFY2(clock.elapsed() >= 4900, qPrintable(QString::number(clock.elapsed())));
        // The box states 60 seconds even though the limit here was 5.
        QCOMPARE(ui->boxes, (QList<QPair<QString, QString>>{
                                {"The command did not receive an answer within 60 seconds", "Error"}}));
        // A wait with a limit shows no waiting window.
        QCOMPARE(ui->appeared, 0);  // a limited wait shows no window
    }

    void cancelled_wait_ends_with_9992()
    {
        tloopbackpeer peer;
        pointat(peer.port());
        peer.plan = silentplan;
        ui->cancelat = 1;  // the user presses "Cancel the wait" after a second
        tfakewindow window(*ui);
        tgrid grid;
        int rc = 0;
        testcmd("S", "select 1", "", "", "", "", grid, -1, rc, &window);
        QCOMPARE(rc, 9992);
        // One box is shown; its text is not checked.
        QCOMPARE(ui->boxes.size(), 1);
        QCOMPARE(ui->appeared, 0);
    }

    void countdown_asks_to_wait_another_100_seconds()
    {
        tloopbackpeer peer;
        pointat(peer.port());
        peer.plan = silentplan;
        ui->fastforward = true;
        ui->answers = {true, false};  // wait once more, then give up
        tgrid grid;
        int rc = 0;
        testcmd("S", "select 1", "", "", "", "", grid, -1, rc);
        const QString ask =
            QStringLiteral("Timed out waiting for an answer, do you wish to wait another 100 seconds ?");
        // The question is asked once at the end of each countdown; the second "no" ends the wait
        // with 9992.
        QCOMPARE(ui->questions, (QStringList{ask, ask}));
        QCOMPARE(rc, 9992);
    }

    void multi_server_stop_ends_the_wait()
    {
        tloopbackpeer peer;
        pointat(peer.port());
        peer.plan = silentplan;
        // a window running a multi-server request waits until its stop flag
        struct tmulti final : twaithost
        {
            bool testcmdstop = false;
            void wait_for_thread(tsocketthread &t) override
            {
                // The timer fires on this thread, so waituntil must process events while it polls
                // for the flag to be set.
                QTimer::singleShot(300, [this] { testcmdstop = true; });
                waituntil(t, [this] { return testcmdstop; });
            }
        } window;
        tgrid grid;
        int rc = 0;
        // bypassrc keeps the stopped request from showing a box.
        testcmd("S", "select 1", "", "", bypassrc, "", grid, -1, rc, &window);
        QVERIFY(window.testcmdstop);
        QCOMPARE(rc, 9992);
        QVERIFY(ui->boxes.isEmpty());
        QCOMPARE(ui->appeared, 0);
    }

    void record_upload()
    {
        tloopbackpeer peer;
        pointat(peer.port());
        int code = 0;
        // code is captured by reference, so changing it below changes the next reply.
        peer.plan = [&](const tdecodedrequest &) { return tplan{0, code, {}}; };
        const QByteArray record(2200, '\x5a');
        QVERIFY(sendblock('A', record));
        QCOMPARE(peer.seen.size(), 1);
        // The record travels as a block of sub-kind 'A' with its payload unchanged.
        QCOMPARE(peer.seen[0].zsub, 'A');
        QCOMPARE(peer.seen[0].zpayload, record);
        code = 11;
        int rc = 0;
        QVERIFY(!sendblock('A', record, &rc));  // a refused upload is not reported as stored
        QCOMPARE(rc, 11);
    }

    void command_outcome_reported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("okmessage");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("boxcaption");  // empty: no message box
        QTest::addColumn<QString>("logfirst");    // empty: no log window
        const QString on = "This command was issued on SERVER1:";
        const QString issued = "This command was issued :";
        QTest::addRow("C ok with text") << "C" << 0 << "Export has started" << true << ""
                                        << "";
        QTest::addRow("C ok marker") << "C" << 0 << "1" << true << "-"
                                     << "";
        QTest::addRow("C fail, no text") << "C" << 11 << "" << false << "-" << on;
        QTest::addRow("C fail, success text") << "C" << 11 << "Export has started" << false << "-" << on;
        QTest::addRow("C fail, marker 1") << "C" << 11 << "1" << false << "Error executing command on SERVER1"
                                          << "";
        QTest::addRow("C fail, other marker") << "C" << 11 << "x" << false << "-"
                                              << "";
        QTest::addRow("F fail, marker 1") << "F" << 11 << "1" << false << "Error"
                                          << "";
        QTest::addRow("F fail, success text") << "F" << 11 << "Defined" << false << "-" << issued;
        QTest::addRow("F ok with text") << "F" << 0 << "Defined" << true << ""
                                        << "";
        QTest::addRow("M fail") << "M" << 11 << "Done" << false << "-"
                                << "ANR1 upd admin bob ********";
        QTest::addRow("M ok") << "M" << 0 << "Done" << true << ""
                              << "";
    }
    void command_outcome_reported()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QString, okmessage);
        QFETCH(bool, ok);
        QFETCH(QString, boxcaption);
        QFETCH(QString, logfirst);
        tloopbackpeer peer;
        pointat(peer.port());
        const QString cmd = "upd admin bob Sup3rSecret";
        peer.plan = [&](const tdecodedrequest &) {
            return tplan{0, code, tablebody({{"ANR1 " + cmd}, {"ANR2 second line"}})};
        };
        bool result = false;
        if (kind == "C") result = performcmd(cmd, okmessage, -1, "");
        if (kind == "F") result = performcmdf(cmd, okmessage, -1, "");
        if (kind == "M") result = performmacro(cmd, okmessage, "", -1);
        QCOMPARE(result, ok);
        QCOMPARE(peer.seen.size(), 1);
        QCOMPARE(peer.seen[0].req.kind, kind.at(0).toLatin1());
        // "-" means no box; any other value, the empty one included, is the expected caption. So
        // "C ok with text" expects a box with an empty caption showing the success text.
        if (boxcaption == "-") {
            QVERIFY(ui->boxes.isEmpty());
        } else {
            QCOMPARE(ui->boxes.size(), 1);
            QCOMPARE(ui->boxes[0].second, boxcaption);
            // On success the box shows okmessage; on failure it shows the first reply line with
            // the password masked.
            QCOMPARE(ui->boxes[0].first, ok ? okmessage : QStringLiteral("ANR1 upd admin bob ********"));
        }
        if (logfirst.isEmpty()) {
            QVERIFY(ui->logs.isEmpty());
        } else {
            QCOMPARE(ui->logs.size(), 1);
            const QStringList lines = ui->logs[0].second;
            QCOMPARE(lines.first(), logfirst);
            // The password must not appear anywhere in the log window.
            QVERIFY(!lines.join('\n').contains("Sup3rSecret"));
            if (kind != "M") {
                QCOMPARE(ui->logs[0].first, QStringLiteral("Error"));
                // The log window shows its header line, the masked command, a blank line, then the
                // masked reply lines.
                QCOMPARE(lines.mid(1), (QStringList{"upd admin bob ********", "", "ANR1 upd admin bob ********",
                                                    "ANR2 second line"}));
            }
        }
    }

    void debug_log_lines_in_order_without_credentials()
    {
        tloopbackpeer peer;
        pointat(peer.port());
        glob().curpasswd = QStringLiteral("Hush9");
        peer.plan = [](const tdecodedrequest &) { return tplan{0, 0, tablebody({{"a", "b"}})}; };
        // The debug log is written to KRVL_viewer.log in the user directory between start and
        // stop.
        startdebuglog();
        tgrid grid;
        int rc = 0;
        testcmd("S", "select 1", "", "", "", "", grid, -1, rc);
        stopdebuglog();
        QFile f(userdir() + "KRVL_viewer.log");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(f.readAll());
        const QStringList expected{"testcmd start",
                                   "sock execute start",
                                   "sock execute before connect",
                                   "mysock connect start",
                                   "mysock connect cmd=S\aSERVER1\aselect 1\a\a\a\a*****\a*****",
                                   "mysock connect after send, before receive",
                                   "mysock connect received sockhead,rc=0",
                                   "mysock connect after receive sockhead, sockhead.len=5",
                                   "mysock connect after receive databuf",
                                   "mysock connect case 3 start",
                                   "a - b - ",
                                   "mysock connect case 3 end",
                                   "sock connect end",
                                   "sock execute end",
                                   "testcmd end"};
        // Each expected line is searched for from the end of the previous match, so both presence
        // and order are checked while other lines may come between them.
        qsizetype at = 0;
        for (const QString &e : expected) {
            const qsizetype next = log.indexOf(e, at);
            QVERIFY2(next >= 0, qPrintable("missing or out of order: " + e));
            at = next + e.size();
        }
        QVERIFY(!log.contains("Hush9"));
        // Neither the shifted password nor the shifted admin name may appear in the log.
        QVERIFY(!log.contains(QString::fromLatin1(shiftcred("Hush9"))));
        QVERIFY(!log.contains(QString::fromLatin1(shiftcred("admin"))));
    }
};

QTEST_GUILESS_MAIN(tst_request)
#include "tst_request.moc"
