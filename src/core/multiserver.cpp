#include "multiserver.h"
#include "cp1252.h"
#include "debuglog.h"
#include "servrec.h"
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <tuple>

namespace {
constexpr int pollms = 50;
constexpr int passpolls = 10;  // half a second
constexpr int secondpolls = 20;
constexpr int nosreply = 9992;  // no reply header: connection lost or wait given up
}  // namespace

// ---- version rules ---------------------------------------------------------

int32_t normvers(int32_t v) { return v < 100 ? v * 10 : v; }

bool checkvers(int32_t atleast, int32_t servvers) { return servvers >= normvers(atleast); }

bool checkversext(int32_t lowest, int32_t highest, int32_t servvers)
{
    return servvers >= normvers(lowest) && servvers <= normvers(highest);
}

bool hascolumn(const tselcoldesc &col, int32_t servvers)
{
    return col.vers < neververs && checkvers(col.vers, servvers);
}

QString buildselcols(std::span<const tselcoldesc> arr, int32_t servvers)
{
    QString out;
    for (const tselcoldesc &c : arr) {
        if (!out.isEmpty()) out += QLatin1Char(',');
        out += hascolumn(c, servvers) ? c.colname : QStringLiteral("''");
    }
    return out;
}

QString buildselect(std::span<const tselcoldesc> arr, const QString &seltail, int32_t servvers)
{
    return QStringLiteral("select ") + buildselcols(arr, servvers) + seltail;
}

// ---- choosing the servers ----------------------------------------------------

tservinfo toservinfo(const tservrec &r)
{
    tservinfo s;
    s.name = r.con[conname];
    s.inuse = r.inuse;
    s.cross = r.genbol[genbolcross];
    s.perm = r.perm;
    s.temp = r.temp;
    s.vers = r.tsmvers;
    return s;
}

std::vector<ttarget> chooseservers(const tservview &view, const tmultitable &table, int32_t pvers)
{
    std::vector<ttarget> out;
    const int32_t need = normvers(pvers);
    for (int col = 0; col < multicolslots; ++col) {
        const tcolinfo &c = table[col];
        if (!c.inuse || !c.online) continue;
        for (int j = 0; j < servslots; ++j) {
            const tservinfo &s = c.servs[j];
            if (!view[col][j] || !s.inuse || !s.cross || s.perm || s.temp || s.vers < need) continue;
            out.push_back({col, j, s.name, s.vers});
        }
    }
    return out;
}

int32_t lowestvers(const std::vector<ttarget> &targets)
{
    if (targets.empty()) return 0;
    return std::min_element(targets.begin(), targets.end(),
                            [](const ttarget &a, const ttarget &b) { return a.vers < b.vers; })
        ->vers;
}

QString waitservtext(bool crossmode, const QString &serv)
{
    return crossmode ? QStringLiteral("multiple servers") : serv;
}

QString waitedtext(int seconds) { return QString::asprintf("Waited : %.2d : %.2d", seconds / 60, seconds % 60); }

bool isanswer(int rc) { return rc == 0 || rc == 11; }

// ---- command thread ----------------------------------------------------------

tcommandthread::tcommandthread(ttransport transport, const std::atomic<bool> &stop, tgrid *recv)
    : threceiver(recv), transport_(std::move(transport)), stop_(stop)
{
    if (!threceiver) {
        own_ = std::make_unique<tgrid>();
        threceiver = own_.get();
    }
}

void tcommandthread::run()
{
    const QString me = QStringLiteral("commandthread (") + QString::number(thid) + QLatin1Char(')');
    logline(me + QStringLiteral(" starting doing ") + thp1);
    thstatus = 1;
    tthreadreply r;
    try {
        r = transport_(thserv, thcol, tmultireq{thcmd, thp1, thp2, thp3, thp4}, *threceiver, stop_);
    } catch (const std::exception &e) {
        logline(me + QStringLiteral(" exception=") + QString::fromLocal8Bit(e.what()));
        r = {0, nosreply};
    } catch (...) {
        logline(me + QStringLiteral(" exception"));
        r = {0, nosreply};
    }
    // A reply that came back after the user gave up is not trusted to be whole.
    thcut = stop_.load();
    thcou = r.count;
    thrc = r.rc;
    thstatus = 2;
    logline(me + QStringLiteral(" ended"));
}

// ---- merge -------------------------------------------------------------------

QStringList tmultiresult::missingservers() const
{
    QStringList out;
    for (const tmissing &m : missing) out << m.serv;
    return out;
}

int mergereplies(const std::vector<tpiece> &pieces, tgrid &target, std::vector<tservref> &rowserv, int *widest)
{
    // Cells are copied as bytes into one new buffer; only a cell that the code
    // page cannot hold goes through setcell afterwards.
    struct late
    {
        int col, row;
        QString text;
    };
    QByteArray buf;
    std::vector<uint32_t> pos, len, rowcells;
    std::vector<late> lates;
    rowserv.clear();
    int wide = 0;
    int rows = 0;

    // Replies still in their wire form are joined a row at a time.
    {
        std::vector<const tgrid *> parts;
        std::vector<QByteArray> leads;
        bool whole = true;
        for (const tpiece &p : pieces) {
            if (!p.grid || p.count <= 0) continue;
            whole = whole && p.count >= p.grid->rows() && fromcp1252(tocp1252(p.serv)) == p.serv;
            parts.push_back(p.grid);
            leads.push_back(tocp1252(p.serv));
        }
        if (whole && target.joinwire(parts, leads)) {
            for (const tpiece &p : pieces) {
                if (!p.grid || p.count <= 0) continue;
                wide = std::max(wide, p.grid->cols());
                rowserv.insert(rowserv.end(), size_t(p.grid->rows()), p.ref);
            }
            if (widest) *widest = wide;
            return target.rows();
        }
    }

    auto addtext = [&](const QString &text, int col) {
        const QByteArray bytes = tocp1252(text);
        pos.push_back(uint32_t(buf.size()));
        if (fromcp1252(bytes) == text) {
            len.push_back(uint32_t(bytes.size()));
            buf.append(bytes);
        } else {
            len.push_back(0);
            lates.push_back({col, rows, text});
        }
    };

    for (const tpiece &p : pieces) {
        if (!p.grid || p.count <= 0) continue;
        const tgrid &g = *p.grid;
        wide = std::max(wide, g.cols());
        const int n = std::min(p.count, g.rows());
        // the server's name once per piece, not once per row
        const QByteArray servbytes = tocp1252(p.serv);
        const bool servplain = fromcp1252(servbytes) == p.serv;
        for (int r = 0; r < n; ++r) {
            const size_t first = pos.size();
            if (servplain) {
                pos.push_back(uint32_t(buf.size()));
                len.push_back(uint32_t(servbytes.size()));
                buf.append(servbytes);
            } else {
                addtext(p.serv, 0);
            }
            const int cells = std::max(g.cols(), g.cellsinrow(r));
            for (int c = 0; c < cells; ++c) {
                const QByteArrayView raw = g.rawcell(c, r);
                if (!raw.isEmpty()) {
                    pos.push_back(uint32_t(buf.size()));
                    len.push_back(uint32_t(raw.size()));
                    buf.append(raw);
                } else if (const QString text = g.cell(c, r); text.isEmpty()) {
                    pos.push_back(uint32_t(buf.size()));
                    len.push_back(0);
                } else {
                    addtext(text, c + 1);
                }
            }
            rowcells.push_back(uint32_t(pos.size() - first));
            rowserv.push_back(p.ref);
            ++rows;
        }
    }

    target.adopt(std::move(buf));
    target.reserve(pos.size(), rowcells.size());
    size_t i = 0;
    for (uint32_t k : rowcells) {
        for (uint32_t c = 0; c < k; ++c, ++i) target.addcellref(pos[i], len[i]);
        target.endrow();
    }
    target.setcols(wide + 1);
    for (const late &l : lates) target.setcell(l.col, l.row, l.text);
    if (widest) *widest = wide;
    return rows;
}

// ---- waiting -------------------------------------------------------------------

tmultiwait::tmultiwait(ttransport transport, QObject *form) : transport_(std::move(transport)), form_(form) {}

tmultiwait::~tmultiwait() = default;

void tmultiwait::cancel()
{
    cancelled_ = true;
    testcmdstop = true;
    if (QThread::currentThread() == thread() && loop_) loop_->quit();
}

std::unique_ptr<tcommandthread> tmultiwait::newthread(int id, const QString &serv, int col, const tmultireq &req,
                                                      tgrid *recv)
{
    auto t = std::make_unique<tcommandthread>(transport_, testcmdstop, recv);
    t->thform = form_;
    t->thid = id;
    t->thserv = serv;
    t->thcol = col;
    t->thcmd = req.cmd;
    t->thp1 = req.p1;
    t->thp2 = req.p2;
    t->thp3 = req.p3;
    t->thp4 = req.p4;
    // A thread that ends wakes the wait at once instead of at the next half-second pass.
    connect(t.get(), &QThread::finished, this, [this] {
        if (loop_) pass();
    });
    return t;
}

void tmultiwait::startthread(tcommandthread &t)
{
    t.thstatus = 1;
    t.start();
}

void tmultiwait::pass()
{
    if (!cancelled_ && onpass_) onpass_();
    if (progress_ && state_) {
        tmultiprogress p = state_();
        p.seconds = seconds_;
        progress_(p);
    }
    if (loop_ && (cancelled_ || done_())) loop_->quit();
}

bool tmultiwait::waitloop(const std::function<bool()> &done, const std::function<void()> &onpass,
                          const std::function<tmultiprogress()> &state)
{
    // A timer of the window may start another wait inside this one; the
    // outer wait gets its state back when the inner one returns.
    const auto saved = std::make_tuple(loop_, done_, onpass_, state_, seconds_);
    QEventLoop loop;
    QTimer timer;
    int polls = 0;
    seconds_ = 0;
    done_ = done;
    onpass_ = onpass;
    state_ = state;
    loop_ = &loop;
    timer.setInterval(pollms);
    connect(&timer, &QTimer::timeout, &loop, [&] {
        ++polls;
        if (polls % secondpolls == 0) ++seconds_;
        if (cancelled_)
            loop.quit();
        else if (polls % passpolls == 0)
            pass();
    });
    pass();
    if (!cancelled_ && !done()) {
        timer.start();
        loop.exec();
    }
    timer.stop();
    const bool ok = !cancelled_;
    std::tie(loop_, done_, onpass_, state_, seconds_) = saved;
    return ok;
}

void tmultiwait::drain(const std::vector<tcommandthread *> &threads)
{
    auto running = [&] {
        return std::any_of(threads.begin(), threads.end(), [](const tcommandthread *t) { return t->thstatus == 1; });
    };
    if (!running()) return;
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(pollms);
    connect(&timer, &QTimer::timeout, &loop, [&] {
        if (!running()) loop.quit();
    });
    timer.start();
    loop.exec();
}

// ---- batch ---------------------------------------------------------------------

tmultirun::~tmultirun()
{
    testcmdstop = true;
    for (auto &t : threads_) t->wait();
}

tmultiresult tmultirun::runcmd(const std::vector<ttarget> &targets, const tmultireq &req, tgrid &grid,
                               std::vector<tservref> &rowserv)
{
    return run(targets, std::vector<tmultireq>(targets.size(), req), grid, rowserv);
}

tmultiresult tmultirun::runselect(const std::vector<ttarget> &targets, std::span<const tselcoldesc> arr,
                                  const QString &seltail, tgrid &grid, std::vector<tservref> &rowserv)
{
    std::vector<tmultireq> reqs;
    reqs.reserve(targets.size());
    for (const ttarget &t : targets) {
        tmultireq r;
        r.cmd = QStringLiteral("S");
        r.p1 = buildselect(arr, seltail, t.vers);
        reqs.push_back(std::move(r));
    }
    return run(targets, reqs, grid, rowserv);
}

void tmultirun::schedule()
{
    int running = 0;
    for (const auto &t : threads_) running += t->thstatus == 1;
    for (auto &t : threads_) {
        if (running >= maxrunning) break;
        if (t->thstatus == 0) {
            startthread(*t);
            ++running;
        }
    }
}

tmultiresult tmultirun::run(const std::vector<ttarget> &targets, const std::vector<tmultireq> &reqs, tgrid &grid,
                            std::vector<tservref> &rowserv)
{
    tmultiresult res;
    if (busy_) {
        // A timer that fired during the wait must not start a second batch on the same grid.
        logline(QStringLiteral("mydomulticmd refused, a batch is still running"));
        res.cancelled = true;
        for (const ttarget &t : targets) res.missing.push_back({t.col, t.index, t.serv, tservfate::cancelled, 0, {}});
        return res;
    }
    busy_ = true;
    cancelled_ = false;
    testcmdstop = false;
    threads_.clear();
    threads_.reserve(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        threads_.push_back(newthread(int(i), targets[i].serv, targets[i].col, reqs[i], nullptr));
        threads_.back()->thindex = targets[i].index;
    }

    auto unfinished = [this] {
        int n = 0;
        for (const auto &t : threads_) n += t->thstatus != 2;
        return n;
    };
    auto state = [this] {
        tmultiprogress p;
        p.total = int(threads_.size());
        for (const auto &t : threads_) {
            const int s = t->thstatus;
            (s == 0 ? p.notstarted : s == 1 ? p.running : p.finished)++;
        }
        return p;
    };

    logline(QStringLiteral("mydomulticmd begin loop"));
    const bool ok = waitloop([&] { return unfinished() == 0; }, [this] { schedule(); }, state);
    logline(QStringLiteral("mydomulticmd ended loop, i=") + QString::number(ok ? 1 : 0) + QStringLiteral(" thrcount=") +
            QString::number(unfinished()));

    if (!ok) {
        testcmdstop = true;
        std::vector<tcommandthread *> all;
        for (auto &t : threads_) all.push_back(t.get());
        drain(all);
    }
    for (auto &t : threads_) t->wait();

    std::vector<tpiece> pieces;
    for (const auto &t : threads_) {
        const tservref ref{t->thcol, t->thindex};
        if (t->thstatus != 2 || t->thcut) {
            res.missing.push_back({ref.col, ref.index, t->thserv, tservfate::cancelled, t->thrc, {}});
        } else if (!isanswer(t->thrc)) {
            const QString msg = t->threceiver->rows() > 0 ? t->threceiver->cell(0, 0) : QString();
            res.missing.push_back({ref.col, ref.index, t->thserv, tservfate::failed, t->thrc, msg});
        } else if (t->thcou > 0) {
            pieces.push_back({t->thserv, ref, t->threceiver, t->thcou});
        }
    }
    res.rows = mergereplies(pieces, grid, rowserv, &res.widest);
    res.cancelled = !ok;
    if (res.partial())
        logline(QStringLiteral("mydomulticmd no answer from ") + res.missingservers().join(QStringLiteral(", ")));
    threads_.clear();
    busy_ = false;
    return res;
}

// ---- parallel requests ---------------------------------------------------------

tparcmds::~tparcmds()
{
    testcmdstop = true;
    for (auto &t : parthreadarr)
        if (t) t->wait();
}

int tparcmds::inuse() const
{
    return int(std::count_if(parthreadarr.begin(), parthreadarr.end(), [](const auto &t) { return bool(t); }));
}

int tparcmds::mydoparcmd(const QString &serv, int col, const tmultireq &req, tgrid &recv)
{
    logline(QStringLiteral("mydoparcmd starting"));
    // A new round must not inherit the cancel of the last one.
    if (inuse() == 0) {
        cancelled_ = false;
        testcmdstop = false;
    }
    const auto free = std::find_if(parthreadarr.begin(), parthreadarr.end(), [](const auto &t) { return !t; });
    if (free == parthreadarr.end()) {
        logline(QStringLiteral("mydoparcmd exiting because we are out of threads"));
        return -1;
    }
    const int slot = int(free - parthreadarr.begin());
    *free = newthread(slot, serv, col, req, &recv);
    startthread(**free);
    logline(QStringLiteral("mydoparcmd ended"));
    return slot;
}

bool tparcmds::waitformydoparcmd()
{
    logline(QStringLiteral("waitformydoparcmd starting"));
    if (busy_) {
        // The outer wait collects these slots; a second collector would take its results.
        logline(QStringLiteral("waitformydoparcmd refused, a wait is running"));
        return false;
    }
    cancelled_ = false;
    testcmdstop = false;
    auto unfinished = [this] {
        int n = 0;
        for (const auto &t : parthreadarr) n += t && t->thstatus != 2;
        return n;
    };
    auto state = [this] {
        tmultiprogress p;
        for (const auto &t : parthreadarr) {
            if (!t) continue;
            ++p.total;
            (t->thstatus == 2 ? p.finished : p.running)++;
        }
        return p;
    };
    busy_ = true;
    const bool ok = waitloop([&] { return unfinished() == 0; }, nullptr, state);
    logline(QStringLiteral("waitformydoparcmd ended loop, i=") + QString::number(ok ? 1 : 0) +
            QStringLiteral(" thrcount=") + QString::number(unfinished()));
    if (!ok) {
        testcmdstop = true;
        std::vector<tcommandthread *> all;
        for (auto &t : parthreadarr)
            if (t) all.push_back(t.get());
        drain(all);
    }
    for (int i = 0; i < parslots; ++i) {
        auto &t = parthreadarr[i];
        parthreadres[i] = 0;
        parthreadrc[i] = 0;
        if (!t) continue;
        t->wait();
        if (t->thstatus != 2 || t->thcut) {
            // Whatever arrived before the cut is not a whole reply.
            t->threceiver->clear();
            const int32_t rc = t->thrc;
            parthreadrc[i] = rc != 0 ? rc : nosreply;
        } else {
            parthreadres[i] = t->thcou;
            parthreadrc[i] = t->thrc;
        }
        t.reset();
    }
    busy_ = false;
    logline(QStringLiteral("waitformydoparcmd ended"));
    return ok;
}

// ---- thread slots --------------------------------------------------------------

tthreadslots::tthreadslots(int n) : used_(size_t(std::max(n, 0))) {}

int tthreadslots::tryclaim()
{
    for (size_t i = 0; i < used_.size(); ++i) {
        bool expected = false;
        if (used_[i].compare_exchange_strong(expected, true)) return int(i);
    }
    return -1;
}

int tthreadslots::claim(const std::atomic<bool> &stop)
{
    for (;;) {
        if (const int slot = tryclaim(); slot >= 0) return slot;
        if (stop) return -1;
        QEventLoop loop;
        QTimer::singleShot(pollms, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void tthreadslots::release(int slot)
{
    if (slot >= 0 && slot < int(used_.size())) used_[size_t(slot)] = false;
}

int tthreadslots::inuse() const
{
    return int(std::count_if(used_.begin(), used_.end(), [](const std::atomic<bool> &u) { return u.load(); }));
}
