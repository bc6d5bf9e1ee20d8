// Storage rules (tiering, audit, deduplication statistics, reclamation),
// their subrules, and retention rules.
#include "defs/dialogdef.h"

namespace {

// Takes the field by value and returns the copy with required cleared, so it can wrap what
// operand() returns and still be followed by .about(). Being constexpr, it can be used inside the
// constant arrays below. It is applied only to the last operand of retrulehead and of addremhead.
constexpr tfielddef optional(tfielddef f)
{
    f.required = false;
    return f;
}

// Shared by tierfields, subrulefields and subruleupd, so an action added here is offered for rules
// and subrules alike.
constexpr const char *tieractions = "TIERBYAGE=Tier by age;TIERBYSTATE=Tier by state;NOTIERING=No tiering";
// Used only by the classic-style frequency field of the retention properties.
constexpr const char *frequency = "WEEKLY=Weekly;MONTHLY=Monthly;QUARTERLY=Quarterly;YEARLY=Yearly;ONETIME=One time";
// KEY=Label pairs for the day-of-week choice of the retention properties. It includes the grouped
// values ANY, WEEKDAY and WEEKEND besides single days.
constexpr const char *weekdays =
    "ANY=Any;WEEKDAY=Weekday;WEEKEND=Weekend;SUNDAY=Sunday;MONDAY=Monday;"
    "TUESDAY=Tuesday;WEDNESDAY=Wednesday;THURSDAY=Thursday;FRIDAY=Friday;SATURDAY=Saturday";
// Unlike the other lists, months and weeks are bare keys with no =Label part. They feed the two
// checklist fields of the retention properties.
constexpr const char *months =
    "ANY;JANUARY;FEBRUARY;MARCH;APRIL;MAY;JUNE;JULY;AUGUST;SEPTEMBER;OCTOBER;NOVEMBER;DECEMBER";
constexpr const char *weeks = "ANY;FIRST;SECOND;THIRD;FOURTH;LAST";

// clang-format off
constexpr tfielddef tierhead[] = {
    operand(1, "Rule name").about("The name of the new storage rule, up to 30 characters"),
    operand(2, "Target storage pool", tfieldkind::lookup, "stgpools").about("The pool the data is tiered to"),
};
// Shared by the define and update tier dialogs. dur is text because it also takes NOLIMIT, while
// dur in reclaimfields is a 60 to 1440 number.
constexpr tfielddef tierfields[] = {
    choice("act", "Action type", tieractions, "actiontype").req().about("Tier all data after a delay, only inactive data, or nothing"),
    text("srcp", "Source pools", "srcpools").req().about("The container pools the data comes from, comma separated"),
    number("tierd", "Tier delay (days)", 0, 9999, "delay").about("Days data stays in the source before it is tiered"),
    number("maxpr", "Maximum processes", 1, 99, "maxprocess").about("Parallel processes for the rule"),
    text("dur", "Duration (minutes)", "duration").about("Minutes after which the rule stops (NOLIMIT or 60 to 1440)"),
    text("startt", "Start time", "starttime").about("The daily time the rule runs (HH:MM:SS or NOW)"),
    yesno("active", "Active", "active").about("Whether the rule runs"),
    text("desc", "Description", "description").about("A description of up to 255 characters"),
};

// One header for the audit, dedup-statistics and reclaim define dialogs. They are told apart only
// by the actiontype in each entry's fixedargs, whereas the tier dialog takes its action from the
// act field.
constexpr tfielddef poolrulehead[] = {
    operand(1, "Rule name").about("The name of the new storage rule, up to 30 characters"),
    operand(2, "Storage pool", tfieldkind::lookup, "containerpools").about("The pool the rule works on"),
};
// auditlevel offers exactly two keys, 1 and 5, and audittype offers only EXTENT. delay starts at 1
// here, not at 0 as the tier delay does.
constexpr tfielddef auditfields[] = {
    number("delay", "Interval (days)", 1, 9999, "delay").about("Days between two audits"),
    choice("audittype", "Audit type", "EXTENT=Extent").about("What the audit checks"),
    choice("auditlevel", "Audit level", "1;5").about("How deep the audit reads (1 or 5)"),
    text("startt", "Start time", "starttime").about("The daily time the rule runs (HH:MM:SS or NOW)"),
    yesno("active", "Active", "active").about("Whether the rule runs"),
    text("desc", "Description", "description").about("A description of up to 255 characters"),
};
// The shortest rule list: no delay or duration, only processes, start time, active flag and
// description.
constexpr tfielddef dedupfields[] = {
    number("maxpr", "Maximum processes", 1, 99, "maxprocess").about("Parallel processes gathering the figures"),
    text("startt", "Start time", "starttime").about("The daily time the rule runs (HH:MM:SS or NOW)"),
    yesno("active", "Active", "active").about("Whether the rule runs"),
    text("desc", "Description", "description").about("A description of up to 255 characters"),
};
// pctu is bounded to 50 to 99 and carries no trailing string, unlike the other fields of this
// list.
constexpr tfielddef reclaimfields[] = {
    number("pctu", "Unused %", 50, 99).about("A cloud container is reclaimed when this much of it is unused"),
    number("maxpr", "Maximum processes", 1, 99, "maxprocess").about("Parallel processes reclaiming the pool"),
    number("dur", "Duration (minutes)", 60, 1440, "duration").about("Minutes after which the rule stops"),
    text("startt", "Start time", "starttime").about("The daily time the rule runs (HH:MM:SS or NOW)"),
    yesno("active", "Active", "active").about("Whether the rule runs"),
    text("desc", "Description", "description").about("A description of up to 255 characters"),
};

// The nodes come as the third operand, so defining a subrule needs the parent rule, a name and at
// least the node list.
constexpr tfielddef subrulehead[] = {
    operand(1, "Parent rule", tfieldkind::lookup, "stgrules").from(1).about("The storage rule the exception belongs to"),
    operand(2, "Subrule name").about("The name of the new subrule, up to 30 characters"),
    operand(3, "Nodes").about("The nodes the exception applies to, comma separated"),
};
// Used only to define a subrule. act is required here, and the nodes come from the head while file
// spaces come from fi.
constexpr tfielddef subrulefields[] = {
    choice("act", "Action type", tieractions).req().about("How these nodes' data is tiered"),
    lookup("targetstg", "Target storage pool", "stgpools").about("The pool these nodes' data goes to"),
    number("tierd", "Tier delay (days)", 0, 9999).about("Days data stays in the source before it is tiered"),
    number("maxpr", "Maximum processes", 1, 99).about("Parallel processes for the subrule"),
    text("fi", "File spaces").about("Only these file spaces, comma separated"),
    choice("namet", "Name type", "SERVER=Server;UNICODE=Unicode;FSID=File space id").about("How the file space names are read"),
    choice("codet", "Code type", "BOTH=Both;UNICODE=Unicode;NONUNICODE=Non-Unicode").about("Which kinds of file space are included"),
};
// Update list: act is not required, and nodes change through the add and remove pairs instead of
// the head. Unlike subrulefields, act, tierd and maxpr carry a trailing string such as
// action_type, and the update entry names a table and a where clause.
constexpr tfielddef subruleupd[] = {
    choice("act", "Action type", tieractions, "action_type").about("How these nodes' data is tiered"),
    lookup("targetstg", "Target storage pool", "stgpools").about("The pool these nodes' data goes to"),
    number("tierd", "Tier delay (days)", 0, 9999, "delay").about("Days data stays in the source before it is tiered"),
    number("maxpr", "Maximum processes", 1, 99, "maxprocess").about("Parallel processes for the subrule"),
    text("addn", "Add nodes").about("Nodes added to the exception, comma separated"),
    text("addf", "Add file spaces").about("With added nodes: only these file spaces"),
    text("remn", "Remove nodes").about("Nodes taken out of the exception, comma separated"),
    text("remf", "Remove file spaces").about("With removed nodes: only these file spaces"),
    choice("namet", "Name type", "SERVER=Server;UNICODE=Unicode;FSID=File space id").about("How the file space names are read"),
    choice("codet", "Code type", "BOTH=Both;UNICODE=Unicode;NONUNICODE=Non-Unicode").about("Which kinds of file space are included"),
};

// Only the third operand is wrapped by optional, so the rule name and node list stay as operand()
// leaves them.
constexpr tfielddef retrulehead[] = {
    operand(1, "Rule name").about("The name of the new retention rule, up to 64 characters"),
    operand(2, "Nodes").about("Nodes or node groups whose data is kept, comma separated"),
    optional(operand(3, "File spaces")).about("With a single node: only these file spaces, comma separated"),
};
// The schedule and retention of a rule, shared by define and update.
#define KORVALA_RETPROPS                                                                                                  \
    text("ret", "Retention (days)").req().init("NOLIMIT").about("Days the retention sets are kept (NOLIMIT or a number)"), \
    text("startt", "Start time").about("When the first set is made (HH:MM:SS or NOW)"),                                   \
    text("startd", "Start date").about("The day the first set is made (MM/DD/YYYY or TODAY)"),                           \
    choice("schedstyle", "Schedule style", "CLASSIC=Classic;ENHANCED=Enhanced").about("A frequency, or calendar days, weeks and months"), \
    choice("freq", "Frequency", frequency, "frequency").about("Classic style: how often a set is made"),                 \
    choice("dayofweek", "Day of week", weekdays).about("The day of the week a set is made"),                            \
    checklist("month", "Months", months).about("Enhanced style: the months in which sets are made"),                    \
    text("dayofmonth", "Days of month").about("Enhanced style: days of the month, comma separated"),                    \
    checklist("weekofmonth", "Weeks of month", weeks).about("Enhanced style: the weeks of the month"),                  \
    yesno("active", "Active", "active").about("Whether the rule makes sets"),                                          \
    text("desc", "Description", "description").about("A description of up to 255 characters")
// Define list: the name-type and code-type fields come first, then the shared properties. The
// macro ends without a comma, so the comma written after it here ends the last entry.
constexpr tfielddef retrulefields[] = {
    choice("namet", "Name type", "SERVER=Server;UNICODE=Unicode;FSID=File space id").about("How the file space names are read"),
    choice("codet", "Code type", "BOTH=Both;UNICODE=Unicode;NONUNICODE=Non-Unicode").about("Which kinds of file space are included"),
    KORVALA_RETPROPS,
};
// Update list: the shared properties alone, without namet and codet. The #undef right after it
// keeps the macro from the rest of the file.
constexpr tfielddef retruleprops[] = {
    KORVALA_RETPROPS,
};
#undef KORVALA_RETPROPS

// "upd retrule NAME ADD CLIENT nodes" or "... REMOVE CLIENT nodes".
constexpr tfielddef addremhead[] = {
    operand(1, "Change", tfieldkind::choice, "ADD=Add clients;REMOVE=Remove clients").about("Whether the nodes join or leave the rule"),
    operand(2, "Object", tfieldkind::choice, "CLIENT=Client nodes").about("What is added or removed"),
    operand(3, "Nodes").about("Nodes or node groups, comma separated"),
    optional(operand(4, "File spaces")).about("With a single node: only these file spaces, comma separated"),
};
// These are the only fields of the add-or-remove dialog. The schedule properties are edited
// through the separate property update entry.
constexpr tfielddef addremfields[] = {
    choice("namet", "Name type", "SERVER=Server;UNICODE=Unicode;FSID=File space id").about("How the file space names are read"),
    choice("codet", "Code type", "BOTH=Both;UNICODE=Unicode;NONUNICODE=Non-Unicode").about("Which kinds of file space are included"),
};

// Expands to one whole initializer including its trailing comma, so its uses inside dialogs have
// no comma between them, and adding one would leave an empty element. Every update storage rule
// gets the same command, operand, detail, table and where clause, and differs only in class,
// caption, fields and minimum version.
#define KORVALA_UPDRULE(klass, title, rows, vers)                                                                   \
    {.cls = klass, .caption = title, .command = "upd stgrule", .operands = "%1",                                    \
     .detail = "-displ=list q stgrule %1 f=d", .table = "stgrules", .where = "rulename=%1", .fields = rows,         \
     .minvers = vers},

// Define and update entries for a rule kind share one field list, and their minvers values match
// within each group. Only the define-retention-rule and add-or-remove entries set route to
// troute::full, and they are also the two whose heads end in an optional operand. The
// add-or-remove entry has a detail query but no table or where, unlike the property update.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tdefstgruletier_f", .caption = "Define storage rule (tier)", .command = "def stgrule",
     .head = tierhead, .fields = tierfields, .minvers = 813},
    KORVALA_UPDRULE("Tupdstgruletier_f", "Update storage pool rule update (tier)", tierfields, 813)
    KORVALA_UPDRULE("Tupdstgruleaudit_f", " storage pool rule update (audit)", auditfields, 815)
    KORVALA_UPDRULE("Tupdstgrulededup_f", " storage pool rule update (generate dedup stats)", dedupfields, 815)
    KORVALA_UPDRULE("Tupdstgrulereclaim_f", " storage pool rule update (recliam)", reclaimfields, 815)
    {.cls = "Tdefstgruleaudit_f", .caption = "Define storage rule (Audit)", .command = "def stgrule",
     .fixedargs = "actiontype=audit", .head = poolrulehead, .fields = auditfields, .minvers = 815},
    {.cls = "Tdefstgrulededup_f", .caption = "Define storage rule (generate dedup stats)", .command = "def stgrule",
     .fixedargs = "actiontype=generatededupstats", .head = poolrulehead, .fields = dedupfields, .minvers = 815},
    {.cls = "Tdefstgrulereclaim_f", .caption = "Define storage rule (reclaim)", .command = "def stgrule",
     .fixedargs = "actiontype=reclaim", .head = poolrulehead, .fields = reclaimfields, .minvers = 815},
    {.cls = "Tdefsubrule_f", .caption = "Define subrule", .command = "def subrule",
     .head = subrulehead, .fields = subrulefields, .minvers = 816},
    {.cls = "Tupdsubrule_f", .caption = "Update subrule", .command = "upd subrule",
     .operands = "%1 %2", .detail = "-displ=list q subrule %1 %2 f=d", .table = "subrules",
     .where = "parentrulename=%1 and subrulename=%2", .fields = subruleupd, .minvers = 816},
    {.cls = "Tdefretrule_f", .caption = "Define retention rule", .command = "def retrule",
     .route = troute::full, .head = retrulehead, .fields = retrulefields, .minvers = 819},
    {.cls = "Tupdretruleprop_f", .caption = "Update retention rule properties", .command = "upd retrule",
     .operands = "%1", .detail = "-displ=list q retrule %1 f=d", .table = "retrules", .where = "name=%1",
     .fields = retruleprops, .minvers = 819},
    {.cls = "Tupdretruleadd_rem_f", .caption = "Add or remove clients in a retention rule", .command = "upd retrule",
     .operands = "%1", .detail = "-displ=list q retrule %1 f=d", .route = troute::full, .head = addremhead,
     .fields = addremfields, .minvers = 819},
};
#undef KORVALA_UPDRULE
// clang-format on

}  // namespace

// Exposes the rule dialogs through a span over the static constexpr array, matching how the path
// and policy dialogs are exported.
extern const std::span<const tdialogdef> dlg_rules{dialogs};
