#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Name",          1001, true,    110},
    {"Dev. type",     1,    true,    80},
    {"Format",        1,    true,    80},
    {"Access",        1,    true,    80},
    {"Shared",        1,    true,    50},
    {"Stg. pools",    1001, false,   60},
    {"Capacity",      201,  true,    90},
    {"Mountlimit",    201,  true,    70},
    {"Mountwait",     201,  false,   70},
    {"Retention",     201,  false,   70},
    {"Destination",   1,    true,    140},
};

// the directory and the server come after the columns: they stand in for an empty library
constexpr tstep steps[] = {
    {.kind = tstepkind::firstfilled, .col = 11, .arg = 12, .arg2 = 13},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::dialog, .caption = "3570", .command = "Tdefdevc_3570_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "3590", .command = "Tdefdevc_3590_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "3592", .command = "Tdefdevc_3592_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "4MM", .command = "Tdefdevc_4mm_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "8MM", .command = "Tdefdevc_8mm_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Centera", .command = "Tdefdevc_centera_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "DLT", .command = "Tdefdevc_dlt_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "DTF", .command = "Tdefdevc_dtf_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Ecartridge", .command = "Tdefdevc_ecart_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "File", .command = "Tdefdevc_file_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Generictape", .command = "Tdefdevc_gentape_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "LTO", .command = "Tdefdevc_lto_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "NAS", .command = "Tdefdevc_nas_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Optical/Worm", .command = "Tdefdevc_worm_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "QIC", .command = "Tdefdevc_qic_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Removable file", .command = "Tdefdevc_remfile_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Server", .command = "Tdefdevc_server_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Volsafe", .command = "Tdefdevc_volsafe_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Update device class",
     .command = "3570=Tupddevc_3570_f;3590=Tupddevc_3590_f;3592=Tupddevc_3592_f;4MM=Tupddevc_4mm_f;8MM=Tupddevc_8mm_f;"
                "DLT=Tupddevc_dlt_f;DTF=Tupddevc_dtf_f;ECARTRIDGE=Tupddevc_ecart_f;FILE=Tupddevc_file_f;"
                "GENERICTAPE=Tupddevc_gentape_f;LTO=Tupddevc_lto_f;NAS=Tupddevc_nas_f;QIC=Tupddevc_qic_f;"
                "REMOVABLEFILE=Tupddevc_remfile_f;SERVER=Tupddevc_server_f;VOLSAFE=Tupddevc_volsafe_f;"
                "OPTICAL=Tupddevc_worm_f;WORM=Tupddevc_worm_f;WORM12=Tupddevc_worm_f;WORM14=Tupddevc_worm_f;"
                "CENTERA=Tupddevc_centera_f",
     .keycol = 1, .choosecol = 2, .ondouble = true, .nofit = "This device class cannot be updated here"},
    {.form = tactionform::row, .caption = "Delete device class", .command = "del dev %s",
     .confirm = "Are you sure you want to delete %s ?", .success = "%s has been deleted", .textcol = 1},
    {.form = tactionform::row, .caption = "Reconcile volumes fix=yes", .command = "recon vol %s fix=y",
     .success = "Reconcile has been started", .minvers = 52},
    {.form = tactionform::row, .caption = "reconcile volumes fix=no", .command = "recon vol %s fix=n",
     .success = "Reconcile has been started", .minvers = 52},
};
}  // namespace

extern const ttabledef tbl_devclasses{
    .tag = 87,
    .text = "select devclass_name,devtype,format,access_strategy,shared,stgpool_count,capacity,mountlimit,mountwait,mountretention,library_name,directory,servername from devclasses",
    .columns = columns,
    .noun = " device classes",
    .actions = actions,
    .steps = steps,
};
// clang-format on
