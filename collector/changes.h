#pragma once
// The commands that change a simulated server's objects (define, update,
// delete, register, rename, grant, ...) and those that start background
// processes: one verb table, one keyword table per object, one engine.
#include "commands.h"
#include <QStringList>
#include <optional>

// Return codes of the administrative client beyond those of commands.h.
enum : int {
    rcexists = 10,
    rcinuse = 12,
};

// Runs the command when its verb and object are a change the tables know;
// nothing when they are not, so the caller tries its other forms.
std::optional<tsimresult> runchange(tcmdenv &env, const QStringList &words, const QString &admin);

// Every object word the change tables know with the table it lives in, for
// the consistency test: each keyword's column must be a column of that table.
struct tchangecheck
{
    QString object, table, keyword, column;
    int since = 0;
};
std::vector<tchangecheck> changecolumns();

class tsimdb;
// The administrator's rights as the change commands check them: system
// privilege; policy privilege over a domain (an empty domain: unrestricted only).
bool hassystem(tsimdb &db, const QString &admin);
bool haspolicy(tsimdb &db, const QString &admin, const QString &domain);
