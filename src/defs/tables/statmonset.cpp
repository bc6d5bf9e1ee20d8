#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title     code  textsort width
    {"Server",   1,    true,    80},
    {"Option",   1,    true,    280},
    {"Value",    201,  true,    250},
};

// the settings table's columns; a server below vers is sent '' in their place
constexpr tselcol selcols[] = {
    {"monitor_status", 710},   {"status_interval", 710},  {"status_retention", 710},  {"monitor_alert", 710},
    {"alert_interval", 710},   {"alert_email", 710},      {"alert_admin", 710},       {"from_email", 710},
    {"smtp_host", 710},        {"smtp_port", 710},        {"active_duration", 710},   {"inactive_duration", 710},
    {"closed_duration", 710},  {"mon_admin", 710},        {"mon_group", 710},         {"mon_servers", 710},
    {"int_atrisk_app", 710},   {"use_skipf_app", 710},    {"int_atrisk_vm", 710},     {"use_skipf_vm", 710},
    {"int_atrisk_system", 710},{"use_skipf_system", 710}, {"deploy_dir", 813},        {"deploy_maxpkgs", 813},
    {"deploy_mgrstatus", 813},
};
}  // namespace

// one row per setting: the window turns the one row of the answer round and
// supplies each setting's own set command
extern const ttabledef tbl_statmonset{
    .tag = 74,
    .text = " from tsm_mon_settings",
    .selcols = selcols,
    .columns = columns,
    .noun = " settings",
};
// clang-format on
