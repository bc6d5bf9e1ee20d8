#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    {"Server", 1, true, 80},
    {"Name", 1001, true, 120},
    {"Description", 201, true, 220},
    {"Profile", 1, true, 80},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::dialog, .caption = "Create new...", .command = "Tclopted_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Update...", .command = "Tclopted_f", .keycol = 1, .ondouble = true},
    {.form = tactionform::prompted, .caption = "Copy within this server", .command = "copy cloptset %s %s",
     .prompt = "Name of new option set to be copied to ?", .rebuild = true},
    {.form = tactionform::row, .caption = "Delete", .command = "delete cloptset %s",
     .confirm = "Are you sure you want to delete this option set ?"},
};
}  // namespace

extern const ttabledef tbl_optionsets{
    .tag = 177,
    .text = "select optionset_name,description,profile from cloptsets",
    .columns = columns,
    .noun = " option sets",
    .actions = actions,
};
// clang-format on
