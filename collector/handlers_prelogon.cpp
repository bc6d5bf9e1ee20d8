// What anyone may ask before logging on: greeting, server table, locale.
#include "core/localeblock.h"
#include "core/version.h"
#include "dispatch.h"
#include "gadgets.h"
#include "site.h"

treply handle_greeting(tcall &c)
{
    // first cell: our version, whose first three characters the viewer
    // compares with its own; then the names of the servers we serve
    QStringList cells{fileversion()};
    for (const tservrec &r : c.site.table())
        if (r.inuse) cells << r.con[conname];
    return {rc::ok, encoderow(cells), {}};
}

treply handle_servertable(tcall &c)
{
    QByteArray out;
    out.reserve(servtablesize);
    const tservtable t = c.site.table();
    for (int i = 0; i < servtableslots; ++i) {
        tservrec r = t[size_t(i)];
        // the collector's own logon on each server stays with the collector
        r.blank(conadmin);
        r.blank(conpasswd);
        // the collector's version rides in the last slot; a server defined
        // there keeps its own counts
        if (i == versionslot && !r.inuse) r.genint[1] = collectorversion();
        out += r.encode();
    }
    return {rc::ok, out, {}};
}

treply handle_localeblock(tcall &)
{
    // the storage server's own timestamp layout, in the viewer's format letters
    tlocaleblock l;
    l.shortdateformat = QStringLiteral("yyyy-mm-dd");
    l.longtimeformat = QStringLiteral("hh:nn:ss");
    l.dateseparator = u'-';
    l.timeseparator = u':';
    return {rc::ok, l.encode(), {}};
}
