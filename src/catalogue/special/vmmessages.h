#pragma once
// "VM backup messages": the virtual-machine backup messages of a period,
// grouped per session and machine.
#include "core/grid.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct tvmmessages
{
    QString session;
    QString name;  // "?" when no message named the machine
    bool failed = false;
    QList<QStringList> lines;  // date/time, message
};

// The machine a message names, or empty: messages 4172 and 4175 between
// " '" and "'  ", message 4183 after "SUB_ENTITY='".
QString vmnamed(int msgno, const QString &message);
// A line the detail marks as a failure.
bool vmfailureline(const QString &message);
// The rows (session, severity, date/time, message number, message, the
// server left out, ordered by session and time) grouped: a message belongs
// to the machine its session named last; 4180 and 4190 mark it failed.
std::vector<tvmmessages> groupvms(const tgrid &rows);
