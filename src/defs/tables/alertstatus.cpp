#include "defs/tabledef.h"

// clang-format off
namespace {
// status, assigned, resolved by and remark are edited in place
constexpr tcoldef columns[] = {
    // title                 code  textsort width
    {"Server",               1,    true,    80},
    {"ID",                   5,    false,   50},
    {"Mes.#",                5,    false,   50},
    {"Source",               1,    true,    110},
    {"Type",                 1,    true,    70},
    {"First occ.",           9,    true,    130},
    {"Most recent occ.",     9,    true,    130},
    {"Count",                5,    false,   50},
    {"Status",               101,  true,    70},
    {"Last status change",   9,    true,    130},
    {"Category",             1,    true,    80},
    {"Message",              1,    true,    300},
    {"Assigned",             101,  true,    90},
    {"Resolved by",          101,  true,    90},
    {"Remark",               101,  true,    150},
};
}  // namespace

extern const ttabledef tbl_alertstatus{
    .tag = 119,
    .text = "select alertid,msgnum,source_name,source_type,first,latest,count,status,statuschg,category,message,"
            "assigned,resolvedby,remark from tsm_mon_alert",
    .columns = columns,
    .noun = " alerts",
};
// clang-format on
