#pragma once
// Small pieces every part of the demo generator writes its rows with.
#include "simdb.h"
#include <QString>

// The next number of a counter the site keeps (sessions, processes).
inline int nextnumber(tsimdb &db, const char *key)
{
    const int n = db.state(QLatin1String(key), QStringLiteral("1")).toInt();
    db.setstate(QLatin1String(key), QString::number(n + 1));
    return n;
}

// 1234567 as the server writes counts in its messages: "1,234,567".
inline QString grouped(qint64 v)
{
    QString s = QString::number(v);
    for (int i = int(s.size()) - 3; i > 0; i -= 3) s.insert(i, ',');
    return s;
}

inline QString hms(qint64 secs)
{
    return QStringLiteral("%1:%2:%3")
        .arg(secs / 3600, 2, 10, QChar('0'))
        .arg(secs / 60 % 60, 2, 10, QChar('0'))
        .arg(secs % 60, 2, 10, QChar('0'));
}
