#pragma once
// The demonstration site's server administration: configuration profiles
// and their subscriptions, more server groups, the directory (LDAP) settings.
#include <QDateTime>
#include <QStringList>

class tsimdb;

// For server name of version vers; others are the site's other servers.
void demoserveradmin(tsimdb &db, const QString &name, int vers, const QStringList &others, const QDateTime &base);
