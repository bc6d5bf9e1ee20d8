#include "defs/tabledef.h"

// clang-format off
namespace {
// the pools' columns and "Total" follow, one per pool the answer names
constexpr tcoldef columns[] = {
    // title       code  textsort width
    {"Server",     1,    true,    80},
    {"Domain",     1,    true,    100},
    {"Nodename",   1001, true,    140},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::opens, .caption = "Details", .keycol = 2, .opentag = 186, .ondouble = true},
};
}  // namespace

extern const ttabledef tbl_occbypool{
    .tag = 212,
    .text = "select n.domain_name,o.node_name,o.stgpool_name,sum(physical_mb) from occupancy o,nodes n"
            " where o.node_name=n.node_name group by n.domain_name,o.node_name,stgpool_name",
    .columns = columns,
    .noun = " nodes",
    .actions = actions,
};
// clang-format on
