#include "envcollector.h"
#include "core/colarr.h"
#include "core/globmod.h"
#include <QtGlobal>
#include <exception>

QString defineenvcollector()
{
    const QString spec = qEnvironmentVariable("KORVALA_DEFINE_COLLECTOR");
    if (spec.isEmpty()) return {};
    const auto eq = spec.indexOf(u'=');
    const auto colon = spec.lastIndexOf(u':');
    bool ok = false;
    const int port = colon > eq ? spec.mid(colon + 1).toInt(&ok) : 0;
    if (eq <= 0 || !ok || port <= 0 || port > 65535)
        return QStringLiteral("KORVALA_DEFINE_COLLECTOR must read NAME=HOST:PORT");
    const QString name = spec.left(eq).trimmed();
    const QString host = spec.mid(eq + 1, colon - eq - 1).trimmed();

    auto &g = glob();
    int slot = -1;
    for (int i = 0; i < userslots && slot < 0; ++i)
        if (g.colarr[i].inuse && g.colarr[i].name.compare(name, Qt::CaseInsensitive) == 0) slot = i;
    if (slot < 0) {
        if (const QString why = checkcollector(-1, name, host); !why.isEmpty()) return why;
        slot = firstfreeslot();
        if (slot < 0) return QStringLiteral("No free collector slot for ") + name;
        g.colarr[slot] = emptycolrec();
        g.colarr[slot].inuse = true;
        g.colarr[slot].name = name;
    }
    g.colarr[slot].host = host;
    g.colarr[slot].port = port;
    g.colarr[slot].online = true;
    if (g.curcol == nocollector) g.curcol = slot;
    try {
        savecolarr();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}
