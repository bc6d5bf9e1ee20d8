#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title            code  textsort width
    {"Server",          1,    true,    80},
    {"Nodename",        1,    true,    130},
    {"Type",            1,    true,    50},
    {"Filespace name",  1,    true,    160},
    {"FS ID",           1,    false,   50},
    {"File name",       11,   true,    360},
};
}  // namespace

// the window puts the volume in place of the "*" and adds its choices
extern const ttabledef tbl_volcontent{
    .tag = 43,
    .text = "q cont *",
    .columns = columns,
    .noun = " files",
};
// clang-format on
