/*
 * Keeps the installed request-UI and logon objects as plain pointers and the lost-connection and
 * server-version callbacks in function-local statics. Each setter swaps in the new value, and
 * callers test for an empty hook first, so nothing happens, or 0 comes back, until one is
 * installed.
 */
#include "requesthooks.h"
#include <QCoreApplication>
#include <QThread>

namespace {
trequestui *ui = nullptr;
tlogonhooks *logon = nullptr;
std::function<void(int)> &noconnection()
{
    static std::function<void(int)> f;
    return f;
}
std::function<int(int, const QString &)> &versionof()
{
    static std::function<int(int, const QString &)> f;
    return f;
}
}  // namespace

trequestui *requestui() { return ui; }

trequestui *setrequestui(trequestui *u)
{
    trequestui *old = ui;
    ui = u;
    return old;
}

tlogonhooks *logonhooks() { return logon; }

tlogonhooks *setlogonhooks(tlogonhooks *h)
{
    tlogonhooks *old = logon;
    logon = h;
    return old;
}

void set_collector_noconnection_status(int colslot)
{
    if (!noconnection()) return;
    QCoreApplication *app = QCoreApplication::instance();
    // With no application object there is no event loop to queue on, so the hook runs right here.
    if (!app || QThread::currentThread() == app->thread()) {
        noconnection()(colslot);
        return;
    }
    // a request of a worker thread lost the collector: the main window hears of it on its own thread
    QMetaObject::invokeMethod(
        app,
        [colslot] {
            // Tested again when the queued call runs, because the hook can be replaced or cleared
            // in between.
            if (noconnection()) noconnection()(colslot);
        },
        Qt::QueuedConnection);
}

void setnoconnectionhook(std::function<void(int)> hook) { noconnection() = std::move(hook); }

int serverversion(int colslot, const QString &server) { return versionof() ? versionof()(colslot, server) : 0; }

void setserverversionhook(std::function<int(int, const QString &)> hook) { versionof() = std::move(hook); }
