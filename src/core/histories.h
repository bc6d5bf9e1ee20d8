#pragma once
#include <QString>
#include <QStringList>

// The command history (console command line) and the select history
// (database explorer) of one administrator, kept in userdir as
// commandlist_<admin>.txt and selectlist_<admin>.txt.
struct thistories
{
    QString admin;  // whose lists these are; empty before the first logon
    QStringList commands;
    QStringList selects;
};

// The last `keep` entries (the oldest are dropped); nothing for keep <= 0.
QStringList trimhistory(const QStringList &list, int keep);
// The file of one administrator's history; characters that would leave
// userdir or are not allowed in a file name become '_'.
QString historyfile(const QString &kind, const QString &admin);

// Loads admin's lists (missing files give empty lists).
thistories loadhistories(const QString &admin);
// Trims both lists to `keep` and writes them; throws std::runtime_error when
// a file cannot be written. Nothing is written without an administrator.
void savehistories(const thistories &h, int keep);
// On a new logon: the current lists are saved under their administrator, those
// of newadmin are loaded into the run-time state. A failed save is traced.
void swaphistories(const QString &newadmin);
