#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Option",        1,    true,    150},
    {"Description",   1,    true,    260},
    {"Value",         201,  true,    200},
};
}  // namespace

// one row per option: the window reads the option names from the catalogue,
// their values and the managed pools itself
extern const ttabledef tbl_drmsettings{
    .tag = 152,
    .text = "select colname,remarks from columns where tabname='DRMSTATUS' order by colname",
    .columns = columns,
    .noun = " options",
};
// clang-format on
