#include "globmod.h"

namespace {
tglobals fresh()
{
    tglobals x;
    for (auto &row : x.allview) row.fill(true);
    return x;
}
}

tglobals &glob()
{
    static tglobals g = fresh();
    return g;
}

void resetglob() { glob() = fresh(); }
