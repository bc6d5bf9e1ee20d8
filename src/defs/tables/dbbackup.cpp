#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Time",          8,    true,    130},
    {"Volume",        1,    true,    160},
    {"Type",          1,    true,    100},
    {"Series",        1,    false,   60},
    {"Seq.",          1,    false,   50},
    {"Device class",  1001, true,    100},
    {"Location",      1,    true,    120},
};
}  // namespace

extern const ttabledef tbl_dbbackup{
    .tag = 11,
    .text = "select date_time,volume_name,type,backup_series,volume_seq,devclass,location from volhistory where backup_operation<>99",
    .columns = columns,
    .noun = " backup volumes",
};
// clang-format on
