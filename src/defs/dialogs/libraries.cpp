// Library dialogs: define a library of each kind (locally attached or
// shared on a SAN, a library client, external and FILE libraries, one
// driven through a NAS file server), update them, and the library action
// that defines or deletes all of a library's drives and paths at once.
#include "defs/dialogdef.h"

namespace {

// clang-format off
constexpr tfielddef namehead[] = {
    operand(1, "Library name").about("The name of the new library, up to 30 characters"),
};

// Labelling choice shared by localfields, ndmpfields and localupd, so all three offer the same NO,
// YES and OVERWRITE values.
constexpr const char *autolabel = "NO=No;YES=Yes;OVERWRITE=Overwrite";

// Keywords of the automated and manual library types; the type decides which apply.
constexpr tfielddef localfields[] = {
    choice("libt", "Library type", "MANUAL=Manual;SCSI=SCSI;349X=349X;ACSLS=ACSLS;VTL=Virtual tape").req().about("How the server controls the library's robot"),
    yesno("shared", "Shared").about("Whether other servers use the library through this one as library manager"),
    choice("autol", "Label automatically", autolabel).about("Whether the server labels unlabelled volumes when they are checked in (SCSI and VTL)"),
    yesno("resetdr", "Reset drives").since(54).about("Whether the server frees drive reservations when it starts or a drive fails"),
    text("ser", "Serial number").about("The library's serial number, or AUTODETECT (SCSI and VTL)"),
    yesno("relabelscr", "Relabel scratch volumes").since(55).about("Whether returned scratch volumes are labelled again"),
    number("acsid", "ACS id", 0, 126).about("The number of the automated cartridge system (ACSLS)"),
    yesno("acslockdrive", "Lock drives").about("Whether the server locks ACSLS drives while it uses them"),
    yesno("acsquickinit", "Quick initialisation").about("Whether the server skips the ACSLS audit when it starts"),
    number("acstimeoutx", "Timeout multiplier", 1, 100).about("Multiplies the ACSLS call timeouts"),
    number("privatecat", "Private category", 1, 65279).about("The 349X category number of private volumes"),
    number("scratchcat", "Scratch category", 1, 65279).about("The 349X category number of scratch volumes"),
    number("wormscratchcat", "WORM scratch category", 1, 65279).since(52).about("The 349X category number of WORM scratch volumes"),
    text("wwn", "World wide name").about("The library's world wide name on the SAN"),
};

// The single row of a library client: the required library manager, picked from the servers list
// and tied to the primary_lib_mgr column. Define uses it together with libtype=shared as a fixed
// argument, and Update a library client reuses it.
constexpr tfielddef clientfields[] = {
    lookup("primarylibmanager", "Library manager", "servers", "primary_lib_mgr").req().about("The server that controls the shared library"),
};
// Used by both the define and the update dialog of an external library. Its only row carries
// since(63) and names the obeymountretention column.
constexpr tfielddef extfields[] = {
    yesno("obeymountret", "Obey mount retention", "obeymountretention").since(63).about("Whether the external manager keeps volumes mounted as long as the device class says"),
};
// The FILE library's only row. init("Yes") gives Shared a starting value, which the other shared
// rows in this file do not have.
constexpr tfielddef filefields[] = {
    yesno("shared", "Shared").init("Yes").about("Whether storage agents use the library through this server"),
};
// Rows for defining an NDMP library. The robot type is required and limited to SCSI, ACSLS and
// 349X, leaving out the manual and virtual tape types that localfields offers.
constexpr tfielddef ndmpfields[] = {
    choice("libt", "Library type", "SCSI=SCSI;ACSLS=ACSLS;349X=349X").req().about("How the library's robot is controlled"),
    text("ser", "Serial number").about("The library's serial number, or AUTODETECT"),
    choice("autol", "Label automatically", autolabel).about("Whether the server labels unlabelled volumes when they are checked in"),
    number("acsid", "ACS id", 0, 126).about("The number of the automated cartridge system (ACSLS)"),
    yesno("shared", "Shared").about("Whether other servers use the library through this one as library manager"),
};

// Update of an ACSLS library. Only shared and resetdr name columns; the three ACSLS rows give
// none.
constexpr tfielddef acslsupd[] = {
    yesno("shared", "Shared", "shared").about("Whether other servers use the library through this one as library manager"),
    yesno("resetdr", "Reset drives", "resetdrives").since(54).about("Whether the server frees drive reservations when it starts or a drive fails"),
    yesno("acslockdrive", "Lock drives").about("Whether the server locks ACSLS drives while it uses them"),
    yesno("acsquickinit", "Quick initialisation").about("Whether the server skips the ACSLS audit when it starts"),
    number("acstimeoutx", "Timeout multiplier", 1, 100).about("Multiplies the ACSLS call timeouts"),
};

// The read-back starts with the library type: serial number and labelling
// only for SCSI libraries, the categories only for 349X ones.
constexpr tfielddef localupd[] = {
    yesno("shared", "Shared", "shared").about("Whether other servers use the library through this one as library manager"),
    choice("autol", "Label automatically", autolabel, "autolabel").when(0, 1, "SCSI").about("Whether the server labels unlabelled volumes when they are checked in"),
    yesno("resetdr", "Reset drives", "resetdrives").since(54).about("Whether the server frees drive reservations when it starts or a drive fails"),
    text("ser", "Serial number", "serial").when(0, 1, "SCSI").about("The library's serial number, or AUTODETECT"),
    yesno("relabelscr", "Relabel scratch volumes", "relabelscratch").since(55).about("Whether returned scratch volumes are labelled again"),
    number("privatecat", "Private category", 1, 65279, "private_category").when(0, 1, "349X").about("The 349X category number of private volumes"),
    number("scratchcat", "Scratch category", 1, 65279, "scratch_category").when(0, 1, "349X").about("The 349X category number of scratch volumes"),
    number("wormscratchcat", "WORM scratch category", 1, 65279, "worm_scratch_category").since(52).when(0, 1, "349X").about("The 349X category number of WORM scratch volumes"),
    text("wwn", "World wide name", "wwn").about("The library's world wide name on the SAN"),
};

// Head of Perform library action. Operand 1 is a lookup on the libraries list rather than free
// text.
constexpr tfielddef libactfields[] = {
    operand(1, "Library", tfieldkind::lookup, "libraries").from(1).about("The SCSI or virtual tape library"),
};
// Only action is required. device and prefix stay optional, and device is described as used when
// the library's path is defined.
constexpr tfielddef libactkeys[] = {
    choice("action", "Action", "DEFINE=Define drives and paths;DELETE=Delete drives and paths").req().about("Whether the library's drives and paths are set up or removed"),
    text("device", "Library device").about("The library's device name, used when its path is defined"),
    text("prefix", "Drive name prefix").about("The first characters of the drive names the server makes up"),
};

// The twelve library dialogs. The LAN and SAN define dialogs differ only in class and caption and
// both use localfields. The client, external and file forms supply libtype through fixedargs, so
// their rows never ask for it. The five update dialogs read the library named %1; the external,
// local and local63 forms also list library_type in fixedcols, while the client and ACSLS forms do
// not. Only Perform library action sets a minvers.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tdeflibrlocal_f", .caption = "Define a Library in a Local Area Network", .command = "def libr",
     .head = namehead, .fields = localfields},
    {.cls = "Tdeflibrsan_f", .caption = "Define a Library in a SAN environment", .command = "def libr",
     .head = namehead, .fields = localfields},
    {.cls = "Tdeflibrclient_f", .caption = "Define a Library to a library client", .command = "def libr",
     .fixedargs = "libtype=shared", .head = namehead, .fields = clientfields},
    {.cls = "Tdeflibrext_f", .caption = "Define an external library", .command = "def libr",
     .fixedargs = "libtype=external", .head = namehead, .fields = extfields},
    {.cls = "Tdeflibrfile_f", .caption = "Define an external library", .command = "def libr",
     .fixedargs = "libtype=file", .head = namehead, .fields = filefields},
    {.cls = "Tdeflibrndmp_f", .caption = "Define a Library used for NDMP operations", .command = "def libr",
     .head = namehead, .fields = ndmpfields},
    {.cls = "Tupdlibrext_f", .caption = "Update an external library", .command = "upd libr",
     .operands = "%1", .detail = "-displ=list q libr %1 f=d", .table = "libraries", .where = "library_name=%1",
     .fixedcols = "library_type", .fields = extfields},
    {.cls = "Tupdlibrclient_f", .caption = "Update a library client", .command = "upd libr",
     .operands = "%1", .detail = "-displ=list q libr %1 f=d", .table = "libraries", .where = "library_name=%1",
     .fields = clientfields},
    {.cls = "Tupdlibracsls_f", .caption = "Update an ACSLS library", .command = "upd libr",
     .operands = "%1", .detail = "-displ=list q libr %1 f=d", .table = "libraries", .where = "library_name=%1",
     .fields = acslsupd},
    {.cls = "Tupdlibrlocal_f", .caption = "Update a Library in a SAN environment", .command = "upd libr",
     .operands = "%1", .detail = "-displ=list q libr %1 f=d", .table = "libraries", .where = "library_name=%1",
     .fixedcols = "library_type", .fields = localupd},
    {.cls = "Tupdlibrlocal63_f", .caption = "Update Library", .command = "upd libr",
     .operands = "%1", .detail = "-displ=list q libr %1 f=d", .table = "libraries", .where = "library_name=%1",
     .fixedcols = "library_type", .fields = localupd},
    {.cls = "Tperfliba_f", .caption = "Perform library action", .command = "perf libact",
     .head = libactfields, .fields = libactkeys, .minvers = 63},
};
// clang-format on

}  // namespace

// External view over the library definitions, valid for as long as the static array exists.
extern const std::span<const tdialogdef> dlg_libraries{dialogs};
