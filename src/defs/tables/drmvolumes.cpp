#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title      code  textsort width
    {"Server",    1,    true,    80},
    {"Volume",    1001, true,    100},
    {"State",     7,    true,    110},
    {"Location",  1,    true,    120},
    {"Stgpool",   1001, true,    100},
    {"Library",   1001, true,    80},
    {"Type",      1,    true,    90},
};

// the server keeps the states in capitals
constexpr tfilteritem states[] = {
    {"All volumes", ""},
    {"Mountable", " where state='MOUNTABLE'"},
    {"Courier", " where state='COURIER'"},
    {"Courierretrieve", " where state='COURIERRETRIEVE'"},
    {"Vault", " where state='VAULT'"},
    {"Vaultretrieve", " where state='VAULTRETRIEVE'"},
    {"Onsiteretrieve", " where state='ONSITERETRIEVE'"},
    {"Remote", " where state='REMOTE'"},
};
constexpr tfilterdef filters[] = {{"State", states}};

constexpr tactiondef actions[] = {
    {.form = tactionform::dialog, .caption = "Move DRM media", .command = "Tmovedrm_f", .keycol = 1},
};
}  // namespace

extern const ttabledef tbl_drmvolumes{
    .tag = 34,
    .text = "select volume_name,state,location,stgpool_name,lib_name,voltype from drmedia%f",
    .columns = columns,
    .noun = " volumes",
    .actions = actions,
    .filters = filters,
};
// clang-format on
