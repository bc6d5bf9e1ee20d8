#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Identifier",    1001, true,    140},
    {"Start time",    9,    true,    130},
    {"State",         1,    true,    80},
    {"Process",       1,    false,   60},
    {"Command",       1,    true,    360},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Cancel",  .command = "cancel export %s"},
    {.form = tactionform::row, .caption = "Restart", .command = "restart export %s"},
    {.form = tactionform::row, .caption = "Suspend", .command = "suspend export %s"},
};
}  // namespace

extern const ttabledef tbl_qexport{
    .tag = 8,
    .text = "q export *",
    .columns = columns,
    .noun = " exports",
    .actions = actions,
};
// clang-format on
