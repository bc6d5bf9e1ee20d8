#pragma once
// "Process summary": the server's finished processes of a period, with their
// elapsed time, data rate and the totals per kind of process.
#include "core/grid.h"
#include <QString>
#include <QStringList>
#include <vector>

// An elapsed time as "hh:nn", a day or more prefixed with the whole days and
// a blank (26 hours: "1 02:00").
QString elapsedtext(qint64 secs);

// Bytes per hour with the fraction cut off; 0 when no time passed.
qint64 rateperhour(qint64 bytes, qint64 secs);

// The totals of one kind of process.
struct tprocclass
{
    QString name;
    qint64 bytes = 0;
    qint64 secs = 0;
    int count = 0;
};

// Reshapes the summary rows (column 0 the server, then number, start, end,
// activity, entity, successful, bytes, bytes, examined, affected, failed,
// media wait) in place: elapsed time, activity with the entity, data rate.
// Adds each row to its kind's totals (the kinds in the order they are told).
void procsumrows(tgrid &grid, std::vector<tprocclass> &classes);

// The totals as "%s : %s %s" lines (kind, data amount, elapsed time), for
// the kinds that had rows.
QStringList procsumlines(const std::vector<tprocclass> &classes);

// The detail request for one row: the log lines of the process between its
// start and end; empty when a value is not what the server gave.
QString procdetailrequest(const QString &number, const QString &start, const QString &end);

// The rows (time, message) of the detail answer as the comma mode split it.
QList<QStringList> procdetailrows(const tgrid &answer);
