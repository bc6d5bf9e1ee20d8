#include "defs/tabledef.h"

// clang-format off
namespace {
// the category is edited in place
constexpr tcoldef columns[] = {
    // title       code  textsort width
    {"Server",     1,    true,    80},
    {"Message",    1,    true,    100},
    {"Category",   101,  true,    100},
    {"Admin(s)",   1,    true,    300},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::dialog, .caption = "Define alert trigger", .command = "Tdefalerttrig_f", .keycol = -1},
};
}  // namespace

// one row per message and administrator: the window joins a message's rows
// and adds the delete and the administrators' changes
extern const ttabledef tbl_alerttrig{
    .tag = 197,
    .text = "select msgname,category,admin from tsm_mon_alerttrig order by msgname",
    .columns = columns,
    .noun = " alert triggers",
    .actions = actions,
};
// clang-format on
