#pragma once
// "Single node summary": one node's details, file spaces, occupancy,
// schedules and comment on one page.
#include "core/grid.h"
#include <QString>
#include <optional>

// The one-time client action that runs a schedule's settings now for node:
// action, subaction, options and objects as the schedule has them (those
// empty left out). nullopt with the reason when a value cannot be written.
struct tschedsettings
{
    QString action, options, objects, subaction;
};
std::optional<QString> runnowcmd(const QString &node, const QString &domain, const tschedsettings &s,
                                 QString *why = nullptr);

// "ren fi" of file space id to newname, forced or not.
std::optional<QString> renamefscmd(const QString &node, const QString &id, const QString &newname, bool force,
                                   QString *why = nullptr);

// The totals line from the answer of the sums select (files, amount).
QString occupancytotals(const tgrid &sums);

// The selects of the occupancy and its totals for a server of version vers.
QString occupancyselect(const QString &nodelit, int vers);
QString occupancysumselect(const QString &nodelit, int vers);
