#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title            code  textsort width
    {"Server",          1,    true,    80},
    {"Volume",          1001, true,    120},
    {"Status",          1,    true,    70},
    {"% Reclaimable",   1,    false,   90},
    {"% Utilized",      1,    false,   80},
    {"Access",          1,    true,    90},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Move data to other volumes in same storage pool (with aggregate reconstruction)",
     .command = "move data %s recons=yes", .success = "Move data has been started"},
    {.form = tactionform::row, .caption = "Move data to other volumes in same storage pool (without aggregate reconstruction)",
     .command = "move data %s recons=no", .success = "Move data has been started"},
    {.form = tactionform::dialog, .caption = "Migrate storage pool", .command = "Tmigrstg_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Reclaim storage pool", .command = "Treclstg_f", .keycol = -1},
};
}  // namespace

// the window puts the chosen pool in place of "%s"
extern const ttabledef tbl_reclanal{
    .tag = 65,
    .text = "select volume_name,status,pct_reclaim,pct_utilized,access from volumes where (status='FILLING' or"
            " status='FULL') and stgpool_name='TAPEPOOL' order by pct_reclaim",
    .columns = columns,
    .noun = " volumes",
    .actions = actions,
};
// clang-format on
