#pragma once
// The main menu's groups as data, and the navigator's twelve group menus
// made from them.
#include <QString>
#include <vector>

namespace tmenuid {
inline constexpr int heading = -1;  // a submenu's caption; in the navigator a bold sub-heading
inline constexpr int separator = -2;
inline constexpr int checkupdates = -10;
inline constexpr int emaillog = -11;
inline constexpr int logonother = -12;
inline constexpr int openmonitor = -13;
inline constexpr int backgroundonoff = -14;
inline constexpr int gadgetsonoff = -15;
inline constexpr int hintsonoff = -16;
inline constexpr int navigatoronoff = -17;
inline constexpr int switchmonitor = -18;
inline constexpr int programhistory = -19;
inline constexpr int showmanual = -20;
}  // namespace tmenuid

struct tmenurow
{
    const char *menu;
    const char *caption;
    int id;     // window id, or tmenuid
    int level;  // 1 inside a submenu
};
const std::vector<tmenurow> &mainmenurows();

struct tnavgroup
{
    QString label;
    int colour;    // index into the group colours
    QString menu;  // the main menu group it shows
};
// The twelve labels in display order.
const std::vector<tnavgroup> &navgroups();

struct tnaventry
{
    QString caption;
    int id;
};
// The navigator's popup of a label: the main menu group flattened, with its differences.
std::vector<tnaventry> navgroupentries(const QString &menu);

struct tgroupcolours
{
    unsigned pale, strong;  // 0xRRGGBB
};
tgroupcolours groupcolours(int grp);
