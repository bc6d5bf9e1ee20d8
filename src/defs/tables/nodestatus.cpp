#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title                        code  textsort width
    {"Server",                      1,    true,    80},
    {"Nodename",                    1001, true,    120},
    {"Domain",                      1001, true,    100},
    {"Comment",                     15,   true,    70},
    {"Last access (days since)",    25,   false,   90},
    {"Password set (days since)",   25,   false,   90},
    {"PW. Exp.",                    201,  false,   60},
    {"Locked",                      1,    true,    50},
    {"Decom.",                      1,    true,    50},
    {"Decom. date (Days since)",    25,   false,   90},
};

constexpr tfilteritem which[] = {
    {"All", ""},
    {"Locked", " where locked='YES'"},
    {"Decommissioned", " where decomm_state='YES'"},
};
constexpr tfilterdef filters[] = {{"Show", which}};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Decommission node", .command = "decommission node %s",
     .confirm = "Are you sure you want to decommission node %s ?", .success = "Node has been decommissioned.",
     .rebuild = true, .textcol = 1},
    {.form = tactionform::row, .caption = "Lock node", .command = "lock node %s", .success = "Node has been locked", .rebuild = true},
    {.form = tactionform::row, .caption = "Unlock node", .command = "unlock node %s", .success = "Node has been unlocked", .rebuild = true},
    {.form = tactionform::row, .caption = "Reset password expiration period", .command = "reset passexp node=%s",
     .confirm = "Are you sure you want to reset ?", .success = "Password expiration period has been reset...", .rebuild = true},
    {.form = tactionform::opens, .caption = "Show node data summary", .opentag = 32},
};
}  // namespace

// the comment column is drawn from the collector's comments, so the select
// leaves it empty
extern const ttabledef tbl_nodestatus{
    .tag = 213,
    .text = "select node_name,domain_name,'',lastacc_time,pwset_time,passexp,locked,decomm_state,decomm_date from nodes%f",
    .columns = columns,
    .noun = " nodes",
    .actions = actions,
    .filters = filters,
};
// clang-format on
