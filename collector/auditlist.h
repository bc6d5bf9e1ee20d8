#pragma once
// The collector's record of the administrative commands the viewers send.
#include <QDateTime>
#include <QString>

class tsite;

// Records command (sent by admin to server) when it changes something:
// queries, selects and displays are left out. The current list is archived
// when a command of a later month arrives.
void auditrecord(tsite &site, const QString &server, const QString &admin, const QString &command,
                 const QDateTime &now = QDateTime::currentDateTime());
// Whether command changes something (its first word is no query).
bool auditworthy(const QString &command);
