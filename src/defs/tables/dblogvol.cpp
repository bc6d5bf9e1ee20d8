#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title       code  textsort width
    {"Server",     1,    true,    80},
    {"Volumes",    1,    true,    70},
    {"Copy 1",     1001, true,    140},
    {"Status 1",   1,    true,    70},
    {"Copy 2",     1001, true,    140},
    {"Status 2",   1,    true,    70},
    {"Copy 3",     1001, true,    140},
    {"Status 3",   1,    true,    70},
    {"Available",  3,    false,   80},
    {"Allocated",  3,    false,   80},
    {"Free",       3,    false,   80},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Set offline", .command = "vary off %s", .keycol = 2, .rebuild = true},
    {.form = tactionform::row, .caption = "Set online", .command = "vary onl %s", .keycol = 2,
     .success = "Vary online process was started", .rebuild = true},
};
}  // namespace

// the database's and the log's volumes, one after the other, the first
// column telling which; the window adds the items that depend on it
extern const ttabledef tbl_dblogvol{
    .tag = 86,
    .text = "select 'Database',copy1_name,copy1_status,copy2_name,copy2_status,copy3_name,copy3_status,avail_space_mb,"
            "alloc_space_mb,free_space_mb from dbvolumes",
    .columns = columns,
    .noun = " volumes",
    .actions = actions,
};
// clang-format on
