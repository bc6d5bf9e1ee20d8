#include "globmod.h"

tglobals &glob()
{
    static tglobals g = [] {
        tglobals x;
        for (auto &row : x.allview) row.fill(true);
        return x;
    }();
    return g;
}
