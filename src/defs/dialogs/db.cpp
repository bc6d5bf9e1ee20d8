// Database dialogs: backup, extension and recovery settings, and the
// backup and space triggers of servers before 6.1 (whose database and log
// were volumes the server extended itself).
#include "defs/dialogdef.h"

namespace {

// clang-format off
constexpr tfielddef backupfields[] = {
    lookup("devc", "Device class", "devclasses").req().about("The sequential device class the backup is written to"),
    choice("t", "Type", "FULL=Full;INCREMENTAL=Incremental;DBSNAPSHOT=Snapshot").about("A full backup, the changes since the last one, or a snapshot outside the series"),
    text("vol", "Volumes").about("The volumes to write, comma separated"),
    yesno("scratch", "Use scratch volumes").about("Whether scratch volumes may be taken"),
    yesno("wait", "Wait for completion").about("Run in the foreground instead of as a background process"),
    number("numstreams", "Streams", 1, 4).since(71).about("Parallel streams writing the backup"),
    yesno("compress", "Compress").since(713).about("Whether the backup volumes are compressed"),
};

// One head row holds every new directory, comma separated, as a single value.
constexpr tfielddef extendhead[] = {
    operand(1, "Directories").about("The new database directories, comma separated"),
};
// Both rows carry version bounds (713 and 71) above the dialog's own minvers of 61.
constexpr tfielddef extendfields[] = {
    yesno("reclaimstorage", "Redistribute").since(713).about("Whether existing data is spread over the new directories and space given back"),
    yesno("wait", "Wait for completion").since(71).about("Run in the foreground instead of as a background process"),
};

// The device class is picked from the devclasses lookup list rather than typed.
constexpr tfielddef recoveryhead[] = {
    operand(1, "Device class", tfieldkind::lookup, "devclasses").about("The device class automatic database backups use"),
};
// This is a range-checked number: composecommand refuses 0 or 5 with a reason, since only 1 to 4
// streams fit.
constexpr tfielddef recoveryfields[] = {
    number("numstreams", "Streams", 1, 4).since(71).about("Parallel streams writing the backups"),
};

// Servers before 6.1 only.
constexpr tfielddef dbbfields[] = {
    lookup("devc", "Device class", "devclasses").until(559).about("The device class of the backups the trigger starts"),
    number("logf", "Log full %", 1, 99).until(559).about("A backup starts when the recovery log is this full"),
    lookup("incrdevc", "Incremental device class", "devclasses").until(559).about("The device class of incremental backups"),
    number("numinc", "Incrementals between full backups", 0, 32).until(559).about("Incremental backups before the next full one"),
    number("mininterval", "Minimum interval (minutes)", 0, 9999).until(559).about("Minutes that must pass between two triggered backups"),
    number("minlogfree", "Minimum log free %", 0, 99).until(559).about("A backup starts only when at least this much of the log would be freed"),
};
// The log trigger's rows are the database trigger's rows less the mirror prefixes row. Every row,
// like those of dbbfields, ends at 559, which matches the note above about servers before 6.1. The
// trigger dialogs themselves carry no minvers, so the version limit sits on the rows alone.
constexpr tfielddef spacetrigfields[] = {
    number("f", "Full percentage", 0, 99).until(559).about("Space is added when this much is used"),
    number("spaceexpansion", "Space expansion %", 0, 200).until(559).about("How much space is added, as a share of the current size"),
    text("exp", "Expansion prefix").until(559).about("The directory or prefix of the new volumes"),
    number("max", "Maximum size (MB)", 0, 0).until(559).about("The size beyond which nothing is added; 0 no limit"),
};
// The database trigger adds the mirror prefixes row between the expansion prefix and the maximum
// size. Its define and update dialogs share this array.
constexpr tfielddef dbspacetrigfields[] = {
    number("f", "Full percentage", 0, 99).until(559).about("Space is added when this much is used"),
    number("spaceexpansion", "Space expansion %", 0, 200).until(559).about("How much space is added, as a share of the current size"),
    text("exp", "Expansion prefix").until(559).about("The directory or prefix of the new volumes"),
    text("mirrorpref", "Mirror prefixes").until(559).about("The prefixes of the new volumes' mirror copies, comma separated"),
    number("max", "Maximum size (MB)", 0, 0).until(559).about("The size beyond which nothing is added; 0 no limit"),
};

// The backup dialog has no head, so every value goes in as a keyword argument. The define and
// update of each trigger share one row array, and the updates add only a detail request. None of
// them names operands, a table or a where clause, and their detail queries hold no %1, so the
// commands address the trigger without a name.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tbackupdb_f", .caption = "Database backup", .command = "ba db",
     .success = "Backup of database has been started", .fields = backupfields},
    {.cls = "Textdbspace_f", .caption = "Extend DB space", .command = "ext dbspace",
     .head = extendhead, .fields = extendfields, .minvers = 61},
    {.cls = "Tsetdbrecovery_f", .caption = "Set DB recovery", .command = "set dbrecovery",
     .head = recoveryhead, .fields = recoveryfields, .minvers = 61},
    {.cls = "Tdefdbtrig_f", .caption = "Define database backup trigger", .command = "def dbb", .fields = dbbfields},
    {.cls = "Tupddbtrig_f", .caption = "Update database backup trigger", .command = "upd dbb",
     .detail = "-displ=list q dbb f=d", .fields = dbbfields},
    {.cls = "Tupddbspacetrig_f", .caption = "Update database space trigger", .command = "upd spacet db",
     .detail = "-displ=list q spacet db f=d", .fields = dbspacetrigfields},
    {.cls = "Tupdlogspacetrig_f", .caption = "Update log space trigger", .command = "upd spacet log",
     .detail = "-displ=list q spacet log f=d", .fields = spacetrigfields},
    {.cls = "Tdeflogspacetrig_f", .caption = "Define log space trigger", .command = "def spacet log",
     .fields = spacetrigfields},
    {.cls = "Tdefdbspacetrig_f", .caption = "Define database space trigger", .command = "def spacet db",
     .fields = dbspacetrigfields},
};
// clang-format on

}  // namespace

// Exports the nine dialogs as a span.
extern const std::span<const tdialogdef> dlg_db{dialogs};
