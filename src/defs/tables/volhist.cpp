#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Date",          8,    true,    130},
    {"Volume",        1,    true,    160},
    {"Type",          1,    true,    90},
    {"Dev. class",    1,    true,    90},
    {"Backup ser.",   1,    false,   70},
    {"Backup oper.",  1,    false,   70},
    {"Vol. seq.",     1,    false,   60},
    {"Location",      1,    true,    100},
    {"Command",       1,    true,    260},
};

constexpr tfilteritem types[] = {
    {"All", ""},
    {"Backupset", " and type='BACKUPSET'"},
    {"Backupfull", " and type='BACKUPFULL'"},
    {"Backupincr", " and type='BACKUPINCR'"},
    {"DBDump", " and type='DBDUMP'"},
    {"DBRpf", " and type='DBRPF'"},
    {"DBSnapshot", " and type='DBSNAPSHOT'"},
    {"Export", " and type='EXPORT'"},
    {"Remote", " and type='REMOTE'"},
    {"RPFile", " and type='RPFILE'"},
    {"RPFSnapshot", " and type='RPFSNAPSHOT'"},
    {"STGDelete", " and type='STGDELETE'"},
    {"STGNew", " and type='STGNEW'"},
    {"STGReuse", " and type='STGREUSE'"},
};
constexpr tfilterdef filters[] = {{"Type", types}};
}  // namespace

extern const ttabledef tbl_volhist{
    .tag = 92,
    .text = "select date_time,volume_name,type,devclass,backup_series,backup_operation,volume_seq,location,command"
            " from volhistory where date_time%p%f",
    .columns = columns,
    .noun = " entries",
    .filters = filters,
    .period = true,
};
// clang-format on
