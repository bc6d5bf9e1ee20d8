// Backup set dialogs: generate a set or its table of contents, and define
// a set that already exists on volumes.
#include "defs/dialogdef.h"

namespace {

// Takes the field by value and returns the copy with required cleared, so an empty value is not
// refused as a missing required one. The generate dialog wraps its file-space operand with it,
// where empty means all file spaces.
constexpr tfielddef optional(tfielddef f)
{
    f.required = false;
    return f;
}

// clang-format off
constexpr tfielddef genhead[] = {
    operand(1, "Nodes").from(1).about("The nodes or node groups whose active files go into the set, comma separated"),
    operand(2, "Backup set prefix").about("The start of the set's name; the server adds a number"),
    optional(operand(3, "File spaces")).about("Only these file spaces, comma separated; empty for all"),
};
// Retention is a text row, not a number, because it also takes NOLIMIT, which a range check would
// refuse. The datatype checklist gives its checked entries comma separated, as FILE,IMAGE. Only
// the device class is marked required, so the volumes may be left to scratch.
constexpr tfielddef genfields[] = {
    lookup("devc", "Device class", "devclasses").req().about("The device class the set is written to"),
    yesno("scratch", "Use scratch volumes").about("Whether scratch volumes may be taken"),
    text("vol", "Volumes").about("The volumes to write, comma separated"),
    text("ret", "Retention (days)").about("Days the set is kept (NOLIMIT or 0 to 30000)"),
    text("desc", "Description").about("A description of up to 255 characters"),
    choice("namet", "Name type", "SERVER=Server;UNICODE=Unicode;FSID=File space id").about("How the file space names are read"),
    choice("codet", "Code type", "BOTH=Both;UNICODE=Unicode;NONUNICODE=Non-Unicode").about("Which kinds of file space are included"),
    text("pitd", "Point-in-time date").since(55).about("Include the files that were active at this date"),
    text("pitt", "Point-in-time time").since(55).about("The time on that date"),
    checklist("datatype", "Data types", "FILE;IMAGE;ALL").since(55).about("Which kinds of backup go into the set"),
    choice("toc", "Table of contents", "NO=No;PREFERRED=Preferred;YES=Yes").since(55).about("Whether a table of contents is made for the set"),
    lookup("tocmg", "Table of contents class", "mgmtclasses").since(55).about("The class that binds the table of contents"),
    yesno("allowshreddable", "Allow data from shredding pools").since(54).about("Whether files from pools that shred may be written"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// This names a set that already exists, so both operands are typed.
constexpr tfielddef defhead[] = {
    operand(1, "Nodes").from(1).about("The nodes the set belongs to, comma separated"),
    operand(2, "Backup set name").about("The name of the existing set"),
};
// Unlike generate, the volumes row is required. Data type is a single choice here, where generate
// has a checklist, so the value is just one of FILE, IMAGE or ALL.
constexpr tfielddef deffields[] = {
    lookup("devc", "Device class", "devclasses").req().about("The device class of the set's volumes"),
    text("vol", "Volumes").req().about("The set's volumes, comma separated"),
    text("ret", "Retention (days)").about("Days the set is kept (NOLIMIT or 0 to 30000)"),
    text("desc", "Description").about("A description of up to 255 characters"),
    choice("datatype", "Data type", "FILE=File;IMAGE=Image;ALL=All").since(55).about("Which kinds of backup the set holds"),
    choice("toc", "Table of contents", "NO=No;PREFERRED=Preferred;YES=Yes").since(55).about("Whether a table of contents is made for the set"),
    lookup("tocmg", "Table of contents class", "mgmtclasses").since(55).about("The class that binds the table of contents"),
};

// The node comes from the nodes lookup list, while the set name is typed in.
constexpr tfielddef tochead[] = {
    operand(1, "Node", tfieldkind::lookup, "nodes").from(1).about("The node the set belongs to"),
    operand(2, "Backup set name").from(2).about("The set whose table of contents is made"),
};
constexpr tfielddef tocfields[] = {
    lookup("tocmg", "Table of contents class", "mgmtclasses").about("The class that binds the table of contents"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// The two generate dialogs carry a success text for commands that run in the background. The
// table-of-contents dialog also has minvers 55, the same number the tocmg rows of the other two
// dialogs carry in since.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tgenbackupset_f", .caption = "Generate a new backupset", .command = "gen backupset",
     .success = "Command started in the background", .head = genhead, .fields = genfields},
    {.cls = "Tdefbackupset_f", .caption = "Define an existing backupset", .command = "def backupset",
     .head = defhead, .fields = deffields},
    {.cls = "Tgenbackupsettoc_f", .caption = "Generate a backupset TOC", .command = "gen backupsettoc",
     .success = "Command started in the background", .head = tochead, .fields = tocfields, .minvers = 55},
};
// clang-format on

}  // namespace

// Exports the three dialogs as a span over the anonymous-namespace array.
extern const std::span<const tdialogdef> dlg_backupsets{dialogs};
