#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title       code  textsort width
    {"Server",     1,    true,    80},
    {"Time",       16,   false,   150},
    {"Library",    1001, true,    100},
    {"Drive",      1,    true,    100},
    {"Msg. num",   1,    true,    80},
    {"Message",    11,   true,    500},
};
}  // namespace

// the collector's list of the server's logged drive and media errors
extern const ttabledef tbl_ioerror{
    .tag = 175,
    .kind = 'Q',
    .text = "E",
    .columns = columns,
    .noun = " I/O errors",
};
// clang-format on
