#pragma once
// The periodic checks the collector runs on its servers (kind Q "F"), their
// acknowledgement (P "K") and the attention log (Q "G").
//
// Each check of the global check records with a period above 0 runs on each
// server in use when the server's own clock has passed its next run; what it
// found is kept until the next run, so that the results window shows what the
// last run saw. A result row is keyed by server and check. Acknowledging a key
// hides its row for acknowledgehours of the server's clock; a row that still
// fires after that comes back with who acknowledged it last and when.
#include "core/grid.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class tsimserver;
class tstore;
struct tcall;
struct treply;

enum tcheck : int {
    chkdbusage = 0,
    chklogusage = 1,
    chkrequests = 2,
    chkscratch = 3,
    chksessions = 4,
    chkdrives = 5,
    chkpaths = 6,
    chkioerrors = 7,
    chkarchlog = 8,
    attentionchecks = 9,
};

inline constexpr int acknowledgehours = 6;
// Bounds on what is kept and answered.
inline constexpr int maxattentionlog = 500;
inline constexpr int maxnamesinmessage = 5;
inline constexpr int maxmessagelength = 240;

// What one check is set to: minutes between runs (0: off), its threshold,
// and whether it mails when it starts firing.
struct tchecksetting
{
    int period = 0;
    int limit = 0;
    bool mail = false;
};
struct tchecksettings
{
    tchecksetting check[attentionchecks];
    // the server's own thresholds: scratch volumes per library, archive log GB
    int scratchlimit = 0;
    int archloglimit = 0;
};

// The global check records and one server's own settings as the collector keeps them.
tchecksettings checksettings(tstore &store, int server);

// What one check finds on a server now (commands issued as admin, the
// collector's administrator there; since: the check's last run): the message
// of its result row, or nothing when it does not fire (or the server cannot tell).
std::optional<QString> runcheck(tsimserver &sim, const QString &admin, int check, const tchecksettings &set,
                                const QDateTime &now, const QDateTime &since);

// What a server's checks ask of the main window: a result that fired and is
// not acknowledged flashes; once its flashing was reset (kind Y E) it stays
// as attention without flashing until it is acknowledged or stops firing.
struct tattention
{
    bool flashing = false;
    bool quiet = false;
};

// One pass of the checks due on one server, as the collector's own watch
// makes it (a check that starts firing is logged, and mailed when its mail
// flag is set), and what its results ask of the main window.
tattention attentionpass(tstore &store, int slot, const QString &name, const QString &admin, tsimserver &sim);
// The server's flashing was reset: the results firing now stop flashing.
void resetattentionflash(tstore &store, const QString &name);

// A result row's key: the server's name and the check number.
QString attentionkey(const QString &server, int check);
// The parts of a key; false when it is not one.
bool splitattentionkey(const QString &key, QString &server, int &check);

// The handlers (rows of the kinds table).
treply handle_attention(tcall &);     // Q F
treply handle_acknowledge(tcall &);   // P K
treply handle_attentionlog(tcall &);  // Q G
