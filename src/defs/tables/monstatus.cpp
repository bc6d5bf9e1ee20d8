#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title        code  textsort width
    {"Server",      1,    true,    80},
    {"Server",      1,    true,    100},
    {"Status",      1,    true,    70},
    {"Time",        9,    true,    130},
    {"Name",        1,    true,    160},
    {"Activity",    1,    true,    170},
    {"Value",       5,    false,   70},
    {"Strvalue?",   1,    true,    160},
};
}  // namespace

// the server's own status monitor: what is not NORMAL right now
extern const ttabledef tbl_monstatus{
    .tag = 118,
    .text = "select server,status,datetime,name,activity_name,value,strvalue from tsm_mon_status"
            " where status<>'NORMAL' and active=1",
    .columns = columns,
    .noun = " status entries",
};
// clang-format on
