#pragma once
// Running one request per server of a server view, and several requests on
// one server in parallel. The data window calls these; the request itself
// goes through an injected transport so the engine runs without a collector.
#include "globmod.h"
#include "grid.h"
#include "selcols.h"
#include "servref.h"
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

struct tservrec;

inline constexpr int multicolslots = 20;                    // user slots; never the scratch slot
inline constexpr int maxbatch = multicolslots * servslots;  // 620 servers
inline constexpr int maxrunning = 10;                       // requests of one batch in flight
inline constexpr int parslots = 11;                         // parallel requests of one window
// ---- choosing the servers of a batch ---------------------------------------

// What the choice needs of one server record (toservinfo adapts a tservrec).
struct tservinfo
{
    QString name;
    bool inuse = false;
    bool cross = false;  // "Include this server in cross server displays"
    bool perm = false;   // set offline by a user
    bool temp = false;   // the collector lost the server
    int32_t vers = 0;
};
tservinfo toservinfo(const tservrec &r);

struct tcolinfo
{
    bool inuse = false;
    bool online = true;
    std::array<tservinfo, servslots> servs{};
};
using tmultitable = std::array<tcolinfo, colslots>;

// One server of a batch, in creation order.
struct ttarget
{
    int col = -1;
    int index = -1;
    QString serv;
    int32_t vers = 0;
};

// Collector slots 0..19 in order, servers 0..30 in order.
std::vector<ttarget> chooseservers(const tservview &view, const tmultitable &table, int32_t pvers);
// The lowest version among targets (0 for none): what checkvers compares in cross mode.
int32_t lowestvers(const std::vector<ttarget> &targets);
// The server named in waiting texts.
QString waitservtext(bool crossmode, const QString &serv);
// "Waited : mm : ss"
QString waitedtext(int seconds);

// ---- transport ---------------------------------------------------------------

struct tmultireq
{
    QString cmd;  // request kind
    QString p1, p2, p3, p4;
};

struct tthreadreply
{
    int count = 0;  // rows, or bytes for kind X
    int rc = 0;
};

// Runs one request and fills recv. Called on command threads, up to ten at
// once, so it must be safe to call concurrently; it gives up promptly once
// stop becomes true.
using ttransport = std::function<tthreadreply(const QString &serv, int col, const tmultireq &req, tgrid &recv,
                                              const std::atomic<bool> &stop)>;

// 0 answered; 11 is the server's "no match", an answer with nothing in it.
bool isanswer(int rc);

// ---- command thread ----------------------------------------------------------

class tcommandthread : public QThread
{
public:
    // recv null: the thread keeps a private grid.
    tcommandthread(ttransport transport, const std::atomic<bool> &stop, tgrid *recv = nullptr);

    tgrid *threceiver;
    QString thserv;
    QString thcmd;
    QString thp1, thp2, thp3, thp4;
    std::atomic<int32_t> thstatus{0};  // 0 created, 1 running, 2 finished
    int32_t thcol = -1;
    int32_t thindex = -1;  // server index within its collector
    int32_t thid = 0;
    std::atomic<int32_t> thcou{0};
    std::atomic<int32_t> thrc{0};
    std::atomic<bool> thcut{false};  // the wait was given up before the reply was in
    QObject *thform = nullptr;

protected:
    void run() override;

private:
    std::unique_ptr<tgrid> own_;
    ttransport transport_;
    const std::atomic<bool> &stop_;
};

// ---- merge -------------------------------------------------------------------

enum class tservfate { answered, failed, cancelled };

struct tmissing
{
    int col = -1;
    int index = -1;
    QString serv;
    tservfate fate = tservfate::cancelled;
    int rc = 0;
    QString msg;  // first reply line of a failed server
};

struct tmultiresult
{
    int rows = 0;
    int widest = 0;  // widest reply; the grid has widest + 1 columns
    bool cancelled = false;
    std::vector<tmissing> missing;  // servers that did not answer, creation order
    bool partial() const { return !missing.empty(); }
    QStringList missingservers() const;
};

// One server's reply as the merge sees it.
struct tpiece
{
    QString serv;
    tservref ref;
    const tgrid *grid = nullptr;
    int count = 0;
};

// Rebuilds target from the pieces in order: column 0 the server name, then the
// reply's columns. Returns the merged rows; *widest gets the widest reply.
int mergereplies(const std::vector<tpiece> &pieces, tgrid &target, std::vector<tservref> &rowserv,
                 int *widest = nullptr);

// ---- batch scheduler ---------------------------------------------------------

struct tmultiprogress
{
    int total = 0;
    int notstarted = 0;
    int running = 0;
    int finished = 0;
    int seconds = 0;
};

// The waiting shared by batches and parallel requests: 50 ms polls that keep
// the event loop going, a pass every half second, one tick a second.
class tmultiwait : public QObject
{
    Q_OBJECT
public:
    explicit tmultiwait(ttransport transport, QObject *form = nullptr);
    ~tmultiwait() override;

    void setprogress(std::function<void(const tmultiprogress &)> f) { progress_ = std::move(f); }
    // The user gives up the wait; safe from any thread.
    void cancel();
    bool busy() const { return busy_; }

    std::atomic<bool> testcmdstop{false};

protected:
    std::unique_ptr<tcommandthread> newthread(int id, const QString &serv, int col, const tmultireq &req, tgrid *recv);
    void startthread(tcommandthread &t);
    // Polls until done() or a cancel; returns false after a cancel. onpass runs
    // every half second and whenever a thread ends.
    bool waitloop(const std::function<bool()> &done, const std::function<void()> &onpass,
                  const std::function<tmultiprogress()> &state);
    // After a cancel: lets running threads give up, keeping the loop alive.
    void drain(const std::vector<tcommandthread *> &threads);

    ttransport transport_;
    QObject *form_;
    bool busy_ = false;
    std::atomic<bool> cancelled_{false};

private:
    void pass();
    class QEventLoop *loop_ = nullptr;
    std::function<bool()> done_;
    std::function<void()> onpass_;
    std::function<tmultiprogress()> state_;
    std::function<void(const tmultiprogress &)> progress_;
    int seconds_ = 0;
};

// One request per target server, at most ten in flight, merged in creation order.
class tmultirun : public tmultiwait
{
    Q_OBJECT
public:
    using tmultiwait::tmultiwait;
    ~tmultirun() override;

    // mydomulticmd: the same request on every target.
    tmultiresult runcmd(const std::vector<ttarget> &targets, const tmultireq &req, tgrid &grid,
                        std::vector<tservref> &rowserv);
    // mymultiselect: "select " + the column list for each server's version + seltail.
    tmultiresult runselect(const std::vector<ttarget> &targets, std::span<const tselcoldesc> arr,
                           const QString &seltail, tgrid &grid, std::vector<tservref> &rowserv);

private:
    tmultiresult run(const std::vector<ttarget> &targets, const std::vector<tmultireq> &reqs, tgrid &grid,
                     std::vector<tservref> &rowserv);
    void schedule();

    std::vector<std::unique_ptr<tcommandthread>> threads_;
};

// The parallel requests of one window on its own server (mydoparcmd).
class tparcmds : public tmultiwait
{
    Q_OBJECT
public:
    using tmultiwait::tmultiwait;
    ~tparcmds() override;

    // Starts at once; the reply goes to recv, which belongs to the request
    // until waitformydoparcmd returns. Returns the slot, or -1 when all 11 are taken.
    int mydoparcmd(const QString &serv, int col, const tmultireq &req, tgrid &recv);
    // True when all finished, false after a cancel. parthreadres gets each
    // request's count and parthreadrc its code; a request cut by the cancel
    // leaves 0, an empty grid and a non-zero code.
    bool waitformydoparcmd();
    int inuse() const;

    std::array<int32_t, parslots> parthreadres{};
    std::array<int32_t, parslots> parthreadrc{};

private:
    std::array<std::unique_ptr<tcommandthread>, parslots> parthreadarr;
};

// A fixed number of thread slots. A caller that needs one and finds them all
// taken waits for a free one (keeping the event loop going) instead of
// dropping its work.
class tthreadslots
{
public:
    explicit tthreadslots(int n);
    int size() const { return int(used_.size()); }
    int tryclaim();  // -1 when all are taken
    // Waits until a slot is free; -1 only when stop becomes true first.
    int claim(const std::atomic<bool> &stop);
    void release(int slot);  // from any thread
    int inuse() const;

private:
    std::vector<std::atomic<bool>> used_;
};
