#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    {"Server", 1, true, 80},
    {"Name", 1001, true, 120},
    {"Description", 201, true, 160},
    {"Command", 201, true, 200},
    {"Start time", 201, true, 70},
    {"Active", 101, true, 50},
    {"Style", 101, true, 70},
    {"Period", 201, false, 50},
    {"Period unit", 101, true, 70},
    {"Day of week", 101, true, 80},
    {"Month", 101, true, 60},
    {"Day of month", 201, true, 70},
    {"Week of month", 101, true, 70},
    {"Profile", 1, true, 70},
    {"Start date", 21, true, 90},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Set to active", .command = "upd sch %s t=a active=yes",
     .confirm = "Are you sure you want to set this/these schedule(s) to active ?"},
    {.form = tactionform::row, .caption = "Set to inactive", .command = "upd sch %s t=a active=no",
     .confirm = "Are you sure you want to set this/these schedule(s) to inactive ?"},
    {.form = tactionform::row, .caption = "Delete schedule", .command = "del sch %s t=a",
     .confirm = "Are you sure you want to delete %s ?", .success = "%s has been deleted", .textcol = 1},
    {.form = tactionform::dialog, .caption = "Define  new schedule", .command = "Tdefschedadm53_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Update schedule", .command = "Tupdschedadm53_f", .keycol = 1, .ondouble = true},
    {.form = tactionform::dialog, .caption = "Copy schedule", .command = "Tadmsched_cop_f", .keycol = 1},
};
}  // namespace

extern const ttabledef tbl_adminschedules{
    .tag = 109,
    .text = "select schedule_name,description,command,starttime,active,sched_style,period,perunits,dayofweek,enh_month,dayofmonth,weekofmonth,profile,startdate from admin_schedules",
    .columns = columns,
    .noun = " schedules",
    .actions = actions,
};
// clang-format on
