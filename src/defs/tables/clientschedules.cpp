#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title            code  textsort width
    {"Server",          1,    true,    80},
    {"Domain",          1001, true,    100},
    {"Name",            1001, true,    120},
    {"Action",          1,    true,    80},
    {"Style",           101,  true,    70},
    {"Start time",      201,  true,    70},
    {"Period",          201,  false,   50},
    {"Period unit",     101,  true,    70},
    {"Duration",        201,  false,   60},
    {"Dur. unit",       101,  true,    70},
    {"Day of week",     101,  true,    80},
    {"Month",           101,  true,    60},
    {"Day of month",    101,  true,    70},
    {"Week of month",   101,  true,    70},
    {"Expiration",      21,   true,    90},
    {"# of clients",    1001, false,   70},
    {"Objects",         1,    true,    200},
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
}  // namespace

extern const ttabledef tbl_clientschedules{
    .tag = 110,
    .text = "select domain_name,schedule_name,action,sched_style,starttime,period,perunits,duration,durunits,dayofweek,enh_month,dayofmonth,weekofmonth,expiration,expiration,objects,options from client_schedules",
    .columns = columns,
    .noun = " schedules",
    .actions = actions,
    .fills = fills,
};
// clang-format on
