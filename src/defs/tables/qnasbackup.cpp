#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title            code  textsort width
    {"Server",          1,    true,    80},
    {"Node",            1001, true,    100},
    {"Filespace name",  1,    true,    140},
    {"Object type",     1,    true,    120},
    {"Size (MB)",       3,    false,   80},
    {"Creation date",   1,    true,    130},
    {"Has TOC",         1,    true,    60},
    {"MG class",        1,    true,    90},
    {"Storage pool",    1001, true,    110},
};
}  // namespace

// The window asks for a node's images and its snapshot mirrors.
extern const ttabledef tbl_qnasbackup{
    .tag = 178,
    .kind = 'C',
    .text = "q nasbackup %s * ",
    .columns = columns,
    .noun = " image objects",
};
// clang-format on
