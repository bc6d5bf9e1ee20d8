#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Nodename",      1001, true,    130},
    {"Activity",      1,    true,    110},
    {"Data amount",   2,    false,   100},
    {"Elapse time",   1,    true,    80},
    {"Affected",      1,    false,   80},
    {"Failed",        1,    false,   60},
    {"Media wait",    1,    false,   80},
};
}  // namespace

// the elapsed time is put together from the hour and minute sums by the window
extern const ttabledef tbl_tdpactivity{
    .tag = 84,
    .text = "select entity,activity,sum(bytes),sum(minute(end_time-start_time)),sum(affected),sum(failed),"
            "sum(mediaw),sum(hour(end_time-start_time)) from summary where entity in (select node_name from "
            "filespaces where (filespace_type like '%API%') or (filespace_type='VSS' and (filespace_name not like "
            "'%SystemState%') and (filespace_name not like '%Hyper-V%'))  group by node_name) and start_time%p "
            "group by entity,activity",
    .columns = columns,
    .noun = " rows",
    .period = true,
};
// clang-format on
