#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title       code  textsort width
    {"Server",     1,    true,    80},
    {"Nodename",   1001, true,    120},
    {"Filespace",  1001, true,    160},
    {"FSID",       1,    false,   45},
    {"Start time", 8,    true,    130},
    {"End time",   8,    true,    130},
    {"Proc. #",    1,    false,   55},
    {"Status",     1,    true,    90},
    {"Phase",      1,    true,    90},
};
}  // namespace

// the window adds the chosen node's condition
extern const ttabledef tbl_replhist{
    .tag = 192,
    .kind = 'C',
    .text = "select node_name,fsname,fsid,start_time,end_time,proc_id,comp_state,phase from replicationview",
    .columns = columns,
    .noun = " replications",
};
// clang-format on
