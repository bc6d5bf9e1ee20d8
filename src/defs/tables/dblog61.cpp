#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Location",      1,    true,    260},
    {"Total space",   3,    false,   100},
    {"Used space",    3,    false,   100},
    {"Free space",    3,    false,   100},
};

constexpr treqvariant variants[] = {
    {0, "select database_name,tot_file_system_mb,used_db_space_mb,free_space_mb,total_pages,usable_pages,used_pages,"
        "free_pages,buff_hit_ratio,total_buff_req,sort_overflow,pkg_hit_ratio,last_reorg,full_dev_class,"
        "num_backup_incr,last_backup_date from db"},
    {713, "select database_name,tot_file_system_mb,used_db_space_mb,free_space_mb,total_pages,usable_pages,used_pages,"
          "free_pages,buff_hit_ratio,total_buff_req,sort_overflow,pkg_hit_ratio,last_reorg,full_dev_class,"
          "num_backup_incr,last_backup_date,num_backup_streams from db"},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::dialog, .caption = "Backup DB ...", .command = "Tbackupdb_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Set DB recovery...", .command = "Tsetdbrecovery_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Extend DB space", .command = "Textdbspace_f", .keycol = -1},
};
}  // namespace

// the database row and the log rows are made by the window from this and the log select
extern const ttabledef tbl_dblog61{
    .tag = 181,
    .variants = variants,
    .columns = columns,
    .noun = " locations",
    .actions = actions,
};
// clang-format on
