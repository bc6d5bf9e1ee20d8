#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    {"Server", 1, true, 80},
    {"Target node", 1001, true, 140},
    {"Agent node", 1001, true, 140},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::dialog, .caption = "Grant authority", .command = "Tgrantproxy_f", .keycol = 1},
    {.form = tactionform::row, .caption = "Revoke authority", .command = "revoke prox ta=%s ag=%s", .keycol = 1, .col2 = 2,
     .success = "Authority has been revoked"},
};
}  // namespace

extern const ttabledef tbl_proxynodes{
    .tag = 27,
    .text = "select node_name,proxy_agent from nodes where proxy_agent<>''",
    .columns = columns,
    .noun = " proxy nodes",
    .actions = actions,
};
// clang-format on
