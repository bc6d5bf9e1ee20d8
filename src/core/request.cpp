/*
 * Sends one request to the collector on a worker tsocketthread, waits for it, and then turns the
 * return code into the user's next step. request fills a trequest, adding credentials except for
 * before-logon requests. It hands the request to a new thread together with the slot, server and
 * receiver limits, waits through a time limit, a host window or the countdown, and copies the grid
 * or block back. handlerc maps known codes through rcrules to a message, a logon or password
 * dialog, or the select-problem view; when a dialog or a newly trusted certificate yields
 * rc::repeat, the whole request runs again. The testcmd and perform helpers wrap request for
 * common kinds. Dialogs and nested loops run only on the user-interface thread; elsewhere the wait
 * blocks and no question is asked.
 */
#include "request.h"
#include "cp1252.h"
#include "debuglog.h"
#include "globmod.h"
#include "prompts.h"
#include "requesthooks.h"
#include "socketthread.h"
#include "tlslink.h"
#include "version.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <memory>

namespace {
// At 50 ms a poll there are 20 polls a second, the countdown window may appear after 80 polls (4
// seconds), and the countdown starts at 100 seconds.
constexpr int pollms = 50;
constexpr int pollspersecond = 1000 / pollms;
constexpr int showafterpolls = 4 * pollspersecond;
constexpr int countdownseconds = 100;

// Windows, dialogs and nested loops belong to the user-interface thread only.
bool onuithread()
{
    // False when no application object exists, so code running without one takes the non-interface
    // paths.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Empty view used when no countdown window is made, so wait_for_thread counts down the same way
// with or without one.
class tnoview final : public twaitview
{
public:
    void appear() override {}
    void refresh() override {}
};

void error(const QString &text) { prompter().msgbox(text, QStringLiteral("Error")); }

// First column of every row with credentials masked, used for error listings.
QStringList firstcells(const tgrid &g)
{
    QStringList out;
    for (int r = 0; r < g.rows(); ++r) out << maskcredentials(g.cell(0, r));
    return out;
}
}  // namespace

void pollwait(tsocketthread &t, const std::function<bool(int)> &tick)
{
    // Off the interface thread the caller blocks on the thread in 50 ms slices and calls tick
    // after each one; tick returning false, or the thread ending, stops the wait.
    if (!onuithread()) {
        for (int poll = 1; t.running.load(); ++poll) {
            t.wait(QDeadlineTimer(pollms));
            if (!t.running.load() || !tick(poll)) return;
        }
        return;
    }
    // On the interface thread a nested event loop keeps windows responsive; it quits on the ended
    // signal or when tick returns false.
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    int poll = 0;
    // inside keeps timer ticks from entering tick again while a question box opened by tick runs
    // its own event loop; those ticks are dropped, not queued.
    bool inside = false;
    QObject::connect(&t, &tsocketthread::ended, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (inside) return;  // a question of the tick is still open
        inside = true;
        const bool go = t.running.load() && tick(++poll);
        inside = false;
        if (!go) loop.quit();
    });
    timer.start(pollms);
    // Skipped when the thread has already stopped, in which case tick is never called.
    if (t.running.load()) loop.exec();
}

void wait_for_thread(tsocketthread &t)
{
    std::unique_ptr<twaitview> view;
    // A countdown window is asked for only on the interface thread and only when a request
    // interface is registered; otherwise tnoview is used.
    if (onuithread() && requestui()) view = requestui()->countdownview(t.thrserv);
    tnoview none;
    twaitview &v = view ? *view : none;
    v.counter = countdownseconds;
    v.refresh();
    pollwait(t, [&](int poll) {
        // At poll 80, four seconds in, the window shows only if the thread still asks for it, so a
        // quick answer never shows it.
        if (poll == showafterpolls && t.showwait.load()) v.appear();
        // Once a second the counter drops by one; when it reaches 0 on the interface thread, a yes
        // to the question restarts it at 100.
        if (poll % pollspersecond == 0 && v.counter > 0) {
            --v.counter;
            // off the user-interface thread nobody can be asked: that is a No
            if (v.counter == 0 && onuithread() &&
                prompter().question(
                    QStringLiteral("Timed out waiting for an answer, do you wish to wait another 100 seconds ?"),
                    QStringLiteral("Info")))
                v.counter = countdownseconds;
            v.refresh();
        }
        // The wait ends when the counter reaches 0 or the view sets it to cancelwait.
        return v.counter != 0 && v.counter != twaitview::cancelwait;
    });
    v.finished();
    // A thread still running here was timed out or cancelled, so it is given up; the caller then
    // waits for it to end.
    if (t.running.load()) t.giveup();
}

void wait_for_thread_limited(tsocketthread &t, int seconds)
{
    // Example: a 60 second limit gives 1200 polls, and a limit below 1 is treated as 1 second,
    // which is 20 polls.
    const int polls = pollspersecond * std::max(seconds, 1);
    bool usedup = false;
    pollwait(t, [&](int poll) {
        usedup = poll >= polls;
        return !usedup;
    });
    // Only a used-up limit expires a thread that is still running; a thread that ended in time is
    // left alone.
    if (usedup && t.running.load()) {
        logline(QStringLiteral("wait_for_thread_limited count=0"));
        t.expire();
    }
}

void waitelapsed(tsocketthread &t, twaitview &view)
{
    // Counts up instead of down: counter holds the seconds elapsed, the view appears at 4 seconds
    // on the interface thread, and only cancelwait or the end of the thread stops the wait.
    view.counter = 0;
    view.refresh();
    const bool ui = onuithread();
    pollwait(t, [&](int poll) {
        if (view.counter == twaitview::cancelwait) return false;
        if (poll % pollspersecond == 0) {
            ++view.counter;
            if (view.counter == 4 && ui) view.appear();
            view.refresh();
        }
        return true;
    });
    view.finished();
    if (t.running.load()) t.giveup();
}

void waituntil(tsocketthread &t, const std::function<bool()> &stop)
{
    // stop is asked every 50 ms; true ends the wait and gives the thread up.
    pollwait(t, [&](int) { return !stop(); });
    if (t.running.load()) t.giveup();
}

// clang-format off
constexpr trcrule rcrules[] = {
    {rc::servererror,   trcaction::problem61,   ""},
    {rc::expired,       trcaction::newpassword, ""},
    {rc::newpassword,   trcaction::newpassword, ""},
    {rc::unknownadmin,  trcaction::newlogon,    "The server does not recognize this administrator : "},
    {rc::badpassword,   trcaction::newlogon,    "The password for this administrator is not valid : "},
    {rc::locked,        trcaction::message,     "The administrator is locked !"},
    {rc::badoption,     trcaction::message,     "There is a bad option in dsm.opt!"},
    {rc::noreply,       trcaction::message,     "Unknown communicaton error with the collector"},
    {rc::timelimit,     trcaction::message,     "The command did not receive an answer within 60 seconds"},
    {rc::badversion,    trcaction::message,     "The collector and this viewer are at different version levels"},
    {rc::unknownserver, trcaction::message,     "The selected server is unknown to the collector"},
};
// clang-format on

const trcrule *rcrule(int32_t code)
{
    // Linear search of rcrules; a code without a rule gets nullptr, and handlerc passes it through
    // unchanged.
    for (const trcrule &r : rcrules)
        if (r.rc == code) return &r;
    return nullptr;
}

bool showrcmessage(int32_t code)
{
    // Only codes whose rule is a plain message are shown; true tells the caller that a box
    // appeared.
    const trcrule *r = rcrule(code);
    if (!r || r->action != trcaction::message) return false;
    error(QString::fromUtf8(r->text));
    return true;
}

int handlerc(int colslot, const QString &server, const QString &admin, tsocketthread &t)
{
    // Returns rc::repeat when a dialog allows the request to be sent again; otherwise it returns
    // the thread's code unchanged.
    const int code = t.retcode.load();
    const trcrule *rule = rcrule(code);
    if (!rule) return code;
    // Every action needs a window or a dialog, so off the interface thread the code is only
    // logged.
    if (!onuithread()) {
        logline(QStringLiteral("handlerc rc=%1, not shown off the user-interface thread").arg(code));
        return code;
    }
    tlogonhooks *h = logonhooks();
    switch (rule->action) {
    case trcaction::problem61: {
        // Example: a server version of 615 divides to 61; if select appears anywhere in the sent
        // fields, the masked request and the grid's first cells go to the problem view.
        const int v = serverversion(colslot, server);
        const trequest &r = t.thrreq;
        const QString sent = QStringList{r.server, r.p1, r.p2, r.p3, r.p4}.join(u' ');
        if (v / 10 == 61 && sent.contains(QStringLiteral("select")) && requestui()) {
            QStringList lines{maskcredentials(r.p1)};
            for (int row = 0; row < t.grid.rows(); ++row)
                if (const QString c = t.grid.cell(0, row); !c.isEmpty()) lines << maskcredentials(c);
            requestui()->problem61(lines);
        }
        return code;
    }
    // A missing hook object counts as declined, so the original code is returned.
    case trcaction::newpassword: return h && h->changepassword(colslot, server, admin) ? rc::repeat : code;
    case trcaction::newlogon:
        // The rule's text with the admin name appended becomes the prompt for the new logon.
        return h && h->newlogon(colslot, server, QString::fromUtf8(rule->text) + admin) ? rc::repeat : code;
    case trcaction::message: showrcmessage(code); return code;
    }
    return code;
}

trequestout request(const trequestin &in, treceiver into, twaithost *window)
{
    // These are references to the caller's fields; in is never changed, so the repeat at the end
    // can pass it as it is.
    const QString &kind = in.kind, &p1 = in.p1, &p2 = in.p2, &p3 = in.p3, &p4 = in.p4, &server = in.server;
    const int colslot = in.colslot, timelimit = in.timelimit;
    // If an exception ends the request early, it returns rc::noconnect with a count of 0.
    int code = rc::noconnect;
    logline(QStringLiteral("testcmd start"));
    // stage names the last step reached and is logged with any exception to show where it
    // happened.
    const char *stage = "1";
    int result = 0;
    int next = 0;
    try {
        const tglobals &g = glob();
        // A colslot of -1 and an empty server mean the current collector and server.
        const int col = colslot == -1 ? g.curcol : colslot;
        const QString serv = server.isEmpty() ? g.server() : server;
        stage = "2";
        // Only the first letter of kind is sent, in upper case; an empty kind becomes a blank.
        const char k = kind.isEmpty() ? ' ' : char(kind.at(0).toUpper().toLatin1());
        stage = "3";
        trequest r;
        r.kind = k;
        r.server = serv;
        r.p1 = p1;
        r.p2 = p2;
        r.p3 = p3;
        r.p4 = p4;
        // Before-logon requests keep version 99 and carry no admin or password.
        int16_t vers = beforelogonvers;
        if (isbeforelogon(k, p1)) {
            stage = "3a";
        } else {
            stage = "3b";
            r.admin = g.curadmin;
            r.passwd = g.curpasswd;
            vers = int16_t(getclientversion());
        }
        stage = "4";
        auto t = std::make_unique<tsocketthread>();
        t->setslot(col);
        t->thrserv = serv;
        t->thrp1 = p1;
        t->thrreq = r;
        // thrcap is 0 when no block receiver was given.
        t->thrcap = into.block ? into.capacity : 0;
        t->thrservnum = int8_t(g.servnum);
        t->thrclientvers = vers;
        t->running.store(true);
        t->start();
        stage = "5";
        // Choice of wait: a positive time limit comes first, then the host window, then the
        // countdown.
        if (timelimit >= 1)
            wait_for_thread_limited(*t, timelimit);
        else if (window)
            window->wait_for_thread(*t);
        else
            wait_for_thread(*t);
        t->wait();  // given up: the closed connection ends it at once
        stage = "6";
        code = t->retcode.load();
        // Kind X counts data bytes; every other kind counts rows.
        result = k == 'X' ? t->datacount : t->rowcounter;
        stage = "7";
        if (code == rc::noconnect) set_collector_noconnection_status(col);
        stage = "8";
        // a certificate the user trusts now: the request again
        if (t->tlsrefused && tlsrefused(col, t->refusal))
            next = rc::repeat;
        else
            next = in.handlecodes ? handlerc(col, serv, g.curadmin, *t) : 0;
        // Results move out only after the codes are handled, because handlerc reads t->grid for
        // the select-problem view; the caller's grid is replaced only when the thread filled one.
        if (into.grid && t->gridfilled) *into.grid = std::move(t->grid);
        // The block is copied only for kind X.
        if (into.block && k == 'X') *into.block = std::move(t->block);
        stage = "9";
        // Destroyed inside the try, so an exception during teardown is logged with stage 9.
        t.reset();
        stage = "10";
    } catch (const std::exception &e) {
        logline(QStringLiteral("testcmd, exception=") + QString::fromLocal8Bit(e.what()) + QStringLiteral(" proc=") +
                QString::fromLatin1(stage));
    }
    logline(QStringLiteral("testcmd end"));
    // A repeat calls request again with the same input; each round needs another yes in a dialog
    // or another trusted certificate.
    if (next == rc::repeat) return request(in, into, window);
    return {result, code};
}

int testcmd(const QString &kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
            const QString &server, treceiver into, int colslot, int &rc, twaithost *window, int timelimit)
{
    // The last field decides whether codes are handled: a p4 equal to bypassrc skips handlerc.
    const trequestout out = request({kind, p1, p2, p3, p4, server, colslot, timelimit, p4 != bypassrc}, into, window);
    rc = out.rc;
    return out.count;
}

int testcmd2(const QString &kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
             treceiver into, twaithost *window, int *rc)
{
    int code = 0;
    // Uses the current collector and server with no time limit, so the host window or the
    // countdown does the waiting.
    const int n = testcmd(kind, p1, p2, p3, p4, QString(), into, -1, code, window, 0);
    if (rc) *rc = code;
    return n;
}

// Sends a kind Z upload of record to the current collector with the countdown wait, and repeats on
// the same conditions as request.
bool sendblock(char subkind, const QByteArray &record, int *rcout)
{
    const tglobals &g = glob();
    auto t = std::make_unique<tsocketthread>();
    t->setslot(g.curcol);
    t->thrserv = g.server();
    t->thrreq.kind = 'Z';
    // thrblock carries the encoded Z block; thrreq holds only the kind, so no text fields or
    // credentials are set.
    t->thrblock = encodezblock(subkind, record);
    t->thrservnum = int8_t(g.servnum);
    t->thrclientvers = int16_t(getclientversion());
    t->running.store(true);
    t->start();
    wait_for_thread(*t);
    t->wait();
    const int code = t->retcode.load();
    if (rcout) *rcout = code;
    const int next =
        t->tlsrefused && tlsrefused(g.curcol, t->refusal) ? rc::repeat : handlerc(g.curcol, g.server(), g.curadmin, *t);
    t.reset();
    if (next == rc::repeat) return sendblock(subkind, record, rcout);
    // a refused or failed upload is not reported as stored
    return code == 0;
}

namespace {
void showlog(const QString &title, const QStringList &lines)
{
    // Without a window, or off the interface thread, the lines are logged as one line joined by
    // slashes.
    if (requestui() && onuithread())
        requestui()->showlog(title, lines);
    else
        logline(title + QStringLiteral(": ") + lines.join(QStringLiteral(" / ")));
}

bool reported(bool ok, const QString &okmessage)
{
    // Always returns true; a box appears only for a real success text on the interface thread.
    if (ok && onuithread()) prompter().msgbox(okmessage, QString());
    return true;
}
}  // namespace

QString textanswer(const QString &subkind, const QString &text, const QString &server, int colslot, int *rc, int cap)
{
    QByteArray answer;
    int code = 0;
    testcmd(QStringLiteral("X"), subkind, text, QString(), QString(), server, treceiver(answer, cap), colslot, code);
    if (rc) *rc = code;
    // The answer is cut at the first NUL byte before it is converted from cp1252.
    if (const qsizetype z = answer.indexOf('\0'); z >= 0) answer.truncate(z);
    return fromcp1252(answer);
}

bool performcmd(const QString &command, const QString &okmessage, int colslot, const QString &server)
{
    const QString serv = server.isEmpty() ? glob().server() : server;
    tgrid grid;
    int rc = 0;
    // A 60 second limit, so this call never waits on the countdown.
    testcmd(QStringLiteral("C"), command, QString(), QString(), QString(), serv, grid, colslot, rc, nullptr, 60);
    if (rc != 0) {
        // okmessage also chooses the error form: 1 or any text starting with 1 shows the first
        // cell in a box, an empty or longer text shows the log, and a single other character such
        // as 0 shows nothing.
        if (okmessage.startsWith(u'1')) {
            if (onuithread())
                prompter().msgbox(maskcredentials(grid.cell(0, 0)),
                                  QStringLiteral("Error executing command on ") + serv);
        } else if (okmessage.isEmpty() || okmessage.size() > 1) {
            // a caller's success text must not swallow the failure
            showlog(QStringLiteral("Error"), QStringList{QStringLiteral("This command was issued on ") + serv + u':',
                                                         maskcredentials(command), QString()} +
                                                 firstcells(grid));
        }
        return false;
    }
    // A message appears only for texts longer than one character, so 1 and 0 report success
    // silently.
    return reported(okmessage.size() > 1, okmessage);
}

bool performcmdf(const QString &command, const QString &okmessage, int colslot, const QString &server)
{
    const QString serv = server.isEmpty() ? glob().server() : server;
    tgrid grid;
    int rc = 0;
    testcmd(QStringLiteral("F"), command, QString(), QString(), QString(), serv, grid, colslot, rc, nullptr, 60);
    if (rc != 0) {
        // Here only exactly 1 shows a box; every other okmessage, including 0, gets the log.
        if (okmessage == QStringLiteral("1")) {
            if (onuithread()) prompter().msgbox(maskcredentials(grid.cell(0, 0)), QStringLiteral("Error"));
        } else {
            showlog(QStringLiteral("Error"),
                    QStringList{QStringLiteral("This command was issued :"), maskcredentials(command), QString()} +
                        firstcells(grid));
        }
        return false;
    }
    return reported(okmessage.size() > 1, okmessage);
}

bool performmacro(const QString &commands, const QString &okmessage, const QString &server, int colslot)
{
    const QString serv = server.isEmpty() ? glob().server() : server;
    tgrid grid;
    int rc = 0;
    // No time limit, so a macro waits on the countdown.
    testcmd(QStringLiteral("M"), commands, QString(), QString(), QString(), serv, grid, colslot, rc, nullptr, 0);
    if (rc != 0) {
        showlog(QStringLiteral("Detail"), firstcells(grid));
        return false;
    }
    // Any non-empty okmessage, even 1, is shown on success.
    return reported(!okmessage.isEmpty(), okmessage);
}
