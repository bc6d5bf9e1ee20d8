#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title             code  textsort width
    {"Server",           1,    true,    80},
    {"ID",               1001, false,   60},
    {"Type",             1,    true,    60},
    {"Nodename",         1001, true,    130},
    {"Start time",       9,    true,    130},
    {"Bytes sent",       2,    false,   100},
    {"Bytes received",   2,    false,   100},
    {"Wait ",            1,    false,   50},
    {"State",            1,    true,    70},
};

constexpr const char *sure = "Are you sure you want to disable?";
constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Cancel session", .command = "can ses %s"},
    {.caption = "Disable admin sessions",  .command = "disable sessions admin",  .confirm = sure, .success = "Admin sessions has been disabled"},
    {.caption = "Disable all sessions",    .command = "disable sessions all",    .confirm = sure, .success = "All sessions has been disabled"},
    {.caption = "Disable client sessions", .command = "disable sessions",        .confirm = sure, .success = "Client sessions has been disabled"},
    {.caption = "Disable server sessions", .command = "disable sessions server", .confirm = sure, .success = "Server sessions has been disabled"},
    {.caption = "Enable admin sessions",   .command = "enable sessions admin",   .success = "Admin sessions has been enabled"},
    {.caption = "Enable all sessions",     .command = "enable sessions all",     .success = "All sessions has been enabled"},
    {.caption = "Enable client sessions",  .command = "enable sessions",         .success = "Client sessions has been enabled"},
    {.caption = "Enable server sessions",  .command = "enable sessions server",  .success = "Server sessions has been enabled"},
};
}  // namespace

extern const ttabledef tbl_sessions{
    .tag = 9,
    .text = "select session_id,session_type,client_name,start_time,bytes_sent,bytes_received,wait_seconds,state from sessions",
    .columns = columns,
    .noun = " sessions",
    .actions = actions,
};
// clang-format on
