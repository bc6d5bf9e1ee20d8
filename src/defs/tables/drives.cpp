#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title           code  textsort width
    {"Server",         1,    true,    80},
    {"Library",        1001, true,    100},
    {"Drive name",     1001, true,    100},
    {"Drive online",   106,  true,    70},
    {"Dev. type",      1,    true,    70},
    {"Element",        201,  false,   60},
    {"State",          1,    true,    80},
    {"Allocation",     1,    true,    90},
    {"Serial",         1,    true,    110},
};

constexpr tselcol selcols[] = {
    {"library_name", 0}, {"drive_name", 0}, {"online", 0}, {"device_type", 0}, {"element", 0},
    {"drive_state", 0}, {"allocated_to", 0}, {"drive_serial", 510},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Set drive online", .command = "upd drive %s %s onl=y", .keycol = 1, .col2 = 2},
    {.form = tactionform::row, .caption = "Set drive offline", .command = "upd drive %s %s onl=n", .keycol = 1, .col2 = 2},
    {.form = tactionform::row, .caption = "Clean drive", .command = "clean drive %s %s", .keycol = 1, .col2 = 2},
    {.form = tactionform::row, .caption = "Delete drive", .command = "del drive %s %s", .keycol = 1, .col2 = 2,
     .confirm = "Are you sure you want to delete this drive ?", .success = "Drive(s) has been deleted"},
    {.form = tactionform::dialog, .caption = "Define new drive", .command = "Tdefdrive_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Update drive", .command = "Tupddrive_f", .keycol = 1, .col2 = 2, .ondouble = true},
};
}  // namespace

extern const ttabledef tbl_drives{
    .tag = 93,
    .text = " from drives",
    .selcols = selcols,
    .columns = columns,
    .noun = " drives",
    .actions = actions,
};
// clang-format on
