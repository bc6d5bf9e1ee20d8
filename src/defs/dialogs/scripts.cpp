// Server script dialogs. The script's lines are sent by the dialog's own
// code, one command per line; the table holds the name and description.
#include "defs/dialogdef.h"

namespace {

// clang-format off
constexpr tfielddef scripthead[] = {
    operand(1, "Script name").about("The name of the script, up to 30 characters"),
};
constexpr tfielddef scriptfields[] = {
    text("desc", "Description", "description").about("A description of up to 255 characters"),
};

constexpr tdialogdef dialogs[] = {
    {.cls = "Tdefscript_f", .caption = "Define new server script", .command = "def scr",
     .route = troute::macro, .head = scripthead, .fields = scriptfields},
    {.cls = "Tupdscript_f", .caption = "Update a server script", .command = "upd scr",
     .operands = "%1", .detail = "-displ=list q scr %1 f=d", .table = "script_names", .where = "name=%1",
     .route = troute::macro, .fields = scriptfields},
};
// clang-format on

}  // namespace

extern const std::span<const tdialogdef> dlg_scripts{dialogs};
