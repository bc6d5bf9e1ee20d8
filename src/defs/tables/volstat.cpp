#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title                    code  textsort width
    {"Server",                  1,    true,    80},
    {"Volume",                  1001, true,    120},
    {"Mounts",                  1,    false,   70},
    {"Write errors",            1,    false,   70},
    {"Read errors",             1,    false,   70},
    {"Mounts per write error",  1,    false,   90},
    {"Mounts per read error",   1,    false,   90},
};

constexpr tstep steps[] = {
    {.kind = tstepkind::ratio, .col = 5, .arg = 2, .arg2 = 3},
    {.kind = tstepkind::ratio, .col = 6, .arg = 2, .arg2 = 4},
};
}  // namespace

// the mount and error counts the collector keeps per volume
extern const ttabledef tbl_volstat{
    .tag = 107,
    .kind = 'Q',
    .text = "A",
    .columns = columns,
    .noun = " volumes",
    .steps = steps,
};
// clang-format on
