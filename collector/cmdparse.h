#pragma once
// What the command interpreter's families share: command words with their
// shortest abbreviations, operands, name patterns, dates and times as the
// commands take them, and the answer being built.
#include "commands.h"
#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <utility>

// A command word and the shortest abbreviation the server accepts.
struct tword
{
    const char *name;
    int minlen;
};

bool matches(const QString &typed, const tword &w);

template <size_t N> const char *lookup(const QString &typed, const tword (&words)[N])
{
    for (const auto &w : words)
        if (matches(typed, w)) return w.name;
    return nullptr;
}

struct tparsedcmd
{
    QStringList positional;
    QList<std::pair<QString, QString>> params;  // keyword as typed (upper case), value
};

// Splits the operands; quotes group blanks, a backslash before a quote is dropped.
QStringList words(const QString &cmd);
tparsedcmd operands(const QStringList &w, int from);

struct tout
{
    tsimresult r;
    // A message line: cells split at its commas, as the client's comma mode gives it.
    void message(const QString &line) { r.rows.appendrow(line.split(',')); }
    void row(const QStringList &cells) { r.rows.appendrow(cells); }
};

tsimresult fail(int rc, const QString &line);
QString nomatch(const QString &what);

// Time stamps, sizes and waits as the query commands show them.
QString shown(const QDateTime &t);
QString shown(const QString &ts);
QString sizetext(qint64 v);
QString waittext(int secs);

// Wildcards of the server's name patterns: * and ?.
QRegularExpression pattern(const QString &p);

// Dates and times as the query commands take them.
bool parsedate(const QString &text, const QDate &today, QDate &out);

// A time is either absolute (a time of day) or relative to now (seconds).
struct ttime
{
    bool relative = false;
    qint64 offset = 0;
    QTime clock;
};

bool parsetime(const QString &text, ttime &out);
// Combines a date option and a time option into a point in time.
bool pointintime(const QString &date, const QString &time, const QDateTime &now, const QDate &defdate,
                 const QTime &deftime, QDateTime &out);

struct tcommand
{
    tcmdenv &env;
    QString admin;
    QStringList w;   // all words
    tparsedcmd ops;  // operands after the command words
    QString title;   // e.g. "QUERY ACTLOG", for messages

    // Finds a keyword parameter by its name and shortest abbreviation.
    bool param(const tword &name, QString &value) const
    {
        for (const auto &[k, v] : ops.params)
            if (matches(k, name)) {
                value = v;
                return true;
            }
        return false;
    }
    // A keyword parameter the command does not know.
    template <size_t N> QString unknownparam(const tword (&known)[N]) const
    {
        for (const auto &[k, v] : ops.params)
            if (!lookup(k, known)) return k;
        return {};
    }
    tsimresult invalid(const QString &what) const
    {
        return fail(rcsyntax, QStringLiteral("ANR2020E %1: Invalid parameter - %2.").arg(title, what.toUpper()));
    }
};
