#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Rule name",     1001, true,    120},
    {"Description",   201,  true,    200},
    {"Active",        101,  true,    60},
    {"Source pool",   201,  true,    120},
    {"Target pool",   1001, true,    120},
    {"Type",          1,    true,    90},
    {"Start time",    201,  true,    80},
    {"Duration",      201,  true,    70},
    {"Delay",         1,    false,   60},
    {"Max. Proc.",    201,  false,   70},
};

// action_type comes last, beyond the columns: the update dialogs are chosen by it
constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Delete rule", .command = "del stgrule %s", .confirm = "Are you sure you want to delete ?"},
};
}  // namespace

extern const ttabledef tbl_stgrules{
    .tag = 217,
    .text = "select rulename,description,active,srcpool,tgtpool,type,starttime,duration,delay,maxprocess,action_type from stgrules",
    .columns = columns,
    .noun = " rules",
    .actions = actions,
};
// clang-format on
