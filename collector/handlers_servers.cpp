// The server table: one record, uploads, deletion and the status flags the
// main window resets.
#include "dispatch.h"
#include "site.h"

namespace {
treply failed(int32_t code, const QString &why) { return {code, {}, why}; }

treply change(tcall &c, const std::function<void(tservrec &)> &f)
{
    QString why;
    if (!c.site.update(c.server, f, &why)) return failed(rc::failed, why);
    return {};
}
}  // namespace

treply handle_serverrecord(tcall &c)
{
    bool ok = false;
    int index = c.d.req.p2.trimmed().toInt(&ok);
    std::optional<tservrec> r = ok ? c.site.record(index) : std::nullopt;
    if (!r || !r->inuse) return failed(rc::refused, QStringLiteral("no server at that index"));
    // the edit dialog gets the administrator but never the password; a
    // record sent back without one keeps it
    r->blank(conpasswd);
    return {rc::ok, r->encode(), {}};
}

treply handle_storeserver(tcall &c)
{
    QString why;
    std::optional<tservrec> rec = tservrec::decode(c.d.zpayload, &why);
    if (!rec) return failed(rc::badrequest, why);
    std::optional<int> slot = c.site.storeserver(*rec, c.d.zsub == 'C', &why);
    if (!slot) return failed(rc::refused, why);
    c.server = *slot;
    return {rc::ok, {}, QStringLiteral("stored in slot %1").arg(*slot)};
}

treply handle_deleteserver(tcall &c)
{
    std::optional<int> slot = c.site.findserver(c.d.req.p1.trimmed());
    if (!slot) return failed(rc::unknownserver, QStringLiteral("no such server to delete"));
    QString why;
    if (!c.site.deleteserver(*slot, &why)) return failed(rc::failed, why);
    return {rc::ok, {}, QStringLiteral("deleted slot %1").arg(*slot)};
}

treply handle_reseterror(tcall &c)
{
    return change(c, [](tservrec &r) { r.yellowalert = 0; });
}

treply handle_offline(tcall &c)
{
    bool off = c.d.req.p1.startsWith(u'F');
    return change(c, [off](tservrec &r) { r.perm = off; });
}

treply handle_resetpending(tcall &c)
{
    return change(c, [](tservrec &r) {
        r.genbol[genbolattention] = false;
        r.genbol[genbolattentionquiet] = false;
    });
}
