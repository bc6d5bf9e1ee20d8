// The command-help menu as constant data.
#include "cmdhelp.h"

namespace {
// clang-format off
const char *const l_audit[] = {"library", "license", "volume"};
// Each l_ array lists the second-level words of one command group; the entries table refers to it
// by name, so each span takes its size from the array's length.
const char *const l_backup[] = {"DB", "devconfig", "node", "stgpool", "volhistory"};
const char *const l_cancel[] = {"expiration", "export", "process", "request", "restore", "session"};
const char *const l_copy[] = {"activedata", "cloptset", "domain", "mgmtclass", "policyset", "profile", "schedule", "script", "servergroup"};
// helpcommand joins group and leaf with a space, e.g. the Define group with its leaf 0 gives "help
// Define association".
const char *const l_define[] = {"association", "backupset", "clientaction", "clientopt", "cloptset", "collocgroup", "collocmember", "copygroup", "datamover", "dbbackuptrigger", "dbcopy", "dbvolume", "devclass", "domain", "drive", "eventserver", "grpmember", "library", "logcopy", "logvolume", "machine", "machnodeassociation", "mgmtclass", "nodegroup", "nodegroupmember", "path", "policyset", "profassociation", "profile", "recmedmachassociation", "recoverymedia", "schedule", "script", "server", "servergroup", "spacetrigger", "stgpool", "subscription", "virtualfsmapping", "volume"};
const char *const l_delete[] = {"association", "backupset", "clientopt", "cloptset", "collocgroup", "collocmember", "copygroup", "datamover", "dbbackuptrigger", "dbvolume", "devclass", "domain", "drive", "event", "eventserver", "filespace", "grpmember", "keyring", "library", "logvolume", "machine", "machnodeassociation", "mgmtclass", "nodegroup", "nodegroupmember", "path", "policyset", "profassociation", "profile", "recmedmachassociation", "recoverymedia", "schedule", "script", "server", "servergroup", "spacetrigger", "stgpool", "subscriber", "subscription", "virtualfsmapping", "volhistory", "volume"};
const char *const l_disable[] = {"events", "sessions"};
const char *const l_enable[] = {"events", "sessions"};
const char *const l_export[] = {"admin", "node", "policy", "server"};
const char *const l_extend[] = {"db", "dbspace", "log"};
const char *const l_generate[] = {"backupset", "backupsettoc"};
const char *const l_grant[] = {"authority", "proxynode"};
const char *const l_import[] = {"admin", "node", "policy", "server"};
const char *const l_lock[] = {"admin", "node", "profile"};
const char *const l_move[] = {"data", "drmedia", "grpmember", "media", "nodedata"};
// Entries keep their mixed case, such as "DB" and "DBspace", since they are sent as written.
const char *const l_query[] = {"actlog", "admin", "association", "auditoccupancy", "backupset", "backupsetcontents", "cloptset", "collocgroup", "content", "copygroup", "datamover", "DB", "dbbackuptrigger", "DBspace", "dbvolume", "devclass", "dirspace", "domain", "drive", "drmedia", "drmstatus", "enabled", "event", "eventrules", "eventserver", "export", "filespace", "library", "libvolume", "license", "log", "logvolume", "machine", "media", "mgmtclass", "mount", "nasbackup", "node", "nodedata", "nodegroup", "occupancy", "option", "path", "policyset", "process", "profile", "proxynode", "recoverymedia", "request", "restore", "rpfcontent", "rpfile", "san", "schedule", "script", "server", "servergroup", "session", "shredstatus", "spacetrigger", "sqlsession", "status", "stgpool", "subscriber", "subscription", "system", "tapealertmsg", "toc", "volhistory", "volume"};
const char *const l_register[] = {"admin", "license", "node"};
const char *const l_remove[] = {"admin", "node"};
const char *const l_rename[] = {"admin", "filespace", "node", "script", "servergroup", "stgpool"};
const char *const l_reset[] = {"bufpool", "dbmaxutilization", "logconsumption", "logmaxutilization", "passexp"};
const char *const l_restore[] = {"node", "stgpool", "volume"};
const char *const l_revoke[] = {"authority", "proxynode"};
// The longest group; its leaf indices run from 0 to one less than the array length, and
// helpcommand ignores any index past that.
const char *const l_set[] = {"accounting", "actlogretention", "archiveretentionprotection", "authentication", "clientactduration", "configmanager", "configrefresh", "contextmessaging", "crossdefine", "dbreportmode", "drmactivedatastgpool", "drmchecklabel", "drmcmdfilename", "drmcopystgpool", "drmcouriername", "drmdbbackupexpiredays", "drmfileprocess", "drminstrprefix", "drmnotmountablename", "drmplanprefix", "drmplanvpostfix", "drmprimstgpool", "drmrpfexpiredays", "drmvaultname", "eventretention", "invalidpwlimit", "licenseauditperiod", "logmode", "maxcmdretries", "maxschedsessions", "minpwlength", "passexp", "queryschedperiod", "randomize", "registration", "retryperiod", "schedmodes", "serverhladdress", "serverlladdress", "servername", "serverpassword", "serverurl", "sqldatetimeformat", "sqldisplaymode", "sqlmathmode", "subfile", "summaryretention", "tapealertmsg", "tocloadretention"};
const char *const l_unlock[] = {"admin", "node", "profile"};
const char *const l_update[] = {"admin", "backupset", "clientopt", "cloptset", "collocgroup", "copygroup", "datamover", "dbbackuptrigger", "dbrecovery", "devclass", "domain", "drive", "drivemapping", "library", "libvolume", "machine", "mgmtclass", "node", "nodegroup", "path", "policyset", "profile", "recoverymedia", "schedule", "script", "server", "servergroup", "spacetrigger", "stgpool", "volhistory", "volume"};
// Top level of the help menu, in menu order. An empty braces entry gives an empty span, which
// buildmenus turns into a single action instead of a submenu. Captions are sent as written, so the
// "reset" entry produces commands such as "help reset bufpool".
const thelpentry entries[] = {
    {"Accept date", {}},
    {"Activate policyset", {}},
    {"Assign defmgmtclass", {}},
    {"Audit", l_audit},
    {"Backup", l_backup},
    {"Begin eventlogging", {}},
    {"Cancel", l_cancel},
    {"Checkin libvolume", {}},
    {"Checkout libvolume", {}},
    {"Clean drive", {}},
    {"Commit", {}},
    {"Config DBrecovery", {}},
    {"Copy", l_copy},
    {"Define", l_define},
    {"Delete", l_delete},
    {"Disable", l_disable},
    {"Dismount volume", {}},
    {"Enable", l_enable},
    {"End eventlogging", {}},
    {"Expire inventory", {}},
    {"Export", l_export},
    {"Extend", l_extend},
    {"Generate", l_generate},
    {"Grant", l_grant},
    {"Halt", {}},
    {"Identify duplicates", {}},
    {"Import", l_import},
    {"Insert machine", {}},
    {"Issue message", {}},
    {"Label libvolume", {}},
    {"Lock", l_lock},
    {"Macro", {}},
    {"Migrate", {}},
    {"Move", l_move},
    {"Notify subscribers", {}},
    {"Parallel", {}},
    {"Ping server", {}},
    {"Prepare", {}},
    {"Query", l_query},
    {"Quit", {}},
    {"Reclaim", {}},
    {"Reconcile volumes", {}},
    {"Reduce", {}},
    {"Register", l_register},
    {"Remove", l_remove},
    {"Rename", l_rename},
    {"Reply", {}},
    {"reset", l_reset},
    {"Restart export", {}},
    {"Restore", l_restore},
    {"Revoke", l_revoke},
    {"Rollback", {}},
    {"Run", {}},
    {"Select", {}},
    {"Serial", {}},
    {"Set", l_set},
    {"Setopt", {}},
    {"Unlock", l_unlock},
    {"Update", l_update},
    {"Validate policyset", {}},
    {"Vary", {}},
};
// clang-format on
}  // namespace

// Returns a view of static data, so the references that menu actions keep to its entries stay
// valid for the whole run.
std::span<const thelpentry> helpmenu() { return entries; }

// With the default leaf of -1, or any index outside the group, only the caption is used: for the
// Backup group, leaf 0 gives "help Backup DB" and leaf 5 gives "help Backup".
QString helpcommand(const thelpentry &top, int leaf)
{
    // Captions and leaves are plain ASCII, so reading them as Latin-1 keeps every character.
    QString s = QStringLiteral("help ") + QString::fromLatin1(top.caption);
    // The range check runs before the size_t cast, so a negative index never reaches the span
    // lookup.
    if (leaf >= 0 && leaf < int(top.leaves.size())) s += u' ' + QString::fromLatin1(top.leaves[size_t(leaf)]);
    return s;
}
