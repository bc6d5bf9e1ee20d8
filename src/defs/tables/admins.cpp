#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title             code  textsort width
    {"Server",           1,    true,    80},
    {"Name",             1201, true,    110},
    {"Contact",          201,  true,    160},
    {"Sys",              1,    true,    35},
    {"Pol",              1,    true,    35},
    {"Sto",              1,    true,    35},
    {"Ope",              1,    true,    35},
    {"Cli. acc.",        1,    true,    60},
    {"Cli. own.",        1,    true,    60},
    {"Locked",           1,    true,    50},
    {"Last access",      8,    true,    120},
    {"Passw. exp.",      201,  false,   70},
    {"Password set",     8,    true,    120},
    {"Profile",          1,    true,    80},
    {"SSL req.",         101,  true,    60},
    {"Sess. Security",   101,  true,    90},
};

// the columns in the order the window shows them
constexpr tselcol selcols[] = {
    {"admin_name", 0}, {"contact", 0}, {"system_priv", 0}, {"policy_priv", 0}, {"storage_priv", 0},
    {"operator_priv", 0}, {"client_access", 0}, {"client_owner", 0}, {"locked", 0}, {"lastacc_time", 0},
    {"passexp", 0}, {"pwset_time", 0}, {"profile", 0}, {"ssl_required", 812}, {"session_security", 812},
};

constexpr tstep steps[] = {
    {tstepkind::privmark, 3, 8},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Lock admin", .command = "lock admin %s", .success = "Admin(s) is being locked"},
    {.form = tactionform::row, .caption = "Unlock admin", .command = "unlock admin %s", .success = "Admin(s) is being unlocked"},
    {.form = tactionform::row, .caption = "Reset password expiration period", .command = "reset passexp admin=%s",
     .success = "Admin(s) is being reset", .minvers = 710},
    {.form = tactionform::row, .caption = "Delete admin", .command = "rem admin %s", .confirm = "Are you sure you want to delete ?",
     .success = "Admin(s) is being deleted"},
    {.form = tactionform::row, .caption = "Delete admin and sync LDAP", .command = "rem admin %s sync=yes",
     .confirm = "Are you sure you want to delete ?", .success = "Admin(s) is being deleted", .minvers = 710},
    {.form = tactionform::prompted, .caption = "Rename admin", .command = "ren admin %s %s", .prompt = "Enter the new name of the administrator", .rebuild = true},
    {.form = tactionform::prompted, .caption = "Rename admin and sync LDAP", .command = "ren admin %s %s sync=y",
     .prompt = "Enter the new name of the administrator", .rebuild = true, .minvers = 710},
    {.form = tactionform::dialog, .caption = "Register new admin", .command = "Tregadmin_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Update admin", .command = "Tupdadmin_f", .keycol = 1, .ondouble = true},
    {.form = tactionform::dialog, .caption = "Grant authority", .command = "Tgrantauth_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Revoke authority", .command = "Trevoauth_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Export admin to seq. media", .command = "Texpseq_admin_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Export admin to server", .command = "Texpdir_admin_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Import admin", .command = "Timport_admin_f", .keycol = 1},
};
}  // namespace

extern const ttabledef tbl_admins{
    .tag = 89,
    .text = " from admins where admin_name<>'SERVER_CONSOLE'",
    .selcols = selcols,
    .columns = columns,
    .noun = " administrators",
    .actions = actions,
    .steps = steps,
};
// clang-format on
