#pragma once
// A server message line as the monitor console shows it: a leading mark,
// the date and time in the collector's conventions, the message number
// ("ANR1234E") and the text.
#include "formatsettings.h"
#include <QDateTime>
#include <QString>
#include <optional>

// Where the message number starts (0-based): just after the blank of the
// first " ANR", else of the first " ANE", else 0.
qsizetype msgnumberoffset(QStringView line);

struct tmsgparts
{
    QString when;    // the text before the number, from the second character
    QString number;  // eight characters
    QString text;    // up to 256 characters after the number and its blank
};
tmsgparts msgparts(QStringView line);

// The severity letter of a line's message number ("E", "S", "W", ...), or
// nothing when the line has none there.
QChar msgseverity(QStringView line);

// The time of a line (characters 2 to 26) read in the given conventions,
// without touching the viewer's own.
std::optional<QDateTime> msgtime(QStringView line, const tlocaleparts &conventions);

// The activity log query around a time: five minutes before to five after.
QString actlogaround(const QDateTime &t);
