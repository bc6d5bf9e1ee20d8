// Schedule dialogs: client and administrative schedules in their classic
// and enhanced styles, copying a schedule, and a one-time client action.
#include "defs/dialogdef.h"

namespace {

// Returns a copy of the field with required set to false, so a head operand such as the copy's new
// name may be left blank. The parameter is taken by value, so the operand passed in stays as it
// was. Being constexpr, it can run inside the constant tables below.
constexpr tfielddef optional(tfielddef f)
{
    f.required = false;
    return f;
}

// Each entry pairs an upper-case keyword with a readable label, as "KEY=Label", and entries are
// separated by semicolons. The classic table, the enhanced table and the client action table share
// this one string, so a change here reaches all three.
constexpr const char *actions = "INCREMENTAL=Incremental;SELECTIVE=Selective;ARCHIVE=Archive;RESTORE=Restore;"
                                "RETRIEVE=Retrieve;IMAGEBACKUP=Image backup;IMAGERESTORE=Image restore;"
                                "COMMAND=Command;MACRO=Macro";
// Used only by the subaction rows, and each of those rows is tagged since(62).
constexpr const char *subactions = "FASTBACK=FastBack;SYSTEMSTATE=System state;VAPP=vApp;VM=Virtual machine";
// Shared by the duration unit rows of the client and administrative schedules.
constexpr const char *durunits = "MINUTES=Minutes;HOURS=Hours;DAYS=Days;INDEFINITE=Indefinite";
// ONETIME sits last among the period units and is offered only by the period unit rows, which the
// enhanced tables mark as classic style.
constexpr const char *perunits = "HOURS=Hours;DAYS=Days;WEEKS=Weeks;MONTHS=Months;YEARS=Years;ONETIME=One time";
// Labelled and used only by the single-choice day row of the classic table. The enhanced tables
// use enhdays instead.
constexpr const char *weekdays =
    "ANY=Any;WEEKDAY=Weekday;WEEKEND=Weekend;SUNDAY=Sunday;MONDAY=Monday;"
    "TUESDAY=Tuesday;WEDNESDAY=Wednesday;THURSDAY=Thursday;FRIDAY=Friday;SATURDAY=Saturday";
// Holds bare keywords with no "=Label" part, unlike the labelled lists above. It has the same ten
// keywords as weekdays, but with the single days first and ANY moved to the end. Only checklist
// rows use it.
constexpr const char *enhdays = "SUNDAY;MONDAY;TUESDAY;WEDNESDAY;THURSDAY;FRIDAY;SATURDAY;WEEKDAY;WEEKEND;ANY";
// The twelve months followed by ANY, as bare keywords for the enhanced month checklist.
constexpr const char *months =
    "JANUARY;FEBRUARY;MARCH;APRIL;MAY;JUNE;JULY;AUGUST;SEPTEMBER;OCTOBER;NOVEMBER;DECEMBER;ANY";
// Four numbered weeks, LAST and ANY, as bare keywords for the enhanced week-of-month checklist.
constexpr const char *weeks = "FIRST;SECOND;THIRD;FOURTH;LAST;ANY";

// clang-format off
constexpr tfielddef clihead[] = {
    operand(1, "Policy domain", tfieldkind::lookup, "domains").from(1).about("The domain whose nodes the schedule serves"),
    operand(2, "Schedule name").about("The name of the new schedule, up to 30 characters"),
};

// Classic client schedules, as servers before enhanced schedules know them.
constexpr tfielddef clifields[] = {
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    choice("act", "Action", actions, "action").about("What the client does when the schedule runs"),
    text("opt", "Options", "options").about("Client options added to the action"),
    text("obj", "Objects", "objects").about("The files or directories the action works on"),
    number("pri", "Priority", 1, 10, "priority").about("1 runs first, 10 last"),
    text("startd", "Start date", "startdate").about("The first day the schedule may run (MM/DD/YYYY or TODAY+n)"),
    text("startt", "Start time", "starttime").about("The start of the window (HH:MM:SS or NOW+n)"),
    number("dur", "Duration", 1, 999, "duration").about("The length of the start window"),
    choice("duru", "Duration unit", durunits, "durunits").about("The unit of the duration"),
    number("per", "Period", 1, 999, "period").about("The time between two start windows"),
    choice("peru", "Period unit", perunits, "perunits").about("The unit of the period"),
    choice("dayofweek", "Day of week", weekdays, "dayofweek").about("The days on which the window may begin"),
    text("exp", "Expiration date", "expiration").about("The day after which the schedule no longer runs (MM/DD/YYYY or NEVER)"),
};

// From 5.3 with the enhanced style; the period and the calendar rows exclude each other.
constexpr tfielddef cli53fields[] = {
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    choice("act", "Action", actions, "action").about("What the client does when the schedule runs"),
    choice("subact", "Subaction", subactions, "subaction").since(62).about("With incremental or selective backups: what kind of backup"),
    text("opt", "Options", "options").about("Client options added to the action"),
    text("obj", "Objects", "objects").about("The files or directories the action works on"),
    number("pri", "Priority", 1, 10, "priority").about("1 runs first, 10 last"),
    text("startd", "Start date", "startdate").about("The first day the schedule may run (MM/DD/YYYY or TODAY+n)"),
    text("startt", "Start time", "starttime").about("The start of the window (HH:MM:SS or NOW+n)"),
    number("dur", "Duration", 1, 999, "duration").about("The length of the start window"),
    choice("duru", "Duration unit", durunits, "durunits").about("The unit of the duration"),
    choice("schedstyle", "Schedule style", "CLASSIC=Classic;ENHANCED=Enhanced", "sched_style").since(53).about("A period between runs, or calendar days, weeks and months"),
    number("per", "Period", 1, 999, "period").about("Classic style: the time between two start windows"),
    choice("peru", "Period unit", perunits, "perunits").about("Classic style: the unit of the period"),
    checklist("dayofweek", "Days of week", enhdays, "dayofweek").about("The days on which the window may begin"),
    checklist("month", "Months", months, "enh_month").since(53).about("Enhanced style: the months in which the schedule runs"),
    text("dayofmonth", "Days of month", "dayofmonth").since(53).about("Enhanced style: days of the month, -31 to 31, comma separated"),
    checklist("weekofmonth", "Weeks of month", weeks, "weekofmonth").since(53).about("Enhanced style: the weeks of the month"),
    text("exp", "Expiration date", "expiration").about("The day after which the schedule no longer runs (MM/DD/YYYY or NEVER)"),
};

// Has no domain operand, unlike clihead. That is why the administrative update entry identifies
// its schedule by schedule_name=%1 alone.
constexpr tfielddef admhead[] = {
    operand(1, "Schedule name").about("The name of the new administrative schedule, up to 30 characters"),
};
// Matches cli53fields from the priority row on, but opens with a command marked req() and an
// active flag in place of the client action rows. The maxrun row has no trailing name string,
// unlike its neighbours.
constexpr tfielddef admfields[] = {
    text("cmd", "Command", "command").req().about("The command or script the server runs"),
    yesno("active", "Active", "active").about("Whether the schedule runs"),
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    number("pri", "Priority", 1, 10, "priority").about("1 runs first, 10 last"),
    text("startd", "Start date", "startdate").about("The first day the schedule may run (MM/DD/YYYY or TODAY+n)"),
    text("startt", "Start time", "starttime").about("The start of the window (HH:MM:SS or NOW+n)"),
    number("dur", "Duration", 1, 999, "duration").about("The length of the start window"),
    choice("duru", "Duration unit", durunits, "durunits").about("The unit of the duration"),
    number("maxrun", "Maximum run time (minutes)", 0, 1440).since(71).about("Minutes after which an alert reports the command still running; 0 none"),
    choice("schedstyle", "Schedule style", "CLASSIC=Classic;ENHANCED=Enhanced", "sched_style").since(53).about("A period between runs, or calendar days, weeks and months"),
    number("per", "Period", 1, 999, "period").about("Classic style: the time between two start windows"),
    choice("peru", "Period unit", perunits, "perunits").about("Classic style: the unit of the period"),
    checklist("dayofweek", "Days of week", enhdays, "dayofweek").about("The days on which the window may begin"),
    checklist("month", "Months", months, "enh_month").since(53).about("Enhanced style: the months in which the schedule runs"),
    text("dayofmonth", "Days of month", "dayofmonth").since(53).about("Enhanced style: days of the month, -31 to 31, comma separated"),
    checklist("weekofmonth", "Weeks of month", weeks, "weekofmonth").since(53).about("Enhanced style: the weeks of the month"),
    text("exp", "Expiration date", "expiration").about("The day after which the schedule no longer runs (MM/DD/YYYY or NEVER)"),
};

// The first two operands are lookups filled through from(1) and from(2). The fourth is wrapped in
// optional(), so it may stay empty and the copy keeps the original name.
constexpr tfielddef clicopyhead[] = {
    operand(1, "Policy domain", tfieldkind::lookup, "domains").from(1).about("The domain of the schedule copied"),
    operand(2, "Schedule", tfieldkind::lookup, "clientscheds").from(2).about("The schedule copied"),
    operand(3, "Target domain", tfieldkind::lookup, "domains").about("The domain the copy goes to"),
    optional(operand(4, "New schedule name")).about("The copy's name; empty keeps the name"),
};
// The new name here is a plain operand, not wrapped in optional(), so the administrative copy has
// no empty-name case like the client copy.
constexpr tfielddef admcopyhead[] = {
    operand(1, "Schedule", tfieldkind::lookup, "adminscheds").from(1).about("The administrative schedule copied"),
    operand(2, "New schedule name").about("The copy's name"),
};
// Both copy dialogs share this single replace row.
constexpr tfielddef copyfields[] = {
    yesno("replace", "Replace an existing schedule").about("Whether a schedule of the same name is overwritten"),
};

// Nodes is free text filled through from(1), not a lookup, so several comma-separated names can be
// entered.
constexpr tfielddef actionhead[] = {
    operand(1, "Nodes").from(1).about("The nodes that run the action, comma separated"),
};
constexpr tfielddef actionfields[] = {
    lookup("do", "Policy domain", "domains").about("Run only on the nodes of this domain"),
    choice("act", "Action", actions).about("What the clients do"),
    choice("subact", "Subaction", subactions).since(62).about("With incremental or selective backups: what kind of backup"),
    text("opt", "Options").about("Client options added to the action"),
    text("obj", "Objects").about("The files or directories the action works on"),
    yesno("wait", "Wait for completion").since(53).about("Whether the command waits until the clients have finished"),
};

// Define entries give a .head of positional operands. Update entries have no head and instead give
// .operands "%1 %2" or "%1", which the .detail query and the .where clause reuse. For example, for
// the classic edit, %1 is the domain and %2 the schedule, matched against domain_name and
// schedule_name of client_schedules. The classic pair uses clifields without a route, and the 53
// pair uses cli53fields with troute::full. Both administrative entries and the administrative copy
// add "type=administrative" as fixed arguments, and the administrative update repeats it in its
// detail query.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tdefschedcli_f", .caption = "Client schedule create", .command = "def sch",
     .head = clihead, .fields = clifields},
    {.cls = "Tupdschedcli_f", .caption = "Client schedule edit", .command = "upd sch",
     .operands = "%1 %2", .detail = "-displ=list q sch %1 %2 f=d", .table = "client_schedules",
     .where = "domain_name=%1 and schedule_name=%2", .fields = clifields},
    {.cls = "Tclisched_cop_f", .caption = "Copy a client schedule", .command = "copy sch",
     .head = clicopyhead, .fields = copyfields},
    {.cls = "Tdefschedcli53_f", .caption = "Client schedule create", .command = "def sch",
     .route = troute::full, .head = clihead, .fields = cli53fields},
    {.cls = "Tupdschedcli53_f", .caption = "Client schedule edit", .command = "upd sch",
     .operands = "%1 %2", .detail = "-displ=list q sch %1 %2 f=d", .table = "client_schedules",
     .where = "domain_name=%1 and schedule_name=%2", .route = troute::full, .fields = cli53fields},
    {.cls = "Tdefschedadm53_f", .caption = "Define new administrative schedule", .command = "def sch",
     .fixedargs = "type=administrative", .route = troute::full, .head = admhead, .fields = admfields},
    {.cls = "Tupdschedadm53_f", .caption = "Administrative schedule edit", .command = "upd sch",
     .operands = "%1", .fixedargs = "type=administrative", .detail = "-displ=list q sch %1 type=administrative f=d",
     .table = "admin_schedules", .where = "schedule_name=%1", .route = troute::full, .fields = admfields},
    {.cls = "Tadmsched_cop_f", .caption = "Copy an administrative schedule", .command = "copy sch",
     .fixedargs = "type=administrative", .head = admcopyhead, .fields = copyfields},
    {.cls = "Tdefcliaction_f", .caption = "Define a onetime client action", .command = "def clienta",
     .route = troute::full, .head = actionhead, .fields = actionfields},
};
// clang-format on

}  // namespace

// The extern gives this const namespace-scope object external linkage, which it would otherwise
// lack. The span's length comes from the array, so it covers all nine entries.
extern const std::span<const tdialogdef> dlg_schedules{dialogs};
