#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title            code  textsort width  place
    {"Server",          1,    true,    80, 0},
    {"Domain",          1001, true,    100, 0},
    {"Name",            1001, true,    120, 0},
    {"Action",          1,    true,    80, 0},
    {"Style",           101,  true,    70, 1},
    {"Start time",      201,  true,    70, 1},
    {"Period",          201,  false,   50, 1},
    {"Period unit",     101,  true,    70, 1},
    {"Duration",        201,  false,   60, 1},
    {"Dur. unit",       101,  true,    70, 1},
    {"Day of week",     101,  true,    80, 1},
    {"Month",           101,  true,    60, 1},
    {"Day of month",    101,  true,    70, 1},
    {"Week of month",   101,  true,    70, 1},
    {"Expiration",      21,   true,    90, 1},
    {"# of clients",    1001, false,   70, 1},
    {"Objects",         1,    true,    200, 2},
};

// the second expiration stands where the association count goes
constexpr tfilldef fills[] = {
    {.text = "select domain_name,schedule_name,count(*) from associations group by domain_name,schedule_name",
     .keycol = 1, .keycol2 = 2, .target = 15, .none = "0"},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Delete schedule(s)", .command = "del sch %s %s", .keycol = 1, .col2 = 2,
     .confirm = "Are you sure you want to delete ?", .success = "Schedule(s) is being deleted"},
    {.form = tactionform::dialog, .caption = "Define new schedule", .command = "Tdefschedcli53_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Update schedule", .command = "Tupdschedcli53_f", .keycol = 1, .col2 = 2, .ondouble = true},
    {.form = tactionform::dialog, .caption = "Copy schedule", .command = "Tclisched_cop_f", .keycol = 1, .col2 = 2},
    {.form = tactionform::dialog, .caption = "Define onetime client action", .command = "Tdefcliaction_f", .keycol = 1},
};
constexpr const char *tabs[] = {"Data 1", "Data 2"};
}  // namespace

extern const ttabledef tbl_clientschedules{
    .tag = 110,
    .text = "select domain_name,schedule_name,action,sched_style,starttime,period,perunits,duration,durunits,dayofweek,enh_month,dayofmonth,weekofmonth,expiration,expiration,objects,options from client_schedules",
    .columns = columns,
    .noun = " schedules",
    .actions = actions,
    .fills = fills,
    .tabs = tabs,
};
// clang-format on
