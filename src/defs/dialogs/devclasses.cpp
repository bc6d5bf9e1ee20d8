// Device class dialogs: define and update for every device type. The tape
// types share the library, capacity, prefix and mount rows and differ in
// their recording formats; an update cannot change the device type or WORM.
#include "defs/dialogdef.h"
#include <array>

namespace {

// Concatenates two row arrays at compile time into one of N+M rows, with a's rows first. This
// order is the order of the dialog's rows and of the values composecommand takes, one per row. For
// example, join(join(library, format(f3570)), mounts) gives 1+1+5 = 7 rows: library, format, then
// the five mount rows.
template <size_t N, size_t M>
constexpr std::array<tfielddef, N + M> join(const std::array<tfielddef, N> &a, const std::array<tfielddef, M> &b)
{
    // Value-initialised before every slot is overwritten, which keeps the function usable in
    // constant evaluation. This needs tfielddef to be default-constructible.
    std::array<tfielddef, N + M> out{};
    for (size_t i = 0; i < N; ++i) out[i] = a[i];
    for (size_t i = 0; i < M; ++i) out[N + i] = b[i];
    return out;
}

// clang-format off
constexpr tfielddef namehead[] = {
    operand(1, "Device class name").about("The name of the new device class, up to 30 characters"),
};

// One-row arrays like this let single rows be joined with the others. library opens every tape
// type's joined row list, while NAS has its own table.
constexpr auto library = std::array{
    lookup("libr", "Library", "libraries", "library_name").about("The library whose drives this class uses"),
};

// The rows every tape type has after its format.
constexpr auto mounts = std::array{
    text("estcap", "Estimated capacity", "capacity").about("The expected size of a volume (a number with K, M, G or T)"),
    text("prefix", "Volume name prefix", "prefix").about("The high-level qualifier of the volume names (DRIVE or a prefix)"),
    number("mountret", "Mount retention (minutes)", 0, 9999, "mountretention").about("Minutes an idle volume stays mounted"),
    number("mountwait", "Mount wait (minutes)", 0, 9999, "mountwait").about("Minutes the server waits for a volume to be mounted"),
    text("mountl", "Mount limit", "mountlimit").about("Volumes mounted at the same time: DRIVES, a number, or 0 for none"),
};

// Encryption (since 55) and logical block protection (since 63) are joined only into the 3592,
// ECartridge and LTO lists. ECartridge takes encryption alone.
constexpr auto encryption = std::array{
    choice("driveencryption", "Drive encryption", "ON=On;OFF=Off;ALLOW=Allow;EXTERNAL=External", "drive_encryption").since(55).about("Whether the drives encrypt the data they write, and who manages the keys"),
};
constexpr auto lbprotect = std::array{
    choice("lbprotect", "Logical block protection", "READWRITE=Read/write;WRITEONLY=Write only;NO=No", "lbprotect").since(63).about("Whether a cyclic redundancy check protects each block between server and drive"),
};
// Joined only into the define lists tape3592, tape8mm, tapedlt, tapeecart and tapelto. Their
// update lists end before it, so an update cannot set WORM.
constexpr auto worm = std::array{
    yesno("worm", "WORM media", "worm").about("Whether the class uses write-once media"),
};

// Builds a type's one-row format array from its list of bare entries. Each list passed in starts
// with DRIVE, which the about text ties to letting the drive choose.
constexpr auto format(const char *values)
{
    return std::array{choice("format", "Recording format", values, "format").about("The recording format the drives write; DRIVE lets the drive choose")};
}

// Bare entries separated by semicolons, one list per tape type, each handed to format().
constexpr const char *f3570 = "DRIVE;3570B;3570C";
constexpr const char *f3590 = "DRIVE;3590B;3590C;3590E-B;3590E-C;3590H-B;3590H-C";
constexpr const char *f3592 = "DRIVE;3592;3592C;3592-2;3592-2C;3592-3;3592-3C;3592-4;3592-4C;3592-5;3592-5C;3592-5A";
constexpr const char *f4mm = "DRIVE;DDS1;DDS1C;DDS2;DDS2C;DDS3;DDS3C;DDS4;DDS4C;DDS5;DDS5C;DDS6;DDS6C";
constexpr const char *f8mm = "DRIVE;8200;8200C;8500;8500C;8900;AIT;AITC;M2;M2C;SAIT;SAITC;VXA2;VXA2C;VXA3;VXA3C";
constexpr const char *fdlt = "DRIVE;DLT1;DLT1C;DLT10;DLT10C;DLT15;DLT15C;DLT20;DLT20C;DLT35;DLT35C;DLT40;DLT40C;DLT2;DLT2C;DLT4;DLT4C;SDLT;SDLTC;SDLT320;SDLT320C;SDLT600;SDLT600C;DLTS4;DLTS4C";
constexpr const char *fdtf = "DRIVE;DTF;DTFC;DTF2;DTF2C";
constexpr const char *fecart = "DRIVE;9840;9840-C;9940;9940-C;9940B;9940B-C;T10000A;T10000A-C;T10000B;T10000B-C;T10000C;T10000C-C;T10000D;T10000D-C";
constexpr const char *flto = "DRIVE;ULTRIUM;ULTRIUMC;ULTRIUM2;ULTRIUM2C;ULTRIUM3;ULTRIUM3C;ULTRIUM4;ULTRIUM4C;ULTRIUM5;ULTRIUM5C;ULTRIUM6;ULTRIUM6C;ULTRIUM7;ULTRIUM7C;ULTRIUM8;ULTRIUM8C";
constexpr const char *fqic = "DRIVE;QIC120;QIC150;QIC525;QIC1000;QIC2GB;QIC2GBC;QIC4GB;QIC4GBC;QIC12GB;QIC12GBC;QIC20GB;QIC20GBC;QIC25GB;QIC25GBC;QIC30GB;QIC30GBC;QIC50GB;QIC50GBC;QIC5010;QIC5010C";
constexpr const char *fvolsafe = "DRIVE;9840;9840-C;T10000A;T10000A-C;T10000B;T10000B-C;T10000C;T10000C-C;T10000D;T10000D-C";
// This is the only format list used outside format(), by the worm and optical rows.
constexpr const char *fworm = "DRIVE;650MB;1300MB;2600MB;5200MB;9100MB;10200MB;14800MB;23GB;30GB";

constexpr auto tape3570 = join(join(library, format(f3570)), mounts);
constexpr auto tape3590 = join(join(library, format(f3590)), mounts);
// The rows are library, format, scale capacity, the five mount rows, then encryption and logical
// block protection: 10 in all.
constexpr auto tape3592upd = join(join(join(join(library, format(f3592)), std::array{
    choice("scalecap", "Scale capacity %", "100;90;20", "scalecapacity").about("The share of a cartridge used, trading capacity for faster access"),
}), mounts), join(encryption, lbprotect));
// Adds the WORM row for the define dialog, giving 11 rows.
constexpr auto tape3592 = join(tape3592upd, worm);
constexpr auto tape4mm = join(join(library, format(f4mm)), mounts);
constexpr auto tape8mmupd = join(join(library, format(f8mm)), mounts);
constexpr auto tape8mm = join(tape8mmupd, worm);
constexpr auto tapedltupd = join(join(library, format(fdlt)), mounts);
constexpr auto tapedlt = join(tapedltupd, worm);
constexpr auto tapedtf = join(join(library, format(fdtf)), mounts);
// ECartridge has library, format, the mounts and encryption: 8 rows, or 9 with WORM.
constexpr auto tapeecartupd = join(join(join(library, format(fecart)), mounts), encryption);
constexpr auto tapeecart = join(tapeecartupd, worm);
// Generic tape has no format row: library and the five mount rows, 6 in all.
constexpr auto tapegeneric = join(library, mounts);
// These are the 3592 lists less the scale capacity row: 9 rows for update, 10 with WORM.
constexpr auto tapeltoupd = join(join(join(library, format(flto)), mounts), join(encryption, lbprotect));
constexpr auto tapelto = join(tapeltoupd, worm);
constexpr auto tapeqic = join(join(library, format(fqic)), mounts);
constexpr auto tapevolsafe = join(join(library, format(fvolsafe)), mounts);

// NAS has its own rows instead of a join. Format and mount retention are choices with a single
// entry (DRIVE and 0), so no other value can be picked. The estimated capacity is required here.
constexpr tfielddef nasfields[] = {
    lookup("libr", "Library", "libraries", "library_name").about("The NDMP library whose drives this class uses"),
    choice("format", "Recording format", "DRIVE", "format").about("NAS classes leave the format to the drive"),
    text("estcap", "Estimated capacity", "capacity").req().about("The expected size of a volume; required for NAS classes"),
    text("prefix", "Volume name prefix", "prefix").about("The high-level qualifier of the volume names"),
    choice("mountret", "Mount retention (minutes)", "0", "mountretention").about("Must be 0: NAS volumes are dismounted at once"),
    number("mountwait", "Mount wait (minutes)", 0, 9999, "mountwait").about("Minutes the server waits for a volume to be mounted"),
    text("mountl", "Mount limit", "mountlimit").about("Volumes mounted at the same time: DRIVES, a number, or 0 for none"),
};

// Mount limit here is a number from 1 to 4096, checked by composecommand, where the tape rows keep
// it as text so DRIVES can be written. There is no library row.
constexpr tfielddef filefields[] = {
    number("mountl", "Mount limit", 1, 4096, "mountlimit").about("File volumes open at the same time"),
    text("maxcap", "Maximum capacity", "capacity").about("The size of each file volume (a number with K, M, G or T)"),
    text("dir", "Directories", "directory").about("The directories that hold the volumes, comma separated"),
    yesno("share", "Shared", "shared").about("Whether storage agents share the class's volumes through a library manager"),
};

// Like a tape list but without format or prefix rows, and with maximum capacity in place of the
// estimated one.
constexpr tfielddef remfilefields[] = {
    lookup("libr", "Library", "libraries", "library_name").about("The library whose drives this class uses"),
    text("maxcap", "Maximum capacity", "capacity").about("The largest file written to a volume"),
    number("mountret", "Mount retention (minutes)", 0, 9999, "mountretention").about("Minutes an idle volume stays mounted"),
    number("mountwait", "Mount wait (minutes)", 0, 9999, "mountwait").about("Minutes the server waits for a volume to be mounted"),
    text("mountl", "Mount limit", "mountlimit").about("Volumes mounted at the same time: DRIVES, a number, or 0 for none"),
};

// The target server is required and picked from the servers lookup. The retry interval starts at
// 1, while the retry period may be 0.
constexpr tfielddef serverfields[] = {
    lookup("servername", "Target server", "servers", "servername").req().about("The server that stores the volumes"),
    text("maxcap", "Maximum capacity", "capacity").about("The largest virtual volume created on the target server"),
    text("prefix", "Volume name prefix", "prefix").about("The high-level qualifier of the file names on the target server"),
    number("mountret", "Mount retention (minutes)", 0, 9999, "mountretention").about("Minutes an idle connection to the target stays open"),
    number("mountl", "Mount limit", 1, 4096, "mountlimit").about("Sessions to the target server at the same time"),
    number("retryp", "Retry period (minutes)", 0, 9999, "retryperiod").about("Minutes the server keeps retrying a failed connection"),
    number("retryi", "Retry interval (seconds)", 1, 9999, "retryinterval").about("Seconds between two connection attempts"),
};

// Mount limit may be 0 here, unlike the file and server classes, whose range starts at 1.
constexpr tfielddef centerafields[] = {
    text("hladdress", "Address", "hladdress").req().about("The IP addresses of the Centera storage device, comma separated, with an optional pool file"),
    text("mincap", "Minimum capacity", "mincapacity").about("The smallest size a volume reaches before it is closed"),
    number("mountl", "Mount limit", 0, 4096, "mountlimit").about("Sessions to the device at the same time"),
};

// The worm define and update share these five rows, and the update uses them as they are.
constexpr auto wormcommon = std::array{
    lookup("libr", "Library", "libraries", "library_name").about("The library whose drives this class uses"),
    choice("format", "Recording format", fworm, "format").about("The recording format the drives write; DRIVE lets the drive choose"),
    number("mountret", "Mount retention (minutes)", 0, 9999, "mountretention").about("Minutes an idle volume stays mounted"),
    number("mountwait", "Mount wait (minutes)", 0, 9999, "mountwait").about("Minutes the server waits for a volume to be mounted"),
    text("mountl", "Mount limit", "mountlimit").about("Volumes mounted at the same time: DRIVES, a number, or 0 for none"),
};
// The worm define puts the device type in a required row ahead of the shared ones, because its
// dialog passes an empty fixedargs; the user's choice gives devt=OPTICAL or devt=WORM. The update
// list lacks this row, so an update cannot change the type.
constexpr auto wormdef = join(std::array{
    choice("devt", "Device type", "OPTICAL=Optical;WORM=Write once").req().about("Rewritable optical or write-once media"),
}, wormcommon);

// Expands to two dialog entries, each ending in a comma, so the invocations below need no
// separators. The define carries the type in fixedargs and takes the name from namehead. The
// update takes the name from the opener's first parameter, as %1 in the operands, the detail
// request and the where clause on devclasses.
#define KORVALA_DEVC(def, upd, type, dcap, ucap, deffields, updfields)                                               \
    {.cls = def, .caption = dcap, .command = "def dev", .fixedargs = type, .head = namehead, .fields = deffields},   \
    {.cls = upd, .caption = ucap, .command = "upd dev", .operands = "%1", .detail = "-displ=list q devc %1 f=d",   \
     .table = "devclasses", .where = "devclass_name=%1", .fields = updfields},

// Eighteen device types make 36 dialogs. Types without a WORM row share one list for define and
// update. The five with one (3592, 8MM, DLT, ECartridge, LTO) pass the list without it as
// updfields, and worm passes wormcommon without the device type row.
constexpr tdialogdef dialogs[] = {
    KORVALA_DEVC("Tdefdevc_3570_f", "Tupddevc_3570_f", "devtype=3570", "Define device class 3570", "Update device class 3570", tape3570, tape3570)
    KORVALA_DEVC("Tdefdevc_3590_f", "Tupddevc_3590_f", "devtype=3590", "Define device class 3590", "Update device class 3590", tape3590, tape3590)
    KORVALA_DEVC("Tdefdevc_3592_f", "Tupddevc_3592_f", "devtype=3592", "Define device class 3592", "Update device class 3592", tape3592, tape3592upd)
    KORVALA_DEVC("Tdefdevc_4mm_f", "Tupddevc_4mm_f", "devtype=4MM", "Define device class 4MM", "Update device class 4MM", tape4mm, tape4mm)
    KORVALA_DEVC("Tdefdevc_8mm_f", "Tupddevc_8mm_f", "devtype=8MM", "Define device class 8MM", "Update device class 8MM", tape8mm, tape8mmupd)
    KORVALA_DEVC("Tdefdevc_dlt_f", "Tupddevc_dlt_f", "devtype=DLT", "Define device class DLT", "Update device class DLT", tapedlt, tapedltupd)
    KORVALA_DEVC("Tdefdevc_dtf_f", "Tupddevc_dtf_f", "devtype=DTF", "Define device class DTF", "Update device class DTF", tapedtf, tapedtf)
    KORVALA_DEVC("Tdefdevc_ecart_f", "Tupddevc_ecart_f", "devtype=ECARTRIDGE", "Define device class ECartridge", "Update device class ECartridge", tapeecart, tapeecartupd)
    KORVALA_DEVC("Tdefdevc_file_f", "Tupddevc_file_f", "devtype=FILE", "Define device class File", "Update device class File", filefields, filefields)
    KORVALA_DEVC("Tdefdevc_gentape_f", "Tupddevc_gentape_f", "devtype=GENERICTAPE", "Define device class Generic tape", "Update device class Generic tape", tapegeneric, tapegeneric)
    KORVALA_DEVC("Tdefdevc_lto_f", "Tupddevc_lto_f", "devtype=LTO", "Define device class LTO", "Update device class LTO", tapelto, tapeltoupd)
    KORVALA_DEVC("Tdefdevc_nas_f", "Tupddevc_nas_f", "devtype=NAS", "Define device class NAS", "Update device class NAS", nasfields, nasfields)
    KORVALA_DEVC("Tdefdevc_worm_f", "Tupddevc_worm_f", "", "Define device class Worm / Optical", "Update device class Worm / Optical", wormdef, wormcommon)
    KORVALA_DEVC("Tdefdevc_qic_f", "Tupddevc_qic_f", "devtype=QIC", "Define device class QIC", "Update device class QIC", tapeqic, tapeqic)
    KORVALA_DEVC("Tdefdevc_remfile_f", "Tupddevc_remfile_f", "devtype=REMOVABLEFILE", "Define device class Removable File", "Update device class Removable File", remfilefields, remfilefields)
    KORVALA_DEVC("Tdefdevc_server_f", "Tupddevc_server_f", "devtype=SERVER", "Define device class Server", "Update device class Server", serverfields, serverfields)
    KORVALA_DEVC("Tdefdevc_volsafe_f", "Tupddevc_volsafe_f", "devtype=VOLSAFE", "Define device class Volsafe", "Update device class Volsafe", tapevolsafe, tapevolsafe)
    KORVALA_DEVC("Tdefdevc_centera_f", "Tupddevc_centera_f", "devtype=CENTERA", "Define device class Centera", "Update device class Centera", centerafields, centerafields)
};
#undef KORVALA_DEVC
// clang-format on

}  // namespace

// Exports all 36 dialogs as a span over the anonymous-namespace array.
extern const std::span<const tdialogdef> dlg_devclasses{dialogs};
