#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title             code  textsort width
    {"Server",           1,    true,    80},
    {"Library",          1001, true,    90},
    {"Drive name",       1001, true,    90},
    {"Device",           1,    true,    90},
    {"Drive online",     6,    true,    60},
    {"Path online",      6,    true,    60},
    {"Allocation",       1,    true,    80},
    {"Status",           1,    true,    80},
    {"Volume",           1001, true,    80},
    {"Access",           1,    true,    50},
    {"Process / Node",   1,    true,    140},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Set drive online", .command = "upd drive %s %s onl=y", .keycol = 1, .col2 = 2},
    {.form = tactionform::row, .caption = "Set drive offline", .command = "upd drive %s %s onl=n", .keycol = 1, .col2 = 2},
    {.form = tactionform::row, .caption = "Dismount volume", .command = "dism vol %s", .keycol = 8},
};
}  // namespace

// the paths, mounts and volume users are joined in by the window itself
extern const ttabledef tbl_drvmount{
    .tag = 82,
    .text = "select library_name,drive_name,drive_name,online,online,allocated_to from drives where device_type<>'FILE'",
    .columns = columns,
    .noun = " drives",
    .actions = actions,
};
// clang-format on
