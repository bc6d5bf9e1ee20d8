#include "globmod.h"
#include "prompts.h"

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

int freewinslot()
{
    for (int i = 0; i < openwinslots; ++i)
        if (!glob().openwins[size_t(i)].used) return i + 1;
    prompter().msgbox(QStringLiteral("Too many windows are open, please close one first."), QStringLiteral("Info"));
    return 0;
}
