#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title            code  textsort width
    {"Server",          1,    true,    80},
    {"Name",            1001, true,    110},
    {"Domain",          1001, true,    110},
    {"Active",          1,    true,    50},
    {"Def. mg class",   1001, true,    110},
    {"Description",     201,  true,    200},
};

// "Active": the set is its domain's last activated one
constexpr tstep steps[] = {
    {tstepkind::samemark, 3, 1},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Activate policy set", .command = "act pol %s %s", .keycol = 2, .col2 = 1,
     .success = "Policy set was activated"},
    {.form = tactionform::row, .caption = "Validate policy set", .command = "vali pol %s %s", .keycol = 2, .col2 = 1,
     .success = "Policy set was validated"},
    {.form = tactionform::row, .caption = "Delete policy set", .command = "del pol %s %s", .keycol = 2, .col2 = 1,
     .confirm = "Are you sure you want to delete %s ?", .success = "%s has been deleted", .textcol = 1},
    {.form = tactionform::dialog, .caption = "Define new policy set", .command = "Tdefpol_f", .keycol = 2},
    {.form = tactionform::dialog, .caption = "Update policy set", .command = "Tupdpol_f", .keycol = 2, .col2 = 1, .ondouble = true},
    {.form = tactionform::dialog, .caption = "Export policy set to seq. media", .command = "Texpseq_policy_f", .keycol = 2},
    {.form = tactionform::dialog, .caption = "Export policy set to server", .command = "Texpdir_policy_f", .keycol = 2},
    {.form = tactionform::dialog, .caption = "Import policy set", .command = "Timport_policy_f", .keycol = 2},
};
}  // namespace

extern const ttabledef tbl_policysets{
    .tag = 91,
    .text = "select distinct set_name,p.domain_name,set_last_activated,p.defmgmtclass,p.description from policysets p,domains r where p.domain_name=r.domain_name and set_name<>'ACTIVE'",
    .columns = columns,
    .noun = " policy sets",
    .actions = actions,
    .steps = steps,
};
// clang-format on
