#pragma once
// A table laid out on the pages of the page engine: columns scaled to the
// page width, rows 1 to 10 lines high, every second row shaded.
#include "export.h"
#include <vector>

class tpageengine;

// Column edges in millimetres, count + 1 of them, the last at the page width.
std::vector<int> columnedges(const std::vector<int> &widths, int pagewidthmm);
// False when the build had to stop (page limit or cancel).
bool printtable(tpageengine &e, const ttablesnap &t);
