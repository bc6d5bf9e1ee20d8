#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title                        code  textsort width
    {"Server",                      1,    true,    80},
    {"Date time",                   16,   true,    130},
    {"Storage pool",                1,    true,    100},
    {"Node",                        1,    true,    120},
    {"Filespace",                   1,    true,    150},
    {"FSID",                        1,    false,   50},
    {"Dedup %",                     1,    false,   60},
    {"Total data protected",        3,    false,   90},
    {"Total space used",            3,    false,   90},
    {"Total space saved",           3,    false,   90},
    {"Pct. saved",                  1,    false,   60},
    {"Non-dedup ext. count",        1,    false,   80},
    {"Non-dedup ext. space used",   2,    false,   90},
    {"Unique ext. count",           1,    false,   80},
    {"Unique ext. space used",      2,    false,   90},
    {"Shared ext. count",           1,    false,   80},
    {"Shared ext. data protected",  2,    false,   90},
    {"Shared ext. space used",      2,    false,   90},
};

// the newest statistics of each pool, node and file space
constexpr tfilteritem which[] = {
    {"All statistics", ""},
    {"Only last statistics",
     " and date_time=(select max(date_time) from dedupstats l where l.stgpool_name=d.stgpool_name"
     " and l.node_name=d.node_name and l.filespace_id=d.filespace_id)"},
};
constexpr tfilterdef filters[] = {{"Statistics", which}};

constexpr tactiondef actions[] = {
    {.form = tactionform::dialog, .caption = "Generate dedupstats", .command = "Tgeneratededupstats_f", .keycol = 2},
    {.form = tactionform::dialog, .caption = "Delete dedupstats", .command = "Tdeletededupstats_f", .keycol = 2},
};
}  // namespace

extern const ttabledef tbl_dedupstats{
    .tag = 209,
    .text = "select date_time,stgpool_name,node_name,filespace_name,filespace_id,dedup_pct,protected_mb,physical_mb,"
            "total_saved_mb,total_saved_pct,non_dedup_count,non_dedup_size,unique_count,unique_size,shared_count,"
            "shared_logsize,shared_physize from dedupstats d where 1=1%f"
            " order by stgpool_name,node_name,filespace_id,date_time desc",
    .columns = columns,
    .noun = " statistics",
    .actions = actions,
    .filters = filters,
};
// clang-format on
