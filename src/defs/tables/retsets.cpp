#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"ID",            1,    false,   60},
    {"Rule",          1,    true,    120},
    {"PIT date",      8,    true,    130},
    {"Expire date",   8,    true,    130},
    {"Status",        1,    true,    80},
    {"Size",          3,    false,   90},
    {"Description",   201,  true,    220},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Delete retension set", .command = "delete retset %s ",
     .confirm = "Are you sure you wish to delete this retention set ?"},
    {.form = tactionform::prompted, .caption = "Update retention period", .command = "upd retset %s ret=%s",
     .prompt = "Enter the new retention (# of days or Nolimit)", .rebuild = true},
    {.form = tactionform::opens, .caption = "Show contents of retention set", .opentag = 223},
};
}  // namespace

extern const ttabledef tbl_retsets{
    .tag = 222,
    .text = "select ID,Rulename,PITdate,Expdate,State,Size_mb,Descr from retsets",
    .columns = columns,
    .noun = " retention sets",
    .actions = actions,
};
// clang-format on
