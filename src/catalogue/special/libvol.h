#pragma once
// "Volumes in library": cleaner cartridges with their cleanings left, and the
// count of each state.
#include "core/grid.h"
#include <QString>

// Rows (server, library, volume, status, last use, home, owner, cleanings
// left, ...): a cleaner's status becomes "Cleaner (N left)".
void markcleaners(tgrid &rows);
// "Total : " and the count of each state found, "Private-3   Scratch-12 ..." in
// the order private, scratch, cleaner.
QString libvoltotals(const tgrid &rows);
