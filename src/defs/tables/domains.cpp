#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title               code  textsort width
    {"Server",             1,    true,    80},
    {"Name",               1001, true,    110},
    {"Active policy set",  1001, true,    110},
    {"Default mg class",   1101, true,    110},
    {"# of nodes",         1001, false,   70},
    {"Backup ret.",        201,  false,   70},
    {"Arch. ret.",         201,  false,   70},
    {"Description",        201,  true,    200},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::prompted, .caption = "Copy domain", .command = "copy dom %s %s",
     .prompt = "Enter the name of the new domain copy", .rebuild = true},
    {.form = tactionform::row, .caption = "Delete domain", .command = "del dom %s",
     .confirm = "Are you sure you want to delete %s ?", .success = "%s has been deleted", .textcol = 1},
    {.form = tactionform::dialog, .caption = "Define new domain", .command = "Tdefdom_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Update domain", .command = "Tupddom_f", .keycol = 1, .ondouble = true},
};
}  // namespace

extern const ttabledef tbl_domains{
    .tag = 90,
    .text = "select domain_name,set_last_activated,defmgmtclass,num_nodes,backretention,archretention,description from domains",
    .columns = columns,
    .noun = " domains",
    .actions = actions,
};
// clang-format on
