#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title              code  textsort width
    {"Server",            1,    true,    80},
    {"Proc. #",           1,    false,   55},
    {"Start",             9,    true,    125},
    {"Stop",              9,    true,    125},
    {"Elapsed (hh:mm)",   1,    true,    90},
    {"Action",            1,    true,    220},
    {"Success",           6,    true,    55},
    {"Data amount",       2,    false,   90},
    {"Data rate per hour",2,    false,   110},
    {"Examined",          1,    false,   70},
    {"Affected",          1,    false,   70},
    {"Failed",            1,    false,   55},
    {"Media wait",        10,   false,   70},
};
}  // namespace

// elapsed time, action and rate are worked out by the window itself
extern const ttabledef tbl_procsum{
    .tag = 85,
    .text = "select number,start_time,end_time,activity,entity,successful,bytes,bytes,examined,affected,failed,mediaw "
            "from summary where start_time%p and activity is not NULL and activity<>'TAPE MOUNT' and activity not "
            "like 'PROCESS%' and activity not like '%UTILGB%' and commmeth is NULL",
    .columns = columns,
    .noun = " processes",
    .period = true,
};
// clang-format on
