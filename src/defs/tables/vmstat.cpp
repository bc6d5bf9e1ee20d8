#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title                     code  textsort width
    {"Server",                   1,    true,    80},
    {"VM name",                  1,    true,    160},
    {"Node taking backup",       1001, true,    130},
    {"Last backup",              8,    true,    120},
    {"Days since last backup",   22,   false,   80},
    {"FSID",                     1,    false,   50},
    {"Physical",                 3,    false,   80},
    {"Logical",                  3,    false,   80},
    {"Reporting",                3,    false,   80},
    {"Type",                     1,    true,    70},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Decommission VM", .command = "decommission vm %s %s namet=fsid",
     .keycol = 2, .col2 = 5, .confirm = "Are you sure you want to decommission this VM : %s?",
     .success = "Decommission job has been started", .rebuild = true, .textcol = 1},
    {.form = tactionform::row, .caption = "Delete all data for this VM", .command = "del fi %s %s namet=fsid",
     .keycol = 2, .col2 = 5, .confirm = "Are you sure you want to delete all data for this VM : %s?",
     .success = "Deletion job(s) has been started", .rebuild = true, .textcol = 1},
};
}  // namespace

// The VMware machines; the window appends the Hyper-V ones (the same select
// on the file space name) and names the type of each row.
extern const ttabledef tbl_vmstat{
    .tag = 202,
    .text = "select f.filespace_name,f.node_name,backup_end,backup_end,f.filespace_id,o.physical_mb,o.logical_mb,"
            "o.reporting_mb from filespaces f,occupancy o where f.filespace_type='API:TSMVM' and "
            "f.filespace_name=o.filespace_name and f.node_name=o.node_name and o.stgpool_name in "
            "(select stgpool_name from stgpools where pooltype<>'COPY')",
    .columns = columns,
    .noun = " virtual machines",
    .actions = actions,
};
// clang-format on
