#pragma once
// The demonstration site: four simulated storage servers of different
// versions with a believable population, and the clock that moves them on.
#include "simserver.h"
#include <QDateTime>

class tsimdb;

// As createdemo, with the site's "now" given, so that two runs with the same
// seed and base time give the same databases.
std::vector<tdemoserver> createdemoat(const QString &datadir, quint32 seed, const QDateTime &base,
                                      QString *why = nullptr);

// Moves one server's simulation from one time to another: sessions start and
// end, processes run and finish, activity-log lines and summary records accrue,
// scheduled events come due.
void demotick(tsimdb &db, const QDateTime &from, const QDateTime &to);
