// Policy dialogs: domains, policy sets, management classes and their
// backup and archive copy groups, and server profiles.
#include "defs/dialogdef.h"

namespace {

// KEY=Label pairs shared by the backup and archive copy-group lists, so both offer the same four
// serialization modes.
constexpr const char *serialization = "SHRSTATIC=Shared static;STATIC=Static;SHRDYNAMIC=Shared dynamic;DYNAMIC=Dynamic";

// clang-format off
constexpr tfielddef domhead[] = {
    operand(1, "Domain name").about("The name of the new policy domain, up to 30 characters"),
};
// Shared by the define and update domain dialogs. The two retention bounds differ (9999 versus
// 30000 days), so changing one range leaves the other as it is.
constexpr tfielddef domfields[] = {
    text("desc", "Description", "description").about("A description of up to 255 characters"),
    number("backret", "Backup retention (days)", 0, 9999, "backretention").about("Days backup versions of a deleted domain's nodes are kept when the class is gone"),
    number("archret", "Archive retention (days)", 0, 30000, "archretention").about("Days archive copies are kept when their class is gone"),
    text("activedest", "Active-data pools", "activedestination").since(54).about("The active-data pools the domain's nodes may write to, comma separated"),
};

// The domain comes first because the update entry's where clause matches domain_name to %1 and
// set_name to %2.
constexpr tfielddef polhead[] = {
    operand(1, "Policy domain", tfieldkind::lookup, "domains").from(1).about("The domain the policy set belongs to"),
    operand(2, "Policy set name").about("The name of the new policy set, up to 30 characters"),
};
// One list for both policy set dialogs, so the description is the only field either can edit.
constexpr tfielddef polfields[] = {
    text("desc", "Description", "description").about("A description of up to 255 characters"),
};

// The three operands nest domain, set and class. The update entry's where clause uses %1, %2 and
// %3 in this same order, and its detail query passes them in that order too.
constexpr tfielddef mghead[] = {
    operand(1, "Policy domain", tfieldkind::lookup, "domains").from(1).about("The domain the class belongs to"),
    operand(2, "Policy set", tfieldkind::lookup, "policysets").from(2).about("The policy set the class belongs to"),
    operand(3, "Management class name").about("The name of the new class, up to 30 characters"),
};
// Shared by the define and update class dialogs. automignonuse accepts 0 to 9999. migdest is a
// lookup into stgpools like the copy-group destinations.
constexpr tfielddef mgfields[] = {
    choice("spacemgtech", "Space management", "NONE=None;AUTOMATIC=Automatic;SELECTIVE=Selective", "spacemgtechnique").about("Whether files may be migrated by the space manager, automatically or on request"),
    number("automignonuse", "Days before migration", 0, 9999, "automignonuse").about("Days a file must be unused before it may migrate"),
    yesno("migrequiresbkup", "Migration requires backup", "migrequiresbkup").about("Whether a file must be backed up before it migrates"),
    lookup("migdest", "Migration destination", "stgpools", "migdestination").about("The pool that receives migrated files"),
    text("desc", "Description", "description").about("A description of up to 255 characters"),
};

// One header for both copy-group dialogs, which are told apart only by the type in their
// fixedargs. Neither dialog has an update entry in this file.
constexpr tfielddef cohead[] = {
    operand(1, "Policy domain", tfieldkind::lookup, "domains").from(1).about("The domain the copy group belongs to"),
    operand(2, "Policy set", tfieldkind::lookup, "policysets").from(2).about("The policy set the copy group belongs to"),
    operand(3, "Management class", tfieldkind::lookup, "mgmtclasses").from(3).about("The class the copy group belongs to"),
};
// The version and retention counts are text fields rather than number fields because they must
// also accept NOLIMIT, which a numeric range cannot hold. Only freq has bounds. Unlike the domain
// and class lists, no field here names a trailing string.
constexpr tfielddef bafields[] = {
    lookup("dest", "Destination", "stgpools").req().about("The pool that receives the backup versions"),
    number("freq", "Frequency (days)", 0, 9999).about("Days that must pass between two backups of a file"),
    text("verexists", "Versions while the file exists").about("Backup versions kept of an existing file (NOLIMIT or 1 to 9999)"),
    text("verdeleted", "Versions after the file is deleted").about("Backup versions kept of a deleted file (NOLIMIT or 0 to 9999)"),
    text("retextra", "Days extra versions are kept").about("Days inactive versions are kept (NOLIMIT or 0 to 9999)"),
    text("retonly", "Days the last version is kept").about("Days the only version of a deleted file is kept (NOLIMIT or 0 to 9999)"),
    choice("mode", "Mode", "MODIFIED=Modified;ABSOLUTE=Absolute").about("Back up only changed files, or every file"),
    choice("serialization", "Serialization", serialization).about("What happens when a file changes while it is backed up"),
    lookup("tocdest", "Table of contents destination", "stgpools").about("The pool that keeps tables of contents of NAS images"),
};
// retver is text for the same NOLIMIT reason, while retmin is a plain 0 to 30000 number. The mode
// choice has a single entry, ABSOLUTE, so it offers no real alternative.
constexpr tfielddef arfields[] = {
    lookup("dest", "Destination", "stgpools").req().about("The pool that receives the archive copies"),
    text("retver", "Retention (days)").about("Days an archive copy is kept (NOLIMIT or 0 to 30000)"),
    choice("retinit", "Retention starts", "CREATION=At creation;EVENT=At an event").about("Whether retention counts from the archive or from a later event"),
    number("retmin", "Minimum retention (days)", 0, 30000).about("With event retention: days a copy is kept at least"),
    choice("serialization", "Serialization", serialization).about("What happens when a file changes while it is archived"),
    choice("mode", "Mode", "ABSOLUTE=Absolute").about("Archive copies are always made"),
};

// A single operand, like domhead. No update dialog in this file uses a profile header.
constexpr tfielddef profhead[] = {
    operand(1, "Profile name").about("The name of the new configuration profile, up to 30 characters"),
};
// This description carries no trailing string, unlike the domain and policy set descriptions.
constexpr tfielddef proffields[] = {
    text("desc", "Description").about("A description of up to 255 characters"),
};

// Define entries carry a head and no operands. Update entries carry operands, detail, table and
// where instead, with placeholders numbered as in the matching define head. Both copy-group
// entries send def co and differ in their fixedargs and field lists.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tdefdom_f", .caption = "Define new domain", .command = "def dom", .head = domhead, .fields = domfields},
    {.cls = "Tupddom_f", .caption = "Update domain", .command = "upd dom",
     .operands = "%1", .detail = "-displ=list q dom %1 f=d", .table = "domains", .where = "domain_name=%1",
     .fields = domfields},
    {.cls = "Tdefpol_f", .caption = "Define policy set", .command = "def pol", .head = polhead, .fields = polfields},
    {.cls = "Tupdpol_f", .caption = "Update policy set", .command = "upd pol",
     .operands = "%1 %2", .detail = "-displ=list q pol %1 %2 f=d", .table = "policysets",
     .where = "domain_name=%1 and set_name=%2", .fields = polfields},
    {.cls = "Tmg_cre_f", .caption = "Define management class", .command = "def mg", .head = mghead, .fields = mgfields},
    {.cls = "Tupdmanclas_f", .caption = "Management class update", .command = "upd mg",
     .operands = "%1 %2 %3", .detail = "-displ=list q mg %1 %2 %3 f=d", .table = "mgmtclasses",
     .where = "domain_name=%1 and set_name=%2 and class_name=%3", .fields = mgfields},
    {.cls = "Tcopyba_cre_f", .caption = "Define backup copygroup", .command = "def co",
     .fixedargs = "standard type=backup", .head = cohead, .fields = bafields},
    {.cls = "Tcopyar_cre_f", .caption = "Define archive copygroup", .command = "def co",
     .fixedargs = "standard type=archive", .head = cohead, .fields = arfields},
    {.cls = "Tdefprofile_f", .caption = "Define new profile", .command = "def profi", .head = profhead, .fields = proffields},
};
// clang-format on

}  // namespace

// Exposes the policy dialogs through a span over the static constexpr array, so the span never
// outlives its data.
extern const std::span<const tdialogdef> dlg_policy{dialogs};
