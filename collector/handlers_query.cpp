// Selects and administrative commands, run on the request's server as the
// request's administrator.
#include "dispatch.h"
#include "site.h"
#include "sqldialect.h"
#include <QElapsedTimer>
#include <QRegularExpression>

namespace {
// A table that would not fit into one reply is refused whole: a cut one
// would be taken for the full answer.
treply tablereply(int32_t code, const tgrid &rows, QString note = {})
{
    QByteArray body = encodetable(rows);
    if (body.size() > maxreplylen) {
        tgrid g;
        g.appendrow({QStringLiteral("ANR2938E The SQL statement cannot be run: the result is larger than %1 bytes.")
                         .arg(maxreplylen)});
        return {3, encodetable(g), note};
    }
    return {code, std::move(body), note};
}

void appendrows(tgrid &to, const tgrid &from)
{
    for (int r = 0; r < from.rows(); ++r) to.appendrow(from.row(r));
}
}  // namespace

// Some windows send a query command ("q act ...") as kind S; the storage
// server runs whatever it is given, with the issuer's authority.
treply handle_select(tcall &c)
{
    const auto sim = c.site.sim(c.server);
    tsimresult res = isselect(c.d.req.p1) ? sim->select(c.d.req.p1) : sim->command(c.d.req.p1, c.d.req.admin);
    return tablereply(res.rc, res.rows);
}

treply handle_command(tcall &c)
{
    tsimresult res = c.site.sim(c.server)->command(c.d.req.p1, c.d.req.admin);
    return tablereply(res.rc, res.rows);
}

// Several commands, one per line, in order; the first failure ends the run
// and its code is the answer, with the output of everything run so far. The
// whole run has the time one command has.
treply handle_macro(tcall &c)
{
    std::shared_ptr<tsimserver> sim = c.site.sim(c.server);
    tgrid all;
    int32_t code = rc::ok;
    int ran = 0;
    QElapsedTimer clock;
    clock.start();
    const QStringList lines = c.d.req.p1.split(QRegularExpression(QStringLiteral("[\r\n]+")));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty()) continue;
        if (ran > 0 && clock.elapsed() > tsimserver::budget().count()) {
            all.appendrow({QStringLiteral("ANR2938E The SQL statement cannot be run: it ran longer than %1 seconds.")
                               .arg((tsimserver::budget().count() + 999) / 1000)});
            code = 3;
            break;
        }
        tsimresult res = sim->command(line.trimmed(), c.d.req.admin);
        appendrows(all, res.rows);
        ++ran;
        if (res.rc != rc::ok) {
            code = res.rc;
            break;
        }
    }
    return tablereply(code, all, QStringLiteral("%1 command(s)").arg(ran));
}
