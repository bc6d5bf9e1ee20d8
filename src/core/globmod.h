#pragma once
// The run-time state every request carries, one instance for the whole run.
// Written only on the user-interface thread between requests; request threads
// read it while they run.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

inline constexpr int colslots = 21;      // 20 for the user + one scratch slot
inline constexpr int scratchcol = 20;    // used by the collector dialog's connection test
inline constexpr int servslots = 31;     // servers per collector
inline constexpr int nocollector = -2;

// One collector slot (the byte layout of colarr.dat lives with its codec).
struct tcolrec
{
    bool inuse = false;
    bool online = true;
    bool ipv6 = false;
    std::array<uint8_t, 10> flags{};
    std::array<int32_t, 11> reserved{};
    int32_t status = 1;       // 1..7, 7 = no connection
    int32_t lastserv = 0;     // index of the server last selected here
    int32_t port = 1955;
    QString host;
    QString name;
};

// A set of servers: 21 collector slots x 31 servers.
using tservview = std::array<std::array<bool, servslots>, colslots>;

struct tglobals
{
    int curcol = nocollector;
    int servnum = -1;
    QStringList servlist;     // sorted, upper-cased names of the current collector's servers
    int curservpos = 0;
    QString curadmin;
    QString curpasswd;

    std::array<tcolrec, colslots> colarr{};
    tservview allview{};
    std::array<std::array<int, servslots>, colslots> statcode{};
    std::array<std::array<int, servslots>, colslots> prevstatcode{};

    // The current server name, or empty when curservpos is outside servlist.
    QString server() const
    {
        return curservpos >= 0 && curservpos < servlist.size() ? servlist.at(curservpos) : QString();
    }
};

tglobals &glob();
