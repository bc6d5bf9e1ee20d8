#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Name",          1001, true,    110},
    {"Type",          1,    true,    70},
    {"Address",       1,    true,    110},
    {"Port #",        1,    false,   60},
    {"User name",     1,    true,    90},
    {"Data format",   1,    true,    90},
    {"Online",        1,    true,    50},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::dialog, .caption = "Define datamover", .command = "Tdefdatamover_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Update datamover", .command = "Tupddatamover_f", .keycol = 1, .ondouble = true},
    {.form = tactionform::row, .caption = "Delete datamover", .command = "del datam %s",
     .confirm = "Are you sure you want to delete this datamover ?", .success = "Datamover has been deleted"},
};
}  // namespace

extern const ttabledef tbl_datamovers{
    .tag = 154,
    .text = "select mover_name,type,hl_address,ll_address,user_name,data_format,online from datamovers",
    .columns = columns,
    .noun = " datamovers",
    .actions = actions,
};
// clang-format on
