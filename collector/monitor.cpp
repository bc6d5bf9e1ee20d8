// The console's feeds. A reply is the new last message id, character 7, then
// the new lines, each ended by CR LF. Every request reads at most the number
// of lines it asks for (never more than 2000) from each server.
#include "monitor.h"
#include "core/cp1252.h"
#include "core/protocol.h"
#include "site.h"
#include <algorithm>

namespace {
constexpr int fetchceiling = 2000;
const QString notepadname = QStringLiteral("notepad.txt");

QString stamp(const QDateTime &t) { return t.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")); }

QString line(const tsimmessage &m, const QString &server = QString())
{
    QString s = messageclass(m.severity, m.client) + stamp(m.time) + u' ';
    if (!server.isEmpty()) s += server + u' ';
    return s + m.text + QStringLiteral("\r\n");
}

treply feed(qint64 id, const QString &lines)
{
    return {rc::ok, tocp1252(QString::number(id) + QChar(colsep) + lines), {}};
}

int asked(const QString &p3)
{
    bool ok = false;
    const int n = p3.trimmed().toInt(&ok);
    return ok && n > 0 ? std::min(n, fetchceiling) : fetchceiling;
}

// Special messages of every server (or the one the filter names), merged by
// time. The id is the time of the last line sent; when the lines were cut at
// max, the lines of that last second are held back for the next request so
// that none is lost between two servers.
treply special(tcall &c, qint64 after, int max, const QString &filter)
{
    struct tentry
    {
        tsimmessage m;
        QString server;
    };
    std::vector<tentry> all;
    const tservtable table = c.site.table();
    for (int i = 0; i < servtableslots; ++i) {
        const tservrec &r = table[size_t(i)];
        if (!r.inuse) continue;
        const QString name = r.con[conname];
        if (!filter.isEmpty() && name.compare(filter, Qt::CaseInsensitive) != 0) continue;
        const std::shared_ptr<tsimserver> sim = c.site.sim(i);
        if (!sim) continue;
        for (tsimmessage &m : sim->specialmessages(after, max)) all.push_back({std::move(m), name.toUpper()});
    }
    std::stable_sort(all.begin(), all.end(), [](const tentry &a, const tentry &b) { return a.m.time < b.m.time; });
    if (after <= 0 && int(all.size()) > max) all.erase(all.begin(), all.end() - max);
    if (int(all.size()) > max) {
        all.resize(size_t(max));
        const QDateTime last = all.back().m.time;
        auto keep = all;
        std::erase_if(keep, [&](const tentry &e) { return e.m.time.toSecsSinceEpoch() == last.toSecsSinceEpoch(); });
        if (!keep.empty()) all = std::move(keep);
    }
    QString text;
    qint64 id = after;
    for (const tentry &e : all) {
        text += line(e.m, e.server);
        id = std::max(id, e.m.time.toSecsSinceEpoch());
    }
    return feed(id, text);
}
}  // namespace

QChar messageclass(QChar severity, bool client)
{
    if (client) return u'E';
    if (severity == u'E' || severity == u'S') return u'D';
    if (severity == u'W') return u'C';
    return u'B';
}

treply handle_messages(tcall &c)
{
    const QChar sub = c.d.req.p1.isEmpty() ? QChar() : c.d.req.p1.at(0);
    bool ok = false;
    const qint64 id = c.d.req.p2.trimmed().toLongLong(&ok);
    if (!ok || id < 0) return {rc::refused, {}, QStringLiteral("message id not a number")};
    const int max = asked(c.d.req.p3);
    if (sub == u'Q') return special(c, id, max, c.d.req.p4.trimmed());
    const std::vector<tsimmessage> ms = c.site.sim(c.server)->messages(id, max, sub == u'K');
    QString text;
    qint64 last = id;
    for (const tsimmessage &m : ms) {
        text += line(m);
        last = std::max(last, m.id);
    }
    return feed(last, text);
}

treply handle_readnotepad(tcall &c)
{
    const std::optional<QByteArray> bytes = c.site.store().readitem(c.server, notepadname);
    return {rc::ok, encoderow({bytes ? fromcp1252(*bytes) : QString()}), {}};
}

treply handle_storenotepad(tcall &c)
{
    const QByteArray bytes = tocp1252(c.d.req.p2);
    if (bytes.size() > notepadlimit) return {rc::refused, {}, QStringLiteral("notepad too large")};
    QString why;
    if (!c.site.store().writeitem(c.server, notepadname, bytes, &why)) return {rc::failed, {}, why};
    return {rc::ok, encoderow({QString()}), {}};
}
