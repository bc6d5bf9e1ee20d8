// Storage pool dialogs: define and update of the primary sequential, primary
// random access and copy pools. A define and its update share one field table.
#include "defs/dialogdef.h"

namespace {

// Shared by seqfields and diskfields. copyfields spells out the same three keywords in its own
// literal, so it does not follow edits made here.
constexpr const char *access = "READWRITE=Read/write;READONLY=Read only;UNAVAILABLE=Unavailable";
// GROUP comes first here. copyfields uses its own literal with NO first, so the two lists differ
// in order.
constexpr const char *collocation = "GROUP=Group;NO=No;NODE=Node;FILESPACE=Filespace";

// clang-format off
constexpr tfielddef seqhead[] = {
    operand(1, "Storage pool name").about("The name of the new pool, up to 30 characters"),
    operand(2, "Device class", tfieldkind::lookup, "seqdevclasses").about("The sequential device class the pool's volumes belong to"),
};

// Has only the name. The disk define passes the fixed argument DISK where the sequential head has
// a device class operand.
constexpr tfielddef diskhead[] = {
    operand(1, "Storage pool name").about("The name of the new pool, up to 30 characters"),
};

// One table serves both the sequential define and its update. The thresholds keep their own
// ranges: high 0 to 100, low 0 to 99, and reclamation 1 to 100. For example, with hi 90 and lo 70,
// the texts describe migration starting when the pool is 90 percent full and stopping at 70. The
// activedatapools row carries no trailing name string.
constexpr tfielddef seqfields[] = {
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    choice("acc", "Access", access, "access").about("How client nodes and server processes may use the pool's files"),
    text("maxsi", "Maximum file size", "maxsize").about("The largest file the pool takes (NOLIMIT, or a size such as 5G)"),
    yesno("crcd", "Validate data (CRC)", "crcdata").since(52).about("Whether a cyclic redundancy check validates data on the pool's volumes"),
    lookup("next", "Next storage pool", "primarypools", "nextstgpool").about("Where files go when this pool is full or migrates"),
    number("hi", "High migration threshold %", 0, 100, "highmig").about("Migration starts when the pool is this full"),
    number("lo", "Low migration threshold %", 0, 99, "lowmig").about("Migration stops when the pool has fallen to this"),
    number("recl", "Reclamation threshold %", 1, 100, "reclaim").about("A volume is reclaimed when this much of it is reclaimable"),
    number("reclaimpr", "Reclamation processes", 1, 999, "reclaimprocess").since(53).about("Parallel processes for reclamation"),
    lookup("reclaimstg", "Reclaim storage pool", "seqpools", "reclaimpool").about("The pool that takes data while single-drive volumes are reclaimed"),
    choice("reclamationt", "Reclamation type", "THRESHOLD=Threshold;SNAPLOCK=Snaplock").since(53).about("Reclamation by threshold, or by retention dates for SnapLock volumes"),
    choice("col", "Collocation", collocation, "collocate").about("Keeps one group's, node's or file space's data on as few volumes as possible"),
    number("maxscr", "Maximum scratch volumes", 0, 100000000, "maxscratch").about("Scratch volumes the server may take for this pool"),
    number("reusedelay", "Reuse delay (days)", 0, 9999, "reusedelay").about("Days an emptied volume stays pending before it is reused"),
    text("ovflo", "Overflow location", "ovflocation").about("Where volumes go that are ejected from an automated library"),
    number("migdelay", "Migration delay (days)", 0, 9999, "migdelay").about("Days a file stays in the pool before it may migrate"),
    yesno("migc", "Migration continue", "migcontinue").about("Whether migration continues with files younger than the delay"),
    number("migpr", "Migration processes", 1, 999, "migprocess").since(53).about("Parallel processes for migration"),
    choice("dataf", "Data format", "NATIVE=Native;NONBLOCK=Nonblock").since(52).about("The format of the data written to the pool's volumes"),
    text("copystg", "Copy storage pools", "copystgpools").since(51).about("Copy pools written together with this pool, comma separated"),
    yesno("copycontinue", "Copy continue", "copycontinue").since(51).about("Whether a write goes on when a copy pool fails"),
    text("activedatapools", "Active data pools").since(54).about("Active-data pools written together with this pool, comma separated"),
    yesno("dedup", "Deduplicate", "deduplicate").since(61).about("Whether duplicate data in the pool is identified and removed"),
    number("identifypr", "Identify processes", 0, 50, "identifyprocess").since(61).about("Parallel processes identifying duplicates"),
    choice("autoc", "Automatic copy", "CLIENT=Client;NONE=None;MIGRATION=Migration;ALL=All").since(62).about("When data is copied to the copy and active-data pools"),
};

// The random-access counterpart of seqfields. It has no reclamation, collocation, scratch, reuse
// delay, overflow, data format or deduplication rows, and it adds the cache row. Migration
// processes come before the migration delay here, the reverse of the order in seqfields.
constexpr tfielddef diskfields[] = {
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    choice("acc", "Access", access, "access").about("How client nodes and server processes may use the pool's files"),
    text("maxsi", "Maximum file size", "maxsize").about("The largest file the pool takes (NOLIMIT, or a size such as 5G)"),
    yesno("crcd", "Validate data (CRC)", "crcdata").since(52).about("Whether a cyclic redundancy check validates data on the pool's volumes"),
    lookup("next", "Next storage pool", "primarypools", "nextstgpool").about("Where files go when this pool is full or migrates"),
    number("hi", "High migration threshold %", 0, 100, "highmig").about("Migration starts when the pool is this full"),
    number("lo", "Low migration threshold %", 0, 99, "lowmig").about("Migration stops when the pool has fallen to this"),
    yesno("cache", "Cache migrated files", "cache").about("Whether migrated files stay in the pool until the space is needed"),
    number("migpr", "Migration processes", 1, 999, "migprocess").since(53).about("Parallel processes for migration"),
    number("migdelay", "Migration delay (days)", 0, 9999, "migdelay").about("Days a file stays in the pool before it may migrate"),
    yesno("migc", "Migration continue", "migcontinue").about("Whether migration continues with files younger than the delay"),
    text("copystg", "Copy storage pools", "copystgpools").since(51).about("Copy pools written together with this pool, comma separated"),
    yesno("copycontinue", "Copy continue", "copycontinue").since(51).about("Whether a write goes on when a copy pool fails"),
    text("activedatapools", "Active data pools").since(54).about("Active-data pools written together with this pool, comma separated"),
    choice("autoc", "Automatic copy", "CLIENT=Client;NONE=None;MIGRATION=Migration;ALL=All").since(62).about("When data is copied to the copy and active-data pools"),
};

// Has no migration or next pool rows. The offsite reclaim limit is a text row, not a number,
// because it also accepts NOLIMIT. Access and collocation use their own literals, not the shared
// strings above.
constexpr tfielddef copyfields[] = {
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    choice("acc", "Access", "READWRITE=Read/write;READONLY=Read only;UNAVAILABLE=Unavailable", "access").about("How client nodes and server processes may use the pool's files"),
    choice("col", "Collocation", "NO=No;GROUP=Group;NODE=Node;FILESPACE=Filespace", "collocate").about("Keeps one group's, node's or file space's data on as few volumes as possible"),
    number("recl", "Reclamation threshold %", 1, 100, "reclaim").about("A volume is reclaimed when this much of it is reclaimable"),
    number("reclaimpr", "Reclamation processes", 1, 999, "reclaimprocess").since(53).about("Parallel processes for reclamation"),
    text("offsitereclaiml", "Offsite reclaim limit", "offsiterclmlimit").since(53).about("Offsite volumes reclaimed at most per run (NOLIMIT or a number)"),
    number("maxscr", "Maximum scratch volumes", 0, 100000000, "maxscratch").about("Scratch volumes the server may take for this pool"),
    number("reusedelay", "Reuse delay (days)", 0, 9999, "reusedelay").about("Days an emptied volume stays pending before it is reused"),
    text("ovflo", "Overflow location", "ovflocation").about("Where volumes go that are ejected from an automated library"),
    yesno("crcd", "Validate data (CRC)", "crcdata").since(52).about("Whether a cyclic redundancy check validates data on the pool's volumes"),
    yesno("dedup", "Deduplicate", "deduplicate").since(61).about("Whether duplicate data in the pool is identified and removed"),
    number("identifypr", "Identify processes", 0, 50, "identifyprocess").since(61).about("Parallel processes identifying duplicates"),
};

// Each define entry and its update share one field table, so adding a row changes both forms.
// Updates have no head; their %1 names the pool in the detail query and in stgpool_name=%1 of
// stgpools. The copy define reuses seqhead, so it takes a name and a device class, and adds
// pooltype=copy.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tdefstgseq_f", .caption = "Define primary sequential storage pool", .command = "def stg",
     .head = seqhead, .fields = seqfields},
    {.cls = "Tupdstgseq_f", .caption = "Primary sequential storage pool update", .command = "upd stg",
     .operands = "%1", .detail = "-displ=list q stg %1 f=d", .table = "stgpools", .where = "stgpool_name=%1",
     .fields = seqfields},
    {.cls = "Tdefstgdisk_f", .caption = "Define primary disk storage pool", .command = "def stg",
     .fixedargs = "DISK", .head = diskhead, .fields = diskfields},
    {.cls = "Tupdstgdisk_f", .caption = "Primary disk storage pool  update", .command = "upd stg",
     .operands = "%1", .detail = "-displ=list q stg %1 f=d", .table = "stgpools", .where = "stgpool_name=%1",
     .fields = diskfields},
    {.cls = "Tdefstgcopy_f", .caption = "Define copy storage pool", .command = "def stg",
     .fixedargs = "pooltype=copy", .head = seqhead, .fields = copyfields},
    {.cls = "Tupdstgcopy_f", .caption = "Copy storage pool update", .command = "upd stg",
     .operands = "%1", .detail = "-displ=list q stg %1 f=d", .table = "stgpools", .where = "stgpool_name=%1",
     .fields = copyfields},
};
// clang-format on

}  // namespace

// The extern gives the const span external linkage. The span covers all six entries.
extern const std::span<const tdialogdef> dlg_stgpools{dialogs};
