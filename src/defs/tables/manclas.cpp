#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    {"Server",           1,    true, 70},
    {"Management Class", 1,    true, 130},
    {"Default",          1,    true, 60},
    {"Destination",      1112, true, 110},
    {"VERE",             212,  true, 55},
    {"RETE",             212,  true, 55},
    {"VERD",             212,  true, 55},
    {"RETO",             212,  true, 55},
    {"Serialization",    12,   true, 95},
    {"Destination",      1112, true, 110},
    {"RETV",             212,  true, 55},
    {"Serialization",    12,   true, 95},
};
}  // namespace

// the window joins its classes with their copy groups for the chosen domain and set
extern const ttabledef tbl_manclas{
    .tag = 52,
    .text = "select class_name,defaultmc from mgmtclasses",
    .columns = columns,
    .noun = " management classes",
};
// clang-format on
