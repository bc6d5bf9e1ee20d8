#include "defs/tabledef.h"

// clang-format off
namespace {
// one column per month or day follows, made by the window
constexpr tcoldef columns[] = {
    // title    code  textsort width
    {"Server",  1,    true,    80},
    {"Node",    1001, true,    140},
};
}  // namespace

extern const ttabledef tbl_backsetyear{
    .tag = 115,
    .text = "select backupset_name,node_name,date_time,retention,devclass,description from backupsets",
    .columns = columns,
    .noun = " nodes",
};
// clang-format on
