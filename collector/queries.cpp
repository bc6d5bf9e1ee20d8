#include "queries.h"
#include "anrtexts.h"
#include "eventlogging.h"
#include "cmdparse.h"
#include "core/protocol.h"
#include "schema.h"
#include "simdb.h"
#include <QHash>
#include <cmath>
#include <algorithm>

namespace {

// No query answers with more rows than this; the reply's own cap on bytes
// then refuses what would still be too large.
constexpr int maxqueryrows = 200'000;

// ---- the table -------------------------------------------------------------------------------
//
// One object read from one catalogue table. Texts are lists:
//   pos       the columns the positional operands match, in order ("#COL": a number)
//   keys      "KEYWORD:minlen=COLUMN/kind" with kind p a name pattern (default), c a
//             choice (the typed value starts the column's), b and e begin and end date of
//             a time stamp, and COLUMN "-" a keyword taken and not filtered on
//   standard  "Heading|width|expression|format;..."  (none: the object has the list form only)
//   detailed  "Label|expression|format;..."          (none: the standard fields)
// Formats: t text (default), i a number that names something (right-aligned), n whole number, d one decimal, m
// megabytes as capacity, s time stamp, z bytes as size, w seconds as wait time. A field whose expression is a column
// the server's version lacks is left out, as the server of that version has no such field.
struct tqdef
{
    const char *table;
    const char *pos;
    const char *keys;
    const char *order;
    const char *standard;
    const char *detailed;
    const char *empty = nullptr;  // the answer when nothing matches; ANR2034E when none
    const char *groupby = nullptr;
};

#define DAYS(col)                                                                                                      \
    "CASE WHEN " col " IS NULL THEN NULL WHEN julianday(krvnow())-julianday(substr(" col                               \
    ",1,19))<1 THEN '<1' ELSE CAST(julianday(krvnow())-julianday(substr(" col ",1,19)) AS INTEGER) END"
#define SCHEDSTART "STARTDATE||' '||STARTTIME"
#define SCHEDDUR "DURATION||' '||substr(DURUNITS,1,1)"
#define SCHEDPER "PERIOD||' '||substr(PERUNITS,1,1)"

// clang-format off
const tqdef qstatus{
    "STATUS", "", "", "SERVER_NAME", nullptr,
    "Server Name|SERVER_NAME;Server host name or IP address|SERVER_HLA;Server TCP/IP port number|SERVER_LLA;"
    "Server URL|SERVER_URL;Crossdefine|CROSSDEFINE;Server Password Set|SERVER_PASSSET;"
    "Server Installation Date/Time|INSTALL_DATE|s;Server Restart Date/Time|RESTART_DATE|s;"
    "Authentication|AUTHENTICATION;Password Expiration Period|PASSEXP|n;Invalid Sign-on Attempt Limit|INVALIDPWLIMIT|n;"
    "Minimum Password Length|MINPWLENGTH|n;Registration|REGISTRATION;Availability|AVAILABILITY;Accounting|ACCOUNTING;"
    "Activity Log Retention|ACTLOGRETENTION|n;Activity Summary Retention Period|SUMMARYRETENTION|n;"
    "License Audit Period|LICENSEAUDITPERIOD|n;Last License Audit|LASTLICENSEAUDIT|s;"
    "Server License Compliance|LICENSECOMPLIANCE;Central Scheduler|SCHEDULER;Maximum Sessions|MAXSESSIONS|n;"
    "Maximum Scheduled Sessions|MAXSCHEDSESSIONS|n;Event Record Retention Period|EVENTRETENTION|n;"
    "Client Action Duration|CLIENTACTDURATION|n;Schedule Randomization Percentage|RANDOMIZE|n;"
    "Query Schedule Period|QUERYSCHEDPERIOD;Maximum Command Retries|MAXCMDRETRIES;Retry Period|RETRYPERIOD|n;"
    "Scheduling Modes|SCHEDMODE;Log Mode|LOGMODE;Database Backup Trigger|DBBACKTRIGGER;Active Receivers|ACTIVERECEIVERS;"
    "Configuration manager?|CONFIG_MANAGER;Refresh interval|REFRESH_INTERVAL|n;Last refresh date/time|LAST_REFRESH|s;"
    "Monitoring Admin|MONITOR_ADMIN;Target Replication Server|TARGET_REPL_SERVER_NAME;"
    "Default Replication Rule for Backup|DEFAULT_REPL_RULE_BACKUP;Default Replication Rule for Archive|DEFAULT_REPL_RULE_ARCHIVE;"
    "Default Replication Rule for Space Management|DEFAULT_REPL_RULE_SPACEMAN;Replication Record Retention Period|REPL_RETENTION|n;"
    "Outbound Replication|OUTBOUND_REPL;Default Authentication|DEFAULT_AUTHENTICATION;LDAP User|LDAP_USER;LDAP Password Set|LDAP_PASSSET"};

const tqdef qsession{
    "SESSIONS", "#SESSION_ID", "MINTIMETHRESHOLD:4=- MINBYTESTHRESHOLD:4=-", "SESSION_ID",
    "Sess Number|6|SESSION_ID|i;Comm. Method|6|COMMMETHOD;Sess State|6|STATE;Wait Time|6|WAIT_SECONDS|w;"
    "Bytes Sent|8|BYTES_SENT|z;Bytes Recvd|8|BYTES_RECEIVED|z;Sess Type|6|SESSION_TYPE;Platform|10|CLIENT_PLATFORM;"
    "Client Name|20|CLIENT_NAME",
    "Sess Number|SESSION_ID;Comm. Method|COMMMETHOD;Sess State|STATE;Wait Time|WAIT_SECONDS|w;Bytes Sent|BYTES_SENT|z;"
    "Bytes Recvd|BYTES_RECEIVED|z;Sess Type|SESSION_TYPE;Platform|CLIENT_PLATFORM;Client Name|CLIENT_NAME;"
    "Media Access Status|MOUNT_POINT_WAIT;User Name|OWNER_NAME;Date/Time First Data Sent|START_TIME|s;"
    "Last Verb|LAST_VERB;Last Verb State|VERB_STATE;Failover Mode|FAIL_OVER_MODE;Client Version|CLIENT_VERSION"};

const tqdef qprocess{
    "PROCESSES", "#PROCESS_NUM", "DESCRIPTION:4=PROCESS STATUS:4=STATUS", "PROCESS_NUM",
    "Process Number|8|PROCESS_NUM|i;Process Description|20|PROCESS;Process Status|40|STATUS", nullptr,
    "ANR0944E QUERY PROCESS: No active processes found."};

const tqdef qstgpool{
    "STGPOOLS", "STGPOOL_NAME", "POOLTYPE:2=POOLTYPE/c", "STGPOOL_NAME",
    "Storage Pool Name|11|STGPOOL_NAME;Device Class Name|10|DEVCLASS;Estimated Capacity|10|EST_CAPACITY_MB|m;"
    "Pct Util|5|PCT_UTILIZED|d;Pct Migr|5|PCT_MIGR|d;High Mig Pct|4|HIGHMIG|n;Low Mig Pct|3|LOWMIG|n;"
    "Next Storage Pool|11|NEXTSTGPOOL",
    "Storage Pool Name|STGPOOL_NAME;Storage Pool Type|POOLTYPE;Device Class Name|DEVCLASS;Storage Type|STG_TYPE;"
    "Cloud Type|CLOUD_TYPE;Estimated Capacity|EST_CAPACITY_MB|m;Pct Util|PCT_UTILIZED|d;Pct Migr|PCT_MIGR|d;"
    "Pct Logical|PCT_LOGICAL|d;High Mig Pct|HIGHMIG|n;Low Mig Pct|LOWMIG|n;Migration Delay|MIGDELAY|n;"
    "Migration Continue|MIGCONTINUE;Migration Processes|MIGPROCESS|n;Reclamation Processes|RECLAIMPROCESS|n;"
    "Next Storage Pool|NEXTSTGPOOL;Reclaim Storage Pool|RECLAIMPOOL;Maximum Size Threshold|MAXSIZE;Access|ACCESS;"
    "Description|DESCRIPTION;Overflow Location|OVFLOCATION;Cache Migrated Files?|CACHE;Collocate?|COLLOCATE;"
    "Reclamation Threshold|RECLAIM|n;Offsite Reclamation Limit|OFFSITERCLMLIMIT;"
    "Maximum Scratch Volumes Allowed|MAXSCRATCH|n;Delay Period for Volume Reuse|REUSEDELAY|n;"
    "Migration in Progress?|MIGR_RUNNING;Amount Migrated (MB)|MIGR_MB|d;Elapsed Migration Time (seconds)|MIGR_SECONDS|n;"
    "Reclamation in Progress?|RECL_RUNNING;Last Update by (administrator)|CHG_ADMIN;Last Update Date/Time|CHG_TIME|s;"
    "Storage Pool Data Format|DATAFORMAT;Copy Storage Pool(s)|COPYSTGPOOLS;Continue Copy on Error?|COPYCONTINUE;"
    "CRC Data|CRCDATA;Deduplicate Data?|DEDUPLICATE;Processes For Identifying Duplicates|IDENTIFYPROCESS|n;"
    "Duplicate Data Not Stored|DEDUP_SPACE_SAVED_MB|d;Protect Storage Pool|PROTECTSTGPOOL;Total Space|TOTAL_SPACE_MB|m"};

const tqdef qdb5{
    "DB", "", "", "CAPACITY_MB",
    "Available Space (MB)|9|AVAIL_SPACE_MB|n;Assigned Capacity (MB)|8|CAPACITY_MB|n;Maximum Extension (MB)|9|MAX_EXTENSION_MB|n;"
    "Maximum Reduction (MB)|9|MAX_REDUCTION_MB|n;Page Size (bytes)|7|PAGE_SIZE|n;Total Usable Pages|9|USABLE_PAGES|n;"
    "Used Pages|9|USED_PAGES|n;Pct Util|5|PCT_UTILIZED|d;Max. Pct Util|5|MAX_PCT_UTILIZED|d",
    "Available Space (MB)|AVAIL_SPACE_MB|n;Assigned Capacity (MB)|CAPACITY_MB|n;Maximum Extension (MB)|MAX_EXTENSION_MB|n;"
    "Maximum Reduction (MB)|MAX_REDUCTION_MB|n;Page Size (bytes)|PAGE_SIZE|n;Total Usable Pages|USABLE_PAGES|n;"
    "Used Pages|USED_PAGES|n;Pct Util|PCT_UTILIZED|d;Max. Pct Util|MAX_PCT_UTILIZED|d;Physical Volumes|PHYSICAL_VOLUMES|n;"
    "Buffer Pool Pages|BUFF_POOL_PAGES|n;Total Buffer Requests|TOTAL_BUFFER_REQ|n;Cache Hit Pct.|CACHE_HIT_PCT|d;"
    "Cache Wait Pct.|CACHE_WAIT_PCT|d;Backup in Progress?|BACKUP_RUNNING;Type of Backup In Progress|BACKUP_TYPE;"
    "Incrementals Since Last Full|NUM_BACKUP_INCR|n;Changed Since Last Backup (MB)|BACKUP_CHG_MB|d;"
    "Percentage Changed|BACKUP_CHG_PCT|d;Last Complete Backup Date/Time|LAST_BACKUP_DATE|s;"
    "Estimate of Recoverable Space (MB)|DB_REORG_EST|n;Last Estimate of Recoverable Space (MB)|DB_REORG_EST_TIME|n"};

const tqdef qdb6{
    "DB", "", "", "DATABASE_NAME",
    "Database Name|14|DATABASE_NAME;Total Space of File System (MB)|12|TOT_FILE_SYSTEM_MB|n;"
    "Space Used on File System(MB)|12|USED_DB_SPACE_MB|n;Space Used by Database(MB)|12|PHYS_DB_SPACE_MB|n;"
    "Free Space Available (MB)|12|FREE_SPACE_MB|n;Total Pages|10|TOTAL_PAGES|n;Usable Pages|10|USABLE_PAGES|n;"
    "Used Pages|10|USED_PAGES|n;Free Pages|10|FREE_PAGES|n",
    "Database Name|DATABASE_NAME;Total Space of File System (MB)|TOT_FILE_SYSTEM_MB|n;"
    "Space Used on File System (MB)|USED_DB_SPACE_MB|n;Space Used by Database (MB)|PHYS_DB_SPACE_MB|n;"
    "Free Space Available (MB)|FREE_SPACE_MB|n;Total Pages|TOTAL_PAGES|n;Usable Pages|USABLE_PAGES|n;"
    "Used Pages|USED_PAGES|n;Free Pages|FREE_PAGES|n;Buffer Pool Hit Ratio|BUFF_HIT_RATIO|d;"
    "Total Buffer Requests|TOTAL_BUFF_REQ|n;Sort Overflows|SORT_OVERFLOW|n;Lock Escalation|LOCK_ESCALATION|n;"
    "Package Cache Hit Ratio|PKG_HIT_RATIO|d;Last Database Reorganization|LAST_REORG|s;"
    "Full Device Class Name|FULL_DEV_CLASS;Number of Database Backup Streams|NUM_BACKUP_STREAMS|n;"
    "Incrementals Since Last Full|NUM_BACKUP_INCR|n;Last Complete Backup Date/Time|LAST_BACKUP_DATE|s"};

const tqdef qlog5{
    "LOG", "", "", "CAPACITY_MB",
    "Available Space (MB)|9|AVAIL_SPACE_MB|n;Assigned Capacity (MB)|8|CAPACITY_MB|n;Maximum Extension (MB)|9|MAX_EXTENSION_MB|n;"
    "Maximum Reduction (MB)|9|MAX_REDUCTION_MB|n;Page Size (bytes)|7|PAGE_SIZE|n;Total Usable Pages|9|USABLE_PAGES|n;"
    "Used Pages|9|USED_PAGES|n;Pct Util|5|PCT_UTILIZED|d;Max. Pct Util|5|MAX_PCT_UTILIZED|d",
    "Available Space (MB)|AVAIL_SPACE_MB|n;Assigned Capacity (MB)|CAPACITY_MB|n;Maximum Extension (MB)|MAX_EXTENSION_MB|n;"
    "Maximum Reduction (MB)|MAX_REDUCTION_MB|n;Page Size (bytes)|PAGE_SIZE|n;Total Usable Pages|USABLE_PAGES|n;"
    "Used Pages|USED_PAGES|n;Pct Util|PCT_UTILIZED|d;Max. Pct Util|MAX_PCT_UTILIZED|d;Physical Volumes|PHYSICAL_VOLUMES|n;"
    "Log Pool Pages|LOG_POOL_PAGES|n;Log Pool Pct. Util|LOG_POOL_PCT_UTIL|d;Log Pool Pct. Wait|LOG_POOL_PCT_WAIT|d;"
    "Cumulative Consumption (MB)|CUMULATIVE_CONSUMPTION|d;Consumption Reset Date/Time|CONSUMPTION_RESET_DATE|s"};

const tqdef qlog6{
    "LOG", "", "", "TOTAL_SPACE_MB",
    "Total Space(MB)|10|TOTAL_SPACE_MB|n;Used Space(MB)|10|USED_SPACE_MB|n;Free Space(MB)|10|FREE_SPACE_MB|n",
    "Active Log Directory|ACTIVE_LOG_DIR;Total Space(MB)|TOTAL_SPACE_MB|n;Used Space(MB)|USED_SPACE_MB|n;"
    "Free Space(MB)|FREE_SPACE_MB|n;Archive Log Directory|ARCH_LOG_DIR;"
    "Total Space of File System (MB)|ARCHLOG_TOL_FS_MB|n;Used Space of File System (MB)|ARCHLOG_USED_FS_MB|n;"
    "Mirror Log Directory|MIRROR_LOG_DIR;Archive Failover Log Directory|AFAILOVER_LOG_DIR"};

const tqdef qdbvolume{
    "DBVOLUMES", "COPY1_NAME", "", "COPY1_NAME",
    "Volume Name (Copy 1)|20|COPY1_NAME;Copy Status|6|COPY1_STATUS;Volume Name (Copy 2)|20|COPY2_NAME;"
    "Copy Status|6|COPY2_STATUS;Volume Name (Copy 3)|20|COPY3_NAME;Copy Status|6|COPY3_STATUS",
    "Volume Name (Copy 1)|COPY1_NAME;Copy Status|COPY1_STATUS;Volume Name (Copy 2)|COPY2_NAME;Copy Status|COPY2_STATUS;"
    "Volume Name (Copy 3)|COPY3_NAME;Copy Status|COPY3_STATUS;Available Space (MB)|AVAIL_SPACE_MB|n;"
    "Allocated Space (MB)|ALLOC_SPACE_MB|n;Free Space (MB)|FREE_SPACE_MB|n"};

const tqdef qnode{
    "NODES", "NODE_NAME", "DOMAIN:2=DOMAIN_NAME TYPE:1=NODETYPE/c AUTHENTICATION:4=AUTHENTICATION/c", "NODE_NAME",
    "Node Name|24|NODE_NAME;Platform|8|PLATFORM_NAME;Policy Domain Name|14|DOMAIN_NAME;"
    "Days Since Last Access|10|" DAYS("LASTACC_TIME") "|n;Days Since Password Set|8|" DAYS("PWSET_TIME") "|n;"
    "Locked?|7|LOCKED",
    "Node Name|NODE_NAME;Platform|PLATFORM_NAME;Client OS Name|CLIENT_OS_NAME;Client OS Level|CLIENT_OS_LEVEL;"
    "Client Version|'Version '||CLIENT_VERSION||', Release '||CLIENT_RELEASE||', Level '||CLIENT_LEVEL||'.'||CLIENT_SUBLEVEL;"
    "Policy Domain Name|DOMAIN_NAME;Last Access Date/Time|LASTACC_TIME|s;Days Since Last Access|" DAYS("LASTACC_TIME") "|n;"
    "Password Set Date/Time|PWSET_TIME|s;Days Since Password Set|" DAYS("PWSET_TIME") "|n;"
    "Invalid Sign-on Count|INVALID_PW_COUNT|n;Locked?|LOCKED;Contact|CONTACT;Compression|COMPRESSION;"
    "Archive Delete Allowed?|ARCHDELETE;Backup Delete Allowed?|BACKDELETE;Registration Date/Time|REG_TIME|s;"
    "Registering Administrator|REG_ADMIN;Last Communication Method Used|LASTSESS_COMMMETH;"
    "Bytes Received Last Session|LASTSESS_RECVD|z;Bytes Sent Last Session|LASTSESS_SENT|z;"
    "Duration of Last Session|LASTSESS_DURATION|d;Pct. Idle Wait Last Session|LASTSESS_IDLEWAIT|d;"
    "Pct. Comm. Wait Last Session|LASTSESS_COMMWAIT|d;Pct. Media Wait Last Session|LASTSESS_MEDIAWAIT|d;"
    "Optionset|OPTION_SET;URL|URL;Node Type|NODETYPE;Password Expiration Period|PASSEXP|n;Keep Mount Point?|KEEP_MP;"
    "Maximum Mount Points Allowed|MAX_MP_ALLOWED|n;Auto Filespace Rename|AUTO_FS_RENAME;Validate Protocol|VALIDATEPROTOCOL;"
    "TCP/IP Name|TCP_NAME;TCP/IP Address|TCP_ADDRESS;Globally Unique ID|GUID;Transaction Group Max|TXNGROUPMAX|n;"
    "Data Write Path|DATAWRITEPATH;Data Read Path|DATAREADPATH;Session Initiation|SESSION_INITIATION;"
    "High-level Address|CLIENT_HLA;Low-level Address|CLIENT_LLA;Collocation Group Name|COLLOCGROUP_NAME;"
    "Proxynode Target|PROXY_TARGET;Proxynode Agent|PROXY_AGENT;Email Address|EMAIL_ADDRESS;Deduplication|DEDUPLICATION;"
    "Client System Architecture|CLIENT_SYSTEM_ARCHITECTURE;Replication State|REPL_STATE;Replication Mode|REPL_MODE;"
    "Backup Replication Rule|BKREPL_RULE_DEFAULT;Archive Replication Rule|ARREPL_RULE_DEFAULT;"
    "Space Management Replication Rule|SPREPL_RULE_DEFAULT;Authentication|AUTHENTICATION;SSL Required|SSL_REQUIRED;"
    "Session Security|SESSION_SECURITY;Decommissioned|DECOMM_STATE;Decommissioned Date|DECOMM_DATE|s"};

#define PRIVS                                                                                                          \
    "trim(CASE WHEN SYSTEM_PRIV='YES' THEN 'System ' ELSE '' END||"                                                    \
    "CASE WHEN POLICY_PRIV IS NOT NULL AND POLICY_PRIV NOT IN ('','NO') AND SYSTEM_PRIV<>'YES' THEN 'Policy ' ELSE '' END||" \
    "CASE WHEN STORAGE_PRIV IS NOT NULL AND STORAGE_PRIV NOT IN ('','NO') AND SYSTEM_PRIV<>'YES' THEN 'Storage ' ELSE '' END||" \
    "CASE WHEN OPERATOR_PRIV='YES' AND SYSTEM_PRIV<>'YES' THEN 'Operator ' ELSE '' END||"                              \
    "CASE WHEN CLIENT_OWNER IS NOT NULL AND CLIENT_OWNER NOT IN ('','NO') THEN 'Client Owner ' ELSE '' END||"           \
    "CASE WHEN CLIENT_ACCESS IS NOT NULL AND CLIENT_ACCESS NOT IN ('','NO') THEN 'Client Access' ELSE '' END)"

const tqdef qadmin{
    "ADMINS", "ADMIN_NAME", "", "ADMIN_NAME",
    "Administrator Name|18|ADMIN_NAME;Days Since Last Access|10|" DAYS("LASTACC_TIME") "|n;"
    "Days Since Password Set|10|" DAYS("PWSET_TIME") "|n;Locked?|7|LOCKED;Privilege Classes|18|" PRIVS,
    "Administrator Name|ADMIN_NAME;Last Access Date/Time|LASTACC_TIME|s;Days Since Last Access|" DAYS("LASTACC_TIME") "|n;"
    "Password Set Date/Time|PWSET_TIME|s;Days Since Password Set|" DAYS("PWSET_TIME") "|n;"
    "Invalid Sign-on Count|INVALID_PW_COUNT|n;Locked?|LOCKED;Contact|CONTACT;System Privilege|SYSTEM_PRIV;"
    "Policy Privilege|POLICY_PRIV;Storage Privilege|STORAGE_PRIV;Analyst Privilege|ANALYST_PRIV;"
    "Operator Privilege|OPERATOR_PRIV;Client Access Privilege|CLIENT_ACCESS;Client Owner Privilege|CLIENT_OWNER;"
    "Registration Date/Time|REG_TIME|s;Registering Administrator|REG_ADMIN;Managing profile|PROFILE;"
    "Password Expiration Period|PASSEXP|n;Email Address|EMAIL_ADDRESS;Authentication|AUTHENTICATION;"
    "SSL Required|SSL_REQUIRED;Session Security|SESSION_SECURITY"};

const tqdef qdomain{
    "DOMAINS", "DOMAIN_NAME", "", "DOMAIN_NAME",
    "Policy Domain Name|10|DOMAIN_NAME;Activated Policy Set|9|SET_LAST_ACTIVATED;Activated Default Mgmt Class|9|DEFMGMTCLASS;"
    "Number of Registered Nodes|10|NUM_NODES|n;Description|30|DESCRIPTION",
    "Policy Domain Name|DOMAIN_NAME;Activated Policy Set|SET_LAST_ACTIVATED;Activation Date/Time|ACTIVATE_DATE|s;"
    "Days Since Activation|" DAYS("ACTIVATE_DATE") "|n;Activated Default Mgmt Class|DEFMGMTCLASS;"
    "Number of Registered Nodes|NUM_NODES|n;Description|DESCRIPTION;Backup Retention (Grace Period)|BACKRETENTION|n;"
    "Archive Retention (Grace Period)|ARCHRETENTION|n;Last Update by (administrator)|CHG_ADMIN;"
    "Last Update Date/Time|CHG_TIME|s;Managing profile|PROFILE;Active Data Pool List|ACTIVEDESTINATION"};

const tqdef qpolicyset{
    "POLICYSETS", "DOMAIN_NAME SET_NAME", "", "DOMAIN_NAME, SET_NAME",
    "Policy Domain Name|10|DOMAIN_NAME;Policy Set Name|10|SET_NAME;Default Mgmt Class Name|10|DEFMGMTCLASS;"
    "Description|30|DESCRIPTION",
    "Policy Domain Name|DOMAIN_NAME;Policy Set Name|SET_NAME;Default Mgmt Class Name|DEFMGMTCLASS;Description|DESCRIPTION;"
    "Last Update by (administrator)|CHG_ADMIN;Last Update Date/Time|CHG_TIME|s;Managing profile|PROFILE"};

const tqdef qmgmtclass{
    "MGMTCLASSES", "DOMAIN_NAME SET_NAME CLASS_NAME", "", "DOMAIN_NAME, SET_NAME, CLASS_NAME",
    "Policy Domain Name|10|DOMAIN_NAME;Policy Set Name|10|SET_NAME;Mgmt Class Name|10|CLASS_NAME;"
    "Default Mgmt Class ?|9|DEFAULTMC;Description|30|DESCRIPTION",
    "Policy Domain Name|DOMAIN_NAME;Policy Set Name|SET_NAME;Mgmt Class Name|CLASS_NAME;Default Mgmt Class ?|DEFAULTMC;"
    "Description|DESCRIPTION;Space Management Technique|SPACEMGTECHNIQUE;Auto-Migrate on Non-Use|AUTOMIGNONUSE|n;"
    "Migration Requires Backup?|MIGREQUIRESBKUP;Migration Destination|MIGDESTINATION;"
    "Last Update by (administrator)|CHG_ADMIN;Last Update Date/Time|CHG_TIME|s;Managing profile|PROFILE"};

const tqdef qbucopygroup{
    "BU_COPYGROUPS", "DOMAIN_NAME SET_NAME CLASS_NAME", "TYPE:1=-", "DOMAIN_NAME, SET_NAME, CLASS_NAME",
    "Policy Domain Name|10|DOMAIN_NAME;Policy Set Name|10|SET_NAME;Mgmt Class Name|10|CLASS_NAME;"
    "Copy Group Name|10|COPYGROUP_NAME;Versions Data Exists|8|VEREXISTS;Versions Data Deleted|8|VERDELETED;"
    "Retain Extra Versions|8|RETEXTRA;Retain Only Version|8|RETONLY",
    "Policy Domain Name|DOMAIN_NAME;Policy Set Name|SET_NAME;Mgmt Class Name|CLASS_NAME;Copy Group Name|COPYGROUP_NAME;"
    "Copy Group Type|'Backup';Versions Data Exists|VEREXISTS;Versions Data Deleted|VERDELETED;"
    "Retain Extra Versions|RETEXTRA;Retain Only Version|RETONLY;Copy Mode|MODE;Copy Serialization|SERIALIZATION;"
    "Copy Frequency|FREQUENCY|n;Copy Destination|DESTINATION;Table of Contents (TOC) Destination|TOC_DESTINATION;"
    "Last Update by (administrator)|CHG_ADMIN;Last Update Date/Time|CHG_TIME|s;Managing profile|PROFILE"};

const tqdef qarcopygroup{
    "AR_COPYGROUPS", "DOMAIN_NAME SET_NAME CLASS_NAME", "TYPE:1=-", "DOMAIN_NAME, SET_NAME, CLASS_NAME",
    "Policy Domain Name|10|DOMAIN_NAME;Policy Set Name|10|SET_NAME;Mgmt Class Name|10|CLASS_NAME;"
    "Copy Group Name|10|COPYGROUP_NAME;Retain Version|8|RETVER",
    "Policy Domain Name|DOMAIN_NAME;Policy Set Name|SET_NAME;Mgmt Class Name|CLASS_NAME;Copy Group Name|COPYGROUP_NAME;"
    "Copy Group Type|'Archive';Retain Version|RETVER;Retention Initiation|RETINIT;Retain Minimum Days|RETMIN|n;"
    "Copy Serialization|SERIALIZATION;Copy Frequency|'CMD';Copy Mode|'ABSOLUTE';Copy Destination|DESTINATION;"
    "Last Update by (administrator)|CHG_ADMIN;Last Update Date/Time|CHG_TIME|s;Managing profile|PROFILE"};

const tqdef qclientsched{
    "CLIENT_SCHEDULES", "DOMAIN_NAME SCHEDULE_NAME", "TYPE:1=- NODES:1=-", "DOMAIN_NAME, SCHEDULE_NAME",
    "Domain|12|DOMAIN_NAME;Schedule Name|16|SCHEDULE_NAME;Action|8|ACTION;Start Date/Time|19|" SCHEDSTART ";"
    "Duration|8|" SCHEDDUR ";Period|6|" SCHEDPER ";Day|5|DAYOFWEEK",
    "Policy Domain Name|DOMAIN_NAME;Schedule Name|SCHEDULE_NAME;Description|DESCRIPTION;Action|ACTION;"
    "Subaction|SUBACTION;Options|OPTIONS;Objects|OBJECTS;Priority|PRIORITY|n;Start Date/Time|" SCHEDSTART ";"
    "Duration|" SCHEDDUR ";Schedule Style|SCHED_STYLE;Period|" SCHEDPER ";Day of Week|DAYOFWEEK;Month|ENH_MONTH;"
    "Day of Month|DAYOFMONTH;Week of Month|WEEKOFMONTH;Expiration|EXPIRATION;"
    "Last Update by (administrator)|CHG_ADMIN;Last Update Date/Time|CHG_TIME|s;Managing profile|PROFILE"};

const tqdef qadminsched{
    "ADMIN_SCHEDULES", "SCHEDULE_NAME", "TYPE:1=-", "SCHEDULE_NAME",
    "Schedule Name|16|SCHEDULE_NAME;Start Date/Time|19|" SCHEDSTART ";Duration|8|" SCHEDDUR ";Period|6|" SCHEDPER ";"
    "Day|5|DAYOFWEEK",
    "Schedule Name|SCHEDULE_NAME;Description|DESCRIPTION;Command|COMMAND;Priority|PRIORITY|n;"
    "Start Date/Time|" SCHEDSTART ";Duration|" SCHEDDUR ";Schedule Style|SCHED_STYLE;Period|" SCHEDPER ";"
    "Day of Week|DAYOFWEEK;Month|ENH_MONTH;Day of Month|DAYOFMONTH;Week of Month|WEEKOFMONTH;Expiration|EXPIRATION;"
    "Active?|ACTIVE;Last Update by (administrator)|CHG_ADMIN;Last Update Date/Time|CHG_TIME|s;Managing profile|PROFILE"};

const tqdef qassociation{
    "ASSOCIATIONS", "DOMAIN_NAME SCHEDULE_NAME", "", "DOMAIN_NAME, SCHEDULE_NAME, NODE_NAME",
    "Policy Domain Name|14|DOMAIN_NAME;Schedule Name|18|SCHEDULE_NAME;Associated Nodes|24|NODE_NAME", nullptr};

const tqdef qoccupancy{
    "OCCUPANCY", "NODE_NAME FILESPACE_NAME", "STGPOOL:3=STGPOOL_NAME TYPE:1=TYPE/c NAMETYPE:5=- CODETYPE:5=-",
    "NODE_NAME, TYPE, FILESPACE_NAME, STGPOOL_NAME",
    "Node Name|16|NODE_NAME;Type|4|TYPE;Filespace Name|20|FILESPACE_NAME;FSID|4|FILESPACE_ID;"
    "Storage Pool Name|12|STGPOOL_NAME;Number of Files|11|NUM_FILES|n;Physical Space Occupied (MB)|11|PHYSICAL_MB|d;"
    "Logical Space Occupied (MB)|11|LOGICAL_MB|d",
    nullptr};

#define FSPLATFORM "(SELECT PLATFORM_NAME FROM NODES n WHERE n.NODE_NAME=FILESPACES.NODE_NAME)"
const tqdef qfilespace{
    "FILESPACES", "NODE_NAME FILESPACE_NAME", "NAMETYPE:5=- CODETYPE:5=-", "NODE_NAME, FILESPACE_NAME",
    "Node Name|16|NODE_NAME;Filespace Name|20|FILESPACE_NAME;FSID|4|FILESPACE_ID;Platform|8|" FSPLATFORM ";"
    "Filespace Type|9|FILESPACE_TYPE;Is Filespace Unicode?|9|FILESPACE_UNICODE;Capacity|10|CAPACITY|m;Pct Util|5|PCT_UTIL|d",
    "Node Name|NODE_NAME;Filespace Name|FILESPACE_NAME;Hexadecimal Filespace Name|FILESPACE_HEXNAME;FSID|FILESPACE_ID;"
    "Platform|" FSPLATFORM ";Filespace Type|FILESPACE_TYPE;Is Filespace Unicode?|FILESPACE_UNICODE;Capacity|CAPACITY|m;"
    "Pct Util|PCT_UTIL|d;Last Backup Start Date/Time|BACKUP_START|s;"
    "Days Since Last Backup Started|" DAYS("BACKUP_START") "|n;Last Backup Completion Date/Time|BACKUP_END|s;"
    "Days Since Last Backup Completed|" DAYS("BACKUP_END") "|n;Last Replication Start Date/Time|LAST_REPL_START|s;"
    "Last Replication Completion Date/Time|LAST_REPL_COMP|s;Backup Replication Rule Name|BK_REPLRULE_NAME;"
    "Backup Replication Rule State|BK_REPLRULE_STATE;Archive Replication Rule Name|AR_REPLRULE_NAME;"
    "Archive Replication Rule State|AR_REPLRULE_STATE;Space Management Replication Rule Name|SP_REPLRULE_NAME;"
    "Space Management Replication Rule State|SP_REPLRULE_STATE;Last Archive Completion Date/Time|LAST_ARCHIVE_COMPLETE|s"};

const tqdef qvolume{
    "VOLUMES", "VOLUME_NAME", "STGPOOL:3=STGPOOL_NAME DEVCLASS:3=DEVCLASS_NAME ACCESS:3=ACCESS/c STATUS:4=STATUS/c",
    "VOLUME_NAME",
    "Volume Name|24|VOLUME_NAME;Storage Pool Name|11|STGPOOL_NAME;Device Class Name|10|DEVCLASS_NAME;"
    "Estimated Capacity|10|EST_CAPACITY_MB|m;Pct Util|5|PCT_UTILIZED|d;Volume Status|8|STATUS",
    "Volume Name|VOLUME_NAME;Storage Pool Name|STGPOOL_NAME;Device Class Name|DEVCLASS_NAME;"
    "Estimated Capacity|EST_CAPACITY_MB|m;Scaled Capacity Applied|SCALEDCAP_APPLIED;Pct Util|PCT_UTILIZED|d;"
    "Volume Status|STATUS;Access|ACCESS;Pct. Reclaimable Space|PCT_RECLAIM|d;Scratch Volume?|SCRATCH;"
    "In Error State?|ERROR_STATE;Number of Writable Sides|NUM_SIDES|n;Number of Times Mounted|TIMES_MOUNTED|n;"
    "Write Pass Number|WRITE_PASS|n;Approx. Date Last Written|LAST_WRITE_DATE|s;Approx. Date Last Read|LAST_READ_DATE|s;"
    "Date Became Pending|PENDING_DATE|s;Number of Write Errors|WRITE_ERRORS|n;Number of Read Errors|READ_ERRORS|n;"
    "Volume Location|LOCATION;Last Update by (administrator)|CHG_ADMIN;Last Update Date/Time|CHG_TIME|s;"
    "Begin Reclaim Period|BEGIN_RCLM_DATE|s;End Reclaim Period|END_RCLM_DATE|s;"
    "Drive Encryption Key Manager|VOL_ENCR_KEYMGR"};

const tqdef qlibvolume{
    "LIBVOLUMES", "LIBRARY_NAME VOLUME_NAME", "STATUS:4=STATUS/c OWNER:1=OWNER", "LIBRARY_NAME, VOLUME_NAME",
    "Library Name|12|LIBRARY_NAME;Volume Name|11|VOLUME_NAME;Status|10|STATUS;Owner|10|OWNER;Last Use|10|LAST_USE;"
    "Home Element|7|HOME_ELEMENT;Device Type|6|DEVTYPE",
    "Library Name|LIBRARY_NAME;Volume Name|VOLUME_NAME;Status|STATUS;Owner|OWNER;Last Use|LAST_USE;"
    "Home Element|HOME_ELEMENT;Device Type|DEVTYPE;Cleanings Left|CLEANINGS_LEFT;Media Type|MEDIATYPE"};

const tqdef qdrmedia{
    "DRMEDIA", "VOLUME_NAME", "WHERESTATE:6=STATE/c WHERELOCATION:6=LOCATION COPYSTGPOOL:3=STGPOOL_NAME",
    "VOLUME_NAME",
    "Volume Name|16|VOLUME_NAME;State|17|STATE;Last Update Date/Time|19|UPD_DATE|s;Automated LibName|9|LIB_NAME",
    "Volume Name|VOLUME_NAME;State|STATE;Last Update Date/Time|UPD_DATE|s;Location|LOCATION;Volume Type|VOLTYPE;"
    "Copy Storage Pool Name|STGPOOL_NAME;Automated LibName|LIB_NAME"};

const tqdef qpath{
    "PATHS", "SOURCE_NAME DESTINATION_NAME",
    "SRCTYPE:4=SOURCE_TYPE/c DESTTYPE:5=DESTINATION_TYPE/c LIBRARY:3=LIBRARY_NAME", "SOURCE_NAME, DESTINATION_NAME",
    "Source Name|15|SOURCE_NAME;Source Type|11|SOURCE_TYPE;Destination Name|15|DESTINATION_NAME;"
    "Destination Type|11|DESTINATION_TYPE;On-Line|7|ONLINE",
    "Source Name|SOURCE_NAME;Source Type|SOURCE_TYPE;Destination Name|DESTINATION_NAME;Destination Type|DESTINATION_TYPE;"
    "Library|LIBRARY_NAME;Node Name|NODE_NAME;Device|DEVICE;External Manager|EXTERNAL_MANAGER;LUN|LUN;"
    "Initiator|INITIATOR_ID;Directory|DIRECTORY;On-Line|ONLINE;Last Update by (administrator)|LAST_UPDATE_BY;"
    "Last Update Date/Time|LAST_UPDATE|s"};

const tqdef qdevclass{
    "DEVCLASSES", "DEVCLASS_NAME", "", "DEVCLASS_NAME",
    "Device Class Name|10|DEVCLASS_NAME;Device Access Strategy|10|ACCESS_STRATEGY;Storage Pool Count|7|STGPOOL_COUNT|n;"
    "Device Type|7|DEVTYPE;Format|7|FORMAT;Est/Max Capacity (MB)|9|CAPACITY;Mount Limit|6|MOUNTLIMIT",
    "Device Class Name|DEVCLASS_NAME;Device Access Strategy|ACCESS_STRATEGY;Storage Pool Count|STGPOOL_COUNT|n;"
    "Device Type|DEVTYPE;Format|FORMAT;Est/Max Capacity (MB)|CAPACITY;Mount Limit|MOUNTLIMIT;"
    "Mount Wait (min)|MOUNTWAIT|n;Mount Retention (min)|MOUNTRETENTION|n;Label Prefix|PREFIX;Library|LIBRARY_NAME;"
    "Directory|DIRECTORY;Server Name|SERVERNAME;Retry Period|RETRYPERIOD|n;Retry Interval|RETRYINTERVAL|n;"
    "Shared|SHARED;High-level Address|HLADDRESS;Minimum Capacity|MINCAPACITY;WORM|WORM;"
    "Drive Encryption|DRIVE_ENCRYPTION;Scaled Capacity|SCALECAPACITY|n;Logical Block Protection|LBPROTECT;"
    "Unit Name|UNIT;Last Update by (administrator)|CHG_ADMIN;Last Update Date/Time|CHG_TIME|s"};

const tqdef qoption{
    "OPTIONS", "OPTION_NAME", "", "OPTION_NAME",
    "Server Option|24|OPTION_NAME;Option Setting|40|OPTION_VALUE", nullptr};

const tqdef qlicense{
    "STATUS", "", "", "SERVER_NAME", nullptr,
    "Last License Audit|LASTLICENSEAUDIT|s;"
    "Number of space management clients in use|(SELECT count(*) FROM LICENSES WHERE LICENSE_NAME='SPACE MANAGEMENT')|n;"
    "Number of licensed nodes in use|(SELECT count(DISTINCT NODE_NAME) FROM LICENSES)|n;"
    "Server License Compliance|LICENSECOMPLIANCE"};

const tqdef qvolhistory{
    "VOLHISTORY", "", "BEGINDATE:6=DATE_TIME/b ENDDATE:4=DATE_TIME/e BEGINTIME:6=- ENDTIME:4=- TYPE:1=TYPE/c",
    "DATE_TIME, \"UNIQUE\"", nullptr,
    "Date/Time|DATE_TIME|s;Volume Type|TYPE;Backup Series|BACKUP_SERIES|n;Backup Operation|BACKUP_OPERATION|n;"
    "Volume Seq|VOLUME_SEQ|n;Device Class|DEVCLASS;Volume Name|VOLUME_NAME;Volume Location|LOCATION;Command|COMMAND"};

const tqdef qscript{
    "SCRIPT_NAMES", "NAME", "", "NAME",
    "Name|15|NAME;Description|40|DESCRIPTION;Managing profile|10|PROFILE",
    "Name|NAME;Description|DESCRIPTION;Last Update by (administrator)|CHG_ADMIN;Last Update Date/Time|CHG_TIME|s;"
    "Managing profile|PROFILE"};

const tqdef qdrive{
    "DRIVES", "LIBRARY_NAME DRIVE_NAME", "", "LIBRARY_NAME, DRIVE_NAME",
    "Library Name|12|LIBRARY_NAME;Drive Name|12|DRIVE_NAME;Device Type|11|DEVICE_TYPE;On-Line|10|ONLINE",
    "Library Name|LIBRARY_NAME;Drive Name|DRIVE_NAME;Device Type|DEVICE_TYPE;On-Line|ONLINE;Read Formats|READ_FORMATS;"
    "Write Formats|WRITE_FORMATS;Element|ELEMENT|n;Drive State|DRIVE_STATE;Volume Name|VOLUME_NAME;"
    "Allocated to|ALLOCATED_TO;Serial Number|DRIVE_SERIAL;Last Update by (administrator)|LAST_UPDATE_BY;"
    "Last Update Date/Time|LAST_UPDATE|s;Cleaning Frequency (Gigabytes/ASNEEDED/NONE)|CLEAN_FREQ"};

const tqdef qlibrary{
    "LIBRARIES", "LIBRARY_NAME", "", "LIBRARY_NAME",
    "Library Name|12|LIBRARY_NAME;Library Type|11|LIBRARY_TYPE;Private Category|8|PRIVATE_CATEGORY;"
    "Scratch Category|8|SCRATCH_CATEGORY;WORM Scratch Category|8|WORM_SCRATCH_CATEGORY;External Manager|8|EXTERNAL_MGR",
    "Library Name|LIBRARY_NAME;Library Type|LIBRARY_TYPE;ACS Id|ACS_ID;Private Category|PRIVATE_CATEGORY;"
    "Scratch Category|SCRATCH_CATEGORY;WORM Scratch Category|WORM_SCRATCH_CATEGORY;External Manager|EXTERNAL_MGR;"
    "Shared|SHARED;LanFree|LANFREE;ObeyMountRetention|OBEYMOUNTRETENTION;Primary Library Manager|PRIMARY_LIB_MGR;"
    "WWN|WWN;Serial Number|SERIAL;AutoLabel|AUTOLABEL;Reset Drives|RESETDRIVES;Relabel Scratch|RELABELSCRATCH;"
    "Last Update by (administrator)|CHG_ADMIN;Last Update Date/Time|CHG_TIME|s"};

const tqdef qserver{
    "SERVERS", "SERVER_NAME", "", "SERVER_NAME",
    "Server Name|12|SERVER_NAME;Comm. Method|6|COMM_METHOD;High-level Address|16|HL_ADDRESS;"
    "Low-level Address|6|LL_ADDRESS;Days Since Last Access|7|" DAYS("LASTACC_TIME") "|n;Allow Replacement|9|ALLOW_REPLACE",
    "Server Name|SERVER_NAME;Comm. Method|COMM_METHOD;High-level Address|HL_ADDRESS;Low-level Address|LL_ADDRESS;"
    "Description|DESCRIPTION;Allow Replacement|ALLOW_REPLACE;Node Name|NODE_NAME;Last Access Date/Time|LASTACC_TIME|s;"
    "Days Since Last Access|" DAYS("LASTACC_TIME") "|n;URL|URL;Compression|COMPRESSION;SSL|SSL"};

#define GROUPMEMBERS "(SELECT group_concat(MEMBER_NAME,' ') FROM GROUP_MEMBER m WHERE m.GROUP_NAME=SERVER_GROUP.GROUP_NAME)"
const tqdef qservergroup{
    "SERVER_GROUP", "GROUP_NAME", "", "GROUP_NAME",
    "Server Group|16|GROUP_NAME;Members|30|" GROUPMEMBERS ";Description|30|DESCRIPTION",
    "Server Group|GROUP_NAME;Members|" GROUPMEMBERS ";Description|DESCRIPTION;Last Update by (administrator)|CHG_ADMIN;"
    "Last Update Date/Time|CHG_TIME|s"};

const tqdef qprofile{
    "PROFILES", "PROFILE_NAME", "", "PROFILE_NAME",
    "Configuration manager|16|CONFIG_MANAGER;Profile name|16|PROFILE_NAME;Locked?|7|LOCKED",
    "Configuration manager|CONFIG_MANAGER;Profile name|PROFILE_NAME;Locked?|LOCKED;Description|DESCRIPTION"};

const tqdef qsubscription{
    "SUBSCRIPTIONS", "PROFILE_NAME", "", "PROFILE_NAME",
    "Configuration manager|16|(SELECT CONFIG_MANAGER FROM PROFILES p WHERE p.PROFILE_NAME=SUBSCRIPTIONS.PROFILE_NAME);"
    "Profile name|16|PROFILE_NAME;Last update date/time|19|LAST_UPDATE|s",
    nullptr};

const tqdef qsubscriber{
    "SUBSCRIPTIONS", "PROFILE_NAME", "", "PROFILE_NAME, SUBSCRIBER",
    "Profile name|16|PROFILE_NAME;Subscriber|16|SUBSCRIBER;Is current?|7|IS_CURRENT;Last update date/time|19|LAST_UPDATE|s",
    nullptr};

const tqdef qcloptset{
    "CLOPTSETS", "OPTIONSET_NAME", "", "OPTIONSET_NAME",
    "Optionset|16|OPTIONSET_NAME;Description|30|DESCRIPTION;Last Update by (administrator)|16|LAST_UPDATE_BY;"
    "Managing profile|16|PROFILE",
    nullptr};

const tqdef qdatamover{
    "DATAMOVERS", "MOVER_NAME", "", "MOVER_NAME",
    "Data Mover Name|16|MOVER_NAME;Type|6|TYPE;On-Line|7|ONLINE",
    "Data Mover Name|MOVER_NAME;Type|TYPE;High-level Address|HL_ADDRESS;Low-level Address|LL_ADDRESS;User Name|USER_NAME;"
    "Storage Pool Data Format|DATA_FORMAT;On-Line|ONLINE;Last Update by (administrator)|LAST_UPDATE_BY;"
    "Last Update Date/Time|LAST_UPDATE|s"};

const tqdef qmachine{
    "DRMMACHINE", "MACHINE_NAME", "", "MACHINE_NAME",
    "Machine Name|16|MACHINE_NAME;Machine Priority|8|PRIORITY|n;Building|8|BUILDING;Floor|5|FLOOR;Room|5|ROOM;"
    "Description|20|DESCRIPTION",
    "Machine Name|MACHINE_NAME;Machine Priority|PRIORITY|n;Building|BUILDING;Floor|FLOOR;Room|ROOM;"
    "Description|DESCRIPTION"};

#define RECMACHINE                                                                                                     \
    "(SELECT MACHINE_NAME FROM DRMMACHINERECMEDIA m WHERE m.RECMEDIA_NAME=DRMRECOVERYMEDIA.RECMEDIA_NAME)"
const tqdef qrecoverymedia{
    "DRMRECOVERYMEDIA", "RECMEDIA_NAME", "", "RECMEDIA_NAME",
    "Recovery Media Name|20|RECMEDIA_NAME;Volume Names|20|VOLUMES;Location|12|LOCATION;Machine Name|12|" RECMACHINE,
    "Recovery Media Name|RECMEDIA_NAME;Type|TYPE;Volume Names|VOLUMES;Location|LOCATION;Description|DESCRIPTION;"
    "Product|PRODUCT;Product Information|PRODUCT_INFO;Machine Name|" RECMACHINE};

const tqdef qdrmstatus{
    "DRMSTATUS", "", "", "PLANPREFIX", nullptr,
    "Recovery Plan Prefix|PLANPREFIX;Plan Instructions Prefix|INSTRPREFIX;Replacement Volume Postfix|PLANVPOSTFIX;"
    "Primary Storage Pools|(SELECT group_concat(STGPOOL_NAME,' ') FROM DRMPSTGPOOLS);"
    "Copy Storage Pools|(SELECT group_concat(STGPOOL_NAME,' ') FROM DRMCSTGPOOLS);"
    "Not Mountable Location Name|NONMOUNTNAME;Courier Name|COURIERNAME;Vault Site Name|VAULTNAME;"
    "DB Backup Series Expiration Days|DBBEXPIREDAYS|n;Recovery Plan File Expiration Days|RPFEXPIREDAYS|n;"
    "Check Label?|CHECKLABEL;Process FILE Device Type?|FILEPROCESS;Command File Name|CMDFILENAME"};

const tqdef qvirtualfs{
    "VFSMAPPINGS", "NODE_NAME VIRTUAL_FS_NAME", "", "NODE_NAME, VIRTUAL_FS_NAME",
    "Node Name|16|NODE_NAME;Virtual Filespace Name|20|VIRTUAL_FS_NAME;Filesystem|20|FILESPACE_NAME;Path|20|PATH",
    nullptr};

const tqdef qcollocgroup{
    "COLLOCGROUP", "COLLOCGROUP_NAME", "", "COLLOCGROUP_NAME",
    "Collocation Group Name|20|COLLOCGROUP_NAME;Collocation Group Description|30|DESCRIPTION",
    "Collocation Group Name|COLLOCGROUP_NAME;Collocation Group Description|DESCRIPTION;"
    "Last Update by (administrator)|CHG_ADMIN;Last Update Date/Time|CHG_TIME|s;"
    "Collocation Group Member(s)|group_concat(NODE_NAME,' ')",
    nullptr, "COLLOCGROUP_NAME"};

const tqdef qnodegroup{
    "NODEGROUP", "NODEGROUP_NAME", "", "NODEGROUP_NAME",
    "Node Group Name|20|NODEGROUP_NAME;Node Group Description|30|DESCRIPTION",
    "Node Group Name|NODEGROUP_NAME;Node Group Description|DESCRIPTION;Last Update by (administrator)|CHG_ADMIN;"
    "Last Update Date/Time|CHG_TIME|s;Node Group Member(s)|group_concat(NODE_NAME,' ')",
    nullptr, "NODEGROUP_NAME"};

const tqdef qbackupset{
    "BACKUPSETS", "NODE_NAME BACKUPSET_NAME", "", "NODE_NAME, BACKUPSET_NAME",
    "Node Name|16|NODE_NAME;Backup Set Name|20|BACKUPSET_NAME;Date/Time|19|DATE_TIME|s;Retention Period|9|RETENTION;"
    "Device Class Name|10|DEVCLASS;Description|20|DESCRIPTION",
    nullptr};

const tqdef qstgpooldir{
    "STGPOOL_DIRS", "STGPOOL_NAME DIR_NAME", "", "STGPOOL_NAME, DIR_NAME",
    "Storage Pool Name|16|STGPOOL_NAME;Directory|30|DIR_NAME;Access|10|ACCESS",
    "Storage Pool Name|STGPOOL_NAME;Directory|DIR_NAME;Access|ACCESS;Free Space(MB)|FREE_SPACE_MB|n;"
    "Total Space(MB)|TOTAL_SPACE_MB|n;File System|FILE_SYSTEM;Absolute Path|ABS_PATH"};

const tqdef qcontainer{
    "CONTAINERS", "CONTAINER_NAME", "STGPOOL:3=STGPOOL_NAME STATE:3=STATE/c", "CONTAINER_NAME",
    "Container|40|CONTAINER_NAME;Storage Pool Name|12|STGPOOL_NAME;Container Type|10|TYPE;State|10|STATE",
    "Container|CONTAINER_NAME;Storage Pool Name|STGPOOL_NAME;Container Type|TYPE;State|STATE;"
    "Free Space(MB)|FREE_SPACE_MB|n;Maximum Size(MB)|TOTAL_SPACE_MB|n;Approx. Date Last Written|LASTWR_DATE|s;"
    "Cloud Type|CLOUD_TYPE;Cloud URL|CLOUD_URL;Cloud Object Size (MB)|USED_SPACE_MB|n;Object Count|OBJECT_COUNT|n"};

const tqdef qstgrule{
    "STGRULES", "RULENAME", "", "RULENAME",
    "Storage Rule Name|16|RULENAME;Action Type|10|ACTIONTYPE;Start Time|8|STARTTIME;Active|6|ACTIVE;"
    "Target Storage Pool|16|DESTINATION",
    "Storage Rule Name|RULENAME;Storage Rule Type|TYPE;Action Type|ACTIONTYPE;Source Pools|SRCPOOLS;"
    "Target Storage Pool|DESTINATION;Maximum Processes|MAXPROCESS|n;Start Time|STARTTIME;Duration|DURATION|n;"
    "Delay|DELAY|n;Active|ACTIVE;Description|DESCRIPTION"};

const tqdef qsubrule{
    "SUBRULES", "PARENTRULENAME SUBRULENAME", "", "PARENTRULENAME, SUBRULENAME",
    "Parent Rule Name|16|PARENTRULENAME;Subrule Name|16|SUBRULENAME;Action Type|10|ACTION_TYPE;Node Name|16|NODENAME;"
    "Filespace Id|6|FSID",
    "Parent Rule Name|PARENTRULENAME;Subrule Name|SUBRULENAME;Action Type|ACTION_TYPE;Node Name|NODENAME;"
    "Filespace Id|FSID;Pattern|PATTERN;Delay|DELAY|n;Maximum Processes|MAXPROCESS|n"};

const tqdef qretrule{
    "RETRULES", "NAME", "", "NAME",
    "Retention Rule Name|16|NAME;Frequency|10|FREQUENCY;Start Time|19|START_TIME|s;Active|6|ACTIVE",
    "Retention Rule Name|NAME;Description|DESCRIPTION;Type|TYPE;Frequency|FREQUENCY;Start Time|START_TIME|s;"
    "Active|ACTIVE"};

const tqdef qauditocc{
    "AUDITOCC", "NODE_NAME", "", "NODE_NAME",
    "Node Name|16|NODE_NAME;Backup Storage Used (MB)|10|BACKUP_MB|n;Backup Storage Copied (MB)|10|BACKUP_COPY_MB|n;"
    "Archive Storage Used (MB)|10|ARCHIVE_MB|n;Archive Storage Copied (MB)|10|ARCHIVE_COPY_MB|n;"
    "Space-Managed Storage Used (MB)|10|SPACEMG_MB|n;Space-Managed Storage Copied (MB)|10|SPACEMG_COPY_MB|n;"
    "Total Storage Used (MB)|10|TOTAL_MB|n",
    nullptr};

const tqdef qsan{
    "SAN", "", "", "DEVICE",
    "Device Type|8|DEVICE_TYPE;Vendor|8|VENDOR;Product|12|PRODUCT;Serial Number|12|SERIAL;Device|16|DEVICE",
    "Device Type|DEVICE_TYPE;Vendor|VENDOR;Product|PRODUCT;Serial Number|SERIAL;Device|DEVICE;Data Mover|IS_DATAMOVER;"
    "Node WWN|NODE_WWN;Port WWN|PORT_WWN;LUN|LUN|n;SCSI Port|SCSI_PORT|n;SCSI Bus|SCSI_BUS|n;SCSI Target|SCSI_TARGET|n"};

const tqdef qrestore{
    "RESTORES", "NODE_NAME FILESPACE_NAME", "", "SESSION",
    "Sess Number|6|SESSION|i;Restore State|11|RESTORE_STATE;Elapsed Minutes|7|RESTORE_MINUTES|n;Node Name|16|NODE_NAME;"
    "FSID|4|FILESPACE_ID;Filespace Name|20|FILESPACE_NAME",
    "Sess Number|SESSION;Restore State|RESTORE_STATE;Elapsed Minutes|RESTORE_MINUTES|n;Node Name|NODE_NAME;"
    "FSID|FILESPACE_ID;Filespace Name|FILESPACE_NAME;File Spec|FILESPEC"};
const tqdef qmedia{
    "MEDIA", "VOLUME_NAME", "STGPOOL:3=STGPOOL_NAME WHERESTATE:6=STATE/c WHERESTATUS:7=STATUS/c", "VOLUME_NAME",
    "Volume Name|16|VOLUME_NAME;State|17|STATE;Location|16|LOCATION;Automated LibName|9|LIB_NAME",
    "Volume Name|VOLUME_NAME;State|STATE;Location|LOCATION;Storage Pool Name|STGPOOL_NAME;Automated LibName|LIB_NAME;"
    "Status|STATUS;Access|ACCESS;Last Reference Date|LRD|s;Last Update Date/Time|UPD_DATE|s"};

const tqdef qdedupstats{
    "DEDUPSTATS", "STGPOOL_NAME NODE_NAME FILESPACE_NAME", "", "DATE_TIME, STGPOOL_NAME, NODE_NAME, FILESPACE_NAME",
    "Date/Time|19|DATE_TIME|s;Storage Pool Name|12|STGPOOL_NAME;Node Name|16|NODE_NAME;Filespace Name|16|FILESPACE_NAME;"
    "FSID|4|FILESPACE_ID;Total Saving Percentage|10|TOTAL_SAVED_PCT|d;Total Data Protected (MB)|10|PROTECTED_MB|n",
    "Date/Time|DATE_TIME|s;Storage Pool Name|STGPOOL_NAME;Node Name|NODE_NAME;Filespace Name|FILESPACE_NAME;"
    "FSID|FILESPACE_ID;Deduplication Savings (%)|DEDUP_PCT|d;Total Data Protected (MB)|PROTECTED_MB|n;"
    "Total Space Used (MB)|PHYSICAL_MB|n;Total Saving (MB)|TOTAL_SAVED_MB|n;Total Saving Percentage|TOTAL_SAVED_PCT|d;"
    "Non-Deduplicated Extent Count|NON_DEDUP_COUNT|n;Non-Deduplicated Extent Space Used|NON_DEDUP_SIZE|n;"
    "Unique Extent Count|UNIQUE_COUNT|n;Unique Extent Space Used|UNIQUE_SIZE|n;Shared Extent Count|SHARED_COUNT|n;"
    "Shared Extent Data Protected|SHARED_LOGSIZE|n;Shared Extent Space Used|SHARED_PHYSIZE|n"};

const tqdef qalertstatus{
    "TSM_MON_ALERT", "#ALERTID", "STATUS:3=STATUS/c CATEGORY:3=CATEGORY/c", "ALERTID",
    "Alert Identifier|10|ALERTID|i;Message Number|8|MSGNUM|i;First Occurrence|19|FIRST|s;"
    "Most Recent Occurrence|19|LATEST|s;Count|6|\"COUNT\"|n;Status|8|STATUS;Category|10|CATEGORY",
    "Alert Identifier|ALERTID|i;Message Number|MSGNUM|i;Source Name|SOURCE_NAME;Source Type|SOURCE_TYPE;"
    "First Occurrence|FIRST|s;Most Recent Occurrence|LATEST|s;Count|\"COUNT\"|n;Status|STATUS;"
    "Status Change|STATUSCHG|s;Category|CATEGORY;Message|MESSAGE;Assigned Administrator|ASSIGNED;"
    "Resolved by|RESOLVEDBY;Remark|REMARK"};

// one line per message, its administrators in one column
#define TRIGADMINS                                                                                                     \
    "(SELECT group_concat(ADMIN,',') FROM (SELECT ADMIN FROM TSM_MON_ALERTTRIG a WHERE "                               \
    "a.MSGNAME=TSM_MON_ALERTTRIG.MSGNAME AND coalesce(ADMIN,'')<>'' ORDER BY ADMIN))"
const tqdef qalerttrigger{
    "TSM_MON_ALERTTRIG", "MSGNAME", "", "MSGNAME",
    "Alert Trigger|14|MSGNAME;Category|9|max(CATEGORY);Administrator|30|" TRIGADMINS, nullptr, nullptr, "MSGNAME"};

const tqdef qstatusthreshold{
    "TSM_MON_THRESHOLDS", "NAME", "", "NAME",
    "Threshold Name|20|NAME;Activity|20|ACTIVITY;Condition|9|CONDITION|n;Value|10|VALUE|n;Status|8|REPORT_STATUS",
    nullptr};

const tqdef qmonitorsettings{
    "TSM_MON_SETTINGS", "", "", "MON_ADMIN", nullptr,
    "Monitor Status|MONITOR_STATUS;Status Refresh Interval (Minutes)|STATUS_INTERVAL|n;"
    "Status Retention (Hours)|STATUS_RETENTION|n;Monitor Message Alerts|MONITOR_ALERT;"
    "Alert Update Interval (Minutes)|ALERT_INTERVAL|n;Alert to Email|ALERT_EMAIL;"
    "Send Alert Summary to Administrators|ALERT_ADMIN;Alert from Email Address|FROM_EMAIL;Alert SMTP Host|SMTP_HOST;"
    "Alert SMTP Port|SMTP_PORT|n;Alert Active Duration (Minutes)|ACTIVE_DURATION|n;"
    "Alert Inactive Duration (Minutes)|INACTIVE_DURATION|n;Alert Closed Duration (Minutes)|CLOSED_DURATION|n;"
    "Monitoring Admin|MON_ADMIN;Monitored Group|MON_GROUP;Monitored Servers|MON_SERVERS;"
    "At-Risk Interval for Applications|INT_ATRISK_APP|n;At-Risk Interval for Virtual Machines|INT_ATRISK_VM|n;"
    "At-Risk Interval for Systems|INT_ATRISK_SYSTEM|n;Deployment Directory|DEPLOY_DIR;"
    "Deployment Manager Status|DEPLOY_MGRSTATUS;Maximum Deployment Packages|DEPLOY_MAXPKGS|n"};
// clang-format on

// ---- the table parsed ------------------------------------------------------------------------

enum class vf { text, id, num, dec, mb, ts, size, wait, space };

struct tfield
{
    QString label;  // heading or label
    QString expr;
    vf fmt = vf::text;
    int width = 0;  // standard columns
};

struct tkey
{
    tword word;
    QString column;  // empty: taken, not filtered on
    char kind = 'p';
};

struct tqparsed
{
    std::vector<tfield> standard, detailed;
    std::vector<tkey> keys;
    QStringList pos;
    QByteArray keynames;  // owns the keyword texts tword points to
};

vf formatof(const QString &f)
{
    if (f == u"i") return vf::id;
    if (f == u"n") return vf::num;
    if (f == u"d") return vf::dec;
    if (f == u"m") return vf::mb;
    if (f == u"s") return vf::ts;
    if (f == u"z") return vf::size;
    if (f == u"w") return vf::wait;
    return vf::text;
}

std::vector<tfield> parsefields(const char *text, bool standard)
{
    std::vector<tfield> out;
    if (!text) return out;
    for (const QString &item : QString::fromLatin1(text).split(';', Qt::SkipEmptyParts)) {
        // "||" is SQL's concatenation inside an expression, not a separator
        QStringList p = QString(item).replace(QStringLiteral("||"), QStringLiteral("\x01")).split('|');
        for (QString &s : p) s.replace(QChar(1), QStringLiteral("||"));
        tfield f;
        f.label = p.value(0);
        if (standard) {
            f.width = p.value(1).toInt();
            f.expr = p.value(2);
            f.fmt = formatof(p.value(3));
        } else {
            f.expr = p.value(1);
            f.fmt = formatof(p.value(2));
        }
        out.push_back(f);
    }
    return out;
}

const tqparsed &parsed(const tqdef &d)
{
    static const QHash<const tqdef *, std::shared_ptr<tqparsed>> all = [] {
        QHash<const tqdef *, std::shared_ptr<tqparsed>> h;
        const tqdef *defs[] = {&qstatus,        &qsession,     &qprocess,      &qstgpool,         &qdb5,
                               &qdb6,           &qlog5,        &qlog6,         &qdbvolume,        &qnode,
                               &qadmin,         &qdomain,      &qpolicyset,    &qmgmtclass,       &qbucopygroup,
                               &qarcopygroup,   &qclientsched, &qadminsched,   &qassociation,     &qoccupancy,
                               &qfilespace,     &qvolume,      &qlibvolume,    &qdrmedia,         &qpath,
                               &qdevclass,      &qoption,      &qlicense,      &qvolhistory,      &qscript,
                               &qdrive,         &qlibrary,     &qserver,       &qservergroup,     &qprofile,
                               &qsubscription,  &qsubscriber,  &qcloptset,     &qdatamover,       &qmachine,
                               &qrecoverymedia, &qdrmstatus,   &qvirtualfs,    &qcollocgroup,     &qnodegroup,
                               &qbackupset,     &qstgpooldir,  &qcontainer,    &qstgrule,         &qsubrule,
                               &qretrule,       &qauditocc,    &qsan,          &qrestore,         &qmedia,
                               &qdedupstats,    &qalertstatus, &qalerttrigger, &qstatusthreshold, &qmonitorsettings};
        for (const tqdef *d : defs) {
            auto p = std::make_shared<tqparsed>();
            p->standard = parsefields(d->standard, true);
            p->detailed = parsefields(d->detailed, false);
            if (!d->detailed)
                for (const tfield &f : p->standard) p->detailed.push_back(f);
            p->pos = QString::fromLatin1(d->pos).split(' ', Qt::SkipEmptyParts);
            // keyword texts live in keynames so the tword pointers stay valid
            const QStringList keys = QString::fromLatin1(d->keys).split(' ', Qt::SkipEmptyParts);
            for (const QString &k : keys) p->keynames += k.section(':', 0, 0).toLatin1() + '\0';
            const char *name = p->keynames.constData();
            for (const QString &k : keys) {
                tkey key;
                const QString rest = k.section(':', 1);
                key.word = {name, rest.section('=', 0, 0).toInt()};
                name += qstrlen(name) + 1;
                QString col = rest.section('=', 1);
                if (col.contains('/')) {
                    key.kind = col.section('/', 1).at(0).toLatin1();
                    col = col.section('/', 0, 0);
                }
                key.column = col == u"-" ? QString() : col;
                p->keys.push_back(key);
            }
            h.insert(d, p);
        }
        return h;
    }();
    return *all.value(&d);
}

// ---- values ----------------------------------------------------------------------------------

QString grouped(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits.at(i);
    }
    return out;
}

QString number(double v, int decimals)
{
    const QString s = QString::number(std::abs(v), 'f', decimals);
    const int dot = int(s.indexOf('.'));
    const QString whole = dot < 0 ? s : s.left(dot);
    return (v < 0 ? QStringLiteral("-") : QString()) + grouped(whole) + (dot < 0 ? QString() : s.mid(dot));
}

QString formatted(const QVariant &v, vf fmt)
{
    if (v.isNull()) return {};
    bool ok = false;
    switch (fmt) {
    case vf::text:
    case vf::id: return v.toString();
    case vf::num: {
        const double d = v.toDouble(&ok);
        return ok ? number(d, 0) : v.toString();
    }
    case vf::dec: {
        const double d = v.toDouble(&ok);
        return ok ? number(d, 1) : v.toString();
    }
    case vf::mb: {
        double d = v.toDouble(&ok);
        if (!ok) return v.toString();
        const char *unit = "M";
        if (d >= 1024.0 * 1024.0) {
            d /= 1024.0 * 1024.0;
            unit = "T";
        } else if (d >= 1024.0) {
            d /= 1024.0;
            unit = "G";
        }
        return number(d, 1) + ' ' + QLatin1String(unit);
    }
    case vf::space: {
        // whole units, the next unit from a million on: "13,000 M", "2,256 G"
        double d = v.toDouble(&ok);
        if (!ok) return v.toString();
        const char *unit = "M";
        if (d >= 1e6 * 1024.0) {
            d /= 1024.0 * 1024.0;
            unit = "T";
        } else if (d >= 1e6) {
            d /= 1024.0;
            unit = "G";
        }
        return number(std::floor(d), 0) + ' ' + QLatin1String(unit);
    }
    case vf::ts: return shown(v.toString());
    case vf::size: return sizetext(v.toLongLong());
    case vf::wait: return waittext(v.toInt());
    }
    return v.toString();
}

bool rightaligned(vf fmt) { return fmt != vf::text && fmt != vf::ts; }

// ---- answers ---------------------------------------------------------------------------------

// What a query found, before it is written in one of the client's forms.
struct tanswer
{
    int rc = rcok;
    QStringList messages;  // a message answer (or a failure)
    bool list = false;     // labels and values, one record after the other
    std::vector<tfield> fields;
    std::vector<QStringList> rows;
};

tanswer failed(int rc, const QString &line)
{
    tanswer a;
    a.rc = rc;
    a.messages << line;
    return a;
}

struct tquery : tcommand
{
    outform form = outform::grid;
    // the detailed fields: FORMAT=DETAILED, or the list form asked for
    bool detailed() const
    {
        QString f;
        return form == outform::list ||
               (param({"FORMAT", 1}, f) && QStringLiteral("DETAILED").startsWith(f.toUpper()) && !f.isEmpty());
    }
    tanswer bad(const QString &what) const
    {
        return failed(rcsyntax, anr::invalid(title, what));
    }
    tanswer extra(const QString &what) const
    {
        return failed(rcsyntax, anr::extraneous(title, what.toUpper()));
    }
};

// A name pattern of the server as a GLOB pattern of SQLite.
QString globof(const QString &p)
{
    QString out;
    for (const QChar c : p.toUpper()) {
        if (c == '[')
            out += QStringLiteral("[[]");
        else
            out += c;
    }
    return out;
}

QString globliteral(const QString &p)
{
    return globof(p).replace('*', QStringLiteral("[*]")).replace('?', QStringLiteral("[?]"));
}

// An expression is a bare column when it names one; such a column the
// version lacks drops its field.
bool present(const tfield &f, const tschematable &t, int vers)
{
    static const QRegularExpression bare(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
    return !bare.match(f.expr).hasMatch() || schemahascolumn(t, f.expr, vers);
}

// Runs a query of the table.
tanswer tabular(tquery &q, const tqdef &def)
{
    const tqparsed &p = parsed(def);
    const tschematable *table = schematable(QLatin1String(def.table), q.env.vers);
    if (!table) return failed(rcunknown, anr::unknown(q.title));
    const bool hasboth = def.standard && def.detailed;
    // keywords: the table's own and FORMAT where the object has both forms
    for (const auto &param : q.ops.params) {
        const QString &k = param.first, &v = param.second;
        const bool known =
            std::any_of(p.keys.begin(), p.keys.end(), [&k](const tkey &key) { return matches(k, key.word); });
        if (!known && !(hasboth && matches(k, {"FORMAT", 1}))) return q.bad(k);
        if (v.isEmpty()) return q.bad(k);
    }
    if (hasboth) {
        QString f;
        if (q.param({"FORMAT", 1}, f) && !QStringLiteral("DETAILED").startsWith(f.toUpper()) &&
            !QStringLiteral("STANDARD").startsWith(f.toUpper()))
            return q.bad(QStringLiteral("FORMAT"));
    }
    if (q.ops.positional.size() > p.pos.size()) return q.extra(q.ops.positional.value(p.pos.size()));

    tanswer a;
    a.list = !def.standard || q.detailed();
    for (const tfield &f : a.list ? p.detailed : p.standard)
        if (present(f, *table, q.env.vers)) a.fields.push_back(f);

    QStringList where;
    QVariantList binds;
    for (int i = 0; i < q.ops.positional.size(); ++i) {
        QString col = p.pos[i];
        const QString v = q.ops.positional[i];
        if (col.startsWith('#')) {
            bool ok = false;
            const qint64 n = v.toLongLong(&ok);
            if (!ok) return q.bad(v);
            where << col.mid(1) + QStringLiteral("=?");
            binds << n;
            continue;
        }
        where << QStringLiteral("upper(%1) GLOB ?").arg(col);
        binds << globof(v);
    }
    for (const tkey &key : p.keys) {
        QString v;
        if (!q.param(key.word, v) || key.column.isEmpty()) continue;
        if (key.kind == 'b' || key.kind == 'e') {
            QDate d;
            if (!parsedate(v, q.env.now.date(), d)) return q.bad(QLatin1String(key.word.name));
            where << key.column + (key.kind == 'b' ? QStringLiteral(">=?") : QStringLiteral("<=?"));
            binds << sqlts(QDateTime(d, key.kind == 'b' ? QTime(0, 0) : QTime(23, 59, 59)));
            continue;
        }
        if (key.kind == 'c') {
            if (QStringLiteral("ANY").startsWith(v.toUpper()) || QStringLiteral("ALL").startsWith(v.toUpper()))
                continue;
            where << QStringLiteral("upper(%1) GLOB ?").arg(key.column);
            binds << globliteral(v) + '*';
            continue;
        }
        // a list of patterns, any of which may match
        QStringList any;
        const QStringList several = v.split(',', Qt::SkipEmptyParts);
        if (several.size() > 100) return q.bad(QLatin1String(key.word.name));
        for (const QString &one : several) {
            any << QStringLiteral("upper(%1) GLOB ?").arg(key.column);
            binds << globof(one);
        }
        if (any.isEmpty()) return q.bad(QLatin1String(key.word.name));
        where << '(' + any.join(QStringLiteral(" OR ")) + ')';
    }
    QStringList exprs;
    for (const tfield &f : a.fields) exprs << f.expr;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(exprs.join(QStringLiteral(", ")), QLatin1String(def.table));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (def.groupby) sql += QStringLiteral(" GROUP BY ") + QLatin1String(def.groupby);
    sql += QStringLiteral(" ORDER BY %1 LIMIT %2").arg(QLatin1String(def.order)).arg(maxqueryrows);
    const auto rows = q.env.db.query(sql, binds);
    if (rows.empty()) return failed(rcnotfound, def.empty ? QLatin1String(def.empty) : nomatch(q.title));
    for (const QVariantList &r : rows) {
        QStringList cells;
        for (size_t i = 0; i < a.fields.size(); ++i) cells << formatted(r.value(int(i)), a.fields[i].fmt);
        a.rows.push_back(cells);
    }
    return a;
}

// ---- the objects with answers of their own ---------------------------------------------------

tanswer qcopygroup(tquery &q)
{
    QString t;
    const bool archive = q.param({"TYPE", 1}, t) && QStringLiteral("ARCHIVE").startsWith(t.toUpper()) && !t.isEmpty();
    if (!t.isEmpty() && !archive && !QStringLiteral("BACKUP").startsWith(t.toUpper()))
        return q.bad(QStringLiteral("TYPE"));
    return tabular(q, archive ? qarcopygroup : qbucopygroup);
}

tanswer qschedule(tquery &q)
{
    QString t;
    const bool admin =
        q.param({"TYPE", 1}, t) && QStringLiteral("ADMINISTRATIVE").startsWith(t.toUpper()) && !t.isEmpty();
    if (!t.isEmpty() && !admin && !QStringLiteral("CLIENT").startsWith(t.toUpper()))
        return q.bad(QStringLiteral("TYPE"));
    return tabular(q, admin ? qadminsched : qclientsched);
}

tanswer messagesof(const tsimresult &r)
{
    tanswer a;
    a.rc = r.rc;
    for (int i = 0; i < r.rows.rows(); ++i) a.messages << r.rows.row(i).join(',');
    return a;
}

tanswer qmount(tquery &c)
{
    tanswer a;
    if (c.ops.positional.size() > 1) return c.extra(c.ops.positional[1]);
    if (c.env.os390) {
        // The OS/390 server has no library of its own: its mounts are the tapes of running processes.
        const auto rows = c.env.db.query(QStringLiteral("SELECT volume_name FROM volumes WHERE devclass_name<>'DISK' "
                                                        "AND status='FILLING' AND EXISTS (SELECT 1 FROM processes) "
                                                        "ORDER BY volume_name LIMIT 1"));
        int n = 0;
        for (const auto &r : rows) {
            const QString vol = r[0].toString();
            if (!c.ops.positional.isEmpty() && !pattern(c.ops.positional[0]).match(vol).hasMatch()) continue;
            a.messages << QStringLiteral("ANR8330I 3590 Volume %1 (0B8%2) is mounted R/W on drive, status: IN USE.")
                              .arg(vol)
                              .arg(n++);
        }
        if (n == 0) return failed(rcnotfound, nomatch(c.title));
        a.messages << QStringLiteral("ANR8334I %1 matches found.").arg(n);
        return a;
    }
    const auto rows = c.env.db.query(
        QStringLiteral("SELECT d.volume_name, d.drive_name, p.device, d.device_type FROM drives d "
                       "LEFT JOIN paths p ON p.destination_name=d.drive_name AND p.library_name=d.library_name "
                       "WHERE d.volume_name IS NOT NULL ORDER BY d.drive_name"));
    int n = 0;
    for (const auto &r : rows) {
        const QString vol = r[0].toString();
        if (!c.ops.positional.isEmpty() && !pattern(c.ops.positional[0]).match(vol).hasMatch()) continue;
        const bool inuse =
            c.env.db.scalar(QStringLiteral("SELECT count(*) FROM sessions WHERE output_vol_access LIKE ? "
                                           "OR input_vol_access LIKE ?"),
                            {'%' + vol + '%', '%' + vol + '%'})
                    .toInt() > 0 ||
            c.env.db.scalar(QStringLiteral("SELECT count(*) FROM processes WHERE status LIKE ?"), {'%' + vol + '%'})
                    .toInt() > 0;
        a.messages << QStringLiteral("ANR8330I %1 volume %2 is mounted R/W in drive %3 (%4), status: %5.")
                          .arg(r[3].toString(), vol, r[1].toString(), r[2].toString(),
                               inuse ? QStringLiteral("IN USE") : QStringLiteral("IDLE"));
        ++n;
    }
    if (n == 0) return failed(rcnotfound, nomatch(c.title));
    a.messages << QStringLiteral("ANR8334I %1 matches found.").arg(n);
    return a;
}

tanswer qrequest(tquery &c)
{
    if (!c.ops.positional.isEmpty()) return c.extra(c.ops.positional[0]);
    if (!c.ops.params.isEmpty()) return c.bad(c.ops.params[0].first);
    const auto rows = c.env.db.query(QStringLiteral("SELECT num, text FROM krv_requests ORDER BY num"));
    if (rows.empty()) return failed(rcnotfound, QStringLiteral("ANR8346I QUERY REQUEST: No requests are outstanding."));
    tanswer a;
    a.messages << QStringLiteral("ANR8352I Requests outstanding:");
    for (const auto &r : rows)
        a.messages << QStringLiteral("ANR8308I %1: %2").arg(r[0].toInt(), 3, 10, QChar('0')).arg(r[1].toString());
    return a;
}

const tword actparams[] = {{"BEGINDATE", 6},  {"BEGINTIME", 6},  {"ENDDATE", 4},  {"ENDTIME", 4},   {"MSGNO", 3},
                           {"SEARCH", 1},     {"ORIGINATOR", 2}, {"NODENAME", 4}, {"OWNERNAME", 5}, {"SCHEDNAME", 5},
                           {"DOMAINNAME", 3}, {"SESSNUM", 3},    {"SESSION", 3}};

tanswer qactlog(tquery &c)
{
    if (const QString bad = c.unknownparam(actparams); !bad.isEmpty()) return c.bad(bad);
    if (!c.ops.positional.isEmpty()) return c.extra(c.ops.positional[0]);
    QString bd, bt, ed, et, msgno, search, orig, node, owner, sched, domain, ses;
    c.param(actparams[0], bd);
    c.param(actparams[1], bt);
    c.param(actparams[2], ed);
    c.param(actparams[3], et);
    c.param(actparams[4], msgno);
    c.param(actparams[5], search);
    c.param(actparams[6], orig);
    c.param(actparams[7], node);
    c.param(actparams[8], owner);
    c.param(actparams[9], sched);
    c.param(actparams[10], domain);
    if (!c.param(actparams[11], ses)) c.param(actparams[12], ses);
    const QDateTime now = c.env.now;
    QDateTime from, to;
    // Without a begin, the last hour; the end defaults to now on the end date.
    const QDateTime hourago = now.addSecs(-3600);
    if (!pointintime(bd, bt, now, bd.isEmpty() && bt.isEmpty() ? hourago.date() : now.date(),
                     bd.isEmpty() && bt.isEmpty() ? hourago.time() : QTime(0, 0), from))
        return c.bad(QStringLiteral("BEGINDATE/BEGINTIME"));
    if (!pointintime(ed, et, now, now.date(), ed.isEmpty() ? now.time() : QTime(23, 59, 59), to))
        return c.bad(QStringLiteral("ENDDATE/ENDTIME"));
    QString sql = QStringLiteral("SELECT date_time, message FROM actlog WHERE date_time>=? AND date_time<=?");
    QVariantList binds{sqlts(from), sqlts(to).left(19) + QStringLiteral(".999999")};
    if (!msgno.isEmpty()) {
        bool ok = false;
        const int n = msgno.toInt(&ok);
        if (!ok) return c.bad(QStringLiteral("MSGNO"));
        sql += QStringLiteral(" AND msgno=?");
        binds << n;
    }
    if (!search.isEmpty()) {
        sql += QStringLiteral(" AND instr(upper(message), ?)>0");
        binds << search.toUpper();
    }
    const QString o = orig.toUpper();
    if (!o.isEmpty() && !QStringLiteral("ALL").startsWith(o)) {
        if (QStringLiteral("SERVER").startsWith(o))
            sql += QStringLiteral(" AND originator='SERVER'");
        else if (QStringLiteral("CLIENT").startsWith(o))
            sql += QStringLiteral(" AND originator='CLIENT'");
        else
            return c.bad(QStringLiteral("ORIGINATOR"));
    }
    const std::pair<const char *, QString> filters[] = {
        {"nodename", node}, {"ownername", owner}, {"schedname", sched}, {"domainname", domain}};
    for (const auto &[col, v] : filters)
        if (!v.isEmpty()) {
            sql += QStringLiteral(" AND upper(%1)=?").arg(QLatin1String(col));
            binds << v.toUpper();
        }
    if (!ses.isEmpty()) {
        sql += QStringLiteral(" AND sessid=?");
        binds << ses.toInt();
    }
    const auto rows =
        c.env.db.query(sql + QStringLiteral(" ORDER BY date_time, rowid LIMIT %1").arg(maxqueryrows), binds);
    if (rows.empty()) return failed(rcnotfound, nomatch(c.title));
    tanswer a;
    a.list = c.form == outform::list;
    a.fields = {{QStringLiteral("Date/Time"), {}, vf::ts, 19}, {QStringLiteral("Message"), {}, vf::text, 58}};
    for (const auto &r : rows) a.rows.push_back({shown(r[0].toString()), r[1].toString()});
    return a;
}

const tword evparams[] = {{"TYPE", 1},    {"BEGINDATE", 6},      {"BEGINTIME", 6}, {"ENDDATE", 4},
                          {"ENDTIME", 4}, {"EXCEPTIONSONLY", 2}, {"FORMAT", 1},    {"NODES", 1}};

tanswer qevent(tquery &c)
{
    if (const QString bad = c.unknownparam(evparams); !bad.isEmpty()) return c.bad(bad);
    QString type, bd, bt, ed, et, exc, nodes;
    c.param(evparams[0], type);
    c.param(evparams[1], bd);
    c.param(evparams[2], bt);
    c.param(evparams[3], ed);
    c.param(evparams[4], et);
    c.param(evparams[5], exc);
    c.param(evparams[7], nodes);
    const QString t = type.toUpper();
    const bool admin = !t.isEmpty() && QStringLiteral("ADMINISTRATIVE").startsWith(t);
    if (!t.isEmpty() && !admin && !QStringLiteral("CLIENT").startsWith(t)) return c.bad(QStringLiteral("TYPE"));
    const bool detailed = c.detailed();
    const bool exceptions = !exc.isEmpty() && QStringLiteral("YES").startsWith(exc.toUpper());
    const int want = admin ? 1 : 2;
    if (c.ops.positional.size() < want)
        return failed(rcsyntax, anr::missing(c.title));
    if (c.ops.positional.size() > want) return c.extra(c.ops.positional[want]);
    const QDateTime now = c.env.now;
    QDateTime from, to;
    if (!pointintime(bd, bt, now, now.date(), QTime(0, 0), from)) return c.bad(QStringLiteral("BEGINDATE/BEGINTIME"));
    QDate enddef = from.date();
    if (!pointintime(ed, et, now, enddef, QTime(23, 59, 59), to)) return c.bad(QStringLiteral("ENDDATE/ENDTIME"));
    QString sql =
        QStringLiteral(
            "SELECT scheduled_start, actual_start, domain_name, schedule_name, node_name, status, result, "
            "reason, completed FROM events WHERE scheduled_start>=? AND scheduled_start<=? AND node_name IS ") +
        (admin ? QStringLiteral("NULL") : QStringLiteral("NOT NULL"));
    if (exceptions) sql += QStringLiteral(" AND status NOT IN ('Completed','Future','Started','In Progress')");
    const auto rows =
        c.env.db.query(sql + QStringLiteral(" ORDER BY scheduled_start, domain_name, schedule_name, node_name LIMIT %1")
                                 .arg(maxqueryrows),
                       {sqlts(from), sqlts(to)});
    const QRegularExpression dompat = pattern(admin ? QStringLiteral("*") : c.ops.positional[0]);
    const QRegularExpression schedpat = pattern(admin ? c.ops.positional[0] : c.ops.positional[1]);
    QList<QRegularExpression> nodepats;
    for (const QString &n : nodes.split(',', Qt::SkipEmptyParts)) nodepats << pattern(n);
    tanswer a;
    a.list = detailed;
    auto field = [](const char *label, int width, vf fmt = vf::text) {
        return tfield{QLatin1String(label), {}, fmt, width};
    };
    if (admin)
        a.fields = detailed
                       ? std::vector<tfield>{field("Schedule Name", 0),
                                             field("Scheduled Start", 0, vf::ts),
                                             field("Actual Start", 0, vf::ts),
                                             field("Completed", 0, vf::ts),
                                             field("Status", 0),
                                             field("Result", 0, vf::num),
                                             field("Reason", 0)}
                       : std::vector<tfield>{field("Scheduled Start", 19, vf::ts), field("Actual Start", 19, vf::ts),
                                             field("Schedule Name", 16), field("Status", 10)};
    else
        a.fields = detailed
                       ? std::vector<tfield>{field("Policy Domain Name", 0),
                                             field("Schedule Name", 0),
                                             field("Node Name", 0),
                                             field("Scheduled Start", 0, vf::ts),
                                             field("Actual Start", 0, vf::ts),
                                             field("Completed", 0, vf::ts),
                                             field("Status", 0),
                                             field("Result", 0, vf::num),
                                             field("Reason", 0)}
                       : std::vector<tfield>{field("Scheduled Start", 19, vf::ts), field("Actual Start", 19, vf::ts),
                                             field("Schedule Name", 16), field("Node Name", 16), field("Status", 10)};
    for (const auto &r : rows) {
        if (!admin && !dompat.match(r[2].toString()).hasMatch()) continue;
        if (!schedpat.match(r[3].toString()).hasMatch()) continue;
        if (!nodepats.isEmpty() && std::none_of(nodepats.begin(), nodepats.end(),
                                                [&](const auto &p) { return p.match(r[4].toString()).hasMatch(); }))
            continue;
        const QString sched = shown(r[0].toString()), actual = shown(r[1].toString()), done = shown(r[8].toString());
        const QString result = r[6].isNull() ? QString() : r[6].toString();
        if (admin)
            a.rows.push_back(
                detailed ? QStringList{r[3].toString(), sched, actual, done, r[5].toString(), result, r[7].toString()}
                         : QStringList{sched, actual, r[3].toString(), r[5].toString()});
        else
            a.rows.push_back(detailed ? QStringList{r[2].toString(), r[3].toString(), r[4].toString(), sched, actual,
                                                    done, r[5].toString(), result, r[7].toString()}
                                      : QStringList{sched, actual, r[3].toString(), r[4].toString(), r[5].toString()});
    }
    if (a.rows.empty()) return failed(rcnotfound, nomatch(c.title));
    return a;
}

// A filer's image objects: one per file space for every successful "NAS
// Backup" of the node in the period, its size shared out among the file
// spaces, kept in the pool of the domain's default class. Snapshot mirrors and
// tables of contents are not kept by the demonstration site.
const tword nasparams[] = {{"BEGINDATE", 6}, {"BEGINTIME", 6}, {"ENDDATE", 4}, {"ENDTIME", 4}, {"TYPE", 4}};

tanswer qnasbackup(tquery &c)
{
    if (const QString bad = c.unknownparam(nasparams); !bad.isEmpty()) return c.bad(bad);
    if (c.ops.positional.size() < 2)
        return failed(rcsyntax, anr::missing(c.title));
    if (c.ops.positional.size() > 2) return c.extra(c.ops.positional[2]);
    QString bd, bt, ed, et, type;
    c.param(nasparams[0], bd);
    c.param(nasparams[1], bt);
    c.param(nasparams[2], ed);
    c.param(nasparams[3], et);
    c.param(nasparams[4], type);
    const QString t = type.toUpper();
    const bool mirror = !t.isEmpty() && QStringLiteral("SNAPMIRROR").startsWith(t) && t.size() >= 4;
    if (!t.isEmpty() && !mirror && !(QStringLiteral("BACKUPIMAGE").startsWith(t) && t.size() >= 7))
        return c.bad(QStringLiteral("TYPE"));
    const QString node = c.ops.positional[0].toUpper();
    if (node.contains(u'*') || node.contains(u'?')) return c.bad(node);
    const QDateTime now = c.env.now;
    QDateTime from, to;
    if (!pointintime(bd, bt, now, now.date().addDays(-7), QTime(0, 0), from))
        return c.bad(QStringLiteral("BEGINDATE/BEGINTIME"));
    if (!pointintime(ed, et, now, now.date(), QTime(23, 59, 59), to)) return c.bad(QStringLiteral("ENDDATE/ENDTIME"));
    const auto nodes = c.env.db.query(QStringLiteral("SELECT domain_name FROM nodes WHERE node_name=?"), {node});
    if (nodes.empty())
        return failed(rcnotfound, QStringLiteral("ANR2034E %1: No match found using this criteria.").arg(c.title));
    if (mirror) return failed(rcnotfound, nomatch(c.title));
    const QRegularExpression fspat = pattern(c.ops.positional[1]);
    QStringList spaces;
    for (const auto &r : c.env.db.query(
             QStringLiteral("SELECT filespace_name FROM filespaces WHERE node_name=? ORDER BY filespace_id"), {node}))
        if (fspat.match(r[0].toString()).hasMatch()) spaces << r[0].toString();
    const QString pool =
        c.env.db
            .scalar(QStringLiteral("SELECT destination FROM bu_copygroups WHERE domain_name=? AND set_name='ACTIVE' "
                                   "AND class_name=(SELECT class_name FROM mgmtclasses WHERE domain_name=? AND "
                                   "set_name='ACTIVE' AND upper(defaultmc)='YES')"),
                    {nodes[0][0], nodes[0][0]})
            .toString();
    const QString cls =
        c.env.db
            .scalar(QStringLiteral("SELECT class_name FROM mgmtclasses WHERE domain_name=? AND set_name='ACTIVE' AND "
                                   "upper(defaultmc)='YES'"),
                    {nodes[0][0]})
            .toString();
    const auto runs = c.env.db.query(
        QStringLiteral("SELECT end_time, bytes, number FROM summary WHERE activity='NAS Backup' AND entity=? AND "
                       "successful='YES' AND end_time>=? AND end_time<=? ORDER BY end_time LIMIT %1")
            .arg(maxqueryrows),
        {node, sqlts(from), sqlts(to)});
    tanswer a;
    a.list = c.detailed();
    a.fields = {{QStringLiteral("Node Name"), {}, vf::text, 12},
                {QStringLiteral("Filespace Name"), {}, vf::text, 12},
                {QStringLiteral("Object Type"), {}, vf::text, 12},
                {QStringLiteral("Object Size (MB)"), {}, vf::num, 12},
                {QStringLiteral("Creation Date"), {}, vf::ts, 19},
                {QStringLiteral("Has Table of Contents (TOC)?"), {}, vf::text, 12},
                {QStringLiteral("Mgmt Class Name"), {}, vf::text, 12},
                {QStringLiteral("Image Storage Pool Name"), {}, vf::text, 12}};
    for (const auto &r : runs) {
        // the week's first run and Sunday's are full dumps, the others differentials
        const QDateTime end = fromsqlts(r[0].toString());
        const bool full = end.date().dayOfWeek() == 7 || end.date() < now.date().addDays(-2);
        for (const QString &fs : spaces)
            a.rows.push_back({node, fs, full ? QStringLiteral("Full image") : QStringLiteral("Differential image"),
                              QString::number(r[1].toLongLong() / std::max<qsizetype>(1, spaces.size()) / 1048576),
                              shown(r[0].toString()), QStringLiteral("No"), cls, pool});
    }
    if (a.rows.empty()) return failed(rcnotfound, nomatch(c.title));
    return a;
}

// No table of contents is kept for the filers' images.
tanswer qtoc(tquery &c)
{
    if (c.ops.positional.size() < 2)
        return failed(rcsyntax, anr::missing(c.title));
    return failed(rcnotfound, nomatch(c.title));
}

// The directories of the FILE device classes: the class's volumes may fill
// as many files of its size as it mounts at once, shared by its directories;
// a volume counts in the directory its name starts with, else in all alike.
tanswer qdirspace(tquery &c)
{
    if (!c.ops.params.empty()) return c.bad(c.ops.params.front().first);
    if (c.ops.positional.size() > 1) return c.extra(c.ops.positional[1]);
    const QRegularExpression pat = pattern(c.ops.positional.value(0, QStringLiteral("*")));
    tanswer a;
    a.list = c.form == outform::list;
    a.fields = {{QStringLiteral("Device Class"), {}, vf::text, 11},
                {QStringLiteral("Directory"), {}, vf::text, 28},
                {QStringLiteral("Estimated Capacity"), {}, vf::space, 10},
                {QStringLiteral("Estimated Available"), {}, vf::space, 10}};
    const auto classes = c.env.db.query(QStringLiteral(
        "SELECT devclass_name, directory, capacity, mountlimit FROM devclasses WHERE devtype='FILE' ORDER BY devclass_name"));
    for (const auto &r : classes) {
        if (!pat.match(r[0].toString()).hasMatch()) continue;
        QStringList dirs;
        for (const QString &d : r[1].toString().split(u',', Qt::SkipEmptyParts)) dirs << d.trimmed();
        if (dirs.isEmpty()) continue;
        // the capacity as the device class shows it, "51,200.0"
        const double total = r[2].toString().remove(u',').toDouble() * std::max(1.0, r[3].toString().toDouble());
        std::vector<double> used(size_t(dirs.size()), 0.0);
        for (const auto &v : c.env.db.query(
                 QStringLiteral("SELECT volume_name, est_capacity_mb*pct_utilized/100 FROM volumes WHERE devclass_name=?"),
                 {r[0]})) {
            const QString name = v[0].toString();
            const double mb = v[1].toDouble();
            qsizetype at = -1;
            for (qsizetype i = 0; i < dirs.size() && at < 0; ++i)
                if (name.startsWith(dirs[i])) at = i;
            if (at >= 0)
                used[size_t(at)] += mb;
            else
                for (double &u : used) u += mb / double(dirs.size());
        }
        for (qsizetype i = 0; i < dirs.size(); ++i) {
            const double cap = total / double(dirs.size());
            a.rows.push_back({r[0].toString(), dirs[i], formatted(cap, vf::space),
                              formatted(std::max(0.0, cap - used[size_t(i)]), vf::space)});
        }
    }
    if (a.rows.empty()) return failed(rcnotfound, nomatch(c.title));
    return a;
}

// Data waiting to be shredded: the server shreds at once, so nothing waits.
const tword shredparams[] = {{"FORMAT", 1}};
tanswer qshredstatus(tquery &c)
{
    if (const QString bad = c.unknownparam(shredparams); !bad.isEmpty()) return c.bad(bad);
    if (!c.ops.positional.isEmpty()) return c.extra(c.ops.positional[0]);
    tanswer a;
    a.list = c.form == outform::list;
    a.fields = {{QStringLiteral("Shredding Active"), {}, vf::text, 9}, {QStringLiteral("Objects Awaiting Shred"), {}, vf::num, 8}};
    a.rows.push_back({QStringLiteral("NO"), QStringLiteral("0")});
    if (c.detailed()) {
        a.fields.push_back({QStringLiteral("Occupied Space (MB)"), {}, vf::num, 8});
        a.fields.push_back({QStringLiteral("Data Left To Shred (MB)"), {}, vf::num, 10});
        a.rows.back() << QStringLiteral("0") << QStringLiteral("0");
    }
    return a;
}

// The files of each replicated file space, per data type, here and on the
// target replication server; nodes not set up for replication are left out.
tanswer qreplnode(tquery &c)
{
    if (!c.ops.params.empty()) return c.bad(c.ops.params.front().first);
    if (c.ops.positional.isEmpty())
        return failed(rcsyntax, anr::missing(c.title));
    if (c.ops.positional.size() > 2) return c.extra(c.ops.positional[2]);
    std::vector<QRegularExpression> pats;
    for (const QString &n : c.ops.positional[0].split(u',', Qt::SkipEmptyParts)) pats.push_back(pattern(n));
    const QString target = c.env.db.scalar(QStringLiteral("SELECT target_repl_server_name FROM status")).toString();
    if (c.ops.positional.size() > 1 && target.compare(c.ops.positional[1], Qt::CaseInsensitive) != 0)
        return failed(rcnotfound, nomatch(c.title));
    tanswer a;
    a.list = c.form == outform::list;
    a.fields = {{QStringLiteral("Node Name"), {}, vf::text, 12},      {QStringLiteral("Type"), {}, vf::text, 4},
                {QStringLiteral("Filespace Name"), {}, vf::text, 12}, {QStringLiteral("FSID"), {}, vf::id, 4},
                {QStringLiteral("Files on Server"), {}, vf::num, 9},  {QStringLiteral("Replication Server"), {}, vf::text, 12},
                {QStringLiteral("Files on Replication Server"), {}, vf::num, 11}};
    const auto rows = c.env.db.query(
        QStringLiteral("SELECT o.node_name, o.type, o.filespace_name, o.filespace_id, sum(o.num_files) FROM occupancy o "
                       "JOIN nodes n ON n.node_name=o.node_name WHERE n.repl_state='ENABLED' AND n.repl_mode<>'NONE' "
                       "GROUP BY o.node_name, o.type, o.filespace_name, o.filespace_id "
                       "ORDER BY o.node_name, o.filespace_id, o.type LIMIT %1").arg(maxqueryrows));
    for (const auto &r : rows) {
        bool hit = false;
        for (const auto &p : pats) hit = hit || p.match(r[0].toString()).hasMatch();
        if (!hit || target.isEmpty()) continue;
        const qint64 here = r[4].toLongLong();
        // the last run left a few files for the next one
        const qint64 there = here - qint64(qHash(r[0].toString() + r[2].toString()) % 4) * (here / 200);
        a.rows.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                          formatted(double(here), vf::num), target, formatted(double(there), vf::num)});
    }
    if (a.rows.empty()) return failed(rcnotfound, nomatch(c.title));
    return a;
}

// The objects a retention set keeps: the active files of its rule's clients
// at the set's point in time, named alike on every run. A set is chosen by
// number, or every set of a rule or holding a node's data.
const tword retsetparams[] = {{"NODENAME", 2},    {"FILESPACE", 2}, {"NAMETYPE", 5}, {"CODETYPE", 5},
                              {"RETRULENAME", 4}, {"COUNT", 3},     {"FORMAT", 1}};

tanswer qretsetcontents(tquery &c)
{
    if (const QString bad = c.unknownparam(retsetparams); !bad.isEmpty()) return c.bad(bad);
    if (c.ops.positional.size() > 1) return c.extra(c.ops.positional[1]);
    QString node, fs, rule, count;
    c.param(retsetparams[0], node);
    c.param(retsetparams[1], fs);
    c.param(retsetparams[4], rule);
    c.param(retsetparams[5], count);
    const QString id = c.ops.positional.value(0);
    if (id.isEmpty() && node.isEmpty() && rule.isEmpty())
        return failed(rcsyntax, anr::missing(c.title));
    bool ok = true;
    const qint64 setid = id.isEmpty() ? 0 : id.toLongLong(&ok);
    if (!ok || setid < 0) return c.bad(id.left(64));
    const int n = count.isEmpty() ? 0 : count.toInt(&ok);
    if (!ok || n < 0) return c.bad(QStringLiteral("COUNT"));
    const QRegularExpression nodepat = pattern(node.isEmpty() ? QStringLiteral("*") : node);
    const QRegularExpression rulepat = pattern(rule.isEmpty() ? QStringLiteral("*") : rule);
    const QRegularExpression fspat = pattern(fs.isEmpty() ? QStringLiteral("*") : fs);
    const auto sets = c.env.db.query(QStringLiteral("SELECT id, rule_name, date_time FROM retsets ORDER BY id"));
    std::vector<QStringList> rows;
    const qsizetype cap = n > 0 ? n : maxqueryrows;
    for (const auto &set : sets) {
        if (setid > 0 && set[0].toLongLong() != setid) continue;
        if (!rulepat.match(set[1].toString()).hasMatch()) continue;
        const QDateTime pit = fromsqlts(set[2].toString());
        const auto members = c.env.db.query(
            QStringLiteral("SELECT f.node_name, f.filespace_name FROM krv_retclients r JOIN filespaces f ON "
                           "f.node_name=r.node_name WHERE r.rule_name=? ORDER BY f.node_name, f.filespace_id"),
            {set[1]});
        for (const auto &m : members) {
            const QString nn = m[0].toString(), fsn = m[1].toString();
            if (!nodepat.match(nn).hasMatch() || !fspat.match(fsn).hasMatch()) continue;
            const bool win = fsn.startsWith(QLatin1String("\\")) || fsn.contains(u'$');
            const int files = 4 + int(qHash(nn + fsn) % 9);
            for (int i = 0; i <= files && qsizetype(rows.size()) < cap; ++i) {
                // the directory first, then its files, each backed up some hours before the point in time
                const QString dir = win ? QStringLiteral("\\DATA\\") : QStringLiteral("/data/");
                const QString name = i == 0 ? dir
                                            : dir + (win ? QStringLiteral("FILE%1.DAT") : QStringLiteral("file%1.dat"))
                                                        .arg(i, 4, 10, QChar('0'));
                const quint64 objid = 1000000 + (qHash(nn + fsn) % 90000) * 100 + quint64(i);
                rows.push_back({set[0].toString(), nn, fsn,
                                i == 0 ? QStringLiteral("Directory") : QStringLiteral("File"), QStringLiteral("Active"),
                                QString::number(objid), shown(pit.addSecs(-3600 * (2 + i % 20))), name});
            }
        }
    }
    if (rows.empty())
        return failed(rcnotfound, QStringLiteral("ANR2034E %1: No match found using this criteria.").arg(c.title));
    tanswer a;
    a.list = c.detailed();
    a.fields = {{QStringLiteral("Retention Set ID"), {}, vf::num, 9},
                {QStringLiteral("Node Name"), {}, vf::text, 12},
                {QStringLiteral("Filespace Name"), {}, vf::text, 12},
                {QStringLiteral("Object Type"), {}, vf::text, 9},
                {QStringLiteral("Backup State"), {}, vf::text, 8},
                {QStringLiteral("Object ID"), {}, vf::num, 10},
                {QStringLiteral("Backup Date/Time"), {}, vf::ts, 19},
                {QStringLiteral("Client's Name for File"), {}, vf::text, 30}};
    a.rows = std::move(rows);
    return a;
}

// The demonstration site runs no server-to-server exports.
tanswer qexport(tquery &c) { return failed(rcnotfound, nomatch(c.title)); }

// The files on a volume, from the file spaces that use it: a few per file
// space, named alike on every run so that a window shows the same list again.
const tword contparams[] = {{"NODE", 2},    {"FILESPACE", 2}, {"COUNT", 3},       {"TYPE", 1},
                            {"DAMAGED", 2}, {"COPIED", 3},    {"FOLLOWLINKS", 7}, {"FORMAT", 1}};

tanswer qcontent(tquery &c)
{
    if (const QString bad = c.unknownparam(contparams); !bad.isEmpty()) return c.bad(bad);
    if (c.ops.positional.isEmpty())
        return failed(rcsyntax, anr::missing(c.title));
    if (c.ops.positional.size() > 1) return c.extra(c.ops.positional[1]);
    QString node, fs, count, type, damaged, links;
    c.param(contparams[0], node);
    c.param(contparams[1], fs);
    c.param(contparams[2], count);
    c.param(contparams[3], type);
    c.param(contparams[4], damaged);
    c.param(contparams[6], links);
    bool numeric = true;
    const int n = count.isEmpty() ? 0 : count.toInt(&numeric);
    if (!numeric) return c.bad(QStringLiteral("COUNT"));
    const QString t = type.toUpper();
    QString copy;
    if (t.isEmpty() || QStringLiteral("ANY").startsWith(t))
        copy.clear();
    else if (QStringLiteral("BACKUP").startsWith(t))
        copy = QStringLiteral("BACKUP");
    else if (QStringLiteral("ARCHIVE").startsWith(t))
        copy = QStringLiteral("ARCHIVE");
    else if (QStringLiteral("SPACEMANAGED").startsWith(t))
        copy = QStringLiteral("SPACEMG");
    else
        return c.bad(QStringLiteral("TYPE"));
    const QString d = damaged.toUpper();
    if (!d.isEmpty() && !QStringLiteral("ANY").startsWith(d) && !QStringLiteral("YES").startsWith(d) &&
        !QStringLiteral("NO").startsWith(d))
        return c.bad(QStringLiteral("DAMAGED"));
    const QString l = links.toUpper();
    if (!l.isEmpty() && !QStringLiteral("NO").startsWith(l) && !QStringLiteral("YES").startsWith(l) &&
        !QStringLiteral("JUSTLINKS").startsWith(l))
        return c.bad(QStringLiteral("FOLLOWLINKS"));
    const QString vol = c.ops.positional[0].toUpper();
    if (c.env.db.scalar(QStringLiteral("SELECT count(*) FROM volumes WHERE volume_name=?"), {vol}).toInt() == 0)
        return failed(rcnotfound, QStringLiteral("ANR2034E %1: No match found using this criteria.").arg(c.title));
    const auto uses = c.env.db.query(
        QStringLiteral("SELECT DISTINCT node_name, copy_type, filespace_name, %1 FROM volumeusage WHERE volume_name=? "
                       "ORDER BY node_name, filespace_name")
            .arg(c.env.vers >= 520 ? QStringLiteral("filespace_id") : QStringLiteral("0")),
        {vol});
    const QRegularExpression nodepat = pattern(node.isEmpty() ? QStringLiteral("*") : node);
    const QRegularExpression fspat = pattern(fs.isEmpty() ? QStringLiteral("*") : fs);
    std::vector<QStringList> rows;
    // nothing on the demonstration volumes is damaged
    if (d.isEmpty() || !QStringLiteral("YES").startsWith(d) || QStringLiteral("ANY").startsWith(d))
        for (const auto &u : uses) {
            const QString nn = u[0].toString(), ct = u[1].toString(), fsn = u[2].toString();
            if (!copy.isEmpty() && ct != copy) continue;
            if (!nodepat.match(nn).hasMatch() || !fspat.match(fsn).hasMatch()) continue;
            const bool win = fsn.startsWith(QLatin1String("\\\\")) || fsn.contains(u'$');
            const int files = 3 + int(qHash(nn + fsn) % 8);
            for (int i = 1; i <= files; ++i) {
                const QString name = win ? QStringLiteral("\\DATA\\DIR%1\\ FILE%2.DAT")
                                               .arg(i % 4, 2, 10, QChar('0'))
                                               .arg(i, 4, 10, QChar('0'))
                                         : QStringLiteral("/data/dir%1/ file%2.dat")
                                               .arg(i % 4, 2, 10, QChar('0'))
                                               .arg(i, 4, 10, QChar('0'));
                rows.push_back({nn,
                                ct == QLatin1String("ARCHIVE")   ? QStringLiteral("Arch")
                                : ct == QLatin1String("SPACEMG") ? QStringLiteral("SpMg")
                                                                 : QStringLiteral("Bkup"),
                                fsn, u[3].toString(), name});
            }
        }
    if (n > 0 && int(rows.size()) > n) rows.resize(size_t(n));
    if (n < 0 && int(rows.size()) > -n) rows.erase(rows.begin(), rows.end() - (-n));
    if (rows.empty())
        return failed(rcnotfound, QStringLiteral("ANR2034E %1: No match found using this criteria.").arg(c.title));
    tanswer a;
    a.list = c.detailed();
    const auto field = [](const char *label, int width) {
        return tfield{QString::fromUtf8(label), {}, vf::text, width};
    };
    a.fields = {field("Node Name", 16), field("Type", 4), field("Filespace Name", 16), field("FSID", 4),
                field("Client's Name for File", 40)};
    a.rows = std::move(rows);
    return a;
}

// One query object: its keyword, the versions that know it, and what answers it.
struct tqobject
{
    tword object;
    int since;
    int until;  // 0: still there
    const tqdef *def;
    tanswer (*run)(tquery &);  // when the object has an answer of its own
};

// Later objects are more rows; the first whose keyword and version match wins.
// clang-format off
const tqobject objects[] = {
    {{"ACTLOG", 2},           500, 0,   nullptr,         qactlog},
    {{"ADMIN", 2},            500, 0,   &qadmin,         nullptr},
    {{"ALERTSTATUS", 7},      710, 0,   &qalertstatus,   nullptr},
    {{"ALERTTRIGGER", 6},     710, 0,   &qalerttrigger,  nullptr},
    {{"ASSOCIATION", 2},      500, 0,   &qassociation,   nullptr},
    {{"AUDITOCCUPANCY", 6},   500, 0,   &qauditocc,      nullptr},
    {{"BACKUPSET", 9},        500, 0,   &qbackupset,     nullptr},
    {{"CLOPTSET", 3},         500, 0,   &qcloptset,      nullptr},
    {{"COLLOCGROUP", 7},      530, 0,   &qcollocgroup,   nullptr},
    {{"CONTENT", 3},          500, 0,   nullptr,         qcontent},
    {{"CONTAINER", 7},        713, 0,   &qcontainer,     nullptr},
    {{"COPYGROUP", 2},        500, 0,   nullptr,         qcopygroup},
    {{"DATAMOVER", 5},        520, 0,   &qdatamover,     nullptr},
    {{"DB", 2},               500, 600, &qdb5,           nullptr},
    {{"DB", 2},               600, 0,   &qdb6,           nullptr},
    {{"DBVOLUME", 3},         500, 600, &qdbvolume,      nullptr},
    {{"DEDUPSTATS", 7},       714, 0,   &qdedupstats,    nullptr},
    {{"DEVCLASS", 3},         500, 0,   &qdevclass,      nullptr},
    {{"DIRSPACE", 5},         540, 0,   nullptr,         qdirspace},
    {{"DOMAIN", 2},           500, 0,   &qdomain,        nullptr},
    {{"DRIVE", 2},            500, 0,   &qdrive,         nullptr},
    {{"DRMEDIA", 3},          500, 0,   &qdrmedia,       nullptr},
    {{"DRMSTATUS", 5},        500, 0,   &qdrmstatus,     nullptr},
    {{"EVENT", 2},            500, 0,   nullptr,         qevent},
    {{"EXPORT", 3},           500, 0,   nullptr,         qexport},
    {{"FILESPACE", 2},        500, 0,   &qfilespace,     nullptr},
    {{"LIBRARY", 4},          500, 0,   &qlibrary,       nullptr},
    {{"LIBVOLUME", 4},        500, 0,   &qlibvolume,     nullptr},
    {{"LICENSE", 3},          500, 0,   &qlicense,       nullptr},
    {{"LOG", 3},              500, 600, &qlog5,          nullptr},
    {{"LOG", 3},              600, 0,   &qlog6,          nullptr},
    {{"MACHINE", 3},          500, 0,   &qmachine,       nullptr},
    {{"MEDIA", 3},            500, 0,   &qmedia,         nullptr},
    {{"MGMTCLASS", 2},        500, 0,   &qmgmtclass,     nullptr},
    {{"MONITORSETTINGS", 9},  710, 0,   &qmonitorsettings, nullptr},
    {{"MOUNT", 2},            500, 0,   nullptr,         qmount},
    {{"NASBACKUP", 5},        520, 0,   nullptr,         qnasbackup},
    {{"NODE", 1},             500, 0,   &qnode,          nullptr},
    {{"NODEGROUP", 5},        530, 0,   &qnodegroup,     nullptr},
    {{"OCCUPANCY", 3},        500, 0,   &qoccupancy,     nullptr},
    {{"OPTION", 3},           500, 0,   &qoption,        nullptr},
    {{"PATH", 4},             500, 0,   &qpath,          nullptr},
    {{"POLICYSET", 2},        500, 0,   &qpolicyset,     nullptr},
    {{"PROCESS", 2},          500, 0,   &qprocess,       nullptr},
    {{"PROFILE", 4},          500, 0,   &qprofile,       nullptr},
    {{"RECOVERYMEDIA", 9},    500, 0,   &qrecoverymedia, nullptr},
    {{"REPLNODE", 5},         630, 0,   nullptr,         qreplnode},
    {{"REQUEST", 3},          500, 0,   nullptr,         qrequest},
    {{"RESTORE", 4},          500, 0,   &qrestore,       nullptr},
    {{"RETRULE", 7},          819, 0,   &qretrule,       nullptr},
    {{"RETSETCONTENTS", 7},   819, 0,   nullptr,         qretsetcontents},
    {{"SAN", 3},              530, 0,   &qsan,           nullptr},
    {{"SCHEDULE", 3},         500, 0,   nullptr,         qschedule},
    {{"SCRIPT", 3},           500, 0,   &qscript,        nullptr},
    {{"SERVER", 3},           500, 0,   &qserver,        nullptr},
    {{"SERVERGROUP", 7},      500, 0,   &qservergroup,   nullptr},
    {{"SESSION", 2},          500, 0,   &qsession,       nullptr},
    {{"SHREDSTATUS", 5},      540, 0,   nullptr,         qshredstatus},
    {{"STATUS", 2},           500, 0,   &qstatus,        nullptr},
    {{"STATUSTHRESHOLD", 8},  710, 0,   &qstatusthreshold, nullptr},
    {{"STGPOOL", 3},          500, 0,   &qstgpool,       nullptr},
    {{"STGPOOLDIRECTORY", 10}, 713, 0,  &qstgpooldir,    nullptr},
    {{"STGRULE", 7},          813, 0,   &qstgrule,       nullptr},
    {{"SUBRULE", 7},          816, 0,   &qsubrule,       nullptr},
    {{"SUBSCRIBER", 8},       500, 0,   &qsubscriber,    nullptr},
    {{"SUBSCRIPTION", 9},     500, 0,   &qsubscription,  nullptr},
    {{"TOC", 3},              520, 0,   nullptr,         qtoc},
    {{"VIRTUALFSMAPPING", 9}, 520, 0,   &qvirtualfs,     nullptr},
    {{"VOLHISTORY", 4},       500, 0,   &qvolhistory,    nullptr},
    {{"VOLUME", 1},           500, 0,   &qvolume,        nullptr},
};
// clang-format on

bool inversion(const tqobject &o, int vers) { return vers >= o.since && (o.until == 0 || vers < o.until); }

// ---- writing ---------------------------------------------------------------------------------

// Splits a text into lines of at most width, at blanks where it can.
QStringList wrapped(const QString &text, int width)
{
    QStringList out;
    QString rest = text;
    if (width <= 0) return {text};
    while (rest.size() > width) {
        int cut = int(rest.lastIndexOf(' ', width));
        if (cut <= 0) {
            out << rest.left(width);
            rest = rest.mid(width);
        } else {
            out << rest.left(cut);
            rest = rest.mid(cut + 1);
        }
    }
    out << rest;
    return out;
}

QString rtrimmed(QString s)
{
    while (!s.isEmpty() && s.back() == ' ') s.chop(1);
    return s;
}

void tablelines(const tanswer &a, QStringList &out)
{
    const size_t n = a.fields.size();
    std::vector<QStringList> heads(n);
    int depth = 0;
    for (size_t i = 0; i < n; ++i) {
        heads[i] = wrapped(a.fields[i].label, a.fields[i].width);
        depth = std::max(depth, int(heads[i].size()));
    }
    const QString sep = QStringLiteral("  ");
    for (int l = 0; l < depth; ++l) {
        QString line;
        for (size_t i = 0; i < n; ++i)
            line += (i ? sep : QString()) + heads[i].value(l).leftJustified(a.fields[i].width, ' ');
        out << rtrimmed(line);
    }
    QString dashes;
    for (size_t i = 0; i < n; ++i) dashes += (i ? sep : QString()) + QString(a.fields[i].width, '-');
    out << dashes;
    for (const QStringList &row : a.rows) {
        std::vector<QStringList> cells(n);
        int lines = 1;
        for (size_t i = 0; i < n; ++i) {
            cells[i] = wrapped(row.value(int(i)), a.fields[i].width);
            lines = std::max(lines, int(cells[i].size()));
        }
        for (int l = 0; l < lines; ++l) {
            QString line;
            for (size_t i = 0; i < n; ++i) {
                const QString v = cells[i].value(l);
                line +=
                    (i ? sep : QString()) + (rightaligned(a.fields[i].fmt) ? v.rightJustified(a.fields[i].width, ' ')
                                                                           : v.leftJustified(a.fields[i].width, ' '));
            }
            out << rtrimmed(line);
        }
    }
}

void listlines(const tanswer &a, QStringList &out)
{
    int width = 0;
    for (const tfield &f : a.fields) width = std::max(width, int(f.label.size()));
    bool first = true;
    for (const QStringList &row : a.rows) {
        if (!first) out << QString();
        first = false;
        for (size_t i = 0; i < a.fields.size(); ++i)
            out << rtrimmed(a.fields[i].label.rightJustified(width, ' ') + QStringLiteral(": ") + row.value(int(i)));
    }
}

QString delimited(const QStringList &cells, QChar sep)
{
    QStringList out;
    for (QString c : cells) {
        if (sep == '\t') {
            c.replace('\t', ' ');
        } else if (c.contains(',') || c.contains('"')) {
            c.replace('"', QStringLiteral("\"\""));
            c = '"' + c + '"';
        }
        out << c;
    }
    return out.join(sep);
}

tsimresult written(const tanswer &a, outform form)
{
    tsimresult r;
    r.rc = a.rc;
    if (form == outform::grid) {
        // the comma mode's cells; a message line splits at its commas
        for (const QString &m : a.messages) r.rows.appendrow(m.split(','));
        for (const QStringList &row : a.rows) r.rows.appendrow(row);
        return r;
    }
    QStringList lines = a.messages;
    if (!a.rows.empty()) {
        if (form == outform::comma || form == outform::tab)
            for (const QStringList &row : a.rows) lines << delimited(row, form == outform::tab ? '\t' : ',');
        else if (a.list)
            listlines(a, lines);
        else
            tablelines(a, lines);
    }
    for (const QString &l : lines) r.rows.appendrow({l});
    return r;
}

}  // namespace

tsimresult runquery(tcmdenv &env, const QString &cmd, outform form)
{
    const QStringList w = words(cmd);
    if (auto ev = runeventquery(env, w)) return messagelines(*ev, form);
    const QString typed = w.value(1);
    const tqobject *found = nullptr;
    for (const tqobject &o : objects)
        if (!typed.isEmpty() && matches(typed, o.object) && inversion(o, env.vers) &&
            (!o.def || schematable(QLatin1String(o.def->table), env.vers))) {
            found = &o;
            break;
        }
    if (!found)
        return written(failed(rcunknown, QStringLiteral("ANR2000E Unknown command - QUERY %1.").arg(typed.toUpper())),
                       form);
    tquery q{{env, QString(), w, operands(w, 2), QStringLiteral("QUERY ") + QLatin1String(found->object.name)}};
    q.form = form;
    return written(found->run ? found->run(q) : tabular(q, *found->def), form);
}

tsimresult messagelines(tsimresult r, outform form)
{
    if (form == outform::grid) return r;
    return written(messagesof(r), form);
}

tsimresult selectlines(tsimresult r, outform form)
{
    if (form == outform::grid) return r;
    if (r.rc != rcok) return written(messagesof(r), form);
    if (r.rows.rows() == 0) return written(failed(rcnotfound, nomatch(QStringLiteral("SELECT"))), form);
    tanswer a;
    // a select is written as a table when its columns fit a line, else as a list
    int total = 0;
    for (int c = 0; c < r.heads.size(); ++c) {
        int w = int(r.heads[c].size());
        for (int i = 0; i < r.rows.rows(); ++i) w = std::max(w, int(r.rows.cell(c, i).size()));
        w = std::min(w, 40);
        total += w + 2;
        a.fields.push_back({r.heads[c], {}, vf::text, w});
    }
    a.list = form == outform::list || total > 132;
    for (int i = 0; i < r.rows.rows(); ++i) {
        QStringList row;
        for (int c = 0; c < r.heads.size(); ++c) row << r.rows.cell(c, i);
        a.rows.push_back(row);
    }
    return written(a, form);
}

QStringList queryobjects(int vers)
{
    QStringList out;
    for (const tqobject &o : objects)
        if (inversion(o, vers) && (!o.def || schematable(QLatin1String(o.def->table), vers)))
            out << QStringLiteral("QUERY ") + QLatin1String(o.object.name);
    out.removeDuplicates();
    return out;
}
