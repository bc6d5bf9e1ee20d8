#pragma once
// "Drives and mounts": every drive with its path, the volume mounted in it
// and who uses that volume, joined from five answers.
#include "core/grid.h"

// All grids carry the server in column 0. drives: library, drive, drive,
// online, online, allocated_to; paths: library, destination, device, online;
// mounts: volume, drive text, access, status (mountrows); processes:
// process, status; sessions: client, input volume, output volume. The rows:
// server, library, drive, device, drive online, path online, allocation,
// status, volume, access, process or node.
tgrid drivemounts(const tgrid &drives, const tgrid &paths, const tgrid &mounts, const tgrid &processes,
                  const tgrid &sessions);
