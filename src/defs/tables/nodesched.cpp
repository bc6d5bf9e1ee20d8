#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    {"Server",      1,    true, 80},
    {"Node",        1001, true, 130},
    {"Domain",      1001, true, 100},
    {"Schedule 1",  1001, true, 110},
    {"Schedule 2",  1001, true, 110},
    {"Schedule 3",  1001, true, 110},
    {"Schedule 4",  1001, true, 110},
    {"Schedule 5",  1001, true, 110},
    {"Schedule 6",  1001, true, 110},
    {"Schedule 7",  1001, true, 110},
    {"Schedule 8",  1001, true, 110},
    {"Schedule 9",  1001, true, 110},
    {"Schedule 10", 1001, true, 110},
    {"Schedule 11", 1,    true, 110},
    {"Schedule 12", 1,    true, 110},
};
}  // namespace

// the window pivots the associations itself, one row per node
extern const ttabledef tbl_nodesched{
    .tag = 25,
    .text = "select node_name,domain_name,schedule_name from associations order by node_name",
    .columns = columns,
    .noun = " nodes",
};
// clang-format on
