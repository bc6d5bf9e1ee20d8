#pragma once
// The collector's list of input/output errors of a server (kind Q "E"): the
// drive and media errors the server logged, with the library and drive they
// concern.
#include <QHash>
#include <QString>
#include <QStringList>

// The message numbers taken as input/output errors.
inline const QList<int> ioerrormsgnos{8302, 8359, 8944};

// One row (time, library, drive, message number, message) of a logged
// message; the library comes from the message where it names one, else from
// librarybydrive (drive name -> library name).
QStringList ioerrorrow(const QString &time, const QString &message, const QHash<QString, QString> &librarybydrive);
