#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title            code  textsort width
    {"Server",          1,    true,    80},
    {"Domain",          1,    true,    100},
    {"Node",            1001, true,    140},
    {"Backup (Prim)",   3,    false,   95},
    {"Backup (Copy)",   3,    false,   95},
    {"Archive (Prim)",  3,    false,   95},
    {"Archive (Copy)",  3,    false,   95},
    {"Spacem. (Prim)",  3,    false,   95},
    {"Spacem. (Copy)",  3,    false,   95},
    {"Total",           3,    false,   95},
};

constexpr tactiondef actions[] = {
    {.caption = "Audit licenses", .command = "aud lic", .success = "Audit licenses process has been started"},
};
}  // namespace

extern const ttabledef tbl_auditocc{
    .tag = 155,
    .text = "select n.domain_name,a.node_name,backup_mb,backup_copy_mb,archive_mb,archive_copy_mb,spacemg_mb,spacemg_copy_mb,"
            "total_mb from auditocc a,nodes n where a.node_name=n.node_name",
    .columns = columns,
    .noun = " nodes",
    .actions = actions,
};
// clang-format on
