#pragma once
// The storage side of the demonstration site made to agree with itself once
// the rest is in place: file spaces and occupancy, copies in the copy pool,
// dedup statistics of the container pool, database backups on volumes of
// their own, retention rules and old-style log volumes.
#include <QDateTime>

class tsimdb;

void demostorage(tsimdb &db, int vers, bool os390, const QDateTime &base);
