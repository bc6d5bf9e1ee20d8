#pragma once
// "Node replication": the server's replication settings, its nodes' rules and
// the rules of one node's file spaces, each edited in place.
#include <QString>
#include <QStringList>
#include <optional>

// The server's settings as the status select answers them (target server,
// retention, default rules for backup, archive and space-managed data,
// outbound replication).
struct treplsettings
{
    QString target, retention, backup, archive, spaceman, outbound;
};
treplsettings replsettings(const QStringList &statusrow);

// The select of the node list for a server of version vers (columns the
// version lacks are sent as '').
QString replnodesselect(int vers);

// The template of an in-place edit of file space column col (2 to 7: backup
// rule and state, archive rule and state, space-managed rule and state) of
// node's file space whose id is column 1 ("#1&"), "$$$" being the new value;
// empty for another column or a node name that cannot be written here.
QString replfscmd(const QString &node, int col);

// A setting's command with its value written as the command line reads it
// ("set replserver " + the name in \"...\" quotes, ...); nullopt with the
// reason when the value cannot be written so.
std::optional<QString> replsetcmd(const char *tmpl, const QString &value, QString *why = nullptr);
