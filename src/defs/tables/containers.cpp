#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Container",     1,    true,    260},
    {"Storage pool",  1001, true,    110},
    {"Dir name",      1,    true,    120},
    {"Dir ID",        1,    false,   50},
    {"File name",     1,    true,    150},
    {"Type",          1,    true,    70},
    {"State",         1,    true,    80},
    {"Free space",    3,    false,   90},
    {"Total space",   3,    false,   90},
    {"Last written",  8,    true,    130},
    {"Cloud type",    1,    true,    80},
    {"Cloud URL",     1,    true,    140},
    {"Used space",    3,    false,   90},
    {"Objects",       1,    false,   70},
};
}  // namespace

extern const ttabledef tbl_containers{
    .tag = 208,
    .text = "select container_name,stgpool_name,stgpooldir_name,dirid,file_name,type,state,free_space_mb,total_space_mb,"
            "lastwr_date,cloud_type,cloud_url,used_space_mb,object_count from containers",
    .columns = columns,
    .noun = " containers",
};
// clang-format on
