#pragma once
// "Database and log volumes" of the servers that still have them.
#include <QString>
#include <QStringList>

// The commands that give volume a new copy at path: a volume of size MB is
// formatted there, given back, and defined as the copy. log: the recovery
// log's commands instead of the database's.
QStringList newcopycommands(bool log, const QString &volume, const QString &path, const QString &sizemb);
