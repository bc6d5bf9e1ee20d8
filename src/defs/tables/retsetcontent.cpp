#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title                    code  textsort width
    {"Server",                  1,    true,    80},
    {"ID",                      1,    false,   50},
    {"Node",                    1001, true,    110},
    {"Filespace name",          1,    true,    140},
    {"Object type",             1,    true,    80},
    {"Backup state",            11,   true,    80},
    {"Object ID",               1,    false,   90},
    {"Backup time",             1,    true,    130},
    {"Clients name for file",   1,    true,    260},
};
}  // namespace

// The window composes the command from its choices; this is its shape.
extern const ttabledef tbl_retsetcontent{
    .tag = 223,
    .kind = 'C',
    .text = "q retsetcont f=d retrule=* count=5",
    .columns = columns,
    .noun = " objects",
};
// clang-format on
