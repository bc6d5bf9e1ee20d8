// Path dialogs: how a server or data mover reaches a drive or a library.
#include "defs/dialogdef.h"

namespace {

// Semicolon-separated KEY=Label pairs used by both the drive and the library field lists, so both
// source-type choices offer the same two values and an edit here changes both dialogs.
constexpr const char *srctypes = "SERVER=Server;DATAMOVER=Data mover";

// clang-format off
constexpr tfielddef drivehead[] = {
    operand(1, "Source").about("The server or data mover that uses the path"),
    operand(2, "Drive").about("The drive the path leads to"),
};
// Same source operand as drivehead. Only the second operand differs: here it is a lookup into
// libraries, while the drive header's second operand is plain text.
constexpr tfielddef libraryhead[] = {
    operand(1, "Source").about("The server or data mover that uses the path"),
    operand(2, "Library", tfieldkind::lookup, "libraries").from(1).about("The library the path leads to"),
};

// Shared by the define and update drive dialogs below, so a field added here appears in both. The
// update entry has no head, so in that dialog only these fields are shown.
constexpr tfielddef drivefields[] = {
    choice("srct", "Source type", srctypes, "source_type").req().always().about("Whether the source is a server or a data mover"),
    lookup("libr", "Library", "libraries", "library_name").req().about("The library the drive belongs to"),
    text("device", "Device", "device").about("The drive's device name as the source sees it (FILE for FILE libraries)"),
    yesno("autod", "Detect serial and element").about("Whether the server reads the serial number and element address from the drive"),
    yesno("onl", "Online", "online").about("Whether the path may be used"),
    text("dir", "Directories", "directory").since(54).about("For FILE drives: the directories as the source sees them, comma separated"),
};

// Shared by both library dialogs in the same way. It has no directory field and adds an external
// manager, so it cannot stand in for drivefields.
constexpr tfielddef libraryfields[] = {
    choice("srct", "Source type", srctypes, "source_type").req().always().about("Whether the source is a server or a data mover"),
    text("device", "Device", "device").about("The library's device name as the source sees it"),
    text("externalm", "External manager", "external_manager").about("The program that controls an external library"),
    yesno("autod", "Detect serial number").about("Whether the server reads the serial number from the library"),
    yesno("onl", "Online", "online").about("Whether the path may be used"),
};

// Both define entries send def path and differ only by the desttype in fixedargs and by their
// lists. The update entries use %1 and %2 alike in operands, detail and where, in the order of the
// define heads (source, then destination), which is why source_name pairs with %1 and
// destination_name with %2.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tdefpath_drive_f", .caption = "Define path to a drive", .command = "def path",
     .fixedargs = "desttype=drive", .success = "The path has been defined",
     .failure = "There was an error defining the path", .head = drivehead, .fields = drivefields},
    {.cls = "Tdefpath_library_f", .caption = "Define path to a library", .command = "def path",
     .fixedargs = "desttype=library", .head = libraryhead, .fields = libraryfields},
    {.cls = "Tupdpath_drive_f", .caption = "Update path to a drive", .command = "upd path",
     .operands = "%1 %2", .fixedargs = "desttype=drive", .detail = "-displ=list q path %1 %2 f=d",
     .table = "paths", .where = "source_name=%1 and destination_name=%2", .fields = drivefields},
    {.cls = "Tupdpath_library_f", .caption = "Update path to a library", .command = "upd path",
     .operands = "%1 %2", .fixedargs = "desttype=library", .detail = "-displ=list q path %1 %2 f=d",
     .table = "paths", .where = "source_name=%1 and destination_name=%2", .fields = libraryfields},
};
// clang-format on

}  // namespace

// Exposes the internally linked array through a span. The array is constexpr with static storage,
// so the span stays valid for the whole run.
extern const std::span<const tdialogdef> dlg_paths{dialogs};
