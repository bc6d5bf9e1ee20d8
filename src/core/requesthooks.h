#pragma once
// What the request layer needs from parts that land elsewhere: the waiting
// windows and detail windows (widgets layer), the logon dialogs (servers and
// logon), the main window's lost-connection state and the server versions.
// Core calls these only on the user-interface thread; without an installed
// implementation nothing is shown and the codes go back to the caller.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A waiting window as the wait loops drive it. The loops own the counter;
// the window's cancel button sets it to cancelwait.
class twaitview
{
public:
    static constexpr int cancelwait = -99;
    virtual ~twaitview() = default;
    int counter = 0;
    virtual void appear() = 0;   // the wait has lasted 4 seconds
    virtual void refresh() = 0;  // show counter
    virtual void finished() {}   // the wait is over (an embedded frame hides)
};

class trequestui
{
public:
    virtual ~trequestui() = default;
    // Twaitstat_f for wait_for_thread: "Waiting for a reply from " + server.
    virtual std::unique_ptr<twaitview> countdownview(const QString &server) = 0;
    // "Problem with TSM 6.1": the fixed text above lines, modal, "Close".
    virtual void problem61(const QStringList &lines) = 0;
    // The generic log window ("Detail") filled with lines, shown with title.
    virtual void showlog(const QString &title, const QStringList &lines) = 0;
};
trequestui *requestui();
trequestui *setrequestui(trequestui *ui);  // not owned; returns the previous one

// The "Change password" and "New logon" dialogs. Each returns true after OK,
// with the new credentials already current (glob().curadmin / curpasswd).
class tlogonhooks
{
public:
    virtual ~tlogonhooks() = default;
    virtual bool changepassword(int colslot, const QString &server, const QString &admin) = 0;
    virtual bool newlogon(int colslot, const QString &server, const QString &line) = 0;
};
tlogonhooks *logonhooks();
tlogonhooks *setlogonhooks(tlogonhooks *h);  // not owned; returns the previous one

// The main window's no-connection state for a collector slot.
void set_collector_noconnection_status(int colslot);
void setnoconnectionhook(std::function<void(int colslot)> hook);

// The version of a server of a collector slot (714 = 7.1.4), 0 when unknown.
int serverversion(int colslot, const QString &server);
void setserverversionhook(std::function<int(int colslot, const QString &server)> hook);
