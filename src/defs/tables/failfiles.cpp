#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title       code  textsort width
    {"Server",     1,    true,    80},
    {"Nodename",   1001, true,    140},
    {"File",       1,    true,    500},
};
}  // namespace

// the window sends this and the same for message 4007, for its period and node
extern const ttabledef tbl_failfiles{
    .tag = 108,
    .kind = 'S',
    .text = "q act begind=-1 msgno=4987 or=cl",
    .columns = columns,
    .noun = " files",
};
// clang-format on
