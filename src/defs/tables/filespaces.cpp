#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title               code  textsort width
    {"Server",             1,    true,    80},
    {"Nodename",           1001, true,    120},
    {"Filespace name",     1201, true,    160},
    {"ID",                 1,    false,   40},
    {"Type",               1,    true,    70},
    {"Capacity",           3,    false,   80},
    {"% Utilized",         1,    false,   60},
    {"Last backup",        8,    true,    120},
    {"Last archive",       8,    true,    120},
    {"Last replication",   8,    true,    120},
};

// the replication time came with replication, the archive time later still
constexpr tselcol selcols[] = {
    {"node_name", 0}, {"filespace_name", 0}, {"filespace_id", 0}, {"filespace_type", 0}, {"capacity", 0},
    {"pct_util", 0}, {"backup_end", 0}, {"last_archive_complete", 810}, {"last_repl_comp", 630},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Delete all non space managed data from the filespace", .command = "del fi %s %s namet=fsid",
     .keycol = 1, .col2 = 3, .confirm = "Are you sure you want to delete all non space managed data from the filespace(s)?",
     .success = "Deletion job(s) has been started", .rebuild = true},
    {.form = tactionform::row, .caption = "Delete all space managed data from the filespace", .command = "del fi %s %s t=sp namet=fsid",
     .keycol = 1, .col2 = 3, .confirm = "Are you sure you want to delete all space managed data from the filespace(s)?",
     .success = "Deletion job(s) has been started", .rebuild = true},
    {.form = tactionform::row, .caption = "Delete archive data from the filespace", .command = "del fi %s %s t=ar namet=fsid",
     .keycol = 1, .col2 = 3, .confirm = "Are you sure you want to delete all archive data from this filespace ?",
     .success = "Deletion job has been started", .rebuild = true},
    {.form = tactionform::row, .caption = "Delete backup data from the filespace", .command = "del fi %s %s t=ba namet=fsid",
     .keycol = 1, .col2 = 3, .confirm = "Are you sure you want to delete all backup data from this filespace ?",
     .success = "Deletion job has been started", .rebuild = true},
    {.form = tactionform::dialog, .caption = "Move nodedata", .command = "Tmovenodedata_f", .keycol = 1, .minvers = 52},
};
}  // namespace

extern const ttabledef tbl_filespaces{
    .tag = 150,
    .text = " from filespaces where filespace_id<>888",
    .selcols = selcols,
    .columns = columns,
    .noun = " filespaces",
    .actions = actions,
};
// clang-format on
