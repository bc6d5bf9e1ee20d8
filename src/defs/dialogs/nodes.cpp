// Client node dialogs: register, copy and update a node, move and
// deactivate its data, NAS node backup and restore, proxy authority,
// replication, virtual file space mappings, and client option sets.
#include "defs/dialogdef.h"

namespace {

// Returns a copy of f with required cleared. Being constexpr, it can build rows inside the
// constant arrays, as for operand 3 of restnashead and operand 2 of replhead.
constexpr tfielddef optional(tfielddef f)
{
    f.required = false;
    return f;
}
// Returns a copy of f with col set to col. vfsupdhead uses it to tie its two operands to the
// filespace_name and path columns.
constexpr tfielddef readback(tfielddef f, const char *col)
{
    f.col = col;
    return f;
}

// Used by the compr row in nodecommon, so register, copy and update all offer the same values.
constexpr const char *compression = "CLIENT=Client;YES=Yes;NO=No";
// One list serves both dataw and datar.
constexpr const char *paths = "ANY=Any;LAN=LAN;LANFREE=LAN-free";
constexpr const char *validation = "NO=No;DATAONLY=Data only;ALL=All";
constexpr const char *autofs = "NO=No;YES=Yes;CLIENT=Client";
constexpr const char *sessinit = "CLIENTORSERVER=Client or server;SERVERONLY=Server only";
// The same two keys as sessinit, in the opposite order.
constexpr const char *dedup = "SERVERONLY=Server only;CLIENTORSERVER=Client or server";
constexpr const char *backupinit = "ALL=All;ROOT=Root only";
// Used only by roleoverride.
constexpr const char *roles = "USEREPORTED=As reported;CLIENT=Client;SERVER=Server;OTHER=Other";
constexpr const char *authentication = "LOCAL=Local;LDAP=LDAP";
// Used only by sslrequired, which carries until(811).
constexpr const char *sslreq = "DEFAULT=Default;YES=Yes;NO=No;SERVERONLY=Server only";
// Used only by sessionsec, which starts at since(812).
constexpr const char *sessionsec = "TRANSITIONAL=Transitional;STRICT=Strict";

// clang-format off
constexpr tfielddef reghead[] = {
    operand(1, "Node name").about("The name of the new node, up to 64 characters"),
    {.key = "", .label = "Password", .kind = tfieldkind::password, .pos = 2, .required = true, .help = "The node's password"},
};

// Register and copy: every keyword the node is created with. The role
// override does not apply to server nodes (the copied node's type is read first).
constexpr tfielddef nodetype[] = {
    choice("type", "Node type", "CLIENT=Client;NAS=NAS;SERVER=Server").about("A backup-archive client, a NAS file server, or another server"),
};
// Rows shared by register, copy and update. Every row except forcep names a column. passexp takes
// 0 to 9999 and maxnummp 0 to 999, while txng is free text, so its DEFAULT or 4 to 65000 range is
// not enforced by number bounds.
constexpr tfielddef nodecommon[] = {
    lookup("do", "Policy domain", "domains", "domain_name").about("The policy domain the node belongs to"),
    text("con", "Contact", "contact").about("Who to contact about the node, up to 255 characters"),
    number("passexp", "Password expiration (days)", 0, 9999, "passexp").about("Days the password stays valid; 0 never expires"),
    yesno("forcep", "Force password reset").about("Whether the password must be changed at the next sign-on"),
    lookup("clo", "Client option set", "optionsets", "option_set").about("The option set whose options the server imposes on the node"),
    choice("compr", "Compression", compression, "compression").about("Whether the node compresses files before sending them"),
    yesno("archdel", "Archive delete allowed", "archdelete").about("Whether the node may delete its own archive copies"),
    yesno("backdel", "Backup delete allowed", "backdelete").about("Whether the node may delete its own backup copies"),
    text("url", "Client URL", "url").about("The web address of the node's client interface"),
    number("maxnummp", "Maximum mount points", 0, 999, "max_mp_allowed").about("Mount points the node may use at the same time"),
    yesno("keepmp", "Keep mount points", "keep_mp").since(52).about("Whether the node keeps its mount points between transactions"),
    choice("autofsr", "Rename file spaces to Unicode", autofs, "auto_fs_rename").since(52).about("Whether existing file spaces are renamed for Unicode"),
    choice("vali", "Validate protocol", validation, "validateprotocol").since(52).about("Whether transfers to the server are checked with a cyclic redundancy check"),
    text("txng", "Transaction group maximum", "txngroupmax").since(52).about("Files per transaction: DEFAULT or 4 to 65000"),
    choice("dataw", "Data write path", paths, "datawritepath").since(52).about("Which network the node uses to store data"),
    choice("datar", "Data read path", paths, "datareadpath").since(52).about("Which network the node uses to read data"),
    choice("sessioninit", "Session initiation", sessinit, "session_initiation").since(53).about("Whether the node may start sessions or only the server"),
    text("hla", "Client address", "client_hla").since(53).about("The address the server contacts the node at"),
    text("lla", "Client port", "client_lla").since(53).about("The port the server contacts the node at"),
    text("email", "E-mail address", "email_address").since(54).about("The e-mail address of the node's owner"),
};
// Deduplication row for register and copy, with no when condition; update uses upddedup, which
// adds a condition on CLIENT.
constexpr tfielddef regdedup[] = {
    choice("dedup", "Deduplication", dedup, "deduplication").since(62).about("Whether duplicate data is removed by the server only or also by the client"),
};
// Shared by register, copy and update. roleoverride is the only row here with a when condition,
// testing for SERVER, and neither row names a column.
constexpr tfielddef noderoles[] = {
    choice("backupinit", "Backup initiation", backupinit).since(62).about("Whether any user or only root may back up the node's files"),
    choice("roleoverride", "Role override", roles).since(63).when(0, 2, "SERVER").about("The role counted for licensing instead of the one the client reports"),
};
// Security rows, all starting at since(71). sslrequired ends at until(811) and sessionsec begins
// at since(812), so the two keywords hand over at adjacent version numbers.
constexpr tfielddef nodesecurity[] = {
    choice("auth", "Authentication", authentication, "authentication").since(71).about("Whether the password is checked by the server or an LDAP directory"),
    choice("sslrequired", "SSL required", sslreq).since(71).until(811).about("Whether the node must sign on through SSL"),
    choice("sessionsec", "Session security", sessionsec, "session_security").since(812).about("Whether the node must use the strictest security protocols"),
    yesno("splitlargeobjects", "Split large objects").since(71).about("Whether large objects are split into smaller transactions"),
};
// Register-only row; updfields leaves it out.
constexpr tfielddef reguser[] = {
    text("userid", "Administrator").since(51).about("The administrator created with the node (NONE for none)"),
};
// Rows for register and copy: nodetype first, then the common rows, followed by the deduplication,
// role, security and userid rows.
constexpr auto regfields = joinfields(nodetype, nodecommon, regdedup, noderoles, nodesecurity, reguser);

// Update: the same keywords without the type and the administrator, with the
// replication settings; deduplication is a client node's.
constexpr tfielddef upddedup[] = {
    choice("dedup", "Deduplication", dedup, "deduplication").since(62).when(0, 1, "CLIENT").about("Whether duplicate data is removed by the server only or also by the client"),
};
// Replication rows, used only by update and all starting at since(63). Their rule lists have no
// =Label parts, unlike the other choice strings in this file. The archive and space-managed lists
// leave out the ACTIVE_DATA rules that the backup list has.
constexpr tfielddef replrules[] = {
    choice("replstate", "Replication state", "ENABLED=Enabled;DISABLED=Disabled", "repl_state").since(63).about("Whether the node's data is replicated"),
    choice("bkreplruledefault", "Backup replication rule", "ALL_DATA;ACTIVE_DATA;ALL_DATA_HIGH_PRIORITY;ACTIVE_DATA_HIGH_PRIORITY;DEFAULT;NONE", "bkrepl_rule_default").since(63).about("The replication rule for the node's backup data"),
    choice("arreplruledefault", "Archive replication rule", "ALL_DATA;ALL_DATA_HIGH_PRIORITY;DEFAULT;NONE", "arrepl_rule_default").since(63).about("The replication rule for the node's archive data"),
    choice("spreplruledefault", "Space-managed replication rule", "ALL_DATA;ALL_DATA_HIGH_PRIORITY;DEFAULT;NONE", "sprepl_rule_default").since(63).about("The replication rule for the node's space-managed data"),
};
// Update rows: nodecommon, upddedup, noderoles, replrules and nodesecurity, with no nodetype or
// reguser.
constexpr auto updfields = joinfields(nodecommon, upddedup, noderoles, replrules, nodesecurity);

// Head for commands that act on one existing node, as a lookup on the nodes list. Used by move
// node data and deactivate data.
constexpr tfielddef nodehead[] = {
    operand(1, "Node", tfieldkind::lookup, "nodes").from(1).about("The node the command works on"),
};
// Only fromstg is required. Both pools come from the stgpools list, and maxpr takes 1 to 999.
constexpr tfielddef movenodefields[] = {
    lookup("fromstg", "From storage pool", "stgpools").req().about("The sequential pool the node's data is moved out of"),
    lookup("tostg", "To storage pool", "stgpools").about("The pool the data goes to; empty to stay in the same pool"),
    text("fi", "File spaces").about("The file spaces moved, comma separated; empty for all"),
    choice("ty", "Data type", "ANY=Any;BACKUP=Backup;ARCHIVE=Archive;SPACEMANAGED=Space managed").about("Which kind of data is moved"),
    number("maxpr", "Maximum processes", 1, 999).about("Parallel processes moving the data"),
    yesno("reconst", "Reconstruct aggregates").about("Whether empty space inside aggregates is removed while moving"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};
// Only todate is required; totime narrows the cut-off to a time on that date.
constexpr tfielddef deactivatefields[] = {
    text("todate", "Up to date").req().about("Backup versions stored before this date become inactive (MM/DD/YYYY, TODAY-n)"),
    text("totime", "Up to time").about("The time on that date (HH:MM:SS)"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// Backup NAS node head: the NAS node lookup, then every file system in operand 2 as one comma
// separated text.
constexpr tfielddef nashead[] = {
    operand(1, "NAS node", tfieldkind::lookup, "nasnodes").from(1).about("The NAS file server"),
    operand(2, "File systems").about("The file systems or virtual file spaces, comma separated"),
};
// All rows optional; type carries since(61).
constexpr tfielddef backupnodefields[] = {
    lookup("mg", "Management class", "mgmtclasses").about("The class that binds the backup images; empty for the default"),
    choice("toc", "Table of contents", "NO=No;PREFERRED=Preferred;YES=Yes").about("Whether a table of contents is saved with the image"),
    choice("mode", "Mode", "FULL=Full;DIFFERENTIAL=Differential").about("A full image, or the changes since the last full one"),
    choice("type", "Image type", "BACKUPIMAGE=Backup image;SNAPMIRROR=SnapMirror").since(61).about("A dump image, or a SnapMirror copy of the file system"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};
// Restore head. Operand 3 goes through optional(), so the destination can be left empty.
constexpr tfielddef restnashead[] = {
    operand(1, "NAS node", tfieldkind::lookup, "nasnodes").from(1).about("The NAS file server whose image is restored"),
    operand(2, "Source file system").about("The file system whose image is restored"),
    optional(operand(3, "Destination file system")).about("Where the image is restored; empty for the source"),
};
// Restore rows, all optional; pitd and pitt choose the image by point in time.
constexpr tfielddef restorenodefields[] = {
    text("filel", "File list").about("Restore only these files, comma separated"),
    text("pitd", "Point-in-time date").about("Restore the image that was current at this date"),
    text("pitt", "Point-in-time time").about("The time on that date"),
    choice("type", "Image type", "BACKUPIMAGE=Backup image;SNAPMIRROR=SnapMirror").since(61).about("A dump image, or a SnapMirror copy"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// Both rows are required. The dialog has no head, so the target and the agents are sent as
// keywords.
constexpr tfielddef proxyfields[] = {
    lookup("target", "Target node", "nodes").req().about("The node whose data the agents may back up and restore"),
    text("agent", "Agent nodes").req().about("The nodes that act for the target, comma separated"),
};

// Operand 1 takes nodes or node groups; operand 2 goes through optional().
constexpr tfielddef replhead[] = {
    operand(1, "Nodes").from(1).about("Nodes or node groups to replicate, comma separated"),
    optional(operand(2, "File spaces")).about("With a single node: only these file spaces or ids, comma separated"),
};
// datatype is a checklist, so several data types can be ticked, and its list has no labels.
// maxsess takes 1 to 100.
constexpr tfielddef replfields[] = {
    checklist("datatype", "Data types", "BACKUP;ARCHIVE;SPACEMANAGED;BACKUPACTIVE").about("Replicate only these kinds of data"),
    choice("priority", "Priority", "ALL=All;HIGH=High;NORMAL=Normal").about("Replicate only the data whose rule has this priority"),
    yesno("forcerec", "Force reconciliation").since(71).about("Compare all the node's files with the target instead of only the changes"),
    number("maxsess", "Maximum sessions", 1, 100).about("Sessions to the target at the same time"),
    yesno("preview", "Preview").about("Only report what would be replicated"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// Four operands in command order: NAS node, virtual file space, file system, path.
constexpr tfielddef vfsdefhead[] = {
    operand(1, "NAS node", tfieldkind::lookup, "nasnodes").from(1).about("The NAS node whose file system holds the directory"),
    operand(2, "Virtual file space").about("The name of the virtual file space, beginning with /"),
    operand(3, "File system").about("The file system that holds the directory"),
    operand(4, "Path").about("The directory inside the file system"),
};
// Update head. Both operands are optional and tied to the filespace_name and path columns. The row
// itself is found through node_name=%1 and virtual_fs_name=%2, not through these two operands.
constexpr tfielddef vfsupdhead[] = {
    readback(optional(operand(1, "File system")), "filespace_name").about("The file system that holds the directory"),
    readback(optional(operand(2, "Path")), "path").about("The directory inside the file system"),
};
// Shared by the define and update mapping dialogs.
constexpr tfielddef vfsfields[] = {
    choice("namet", "Name type", "SERVER=Server;HEXADECIMAL=Hexadecimal").about("Whether the path is written as the server shows it or in hexadecimal"),
};

// Head of the option set dialog: the set name as operand 1.
constexpr tfielddef cloptsethead[] = {
    operand(1, "Option set name").from(1).about("The name of the option set, up to 64 characters"),
};
// The only keyword row of the option set dialog.
constexpr tfielddef cloptsetfields[] = {
    text("desc", "Description", "description").about("A description of up to 255 characters"),
};

// The node dialogs. Register and copy share reghead and regfields and send the same command; copy
// also reads the node named %1 from the nodes table, with nodetype fixed. Update has no head and
// sends %1 as its operand. Where minvers is set, it ranges from 52 to 63.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tregnode_f", .caption = "Register new node", .command = "reg no",
     .success = "has been registered", .failure = "There was an error registering node",
     .head = reghead, .fields = regfields},
    {.cls = "Tcopynode_f", .caption = "Copy node", .command = "reg no",
     .detail = "-displ=list q no %1 f=d", .table = "nodes", .where = "node_name=%1", .fixedcols = "nodetype",
     .head = reghead, .fields = regfields},
    {.cls = "Tupdnode_f", .caption = "Node update", .command = "upd node",
     .operands = "%1", .detail = "-displ=list q no %1 f=d", .table = "nodes", .where = "node_name=%1",
     .fixedcols = "nodetype", .fields = updfields},
    {.cls = "Tmovenodedata_f", .caption = "Move nodedata", .command = "mov node",
     .head = nodehead, .fields = movenodefields, .minvers = 52},
    {.cls = "Tdeactivatedata_f", .caption = "Deactivate data for a node", .command = "deactivate data",
     .head = nodehead, .fields = deactivatefields, .minvers = 63},
    {.cls = "Tbackupnode_f", .caption = "Backup NAS node", .command = "ba no",
     .head = nashead, .fields = backupnodefields},
    {.cls = "Trestorenode_f", .caption = "Restore NAS node", .command = "restore no",
     .head = restnashead, .fields = restorenodefields},
    {.cls = "Tgrantproxy_f", .caption = "Grant proxy authority", .command = "grant prox",
     .fields = proxyfields, .minvers = 53},
    {.cls = "Treplnode_f", .caption = "Replicate node", .command = "repl no",
     .head = replhead, .fields = replfields, .minvers = 63},
    {.cls = "Tdefvfsmap_f", .caption = "Define virtual filespace mapping", .command = "def virtualfs",
     .head = vfsdefhead, .fields = vfsfields, .minvers = 52},
    {.cls = "Tupdvfsmap_f", .caption = "Update virtual filespace mapping", .command = "upd virtualfs",
     .operands = "%1 %2", .detail = "-displ=list q virtualfs %1 %2 f=d", .table = "vfsmappings",
     .where = "node_name=%1 and virtual_fs_name=%2", .head = vfsupdhead, .fields = vfsfields, .minvers = 52},
    // the option set is read by the dialog's own code: a new set (no name
    // given) has nothing to read, and the options are lines of an editor
    {.cls = "Tclopted_f", .caption = "Client option set editing", .command = "define cloptset",
     .route = troute::macro, .head = cloptsethead, .fields = cloptsetfields},
};
// clang-format on

}  // namespace

// External view over the node dialogs, valid for the whole run.
extern const std::span<const tdialogdef> dlg_nodes{dialogs};
