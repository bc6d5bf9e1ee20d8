/*
 * Keeps the collector's request trace and error log and carries out the service orders of the
 * viewer's debug control. noterequest adds one line per answered request to the trace item of the
 * store while tracing runs, and keeps failures in an in-memory list per data folder.
 * handle_debugorder starts, stops, clears and reports tracing and runs the named orders, while
 * handle_debugtext and handle_tracelocation hand back what was recorded. The tracing flags, the
 * error lists and the writes to the trace item are taken under one process-wide mutex.
 */
#include "debugctrl.h"
#include "core/cp1252.h"
#include "core/version.h"
#include "history.h"
#include "settings.h"
#include "site.h"
#include <QDateTime>
#include <QHash>
#include <QMutex>

namespace {
// Both files are kept to their last part: a trace left running must not fill the disk.
constexpr qsizetype maxtracebytes = 512 * 1024;
// The error log is kept in memory: a peer sending refused requests must not be able to write to disk.
constexpr qsizetype maxerrorlines = 1000;

QMutex &lock()
{
    // A function-local static is created on first use, so every caller shares the one mutex
    // whatever the order of static initialisation.
    static QMutex m;
    return m;
}

// Whether tracing runs, per data folder (one collector may be one of several in a process).
QHash<QString, bool> &tracing()
{
    static QHash<QString, bool> h;
    return h;
}
const QString tracestate = QStringLiteral("tracestate");

QHash<QString, QStringList> &errorlogs()
{
    static QHash<QString, QStringList> h;
    return h;
}

// The first call for a data folder reads the stored tracestate item and caches it, and a missing
// item counts as off. Later calls, and the O and F orders, use the cache. Callers hold the lock.
bool tracingon(tstore &store)
{
    auto it = tracing().find(store.datadir());
    if (it == tracing().end())
        it = tracing().insert(store.datadir(), store.readitem(-1, tracestate).value_or(QByteArray()) == "on");
    return *it;
}

// The whole item is read, the line is appended in cp1252 with CRLF, and the item is rewritten.
// Over max, only the last max bytes stay, cut after their first newline so the item starts on a
// whole line. With max 10 and "AB\r\nCDEFG\r\n" (11 bytes), right(10) is "B\r\nCDEFG\r\n" and the
// cut leaves "CDEFG\r\n".
void appendline(tstore &store, const QString &item, const QString &line, qsizetype max)
{
    QByteArray bytes = store.readitem(-1, item).value_or(QByteArray());
    bytes += tocp1252(line + QStringLiteral("\r\n"));
    if (bytes.size() > max) {
        bytes = bytes.right(max);
        const qsizetype nl = bytes.indexOf('\n');
        if (nl >= 0) bytes = bytes.mid(nl + 1);
    }
    store.writeitem(-1, item, bytes);
}

// The collector's local time, to the second.
QString stamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// A single-cell success row with no error text.
treply row(const QString &text) { return {rc::ok, encoderow({text}), {}}; }

struct torder
{
    char sub;
    const char *name;
};
// The orders by the letter that follows U. Only J does work beyond writing a trace line and
// reporting that the order was performed.
constexpr torder orders[] = {
    {'R', "Rebuild scheduler control record"},
    {'Y', "Synchronize vault records"},
    {'J', "Perform daily history data collection now"},
    {'K', "Reset both web interfaces"},
    {'A', "DB analyze"},
    {'D', "Force dailycleanup"},
    {'T', "Add t_backup key"},
    {'Z', "Do volcol summary"},
    {'X', "Perform daily event data collection now"},
};

// The history collection brings every series kept for each server up to now.
QString collecthistory(tsite &site)
{
    // Counts the occupied server slots, and the series for which thistorybook::dayseries returns
    // true; the text reports both counts.
    int servers = 0, series = 0;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < servtableslots; ++i) {
        const auto sim = site.sim(i);
        if (!sim) continue;
        ++servers;
        for (const QString &key : thistorybook::keys(sim, QString()))
            if (thistorybook::dayseries(sim, key, now)) ++series;
    }
    return QStringLiteral("%1 series of %2 servers collected").arg(series).arg(servers);
}
}  // namespace

void noterequest(tsite &site, const tdecodedrequest &d, int32_t code)
{
    // rc::nomatch counts as success, like rc::ok. Any other code is a failure and goes to the
    // error list even while tracing is off. A success with tracing off returns at once.
    const bool failure = code != rc::ok && code != rc::nomatch;
    QMutexLocker l(&lock());
    tstore &store = site.store();
    if (!failure && !tracingon(store)) return;
    // The sub column holds the decoded zsub letter for kind Z, the first character of p1 for kinds
    // with a sub-kind and a non-empty p1, and a dash otherwise. Server and admin are cut to 64
    // characters.
    QString sub = QStringLiteral("-");
    if (d.req.kind == 'Z')
        sub = QString(QLatin1Char(d.zsub));
    else if (hassubkind(d.req.kind) && !d.req.p1.isEmpty())
        sub = d.req.p1.left(1);
    const QString line = QStringLiteral("%1 kind=%2 sub=%3 server=%4 admin=%5 rc=%6")
                             .arg(stamp(), QString(QLatin1Char(d.req.kind)), sub, d.req.server.left(64),
                                  d.req.admin.left(64))
                             .arg(code);
    // After a failure the check above was skipped, so this may be the first read of the folder's
    // stored state.
    if (tracingon(store)) appendline(store, debugitems::trace, line, maxtracebytes);
    if (failure) {
        QStringList &log = errorlogs()[store.datadir()];
        log << line;
        // Only the newest maxerrorlines lines stay: the 1001st line removes the oldest.
        if (log.size() > maxerrorlines) log.erase(log.begin(), log.begin() + (log.size() - maxerrorlines));
    }
}

treply handle_debugorder(tcall &c)
{
    // The order is the first character of p1. An empty p1 gives 0, which falls through to the
    // no-such-order answer.
    const char order = c.d.req.p1.isEmpty() ? 0 : c.d.req.p1.at(0).toLatin1();
    tstore &store = c.site.store();
    switch (order) {
    case 'O':
    case 'F': {
        QMutexLocker l(&lock());
        const bool on = order == 'O';
        QString why;
        // The state is stored before the cache changes, so a failed write leaves tracing as it was
        // and returns the store's reason.
        if (!store.writeitem(-1, tracestate, on ? "on" : "off", &why)) return {rc::failed, {}, why};
        tracing()[store.datadir()] = on;
        return row(on ? QStringLiteral("Collector tracing started") : QStringLiteral("Collector tracing stopped"));
    }
    case 'B': {
        QMutexLocker l(&lock());
        // Clearing deletes the trace item but leaves tracing on or off as it was.
        store.removeitem(-1, debugitems::trace);
        return row(QStringLiteral("Collector trace cleared"));
    }
    case 'C': {
        QMutexLocker l(&lock());
        return row(tracingon(store) ? QStringLiteral("Running") : QStringLiteral("Stopped"));
    }
    case 'E': {
        // The server count and the build need no lock; it is taken only around the tracing state.
        int servers = 0;
        for (int i = 0; i < servtableslots; ++i)
            if (c.site.sim(i)) ++servers;
        QByteArray body = encoderow({QStringLiteral("Collector build : ") + fileversion()});
        body += encoderow({QStringLiteral("Servers served : %1").arg(servers)});
        QMutexLocker l(&lock());
        body += encoderow({QStringLiteral("Tracing : ") + (tracingon(store) ? QStringLiteral("Running")
                                                                             : QStringLiteral("Stopped"))});
        return {rc::ok, body, {}};
    }
    default: break;
    }
    // An order letter found in neither the switch nor this table gets rc::unknownkind.
    for (const torder &o : orders) {
        if (o.sub != order) continue;
        QString done = QStringLiteral("%1 has been performed").arg(QLatin1StringView(o.name));
        // The history collection runs before the lock is taken, and its counts are added to the
        // answer in brackets.
        if (order == 'J') done += QStringLiteral(" (") + collecthistory(c.site) + u')';
        QMutexLocker l(&lock());
        appendline(store, debugitems::trace, stamp() + QStringLiteral(" order ") + QLatin1Char(order) + u' ' +
                                                QLatin1StringView(o.name),
                   maxtracebytes);
        return row(done);
    }
    return {rc::unknownkind, {}, QStringLiteral("no such order")};
}

treply handle_tracelocation(tcall &c)
{
    // The path is built from the data folder and the item name, whether or not a trace has been
    // written.
    return row(c.site.store().datadir() + u'/' + debugitems::trace);
}

treply handle_debugtext(tcall &c)
{
    QMutexLocker l(&lock());
    // A p1 starting with P returns the trace item as stored. Anything else returns this folder's
    // error lines joined with CRLF and ended by one, or nothing when there are none.
    if (c.d.req.p1.startsWith(u'P')) return {rc::ok, c.site.store().readitem(-1, debugitems::trace).value_or(QByteArray()), {}};
    const QStringList log = errorlogs().value(c.site.store().datadir());
    return {rc::ok, tocp1252(log.isEmpty() ? QString() : log.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")), {}};
}

treply handle_setblockorvault(tcall &c)
{
    // Only p2 equal to G reads the vault trace, from the requesting server's part of the store;
    // every other value reads the settings blocks.
    if (c.d.req.p2 != u"G") return handle_readsetblock(c);
    return {rc::ok, c.site.store().readitem(c.server, debugitems::vaulttrace).value_or(QByteArray()), {}};
}
