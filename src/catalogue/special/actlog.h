#pragma once
// "Activity log": the server's log for a stretch of time fetched once with
// "q act", then filtered locally as often as wanted.
#include "core/grid.h"
#include "windows/actlogquery.h"
#include <QString>
#include <QStringList>
#include <optional>

// The "q act" command for the asked values, in the order dates, times,
// message number, search text, origin and, for client messages, the client
// fields; nullopt with the reason when a value cannot be sent safely.
std::optional<QString> actlogcommand(const tactlogask &a, QString *why = nullptr);

// The raw lines of a "q act" answer as the comma mode split it: the date
// cell, a blank and the message (its cells joined again at their commas).
QStringList actlograwlines(const tgrid &answer);

// The severity letter of a raw line: the last character of its message
// number ("ANR0406I" -> 'I'); 0 when the line carries none.
QChar actlogseverity(const QString &line);

struct tactlogfilter
{
    enum tkind { types, session, process, text };
    tkind kind = types;
    QString letters = QStringLiteral("ISDEW");  // types: the severity letters kept
    QString value;                              // session/process number, free text
};

// The raw lines the filter keeps, in their order.
QStringList filteractlog(const QStringList &raw, const tactlogfilter &f);

// The severity letters of the four message-type choices, in their order:
// normal, severe, error, warning.
QString actlogtypeletters(bool normal, bool severe, bool error, bool warning);
