#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title           code  textsort width
    {"Server",         1,    true,    80},
    {"Domain",         1,    true,    100},
    {"Nodename",       1001, true,    140},
    {"Backup files",   5,    false,   90},
    {"Backup data",    3,    false,   90},
    {"Archive files",  5,    false,   90},
    {"Archive data",   3,    false,   90},
    {"Total files",    5,    false,   90},
    {"Total data",     3,    false,   90},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::opens, .caption = "Details", .keycol = 2, .opentag = 186, .ondouble = true},
    {.form = tactionform::opens, .caption = "Show node data summary", .keycol = 2, .opentag = 32},
};
}  // namespace

// the window folds a node's backup and archive rows into one and sums the
// amount its radio buttons choose in place of physical_mb
extern const ttabledef tbl_occupancy{
    .tag = 10,
    .text = "select n.domain_name,o.node_name,sum(num_files),sum(physical_mb),type from occupancy o,nodes n"
            " where o.node_name=n.node_name group by n.domain_name,o.node_name,type order by o.node_name",
    .columns = columns,
    .noun = " nodes",
    .actions = actions,
};
// clang-format on
