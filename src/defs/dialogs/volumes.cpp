// Volume dialogs, and expiration: define a volume, move its data (the
// opening volume window runs the composed command once per selected
// volume), reconcile virtual volumes, restore a volume.
#include "defs/dialogdef.h"

namespace {

// Takes the field by value and returns the changed copy, so a constexpr table entry can be made
// from an operand builder's result. Clearing required lets the user leave that operand empty.
constexpr tfielddef optional(tfielddef f)
{
    f.required = false;
    return f;
}

// clang-format off
constexpr tfielddef defvolhead[] = {
    operand(1, "Storage pool", tfieldkind::lookup, "stgpools").from(1).about("The pool the volume is added to"),
    operand(2, "Volume name").about("The volume's name: a file name for disk and FILE pools, a label for tapes"),
};
// The keyword options of "def vol". The two operands in defvolhead come first: the storage pool,
// then the volume name.
constexpr tfielddef defvolfields[] = {
    choice("acc", "Access", "READWRITE=Read/write;READONLY=Read only;UNAVAILABLE=Unavailable;OFFSITE=Offsite").about("How the volume may be used"),
    number("formatsize", "Format size (MB)", 1, 0).about("The size of a new disk or FILE volume, created and formatted by the server"),
    number("numberofvolumes", "Number of volumes", 1, 1000).since(53).about("How many FILE volumes to create, numbered from the name given"),
    text("lo", "Location").about("Where the volume is kept, up to 255 characters"),
    yesno("wait", "Wait for completion").about("Format the volume in the foreground instead of as a background process"),
};

// The target pool is marked req(), so this dialog can't be submitted without one. The within-pool
// variant below has neither this field nor the shredding option.
constexpr tfielddef movedatafields[] = {
    lookup("stg", "Target storage pool", "stgpools").req().about("The pool that receives the volume's files"),
    yesno("reconst", "Reconstruct aggregates").about("Whether empty space inside aggregates is removed while moving"),
    yesno("shredtonoshred", "Move shredded data to an unshredded pool").since(54).about("Whether data from a shredding pool may go to a pool that does not shred"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};
constexpr tfielddef movedataintfields[] = {
    yesno("reconst", "Reconstruct aggregates").about("Whether empty space inside aggregates is removed while moving"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// Wrapped in optional so the device class may stay empty, which per its text reconciles the
// virtual volumes of all SERVER device classes.
constexpr tfielddef reconhead[] = {
    optional(operand(1, "Device class", tfieldkind::lookup, "serverdevclasses")).about("The SERVER device class whose virtual volumes are checked; empty for all"),
};
constexpr tfielddef reconfields[] = {
    yesno("fix", "Fix differences").about("Whether differences between this server and the target are repaired"),
};

// One operand holds the whole comma-separated volume list.
constexpr tfielddef restvolhead[] = {
    operand(1, "Volumes").from(1).about("The damaged primary volumes, comma separated"),
};
constexpr tfielddef restvolfields[] = {
    lookup("copy", "Copy storage pool", "copypools").about("Restore only from this copy pool"),
    lookup("newstg", "New storage pool", "primarypools").about("Write the restored files to this pool instead"),
    number("maxpr", "Maximum processes", 1, 999).about("Parallel processes restoring the volumes"),
    yesno("preview", "Preview").about("Only report the volumes the restore would need"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// This dialog has no head, so "expi inv" is followed only by these keyword options.
constexpr tfielddef expirefields[] = {
    yesno("quiet", "Quiet").about("Whether only a summary is written to the activity log"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
    number("dur", "Duration (minutes)", 1, 0).about("Minutes after which expiration stops"),
    number("resource", "Threads", 1, 50).since(62).about("Parallel threads processing the nodes"),
    lookup("node", "Node", "nodes").since(63).about("Expire only this node's files"),
    lookup("domain", "Domain", "domains").since(63).about("Expire only the files of this domain's nodes"),
    choice("type", "Data type", "ALL=All;BACKUP=Backup;ARCHIVE=Archive;OTHER=Other").since(63).about("Which kind of data is expired"),
};

// Each entry ties a class name to its caption, command, messages and fields. The two move data
// entries have a "%s" in the command and route through the opener, which supplies each selected
// volume in turn. The two move data dialogs and reconcile give no failure text; restore and expire
// give none either.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tdefvol_f", .caption = "Define volume", .command = "def vol",
     .success = "Volume has been defined", .failure = "There was an error defining the volume",
     .head = defvolhead, .fields = defvolfields},
    {.cls = "Tmovedata_f", .caption = "Move data to other storage pools", .command = "move data %s",
     .route = troute::opener, .fields = movedatafields},
    {.cls = "Treconvols_f", .caption = "Reconcile volumes", .command = "recon vol",
     .success = "Command started in the background", .head = reconhead, .fields = reconfields},
    {.cls = "Trestorevol_f", .caption = "Restore a volume", .command = "restore vol",
     .success = "Command started in the background", .head = restvolhead, .fields = restvolfields},
    {.cls = "Tmovedataint_f", .caption = "Move data within same storage pool", .command = "move data %s",
     .route = troute::opener, .fields = movedataintfields},
    {.cls = "Texpinv_f", .caption = "Expire inventory", .command = "expi inv",
     .success = "Expiry has started", .fields = expirefields},
};
// clang-format on

}  // namespace

// Declared extern because a const object at namespace scope would otherwise have internal linkage.
// The span views the array in this file's anonymous namespace, which lives for the whole program.
extern const std::span<const tdialogdef> dlg_volumes{dialogs};
