// Status monitoring: thresholds and alert triggers.
#include "defs/dialogdef.h"

namespace {

// Comparisons offered by both threshold dialogs, as KEY=Label pairs.
constexpr const char *conditions = "EXISTS=Exists;GT=Greater than;GE=Greater or equal;LT=Less than;"
                                   "LE=Less or equal;EQUAL=Equal";
// Statuses shared by Define and Update threshold.
constexpr const char *statuses = "NORMAL=Normal;WARNING=Warning;ERROR=Error";

// clang-format off
constexpr tfielddef threshhead[] = {
    operand(1, "Threshold name").about("The name of the new threshold, up to 48 characters"),
    operand(2, "Activity").about("The monitored activity, for example PROCESSSUMMARY or SESSIONSUMMARY"),
};
// Define rows, none of them required; the activity comes from operand 2.
constexpr tfielddef threshfields[] = {
    choice("c", "Condition", conditions).about("How the activity's value is compared"),
    text("v", "Value").about("The value compared with"),
    choice("st", "Status", statuses).about("The status reported when the condition holds"),
};
// Update rows. The activity moves from an operand to the a keyword, so it can be changed or left
// out.
constexpr tfielddef threshupd[] = {
    text("a", "Activity").about("A new monitored activity for the threshold"),
    choice("c", "Condition", conditions).about("How the activity's value is compared"),
    text("v", "Value").about("The value compared with"),
    choice("st", "Status", statuses).about("The status reported when the condition holds"),
};

// A single operand that holds every message number in one comma separated text.
constexpr tfielddef alerthead[] = {
    operand(1, "Messages").about("The message numbers that raise an alert, comma separated (ANR1234E)"),
};
// Both rows optional; admin takes administrator names, comma separated.
constexpr tfielddef alertfields[] = {
    choice("cat", "Category", "APPLICATION=Application;INVENTORY=Inventory;CLIENT=Client;DEVICE=Device;OTHER=Other;SERVER=Server;STORAGE=Storage;SYSTEM=System").about("The group the alert is shown under"),
    text("admin", "Administrators").about("Administrators e-mailed when the alert is raised, comma separated"),
};

// All three dialogs need minvers 71. Update threshold has no head and sends %1, with no detail
// query or table.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tupdstatthresh_f", .caption = "Update status threshold", .command = "upd statusthreshold",
     .operands = "%1", .fields = threshupd, .minvers = 71},
    {.cls = "Tdefstatthresh_f", .caption = "Define status threshold", .command = "def statusthreshold",
     .head = threshhead, .fields = threshfields, .minvers = 71},
    {.cls = "Tdefalerttrig_f", .caption = "Define alert trigger", .command = "def alerttrigger",
     .head = alerthead, .fields = alertfields, .minvers = 71},
};
// clang-format on

}  // namespace

// External view over the monitoring definitions.
extern const std::span<const tdialogdef> dlg_monitor{dialogs};
