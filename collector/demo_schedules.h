#pragma once
// What the demonstration site's scheduled client work leaves behind besides
// the events themselves: the backups of the virtual machines a data centre
// node's events stand for (summary records and client messages), the
// messages of the database nodes' backups, and the drive errors a server
// with tape drives has logged.
#include <QDateTime>

class tsimdb;

// Worked out from the events already in db (up to now), so that the summary
// and the log tell the same story as "q ev".
void scheduleactivity(tsimdb &db, quint64 seed, const QDateTime &now);

// The message texts, as the client and the server write them.
QString vmstartmessage(const QString &vm, const QString &mode, const QString &target, const QString &mover);
QString vmfailmessage(const QString &vm, int rc);
// A client message as the server logs it: its session and node in front.
QString clientlogtext(int session, const QString &node, const QString &text);
QString driveerrormessage(const QString &drive, const QString &device, const QString &volume);
