// Drive and data mover dialogs.
#include "defs/dialogdef.h"

namespace {

// clang-format off
constexpr tfielddef drivehead[] = {
    operand(1, "Library", tfieldkind::lookup, "libraries").from(1).about("The library the drive belongs to"),
    operand(2, "Drive name").about("The name of the new drive, up to 30 characters"),
};
// The define and update of a drive share these rows. Only the serial number row carries a version
// bound, 51.
constexpr tfielddef drivefields[] = {
    text("ser", "Serial number", "drive_serial").since(51).about("The drive's serial number, or AUTODETECT"),
    yesno("onl", "Online", "online").about("Whether the drive may be used"),
    text("elem", "Element address", "element").about("The drive's element address in the library, or AUTODETECT"),
    text("acsdrvid", "ACSLS drive id", "acs_drive_id").about("The drive's id in an ACSLS library (acs,lsm,panel,drive)"),
    text("cleanfreq", "Cleaning frequency", "clean_freq").about("When the drive is cleaned: NONE, ASNEEDED or after so many gigabytes"),
};

constexpr tfielddef moverhead[] = {
    operand(1, "Data mover name").about("The name of the NAS file server as a data mover, up to 64 characters"),
};
// Every row the define needs to reach the file server is required. Type is a one-entry choice, so
// NAS is its only value, and the port is range-checked from 1 to 32767.
constexpr tfielddef moverdeffields[] = {
    choice("t", "Type", "NAS=NAS file server").req().about("The kind of data mover"),
    text("hla", "Address").req().about("The file server's IP address or host name"),
    number("lla", "Port", 1, 32767).about("The NDMP port of the file server (10000 unless changed)"),
    text("userid", "User id").req().about("The NDMP user the server signs in with"),
    password("pass", "Password").req().about("The NDMP user's password"),
    choice("dataf", "Data format", "NETAPPDUMP=NetApp dump;CELERRADUMP=Celerra dump;NDMPDUMP=NDMP dump").req().about("The dump format of the file server's backup images"),
    yesno("onl", "Online").about("Whether the data mover may be used"),
};
// The update lacks the type and data format rows, so those two cannot change. It marks no row
// required, so each may stay empty.
constexpr tfielddef moverupdfields[] = {
    text("hla", "Address", "hl_address").about("The file server's IP address or host name"),
    number("lla", "Port", 1, 32767, "ll_address").about("The NDMP port of the file server"),
    text("userid", "User id", "user_name").about("The NDMP user the server signs in with"),
    password("pass", "Password").about("The NDMP user's password"),
    yesno("onl", "Online", "online").about("Whether the data mover may be used"),
};

// The drive update names both library and drive: %1 and %2 are the opener's first two parameters,
// used in the operands, the detail request and the where clause on drives. Of these four dialogs,
// only the drive define has success and failure texts, and both data mover dialogs carry minvers
// 52.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tdefdrive_f", .caption = "Define new drive", .command = "def drive",
     .success = "has been defined", .failure = "There was an error defining drive",
     .head = drivehead, .fields = drivefields},
    {.cls = "Tupddrive_f", .caption = "Update drive", .command = "upd drive",
     .operands = "%1 %2", .detail = "-displ=list q drive %1 %2 f=d", .table = "drives",
     .where = "library_name=%1 and drive_name=%2", .fields = drivefields},
    {.cls = "Tdefdatamover_f", .caption = "Define a datamover", .command = "def datam",
     .head = moverhead, .fields = moverdeffields, .minvers = 52},
    {.cls = "Tupddatamover_f", .caption = "Update datamover", .command = "upd datam",
     .operands = "%1", .detail = "-displ=list q datam %1 f=d", .table = "datamovers", .where = "mover_name=%1",
     .fields = moverupdfields, .minvers = 52},
};
// clang-format on

}  // namespace

// Exports the four dialogs as a span.
extern const std::span<const tdialogdef> dlg_drives{dialogs};
