#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title           code  textsort width
    {"Server",         1,    true,    80},
    {"Pool name",      1001, true,    130},
    {"% Migratable",   12,   false,   80},
    {"Hi limit",       212,  false,   60},
    {"Lo limit",       212,  false,   60},
    {"Migrating",      12,   true,    70},
    {"MB migrated",    12,   false,   80},
    {"Reclaim %",      212,  false,   70},
    {"Reclaiming",     12,   true,    70},
    {"Recl. Procs.",   212,  false,   70},
    {"Offsite limit",  212,  false,   80},
    {"Reuse delay",    212,  false,   70},
};

// the value is in the item; each item rebuilds once the pool is updated
constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Set reclaim to 100 %", .command = "upd stg %s recl=100"},
    {.form = tactionform::row, .caption = "Set reclaim to 90 %", .command = "upd stg %s recl=90"},
    {.form = tactionform::row, .caption = "Set reclaim to 80 %", .command = "upd stg %s recl=80"},
    {.form = tactionform::row, .caption = "Set reclaim to 70 %", .command = "upd stg %s recl=70"},
    {.form = tactionform::row, .caption = "Set reclaim to 60 %", .command = "upd stg %s recl=60"},
    {.form = tactionform::row, .caption = "Set reclaim to 50 %", .command = "upd stg %s recl=50"},
    {.form = tactionform::row, .caption = "Set reclaim to 40 %", .command = "upd stg %s recl=40"},
    {.form = tactionform::row, .caption = "Set reclaim to 30 %", .command = "upd stg %s recl=30"},
    {.form = tactionform::row, .caption = "Set reclaim to 20 %", .command = "upd stg %s recl=20"},
    {.form = tactionform::row, .caption = "Set reclaim to 10 %", .command = "upd stg %s recl=10"},
    {.form = tactionform::row, .caption = "Set high limit to 100 %", .command = "upd stg %s hi=100"},
    {.form = tactionform::row, .caption = "Set high limit to 90 %", .command = "upd stg %s hi=90"},
    {.form = tactionform::row, .caption = "Set high limit to 80 %", .command = "upd stg %s hi=80"},
    {.form = tactionform::row, .caption = "Set high limit to 70 %", .command = "upd stg %s hi=70"},
    {.form = tactionform::row, .caption = "Set high limit to 60 %", .command = "upd stg %s hi=60"},
    {.form = tactionform::row, .caption = "Set high limit to 50 %", .command = "upd stg %s hi=50"},
    {.form = tactionform::row, .caption = "Set high limit to 40 %", .command = "upd stg %s hi=40"},
    {.form = tactionform::row, .caption = "Set high limit to 30 %", .command = "upd stg %s hi=30"},
    {.form = tactionform::row, .caption = "Set high limit to 20 %", .command = "upd stg %s hi=20"},
    {.form = tactionform::row, .caption = "Set high limit to 10 %", .command = "upd stg %s hi=10"},
    {.form = tactionform::row, .caption = "Set high limit to 1 %", .command = "upd stg %s hi=1"},
    {.form = tactionform::row, .caption = "Set low limit to 99 %", .command = "upd stg %s lo=99"},
    {.form = tactionform::row, .caption = "Set low limit to 90 %", .command = "upd stg %s lo=90"},
    {.form = tactionform::row, .caption = "Set low limit to 80 %", .command = "upd stg %s lo=80"},
    {.form = tactionform::row, .caption = "Set low limit to 70 %", .command = "upd stg %s lo=70"},
    {.form = tactionform::row, .caption = "Set low limit to 60 %", .command = "upd stg %s lo=60"},
    {.form = tactionform::row, .caption = "Set low limit to 50 %", .command = "upd stg %s lo=50"},
    {.form = tactionform::row, .caption = "Set low limit to 40 %", .command = "upd stg %s lo=40"},
    {.form = tactionform::row, .caption = "Set low limit to 30 %", .command = "upd stg %s lo=30"},
    {.form = tactionform::row, .caption = "Set low limit to 20 %", .command = "upd stg %s lo=20"},
    {.form = tactionform::row, .caption = "Set low limit to 10 %", .command = "upd stg %s lo=10"},
    {.form = tactionform::row, .caption = "Set low limit to 0 %", .command = "upd stg %s lo=0"},
};
}  // namespace

extern const ttabledef tbl_migrrecl{
    .tag = 54,
    .text = "select stgpool_name,pct_migr,highmig,lowmig,migr_running,migr_mb,reclaim,recl_running,reclaimprocess,"
            "offsiterclmlimit,reusedelay from stgpools",
    .columns = columns,
    .noun = " storage pools",
    .actions = actions,
};
// clang-format on
