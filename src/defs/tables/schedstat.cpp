#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title             code  textsort width
    {"Server",           1,    true,    80},
    {"Domain",           1001, true,    100},
    {"Schedule name",    1001, true,    120},
    {"Node name",        1001, true,    120},
    {"Scheduled start",  1,    true,    130},
    {"Actual start",     1,    true,    130},
    {"Completed",        1,    true,    130},
    // the window colours the status cell
    {"Status",           12,   true,    80},
    {"RC",               1,    false,   40},
    {"Reason",           1,    true,    300},
};
}  // namespace

// the command takes the window's controls; this is it with none set
extern const ttabledef tbl_schedstat{
    .tag = 6,
    .kind = 'C',
    .text = "q ev * * f=d begint=now endd=today",
    .columns = columns,
    .noun = " events",
};
// clang-format on
