#pragma once
// "Mounts": the mount messages of "q mo", one row per mounted volume.
#include "core/grid.h"
#include <vector>

// The rows (volume, drive, access, status) of one server's "q mo" answer as
// the comma mode split it; none when it answers ANR2034 or not at all.
tgrid mountrows(const tgrid &answer, bool os390);

struct tservref;
// The mount rows of a multi-server "q mo" answer (server in column 0, refs
// beside it), each server's answer read on its own; the server stays in front.
tgrid mountrowsbyserver(const tgrid &raw, const std::vector<tservref> &rawserv, std::vector<tservref> *rowserv = nullptr);
