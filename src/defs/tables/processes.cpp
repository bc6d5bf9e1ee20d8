#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    {"Server",     1,  true,  80},
    {"ID",         1,  false, 50},
    {"Process",    1,  true,  140},
    {"Start time", 1,  true,  130},
    {"Status",     11, true,  420},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Cancel process", .command = "cancel proc %s"},
};

// a status the server spreads over several lines arrives as rows of their own
constexpr tstep steps[] = {
    {tstepkind::joinlines, 1},
    {tstepkind::formatcell, 3, 9},
};
}  // namespace

extern const ttabledef tbl_processes{
    .tag = 16,
    .text = "select process_num,process,start_time,status from processes",
    .columns = columns,
    .noun = " processes",
    .actions = actions,
    .steps = steps,
};
// clang-format on
