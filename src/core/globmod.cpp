#include "globmod.h"

namespace {
tglobals fresh()
{
    tglobals x;
    for (auto &row : x.allview) row.fill(true);
    return x;
}
}  // namespace

tglobals &glob()
{
    static tglobals g = fresh();
    return g;
}

void resetglob() { glob() = fresh(); }
