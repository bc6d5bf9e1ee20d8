#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Last check",    16,   false,   140},
    {"Next check",    16,   false,   140},
    {"Action",        15,   true,    120},
    {"Message",       11,   true,    360},
    {"Acknowledge",   15,   true,    90},
    {"Ack. by",       1,    true,    80},
    {"Ack. time",     16,   false,   140},
    // the row key and the check number, for the window's own use
    {"Key",           1,    true,    0},
    {"Check",         1,    false,   0},
};
}  // namespace

// the checks that fired on the collector's servers; the window asks every
// collector in use
extern const ttabledef tbl_attention{
    .tag = 176,
    .kind = 'Q',
    .text = "F",
    .columns = columns,
    .noun = " check results",
};
// clang-format on
