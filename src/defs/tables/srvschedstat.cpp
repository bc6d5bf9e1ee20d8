#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title                  code  textsort width
    {"Server",                1,    true,    80},
    {"Schedule name",         1001, true,    150},
    {"Scheduled start time",  1,    true,    140},
    {"Actual start time",     1,    true,    140},
    {"Completed time",        1,    true,    140},
    {"Status",                1,    true,    80},
    {"Result",                1,    false,   50},
    {"Reason",                1,    true,    200},
};
}  // namespace

extern const ttabledef tbl_srvschedstat{
    .tag = 17,
    .kind = 'C',
    .text = "q ev * t=a begint=-24:00 endt=now endd=+1 f=d",
    .columns = columns,
    .noun = " events",
};
// clang-format on
