#pragma once
// The storage server's select dialect, translated into SQLite SQL.
//
// The statement is parsed in full against the catalogue of the server's
// version: only a single select over known tables and columns comes out, so
// the text that reaches SQLite can only read. Anything else is refused with
// the server's own kind of message row.
#include <QString>

// Longer statements are refused before they are read.
inline constexpr int maxselectchars = 100'000;

struct tdialectresult
{
    bool ok = false;
    QString sql;      // SQLite text when ok
    int rc = 0;       // the storage server's return code when not ok
    QString message;  // one "ANR....E ..." line when not ok
};

// vers: the server version (e.g. 717); it decides which tables and columns exist.
// nowfunc: the SQL function that gives the server's current time stamp text.
tdialectresult translateselect(const QString &text, int vers, const QString &nowfunc = QStringLiteral("krvnow()"));

// True when the text is meant as a select (first word SELECT, any case).
bool isselect(const QString &text);
