#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title                 code  textsort width
    {"Server",               1,    true,    80},
    {"Nodename",             1001, true,    120},
    {"Start time",           9,    true,    125},
    {"End time",             9,    true,    125},
    {"Activity",             1,    true,    120},
    {"Act. type",            1,    true,    90},
    {"Source",               1,    true,    120},
    {"Elapsed time hh:mm",   23,   false,   100},
    {"Data amount",          2,    false,   100},
    {"Data rate per hour",   2,    false,   110},
    {"Success",              6,    true,    55},
};

// servers before the extended summary have no activity type or details
constexpr treqvariant variants[] = {
    {0,   "select entity,start_time,end_time,activity,entity,entity,entity,bytes,entity,successful from summary "
          "where start_time%p"},
    {710, "select entity,start_time,end_time,activity,activity_type,activity_details,entity,bytes,entity,successful "
          "from summary_extended where start_time%p and ((upper(activity) like 'NAS BACKUP%') or (upper(activity) "
          "like 'NAS SNAPMIRROR%'))"},
};
}  // namespace

// elapsed time and data rate are worked out by the window itself
extern const ttabledef tbl_nassum{
    .tag = 164,
    .variants = variants,
    .columns = columns,
    .noun = " rows",
    .period = true,
};
// clang-format on
