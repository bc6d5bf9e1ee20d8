#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title            code  textsort width
    {"Server",          1,    true,    80},
    {"Type",            1,    true,    60},
    {"Filespace",       1,    true,    200},
    {"Storage pool",    1001, true,    110},
    {"# of files",      5,    false,   90},
    {"Physical occ.",   3,    false,   90},
    {"Logical occ.",    3,    false,   90},
    {"Reporting occ.",  3,    false,   90},
};
}  // namespace

// the window asks for one node, in one of four forms
extern const ttabledef tbl_occdetail{
    .tag = 186,
    .text = "select type,filespace_name,stgpool_name,num_files,physical_mb,logical_mb from occupancy",
    .columns = columns,
    .noun = " rows",
};
// clang-format on
