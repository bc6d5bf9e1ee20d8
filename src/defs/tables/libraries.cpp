#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title          code  textsort width
    {"Server",        1,    true,    80},
    {"Library",       1001, true,    100},
    {"Type",          1,    true,    70},
    {"ACS ID",        1,    false,   50},
    {"Priv. cat.",    1,    false,   60},
    {"Scr. cat.",     1,    false,   60},
    {"Ext. mgr.",     1,    true,    90},
    {"Shared",        1,    true,    50},
    {"Lanfree",       1,    true,    50},
    {"Lib. Mgr.",     1001, true,    90},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Audit library reading barcodes", .command = "audit libr %s checkl=b",
     .success = "Audit has been started"},
    {.form = tactionform::row, .caption = "Audit library reading volumes", .command = "audit libr %s checkl=yes",
     .success = "Audit has been started"},
    {.form = tactionform::row, .caption = "Delete library", .command = "del libr %s",
     .confirm = "Are you sure you want to delete this library ?", .success = "Library has been deleted"},
    {.form = tactionform::dialog, .caption = "External", .command = "Tdeflibrext_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Library client", .command = "Tdeflibrclient_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Manual,SCSI,349X,EXT,ACSLS,RSM,VTL", .command = "Tdeflibrlocal_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "NDMP", .command = "Tdeflibrndmp_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "FILE", .command = "Tdeflibrfile_f", .keycol = -1},
    // a library client is a shared library of another server
    {.form = tactionform::dialog, .caption = "Update library",
     .command = "2:SHARED=Tupdlibrclient_f;2:ACSLS=Tupdlibracsls_f;2:EXTERNAL=Tupdlibrext_f;2:SCSI=Tupdlibrlocal63_f;"
                "2:VTL=Tupdlibrlocal63_f;2:349X=Tupdlibrlocal63_f;2:FILE=Tupdlibrlocal63_f;2:MANUAL=Tupdlibrlocal63_f",
     .keycol = 1, .ondouble = true, .nofit = "This library cannot be updated here"},
    {.form = tactionform::dialog, .caption = "Perform library action", .command = "Tperfliba_f", .keycol = 1, .minvers = 63},
};
}  // namespace

extern const ttabledef tbl_libraries{
    .tag = 94,
    .text = "select library_name,library_type,acs_id,private_category,scratch_category,external_mgr,shared,lanfree,primary_lib_mgr from libraries",
    .columns = columns,
    .noun = " libraries",
    .actions = actions,
};
// clang-format on
