#pragma once
// Collectors, servers and the logon: the server tables of every collector
// slot, the current collector and server, the logon check and the password
// change, and the command-line logon.
#include "formatsettings.h"
#include "globmod.h"
#include "servrec.h"
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

using tservtable = std::array<tservrec, servslots>;

// The logon state beside glob(): written on the user-interface thread only.
struct tlogonstate
{
    bool loggedon = false;
    bool systempriv = false;
    QString greeting;  // cell (0,0) of the current collector's greeting
    tlocaleparts collectorlocale;
    bool os390 = false;  // of the current server
    int tsmvers = 0;     // of the current server
    std::array<tservtable, colslots> tables{};
    std::array<bool, colslots> fetched{};  // the slot's table came from its collector
    QList<int> servindex;                  // the server index of each entry of glob().servlist
};
tlogonstate &logon();
void resetlogon();

// The windows and timers of the main window that the selection steps drive.
// Unset hooks do nothing, except statuscycle: without it the current
// collector's table is fetched and servlist refilled.
struct tselecthooks
{
    std::function<std::optional<int>()> addcollector;       // "Add a data collector": the new slot, or nullopt
    std::function<void(const QString &suffix)> setcaption;  // the main window's caption + suffix
    std::function<void()> statuscycle;
    std::function<void(int curservpos)> serverchanged;  // label, buttons, navigator, background
};
tselecthooks &selecthooks();
// The server version hook of the request layer, answered from the tables.
void installserverversionhook();

int servernum();
QString server();

// Kind X "I" to slot: its 31 records into logon().tables[slot]. False when no
// whole table came back (the old table stays).
bool fetchservertable(int slot, int timelimit = 5);
// servlist and servindex from the current collector's table; curservpos
// follows servnum.
void refreshservlist();
// The names of the servers in use of a slot, in table order, with their index.
QList<std::pair<QString, int>> serversinuse(int slot);
// The table entry of server index of slot, nullptr outside the table.
const tservrec *serverrecord(int slot, int index);
int serverindexbyname(int slot, const QString &name);

enum class tselectresult { ok = 0, cancelled = 1, noconnection = 2, versionmismatch = 3 };
tselectresult selectcollector(int ind);
void selectserv(int index);
// tsmvers of server index of the current collector between lowest and
// highest, each times 10 when not above 99.
bool versbetween(int index, int lowest, int highest);
// The greeting's first three characters against the viewer's short version:
// empty when they match, else the message to show.
QString versionmismatch(const QString &greeting, const QString &collectorname);

// The statement that checks an administrator; nullopt (why set) when the
// name cannot be written into it safely.
std::optional<QString> systemprivselect(const QString &admin, QString *why = nullptr);

struct tlogoncheck
{
    int rc = 0;
    QString cell;     // cell (0,0) of the reply
    QString refused;  // the fields could not be sent: the reason
    bool ok() const { return refused.isEmpty() && rc == 0 && !cell.isEmpty(); }
};
// Makes admin and passwd current and checks them with the system_priv select
// on server of slot. bypass: p4 "BYPASSRC" (no return-code dialogs).
tlogoncheck checklogon(int slot, const QString &server, const QString &admin, const QString &passwd, bool bypass);
// The logon window's status line for a failed check.
QString logonstatustext(const tlogoncheck &c);
// After a successful check of the logon window: privilege, logged-on flag,
// the administrator's histories.
void acceptlogon(const tlogoncheck &c);
// After code 0 of a new logon: privilege (none for an empty reply) and the
// history swap.
void acceptnewlogon(const tlogoncheck &c);

// Kind Q "D" with "upd adm admin newpw" to server of slot; the code, or -2
// with *why set when the values cannot be sent.
int changepassword(int slot, const QString &server, const QString &admin, const QString &newpw, QString *why = nullptr);
QString changepwtext(int rc);

// The command line: collector, administrator, password, server.
struct tcmdlinelogon
{
    QString collector, admin, password, server;
    int count = 0;  // positional parameters given
    bool automatic() const { return count > 2; }
};
tcmdlinelogon &cmdlinelogon();
// For main(): after the application object has taken its own options, reads
// the parameters and overwrites the password's bytes in argv, so the process's
// argument list no longer shows it. Any parameter starting with "-" means the
// run was started with options: then nothing is read as a logon.
void takecmdline(int argc, char **argv);

// Registry values of the logon window.
namespace regval {
inline const QString lastlogoncollector = QStringLiteral("lastlogoncollector");
inline const QString lastlogonserver = QStringLiteral("lastlogonserver");
inline const QString lastadmin = QStringLiteral("lastadmin");
}  // namespace regval
