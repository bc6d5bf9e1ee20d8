#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title            code  textsort width
    {"Server",          1,    true,    80},
    {"Backupset name",  1001, true,    170},
    {"Node",            1001, true,    130},
    {"Generated",       8,    true,    130},
    {"Retention",       201,  true,    70},
    {"Device class",    1001, true,    100},
    {"Description",     1,    true,    220},
};

// the server names a backup set by its node and its name
constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Delete backupset", .command = "del backupset %s %s", .keycol = 2, .col2 = 1,
     .confirm = "Are you sure you want to delete this backupset ?", .success = "Backupset %s has been deleted", .textcol = 1},
};
}  // namespace

extern const ttabledef tbl_backupset{
    .tag = 95,
    .text = "select backupset_name,node_name,date_time,retention,devclass,description from backupsets",
    .columns = columns,
    .noun = " backupsets",
    .actions = actions,
};
// clang-format on
