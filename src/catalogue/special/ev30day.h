#pragma once
// "30 day event history" and its virtual-machine twin: the collector's
// 30-day matrix (a head row of day numbers, then one row per node and
// schedule, or per machine, with one status cell per day), filtered.
#include "core/grid.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class Tjtform;
struct ttabledef;

// The node and the schedule of a matrix row's first cell ("NODE SCHEDULE").
std::pair<QString, QString> matrixkey(const QString &cell);

// The distinct schedule names of the matrix rows (head row excluded), sorted.
QStringList matrixschedules(const tgrid &matrix);

struct tmatrixfilter
{
    QString schedule;               // empty: every schedule
    std::optional<QStringList> nodes;  // the nodes of the chosen domain; none: any node
    QString node;                   // empty: every node (of the domain)
    QString pattern;                // a name pattern for the node (empty: all)
};
// The rows of the matrix (head row excluded) that pass the filter, in order.
tgrid filtermatrix(const tgrid &matrix, const tmatrixfilter &f);

// The days back from today that day column col (1 = the oldest of 30) stands for.
int matrixdaysback(int col);
// The client messages of node on the day daysback days ago; nullopt with the
// reason when the node cannot be written into a command.
std::optional<QString> daymessagescommand(int daysback, const QString &node, QString *why = nullptr);

// The window; vm: the machines' matrix (no domain, schedule or node choice,
// no comments, no day messages).
Tjtform *makeev30day(const ttabledef &def, bool vm);
