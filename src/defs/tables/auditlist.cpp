#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title      code  textsort width
    {"Collector server", 1, true, 80},
    {"Time",      1,    true,    130},
    {"Admin",     1,    true,    90},
    {"Server",    1,    true,    90},
    {"Action",    1,    true,    400},
};
}  // namespace

// the current list; the window offers the archived ones too
extern const ttabledef tbl_auditlist{
    .tag = 162,
    .kind = 'Q',
    .text = "C",
    .columns = columns,
    .noun = " actions",
};
// clang-format on
