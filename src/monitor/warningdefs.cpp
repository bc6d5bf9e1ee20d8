// The battery of warnings, one row per slot. A command's "£nn" is the global
// integer setting nn (counted from 1); a flag of 2 or more makes the command's
// first character choose how it runs. Image -8 marks a date-time column.
#include "warnings.h"

namespace {
// clang-format off
const twarningdef defs[warningslots] = {
    {0, 0, 55, "Last database backup older than 24 hours",
     "select last_backup_date from db where last_backup_date<(current_timestamp-1 day)",
     "Last backup date", "-8", "150"},
    {0, 0, 55, "Database usage higher than £ percent",
     "select (used_pages*10)/(usable_pages/10) from db where (used_pages*10)/(usable_pages/10)>£03",
     "Usage in percent", "", "120"},
    {0, 0, 55, "Cache hit is lower than £ percent",
     "select cache_hit_pct from db where abs(cache_hit_pct)<£13",
     "Cache hit percent", "", "120"},
    {0, 0, 55, "Log usage is higher than £ percent",
     "select pct_utilized from log where abs(pct_utilized)>£04",
     "Usage in percent", "", "120"},
    {2, 0, 99, "Nodes without contact to the server in £ hours",
     "3select node_name,lastacc_time from nodes where lastacc_time<(current_timestamp-£05 hour) and nodetype='CLIENT'",
     "Nodename,Last access time", "-1,-8", "120,150"},
    {2, 0, 99, "Filespaces that have not completed their backup within the last £ days",
     "3select node_name,filespace_name,backup_end from filespaces where backup_end<(current_timestamp-£06 day)",
     "Nodename,Filespace,Last backup", "-1,-1,-8", "120,150,150"},
    {0, 0, 99, "Failed processes within the last 3 hours",
     "select number,start_time,end_time,activity,entity from summary where start_time>(current_timestamp-3 hour) "
     "and activity is not NULL and activity<>'TAPE MOUNT' and commmeth is NULL and successful='NO'",
     "Proc. #,Start time,End time,Activity,Detail", "-1,-8,-8,-1,-1", "80,150,150,200,200"},
    {0, 0, 99, "DISK pools with usage higher than £ percent",
     "select stgpool_name,pct_utilized from stgpools where devclass='DISK' and pct_utilized>£15",
     "Storage pool name,Usage in percent", "", "150,150"},
    {0, 0, 99, "Unavailable volumes",
     "select volume_name,stgpool_name from volumes where access='UNAVAILABLE'",
     "Volume name,Storage pool name", "", "150,150"},
    {0, 0, 99, "Volumes with more than £ read errors",
     "select volume_name,stgpool_name,read_errors from volumes where read_errors>£11",
     "Volume name,Storage pool name,Errors", "", "150,150,120"},
    {0, 0, 99, "Volumes with more than £ write errors",
     "select volume_name,stgpool_name,write_errors from volumes where write_errors>£12",
     "Volume name,Storage pool name,Errors", "", "150,150,120"},
    {0, 0, 99, "Volumes less than £ percent utilized",
     "select volume_name,stgpool_name,pct_reclaim from volumes where status='FULL' and (100-pct_reclaim)<£07",
     "Volume name,Storage pool name,Percent reclaimable", "", "150,150,150"},
    {1, 0, 99, "Drives not online",
     "select library_name,drive_name from drives where online<>'YES'",
     "Library,Drive", "", "150,150"},
    {1, 0, 99, "Pathes not online",
     "select source_type,source_name,destination_type,destination_name,library_name,device from paths "
     "where online<>'YES'",
     "Src. type,Src. name,Dest. type,Dest. name,Library,Drive", "", "100,120,100,120,120,120"},
    {0, 0, 99, "Servers/Storage agents that have not been in contact for 2 hours",
     "select server_name,description,hl_address,lastacc_time from servers where lastacc_time<(current_timestamp-2 hour) "
     "and server_name not in (select server_name from status)",
     "Name,Description,Address,Last access", "-1,-1,-1,-8", "120,150,120,120"},
    {2, 0, 99, "Storagepools that have used more than £ percent of their maxscratch allocation",
     "1£08",
     "Storage pool name,Max. scratch allowed,Scratch used,Percent used", "", "150,120,120,120"},
    {3, 0, 99, "Libraries with less than £ percent scratch volumes left",
     "2£09",
     "Library,Scratch volumes left,Percent left", "", "150,120,120"},
    // the two query commands: their date-times are the scheduled and the actual start
    {0, 0, 99, "Administrative schedules that have not completed within the last 6 hours",
     "q ev * t=a exc=y begint=-6:00 endd=today",
     "Scheduled start,Actual start,Schedule name,Status", "-8,-8,-1,-1", "150,120,120,120"},
    {0, 0, 99, "Client schedules that have not completed within the last 6 hours",
     "q ev * * exc=y begint=-6:00 endd=today",
     "Scheduled start,Actual start,Schedule name,Node name,Status", "-8,-8,-1,-1,-1", "150,120,120,120,120"},
    {}, {}, {}, {},
};
// clang-format on
}  // namespace

std::span<const twarningdef> warningdefs() { return defs; }
