// Node comments of one server as a table: kind Q "L" answers one row per
// comment file ("nc_" + node + ".txt"): the node, the comment and when it was
// last saved.
#include "core/cp1252.h"
#include "core/protocol.h"
#include "dispatch.h"
#include "site.h"
#include <QDateTime>
#include <QFileInfo>

treply handle_commentlist(tcall &c)
{
    tstore &store = c.site.store();
    tgrid rows;
    QStringList names = store.listitems(c.server);
    names.sort(Qt::CaseInsensitive);
    for (const QString &name : names) {
        if (!name.startsWith(QStringLiteral("nc_")) || !name.endsWith(QStringLiteral(".txt")) || name.size() <= 7)
            continue;
        const std::optional<QByteArray> bytes = store.readitem(c.server, name);
        if (!bytes) continue;
        const QDateTime saved =
            QFileInfo(store.datadir() + QStringLiteral("/items/server%1/").arg(c.server) + name).lastModified();
        rows.appendrow({name.mid(3, name.size() - 7), fromcp1252(*bytes),
                         saved.isValid() ? saved.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString()});
    }
    if (rows.rows() == 0) return {rc::nomatch, {}, {}};
    return {rc::ok, encodetable(rows), {}};
}
