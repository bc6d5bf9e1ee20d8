#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    {"Server", 1, true, 80},
    {"Name", 1001, true, 110},
    {"Description", 201, true, 180},
    {"Address", 201, true, 120},
    {"Last access", 8, true, 120},
    {"Profile", 1001, true, 80},
    {"Ses. sec.", 101, true, 70},
};

constexpr tselcol selcols[] = {
    {"server_name", 0}, {"description", 0}, {"hl_address", 0}, {"lastacc_time", 0}, {"profile", 0},
    {"session_security", 812},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::dialog, .caption = "Define server", .command = "Tdefserv_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Update server", .command = "Tupdserv_f", .keycol = 1, .ondouble = true},
    {.form = tactionform::row, .caption = "Delete server", .command = "del serv %s",
     .confirm = "Are you sure you want to delete this server ?", .success = "Server has been deleted"},
};
}  // namespace

extern const ttabledef tbl_servers{
    .tag = 71,
    .text = " from servers",
    .selcols = selcols,
    .columns = columns,
    .noun = " servers",
    .actions = actions,
};
// clang-format on
