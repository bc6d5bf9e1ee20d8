#include "defs/tabledef.h"

// clang-format off
namespace {
// the condition, the value and the reported status are edited in place
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Name",          1,    true,    160},
    {"Activity",      1,    true,    200},
    {"Cond.",         101,  true,    60},
    {"Value",         101,  false,   80},
    {"Rep. status",   101,  true,    90},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::dialog, .caption = "Define statusthreshold", .command = "Tdefstatthresh_f", .keycol = -1},
};
}  // namespace

// the window shows the condition in words and adds the update and the delete
extern const ttabledef tbl_statthresh{
    .tag = 117,
    .text = "select name,activity,condition,value,report_status from tsm_mon_thresholds",
    .columns = columns,
    .noun = " thresholds",
    .actions = actions,
};
// clang-format on
