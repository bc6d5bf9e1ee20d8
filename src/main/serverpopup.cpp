/*
 * Turns the six server actions into work on one server of the current collector. Opening a monitor
 * window and switching the selected server happen locally. The other four become a request, a kind
 * and a first parameter, sent through testcmd to the server's connection name. The menu entries
 * read the server index only when they fire.
 */
#include "serverpopup.h"
#include "core/request.h"
#include "core/servers.h"
#include "defs/windowcatalogue.h"
#include "startwindow.h"
#include <QMenu>

// openmonitor and switchto fall through to the empty request; serveraction handles both before it
// asks for one.
tservrequest servrequest(tservaction a)
{
    switch (a) {
    case tservaction::reseterror: return {"A", ""};
    case tservaction::resetflashing: return {"Y", "E"};
    case tservaction::setoffline: return {"T", "F"};
    case tservaction::setonline: return {"T", "O"};
    default: return {};
    }
}

void serveraction(tservaction a, int index)
{
    const tservrec *r = serverrecord(glob().curcol, index);
    // An index with no record or an unused slot does nothing, even for the two local actions.
    if (!r || !r->inuse) return;
    switch (a) {
    case tservaction::openmonitor:
        // Only indexes inside the monitor id span open a window; with ten monitor ids, index 10
        // opens nothing.
        if (index < lastmonitorid - firstmonitorid + 1) startwindow(firstmonitorid + index);
        return;
    case tservaction::switchto: selectserv(index); return;
    default: break;
    }
    const tservrequest q = servrequest(a);
    tgrid reply;
    int rc = 0;
    // Failures are reported by the request layer itself.
    testcmd(QString::fromLatin1(q.kind), QString::fromLatin1(q.p1), QString(), QString(), QString(), r->con[conname],
            reply, glob().curcol, rc, nullptr, 30);
    if (selecthooks().statuscycle) selecthooks().statuscycle();
}

QMenu *serverpopup(QWidget *parent, std::function<int()> server)
{
    auto *m = new QMenu(parent);
    static const struct
    {
        const char *text;
        tservaction action;
    } entries[] = {
        {"Open monitor window", tservaction::openmonitor},     {"Reset error flag", tservaction::reseterror},
        {"Reset flashing signal", tservaction::resetflashing}, {"Set server offline", tservaction::setoffline},
        {"Set server online", tservaction::setonline},         {"Switch to this server", tservaction::switchto},
    };
    for (const auto &e : entries) {
        QAction *a = m->addAction(QString::fromLatin1(e.text));
        const tservaction act = e.action;
        // The function is captured, not its value, so the index is taken when the entry is chosen.
        QObject::connect(a, &QAction::triggered, m, [server, act] { serveraction(act, server()); });
        if (act == tservaction::openmonitor) m->setDefaultAction(a);
    }
    return m;
}
