// Disaster recovery dialogs: moving media and DRM media, the recovery
// plan, recovery machines and recovery media.
#include "defs/dialogdef.h"

namespace {

// clang-format off
constexpr tfielddef volhead[] = {
    operand(1, "Volumes").from(1).about("The volume name, or a pattern such as * for every candidate"),
};

// Rows of the Move media dialog. Only stg and wherestate carry .req(); every other row is
// optional. Each choice string lists KEY=Label pairs split by semicolons, so READWRITE is the
// value paired with the label Read/write. days takes 0 to 9999. cmd, cmdfilename and append work
// as a set: the per-volume command, the file it goes to, and whether that file is extended.
constexpr tfielddef movemediafields[] = {
    lookup("stg", "Storage pool", "seqpools").req().about("The sequential pool whose volumes are moved"),
    number("days", "Days since last access", 0, 9999).about("Only volumes not read or written for this many days"),
    choice("wherestate", "Where state", "MOUNTABLEINLIB=In the library;MOUNTABLENOTINLIB=Out of the library").req().about("Whether volumes leave or return to the library"),
    choice("wherestatus", "Where status", "FULL=Full;FILLING=Filling;EMPTY=Empty").about("Only volumes of this status"),
    choice("access", "Access", "READWRITE=Read/write;READONLY=Read only").about("The access the moved volumes get"),
    text("wherelocation", "Where location").about("Only volumes at this location"),
    choice("remove", "Remove", "YES=Yes;NO=No;BULK=Bulk").about("Whether the library ejects the volumes, and to which slot"),
    text("ovflocation", "Overflow location").about("The location the ejected volumes are recorded at"),
    text("cmd", "Command").about("A command written for each volume, with &VOL and other substitutions"),
    text("cmdfilename", "Command file").about("The file the commands are written to"),
    yesno("append", "Append").about("Whether the commands are added to an existing file"),
    yesno("checklabel", "Check label").about("Whether the label is read before a volume is checked out"),
};

// Rows of Move DRM media. Only wherestate is marked required, and tostate is optional. begind and
// endd bound when the volumes entered the state, and begint and endt each apply to their own date.
// remove adds UNTILEEFULL to the three values Move media offers. activedatastgpool is the only row
// here that carries a since.
constexpr tfielddef movedrmfields[] = {
    choice("wherestate", "Where state", "MOUNTABLE=Mountable;NOTMOUNTABLE=Not mountable;COURIER=Courier;VAULTRETRIEVE=Vault retrieve;COURIERRETRIEVE=Courier retrieve;REMOTE=Remote").req().about("The state the volumes are moved out of"),
    choice("tostate", "To state", "NOTMOUNTABLE=Not mountable;COURIER=Courier;VAULT=Vault;COURIERRETRIEVE=Courier retrieve;ONSITERETRIEVE=Onsite retrieve").about("The state the volumes move to"),
    text("begind", "Begin date").about("Only volumes that entered the state on or after this date"),
    text("endd", "End date").about("Only volumes that entered the state on or before this date"),
    text("begint", "Begin time").about("The time on the begin date"),
    text("endt", "End time").about("The time on the end date"),
    text("copystgpool", "Copy storage pools").about("Only volumes of these copy pools, comma separated"),
    text("activedatastgpool", "Active-data pools").since(54).about("Only volumes of these active-data pools, comma separated"),
    choice("source", "Database backups", "DBBACKUP=Backups;DBSNAPSHOT=Snapshots;DBNONE=None").about("Which database backup volumes are moved too"),
    choice("remove", "Remove", "YES=Yes;NO=No;BULK=Bulk;UNTILEEFULL=Until the slots are full").about("Whether the library ejects the volumes, and to which slot"),
    text("wherelocation", "Where location").about("Only volumes at this location"),
    text("tolocation", "To location").about("The location the volumes move to"),
    text("cmd", "Command").about("A command written for each volume, with &VOL and other substitutions"),
    text("cmdfilename", "Command file").about("The file the commands are written to"),
    yesno("append", "Append").about("Whether the commands are added to an existing file"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// Rows of the prepare plan dialog; none is marked required. devc draws its values from the
// serverdevclasses list, not the devclasses list the export dialogs use. primstgpool, copystgpool
// and activedatastgpool each take several pool names in one comma separated text.
constexpr tfielddef preparefields[] = {
    choice("source", "Database backup", "DBBACKUP=Backup;DBSNAPSHOT=Snapshot").about("Which kind of database backup the plan restores"),
    lookup("devc", "Device class", "serverdevclasses").about("Write the plan to a virtual volume of this SERVER class"),
    text("planprefix", "Plan prefix").about("The directory and start of the plan file's name"),
    text("instrprefix", "Instructions prefix").about("The directory and start of the recovery instruction files' names"),
    text("primstgpool", "Primary storage pools").about("The primary pools the plan restores, comma separated"),
    text("copystgpool", "Copy storage pools").about("The copy pools the plan uses, comma separated"),
    text("activedatastgpool", "Active-data pools").since(54).about("The active-data pools the plan uses, comma separated"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// Single operand at position 1, used only by Define machine. Update machine has no head and sends
// %1 as its operand instead.
constexpr tfielddef machhead[] = {
    operand(1, "Machine name").about("The name of the recovery machine, up to 64 characters"),
};
// Shared by Define machine and Update machine. Every row except adsmserver gives a column name
// after its label; for pri the column name comes after its bounds, which hold it to 1 through 99.
constexpr tfielddef machfields[] = {
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    number("pri", "Priority", 1, 99, "priority").about("The order in which machines are restored, 1 first"),
    text("bu", "Building", "building").about("The building the machine stands in"),
    text("fl", "Floor", "floor").about("The floor the machine stands on"),
    text("ro", "Room", "room").about("The room the machine stands in"),
    yesno("adsmserver", "Runs the server").about("Whether the storage server runs on this machine"),
};

// Same single-operand shape as machhead, giving the media name for Define recovery media.
constexpr tfielddef mediahead[] = {
    operand(1, "Recovery media name").about("The name of the recovery media, up to 30 characters"),
};
// Shared by the define and update recovery media dialogs. Unlike machfields, every row here names
// a column. t offers only BOOT and OTHER, and vol takes all of the media's volumes as one comma
// separated text.
constexpr tfielddef mediafields[] = {
    text("vol", "Volumes", "volumes").about("The volumes that make up the media, comma separated"),
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    text("pro", "Product", "product").about("The product that made the media"),
    text("productinfo", "Product information", "product_info").about("More about the product, up to 255 characters"),
    choice("t", "Type", "BOOT=Boot;OTHER=Other", "type").about("Whether the machine starts from the media"),
    text("lo", "Location", "location").about("Where the media are kept"),
};

// The seven DRM dialogs. The define dialogs take their name through a head operand; the update
// ones have no head. Instead they send %1 as the operand and reuse the same %1 in the detail query
// and in the where clause on drmmachine or drmrecoverymedia, so all three refer to one name. Move
// media and Move DRM media share volhead, and prepare alone sets a success text.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tmovemedia_f", .caption = "Move media", .command = "mov med", .head = volhead, .fields = movemediafields},
    {.cls = "Tmovedrm_f", .caption = "Move DRM media", .command = "mov drm", .head = volhead, .fields = movedrmfields},
    {.cls = "Tprepare_f", .caption = "Generate prepare plan", .command = "prepare",
     .success = "Command started in the background", .fields = preparefields},
    {.cls = "Tdefmachine_f", .caption = "Define machine", .command = "def mach", .head = machhead, .fields = machfields},
    {.cls = "Tupdmachine_f", .caption = "Update machine", .command = "upd mach",
     .operands = "%1", .detail = "-displ=list q mach %1 f=d", .table = "drmmachine", .where = "machine_name=%1",
     .fields = machfields},
    {.cls = "Tdefrecmedia_f", .caption = "Define recovery media", .command = "def recoverym",
     .head = mediahead, .fields = mediafields},
    {.cls = "Tupdrecmedia_f", .caption = "Update recovery media", .command = "upd recoverym",
     .operands = "%1", .detail = "-displ=list q recoverym %1 f=d", .table = "drmrecoverymedia",
     .where = "recmedia_name=%1", .fields = mediafields},
};
// clang-format on

}  // namespace

// External-linkage view over dialogs. The array has static storage duration, so the span stays
// valid for the whole run, and the elements are const so users cannot change the definitions.
extern const std::span<const tdialogdef> dlg_drm{dialogs};
