#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title           code  textsort width
    {"Server",         1,    true,    80},
    {"Node",           1001, true,    140},
    {"Status",         12,   true,    80},
    {"Start time",     1,    true,    130},
    {"Stop time",      1,    true,    130},
    {"Elapsed time",   1,    true,    80},
    {"Objects",        1,    false,   80},
};
}  // namespace

// the collector's generation queue; its orders are the window's own items
extern const ttabledef tbl_backupsetstat{
    .tag = 60,
    .kind = 'W',
    .text = "A",
    .columns = columns,
    .noun = " nodes",
};
// clang-format on
