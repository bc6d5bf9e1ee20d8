#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title    code  textsort width
    {"Server",  1,    true,    80},
    {"Volume",  1,    true,    100},
    {"Drive",   1,    true,    120},
    {"Acc.",    1,    true,    50},
    {"Status",  1,    true,    120},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Dismount", .command = "dism vol %s", .rebuild = true},
};
}  // namespace

// rows made from the mount messages by the window itself
extern const ttabledef tbl_mounts{
    .tag = 22,
    .kind = 'C',
    .text = "q mo",
    .columns = columns,
    .noun = " mounts",
    .actions = actions,
};
// clang-format on
