// Other servers and storage agents: define and update.
#include "defs/dialogdef.h"

namespace {

// clang-format off
constexpr tfielddef serverhead[] = {
    operand(1, "Server name").about("The other server's or storage agent's name, up to 64 characters"),
};

// These rows are offered only when a server is defined. The communication method offers the single
// TCPIP keyword, and crossdefine exists here but not in updfields. There are two separate
// passwords: serverpa for server-to-server communication and pa for virtual volumes. The delete
// grace period takes 0 to 9999 days and has no trailing name.
constexpr tfielddef deffields[] = {
    password("serverpa", "Server password").about("The password the servers exchange for server-to-server communication"),
    text("hla", "Address", "hl_address").about("The other server's IP address or host name"),
    text("lla", "Port", "ll_address").about("The other server's port"),
    choice("comm", "Communication method", "TCPIP=TCP/IP", "comm_method").about("How the servers talk to each other"),
    password("pa", "Password for virtual volumes").about("The password this server signs on with when it stores virtual volumes there"),
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    yesno("crossdefine", "Cross define").about("Whether the other server defines this one in turn"),
    text("url", "URL", "url").about("The web address of the other server"),
    text("nodename", "Node name", "node_name").about("The node this server is registered as on the other server"),
    number("delgraceperiod", "Delete grace period (days)", 0, 9999).about("Days virtual volumes deleted here are kept on the other server"),
    choice("validateprotocol", "Validate protocol", "NO=No;ALL=All").since(52).about("Whether transfers to a storage agent are checked with a cyclic redundancy check"),
    yesno("ssl", "SSL").since(63).about("Whether the servers use SSL"),
    choice("transferm", "Transfer method", "TCPIP=TCP/IP;FASP=FASP").since(813).about("How replication data travels to the other server"),
};
// Differs from deffields by dropping the communication method and cross define rows and adding
// forcesync before ssl. The rows the two tables share must therefore be kept in step by hand.
constexpr tfielddef updfields[] = {
    password("serverpa", "Server password").about("The password the servers exchange for server-to-server communication"),
    text("hla", "Address", "hl_address").about("The other server's IP address or host name"),
    text("lla", "Port", "ll_address").about("The other server's port"),
    password("pa", "Password for virtual volumes").about("The password this server signs on with when it stores virtual volumes there"),
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    text("url", "URL", "url").about("The web address of the other server"),
    text("nodename", "Node name", "node_name").about("The node this server is registered as on the other server"),
    number("delgraceperiod", "Delete grace period (days)", 0, 9999).about("Days virtual volumes deleted here are kept on the other server"),
    choice("validateprotocol", "Validate protocol", "NO=No;ALL=All").since(52).about("Whether transfers to a storage agent are checked with a cyclic redundancy check"),
    yesno("forcesync", "Force password synchronisation").about("Whether the servers' passwords are reset at the next session"),
    yesno("ssl", "SSL").since(63).about("Whether the servers use SSL"),
    choice("transferm", "Transfer method", "TCPIP=TCP/IP;FASP=FASP").since(813).about("How replication data travels to the other server"),
};

// The define entry takes the name from serverhead. The update entry has no head; its %1 feeds the
// detail query and the servers row where server_name=%1.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tdefserv_f", .caption = "Define server or storage agent", .command = "def serv",
     .head = serverhead, .fields = deffields},
    {.cls = "Tupdserv_f", .caption = "Storage agent/Other server update", .command = "upd serv",
     .operands = "%1", .detail = "-displ=list q serv %1 f=d", .table = "servers", .where = "server_name=%1",
     .fields = updfields},
};
// clang-format on

}  // namespace

// The extern gives the const span external linkage. The span covers both entries.
extern const std::span<const tdialogdef> dlg_servers{dialogs};
