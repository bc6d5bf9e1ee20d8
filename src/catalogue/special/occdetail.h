#pragma once
// "Occupancy detail": one node's occupancy in full or summed by storage
// pool, file space or type.
#include "core/grid.h"
#include <QString>

enum class toccdetailmode { all, bypool, byfilespace, bytype };

// The select of mode for node (an SQL literal, quotes included); reporting:
// the server has reporting_mb.
QString occdetailselect(toccdetailmode mode, const QString &nodeliteral, bool reporting);
// The totals select for node.
QString occdetailtotalselect(const QString &nodeliteral);
// An answer row of mode (server first) as a grid row: server, type,
// filespace, storage pool, files, physical, logical, reporting.
QStringList occdetailrow(toccdetailmode mode, const QStringList &answer);
// The totals line from the answer row (server, physical, logical, files) and
// the reporting sum ("" when the server has none).
QString occdetailtotals(const QStringList &answer, const QString &reporting);
