#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Parent rule",   1001, true,    120},
    {"Subrule",       1001, true,    120},
    {"Action",        101,  true,    100},
    {"Node",          1,    true,    130},
    {"Filespace",     1,    true,    160},
    {"FSID",          1,    false,   50},
    {"Delay",         201,  false,   60},
    {"Max. Proc.",    201,  false,   70},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Delete subrule", .command = "del subrule %s %s", .keycol = 1, .col2 = 2,
     .confirm = "Are you sure you want to delete ?"},
};
}  // namespace

extern const ttabledef tbl_stgsubrules{
    .tag = 220,
    .text = "select parentrulename,subrulename,action_type,nodename,pattern,fsid,delay,maxprocess from subrules"
            " order by parentrulename,subrulename,nodename,pattern",
    .columns = columns,
    .noun = " subrules",
    .actions = actions,
};
// clang-format on
