#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title           code  textsort width
    {"Server",         1,    true,    80},
    {"Storage pool",   1001, true,    120},
    {"Dir name",       1,    true,    160},
    {"Dir ID",         1,    false,   50},
    {"Access",         101,  true,    90},
    {"Free space",     3,    false,   90},
    {"Total space",    3,    false,   90},
    {"Filesystem",     1,    true,    140},
    {"Absolute path",  1,    true,    180},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Delete directory", .command = "del stgpooldir %s %s", .keycol = 1, .col2 = 2,
     .confirm = "Are you sure you want to delete %s ?", .success = "%s has been deleted", .textcol = 2},
};
}  // namespace

extern const ttabledef tbl_stgpooldirs{
    .tag = 207,
    .text = "select stgpool_name,dir_name,dirid,access,free_space_mb,total_space_mb,file_system,abs_path from stgpool_dirs",
    .columns = columns,
    .noun = " directories",
    .actions = actions,
};
// clang-format on
