#pragma once
// "Mounts": the mount messages of "q mo", one row per mounted volume.
#include "core/grid.h"

// The rows (volume, drive, access, status) of one server's "q mo" answer as
// the comma mode split it; none when it answers ANR2034 or not at all.
tgrid mountrows(const tgrid &answer, bool os390);
