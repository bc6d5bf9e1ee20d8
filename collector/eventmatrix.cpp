/*
 * Turns a server's client-event list or its virtual-machine backup summary into a day-by-day
 * matrix of the last matrixdays days ending on the server's own date, and serves it and the stored
 * node comments as table replies. Both builders collect cells per row key in a sorted map, place
 * each record in its day column through daycolumn and skip records outside the window; assemble
 * then puts a header row of day numbers on top.
 */
#include "eventmatrix.h"
#include "dispatch.h"
#include "simserver.h"
#include "site.h"
#include "store.h"
#include "core/cp1252.h"
#include "core/protocol.h"
#include <QDateTime>
#include <map>

namespace {
QStringList headrow(const QDate &today)
{
    QStringList head{QStringLiteral("Day of month")};
    for (int back = matrixdays - 1; back >= 0; --back) head << QString::number(today.addDays(-back).day());
    return head;
}

// The column of a day in the matrix, or 0 when it lies outside.
int daycolumn(const QDate &day, const QDate &today)
{
    if (!day.isValid()) return 0;
    const qint64 back = day.daysTo(today);
    // Today maps to column matrixdays and the day matrixdays-1 back to column 1, so yesterday is
    // matrixdays-1; future or older days give 0.
    return back >= 0 && back < matrixdays ? int(matrixdays - back) : 0;
}

tgrid assemble(const QDate &today, const std::map<QString, QStringList> &rows)
{
    tgrid out;
    out.appendrow(headrow(today));
    // Rows come out in the map's key order.
    for (const auto &[key, cells] : rows) out.appendrow(QStringList{key} + cells);
    return out;
}

// The server's own date: the day "today" means in its commands.
QDate serverdate(tsimserver &sim)
{
    const tsimresult r = sim.select(QStringLiteral("select current_date from status"));
    const QDate d = r.rc == 0 && r.rows.rows() > 0 ? QDate::fromString(r.rows.cell(0, 0).left(10), Qt::ISODate)
                                                   : QDate();
    // Falls back to the local date when the query fails, returns no rows, or its first ten
    // characters are no ISO date.
    return d.isValid() ? d : QDate::currentDate();
}
}  // namespace

tgrid eventmatrix(const tgrid &events, const QDate &today)
{
    std::map<QString, QStringList> rows;
    std::map<QString, std::vector<QDateTime>> when;
    for (int r = 0; r < events.rows(); ++r) {
        const QString node = events.cell(2, r).trimmed(), sched = events.cell(1, r).trimmed();
        if (node.isEmpty() || sched.isEmpty()) continue;
        // An unparsable time gives an invalid date, column 0, and the record is skipped.
        const QDateTime at = QDateTime::fromString(events.cell(3, r).trimmed(), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
        const int col = daycolumn(at.date(), today);
        if (col == 0) continue;
        const QString key = node + u' ' + sched;
        QStringList &cells = rows[key];
        std::vector<QDateTime> &times = when[key];
        if (cells.isEmpty()) {
            cells = QStringList(matrixdays);
            times.assign(matrixdays, QDateTime());
        }
        const size_t i = size_t(col - 1);
        // Per row and day the latest scheduled time wins; at equal times the later record
        // overwrites.
        if (times[i].isValid() && times[i] > at) continue;
        times[i] = at;
        cells[int(i)] = events.cell(6, r).trimmed();
    }
    return assemble(today, rows);
}

tgrid vmmatrix(const tgrid &backups, const QDate &today)
{
    std::map<QString, QStringList> rows;
    for (int r = 0; r < backups.rows(); ++r) {
        const QString vm = backups.cell(0, r).trimmed().toUpper();
        if (vm.isEmpty()) continue;
        const QDate day = QDate::fromString(backups.cell(1, r).trimmed().left(10), Qt::ISODate);
        const int col = daycolumn(day, today);
        if (col == 0) continue;
        QStringList &cells = rows[vm];
        if (cells.isEmpty()) cells = QStringList(matrixdays);
        QString &cell = cells[col - 1];
        const bool ok = backups.cell(2, r).trimmed().toUpper().startsWith(u'Y');
        // Failed overwrites Completed and is never replaced, so one failed backup marks the whole
        // day.
        if (!ok)
            cell = QStringLiteral("Failed");
        else if (cell.isEmpty())
            cell = QStringLiteral("Completed");
    }
    return assemble(today, rows);
}

// N "A": the client events of the last 30 days as the server lists them.
// N "B": the virtual-machine backups of its summary (servers without the
// extended summary keep none).
treply handle_eventmatrix(tcall &c)
{
    const std::shared_ptr<tsimserver> sim = c.site.sim(c.server);
    const QDate today = serverdate(*sim);
    tgrid out;
    if (c.d.req.p1.startsWith(u'B')) {
        // Starts at the first matrix column, so the query covers exactly the window.
        const QString from = today.addDays(1 - matrixdays).toString(Qt::ISODate);
        tsimresult r = sim->select(
            QStringLiteral("select sub_entity,start_time,successful from summary_extended where "
                           "activity_details='VMware' and start_time>='%1 00:00:00'")
                .arg(from));
        out = vmmatrix(r.rc == 0 ? r.rows : tgrid(), today);
    } else {
        const tsimresult r = sim->command(
            QStringLiteral("q ev * * begind=-%1 endd=today f=d").arg(matrixdays - 1), c.d.req.admin);
        out = eventmatrix(r.rc == 0 ? r.rows : tgrid(), today);
    }
    return {rc::ok, encodetable(out), QStringLiteral("%1 row(s)").arg(out.rows() - 1)};
}

// Q "L": the nodes of the request's server that have a comment, with it.
treply handle_nodecomments(tcall &c)
{
    tgrid out;
    QStringList names = c.site.store().listitems(c.server);
    names.sort();
    for (const QString &name : names) {
        // Keeps nc_<node>.txt names with a non-empty node: nc_ALPHA.txt has size 12, and mid(3, 5)
        // gives ALPHA.
        if (!name.startsWith(QStringLiteral("nc_")) || !name.endsWith(QStringLiteral(".txt")) || name.size() <= 7)
            continue;
        const std::optional<QByteArray> bytes = c.site.store().readitem(c.server, name);
        // An unreadable item still gives a row, with empty text.
        out.appendrow({name.mid(3, name.size() - 7), bytes ? fromcp1252(*bytes) : QString(),
                       c.site.store().itemtime(c.server, name)});
    }
    return {rc::ok, encodetable(out), QStringLiteral("%1 comment(s)").arg(out.rows())};
}
