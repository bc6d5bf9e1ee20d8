#pragma once
// The run-time state every request carries, one instance for the whole run.
// Written only on the user-interface thread between requests; request threads
// read it while they run.
#include "histories.h"
#include "viewopts.h"
#include "winpos.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

inline constexpr int colslots = 21;    // 20 for the user + one scratch slot
inline constexpr int scratchcol = 20;  // used by the collector dialog's connection test
inline constexpr int servslots = 31;   // servers per collector
inline constexpr int nocollector = -2;
inline constexpr int openwinslots = 50;  // open data windows at most

// One collector slot (the byte layout of colarr.dat lives with its codec).
struct tcolrec
{
    bool inuse = false;
    bool online = true;
    bool ipv6 = false;
    std::array<uint8_t, 10> flags{};
    std::array<int32_t, 11> reserved{};
    int32_t status = 1;    // 1..7, 7 = no connection
    int32_t lastserv = 0;  // index of the server last selected here
    int32_t port = 1955;
    QString host;
    QString name;
};

// A set of servers: 21 collector slots x 31 servers.
using tservview = std::array<std::array<bool, servslots>, colslots>;

// One entry of the open data window list (filled by the data window base).
struct topenwin
{
    bool used = false;
    QPointer<QObject> window;
};

struct tglobals
{
    int curcol = nocollector;
    int servnum = -1;
    QStringList servlist;  // sorted, upper-cased names of the current collector's servers
    int curservpos = 0;
    QString curadmin;
    QString curpasswd;

    std::array<tcolrec, colslots> colarr{};
    tservview allview{};
    std::array<std::array<int, servslots>, colslots> statcode{};
    std::array<std::array<int, servslots>, colslots> prevstatcode{};

    twinpostable winpos;  // remembered window bounds, winpos.dat
    tviewopts viewopts;   // the viewer options, registry value viewopts
    std::array<topenwin, openwinslots> openwins{};
    bool autoverscheck = false;    // registry autoverscheck
    double lastautoverscheck = 0;  // registry lastautoverscheck: days since 1899-12-30, 0 = never

    QStringList perscmd1, perscmd2;  // personal command lists
    QStringList helphints;           // help hint texts (program folder)
    QStringList favoritelist;        // favourite windows
    QStringList servviews;           // base names of the named server views (*.svi)
    thistories histories;            // command and select history of the logged-on administrator

    // The current server name, or empty when curservpos is outside servlist.
    QString server() const
    {
        return curservpos >= 0 && curservpos < servlist.size() ? servlist.at(curservpos) : QString();
    }
};

tglobals &glob();

// The first free data window slot (1-based), or 0 after telling the user
// that every one is taken.
int freewinslot();
// Back to the state of a fresh run (all servers in allview, nothing else set).
void resetglob();
