// Export and import dialogs for nodes, administrators, policy and the
// whole server: to sequential media, or directly to another server.
#include "defs/dialogdef.h"

namespace {

// Choice string shared by every filedata row, for both export and import, written as KEY=Label
// pairs split by semicolons. It spans two adjacent literals, which the compiler joins into one
// string.
constexpr const char *filedata = "NONE=None;ALL=All;ARCHIVE=Archive;BACKUP=Backup;BACKUPACTIVE=Active backup;"
                                 "ALLACTIVE=All active;SPACEMANAGED=Space managed";

// clang-format off
constexpr tfielddef nodehead[] = {
    operand(1, "Nodes").from(1).about("The nodes exported or imported, comma separated; * for all"),
};
// Same shape as nodehead but for administrators; used by the three admin dialogs.
constexpr tfielddef adminhead[] = {
    operand(1, "Administrators").from(1).about("The administrators exported or imported, comma separated; * for all"),
};
// Used by the three policy dialogs. Like the admin head, it pairs with defsseq, defsdirect or
// defsimport, none of which holds policy-specific rows.
constexpr tfielddef policyhead[] = {
    operand(1, "Policy domains").from(1).about("The policy domains exported or imported, comma separated; * for all"),
};

// The rows of an export to volumes, shared by every kind.
#define KORVALA_TOMEDIA                                                                                                \
    lookup("devc", "Device class", "devclasses").req().about("The device class of the export volumes"),                \
    yesno("scratch", "Use scratch volumes").about("Whether scratch volumes may be taken"),                              \
    text("vol", "Volumes").about("The volumes to write, comma separated"),                                              \
    text("usedvolumelist", "Used volume list file").about("A file that receives the names of the volumes written"),     \
    yesno("preview", "Preview").about("Only report what would be exported"),                                            \
    choice("encryptionstrength", "Encryption strength", "AES=AES;DES=DES").since(61).about("How data of encrypted files is protected on the volumes")

// The rows of an export to another server.
#define KORVALA_TOSERVER                                                                                               \
    lookup("toserver", "Target server", "servers").req().about("The server that imports the data at once"),            \
    yesno("previewimport", "Preview the import").about("Only report what the target would import"),                   \
    yesno("replacedefs", "Replace definitions").about("Whether existing definitions on the target are overwritten")

// Export of nodes to volumes. The node filters come first and the six KORVALA_TOMEDIA rows last,
// so devc, which the macro marks required, is the only required row here. The start date and time
// rows carry since(55); the end date and time rows carry since(61).
constexpr tfielddef nodeseq[] = {
    text("filespace", "File spaces").about("Only these file spaces, comma separated"),
    text("domains", "Policy domains").about("Only the nodes of these domains, comma separated"),
    choice("filedata", "File data", filedata).about("Which files are exported with the definitions"),
    text("fromdate", "From date").since(55).about("Only files stored on or after this date"),
    text("fromtime", "From time").since(55).about("The time on that date"),
    text("todate", "To date").since(61).about("Only files stored up to this date"),
    text("totime", "To time").since(61).about("The time on that date"),
    yesno("allowshreddable", "Allow data from shredding pools").since(54).about("Whether files from pools that shred may be exported"),
    KORVALA_TOMEDIA,
};
// Direct export of nodes. The three KORVALA_TOSERVER rows come first, making toserver required.
// The same filters as nodeseq follow, plus mergefilespaces and proxynodeassoc, which among the
// exports only this array has.
constexpr tfielddef nodedirect[] = {
    KORVALA_TOSERVER,
    text("filespace", "File spaces").about("Only these file spaces, comma separated"),
    text("domains", "Policy domains").about("Only the nodes of these domains, comma separated"),
    choice("filedata", "File data", filedata).about("Which files are exported with the definitions"),
    yesno("mergefilespaces", "Merge file spaces").about("Whether files are added to existing file spaces on the target"),
    yesno("proxynodeassoc", "Proxy associations").since(53).about("Whether proxy authorities are exported with the nodes"),
    text("fromdate", "From date").since(55).about("Only files stored on or after this date"),
    text("fromtime", "From time").since(55).about("The time on that date"),
    text("todate", "To date").since(61).about("Only files stored up to this date"),
    text("totime", "To time").since(61).about("The time on that date"),
    yesno("allowshreddable", "Allow data from shredding pools").since(54).about("Whether files from pools that shred may be exported"),
};
// Import of nodes from volumes. Here both devc and vol are required, while on export vol is
// optional beside the scratch choice. It has no date range rows; dates instead chooses whether
// stored dates are kept or shifted.
constexpr tfielddef nodeimport[] = {
    lookup("devc", "Device class", "devclasses").req().about("The device class of the export volumes"),
    text("vol", "Volumes").req().about("The export volumes to read, comma separated"),
    text("filespace", "File spaces").about("Only these file spaces, comma separated"),
    text("domains", "Policy domains").about("Only the nodes of these domains, comma separated"),
    choice("filedata", "File data", filedata).about("Which files are imported"),
    choice("dates", "Dates", "ABSOLUTE=Absolute;RELATIVE=Relative").about("Whether file dates are kept or moved by the time since the export"),
    yesno("replacedefs", "Replace definitions").about("Whether existing definitions are overwritten"),
    yesno("mergefilespaces", "Merge file spaces").about("Whether files are added to existing file spaces"),
    yesno("proxynodeassoc", "Proxy associations").since(53).about("Whether proxy authorities are imported with the nodes"),
    yesno("preview", "Preview").about("Only report what would be imported"),
};

// Media rows alone. Shared by the admin and policy exports to volumes, which take no filters.
constexpr tfielddef defsseq[] = {
    KORVALA_TOMEDIA,
};
// Target server rows alone. Shared by the admin and policy direct exports.
constexpr tfielddef defsdirect[] = {
    KORVALA_TOSERVER,
};
// Import of admin or policy definitions: only the required device class and volumes, plus
// replacedefs and preview.
constexpr tfielddef defsimport[] = {
    lookup("devc", "Device class", "devclasses").req().about("The device class of the export volumes"),
    text("vol", "Volumes").req().about("The export volumes to read, comma separated"),
    yesno("replacedefs", "Replace definitions").about("Whether existing definitions are overwritten"),
    yesno("preview", "Preview").about("Only report what would be imported"),
};

// Server export to volumes: filedata and allowshreddable, followed by the media rows.
constexpr tfielddef serverseq[] = {
    choice("filedata", "File data", filedata).about("Which files are exported with the definitions"),
    yesno("allowshreddable", "Allow data from shredding pools").since(54).about("Whether files from pools that shred may be exported"),
    KORVALA_TOMEDIA,
};
// Server direct export: the target rows first, then the rows of nodedirect without filespace,
// domains and proxynodeassoc.
constexpr tfielddef serverdirect[] = {
    KORVALA_TOSERVER,
    choice("filedata", "File data", filedata).about("Which files are exported with the definitions"),
    yesno("mergefilespaces", "Merge file spaces").about("Whether files are added to existing file spaces on the target"),
    text("fromdate", "From date").since(55).about("Only files stored on or after this date"),
    text("fromtime", "From time").since(55).about("The time on that date"),
    text("todate", "To date").since(61).about("Only files stored up to this date"),
    text("totime", "To time").since(61).about("The time on that date"),
    yesno("allowshreddable", "Allow data from shredding pools").since(54).about("Whether files from pools that shred may be exported"),
};
// Server import: the rows of nodeimport without filespace, domains and proxynodeassoc, in the same
// order.
constexpr tfielddef serverimport[] = {
    lookup("devc", "Device class", "devclasses").req().about("The device class of the export volumes"),
    text("vol", "Volumes").req().about("The export volumes to read, comma separated"),
    choice("filedata", "File data", filedata).about("Which files are imported"),
    choice("dates", "Dates", "ABSOLUTE=Absolute;RELATIVE=Relative").about("Whether file dates are kept or moved by the time since the export"),
    yesno("replacedefs", "Replace definitions").about("Whether existing definitions are overwritten"),
    yesno("mergefilespaces", "Merge file spaces").about("Whether files are added to existing file spaces"),
    yesno("preview", "Preview").about("Only report what would be imported"),
};
#undef KORVALA_TOMEDIA
#undef KORVALA_TOSERVER

// Success text shared by every export dialog.
constexpr const char *exported = "Export has started";
// Success text shared by every import dialog.
constexpr const char *imported = "Import has started";

// Twelve dialogs, three per kind of object: export to volumes, direct export to a server, and
// import. The three dialogs of a kind share one head, except the server dialogs, which have none
// and so take no operand. Both export forms of a kind send the same command text; only their
// captions and field arrays differ.
constexpr tdialogdef dialogs[] = {
    {.cls = "Texpseq_node_f", .caption = "Export node to sequential media", .command = "exp node",
     .success = exported, .head = nodehead, .fields = nodeseq},
    {.cls = "Texpdir_node_f", .caption = "Export node directly to server", .command = "exp node",
     .success = exported, .head = nodehead, .fields = nodedirect},
    {.cls = "Timport_node_f", .caption = "Import a node", .command = "imp node",
     .success = imported, .head = nodehead, .fields = nodeimport},
    {.cls = "Texpseq_admin_f", .caption = "Export admin to seq. media", .command = "exp admin",
     .success = exported, .head = adminhead, .fields = defsseq},
    {.cls = "Texpdir_admin_f", .caption = "Export admin directly to server", .command = "exp admin",
     .success = exported, .head = adminhead, .fields = defsdirect},
    {.cls = "Timport_admin_f", .caption = "Import admin", .command = "imp admin",
     .success = imported, .head = adminhead, .fields = defsimport},
    {.cls = "Texpseq_policy_f", .caption = "Export policy to sequential media", .command = "exp pol",
     .success = exported, .head = policyhead, .fields = defsseq},
    {.cls = "Texpdir_policy_f", .caption = "Export policy directly to server", .command = "exp pol",
     .success = exported, .head = policyhead, .fields = defsdirect},
    {.cls = "Timport_policy_f", .caption = "Import policy", .command = "imp pol",
     .success = imported, .head = policyhead, .fields = defsimport},
    {.cls = "Texpseq_server_f", .caption = "Export server to sequential media", .command = "exp server",
     .success = exported, .fields = serverseq},
    {.cls = "Texpdir_server_f", .caption = "Export server directly to another server", .command = "exp server",
     .success = exported, .fields = serverdirect},
    {.cls = "Timport_server_f", .caption = "Import server", .command = "imp server",
     .success = imported, .fields = serverimport},
};
// clang-format on

}  // namespace

// External view over the twelve export and import definitions. It stays valid for the whole run
// because dialogs has static storage duration.
extern const std::span<const tdialogdef> dlg_exports{dialogs};
