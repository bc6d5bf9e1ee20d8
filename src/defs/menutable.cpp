/*
 * Builds the navigator's group menus out of the main menu table. navgroups gives the labels in
 * display order, each with a colour index and the main menu group it shows. groupcolours turns
 * that index into a pale and strong colour pair. navgroupentries walks mainmenurows in order,
 * keeping the rows of one group. It drops the rows the navigator leaves out and swaps in the
 * navigator's own captions where they differ.
 */
#include "menutable.h"
#include <algorithm>

const std::vector<tnavgroup> &navgroups()
{
    // Built once on the first call and returned by reference, so the vector lives for the rest of
    // the program. Nodes and Analysis both use colour index 1, so their labels are coloured alike.
    static const std::vector<tnavgroup> g = {
        {QStringLiteral("Configuration"), 0, QStringLiteral("Configuration")},
        {QStringLiteral("Policies"), 2, QStringLiteral("Policies")},
        {QStringLiteral("Nodes"), 1, QStringLiteral("Nodes")},
        {QStringLiteral("Server"), 3, QStringLiteral("Server")},
        {QStringLiteral("Operations"), 4, QStringLiteral("Operations")},
        {QStringLiteral("Hardware"), 5, QStringLiteral("Hardware")},
        {QStringLiteral("Volumes"), 6, QStringLiteral("Volumes")},
        {QStringLiteral("History"), 7, QStringLiteral("History")},
        {QStringLiteral("Analysis"), 1, QStringLiteral("Analysis")},
        {QStringLiteral("Utilities"), 8, QStringLiteral("Utilities")},
        {QStringLiteral("Reports"), 9, QStringLiteral("Reports")},
        {QStringLiteral("Vaulting"), 10, QStringLiteral("Vaulting")},
    };
    return g;
}

tgroupcolours groupcolours(int grp)
{
    static constexpr tgroupcolours c[] = {
        {0xFFCCCC, 0xFF8080}, {0xFFFFCC, 0xFFFF80}, {0xE0E0E0, 0xCCCCCC}, {0xCCFFCC, 0x80FF80},
        {0x80FFDD, 0x40FFC0}, {0xCCFFFF, 0x80FFFF}, {0xFFCCFF, 0xFF80FF}, {0xCCCCCC, 0xFFFFFF},
        {0xCCCCFF, 0x8080FF}, {0xDDFFDD, 0xC0FFC0}, {0x80FFFF, 0x40DDDD},
    };
    // Any index outside the table, such as -1 or 11 (the table has 11 pairs, 0 to 10), falls back
    // to the same pair as index 2, so callers need no range check of their own.
    return grp >= 0 && grp < int(std::size(c)) ? c[grp] : tgroupcolours{0xE0E0E0, 0xCCCCCC};
}

namespace {
// Entries of the main menu the navigator leaves out.
bool leftout(const QString &menu, const tmenurow &r)
{
    // Only the Operations and Server groups lose rows; every other group is passed through whole.
    // Rows are matched by their id.
    if (menu == QLatin1String("Operations"))
        return r.id == tmenuid::logonother || r.id == tmenuid::openmonitor || r.id == 205;
    if (menu == QLatin1String("Server")) {
        // Besides these ids, a row is also dropped when its caption is exactly "Status
        // monitoring", whatever its id.
        static constexpr int monitoring[] = {119, 197, 74, 118, 117};
        return std::find(std::begin(monitoring), std::end(monitoring), r.id) != std::end(monitoring) ||
               QLatin1String(r.caption) == QLatin1String("Status monitoring");
    }
    return false;
}

// The navigator's own wording where it differs from the menu's.
struct tnavcaption
{
    int id;
    const char *caption;
};
// clang-format off
constexpr tnavcaption navcaptions[] = {
    {51,   "DB and log status"},
    {34,   "DRM volumes"},
    {39,   "Virtual filespace mapping"},
    {218,  "Client code deployment (8.1.3 and up)"},
    {188,  "Client code deployment (below 8.1.3)"},
    {95,   "Backupset overview (List)"},
    {115,  "Backupset overview (Yearly)"},
    {1004, "Move DRM media"},
};
// clang-format on

QString navcaption(const tmenurow &r)
{
    // The first entry whose id matches wins. A row with no entry keeps its menu caption, converted
    // from UTF-8 in the same way.
    for (const tnavcaption &n : navcaptions)
        if (n.id == r.id) return QString::fromUtf8(n.caption);
    return QString::fromUtf8(r.caption);
}
}  // namespace

std::vector<tnaventry> navgroupentries(const QString &menu)
{
    std::vector<tnaventry> out;
    for (const tmenurow &r : mainmenurows()) {
        // The group name must match the row's menu text exactly. Rows stay in menu order, so
        // headings and separators of the kept groups stay where they were.
        if (QLatin1String(r.menu) != menu || leftout(menu, r)) continue;
        // The separator inside the left-out monitoring submenu goes with it.
        if (menu == QLatin1String("Server") && r.id == tmenuid::separator && r.level == 1) continue;
        out.push_back({navcaption(r), r.id});
    }
    return out;
}
