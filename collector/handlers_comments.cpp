// Node comments: kind O "U" reads one, P "N" stores one, Y "C" removes one.
// Each is a text file of the server the request names, "nc_" + node + ".txt".
#include "core/cp1252.h"
#include "core/protocol.h"
#include "dispatch.h"
#include "site.h"

namespace {
// Only comment files: a request of these kinds reaches no other item.
bool commentname(const QString &name)
{
    return name.startsWith(QStringLiteral("nc_")) && name.endsWith(QStringLiteral(".txt")) && name.size() > 7 &&
           tstore::validname(name);
}

treply refusedname(const QString &name) { return {rc::refused, {}, QStringLiteral("not a comment file name")}; }

// These kinds answer in the one-row form: the comment in the first cell.
treply answer(const QString &text) { return {rc::ok, encoderow({text}), {}}; }
}  // namespace

treply handle_readcomment(tcall &c)
{
    const QString name = c.d.req.p2;
    if (!commentname(name)) return refusedname(name);
    const std::optional<QByteArray> bytes = c.site.store().readitem(c.server, name);
    return answer(bytes ? fromcp1252(*bytes) : QString());
}

treply handle_storecomment(tcall &c)
{
    const QString name = c.d.req.p2;
    if (!commentname(name)) return refusedname(name);
    QString why;
    if (!c.site.store().writeitem(c.server, name, tocp1252(c.d.req.p3), &why)) return {rc::failed, {}, why};
    return answer(QString());
}

treply handle_removecomment(tcall &c)
{
    const QString name = c.d.req.p2;
    if (!commentname(name)) return refusedname(name);
    c.site.store().removeitem(c.server, name);
    return answer(QString());
}
