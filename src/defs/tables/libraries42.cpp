#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Library",       1,    true,    100},
    {"Type",          1,    true,    70},
    {"ACS ID",        1,    false,   50},
    {"Priv. cat.",    1,    false,   60},
    {"Scr. cat.",     1,    false,   60},
    {"Ext. mgr.",     1,    true,    90},
    {"Shared",        1,    true,    50},
    {"Lanfree",       1,    true,    50},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Audit library reading barcodes", .command = "audit libr %s checkl=b",
     .success = "Audit has been started"},
    {.form = tactionform::row, .caption = "Audit library reading volumes", .command = "audit libr %s checkl=yes",
     .success = "Audit has been started"},
    {.form = tactionform::row, .caption = "Delete library", .command = "del libr %s",
     .confirm = "Are you sure you want to delete this library ?", .success = "Library has been deleted", .rebuild = true},
    {.form = tactionform::dialog, .caption = "External, shared on SAN", .command = "Tdeflibrext_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Library client", .command = "Tdeflibrclient_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Local (manual,scsi,349X,ext,acsls,rsm)", .command = "Tdeflibrlocal_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "SAN (349x,scsi,file)", .command = "Tdeflibrsan_f", .keycol = -1},
    // the library update dialogs of servers before the one that opens the newer window
    {.form = tactionform::dialog, .caption = "Update library",
     .command = "2:SHARED=Tupdlibrclient_f;2:ACSLS=Tupdlibracsls_f;2:EXTERNAL=Tupdlibrext_f;2:SCSI=Tupdlibrlocal_f;"
                "2:349X=Tupdlibrlocal_f;2:FILE=Tupdlibrlocal_f",
     .keycol = 1, .ondouble = true, .nofit = "This library cannot be updated here"},
};
}  // namespace

// the libraries of a server older than the library manager column
extern const ttabledef tbl_libraries42{
    .tag = 101,
    .text = "select library_name,library_type,acs_id,private_category,scratch_category,external_mgr,shared,lanfree from libraries",
    .columns = columns,
    .noun = " libraries",
    .actions = actions,
};
// clang-format on
