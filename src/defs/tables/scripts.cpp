#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    {"Server", 1, true, 80},
    {"Name", 1001, true, 120},
    {"Description", 201, true, 200},
    {"Changed", 8, true, 120},
    {"Admin", 1001, true, 80},
    {"Profile", 1001, true, 80},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::prompted, .caption = "Copy script within this server...", .command = "copy scr %s %s",
     .prompt = "Enter the name of the new script copy", .rebuild = true},
    {.form = tactionform::prompted, .caption = "Rename script", .command = "ren scr %s %s",
     .prompt = "Enter the new name of the script", .rebuild = true},
    {.form = tactionform::row, .caption = "Delete script", .command = "del scr %s",
     .confirm = "Are you sure you want to delete %s ?", .success = "%s has been deleted", .textcol = 1},
    {.form = tactionform::dialog, .caption = "Define new script", .command = "Tdefscript_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Update script", .command = "Tupdscript_f", .keycol = 1, .ondouble = true},
};
}  // namespace

extern const ttabledef tbl_scripts{
    .tag = 50,
    .text = "select name,description,chg_time,chg_admin,profile from script_names",
    .columns = columns,
    .noun = " scripts",
    .actions = actions,
};
// clang-format on
