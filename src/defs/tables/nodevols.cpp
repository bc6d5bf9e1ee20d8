#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Nodename",      1001, true,    140},
    {"Volume",        1001, true,    120},
    {"Storagepool",   1001, true,    110},
    {"Backup type",   1,    true,    80},
    {"Access",        101,  true,    90},
    {"Status",        1,    true,    70},
    {"Location",      201,  true,    100},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Read/Write", .command = "upd vol %s acc=readw", .keycol = 2,
     .success = "Status of %s has changed", .rebuild = true, .textcol = 2},
    {.form = tactionform::row, .caption = "Read only", .command = "upd vol %s acc=reado", .keycol = 2,
     .success = "Status of %s has changed", .rebuild = true, .textcol = 2},
    {.form = tactionform::row, .caption = "Unavailable", .command = "upd vol %s acc=unavail", .keycol = 2,
     .success = "Status of %s has changed", .rebuild = true, .textcol = 2},
    {.form = tactionform::row, .caption = "Offsite", .command = "upd vol %s acc=offsite", .keycol = 2,
     .success = "Status of %s has changed", .rebuild = true, .textcol = 2},
    {.form = tactionform::row, .caption = "Audit volume fix=no", .command = "audit vol %s fix=no", .keycol = 2,
     .success = "Audit started"},
    {.form = tactionform::row, .caption = "Audit volume fix=yes", .command = "audit vol %s fix=yes", .keycol = 2,
     .success = "Audit started"},
    {.form = tactionform::row, .caption = "Move data to other volumes in same stgpool", .command = "move data %s", .keycol = 2},
    {.form = tactionform::dialog, .caption = "Move data to another stgpool ...", .command = "Tmovedata_f", .keycol = 2},
    {.form = tactionform::opens, .caption = "Show contents of volume", .keycol = 2, .opentag = 43},
};
}  // namespace

// the window narrows it to one node or one collocation group's nodes
extern const ttabledef tbl_nodevols{
    .tag = 12,
    .text = "select node_name,r.volume_name,r.stgpool_name,copy_type,access,status,location from volumeusage r,volumes p"
            " where r.volume_name=p.volume_name"
            " group by node_name,copy_type,r.volume_name,r.stgpool_name,access,status,location",
    .columns = columns,
    .noun = " volumes",
    .actions = actions,
};
// clang-format on
