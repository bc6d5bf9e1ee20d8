#include "defs/tabledef.h"

// clang-format off
namespace {
// the rows as they come; the window shows them per node on pages of their own
constexpr tcoldef columns[] = {
    // title        code  textsort width
    {"Server",      1,    true,    80},
    {"Nodename",    1001, true,    120},
    {"Severity",    1,    true,    60},
    {"Date/Time",   9,    false,   130},
    {"Message",     11,   true,    500},
};
}  // namespace

extern const ttabledef tbl_tdpmessages{
    .tag = 53,
    .kind = 'S',
    .text = "select nodename,severity,date_time,message from actlog where nodename in (select node_name from filespaces where (filespace_type like '%API%') or (filespace_type='VSS' and (filespace_name not like '%SystemState%') and (filespace_name not like '%Hyper-V%')) group by node_name) and date_time%p order by nodename",
    .columns = columns,
    .noun = " messages",
    .period = true,
};
// clang-format on
