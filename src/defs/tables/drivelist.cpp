#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Library",       1,    true,    100},
    {"Drive name",    1,    true,    100},
    {"Device type",   1,    true,    80},
    {"Online",        6,    true,    60},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Set drive online", .command = "upd drive %s %s onl=y", .keycol = 1, .col2 = 2,
     .rebuild = true},
    {.form = tactionform::row, .caption = "Set drive offline", .command = "upd drive %s %s onl=n", .keycol = 1, .col2 = 2,
     .rebuild = true},
};
}  // namespace

// the short drive list of one server; the online cell is drawn by its "YES"
extern const ttabledef tbl_drivelist{
    .tag = 33,
    .text = "select library_name,drive_name,device_type,online from drives",
    .columns = columns,
    .noun = " drives",
    .actions = actions,
};
// clang-format on
