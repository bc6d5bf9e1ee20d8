#pragma once
// The server's event logging: the event server, the receivers logging is
// active for, and which events each receiver gets (for the server itself or
// for the events of a node or of another server). Kept in the server's own
// state, bounded.
#include "commands.h"
#include <QStringList>
#include <optional>

// DEFINE/DELETE EVENTSERVER, BEGIN/END EVENTLOGGING, ENABLE/DISABLE EVENTS;
// nothing for any other command. words: the command split into words.
std::optional<tsimresult> runeventchange(tcmdenv &env, const QStringList &words, const QString &admin);
// QUERY EVENTSERVER, QUERY ENABLED, QUERY EVENTRULES; nothing for any other query.
std::optional<tsimresult> runeventquery(tcmdenv &env, const QStringList &words);

// The receivers of every version, in the order the commands list them, and
// whether a server of version vers knows one.
const QStringList &eventreceivers();
bool eventreceiverknown(const QString &receiver, int vers);
inline constexpr int maxeventrules = 100;      // the rule history kept
inline constexpr int maxeventexceptions = 200;  // events named one by one, per receiver
