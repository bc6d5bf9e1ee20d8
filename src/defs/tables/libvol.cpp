#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Library",       1001, true,    90},
    {"Volume",        1001, true,    100},
    {"Status",        101,  true,    130},
    {"Last use",      1,    true,    70},
    {"Home element",  1,    false,   80},
    {"Owner",         1101, true,    90},
};

constexpr tfilteritem states[] = {
    {"All states", ""}, {"Private", " and upper(status)='PRIVATE'"}, {"Scratch", " and upper(status)='SCRATCH'"},
    {"Cleaner", " and upper(status)='CLEANER'"},
};
constexpr tfilterdef filters[] = {{"State", states}};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Change volume status to private", .command = "upd libv %s %s stat=priv",
     .col2 = 2, .success = "Status change has been started", .rebuild = true},
    {.form = tactionform::row, .caption = "Change volume status to scratch", .command = "upd libv %s %s stat=scr",
     .col2 = 2, .success = "Status change has been started", .rebuild = true},
    {.form = tactionform::row, .caption = "Check out volume and place in I/O station", .command = "checkout libv %s %s rem=b checkl=n",
     .col2 = 2, .success = "Checkout has been started for all selected volumes"},
    {.form = tactionform::row, .caption = "Check out volume, but leave in library", .command = "checkout libv %s %s rem=no checkl=n",
     .col2 = 2, .success = "Checkout has been started for all selected volumes"},
    {.form = tactionform::dialog, .caption = "Move media", .command = "Tmovemedia_f", .keycol = 2},
    {.form = tactionform::opens, .caption = "Show volume history for this volume", .keycol = 2, .opentag = 92},
};
}  // namespace

// the cleaner text, the totals and the library and owner choices come from the window
extern const ttabledef tbl_libvol{
    .tag = 31,
    .text = "select library_name,volume_name,status,last_use,home_element,owner,cleanings_left,devtype,mediatype"
            " from libvolumes where 1=1%f",
    .columns = columns,
    .noun = " volumes",
    .actions = actions,
    .filters = filters,
};
// clang-format on
