#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width  place
    {"Server",        1,    true,    80, 0},
    {"Rule name",     1201, true,    120, 0},
    {"Description",   201,  true,    200, 0},
    {"Active",        101,  true,    60, 1},
    {"Ret. days",     201,  true,    70, 1},
    {"Start",         8,    true,    130, 1},
    {"Next start",    8,    false,   130, 1},
    {"Style",         1,    true,    80, 2},
    {"Frequency",     1,    true,    80, 2},
    {"Day of week",   1,    true,    80, 2},
    {"Month",         1,    true,    70, 2},
    {"Day of month",  1,    true,    80, 2},
};

constexpr tselcol selcols[] = {
    {"name", 0}, {"descr", 0}, {"isactive", 0}, {"retdays", 0}, {"start", 0}, {"nextstart", 0},
    {"schedstyle", 0}, {"frequency", 0}, {"day_of_week", 0}, {"month", 0}, {"day_of_month", 0},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::dialog, .caption = "Define retention rule", .command = "Tdefretrule_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Update retention rule properties", .command = "Tupdretruleprop_f", .keycol = 1,
     .ondouble = true},
    {.form = tactionform::row, .caption = "Delete retention rule", .command = "delete retrule %s ",
     .confirm = "Are you sure you wish to delete this rule ?"},
};
constexpr const char *tabs[] = {"Base", "Scheduling"};
}  // namespace

extern const ttabledef tbl_retrules{
    .tag = 221,
    .text = " from retrules",
    .selcols = selcols,
    .columns = columns,
    .noun = " retention rules",
    .actions = actions,
    .tabs = tabs,
};
// clang-format on
