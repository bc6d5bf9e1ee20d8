/*
 * Helpers that exchange requests with the current collector. The three readers call testcmd with a
 * receiver or grid, and sendsetblock runs a 'Z' request on its own socket thread. An empty server
 * falls back to glob().server(). Each failure returns nullopt or false and, when why is given,
 * describes the fault there.
 */
#include "settingsio.h"
#include "core/cp1252.h"
#include "core/globmod.h"
#include "core/protocol.h"
#include "core/request.h"
#include "core/socketthread.h"
#include "core/version.h"
#include <memory>

std::optional<QByteArray> readsetblock(const QString &sub, const QString &p2, const QString &p3, int size,
                                       const QString &server, QString *why)
{
    QByteArray b;
    // rc starts as rc::noconnect, so the call counts as failed unless testcmd sets it to 0.
    int rc = rc::noconnect;
    testcmd(QStringLiteral("X"), sub, p2, p3, QString(), server.isEmpty() ? glob().server() : server,
            treceiver(b, size), glob().curcol, rc);
    if (rc != 0) {
        if (why) *why = QStringLiteral("the collector answered with return code %1").arg(rc);
        return std::nullopt;
    }
    // Only a block of exactly the requested size is accepted. A short or long answer is a fault.
    if (b.size() != size) {
        if (why) *why = QStringLiteral("the collector sent %1 bytes instead of %2").arg(b.size()).arg(size);
        return std::nullopt;
    }
    return b;
}

std::optional<QString> readsettext(const QString &sub, const QString &p2, const QString &p3, int cap, QString *why)
{
    QByteArray b;
    int rc = rc::noconnect;
    testcmd(QStringLiteral("X"), sub, p2, p3, QString(), glob().server(), treceiver(b, cap), glob().curcol, rc);
    if (rc != 0) {
        if (why) *why = QStringLiteral("the collector answered with return code %1").arg(rc);
        return std::nullopt;
    }
    // The text ends at the first NUL. Without a NUL the whole buffer is decoded as CP1252.
    const qsizetype end = b.indexOf('\0');
    return fromcp1252(end < 0 ? b : b.left(end));
}

bool sendsetblock(char subkind, const QByteArray &record, int servnum, const QString &server, QString *why)
{
    const tglobals &g = glob();
    auto t = std::make_unique<tsocketthread>();
    t->setslot(g.curcol);
    t->thrserv = server.isEmpty() ? g.server() : server;
    t->thrreq.kind = 'Z';
    t->thrblock = encodezblock(subkind, record);
    // A negative servnum means the global g.servnum is used.
    t->thrservnum = int8_t(servnum < 0 ? g.servnum : servnum);
    t->thrclientvers = int16_t(getclientversion());
    t->running.store(true);
    t->start();
    // wait_for_thread and then t->wait() come before retcode is read, and before the unique_ptr
    // destroys the thread.
    wait_for_thread(*t);
    t->wait();
    const int code = t->retcode.load();
    if (code != 0) {
        handlerc(g.curcol, t->thrserv, g.curadmin, *t);
        if (why) *why = QStringLiteral("the collector answered with return code %1").arg(code);
        return false;
    }
    return true;
}

std::optional<QString> askcell(const QString &kind, const QString &p1, const QString &p2, const QString &p3,
                               const QString &server, QString *why)
{
    tgrid g;
    int rc = rc::noconnect;
    testcmd(kind, p1, p2, p3, QString(), server.isEmpty() ? glob().server() : server, g, glob().curcol, rc);
    if (rc != 0) {
        if (why) *why = QStringLiteral("the collector answered with return code %1").arg(rc);
        return std::nullopt;
    }
    // The answer is the first cell of the first row. A grid with no rows gives an empty string,
    // not a failure.
    return g.rows() > 0 ? g.cell(0, 0) : QString();
}
