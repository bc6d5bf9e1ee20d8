#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title             code  textsort width
    {"Server",           1,    true,    80},
    {"Schedule name",    1,    true,    130},
    {"VM name",          1,    true,    130},
    {"Start",            9,    true,    125},
    {"Stop",             9,    true,    125},
    {"Success",          6,    true,    55},
    {"Activity",         1,    true,    90},
    {"Act. type",        1,    true,    90},
    {"Data amount",      2,    false,   100},
    {"Node backing up",  1,    true,    130},
};

// Before the extended summary the server keeps no virtual machine name or
// backup type: the backups of the nodes that hold virtual machine file spaces.
constexpr treqvariant variants[] = {
    {0,   "select schedule_name,'',start_time,end_time,successful,activity,'',bytes,entity from summary where "
          "activity='BACKUP' and entity in (select node_name from filespaces where filespace_type='API:TSMVM' or "
          "filespace_name like '%Hyper-V%' group by node_name) and start_time%p"},
    {710, "select schedule_name,sub_entity,start_time,end_time,successful,activity,activity_type,bytes,entity from "
          "summary_extended where (activity_details='VMware' or activity_details like '%Hyper%') and start_time%p"},
};
}  // namespace

extern const ttabledef tbl_vmschedstat{
    .tag = 205,
    .variants = variants,
    .columns = columns,
    .noun = " rows",
    .period = true,
};
// clang-format on
