#include "gadgets.h"
#include "core/servrec.h"
#include "core/vaultstat.h"
#include "core/version.h"
#include "dispatch.h"
#include "simserver.h"
#include "site.h"
#include <QDateTime>
#include <QRegularExpression>

namespace {
// A server's lines at most, so that one answer stays small whatever a server holds.
constexpr int maxrows = 500;
}  // namespace

int collectorversion()
{
    QString digits;
    for (const QChar ch : fileversion())
        if (ch.isDigit()) digits += ch;
    return digits.left(6).toInt();
}

tgrid gadgetprocesses(tsimserver &sim)
{
    tgrid out;
    out.setcols(2);
    const tsimresult r = sim.select(QStringLiteral("select process_num,process from processes order by process_num"));
    if (r.rc != 0) return out;
    for (int i = 0; i < r.rows.rows() && i < maxrows; ++i) out.appendrow({r.rows.cell(0, i), r.rows.cell(1, i)});
    return out;
}

std::optional<std::array<QString, 2>> mountcells(const QString &message)
{
    // "ANR8330I LTO volume V is mounted R/W in drive D (dev), status: IN USE." and
    // the OS/390 form "ANR8330I 3590 Volume V (0B80) is mounted R/W on drive, status: IN USE."
    static const QRegularExpression re(QStringLiteral("^ANR8330I\\s+(\\S+)\\s+[Vv]olume\\s+(\\S+)"));
    const QRegularExpressionMatch m = re.match(message);
    if (!m.hasMatch()) return std::nullopt;
    static const QRegularExpression drive(QStringLiteral("\\bin drive\\s+(\\S+)"));
    const QRegularExpressionMatch d = drive.match(message);
    return std::array<QString, 2>{d.hasMatch() ? d.captured(1) : m.captured(1), m.captured(2)};
}

tgrid gadgetmounts(tsimserver &sim, const QString &admin)
{
    tgrid out;
    out.setcols(2);
    const tsimresult r = sim.command(QStringLiteral("q mount"), admin);
    if (r.rc != 0) return out;  // 11: nothing mounted
    for (int i = 0; i < r.rows.rows() && out.rows() < maxrows; ++i)
        if (const auto c = mountcells(r.rows.cell(0, i))) out.appendrow({(*c)[0], (*c)[1]});
    return out;
}

std::optional<std::array<int, 3>> schedulecounts(tsimserver &sim, double d1)
{
    const QString since = fromservdate(d1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    const tsimresult r = sim.select(QStringLiteral("select status,count(*) from events where node_name is not null "
                                                   "and scheduled_start>='%1' group by status")
                                        .arg(since));
    if (r.rc != 0 && r.rc != 11) return std::nullopt;
    std::array<int, 3> n{};
    for (int i = 0; r.rc == 0 && i < r.rows.rows(); ++i) {
        const QString s = r.rows.cell(0, i).trimmed();
        const int count = r.rows.cell(1, i).toInt();
        if (s.compare(QLatin1String("Completed"), Qt::CaseInsensitive) == 0)
            n[0] += count;
        else if (s.compare(QLatin1String("Failed"), Qt::CaseInsensitive) == 0 ||
                 s.compare(QLatin1String("Severed"), Qt::CaseInsensitive) == 0)
            n[1] += count;
        else if (s.compare(QLatin1String("Missed"), Qt::CaseInsensitive) == 0)
            n[2] += count;
    }
    return n;
}

// Q N: every server of this collector in use and not set offline, processes
// then mounts: number or name, text, server slot, "P" or "M".
treply handle_gadgetsummary(tcall &c)
{
    tgrid out;
    out.setcols(4);
    const tservtable t = c.site.table();
    for (int i = 0; i < servtableslots; ++i) {
        const tservrec &rec = t[size_t(i)];
        if (!rec.inuse || rec.perm || rec.temp) continue;
        const std::shared_ptr<tsimserver> sim = c.site.sim(i);
        if (!sim) continue;
        const QString slot = QString::number(i);
        const tgrid p = gadgetprocesses(*sim);
        for (int r = 0; r < p.rows(); ++r) out.appendrow({p.cell(0, r), p.cell(1, r), slot, QStringLiteral("P")});
        const tgrid m = gadgetmounts(*sim, rec.con[conadmin]);
        for (int r = 0; r < m.rows(); ++r) out.appendrow({m.cell(0, r), m.cell(1, r), slot, QStringLiteral("M")});
    }
    return {rc::ok, encodetable(out), QStringLiteral("%1 row(s)").arg(out.rows())};
}

// Q H processes, Q J mounts of the request's server.
treply handle_gadgetlist(tcall &c)
{
    const std::shared_ptr<tsimserver> sim = c.site.sim(c.server);
    const std::optional<tservrec> rec = c.site.record(c.server);
    if (!sim || !rec) return {rc::noconnection, {}, QStringLiteral("no simulated server behind this entry")};
    const bool mounts = c.d.req.p1.startsWith(u'J');
    const tgrid out = mounts ? gadgetmounts(*sim, rec->con[conadmin]) : gadgetprocesses(*sim);
    return {rc::ok, encodetable(out), QStringLiteral("%1 row(s)").arg(out.rows())};
}

// X R: the stand-in runs no vault jobs, so both routines are idle.
treply handle_vaultstatus(tcall &)
{
    tvaultstatrec r;
    r.str[0] = QStringLiteral("Idle, no vault jobs are defined");
    r.str[1] = QStringLiteral("Idle, no vault jobs are defined");
    return {rc::ok, r.encode(), {}};
}

// U N: the server's schedule statistics start again now.
treply handle_schedreset(tcall &c)
{
    const double now = toservdate(QDateTime::currentDateTime());
    QString why;
    if (!c.site.update(c.server,
                       [now](tservrec &r) {
                           r.genint[1] = r.genint[2] = r.genint[3] = 0;
                           r.d1 = now;
                       },
                       &why))
        return {rc::failed, {}, why};
    return {};
}
