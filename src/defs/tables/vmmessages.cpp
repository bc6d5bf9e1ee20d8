#include "defs/tabledef.h"

// clang-format off
namespace {
// the rows as they come; the window groups them per session and machine
constexpr tcoldef columns[] = {
    // title        code  textsort width
    {"Server",      1,    true,    80},
    {"Session",     1,    false,   60},
    {"Severity",    1,    true,    60},
    {"Date/Time",   9,    false,   130},
    {"Msg. num",    1,    false,   60},
    {"Message",     11,   true,    500},
};
}  // namespace

extern const ttabledef tbl_vmmessages{
    .tag = 193,
    .kind = 'S',
    .text = "select sessid,severity,date_time,msgno,message from actlog where ((message like 'ANS41%') or (message like 'ANE41%')) and date_time%p order by sessid,date_time",
    .columns = columns,
    .noun = " messages",
    .period = true,
};
// clang-format on
