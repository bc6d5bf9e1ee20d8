#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title           code  textsort width
    {"Server",         1,    true,    80},
    {"Library",        1,    true,    100},
    {"Drive name",     1,    true,    100},
    {"Drive online",   106,  true,    70},
    {"Dev. type",      1,    true,    70},
    {"Element",        201,  false,   60},
    {"Allocation",     1,    true,    90},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Set drive online", .command = "upd drive %s %s onl=y", .keycol = 1, .col2 = 2,
     .success = "Drive has been set online", .rebuild = true},
    {.form = tactionform::row, .caption = "Set drive offline", .command = "upd drive %s %s onl=n", .keycol = 1, .col2 = 2,
     .success = "Drive has been set offline", .rebuild = true},
    {.form = tactionform::row, .caption = "Clean drive", .command = "clean drive %s %s", .keycol = 1, .col2 = 2,
     .success = "Drive cleaning was started"},
    {.form = tactionform::row, .caption = "Delete drive", .command = "del drive %s %s", .keycol = 1, .col2 = 2,
     .confirm = "Are you sure you want to delete this drive ?", .rebuild = true},
};
}  // namespace

// the drives of a server older than the drive state and serial columns; the
// window the drive list opens instead for such a server
extern const ttabledef tbl_drives42{
    .tag = 102,
    .text = "select library_name,drive_name,online,device_type,element,allocated_to from drives",
    .columns = columns,
    .noun = " drives",
    .actions = actions,
};
// clang-format on
