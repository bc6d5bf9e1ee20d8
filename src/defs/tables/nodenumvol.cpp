#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Nodename",      1001, true,    140},
    {"Filespace",     1001, true,    180},
    {"FSID",          1,    false,   50},
    {"Total",         1001, false,   60},
    {"Storage pool",  1001, true,    120},
};
}  // namespace

// The counts are per storage pool as well; the pool comes last so that the
// node's columns keep their places.
extern const ttabledef tbl_nodenumvol{
    .tag = 26,
    .text = "select node_name,filespace_name,filespace_id,count(*),stgpool_name from volumeusage"
            " group by node_name,filespace_name,stgpool_name,filespace_id",
    .columns = columns,
    .noun = " filespaces",
};
// clang-format on
