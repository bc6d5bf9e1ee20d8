#pragma once
// Collector requests as the rest of the viewer makes them: one thread and one
// connection per request, a wait that keeps the user-interface thread alive,
// and the handling of the return codes.
#include "grid.h"
#include "retcodes.h"
#include <QByteArray>
#include <QString>
#include <functional>

class tsocketthread;
class twaitview;

// Where a reply goes: a grid for one-row and table replies, a block for kind X.
// A block reply longer than capacity (the largest block of its sub-kind) is
// cut there and traced. The reply is moved in when the wait returns.
struct treceiver
{
    tgrid *grid = nullptr;
    QByteArray *block = nullptr;
    int capacity = 0;
    treceiver() = default;
    treceiver(tgrid &g) : grid(&g) {}
    treceiver(QByteArray &b, int cap) : block(&b), capacity(cap) {}
};

// How a data window waits for its own requests (the data window base implements it
// with waitelapsed on its embedded Twaitframe_f or a Twaitstatlocal_f, or waituntil
// while it runs a multi-server request).
class twaithost
{
public:
    virtual ~twaithost() = default;
    virtual void wait_for_thread(tsocketthread &t) = 0;
};

inline const QString bypassrc = QStringLiteral("BYPASSRC");

// One request as its caller describes it. p4 travels unchanged.
struct trequestin
{
    QString kind, p1, p2, p3, p4;
    QString server;           // empty: the current one
    int colslot = -1;         // -1: the current slot
    int timelimit = 0;        // seconds; below 1 none
    bool handlecodes = true;  // false: the caller deals with the return code
};

struct trequestout
{
    int count = 0;  // rows (forms 0 and 3) or bytes (kind X)
    int rc = rc::noconnect;
};

// The one way a request goes out; a command thread passes handlecodes false
// (no dialog can open off the user-interface thread) and its window handles
// the codes after the batch.
trequestout request(const trequestin &in, treceiver into, twaithost *window = nullptr);

// request() with the arguments in a row; p4 "BYPASSRC" also leaves the
// return code to the caller. Returns rows (forms 0 and 3) or bytes (kind X);
// rc gets the return code.
int testcmd(const QString &kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
            const QString &server, treceiver into, int colslot, int &rc, twaithost *window = nullptr,
            int timelimit = 0);
// The current server and slot, no limit.
int testcmd2(const QString &kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
             treceiver into, twaithost *window = nullptr, int *rc = nullptr);
// The text answer of a kind X request (sub-kind "B" a detailed query, "O" a
// command's output) up to its terminating zero; rc gets the return code. The
// answer grows to what the collector sends, up to cap bytes.
QString textanswer(const QString &subkind, const QString &text, const QString &server, int colslot, int *rc = nullptr,
                   int cap = 16 * 1024 * 1024);
// A record upload (kind Z) to the current slot. True when the collector took it.
bool sendblock(char subkind, const QByteArray &record, int *rc = nullptr);

// The waits. Each returns when the request has ended or the wait was given up
// (then the connection is closed and the exchange ends by itself).
// pollwait: a nested event loop that returns as soon as t ends; tick runs
// every 50 ms with the poll number and ends the wait by returning false.
void pollwait(tsocketthread &t, const std::function<bool(int poll)> &tick);
void wait_for_thread(tsocketthread &t);                       // Twaitstat_f, 100-second countdown
void wait_for_thread_limited(tsocketthread &t, int seconds);  // 9993 when the limit runs out
void waitelapsed(tsocketthread &t, twaitview &view);          // elapsed time, shown after 4 seconds
void waituntil(tsocketthread &t, const std::function<bool()> &stop);
// The elapsed-time label of the last two is waitedtext() of multiserver.h.

// What the viewer does with a return code.
enum class trcaction {
    problem61,    // "Problem with TSM 6.1" for a select on a 6.1 server
    newpassword,  // "Change password", then the request again
    newlogon,     // "New logon" with text + the administrator, then the request again
    message,      // an error box with text
};
struct trcrule
{
    int32_t rc;
    trcaction action;
    const char *text;
};
// nullptr: nothing here, the caller decides.
const trcrule *rcrule(int32_t rc);

// Return-code handling after a request; rc::repeat when the request is to be repeated.
int handlerc(int colslot, const QString &server, const QString &admin, tsocketthread &t);
// The message box a code calls for, for codes a caller kept back (a
// multi-server batch shows them once it is over). True when one was shown.
bool showrcmessage(int32_t rc);

// Administrative commands with the outcome reported to the user.
bool performcmd(const QString &command, const QString &okmessage, int colslot, const QString &server);
bool performcmdf(const QString &command, const QString &okmessage, int colslot, const QString &server);
bool performmacro(const QString &commands, const QString &okmessage, const QString &server, int colslot);
