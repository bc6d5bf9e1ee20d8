#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title             code  textsort width
    {"Server",           1,    true,    80},
    {"Nodename",         1001, true,    120},
    {"Domain",           1001, true,    100},
    {"Filespace",        1001, true,    160},
    {"Capacity",         3,    false,   80},
    {"% used",           1,    false,   50},
    {"Free space",       3,    false,   80},
    {"Usage factor",     1,    false,   60},
    {"TSM space used",   3,    false,   90},
    {"Stgpool",          1001, true,    100},
};
}  // namespace

// the window adds the free space and usage factor and may narrow it to one node
extern const ttabledef tbl_nodedisk{
    .tag = 79,
    .text = "select o.node_name,p.domain_name,o.filespace_name,capacity,pct_util,physical_mb,o.stgpool_name from occupancy o, filespaces f, nodes p where o.node_name=p.node_name and o.node_name=f.node_name and o.filespace_name=f.filespace_name",
    .columns = columns,
    .noun = " filespaces",
};
// clang-format on
