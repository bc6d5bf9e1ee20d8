#pragma once
// The collector's 30-day event matrices (kind N): client schedule events ("A")
// and virtual-machine backups ("B"), worked out from the server's own answers
// so that they agree with what "q ev" and the summary table say.
#include "core/grid.h"
#include <QDate>

inline constexpr int matrixdays = 30;

// From the rows of "q ev * * f=d" (domain, schedule, node, scheduled start
// "mm/dd/yyyy hh:mm:ss", actual start, completed, status, ...): a head row
// ("Day of month" and the 30 day numbers, oldest first, today last) and one
// row per node and schedule, sorted, its first cell the node, a blank and
// the schedule, then the status of that day's event (empty: none; of two on
// one day the later).
tgrid eventmatrix(const tgrid &events, const QDate &today);

// From the rows of the summary's virtual-machine backups (machine name,
// start "yyyy-mm-dd hh:mm:ss[.ffffff]", successful YES/NO): the same head row
// and one row per machine, upper case, sorted; a day shows "Completed" when
// every backup of it succeeded, "Failed" when one did not.
tgrid vmmatrix(const tgrid &backups, const QDate &today);
