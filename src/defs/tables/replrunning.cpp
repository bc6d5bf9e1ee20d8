#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title                    code  textsort width
    {"Server",                  1,    true,    80},
    {"Start",                   9,    true,    130},
    {"Nodename",                1,    true,    130},
    {"Filespace",               1,    true,    150},
    {"State",                   1,    true,    90},
    {"Tgt. server",             1,    true,    90},
    {"Data still to replicate", 2,    false,   130},
};
}  // namespace

extern const ttabledef tbl_replrunning{
    .tag = 219,
    .text = "select start_time,node_name,fsname,state,bkserver,totbytes_to_replicate-totbytes_replicated from replicationview"
            " where start_time>(current_timestamp-1 day) and (totbytes_to_replicate-totbytes_replicated)>0",
    .columns = columns,
    .noun = " replications",
};
// clang-format on
