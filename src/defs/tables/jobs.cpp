#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title    code  textsort width
    {"Server",  1,    true,    80},
    {"ID",      1,    false,   60},
    {"Type",    1,    true,    140},
    {"Status",  8,    true,    100},
    {"Start",   8,    true,    130},
    {"End",     8,    true,    130},
};

constexpr tselcol selcols[] = {
    {"job_id"}, {"type"}, {"status"}, {"start_time"}, {"end_time"},
};
}  // namespace

extern const ttabledef tbl_jobs{
    .tag = 224,
    .text = " from jobs",
    .selcols = selcols,
    .columns = columns,
    .noun = " jobs",
};
// clang-format on
