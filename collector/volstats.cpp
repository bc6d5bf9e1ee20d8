// Volume statistics: kind Q "A" the mount and error counts of the request's
// server per volume, "M" of every server the collector serves, summed by
// volume name (a library shared by servers mounts the same cartridges);
// Y "D" starts a volume's counts afresh (the volume was replaced).
//
// The counts are the server's own (volumes table) less the counts it had
// when its information was last deleted, kept per server as "volstat_base.txt":
// one line per volume, name, mounts, write errors and read errors split by tabs.
#include "core/cp1252.h"
#include "core/protocol.h"
#include "dispatch.h"
#include "simserver.h"
#include "site.h"
#include <map>

namespace {
const QString baseitem = QStringLiteral("volstat_base.txt");

struct tcounts
{
    qint64 mounts = 0, werr = 0, rerr = 0;
};

std::map<QString, tcounts> readbase(tsite &site, int server)
{
    std::map<QString, tcounts> out;
    const std::optional<QByteArray> bytes = site.store().readitem(server, baseitem);
    if (!bytes) return out;
    for (const QString &line : fromcp1252(*bytes).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        if (f.size() < 4) continue;
        out[f[0]] = {f[1].toLongLong(), f[2].toLongLong(), f[3].toLongLong()};
    }
    return out;
}

// The sequential volumes' counts since their last reset; disk volumes are mounted once and never counted.
std::map<QString, tcounts> serverscounts(tsite &site, int server)
{
    std::map<QString, tcounts> out;
    const std::shared_ptr<tsimserver> sim = site.sim(server);
    if (!sim) return out;
    const tsimresult r = sim->select(QStringLiteral(
        "select volume_name,times_mounted,write_errors,read_errors from volumes where devclass_name<>'DISK'"));
    if (r.rc != 0) return out;
    const std::map<QString, tcounts> base = readbase(site, server);
    for (int i = 0; i < r.rows.rows(); ++i) {
        const QString vol = r.rows.cell(0, i);
        tcounts c{r.rows.cell(1, i).toLongLong(), r.rows.cell(2, i).toLongLong(), r.rows.cell(3, i).toLongLong()};
        if (const auto b = base.find(vol); b != base.end()) {
            c.mounts = std::max<qint64>(0, c.mounts - b->second.mounts);
            c.werr = std::max<qint64>(0, c.werr - b->second.werr);
            c.rerr = std::max<qint64>(0, c.rerr - b->second.rerr);
        }
        out[vol] = c;
    }
    return out;
}

treply table(const std::map<QString, tcounts> &counts)
{
    tgrid g;
    for (const auto &[vol, c] : counts)
        g.appendrow({vol, QString::number(c.mounts), QString::number(c.werr), QString::number(c.rerr)});
    return {g.rows() ? rc::ok : 11, encodetable(g), {}};
}
}  // namespace

treply handle_volstats(tcall &c)
{
    if (!c.d.req.p1.startsWith(u'M')) return table(serverscounts(c.site, c.server));
    std::map<QString, tcounts> all;
    for (int i = 0; i < int(c.site.table().size()); ++i) {
        if (!c.site.sim(i)) continue;
        for (const auto &[vol, n] : serverscounts(c.site, i)) {
            tcounts &t = all[vol];
            t.mounts += n.mounts;
            t.werr += n.werr;
            t.rerr += n.rerr;
        }
    }
    return table(all);
}

treply handle_volstatreset(tcall &c)
{
    const QString vol = c.d.req.p2.trimmed();
    if (vol.isEmpty() || vol.contains(u'\t') || vol.contains(u'\n')) return {rc::refused, {}, QStringLiteral("no volume")};
    const std::shared_ptr<tsimserver> sim = c.site.sim(c.server);
    const QString lit = QString(vol).replace(u'\'', QStringLiteral("''"));
    const tsimresult r = sim->select(
        QStringLiteral("select times_mounted,write_errors,read_errors from volumes where volume_name='%1'").arg(lit));
    if (r.rc != 0 || r.rows.rows() == 0) return {rc::ok, encoderow({QStringLiteral("No such volume")}), {}};
    std::map<QString, tcounts> base = readbase(c.site, c.server);
    base[vol] = {r.rows.cell(0, 0).toLongLong(), r.rows.cell(1, 0).toLongLong(), r.rows.cell(2, 0).toLongLong()};
    QString text;
    for (const auto &[v, n] : base) text += QStringLiteral("%1\t%2\t%3\t%4\n").arg(v).arg(n.mounts).arg(n.werr).arg(n.rerr);
    QString why;
    if (!c.site.store().writeitem(c.server, baseitem, tocp1252(text), &why)) return {rc::failed, {}, why};
    return {rc::ok, encoderow({QString()}), {}};
}
