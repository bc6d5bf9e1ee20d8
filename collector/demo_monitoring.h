#pragma once
// The demonstration site's status monitoring and alerting (servers of 7.1
// and later): the monitor settings, thresholds, the status entries that are
// not normal, alerts and their triggers.
#include <QDateTime>
#include <QString>

class tsimdb;

void demomonitoring(tsimdb &db, const QString &name, int vers, const QDateTime &base);
