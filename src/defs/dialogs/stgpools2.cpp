// The other storage pool dialogs: active-data, NDMP dump, directory- and
// cloud-container and container-copy pools, space triggers, pool
// directories, and the commands that act on a pool's data (backup,
// migration, reclamation, restore, protection, duplicate identification).
#include "defs/dialogdef.h"

namespace {

// Returns a copy of the field with required set to false, leaving the argument unchanged. It is
// used for the container operand of the audit, which may be blank when a pool or directory is
// chosen, and for the file space operand of the dedup statistics.
constexpr tfielddef optional(tfielddef f)
{
    f.required = false;
    return f;
}

// Three access states. The pool directory table defines its own two-state list without
// UNAVAILABLE.
constexpr const char *access = "READWRITE=Read/write;READONLY=Read only;UNAVAILABLE=Unavailable";
// NO comes first. The dump tables spell out the same four keywords in their own literals.
constexpr const char *collocation = "NO=No;GROUP=Group;NODE=Node;FILESPACE=Filespace";

// clang-format off
constexpr tfielddef seqhead[] = {
    operand(1, "Storage pool name").about("The name of the new pool, up to 30 characters"),
    operand(2, "Device class", tfieldkind::lookup, "seqdevclasses").about("The sequential device class the pool's volumes belong to"),
};
// Only the name, for the cloud and directory-container defines. They pass stgtype=cloud or
// stgtype=directory as fixed arguments instead of a device class operand.
constexpr tfielddef namehead[] = {
    operand(1, "Storage pool name").about("The name of the new pool, up to 30 characters"),
};

// Shared by the active-data define and update. Only the deduplication rows carry since(61); the
// other rows have no tag, and both dialogs carry minvers 54.
constexpr tfielddef activefields[] = {
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    choice("acc", "Access", access, "access").about("How client nodes and server processes may use the pool's files"),
    choice("col", "Collocation", collocation, "collocate").about("Keeps one group's, node's or file space's data on as few volumes as possible"),
    number("recl", "Reclamation threshold %", 1, 100, "reclaim").about("A volume is reclaimed when this much of it is reclaimable"),
    number("reclaimpr", "Reclamation processes", 1, 999, "reclaimprocess").about("Parallel processes for reclamation"),
    text("offsitereclaiml", "Offsite reclaim limit", "offsiterclmlimit").about("Offsite volumes reclaimed at most per run (NOLIMIT or a number)"),
    number("maxscr", "Maximum scratch volumes", 0, 100000000, "maxscratch").about("Scratch volumes the server may take for this pool"),
    number("reusedelay", "Reuse delay (days)", 0, 9999, "reusedelay").about("Days an emptied volume stays pending before it is reused"),
    text("ovflo", "Overflow location", "ovflocation").about("Where volumes go that are ejected from an automated library"),
    choice("dataf", "Data format", "NATIVE=Native;NONBLOCK=Nonblock", "dataformat").about("The format of the data written to the pool's volumes"),
    yesno("crcd", "Validate data (CRC)", "crcdata").about("Whether a cyclic redundancy check validates data on the pool's volumes"),
    yesno("dedup", "Deduplicate", "deduplicate").since(61).about("Whether duplicate data in the pool is identified and removed"),
    number("identifypr", "Identify processes", 0, 50, "identifyprocess").since(61).about("Parallel processes identifying duplicates"),
};

// NDMP dump pools keep the format they were defined with.
constexpr tfielddef dumpdeffields[] = {
    choice("dataf", "Data format", "NETAPPDUMP=NetApp dump;CELERRADUMP=Celerra dump;NDMPDUMP=NDMP dump").req().about("The dump format of the file server whose images the pool holds"),
    text("desc", "Description").about("A description of up to 255 characters"),
    choice("acc", "Access", access).about("How client nodes and server processes may use the pool's files"),
    text("maxsi", "Maximum file size").about("The largest image the pool takes (NOLIMIT, or a size such as 5G)"),
    choice("col", "Collocation", "NO=No;GROUP=Group;NODE=Node;FILESPACE=Filespace").about("Keeps one node's or file space's images on as few volumes as possible"),
    number("maxscr", "Maximum scratch volumes", 0, 100000000).about("Scratch volumes the server may take for this pool"),
    number("reusedelay", "Reuse delay (days)", 0, 9999).about("Days an emptied volume stays pending before it is reused"),
    text("ovflo", "Overflow location").about("Where volumes go that are ejected from an automated library"),
};
// Same rows as the define table apart from the required dump format, and here every row has a
// trailing name string.
constexpr tfielddef dumpupdfields[] = {
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    choice("acc", "Access", access, "access").about("How client nodes and server processes may use the pool's files"),
    text("maxsi", "Maximum file size", "maxsize").about("The largest image the pool takes (NOLIMIT, or a size such as 5G)"),
    choice("col", "Collocation", "NO=No;GROUP=Group;NODE=Node;FILESPACE=Filespace", "collocate").about("Keeps one node's or file space's images on as few volumes as possible"),
    number("maxscr", "Maximum scratch volumes", 0, 100000000, "maxscratch").about("Scratch volumes the server may take for this pool"),
    number("reusedelay", "Reuse delay (days)", 0, 9999, "reusedelay").about("Days an emptied volume stays pending before it is reused"),
    text("ovflo", "Overflow location", "ovflocation").about("Where volumes go that are ejected from an automated library"),
};

// Shared by the directory-container define and update. Maximum writers is text because it takes
// NOLIMIT as well as 1 to 99999. The protect row is a lookup over containerpools, while the local
// protect row is free text.
constexpr tfielddef containerfields[] = {
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    text("maxwr", "Maximum writers").about("Write sessions to the pool at the same time (NOLIMIT or 1 to 99999)"),
    number("reusedelay", "Reuse delay (days)", 0, 9999, "reusedelay").about("Days deleted extents are kept so that a database restore finds them"),
    lookup("protectstg", "Protect to pool (replication target)", "containerpools", "protectstgpool").about("The container pool on the replication target that protects this pool"),
    text("protectloc", "Protect to local pools").since(717).about("The container-copy pools on this server that protect this pool"),
    yesno("compr", "Compression").since(715).about("Whether the pool compresses data after removing duplicates"),
    yesno("encr", "Encryption").since(81).about("Whether the pool encrypts its data"),
};

// Four cloud keywords, used only by the define table, since cloudupdfields has no cloud type row.
constexpr const char *cloudtypes = "SWIFT=OpenStack Swift;V1SWIFT=OpenStack Swift V1;S3=S3;AZURE=Azure";
// Cloud type and URL are marked req() here. The update table drops the type and leaves the URL
// optional, so an update can change other rows without restating the address.
constexpr tfielddef clouddeffields[] = {
    choice("cloudt", "Cloud type", cloudtypes).req().about("The kind of object storage the pool writes to"),
    text("cloudu", "Cloud URL").req().about("The address of the object storage, several separated by commas"),
    text("identity", "Identity").about("The user or access key the server signs in with"),
    password("pa", "Password").about("The password or secret key for the identity"),
    text("desc", "Description").about("A description of up to 255 characters"),
    choice("cloudl", "Cloud location", "OFFPREMISE=Off premise;ONPREMISE=On premise").about("Whether the object storage is in the data centre or outside"),
    text("maxwr", "Maximum writers").about("Write sessions to the pool at the same time (NOLIMIT or 1 to 99999)"),
    number("reusedelay", "Reuse delay (days)", 0, 9999).about("Days deleted extents are kept so that a database restore finds them"),
    yesno("encr", "Encryption").about("Whether the pool encrypts its data"),
    yesno("compr", "Compression").since(81).about("Whether the pool compresses data after removing duplicates"),
};
// Only the description and reuse delay rows carry a trailing name string. The other rows,
// including the password, have none.
constexpr tfielddef cloudupdfields[] = {
    text("cloudu", "Cloud URL").about("The address of the object storage, several separated by commas"),
    text("identity", "Identity").about("The user or access key the server signs in with"),
    password("pa", "Password").about("The password or secret key for the identity"),
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    choice("cloudl", "Cloud location", "OFFPREMISE=Off premise;ONPREMISE=On premise").about("Whether the object storage is in the data centre or outside"),
    text("maxwr", "Maximum writers").about("Write sessions to the pool at the same time (NOLIMIT or 1 to 99999)"),
    number("reusedelay", "Reuse delay (days)", 0, 9999, "reusedelay").about("Days deleted extents are kept so that a database restore finds them"),
    yesno("encr", "Encryption").about("Whether the pool encrypts its data"),
    yesno("compr", "Compression").since(81).about("Whether the pool compresses data after removing duplicates"),
};

// Shared by the container-copy define and update. Maximum scratch volumes comes first and is the
// only row marked req(). The define reuses seqhead, so it also takes a device class operand.
constexpr tfielddef contcopyfields[] = {
    number("maxscr", "Maximum scratch volumes", 0, 100000000, "maxscratch").req().about("Scratch volumes the server may take for this pool"),
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    choice("acc", "Access", access, "access").about("How protection and repair may use the pool's volumes"),
    number("protectpr", "Protection processes", 1, 20).about("Parallel processes copying the container pool to tape"),
    number("recl", "Reclamation threshold %", 1, 100, "reclaim").about("A volume is reclaimed when this much of it is reclaimable"),
    number("reusedelay", "Reuse delay (days)", 0, 9999, "reusedelay").about("Days an emptied volume stays pending before it is reused"),
};

// No dialog gives these rows a head. The pool is an ordinary lookup filled through from(1), and
// the update's detail query passes %1 as stgpool=. The full percentage is required, from 0 to 99.
// The expansion is 0 to 200 percent of the pool's size, so 50 on a pool of 100 units describes 50
// more.
constexpr tfielddef spacetrigfields[] = {
    lookup("stgpool", "Storage pool", "diskfilepools").from(1).about("The random-access or FILE pool watched; empty for every pool without a trigger of its own"),
    number("f", "Full percentage", 0, 99).req().about("Space is added when the pool is this full"),
    number("spaceexpansion", "Space expansion %", 0, 200).about("How much space is added, as a share of the pool's size"),
    text("exp", "Expansion prefix").about("The directory or prefix of the new volumes"),
};

// Although named as fields, this table is the head of the pool directory define. It has two
// positional operands, the second a comma-separated list.
constexpr tfielddef pooldirfields[] = {
    operand(1, "Storage pool", tfieldkind::lookup, "containerpools").about("The container pool the directories belong to"),
    operand(2, "Directories").about("The directories to add, comma separated"),
};
// Two-state access list, without the UNAVAILABLE keyword of the shared access string.
constexpr tfielddef pooldiraccess[] = {
    choice("acc", "Access", "READWRITE=Read/write;READONLY=Read only").about("How the server may use the new directories"),
};

// Both operands are lookups. Only the first is filled through from(1), so the copy pool is always
// chosen by hand.
constexpr tfielddef backuphead[] = {
    operand(1, "Primary storage pool", tfieldkind::lookup, "primarypools").from(1).about("The pool to back up"),
    operand(2, "Copy storage pool", tfieldkind::lookup, "copypools").about("The copy pool that receives the copies"),
};
// Preview is a three-way choice that includes VOLUMESONLY. The restore table's preview is only yes
// or no.
constexpr tfielddef backupfields[] = {
    number("maxpr", "Maximum processes", 1, 999).about("Parallel processes copying the pool"),
    choice("preview", "Preview", "NO=No;YES=Yes;VOLUMESONLY=Volumes only").about("Only report what would be copied"),
    yesno("shredtonoshred", "Copy shredded data to an unshredded pool").since(54).about("Whether data from a shredding pool may go to a pool that does not shred"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// Shared by migrate, reclaim and restore. The lookup ranges over stgpools, not only primary pools.
constexpr tfielddef poolhead[] = {
    operand(1, "Storage pool", tfieldkind::lookup, "stgpools").from(1).about("The pool the command works on"),
};
// The low threshold here takes 0 to 99, the same range as the pool tables' low migration row.
constexpr tfielddef migratefields[] = {
    number("lo", "Low migration threshold %", 0, 99).about("Migration stops when the pool has fallen to this"),
    number("dur", "Duration (minutes)", 1, 9999).about("Minutes after which the process is cancelled"),
    yesno("recl", "Reclaim the next pool").about("Whether reclamation of the next pool's volumes runs first"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};
// The threshold takes 1 to 100. The offsite limit is text because it also takes NOLIMIT.
constexpr tfielddef reclaimfields[] = {
    number("th", "Threshold %", 1, 100).about("Volumes at least this reclaimable are reclaimed"),
    number("dur", "Duration (minutes)", 1, 9999).about("Minutes after which the process is cancelled"),
    text("offsitereclaiml", "Offsite reclaim limit").about("Offsite volumes reclaimed at most (NOLIMIT or a number)"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};
// Both lookups may stay empty. A copy pool narrows the source, and a new pool redirects the
// restored files.
constexpr tfielddef restorefields[] = {
    lookup("copy", "Copy storage pool", "copypools").about("Restore only from this copy pool"),
    lookup("newstg", "New storage pool", "primarypools").about("Write the restored files to this pool instead"),
    number("maxpr", "Maximum processes", 1, 999).about("Parallel processes restoring the pool"),
    yesno("preview", "Preview").about("Only report the volumes the restore would need"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// The primary pool is filled through from(1); the active-data pool is a lookup over activepools.
constexpr tfielddef copyactivehead[] = {
    operand(1, "Primary storage pool", tfieldkind::lookup, "primarypools").from(1).about("The pool whose active backup versions are copied"),
    operand(2, "Active-data pool", tfieldkind::lookup, "activepools").about("The active-data pool that receives them"),
};
// The same four rows as backupfields, but shredtonoshred has no since tag here because the whole
// dialog carries minvers 54.
constexpr tfielddef copyactivefields[] = {
    number("maxpr", "Maximum processes", 1, 999).about("Parallel processes copying the data"),
    choice("preview", "Preview", "NO=No;YES=Yes;VOLUMESONLY=Volumes only").about("Only report what would be copied"),
    yesno("shredtonoshred", "Copy shredded data to an unshredded pool").about("Whether data from a shredding pool may go to a pool that does not shred"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// The shred dialog has no head, so the command is sent with only these rows.
constexpr tfielddef shredfields[] = {
    number("dur", "Duration (minutes)", 1, 9999).about("Minutes after which the shredding is cancelled"),
    choice("ioerror", "On an input/output error", "SHREDFAILURE=Report as failed;SHREDSUCCESS=Report as shredded").about("How data that could not be overwritten is counted"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// Uses the general stgpools lookup, although the text asks for a deduplicating FILE pool.
constexpr tfielddef identifyhead[] = {
    operand(1, "Storage pool", tfieldkind::lookup, "stgpools").from(1).about("The deduplicating FILE pool to search"),
};
// The process count starts at 0, unlike the other process counts, because 0 stops identification.
constexpr tfielddef identifyfields[] = {
    number("numpr", "Processes", 0, 50).about("Duplicate-identification processes to run; 0 stops them"),
    number("dur", "Duration (minutes)", 1, 9999).about("Minutes after which the processes stop"),
};

// The operand is wrapped in optional(). With no container given, the pool or directory row of
// auditfields sets the scope instead.
constexpr tfielddef containerhead[] = {
    optional(operand(1, "Container", tfieldkind::lookup, "containers").from(1)).about("One container to audit; empty to audit a pool or directory"),
};
// Both the pool and directory rows are optional. The action chooses among four keywords for
// scanning or handling damaged extents.
constexpr tfielddef auditfields[] = {
    lookup("stgpool", "Storage pool", "containerpools").about("Audit every container of this pool"),
    text("stgpooldir", "Storage pool directory").about("Audit every container in this directory"),
    choice("action", "Action", "SCANALL=Scan all;REMOVEDAMAGED=Remove damaged;MARKDAMAGED=Mark damaged;SCANDAMAGED=Scan damaged").about("What the audit checks and what it does with damaged extents"),
    number("maxpr", "Maximum processes", 1, 99).about("Parallel audit processes"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// Shared by protect, repair and encrypt. The lookup is limited to containerpools.
constexpr tfielddef containerpoolhead[] = {
    operand(1, "Storage pool", tfieldkind::lookup, "containerpools").from(1).about("The container pool the command works on"),
};
// Only the target choice carries since(717). The session count takes 1 to 100.
constexpr tfielddef protectfields[] = {
    choice("type", "Target", "REPLSERVER=Replication server;LOCAL=Local copy pools").since(717).about("Protect to the replication target or to this server's container-copy pools"),
    yesno("forcerec", "Force reconciliation").about("Compare the whole pool with the target instead of only the changes"),
    number("maxsess", "Maximum sessions", 1, 100).about("Sessions to the target at the same time"),
    yesno("preview", "Preview").about("Only report what would be copied"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};
// The source choice carries since(717), matching the protect target.
constexpr tfielddef repairfields[] = {
    choice("srcloc", "Repair from", "REPLSERVER=Replication server;LOCAL=Local copy pools").since(717).about("Take the undamaged extents from the replication target or from local copies"),
    number("maxsess", "Maximum sessions", 1, 100).about("Sessions to the source at the same time"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};
// Up to 99 processes, with a yes-or-no preview.
constexpr tfielddef encryptfields[] = {
    number("maxpr", "Maximum processes", 1, 99).about("Parallel processes encrypting the data"),
    yesno("preview", "Preview").about("Only report what would be encrypted"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};

// Shared by generate and delete of dedup statistics. Nodes is required free text where * means
// every node. File spaces is wrapped in optional(), so it may stay empty to mean all.
constexpr tfielddef dedupstatshead[] = {
    operand(1, "Storage pool", tfieldkind::lookup, "containerpools").from(1).about("The container pool reported on"),
    operand(2, "Nodes").about("Node names or node groups, comma separated; * for every node"),
    optional(operand(3, "File spaces")).about("File space names or ids, comma separated; empty for all"),
};
// The name type and code type rows match deldedupfields. The processes and wait rows are found
// only here.
constexpr tfielddef gendedupfields[] = {
    choice("namet", "Name type", "SERVER=Server;UNICODE=Unicode;FSID=File space id").about("How the file space names are read"),
    choice("codet", "Code type", "BOTH=Both;UNICODE=Unicode;NONUNICODE=Non-Unicode").about("Which kinds of file space are included"),
    number("maxpr", "Maximum processes", 1, 99).about("Parallel processes gathering the figures"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
};
// After the same two type rows, a date and a time bound the statistics that are deleted.
constexpr tfielddef deldedupfields[] = {
    choice("namet", "Name type", "SERVER=Server;UNICODE=Unicode;FSID=File space id").about("How the file space names are read"),
    choice("codet", "Code type", "BOTH=Both;UNICODE=Unicode;NONUNICODE=Non-Unicode").about("Which kinds of file space are included"),
    text("tod", "Up to date").about("Statistics up to this date are deleted (MM/DD/YYYY, TODAY, TODAY-n)"),
    text("tot", "Up to time").about("Statistics up to this time of that date are deleted (HH:MM:SS, NOW)"),
};

constexpr tdialogdef dialogs[] = {
    {.cls = "Tdefstgactive_f", .caption = "Define active data storage pool", .command = "def stg",
     .fixedargs = "pooltype=activedata", .head = seqhead, .fields = activefields, .minvers = 54},
    {.cls = "Tupdstgactive_f", .caption = "Active data storage pool update", .command = "upd stg",
     .operands = "%1", .detail = "-displ=list q stg %1 f=d", .table = "stgpools", .where = "stgpool_name=%1",
     .fields = activefields, .minvers = 54},
    {.cls = "Tdefstgspacetrig_f", .caption = "Define storage pool space trigger", .command = "def spacet stg",
     .fields = spacetrigfields},
    {.cls = "Tupdstgspacetrig_f", .caption = "Update storage pool space trigger", .command = "upd spacet stg",
     .detail = "-displ=list q spacet stg stgpool=%1 f=d", .fields = spacetrigfields},
    {.cls = "Tdefstgdump_f", .caption = "Define primary sequential storage pool of format dump", .command = "def stg",
     .head = seqhead, .fields = dumpdeffields},
    {.cls = "Tupdstgdump_f", .caption = "Update primary sequential storage pool of format dump", .command = "upd stg",
     .operands = "%1", .detail = "-displ=list q stg %1 f=d", .table = "stgpools", .where = "stgpool_name=%1",
     .fields = dumpupdfields},
    {.cls = "Tidentifydups_f", .caption = "Identify duplicates", .command = "id dup",
     .head = identifyhead, .fields = identifyfields, .minvers = 61},
    {.cls = "Tdefstgcloud_f", .caption = "Define a cloud storage pool", .command = "def stg",
     .fixedargs = "stgtype=cloud", .head = namehead, .fields = clouddeffields, .minvers = 716},
    {.cls = "Tdefstgcontainer_f", .caption = "Define a container storage pool", .command = "def stg",
     .fixedargs = "stgtype=directory", .head = namehead, .fields = containerfields, .minvers = 713},
    {.cls = "Tupdstgcloud_f", .caption = "Update cloud storage pool", .command = "upd stg",
     .operands = "%1", .detail = "-displ=list q stg %1 f=d", .table = "stgpools", .where = "stgpool_name=%1",
     .fields = cloudupdfields, .minvers = 716},
    {.cls = "Tupdstgcontainer_f", .caption = "Update container storage pool", .command = "upd stg",
     .operands = "%1", .detail = "-displ=list q stg %1 f=d", .table = "stgpools", .where = "stgpool_name=%1",
     .fields = containerfields, .minvers = 713},
    {.cls = "Tauditcontainer_f", .caption = "Audit container", .command = "audit container",
     .head = containerhead, .fields = auditfields, .minvers = 713},
    {.cls = "Tprotectstg_f", .caption = "Protect storage pool", .command = "protect stgpool",
     .head = containerpoolhead, .fields = protectfields, .minvers = 713},
    {.cls = "Trepairstg_f", .caption = "Repair storage pool", .command = "repair stgpool",
     .head = containerpoolhead, .fields = repairfields, .minvers = 713},
    {.cls = "Tgeneratededupstats_f", .caption = "Generate dedup stats", .command = "gen dedupstats",
     .head = dedupstatshead, .fields = gendedupfields, .minvers = 81},
    {.cls = "Tdefstgcontainercopy_f", .caption = "Define container copy storage pool", .command = "def stg",
     .fixedargs = "pooltype=copycontainer", .head = seqhead, .fields = contcopyfields, .minvers = 717},
    {.cls = "Tupdstgcontainercopy_f", .caption = "Container copy storage pool update", .command = "upd stg",
     .operands = "%1", .detail = "-displ=list q stg %1 f=d", .table = "stgpools", .where = "stgpool_name=%1",
     .fields = contcopyfields, .minvers = 717},
    {.cls = "Tencryptpool_f", .caption = "Encrypt stgpool", .command = "enc stg",
     .head = containerpoolhead, .fields = encryptfields, .minvers = 81},
    {.cls = "Tdefstgpooldir_f", .caption = "Define storage pool directory", .command = "def stgpooldir",
     .head = pooldirfields, .fields = pooldiraccess, .minvers = 713},
    {.cls = "Tdeletededupstats_f", .caption = "Delete dedupstats", .command = "del dedupstats",
     .head = dedupstatshead, .fields = deldedupfields, .minvers = 81},
    {.cls = "Tbackupstg_f", .caption = "Backup storage pool", .command = "ba stg",
     .success = "Command started in the background", .head = backuphead, .fields = backupfields},
    {.cls = "Tmigrstg_f", .caption = "Migrate storage pool", .command = "mig stg",
     .head = poolhead, .fields = migratefields},
    {.cls = "Treclstg_f", .caption = "Reclaim storage pool", .command = "recl stg",
     .head = poolhead, .fields = reclaimfields},
    {.cls = "Trestorestg_f", .caption = "Restore storage pool", .command = "restore stg",
     .success = "Command started in the background", .head = poolhead, .fields = restorefields},
    {.cls = "Tcopyactivedata_f", .caption = "Copy active data", .command = "copy active",
     .success = "Backup of active data has been started", .head = copyactivehead, .fields = copyactivefields,
     .minvers = 54},
    {.cls = "Tshreddata_f", .caption = "Shred data", .command = "shred data",
     .success = "Shredding of data has been started", .fields = shredfields, .minvers = 54},
};
// clang-format on

}  // namespace

// The extern gives the const span external linkage. The span covers all 26 entries.
extern const std::span<const tdialogdef> dlg_stgpools2{dialogs};
