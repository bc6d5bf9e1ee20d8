#pragma once
// The collector's history of each server: two years of named day series and
// fourteen days of quarter-hour gauges. A series is measured on the
// simulated server when it is first asked for (the days before are filled
// with a believable past ending at that value, the same for the same server,
// key and day) and gets a new day whenever the clock has passed midnight
// since; the quarter-hour block likewise gets one sample per quarter hour.
#include "core/dayseries.h"
#include "dispatch.h"
#include <QDateTime>
#include <QStringList>
#include <memory>
#include <optional>

class tsimserver;

// What one series key measures: its prefix and the object named after it.
struct tserieskind
{
    enum objkind {
        none,
        pool,
        node,
        library,
        devclass,
        domain,
        nodefs,
        nodepool,
        domsched,
        process,    // activity, or activity "#" entity: " and entity=%2" is added for the second
        vaultpool,  // a pool with volumes in the disaster recovery media
    };
    enum shape {
        level,    // a total that grows slowly
        percent,  // 0 to 100, wandering
        daily,    // an amount per day: busy on work days, quiet at weekends
        count,    // a count that steps now and then
        packed,   // library private volumes: database backups + 65536 x data
    };
    const char *prefix;
    objkind obj;
    shape form;
    const char *sql;  // the current value; %1 (and %2) the object's parts as SQL strings
    double scale;     // the select's value is multiplied by this
    int fallback;     // the value when the select gives nothing usable
};

// The kind a key belongs to, with the object's parts; nullptr for a key no
// series has.
const tserieskind *serieskind(const QString &key, QStringList *parts = nullptr);

// Longest key taken; longer ones are refused before they are looked at.
inline constexpr int maxserieskey = 300;
// Series kept per server; beyond it the least recently asked one is dropped
// (and measured again when asked for).
inline constexpr int maxseriesperserver = 2000;

class thistorybook
{
public:
    // The series of key on sim as of now. rc::nomatch for a key no series
    // has or an object the server does not have, rc::refused for a key that
    // cannot be a series name.
    static std::optional<trec365> dayseries(const std::shared_ptr<tsimserver> &sim, const QString &key,
                                            const QDateTime &now, int32_t *rc = nullptr);
    static QByteArray qhblock(const std::shared_ptr<tsimserver> &sim, const QDateTime &now);
    // The keys kept for sim that begin with prefix (letter case ignored).
    static QStringList keys(const std::shared_ptr<tsimserver> &sim, const QString &prefix);
};

// The history request kinds.
treply handle_dayseries(tcall &);    // X D
treply handle_qhblock(tcall &);      // X A
treply handle_serverlist(tcall &);   // L
treply handle_historykeys(tcall &);  // U I
