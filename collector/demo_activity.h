#pragma once
// The demonstration site's finished client and server activity beyond the
// scheduled backups: NAS and virtual machine backups, data protection client
// sessions, restores, archives and retrieves with their statistics
// messages, a long data move, and the retention set jobs of new servers.
#include <QDateTime>

class tsimdb;

// Adds the last three days of that activity up to now, reproducibly for seed.
void demoactivity(tsimdb &db, const QDateTime &now, quint64 seed);
