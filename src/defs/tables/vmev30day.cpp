#include "defs/tabledef.h"

// clang-format off
namespace {
// the day columns are titled by the window with the days of month the
// collector's matrix covers, oldest first; their cells are coloured by status
constexpr tcoldef columns[] = {
    // title  code  textsort width
    {"Server",       1,    true,    80},
    {"Day of month", 1001, true,    200},
    {"1", 12, true, 30},
    {"2", 12, true, 30},
    {"3", 12, true, 30},
    {"4", 12, true, 30},
    {"5", 12, true, 30},
    {"6", 12, true, 30},
    {"7", 12, true, 30},
    {"8", 12, true, 30},
    {"9", 12, true, 30},
    {"10", 12, true, 30},
    {"11", 12, true, 30},
    {"12", 12, true, 30},
    {"13", 12, true, 30},
    {"14", 12, true, 30},
    {"15", 12, true, 30},
    {"16", 12, true, 30},
    {"17", 12, true, 30},
    {"18", 12, true, 30},
    {"19", 12, true, 30},
    {"20", 12, true, 30},
    {"21", 12, true, 30},
    {"22", 12, true, 30},
    {"23", 12, true, 30},
    {"24", 12, true, 30},
    {"25", 12, true, 30},
    {"26", 12, true, 30},
    {"27", 12, true, 30},
    {"28", 12, true, 30},
    {"29", 12, true, 30},
    {"30", 12, true, 30},
};
}  // namespace

extern const ttabledef tbl_vmev30day{
    .tag = 203,
    .kind = 'N',
    .text = "B",
    .columns = columns,
    .noun = " virtual machines",
};
// clang-format on
