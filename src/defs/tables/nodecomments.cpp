#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title        code  textsort width
    {"Server",      1,    true,    80},
    {"Nodename",    1,    true,    120},
    {"Comment",     11,   true,    360},
    {"Edited",      1,    true,    130},
};
}  // namespace

// the comments the collector keeps per server; the window edits and deletes them
extern const ttabledef tbl_nodecomments{
    .tag = 196,
    .kind = 'Q',
    .text = "L",
    .columns = columns,
    .noun = " comments",
};
// clang-format on
