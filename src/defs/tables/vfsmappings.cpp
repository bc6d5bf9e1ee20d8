#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    {"Server", 1, true, 80},
    {"Node", 1001, true, 120},
    {"VFS name", 1, true, 140},
    {"Filesystem", 1, true, 140},
    {"Path", 1, true, 140},
    {"Hex", 1, true, 40},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::dialog, .caption = "Define...", .command = "Tdefvfsmap_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Update...", .command = "Tupdvfsmap_f", .keycol = 1, .col2 = 2, .ondouble = true},
    {.form = tactionform::row, .caption = "Delete", .command = "del virtualfs %s %s", .keycol = 1, .col2 = 2,
     .confirm = "Are you sure you want to delete this entry ?"},
};
}  // namespace

extern const ttabledef tbl_vfsmappings{
    .tag = 39,
    .kind = 'C',
    .text = "select node_name,virtual_fs_name,filespace_name,path,hexadecimal from vfsmappings",
    .columns = columns,
    .noun = " mappings",
    .actions = actions,
};
// clang-format on
