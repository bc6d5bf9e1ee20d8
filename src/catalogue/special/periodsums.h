#pragma once
// The period windows that sum their rows: "TDP activity" and "NAS backup
// summary" (the reshaping of their rows, and the total data amount).
#include "core/grid.h"
#include <QString>

// "TDP activity" rows (column 0 the server, then node, activity, bytes,
// minutes sum, affected, failed, media wait, hours sum): the elapsed time
// "hh:mm" from the hour and minute sums goes to column 4. Returns the byte total.
qint64 tdpactivityrows(tgrid &grid);

// "NAS backup summary" rows (column 0 the server, then node, start, end,
// activity, type, source, entity, bytes, entity, successful): column 7 gets
// the elapsed time in days, column 9 the bytes per hour with the fraction cut
// off ("0" for no time). Returns the byte total.
qint64 nassumrows(tgrid &grid);

// A byte total as the labels show it.
QString totaltext(qint64 bytes);
