#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Time",          16,   false,   140},
    {"Server",        1,    true,    80},
    {"Message",       11,   true,    420},
    {"Ack. by",       1,    true,    80},
    {"Ack. time",     16,   false,   140},
};
}  // namespace

// past attention messages of the collector's servers, newest first
extern const ttabledef tbl_attlog{
    .tag = 184,
    .kind = 'Q',
    .text = "G",
    .columns = columns,
    .noun = " messages",
};
// clang-format on
