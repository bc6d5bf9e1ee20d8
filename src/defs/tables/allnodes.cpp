#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title                         code  textsort width  place
    {"Server",                       1,    true,    80, 0},
    {"Nodename",                     1201, true,    120, 0},
    {"Domain",                       1101, true,    100, 1},
    {"Comment",                      15,   true,    70, 1},
    {"Comp.",                        101,  true,    50, 1},
    {"Last access",                  8,    true,    120, 1},
    {"Option set",                   1101, true,    80, 1},
    {"Max. MP",                      201,  false,   50, 1},
    {"Locked",                       1,    true,    50, 1},
    {"Type",                         1,    true,    60, 1},
    {"Col. group",                   1,    true,    90, 1},
    {"IP address",                   1,    true,    100, 1},
    {"TCP name",                     1,    true,    100, 1},
    {"Contact",                      201,  true,    120, 2},
    {"E-mail",                       201,  true,    120, 2},
    {"Reg. by.",                     1,    true,    70, 2},
    {"Reg. time",                    8,    true,    120, 2},
    {"Password set (days since)",    25,   false,   80, 2},
    {"Last received",                2,    false,   90, 2},
    {"Deduplication",                101,  true,    90, 2},
    {"Sess. Sec.",                   101,  true,    70, 2},
    {"Repl.State",                   1,    true,    70, 2},
    {"Decomm.",                      1,    true,    60, 2},
    {"Decomm. date (days since)",    25,   false,   80, 2},
    {"Platform",                     1,    true,    100, 3},
    {"OS",                           1,    true,    160, 3},
    {"OS level",                     1,    true,    70, 3},
    {"Hypervisor",                   1,    true,    80, 3},
    {"Products",                     1,    true,    70, 3},
    {"Client level",                 1,    true,    70, 3},
    {"App. level",                   1,    true,    70, 3},
    {"P. Vendor",                    1,    true,    90, 3},
    {"P. Brand",                     1,    true,    140, 3},
    {"P. Model",                     1,    true,    70, 3},
    {"P. Type",                      1,    true,    60, 3},
};

// in the order the window shows them; the version parts are joined by the server
constexpr tselcol selcols[] = {
    {"node_name", 0}, {"domain_name", 0}, {"''", 0}, {"compression", 0}, {"lastacc_time", 0}, {"option_set", 0},
    {"max_mp_allowed", 0}, {"locked", 0}, {"nodetype", 0}, {"collocgroup_name", 0}, {"tcp_address", 0},
    {"tcp_name", 0}, {"contact", 0}, {"email_address", 630}, {"reg_admin", 630}, {"reg_time", 630},
    {"pwset_time", 630}, {"lastsess_recvd", 630}, {"deduplication", 630}, {"session_security", 812},
    {"repl_state", 630}, {"decomm_state", 713}, {"decomm_date", 713}, {"platform_name", 0},
    {"client_os_name", 630}, {"client_os_level", 0}, {"hypervisor", 630}, {"client_products", 630},
    {"trim(char(client_version))||'.'||trim(char(client_release))||'.'||trim(char(client_level))||'.'||trim(char(client_sublevel))", 0},
    {"trim(char(application_version))||'.'||trim(char(application_release))||'.'||trim(char(application_level))||'.'||trim(char(application_sublevel))", 710},
    {"pvendor", 630}, {"pbrand", 630}, {"pmodel", 630}, {"ptype", 630},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Lock node", .command = "lock node %s", .success = "Node(s) has been locked"},
    {.form = tactionform::row, .caption = "Unlock node", .command = "unlock node %s", .success = "Node(s) has been unlocked"},
    {.form = tactionform::row, .caption = "Decommission node", .command = "decommission node %s",
     .confirm = "Are you sure you want to decommission node %s ?", .success = "Node has been decommissioned.", .minvers = 713, .textcol = 1},
    {.form = tactionform::row, .caption = "Reset password expiration period", .command = "reset passexp node=%s",
     .confirm = "Are you sure you want to reset ?", .success = "Password has been reset...", .minvers = 710},
    {.form = tactionform::row, .caption = "Remove node", .command = "rem node %s",
     .confirm = "Are you sure you want to remove %s ?", .success = "Node(s) has been removed...", .textcol = 1},
    {.form = tactionform::row, .caption = "Remove node and sync LDAP", .command = "rem node %s sync=yes",
     .confirm = "Are you sure you want to remove %s ?", .success = "Node(s) has been removed...", .minvers = 710, .textcol = 1},
    {.form = tactionform::prompted, .caption = "Rename node", .command = "ren node %s %s", .prompt = "Enter the new name of the node", .rebuild = true},
    {.form = tactionform::prompted, .caption = "Rename node and sync LDAP", .command = "ren node %s %s sync=y",
     .prompt = "Enter the new name of the node", .rebuild = true, .minvers = 710},
    {.form = tactionform::row, .caption = "Convert archive", .command = "convert archive %s", .success = "Archive conversion has started", .minvers = 62},
    {.form = tactionform::row, .caption = "Undo Archive conversion", .command = "undo archconv %s",
     .success = "Undo of archive conversion has started", .minvers = 62},
    {.form = tactionform::dialog, .caption = "Register new node", .command = "Tregnode_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Update node", .command = "Tupdnode_f", .keycol = 1, .ondouble = true},
    {.form = tactionform::dialog, .caption = "Copy node", .command = "Tcopynode_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Deactivate data", .command = "Tdeactivatedata_f", .keycol = 1, .minvers = 63},
    {.form = tactionform::dialog, .caption = "Export node to seq. media", .command = "Texpseq_node_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Export node to server", .command = "Texpdir_node_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Import node", .command = "Timport_node_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Generate backupset", .command = "Tgenbackupset_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Move nodedata", .command = "Tmovenodedata_f", .keycol = 1, .minvers = 52},
    {.form = tactionform::opens, .caption = "Show node data summary", .opentag = 32},
};
constexpr const char *tabs[] = {"Basic", "Environment", "Additional"};
// the day series the collector keeps per row, shown as they are
constexpr thistorydef histories[] = {
    {"n_", "Logical occupancy (GB)", true},
    {"np_", "Physical occupancy (GB)", true},
    {"nf_", "Stored files", true},
};
}  // namespace

extern const ttabledef tbl_allnodes{
    .tag = 20,
    .frame = 1,
    .text = " from nodes order by node_name",
    .selcols = selcols,
    .columns = columns,
    .noun = " nodes",
    .actions = actions,
    .tabs = tabs,
    .histories = histories,
};
// clang-format on
