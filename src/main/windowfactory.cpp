// The windows that exist in this build and how each is created. A window id
// missing here answers "This function has not been implemented"; each new
// window adds its row.
#include "catalogue/tablewindow.h"
#include "startwindow.h"
#include "windowcatalogue.h"
#include "windows/jform.h"
#include <algorithm>

namespace {
Tjform *tablewindow(int id, bool, const QString &serv, int col)
{
    return qobject_cast<Tjform *>(opentablewindow(id, col, serv));
}

struct topenerrow
{
    int id;
    Tjform *(*open)(int, bool, const QString &, int);
};

const topenerrow openers[] = {
    {9, tablewindow},   // Sessions running
    {16, tablewindow},  // Processes running
};
}

namespace {
std::vector<std::pair<int, twindowopener>> &replaced()
{
    static std::vector<std::pair<int, twindowopener>> r;
    return r;
}
}

void replacewindowopener(int id, twindowopener open)
{
    auto &r = replaced();
    std::erase_if(r, [id](auto &p) { return p.first == id; });
    if (open) r.emplace_back(id, std::move(open));
}

twindowopener windowopener(int id)
{
    for (auto &p : replaced())
        if (p.first == id) return p.second;
    for (const topenerrow &r : openers)
        if (r.id == id) return r.open;
    return {};
}

bool windowbuilt(int id) { return bool(windowopener(id)); }

const std::vector<int> &builtwindows()
{
    static const std::vector<int> ids = [] {
        std::vector<int> v;
        for (const topenerrow &r : openers) v.push_back(r.id);
        return v;
    }();
    return ids;
}
