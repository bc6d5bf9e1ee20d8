// Administrator dialogs: register, update, and grant or revoke authority.
#include "defs/dialogdef.h"

namespace {

// Entries are VALUE=Shown, separated by semicolons. choicevalue takes LDAP from LDAP=LDAP for the
// command, and choiceshown takes the text the control lists. addparm writes a drop-down's value
// bare, as authentication=LDAP.
constexpr const char *authentication = "LOCAL=Local;LDAP=LDAP";
constexpr const char *sslreq = "DEFAULT=Default;YES=Yes;NO=No;SERVERONLY=Server only";
constexpr const char *sessionsec = "TRANSITIONAL=Transitional;STRICT=Strict";
// These bare entries feed the grant and revoke checklists. composecommand gets the checked entries
// comma separated, so checking SYSTEM and NODE gives the value SYSTEM,NODE.
constexpr const char *classes = "SYSTEM;POLICY;STORAGE;OPERATOR;NODE";

// clang-format off
constexpr tfielddef reghead[] = {
    operand(1, "Administrator name").about("The name of the new administrator, up to 64 characters"),
    {.key = "", .label = "Password", .kind = tfieldkind::password, .pos = 2, .required = true, .help = "The administrator's password"},
};

// The register and update dialogs share these rows. The version bounds of sslrequired (until 811)
// and sessionsec (since 812) meet without overlapping.
constexpr tfielddef adminfields[] = {
    text("con", "Contact", "contact").about("Who the administrator is and how to reach them, up to 255 characters"),
    number("passexp", "Password expiration (days)", 0, 9999, "passexp").about("Days the password stays valid; 0 never expires"),
    yesno("forcep", "Force password reset").about("Whether the password must be changed at the next sign-on"),
    text("email", "E-mail address", "email_address").since(54).about("The administrator's e-mail address, for alerts"),
    choice("auth", "Authentication", authentication, "authentication").since(71).about("Whether the password is checked by the server or an LDAP directory"),
    yesno("alert", "Receives alerts").since(71).about("Whether alerts are sent to the e-mail address"),
    choice("sslrequired", "SSL required", sslreq).since(71).until(811).about("Whether the administrator must sign on through SSL"),
    choice("sessionsec", "Session security", sessionsec, "session_security").since(812).about("Whether the administrator must use the strictest security protocols"),
};

// Grant and revoke share this one head row. The administrator is picked from the admins lookup
// list rather than typed.
constexpr tfielddef granthead[] = {
    operand(1, "Administrator", tfieldkind::lookup, "admins").from(1).about("The administrator whose authority changes"),
};
// Grant and revoke share the class, domain, pool and node rows. The node-authority choice appears
// only in this list.
constexpr tfielddef grantfields[] = {
    checklist("cl", "Privilege classes", classes).about("The classes granted; policy and storage apply to all domains or pools when none are named"),
    text("domains", "Policy domains").about("Restricted policy authority over these domains, comma separated"),
    text("stg", "Storage pools").about("Restricted storage authority over these pools, comma separated"),
    choice("auth", "Node authority", "ACCESS=Access;OWNER=Owner").about("With the node class: client access or client owner authority"),
    lookup("domain", "Nodes of domain", "domains").about("With the node class: authority over every node of this domain"),
    lookup("node", "Node", "nodes").about("With the node class: authority over this node"),
};
// This is the grant list without the node-authority choice, so a revoke writes no auth argument.
constexpr tfielddef revokefields[] = {
    checklist("cl", "Privilege classes", classes).about("The classes taken away; empty together with no domains and pools takes all"),
    text("domains", "Policy domains").about("Policy authority taken away for these domains, comma separated"),
    text("stg", "Storage pools").about("Storage authority taken away for these pools, comma separated"),
    lookup("domain", "Nodes of domain", "domains").about("With the node class: authority taken away over this domain's nodes"),
    lookup("node", "Node", "nodes").about("With the node class: authority taken away over this node"),
};

// The update dialog has no head rows. The administrator named by the opener's first parameter
// fills %1 in the operands, the detail request and the where clause, which preloadstatement must
// write as an SQL string. Register takes the name and password in its head instead.
constexpr tdialogdef dialogs[] = {
    {.cls = "Tregadmin_f", .caption = "Register new administrator", .command = "reg admin",
     .head = reghead, .fields = adminfields},
    {.cls = "Tupdadmin_f", .caption = "Update administrator", .command = "upd admin",
     .operands = "%1", .detail = "-displ=list q admin %1 f=d", .table = "admins", .where = "admin_name=%1",
     .fields = adminfields},
    {.cls = "Tgrantauth_f", .caption = "Grant authority to administrator", .command = "grant auth",
     .detail = "-displ=list q admin %1 f=d", .head = granthead, .fields = grantfields},
    {.cls = "Trevoauth_f", .caption = "Revoke authority for an  administrator", .command = "revoke auth",
     .detail = "-displ=list q admin %1 f=d", .head = granthead, .fields = revokefields},
};
// clang-format on

}  // namespace

// Exports the four dialogs as a span, so the array itself can stay in the anonymous namespace.
extern const std::span<const tdialogdef> dlg_admins{dialogs};
