#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title           code  textsort width
    {"Server",         1,    true,    80},
    {"Session",        1,    false,   60},
    {"State",          1,    true,    90},
    {"Elap. minutes",  1,    false,   90},
    {"Node",           1,    true,    130},
    {"FSID",           1,    false,   45},
    {"FS name",        1,    true,    150},
    {"File spec.",     1,    true,    220},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Cancel session", .command = "cancel session %s"},
    {.form = tactionform::row, .caption = "Cancel restore", .command = "cancel restore %s"},
};
}  // namespace

extern const ttabledef tbl_restores{
    .tag = 18,
    .text = "select session,restore_state,restore_minutes,node_name,filespace_id,filespace_name,filespec from restores",
    .columns = columns,
    .noun = " restore sessions",
    .actions = actions,
};
// clang-format on
