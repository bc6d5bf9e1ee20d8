/*
 * Carries out the commands that change a simulated server's tables: generic verbs on the objects
 * of the objects table, commands that start a background process, commands that finish at once,
 * GRANT and REVOKE, and policy set operations. runchange tries, in order, the event and
 * administrator command handlers, the background table, the instant table, grant and revoke, the
 * policy set verbs, the status monitor, then the generic verbs. For a generic verb findobject
 * picks a tobject, and runobject reads its operands through the object's tpos and tkw tables into
 * a tchange, checks syntax, version, references, privileges and the object's state, then apply or
 * renameorcopy writes the rows inside one transaction. Tables and columns are looked up in the
 * schema of the server's version (env.vers), so a column a version lacks is passed over.
 */
#include "changes.h"
#include "anrtexts.h"
#include "admincmds.h"
#include "eventlogging.h"
#include "core/credentials.h"
#include "monitoring.h"
#include "schema.h"
#include "simdb.h"
#include <QRandomGenerator>
#include <QRegularExpression>
#include <span>

namespace {

// ---- the vocabulary of the tables ------------------------------------------------------------

// The kind of an operand's value.
enum class tk : quint8 {
    text,    // free text up to hi characters
    name,    // an object name: letters, digits and _ . - + & up to hi characters
    names,   // a comma list of names
    num,     // a whole number from lo to hi, or one of values
    yesno,   // Yes or No
    choice,  // one of values
    pass,    // a password: never kept in a column, never logged
    size,    // a number with K, M, G or T, or one of values
    // valueof also takes TODAY-n, -n, NEVER, EOLM, EOLM-n and BOTM+n; the value is kept upper case
    // as typed, never turned into a date.
    date,    // MM/DD/YYYY, TODAY, TODAY+n, +n
    // valueof also takes NOW-HH:MM and -HH:MM; like dates, times are kept upper case as typed.
    time,    // HH:MM[:SS], NOW, NOW+HH:MM, +HH:MM
    path,    // a file or directory name
};

// What a verb does to an object.
enum top : quint16 {
    // Bit flags, so tobject::ops, tkw::ops and tpos::ops can each hold a set of verbs; dud below
    // is define, update and delete together (7).
    opdefine = 1,
    opupdate = 2,
    opdelete = 4,
    oprename = 8,
    opcopy = 16,
    oplock = 32,
    opunlock = 64,
};

// Who may besides an administrator with system privilege.
enum tright : quint8 {
    // A bit set: rsystem is 0, so an object whose rights are rsystem admits only administrators
    // with system privilege in mayissue, while scripts combine roperator, rpolicyall and
    // rstorageall.
    rsystem = 0,      // system privilege only
    rpolicy = 1,      // policy privilege, restricted ones for the object's domain
    rpolicyall = 2,   // unrestricted policy privilege
    rstorage = 4,     // storage privilege, restricted ones for the object's pool
    rstorageall = 8,  // unrestricted storage privilege
    roperator = 16,   // operator privilege
    rself = 32,       // the administrator the command names
};

// One keyword of an object: reference spelling (the upper-case head is the
// shortest abbreviation the server takes), the column it sets, its kind.
struct tkw
{
    // headlen gives the shortest accepted abbreviation from the upper-case head: "MIGPRocess" has
    // head "MIGPR", so MIGPR through MIGPROCESS match, in any case.
    const char *word;
    const char *col;  // nullptr: taken and checked, kept nowhere
    tk kind;
    // Space-separated reference spellings; choiceof returns the full upper-case spelling of the
    // one the typed value abbreviates.
    const char *values = nullptr;  // choices, or the words a number or size also takes
    // For text, name and path hi is the maximum length; for numbers lo and hi bound the value; a
    // hi of 0 is read as 255 by runobject.
    qint64 lo = 0, hi = 0;
    // runobject rejects a keyword when env.vers is below since or at least until, so until is
    // exclusive: SSLrequired from 710 upto 812 is taken on 710 to 811.
    int since = 0, until = 0;   // server versions that know it (630 = 6.3.0)
    bool required = false;      // on define
    const char *def = nullptr;  // on define when absent
    // By default a keyword is read on define and update only; a keyword of delete, rename or copy
    // must say so with on().
    quint16 ops = opdefine | opupdate;
    const char *refobj = nullptr;  // the value names an object of this word that must exist
    // Compared by forkind in runobject with what kindof says the pool is.
    quint8 kinds = 0;              // the kinds of the object that take it (storage pools); 0 every kind

    // Each builder returns a changed copy of the entry, so the tables below chain them at compile
    // time.
    constexpr tkw only(quint8 k) const
    {
        tkw w = *this;
        w.kinds = k;
        return w;
    }
    constexpr tkw from(int v) const
    {
        tkw k = *this;
        k.since = v;
        return k;
    }
    constexpr tkw upto(int v) const
    {
        tkw k = *this;
        k.until = v;
        return k;
    }
    constexpr tkw req() const
    {
        tkw k = *this;
        k.required = true;
        return k;
    }
    constexpr tkw dflt(const char *d) const
    {
        tkw k = *this;
        k.def = d;
        return k;
    }
    constexpr tkw on(quint16 o) const
    {
        tkw k = *this;
        k.ops = o;
        return k;
    }
    constexpr tkw ref(const char *o) const
    {
        tkw k = *this;
        k.refobj = o;
        return k;
    }
};

// Shorthands for the tables: name sets lo to 1 so valueof asks for at least one character; yesno,
// choice, date and time leave hi at 0, which runobject reads as 255.
constexpr tkw text(const char *w, const char *c, qint64 maxlen = 255) { return {w, c, tk::text, nullptr, 0, maxlen}; }
constexpr tkw name(const char *w, const char *c, qint64 maxlen = 30) { return {w, c, tk::name, nullptr, 1, maxlen}; }
constexpr tkw names(const char *w, const char *c) { return {w, c, tk::names, nullptr, 1, 30}; }
constexpr tkw num(const char *w, const char *c, qint64 lo, qint64 hi, const char *also = nullptr)
{
    return {w, c, tk::num, also, lo, hi};
}
constexpr tkw yn(const char *w, const char *c) { return {w, c, tk::yesno}; }
constexpr tkw choice(const char *w, const char *c, const char *values) { return {w, c, tk::choice, values}; }
// The column is nullptr, so the keyword loop checks the password but never keeps it in c.sets.
constexpr tkw pass(const char *w) { return {w, nullptr, tk::pass, nullptr, 1, 64}; }
// The also-word NOLimit makes any of its abbreviations read as "No Limit" in valueof.
constexpr tkw size(const char *w, const char *c, const char *also = "NOLimit") { return {w, c, tk::size, also}; }
constexpr tkw date(const char *w, const char *c) { return {w, c, tk::date}; }
constexpr tkw time(const char *w, const char *c) { return {w, c, tk::time}; }
constexpr tkw path(const char *w, const char *c) { return {w, c, tk::path, nullptr, 1, 1024}; }

// One positional operand.
struct tpos
{
    // A nullptr column goes with tk::pass: runobject stores the value in tchange::password instead
    // of a column.
    const char *col;  // nullptr: a password
    tk kind = tk::name;
    // Key operands go to tchange::keys and so into every WHERE clause; the others go to
    // tchange::sets as columns to write.
    bool key = true;       // names the object (every verb takes it)
    bool required = true;  // on define
    // Every verb by default; an operand that does not name the verb is passed over without taking
    // an operand.
    quint16 ops = 0xffff;  // verbs that take it
    int maxlen = 30;
    const char *refobj = nullptr;  // must name an existing object of this word
    // A list operand makes listcol and listitems, and apply, count and the reference checks repeat
    // their work once per item.
    bool list = false;             // a comma list: one row per item
    // dflt also clears required, so an absent operand takes the default instead of being missing.
    const char *def = nullptr;     // when absent

    constexpr tpos len(int n) const
    {
        tpos p = *this;
        p.maxlen = n;
        return p;
    }
    constexpr tpos ref(const char *o) const
    {
        tpos p = *this;
        p.refobj = o;
        return p;
    }
    constexpr tpos many() const
    {
        tpos p = *this;
        p.list = true;
        return p;
    }
    constexpr tpos dflt(const char *d) const
    {
        tpos p = *this;
        p.def = d;
        p.required = false;
        return p;
    }
    constexpr tpos as(tk k) const
    {
        tpos p = *this;
        p.kind = k;
        return p;
    }
};

// A key operand: an upper-case name of up to 30 characters, required and read by every verb.
constexpr tpos key(const char *col) { return {col}; }
// An operand of define (and of the verbs in ops) that is not part of the name.
constexpr tpos extra(const char *col, bool required, quint16 ops = opdefine)
{
    // Not a key: runobject reads it only for the verbs in ops and writes it as a column, e.g. a
    // volume's storage pool or a client option's value.
    return {col, tk::name, false, required, ops};
}
// Read on define and update, at most 64 characters, checked by goodpassword and carried in
// tchange::password.
constexpr tpos password(bool required) { return {nullptr, tk::pass, false, required, opdefine | opupdate, 64}; }

// The kinds of storage pool, whose keywords differ.
enum tpoolkind : quint8 {
    // Bit flags, so a keyword's kinds can combine them, e.g. kdisk | kseq for the migration
    // keywords.
    kdisk = 1,       // random access
    kseq = 2,        // sequential: primary, copy, active-data, container-copy
    kcontainer = 4,  // directory and cloud containers
};

struct tchange;
struct tparsed;
// The kind of the object a command names, 0 when it cannot tell.
quint8 poolkind(tcmdenv &env, top op, const tparsed &p, const tchange &c);

// One object the change verbs manage.
struct tobject
{
    // Matched by findobject with abbrev against the object word the command gives, and by
    // objectbyword exactly for refobj spellings.
    const char *word;  // reference spelling, e.g. "STGpool"
    // Looked up in the schema of the server's version; when the version lacks it, runobject
    // answers as for an unknown command.
    const char *table;
    const char *noun;  // as the server's messages name it
    // findobject passes over an object whose ops lack the verb, so another entry under the same
    // word may take it.
    quint16 ops;
    // Rights for update, rename, copy, lock and unlock, and for define and delete unless
    // makerights differs.
    quint8 rights;
    std::span<const tpos> pos;
    std::span<const tkw> kw;
    // A second object under the same word picked by a keyword value, e.g.
    // schedules by TYPE=Administrative: "TYPE Administrative"; nullptr: the default.
    const char *pick = nullptr;
    // The domain or pool read from the command and from the stored row; mayissue checks restricted
    // privileges against each.
    const char *scope = nullptr;     // column naming the domain or pool restricted privileges cover
    const char *fixed = nullptr;     // "COL=VALUE ..." set on define
    // Added to every WHERE clause, so member rows (NODE_NAME set) and the group's own row share
    // one table without mixing.
    const char *rowwhere = nullptr;  // constant condition that picks the object's own rows
    // Tables whose rows with the same key go with it and take its new name;
    // "TABLE.COL" when the table names it in another column.
    const char *cascade = nullptr;
    // Any row naming the object in one of these columns makes delete refuse with busy; tables or
    // columns the version lacks are passed over.
    const char *inuse = nullptr;  // "TABLE.COL ..." rows that keep it from being deleted
    // Run once after apply or renameorcopy writes its rows.
    const char *after = nullptr;  // statement that keeps counts right after any change
    // Updated by rename like cascade tables, but delete leaves these rows in place.
    const char *follows = nullptr;  // "TABLE.COL ..." naming it that take a new name, and stay on delete
    // Messages: %1.. positional values, %C the command, %N the noun.
    const char *defined = nullptr, *updated = nullptr, *deleted = nullptr;
    const char *exists = nullptr, *missing = nullptr, *busy = nullptr;
    // 0xff means the same as rights; rsystem (0) means only system privilege may define or delete,
    // as for storage pools and domains.
    quint8 makerights = 0xff;  // rights for define and delete when they differ from update's
    // Define skips the "already defined" check, so several rows with the same key may exist.
    bool repeats = false;      // define adds another row even when the name exists (client options)
    // Called before the keywords are read, so it sees only positional operands in the tchange.
    quint8 (*kindof)(tcmdenv &, top, const tparsed &, const tchange &) = nullptr;
};

// ---- keyword tables, one per object ----------------------------------------------------------
// clang-format off

const char *const access = "READWrite READOnly UNAVailable";
// Shared by the storage pool keyword COLlocate; the defaults name the full spelling, e.g. GROUP.
const char *const collocate = "No GRoup NODe FIlespace";

// Storage pools of every kind share one table: the pool kinds of the
// reference differ in which of these they accept, the server in its version.
const tpos stgpoolpos[] = {key("STGPOOL_NAME"), extra("DEVCLASS", false).ref("DEVclass")};
// Keywords marked only(kseq) are rejected on define for a disk pool; forkind lets them through on
// update of a disk or sequential pool, never of a container pool.
const tkw stgpoolkw[] = {
    choice("POoltype", "POOLTYPE", "PRimary COpy ACTIVEdata COPYCONtainer").dflt("PRIMARY").on(opdefine),
    choice("STGType", "STG_TYPE", "Devclass DIrectory CLoud").from(713).dflt("DEVCLASS").on(opdefine),
    text("DESCription", "DESCRIPTION"),
    choice("ACCess", "ACCESS", access).dflt("READWRITE"),
    size("MAXSIze", "MAXSIZE").dflt("No Limit"),
    yn("CRCData", "CRCDATA").from(540).dflt("NO").only(kdisk | kseq),
    name("NEXTstgpool", "NEXTSTGPOOL").ref("STGpool"),
    num("HIghmig", "HIGHMIG", 0, 100).dflt("90").only(kdisk | kseq),
    num("LOwmig", "LOWMIG", 0, 99).dflt("70").only(kdisk | kseq),
    yn("CAChe", "CACHE").dflt("NO").only(kdisk),
    num("MIGPRocess", "MIGPROCESS", 1, 999).dflt("1").only(kdisk | kseq),
    num("MIGDelay", "MIGDELAY", 0, 9999).dflt("0").only(kdisk | kseq),
    yn("MIGContinue", "MIGCONTINUE").dflt("YES").only(kdisk | kseq),
    choice("COLlocate", "COLLOCATE", collocate).dflt("GROUP").only(kseq),
    num("REClaim", "RECLAIM", 1, 100).dflt("60").only(kseq),
    num("RECLAIMPRocess", "RECLAIMPROCESS", 1, 999).from(520).dflt("1").only(kseq),
    name("RECLAIMSTGpool", "RECLAIMPOOL").ref("STGpool").only(kseq),
    choice("RECLAMATIONType", nullptr, "THRESHold SNAPlock").from(530).only(kseq),
    num("OFFSITERECLAIMLimit", "OFFSITERCLMLIMIT", 0, 99999, "NOLimit").from(520).only(kseq),
    num("MAXSCRatch", "MAXSCRATCH", 0, 100000000).dflt("0").only(kseq),
    num("REUsedelay", "REUSEDELAY", 0, 9999).dflt("0").only(kseq | kcontainer),
    text("OVFLOcation", "OVFLOCATION").only(kseq),
    choice("DATAFormat", "DATAFORMAT", "NATive NONblock NETAPPDump CELERRADump NDMPDump").from(520)
        .dflt("NATIVE").on(opdefine).only(kseq),
    names("COPYSTGpools", "COPYSTGPOOLS").from(520).only(kdisk | kseq),
    yn("COPYContinue", "COPYCONTINUE").from(520).dflt("YES").only(kdisk | kseq),
    names("ACTIVEDATApools", nullptr).from(540).only(kdisk | kseq),
    choice("AUTOCopy", nullptr, "None CLient MIGRation All").from(630).only(kdisk | kseq),
    yn("DEDUPlicate", "DEDUPLICATE").from(610).dflt("NO").only(kseq),
    num("IDENTIFYPRocess", "IDENTIFYPROCESS", 0, 50).from(610).only(kseq),
    name("PROTECTstgpool", "PROTECTSTGPOOL").from(713).ref("STGpool").only(kcontainer),
    choice("CLOUDType", "CLOUD_TYPE", "SWift V1Swift S3 AZure").from(713).on(opdefine)
        .only(kcontainer),
    path("CLOUDUrl", nullptr).from(713).only(kcontainer),
    text("IDentity", nullptr).from(713).only(kcontainer),
    pass("PAssword").from(713).only(kcontainer),
    yn("ENCRypt", nullptr).from(713).only(kcontainer),
    yn("COMPRession", nullptr).from(715).only(kcontainer),
    num("MAXWRiters", nullptr, 1, 99999, "NOLimit").from(713).only(kcontainer),
    choice("CLOUDLocation", nullptr, "OFFPREMISE ONPREMISE").from(713).only(kcontainer),
    names("PROTECTLOCalstgpools", nullptr).from(810).only(kcontainer),
    num("PROTECTPRocess", nullptr, 1, 20).from(713).only(kseq),
};

// The pool comes first and the volume name second, so the messages name the pool %1 and the volume
// %2; the name is a path, so its case is kept.
const tpos volumepos[] = {extra("STGPOOL_NAME", true).ref("STGpool"), key("VOLUME_NAME").as(tk::path).len(256)};
// FORMATsize, NUMberofvolumes and WAIT are checked on define but kept in no column; DISCARDdata is
// read only on delete.
const tkw volumekw[] = {
    choice("ACCess", "ACCESS", "READWrite READOnly UNAVailable DEStroyed OFfsite").dflt("READWRITE"),
    text("LOcation", "LOCATION"),
    num("FORMATsize", nullptr, 1, 999999999).on(opdefine),
    num("NUMberofvolumes", nullptr, 1, 9999).from(530).on(opdefine),
    yn("WAIT", nullptr).on(opdefine),
    yn("DISCARDdata", nullptr).on(opdelete),
};

// A domain is named by one key; its cascade removes the policy sets, classes, copy groups,
// schedules and associations under it.
const tpos domainpos[] = {key("DOMAIN_NAME")};
const tkw domainkw[] = {
    text("DESCription", "DESCRIPTION"),
    num("BACKRETention", "BACKRETENTION", 0, 9999).dflt("30"),
    num("ARCHRETention", "ARCHRETENTION", 0, 30000).dflt("365"),
    names("ACTIVEDESTination", "ACTIVEDESTINATION").from(540),
};

// The domain key names an existing domain, so runobject's positional reference check refuses a set
// in an unknown domain.
const tpos policysetpos[] = {key("DOMAIN_NAME").ref("DOmain"), key("SET_NAME")};
// Shared by every object whose only keyword is its description.
const tkw describedkw[] = {text("DESCription", "DESCRIPTION")};

// refexists fills the domain when it checks the set, so the set must exist in the same domain.
const tpos mgmtclasspos[] = {key("DOMAIN_NAME").ref("DOmain"), key("SET_NAME").ref("POlicyset"), key("CLASS_NAME")};
const tkw mgmtclasskw[] = {
    text("DESCription", "DESCRIPTION"),
    choice("SPACEMGTECHnique", "SPACEMGTECHNIQUE", "AUTOmatic SELective NONE").dflt("NONE"),
    num("AUTOMIGNonuse", "AUTOMIGNONUSE", 0, 9999).dflt("0"),
    yn("MIGREQUIRESBkup", "MIGREQUIRESBKUP").dflt("YES"),
    name("MIGDESTination", "MIGDESTINATION").ref("STGpool").dflt("SPACEMGPOOL"),
};

// The copy group name defaults to STANDARD, so a command may give only domain, set and class.
const tpos copygrouppos[] = {key("DOMAIN_NAME").ref("DOmain"), key("SET_NAME").ref("POlicyset"),
                             key("CLASS_NAME").ref("MGmtclass"), key("COPYGROUP_NAME").dflt("STANDARD")};
// Type has no column and the backup object has no pick, so TYPE=Backup is checked here and kept
// nowhere.
const tkw bucopykw[] = {
    choice("Type", nullptr, "Backup Archive"),
    name("DESTination", "DESTINATION").ref("STGpool").req().on(opdefine | opupdate),
    num("FREQuency", "FREQUENCY", 0, 9999).dflt("0"),
    num("VERExists", "VEREXISTS", 1, 9999, "NOLimit").dflt("2"),
    num("VERDeleted", "VERDELETED", 0, 9999, "NOLimit").dflt("1"),
    num("RETExtra", "RETEXTRA", 0, 9999, "NOLimit").dflt("30"),
    num("RETOnly", "RETONLY", 0, 9999, "NOLimit").dflt("60"),
    choice("MODE", "MODE", "MODified ABSolute").dflt("MODIFIED"),
    choice("SERialization", "SERIALIZATION", "SHRSTatic STatic SHRDYnamic DYnamic").dflt("SHRSTATIC"),
    name("TOCDestination", "TOC_DESTINATION").ref("STGpool"),
    yn("REPlace", nullptr).on(opcopy),
};
// Type is required: the archive object is picked by TYPE=Archive, and this entry marks the keyword
// as seen for the define check.
const tkw arcopykw[] = {
    choice("Type", nullptr, "Backup Archive").req(),
    name("DESTination", "DESTINATION").ref("STGpool").req(),
    num("RETVer", "RETVER", 0, 30000, "NOLimit").dflt("365"),
    choice("RETInit", "RETINIT", "CREation EVent").dflt("CREATION"),
    choice("MODE", nullptr, "ABSolute"),
    num("RETMin", "RETMIN", 0, 30000).dflt("365"),
    choice("SERialization", "SERIALIZATION", "SHRSTatic STatic SHRDYnamic DYnamic").dflt("SHRSTATIC"),
};

// Shared by the client, administrative and retention schedules.
const char *const days = "ANY WEEKDay WEEKEnd SUnday Monday TUesday Wednesday THursday Friday SAturday";
// Client schedules belong to a domain; their cascade removes their associations.
const tpos clischedpos[] = {key("DOMAIN_NAME").ref("DOmain"), key("SCHEDULE_NAME")};
// Defaults apply only on define: a new schedule without STARTDate starts TODAY at NOW, with a
// period of one day.
const tkw clischedkw[] = {
    choice("Type", nullptr, "Client Administrative"),
    text("DESCription", "DESCRIPTION"),
    choice("ACTion", "ACTION", "Incremental Selective Archive REStore RETrieve IMAGEBACkup IMAGEREStore Command "
                               "Macro Backup").dflt("INCREMENTAL"),
    choice("SUBACTion", "SUBACTION", "FASTBack SYSTEMSTate VApp VM").from(620),
    text("OPTions", "OPTIONS", 512),
    text("OBJects", "OBJECTS", 512),
    num("PRIority", "PRIORITY", 1, 10).dflt("5"),
    date("STARTDate", "STARTDATE").dflt("TODAY"),
    time("STARTTime", "STARTTIME").dflt("NOW"),
    num("DURation", "DURATION", 1, 999).dflt("1"),
    choice("DURUnits", "DURUNITS", "Minutes Hours Days INDefinite").dflt("HOURS"),
    choice("SCHEDStyle", "SCHED_STYLE", "Classic Enhanced").dflt("CLASSIC"),
    num("PERiod", "PERIOD", 1, 999).dflt("1"),
    choice("PERUnits", "PERUNITS", "Hours Days Weeks Months Years Onetime").dflt("DAYS"),
    choice("DAYofweek", "DAYOFWEEK", days).dflt("ANY"),
    text("MONth", "ENH_MONTH"),
    text("DAYOFMonth", "DAYOFMONTH"),
    text("WEEKofmonth", "WEEKOFMONTH"),
    date("EXPiration", "EXPIRATION").dflt("NEVER"),
    yn("REPlace", nullptr).on(opcopy),
};
// Administrative schedules have one key and no domain, so their rights need system privilege.
const tpos admschedpos[] = {key("SCHEDULE_NAME")};
// CMD is the command the schedule runs, required on define together with TYPE=Administrative.
const tkw admschedkw[] = {
    choice("Type", nullptr, "Client Administrative").req(),
    text("CMD", "COMMAND", 512).req(),
    yn("ACTIVE", "ACTIVE").dflt("NO"),
    text("DESCription", "DESCRIPTION"),
    num("PRIority", "PRIORITY", 1, 10).dflt("5"),
    date("STARTDate", "STARTDATE").dflt("TODAY"),
    time("STARTTime", "STARTTIME").dflt("NOW"),
    num("DURation", "DURATION", 1, 999).dflt("1"),
    choice("DURUnits", "DURUNITS", "Minutes Hours Days INDefinite").dflt("HOURS"),
    choice("SCHEDStyle", "SCHED_STYLE", "Classic Enhanced").dflt("CLASSIC"),
    num("PERiod", "PERIOD", 1, 999).dflt("1"),
    choice("PERUnits", "PERUNITS", "Hours Days Weeks Months Years Onetime").dflt("DAYS"),
    choice("DAYofweek", "DAYOFWEEK", days).dflt("ANY"),
    text("MONth", "ENH_MONTH"),
    text("DAYOFMonth", "DAYOFMONTH"),
    text("WEEKofmonth", "WEEKOFMONTH"),
    date("EXPiration", "EXPIRATION").dflt("NEVER"),
    num("MAXRUNtime", nullptr, 0, 1440),
    yn("REPlace", nullptr).on(opcopy),
};

// The node operand is a comma list, so one command associates or removes several nodes, one row
// each.
const tpos assocpos[] = {key("DOMAIN_NAME").ref("DOmain"), key("SCHEDULE_NAME").ref("SCHedule"),
                         key("NODE_NAME").len(64).ref("NOde").many()};

const char *const yesnodefault = "Yes No SERVEROnly";
// The password is a required second positional on register; update takes it too, but not as a key.
const tpos nodepos[] = {key("NODE_NAME").len(64), password(true)};
// Keywords with from() are rejected on servers of lower versions; REPLSTate and REPLMode are
// update only.
const tkw nodekw[] = {
    text("CONtact", "CONTACT"),
    name("DOmain", "DOMAIN_NAME").ref("DOmain").dflt("STANDARD"),
    choice("COMPression", "COMPRESSION", "Client Yes No").dflt("CLIENT"),
    yn("ARCHDELete", "ARCHDELETE").dflt("YES"),
    yn("BACKDELete", "BACKDELETE").dflt("NO"),
    name("CLOptset", "OPTION_SET").ref("CLOptset"),
    choice("FORCEPwreset", nullptr, "No Yes"),
    choice("Type", "NODETYPE", "Client NAS Server").dflt("CLIENT").on(opdefine),
    text("URL", "URL", 200),
    num("MAXNUMMP", "MAX_MP_ALLOWED", 0, 999).dflt("1"),
    yn("KEEPMP", "KEEP_MP").dflt("NO"),
    choice("AUTOFSRename", "AUTO_FS_RENAME", "No Yes Client").dflt("NO"),
    choice("VALIdateprotocol", "VALIDATEPROTOCOL", "No Dataonly All").dflt("NO"),
    text("TCPNAme", "TCP_NAME", 64).from(520),
    text("TCPADdress", "TCP_ADDRESS", 64).from(520),
    num("TXNGroupmax", "TXNGROUPMAX", 0, 65000).from(520).dflt("0"),
    choice("DATAWritepath", "DATAWRITEPATH", "ANY LAN LANFree").from(520).dflt("ANY"),
    choice("DATAReadpath", "DATAREADPATH", "ANY LAN LANFree").from(520).dflt("ANY"),
    choice("SESSIONINITiation", "SESSION_INITIATION", "Clientorserver SERVEROnly").from(530)
        .dflt("CLIENTORSERVER"),
    text("HLAddress", "CLIENT_HLA", 64).from(530),
    text("LLAddress", "CLIENT_LLA", 32).from(530),
    text("EMAILaddress", "EMAIL_ADDRESS", 64).from(540),
    choice("DEDUPlication", "DEDUPLICATION", "SERVEROnly CLIENTOrserver").from(610).dflt("SERVERONLY"),
    choice("BKREPLRuledefault", "BKREPL_RULE_DEFAULT", "ALL_DATA ACTIVE_DATA ALL_DATA_HIGH_PRIORITY "
                                                        "ACTIVE_DATA_HIGH_PRIORITY DEFAULT NONE").from(630),
    choice("ARREPLRuledefault", "ARREPL_RULE_DEFAULT", "ALL_DATA ALL_DATA_HIGH_PRIORITY DEFAULT NONE").from(630),
    choice("SPREPLRuledefault", "SPREPL_RULE_DEFAULT", "ALL_DATA ALL_DATA_HIGH_PRIORITY DEFAULT NONE").from(630),
    choice("REPLSTate", "REPL_STATE", "ENabled DISabled").from(630).on(opupdate),
    choice("REPLMode", "REPL_MODE", "SEnd RECeive SYNCSEnd SYNCRECeive NONE").from(630).on(opupdate),
    choice("AUTHentication", "AUTHENTICATION", "LOcal LDap").from(710).dflt("LOCAL"),
    num("PASSExp", "PASSEXP", 0, 9999),
    choice("SSLrequired", "SSL_REQUIRED", "Yes No Default SERVEROnly").from(710).upto(812),
    choice("SESSIONSECurity", "SESSION_SECURITY", "STRict TRANSitional").from(812).dflt("TRANSITIONAL"),
    choice("SPLITLARGEObjects", nullptr, "Yes No").from(710),
    name("USerid", nullptr, 64).on(opdefine),
    choice("BACKUPINITiation", nullptr, "All ROOT").from(620),
    choice("ROLEOVERRIDE", nullptr, "Client Server Other Usereported").from(630),
    choice("RECOVERDamaged", nullptr, "Yes No").from(711),
    choice("SYNCldapdelete", nullptr, "Yes No").from(717).on(opupdate | opdelete | oprename),
    choice("DECOMMissioned", nullptr, "No").from(714).on(opupdate),
};

// Same layout as nodes: name and required password.
const tpos adminpos[] = {key("ADMIN_NAME").len(64), password(true)};
// rself lets an administrator without system privilege update his own entry only.
const tkw adminkw[] = {
    text("CONtact", "CONTACT"),
    choice("FORCEPwreset", nullptr, "No Yes"),
    num("PASSExp", "PASSEXP", 0, 9999),
    text("EMAILaddress", "EMAIL_ADDRESS", 64).from(540),
    choice("AUTHentication", "AUTHENTICATION", "LOcal LDap").from(710).dflt("LOCAL"),
    choice("SSLrequired", "SSL_REQUIRED", "Yes No Default SERVEROnly").from(710).upto(812),
    choice("SESSIONSECurity", "SESSION_SECURITY", "STRict TRANSitional").from(812).dflt("TRANSITIONAL"),
    choice("ALERT", nullptr, "Yes No").from(710),
    choice("SYNCldapdelete", nullptr, "Yes No").from(717).on(opupdate | opdelete | oprename),
};

// Device classes of every device type share one table, as storage pools do.
const tpos devclasspos[] = {key("DEVCLASS_NAME")};
// One table for every device type: the keywords do not depend on DEVType here.
const tkw devclasskw[] = {
    choice("DEVType", "DEVTYPE", "3570 3590 3592 4MM 8MM CENTERA DLT DTF ECARTridge FILE GENERICtape LTO NAS "
                                 "OPtical QIC REMOVABLEfile SERVER VOLSAFE WORM CLOUD").req().on(opdefine),
    text("FORMAT", "FORMAT", 32).dflt("DRIVE"),
    text("ESTCAPacity", "CAPACITY", 32),
    text("MOUNTLimit", "MOUNTLIMIT", 8).dflt("DRIVES"),
    num("MOUNTWait", "MOUNTWAIT", 0, 9999).dflt("60"),
    num("MOUNTRetention", "MOUNTRETENTION", 0, 9999).dflt("60"),
    text("PREFIX", "PREFIX", 8).dflt("ADSM"),
    name("LIBRary", "LIBRARY_NAME").ref("LIBRary"),
    text("DIRectory", "DIRECTORY", 1400),
    name("SERVERName", "SERVERNAME", 64).ref("SERver"),
    num("RETRYPeriod", "RETRYPERIOD", 0, 9999).dflt("10"),
    num("RETRYInterval", "RETRYINTERVAL", 1, 9999).dflt("30"),
    yn("SHAREd", "SHARED").dflt("NO"),
    text("HLAddress", "HLADDRESS", 64),
    text("MINCAPacity", "MINCAPACITY", 32),
    yn("WORM", "WORM").dflt("NO"),
    num("SCALECAPacity", "SCALECAPACITY", 0, 100).dflt("100"),
    text("UNIT", "UNIT", 8),
    choice("DRIVEEncryption", "DRIVE_ENCRYPTION", "ON OFF ALLOW EXTERNAL").from(550),
    choice("LBProtect", "LBPROTECT", "READWrite WRITEOnly No").from(630).dflt("NO"),
    text("MAXCAPacity", nullptr, 32),
};

// Libraries are named by one key; drives and device classes naming them keep them from being
// deleted.
const tpos librarypos[] = {key("LIBRARY_NAME")};
// LIBType is required on define and cannot be changed by update.
const tkw librarykw[] = {
    choice("LIBType", "LIBRARY_TYPE", "MANUAL SCSI 349X ACSLS EXTERNAL SHARED VTL ZOSMEDIA FILE").req().on(opdefine),
    num("ACSID", "ACS_ID", 0, 126),
    num("PRIVATECATegory", "PRIVATE_CATEGORY", 1, 65279),
    num("SCRATCHCATegory", "SCRATCH_CATEGORY", 1, 65279),
    num("WORMSCRATCHCATegory", "WORM_SCRATCH_CATEGORY", 1, 65279).from(520),
    path("EXTERNALManager", "EXTERNAL_MGR"),
    yn("SHAREd", "SHARED").dflt("NO"),
    yn("LANFREE", "LANFREE"),
    yn("OBEYMOUNTretention", "OBEYMOUNTRETENTION"),
    name("PRIMarylibmanager", "PRIMARY_LIB_MGR", 64).ref("SERver"),
    text("WWN", "WWN", 32),
    text("SERial", "SERIAL", 64).dflt("AUTODETECT"),
    choice("AUTOLabel", "AUTOLABEL", "No Yes OVERWRITE").dflt("NO"),
    yn("RESETDrives", "RESETDRIVES").from(540).dflt("YES"),
    yn("RELABELSCRatch", "RELABELSCRATCH").from(550).dflt("NO"),
    yn("ACSLOCKDrive", nullptr),
    yn("ACSQUICKInit", nullptr),
    num("ACSTIMEoutx", nullptr, 1, 10000),
};

// A drive is keyed by its library and name; the library must exist.
const tpos drivepos[] = {key("LIBRARY_NAME").ref("LIBRary"), key("DRIVE_NAME")};
// SERial defaults to AUTODETECT on servers from 510 up.
const tkw drivekw[] = {
    text("SERial", "DRIVE_SERIAL", 64).from(510).dflt("AUTODETECT"),
    yn("ONLine", "ONLINE").dflt("YES"),
    text("ELEMent", "ELEMENT", 16),
    text("ACSDRVID", "ACS_DRIVE_ID", 32),
    text("CLEANFREQuency", "CLEAN_FREQ", 16).dflt("NONE"),
    text("WWN", nullptr, 32),
};

// A path is keyed by source and destination names, each up to 64 characters.
const tpos pathpos[] = {key("SOURCE_NAME").len(64), key("DESTINATION_NAME").len(64)};
// SRCType and DESTType are required on define, update and delete, because the define loop asks for
// required keywords only on define, and runobject reads them on the other verbs too.
const tkw pathkw[] = {
    choice("SRCType", "SOURCE_TYPE", "DATAMover SERVer").req().on(opdefine | opupdate | opdelete),
    choice("DESTType", "DESTINATION_TYPE", "DRive LIBRary").req().on(opdefine | opupdate | opdelete),
    name("LIBRary", "LIBRARY_NAME").ref("LIBRary").on(opdefine | opupdate | opdelete),
    choice("AUTODetect", nullptr, "No Yes"),
    path("DEVIce", "DEVICE"),
    path("EXTERNALManager", "EXTERNAL_MANAGER"),
    text("LUN", "LUN", 32),
    num("INItiator", "INITIATOR_ID", 0, 255),
    path("DIRectory", "DIRECTORY"),
    yn("ONLine", "ONLINE").dflt("YES"),
};

// A data mover is named by one key of up to 64 characters.
const tpos datamoverpos[] = {key("MOVER_NAME").len(64)};
// The password keyword is required but has no column, so it is checked and kept nowhere.
const tkw datamoverkw[] = {
    choice("Type", "TYPE", "NAS SCSI NASCLUSTER NASVSERVER").req().on(opdefine),
    text("HLAddress", "HL_ADDRESS", 64).req(),
    text("LLAddress", "LL_ADDRESS", 32).dflt("10000"),
    text("USERid", "USER_NAME", 64).req(),
    pass("PAssword").req(),
    choice("DATAFormat", "DATA_FORMAT", "NETAPPDump CELERRADump NDMPDump").req(),
    yn("ONLine", "ONLINE").dflt("YES"),
    text("WWN", nullptr, 32),
    text("SERial", nullptr, 64),
    text("COPYThreads", nullptr, 8),
};

// A server definition is named by one key; renaming it updates its group memberships.
const tpos serverpos[] = {key("SERVER_NAME").len(64)};
// Both password keywords have no column and are only checked by goodpassword.
const tkw serverkw[] = {
    pass("SERVERPAssword"),
    pass("PAssword"),
    text("HLAddress", "HL_ADDRESS", 64),
    text("LLAddress", "LL_ADDRESS", 32),
    choice("COMMmethod", "COMM_METHOD", "TCPIP").dflt("TCPIP"),
    text("URL", "URL", 200),
    text("DESCription", "DESCRIPTION"),
    yn("CROSSDefine", nullptr),
    yn("ALLOWReplace", "ALLOW_REPLACE").dflt("NO"),
    text("NODEName", "NODE_NAME", 64),
    choice("VALIdateprotocol", nullptr, "No All"),
    num("DELgraceperiod", nullptr, 0, 9999),
    yn("SSL", "SSL").from(630).dflt("NO"),
    choice("SESSIONSECurity", "SESSION_SECURITY", "STRict TRANSitional").from(812),
    choice("TRANSFERMethod", nullptr, "Tcpip Fasp").from(720),
    yn("FORCESync", nullptr),
};

// A server group is named by one key; its members live in GROUP_MEMBER.
const tpos servergrouppos[] = {key("GROUP_NAME")};
// The member operand is a comma list of defined servers, one row per member.
const tpos grpmemberpos[] = {key("GROUP_NAME").ref("SERVERGRoup"), key("MEMBER_NAME").len(64).ref("SERver").many()};

// The second operand is the script's command line of up to 1200 characters; scriptline writes it
// into SCRIPTS from the second positional.
const tpos scriptpos[] = {key("NAME"), extra("", false, opdefine | opupdate).as(tk::text).len(1200)};
// Line is read on define, update and delete; runobject deletes a single line when DELETE SCRIPT
// gives it.
const tkw scriptkw[] = {
    text("DESCription", "DESCRIPTION"),
    num("Line", nullptr, 1, 99999).on(opdefine | opupdate | opdelete),
    path("File", nullptr).on(opdefine),
};

// Profiles take the defining server as their configuration manager in apply.
const tpos profilepos[] = {key("PROFILE_NAME")};
const tkw profilekw[] = {text("DESCription", "DESCRIPTION")};

// An option set is named by one key; nodes naming it keep it from being deleted.
const tpos cloptsetpos[] = {key("OPTIONSET_NAME").len(64)};
// The third operand is the option's value, required and kept as text up to 1024 characters.
const tpos clientoptpos[] = {key("OPTIONSET_NAME").len(64).ref("CLOptset"), key("OPTION_NAME").len(64),
                             extra("OPTION_VALUE", true).as(tk::text).len(1024)};
// SEQnumber is read on define and delete only.
const tkw clientoptkw[] = {
    yn("Force", "FORCE").dflt("NO"),
    num("SEQnumber", "SEQNUMBER", 0, 9999).on(opdefine | opdelete),
};

// Machines of disaster recovery; their characteristics, instructions and media go with them.
const tpos machinepos[] = {key("MACHINE_NAME").len(64)};
const tkw machinekw[] = {
    text("DESCription", "DESCRIPTION"),
    text("BUilding", "BUILDING", 16),
    text("FLoor", "FLOOR", 16),
    text("ROom", "ROOM", 16),
    num("PRIority", "PRIORITY", 1, 99).dflt("50"),
    choice("ADSMServer", nullptr, "Yes No"),
};

// Recovery media are named by one key; a machine naming them keeps them.
const tpos recmediapos[] = {key("RECMEDIA_NAME")};
const tkw recmediakw[] = {
    text("VOLumenames", "VOLUMES", 1024),
    text("DESCription", "DESCRIPTION"),
    text("LOcation", "LOCATION"),
    choice("Type", "TYPE", "BOot OTher").dflt("OTHER"),
    text("PROduct", "PRODUCT", 16),
    text("PRODUCTInfo", "PRODUCT_INFO"),
};

// File space and path are required on define and update and keep their case as paths.
const tpos vfspos[] = {key("NODE_NAME").len(64).ref("NOde"), key("VIRTUAL_FS_NAME").as(tk::path).len(1024),
                       extra("FILESPACE_NAME", true, opdefine | opupdate).as(tk::path).len(1024),
                       extra("PATH", true, opdefine | opupdate).as(tk::path).len(1024)};
// NAMEType is checked and kept nowhere.
const tkw vfskw[] = {choice("NAMEType", nullptr, "SERVER HEXadecimal")};

// Group and member objects share one table; the member tables' rowwhere keeps them apart.
const tpos collocgrouppos[] = {key("COLLOCGROUP_NAME")};
const tpos collocmemberpos[] = {key("COLLOCGROUP_NAME").ref("COLLOCGroup"), key("NODE_NAME").len(64).ref("NOde").many()};
const tpos nodegrouppos[] = {key("NODEGROUP_NAME")};
const tpos nodegroupmemberpos[] = {key("NODEGROUP_NAME").ref("NODEGroup"), key("NODE_NAME").len(64).ref("NOde").many()};

// The node operand may list several nodes; each gets its own row with the same set name.
const tpos backupsetpos[] = {key("NODE_NAME").len(64).ref("NOde").many(), key("BACKUPSET_NAME").len(64)};
// DEVclass and VOLumes are required on define; the date and type keywords are read only on delete.
const tkw backupsetkw[] = {
    name("DEVclass", "DEVCLASS").ref("DEVclass").req().on(opdefine),
    text("VOLumes", nullptr, 1024).req().on(opdefine),
    num("RETention", "RETENTION", 0, 30000, "NOLimit").dflt("365"),
    text("DESCription", "DESCRIPTION"),
    choice("DATAType", nullptr, "FILE IMAGE APPL ALL"),
    choice("TOC", nullptr, "No Preferred Yes"),
    name("TOCMGmtclass", nullptr),
    date("BEGINDate", nullptr).on(opdelete),
    date("ENDDate", nullptr).on(opdelete),
    choice("WHEREDATAType", nullptr, "FILE IMAGE APPL ALL").on(opdelete),
};

// The directory operand is a comma list of paths, one row per directory.
const tpos stgpooldirpos[] = {key("STGPOOL_NAME").ref("STGpool"), key("DIR_NAME").as(tk::path).len(1024).many()};
// ACCess is read on update only and Wait on define only.
const tkw stgpooldirkw[] = {
    choice("ACCess", "ACCESS", "READWrite READOnly UNAVailable DEStroyed").dflt("READWRITE").on(opupdate),
    yn("Wait", nullptr).on(opdefine),
};

// The second operand is the target pool of a tiering rule, the pool the
// other kinds work on.
const tpos stgrulepos[] = {key("RULENAME"), extra("TGTPOOL", false).ref("STGpool")};
// ACTiontype is fixed at define; tgtpool is moved to srcpool by the object's after statement for
// the rule kinds that work on one pool.
const tkw stgrulekw[] = {
    choice("ACTiontype", "ACTIONTYPE", "TIERBYAge TIERBYState NOTiering AUDit GENERATEDEDUPstats GENDEDUPStats "
                                       "RECLAIM COPY").req().on(opdefine),
    names("SRCPools", "SRCPOOLS"),
    name("TGTPool", "TGTPOOL").ref("STGpool"),
    name("DESTination", "DESTINATION").ref("STGpool"),
    num("DELAY", "DELAY", 0, 9999),
    time("STARTTime", "STARTTIME").dflt("NOW"),
    num("DURation", "DURATION", 1, 9999, "NOLimit"),
    num("MAXProcess", "MAXPROCESS", 1, 99).dflt("8"),
    yn("ACTIVE", "ACTIVE").dflt("YES"),
    text("DESCription", "DESCRIPTION"),
    choice("AUDITType", nullptr, "Extent"),
    choice("AUDITLevel", nullptr, "1 5"),
    num("RECLaimdelay", nullptr, 0, 9999).from(816),
    num("TIERDelay", "DELAY", 0, 9999),
    num("PCTUnused", nullptr, 0, 100).from(816),
};

// The third operand lists the nodes of a subrule, up to 2048 characters.
const tpos subrulepos[] = {key("PARENTRULENAME").ref("STGRule"), key("SUBRULENAME"),
                           extra("NODENAME", false).as(tk::names).len(2048)};
// TIERDelay and DELay both write the DELAY column; the add and remove keywords are read on update
// only.
const tkw subrulekw[] = {
    choice("ACTiontype", "ACTION_TYPE", "TIERBYAge TIERBYState NOTiering").req().on(opdefine | opupdate),
    name("NODEname", "NODENAME", 64).ref("NOde"),
    path("FIlespace", "PATTERN"),
    name("TARGETSTGpool", nullptr).ref("STGpool"),
    num("TIERDelay", "DELAY", 0, 9999),
    text("ADDNodes", nullptr, 2048).on(opupdate),
    text("ADDFilespaces", nullptr, 2048).on(opupdate),
    text("REMNodes", nullptr, 2048).on(opupdate),
    text("REMFilespaces", nullptr, 2048).on(opupdate),
    choice("NAMEType", nullptr, "SERVER UNIcode FSID"),
    choice("CODEType", nullptr, "BOTH UNIcode NONUNIcode"),
    num("FSID", "FSID", 1, 999999),
    num("DELay", "DELAY", 0, 9999),
    num("MAXProcess", "MAXPROCESS", 1, 99),
};

// The operands after the name have no column: runobject checks them by kind and names them in
// messages by position.
const tpos retrulepos[] = {key("NAME").len(64),
                           extra("", true).as(tk::names).len(2048),
                           extra("", false).as(tk::text).len(2048),
                           extra("", false, opupdate).as(tk::name),   // ADD or REMOVE
                           extra("", false, opupdate).as(tk::name),   // CLIENT
                           extra("", false, opupdate).as(tk::names).len(2048),
                           extra("", false, opupdate).as(tk::text).len(2048)};
// ACTive writes ACTIVE; the after statement of retention rules copies it into the table's other
// column.
const tkw retrulekw[] = {
    text("DESCription", "DESCRIPTION"),
    choice("FREQuency", "FREQUENCY", "Daily Weekly Monthly Quarterly Yearly ONETime Once").dflt("MONTHLY"),
    time("STARTTime", "START_TIME"),
    date("STARTDate", nullptr),
    choice("SCHEDStyle", nullptr, "Classic Enhanced"),
    choice("DAYofweek", nullptr, days),
    text("MONth", nullptr),
    text("DAYOFMonth", nullptr),
    text("WEEKofmonth", nullptr),
    yn("ACTive", "ACTIVE").dflt("YES"),
    num("RETention", "RETDAYS", 0, 30000, "NOLimit"),
    choice("TYPE", "TYPE", "FULL SNAPSHOT").dflt("FULL"),
    choice("NAMEType", nullptr, "SERVER UNIcode FSID"),
    choice("CODEType", nullptr, "BOTH UNIcode NONUNIcode"),
};

// The key is a number: runobject accepts 0 up to the largest int for numeric positionals.
const tpos retsetpos[] = {key("ID").as(tk::num)};
// Retention sets can only be updated or deleted, never defined here.
const tkw retsetkw[] = {
    num("RETention", "RETPERIOD", 0, 30000, "NOLimit"),
    text("DESCription", "DESCR"),
};

// The activity is a required second operand on define, and a keyword on update.
const tpos statthreshpos[] = {key("NAME").len(48), extra("ACTIVITY", true).len(64)};
// Condition is kept as typed (full spelling); the object's after statement turns it into its
// number.
const tkw statthreshkw[] = {
    name("Activity", "ACTIVITY", 64).on(opupdate),
    choice("Condition", "CONDITION", "EXists GT GE LT LE EQual"),
    num("Value", "VALUE", 0, 999999999),
    choice("STatus", "REPORT_STATUS", "Normal Warning Error").dflt("NORMAL"),
};

// The message operand may list several names, one row each.
const tpos alerttrigpos[] = {key("MSGNAME").many()};
// ADDadmin and DELadmin are update-only and kept in no column.
const tkw alerttrigkw[] = {
    choice("CATegory", "CATEGORY", "APplication INventory CLient DEvice OTher SErver STorage SYstems").dflt("SERVER"),
    names("ADmin", "ADMIN"),
    names("ADDadmin", nullptr).on(opupdate),
    names("DELadmin", nullptr).on(opupdate),
};

// The verbs: which words act on which objects, and what each does.
struct tverb
{
    // Reference spelling: typed verbs are matched with abbrev.
    const char *word;
    top op;
};
// runchange takes the first entry the typed verb abbreviates; REGister and REMove map to define
// and delete, and runchange keeps them for nodes and administrators.
const tverb verbs[] = {
    {"DEFine", opdefine},   {"REGister", opdefine}, {"UPDate", opupdate},  {"DELete", opdelete},
    {"REMove", opdelete},   {"REName", oprename},   {"COPy", opcopy},      {"LOCk", oplock},
    {"UNLOCK", opunlock},
};

// Define, update and delete, the verbs most objects take.
constexpr quint16 dud = opdefine | opupdate | opdelete;
// Recounts every domain's nodes after a node or domain change, so NUM_NODES follows registrations,
// removals and domain moves.
const char *const nodecount =
    "UPDATE domains SET num_nodes=(SELECT count(*) FROM nodes WHERE nodes.domain_name=domains.domain_name)";

// Who may: the reference's privilege classes. Verbs each object takes.
const tobject objects[] = {
    {.word = "STGpool", .table = "STGPOOLS", .noun = "Storage pool", .ops = dud | oprename,
     .rights = rstorage, .pos = stgpoolpos, .kw = stgpoolkw, .scope = "STGPOOL_NAME",
     .fixed = "EST_CAPACITY_MB=0 PCT_UTILIZED=0 PCT_MIGR=0 PCT_LOGICAL=100 MIGR_RUNNING=NO MIGR_MB=0 "
              "MIGR_SECONDS=0 RECL_RUNNING=NO TOTAL_SPACE_MB=0",
     .cascade = "STGPOOL_DIRS VOLUMES", .inuse = "VOLUMES.STGPOOL_NAME CONTAINERS.STGPOOL_NAME",
     .after = "UPDATE devclasses SET stgpool_count=(SELECT count(*) FROM stgpools WHERE devclass=devclass_name)",
     .defined = "ANR2200I Storage pool %1 defined (device class %2).", .updated = "ANR2202I Storage pool %1 updated.",
     .deleted = "ANR2201I Storage pool %1 deleted.", .exists = "ANR2199E %C: Storage pool %1 is already defined.",
     .missing = "ANR2189E %C: Storage pool %1 is not defined.",
     .busy = "ANR2206E %C: Storage pool %1 still contains at least one volume.", .makerights = rsystem,
     .kindof = poolkind},
    {.word = "Volume", .table = "VOLUMES", .noun = "Volume", .ops = dud, .rights = rstorage,
     .pos = volumepos, .kw = volumekw, .scope = "STGPOOL_NAME",
     .fixed = "EST_CAPACITY_MB=0 PCT_UTILIZED=0 STATUS=EMPTY PCT_RECLAIM=0 SCRATCH=NO ERROR_STATE=NO NUM_SIDES=1 "
              "TIMES_MOUNTED=0 WRITE_PASS=1 WRITE_ERRORS=0 READ_ERRORS=0",
     .cascade = "VOLUMEUSAGE",
     .after = "UPDATE volumes SET devclass_name=(SELECT devclass FROM stgpools WHERE "
              "stgpools.stgpool_name=volumes.stgpool_name) WHERE devclass_name IS NULL",
     .defined = "ANR2206I Volume %2 defined in storage pool %1.", .updated = "ANR2207I Volume %1 updated.",
     .deleted = "ANR2208I Volume %1 deleted from storage pool.",
     .exists = "ANR1408E %C: Volume %2 is already defined.", .missing = "ANR2034E %C: No match found using this criteria."},
    {.word = "DOmain", .table = "DOMAINS", .noun = "Policy domain", .ops = dud | opcopy, .rights = rpolicy,
     .pos = domainpos, .kw = domainkw, .scope = "DOMAIN_NAME", .fixed = "NUM_NODES=0",
     .cascade = "POLICYSETS MGMTCLASSES BU_COPYGROUPS AR_COPYGROUPS CLIENT_SCHEDULES ASSOCIATIONS",
     .inuse = "NODES.DOMAIN_NAME", .after = nodecount,
     .defined = "ANR1500I Policy domain %1 defined.", .updated = "ANR1503I Policy domain %1 updated.",
     .deleted = "ANR1501I Policy domain %1 deleted.", .exists = "ANR1504E %C: Policy domain %1 is already defined.",
     .missing = "ANR1505E %C: Policy domain %1 is not defined.",
     .busy = "ANR1506E %C: Policy domain %1 still has nodes registered.", .makerights = rsystem},
    {.word = "POlicyset", .table = "POLICYSETS", .noun = "Policy set", .ops = dud | opcopy, .rights = rpolicy,
     .pos = policysetpos, .kw = describedkw, .scope = "DOMAIN_NAME",
     .cascade = "MGMTCLASSES BU_COPYGROUPS AR_COPYGROUPS",
     .defined = "ANR1510I Policy set %2 defined in policy domain %1.",
     .updated = "ANR1513I Policy set %2 updated in policy domain %1.",
     .deleted = "ANR1511I Policy set %2 deleted from policy domain %1.",
     .exists = "ANR1514E %C: Policy set %2 is already defined in policy domain %1.",
     .missing = "ANR1515E %C: Policy set %2 is not defined in policy domain %1."},
    {.word = "MGmtclass", .table = "MGMTCLASSES", .noun = "Management class", .ops = dud | opcopy,
     .rights = rpolicy, .pos = mgmtclasspos, .kw = mgmtclasskw, .scope = "DOMAIN_NAME", .fixed = "DEFAULTMC=No",
     .cascade = "BU_COPYGROUPS AR_COPYGROUPS",
     .defined = "ANR1520I Management class %3 defined in policy domain %1, set %2.",
     .updated = "ANR1523I Management class %3 updated in policy domain %1, set %2.",
     .deleted = "ANR1521I Management class %3 deleted from policy domain %1, set %2.",
     .exists = "ANR1524E %C: Management class %3 is already defined in policy domain %1, set %2.",
     .missing = "ANR1525E %C: Management class %3 is not defined in policy domain %1, set %2."},
    {.word = "COpygroup", .table = "BU_COPYGROUPS", .noun = "Backup copy group", .ops = dud, .rights = rpolicy,
     .pos = copygrouppos, .kw = bucopykw, .scope = "DOMAIN_NAME",
     .defined = "ANR1530I Backup copy group %4 defined in policy domain %1, set %2, management class %3.",
     .updated = "ANR1532I Backup copy group %4 updated in policy domain %1, set %2, management class %3.",
     .deleted = "ANR1531I Backup copy group %4 deleted from policy domain %1, set %2, management class %3.",
     .exists = "ANR1533E %C: Backup copy group %4 is already defined in policy domain %1, set %2, management "
               "class %3.",
     .missing = "ANR1534E %C: Backup copy group %4 is not defined in policy domain %1, set %2, management class %3."},
    {.word = "COpygroup", .table = "AR_COPYGROUPS", .noun = "Archive copy group", .ops = dud, .rights = rpolicy,
     .pos = copygrouppos, .kw = arcopykw, .pick = "Type Archive", .scope = "DOMAIN_NAME",
     .defined = "ANR1535I Archive copy group %4 defined in policy domain %1, set %2, management class %3.",
     .updated = "ANR1537I Archive copy group %4 updated in policy domain %1, set %2, management class %3.",
     .deleted = "ANR1536I Archive copy group %4 deleted from policy domain %1, set %2, management class %3.",
     .exists = "ANR1538E %C: Archive copy group %4 is already defined in policy domain %1, set %2, management "
               "class %3.",
     .missing = "ANR1539E %C: Archive copy group %4 is not defined in policy domain %1, set %2, management class "
                "%3."},
    {.word = "SCHedule", .table = "CLIENT_SCHEDULES", .noun = "Schedule", .ops = dud | opcopy, .rights = rpolicy,
     .pos = clischedpos, .kw = clischedkw, .scope = "DOMAIN_NAME", .cascade = "ASSOCIATIONS",
     .defined = "ANR2500I Schedule %2 defined in policy domain %1.",
     .updated = "ANR2502I Schedule %2 updated in policy domain %1.",
     .deleted = "ANR2501I Schedule %2 deleted from policy domain %1.",
     .exists = "ANR2503E %C: Schedule %2 is already defined in policy domain %1.",
     .missing = "ANR2504E %C: Schedule %2 is not defined in policy domain %1."},
    {.word = "SCHedule", .table = "ADMIN_SCHEDULES", .noun = "Schedule", .ops = dud | opcopy, .rights = rsystem,
     .pos = admschedpos, .kw = admschedkw, .pick = "Type Administrative",
     .defined = "ANR2577I Schedule %1 defined.", .updated = "ANR2579I Schedule %1 updated.",
     .deleted = "ANR2578I Schedule %1 deleted.", .exists = "ANR2580E %C: Schedule %1 is already defined.",
     .missing = "ANR2581E %C: Schedule %1 is not defined."},
    {.word = "ASSOCiation", .table = "ASSOCIATIONS", .noun = "Association", .ops = opdefine | opdelete,
     .rights = rpolicy, .pos = assocpos, .scope = "DOMAIN_NAME",
     .defined = "ANR2510I Node %3 associated with schedule %2 in policy domain %1.",
     .deleted = "ANR2511I Node %3 disassociated from schedule %2 in policy domain %1.",
     .exists = "ANR2512E %C: Node %3 is already associated with schedule %2 in policy domain %1.",
     .missing = "ANR2513E %C: Node %3 is not associated with schedule %2 in policy domain %1."},
    {.word = "NOde", .table = "NODES", .noun = "Node", .ops = dud | oprename | oplock | opunlock,
     .rights = rpolicy, .pos = nodepos, .kw = nodekw, .scope = "DOMAIN_NAME",
     .fixed = "PLATFORM_NAME=(?) LOCKED=NO INVALID_PW_COUNT=0 AGGREGATION=YES DECOMM_STATE=NO REPL_STATE=NONE "
              "REPL_MODE=NONE",
     .cascade = "ASSOCIATIONS VFSMAPPINGS FILESPACES OCCUPANCY", .inuse = "FILESPACES.NODE_NAME",
     .after = nodecount,
     .defined = "ANR2060I Node %1 registered in policy domain %D.", .updated = "ANR2063I Node %1 updated.",
     .deleted = "ANR2061I Node %1 removed from policy domain %D.",
     .exists = "ANR2147E %C: Node %1 is already registered.", .missing = "ANR2146E %C: Node %1 is not registered.",
     .busy = "ANR2152E %C: Inventory references still exist for node %1."},
    {.word = "ADmin", .table = "ADMINS", .noun = "Administrator", .ops = dud | oprename | oplock | opunlock,
     .rights = rself, .pos = adminpos, .kw = adminkw,
     .fixed = "LOCKED=NO INVALID_PW_COUNT=0 SYSTEM_PRIV=NO POLICY_PRIV=NO STORAGE_PRIV=NO ANALYST_PRIV=NO "
              "OPERATOR_PRIV=NO",
     .cascade = "krv_secrets",
     .defined = "ANR2068I Administrator %1 registered.", .updated = "ANR2071I Administrator %1 updated.",
     .deleted = "ANR2069I Administrator %1 removed.",
     .exists = "ANR2145E %C: Administrator %1 is already registered.",
     .missing = "ANR2061E %C: Administrator %1 is not registered."},
    {.word = "DEVclass", .table = "DEVCLASSES", .noun = "Device class", .ops = dud, .rights = rstorageall,
     .pos = devclasspos, .kw = devclasskw, .fixed = "STGPOOL_COUNT=0 ACCESS_STRATEGY=Sequential",
     .inuse = "STGPOOLS.DEVCLASS",
     .defined = "ANR2203I Device class %1 defined.", .updated = "ANR2205I Device class %1 updated.",
     .deleted = "ANR2204I Device class %1 deleted.", .exists = "ANR2209E %C: Device class %1 is already defined.",
     .missing = "ANR2210E %C: Device class %1 is not defined.",
     .busy = "ANR2220E %C: Device class %1 is still referenced by a storage pool."},
    {.word = "LIBRary", .table = "LIBRARIES", .noun = "Library", .ops = dud, .rights = rstorageall,
     .pos = librarypos, .kw = librarykw, .inuse = "DRIVES.LIBRARY_NAME DEVCLASSES.LIBRARY_NAME",
     .defined = "ANR8400I Library %1 defined.", .updated = "ANR8401I Library %1 updated.",
     .deleted = "ANR8410I Library %1 deleted.", .exists = "ANR8409E %C: Library %1 is already defined.",
     .missing = "ANR8418E %C: Library %1 is not defined.",
     .busy = "ANR8414E %C: Library %1 is currently in use."},
    {.word = "DRive", .table = "DRIVES", .noun = "Drive", .ops = dud, .rights = rstorageall,
     .pos = drivepos, .kw = drivekw, .fixed = "DRIVE_STATE=EMPTY", .inuse = "PATHS.DESTINATION_NAME",
     .defined = "ANR8404I Drive %2 defined in library %1.", .updated = "ANR8467I Drive %2 in library %1 updated.",
     .deleted = "ANR8412I Drive %2 deleted from library %1.",
     .exists = "ANR8406E %C: Drive %2 is already defined in library %1.",
     .missing = "ANR8420E %C: Drive %2 is not defined in library %1.",
     .busy = "ANR8413E %C: Drive %2 in library %1 still has a path defined."},
    {.word = "PATH", .table = "PATHS", .noun = "Path", .ops = dud, .rights = rstorageall, .pos = pathpos,
     .kw = pathkw,
     .defined = "ANR1720I A path from %1 to %2 has been defined.",
     .updated = "ANR1722I A path from %1 to %2 has been updated.",
     .deleted = "ANR1721I A path from %1 to %2 has been deleted.",
     .exists = "ANR1719E %C: A path from %1 to %2 is already defined.",
     .missing = "ANR1718E %C: A path from %1 to %2 is not defined."},
    {.word = "DATAMover", .table = "DATAMOVERS", .noun = "Data mover", .ops = dud, .rights = rstorageall,
     .pos = datamoverpos, .kw = datamoverkw, .inuse = "PATHS.SOURCE_NAME",
     .defined = "ANR1770I Data mover %1 defined.", .updated = "ANR1772I Data mover %1 updated.",
     .deleted = "ANR1771I Data mover %1 deleted.", .exists = "ANR1773E %C: Data mover %1 is already defined.",
     .missing = "ANR1774E %C: Data mover %1 is not defined."},
    {.word = "SERver", .table = "SERVERS", .noun = "Server", .ops = dud | oprename, .rights = rsystem,
     .pos = serverpos, .kw = serverkw, .cascade = "GROUP_MEMBER", .inuse = "DEVCLASSES.SERVERNAME",
     .defined = "ANR1660I Server %1 defined successfully.", .updated = "ANR1662I Server %1 updated.",
     .deleted = "ANR1661I Server %1 deleted.", .exists = "ANR1663E %C: Server %1 is already defined.",
     .missing = "ANR1664E %C: Server %1 is not defined."},
    {.word = "SERVERGRoup", .table = "SERVER_GROUP", .noun = "Server group", .ops = dud | oprename | opcopy,
     .rights = rsystem, .pos = servergrouppos, .kw = describedkw, .cascade = "GROUP_MEMBER",
     .defined = "ANR1678I Server group %1 defined.", .updated = "ANR1680I Server group %1 updated.",
     .deleted = "ANR1679I Server group %1 deleted.", .exists = "ANR1681E %C: Server group %1 is already defined.",
     .missing = "ANR1682E %C: Server group %1 is not defined."},
    {.word = "GRPMember", .table = "GROUP_MEMBER", .noun = "Member", .ops = opdefine | opdelete, .rights = rsystem,
     .pos = grpmemberpos,
     .defined = "ANR1684I Member %2 defined in server group %1.",
     .deleted = "ANR1685I Member %2 deleted from server group %1.",
     .exists = "ANR1686E %C: Member %2 is already defined in server group %1.",
     .missing = "ANR1687E %C: Member %2 is not defined in server group %1."},
    {.word = "SCRipt", .table = "SCRIPT_NAMES", .noun = "Command script", .ops = dud | oprename | opcopy,
     .rights = roperator | rpolicyall | rstorageall, .pos = scriptpos, .kw = scriptkw, .cascade = "SCRIPTS",
     .defined = "ANR1454I %C: Command script %1 defined.", .updated = "ANR1456I %C: Command script %1 updated.",
     .deleted = "ANR1457I %C: Command script %1 deleted.",
     .exists = "ANR1458E %C: Command script %1 is already defined.",
     .missing = "ANR1459E %C: Command script %1 does not exist."},
    {.word = "PROFIle", .table = "PROFILES", .noun = "Profile", .ops = dud | oprename | opcopy, .rights = rsystem,
     .pos = profilepos, .kw = profilekw, .fixed = "LOCKED=NO", .cascade = "PROF_ASSOCIATIONS",
     .defined = "ANR3160I Profile %1 defined.", .updated = "ANR3162I Profile %1 updated.",
     .deleted = "ANR3161I Profile %1 deleted.", .exists = "ANR3163E %C: Profile %1 is already defined.",
     .missing = "ANR3164E %C: Profile %1 is not defined."},
    {.word = "CLOptset", .table = "CLOPTSETS", .noun = "Option set", .ops = dud | opcopy, .rights = rpolicyall,
     .pos = cloptsetpos, .kw = describedkw, .cascade = "CLIENTOPTS", .inuse = "NODES.OPTION_SET",
     .defined = "ANR2046I %C: Optionset %1 defined.", .updated = "ANR2048I %C: Optionset %1 updated.",
     .deleted = "ANR2047I %C: Optionset %1 deleted.", .exists = "ANR2049E %C: Optionset %1 is already defined.",
     .missing = "ANR2050E %C: Optionset %1 is not defined."},
    {.word = "CLIENTOpt", .table = "CLIENTOPTS", .noun = "Option", .ops = opdefine | opdelete,
     .rights = rpolicyall, .pos = clientoptpos, .kw = clientoptkw,
     .defined = "ANR2051I %C: Option %2 defined in optionset %1.",
     .deleted = "ANR2052I %C: Option %2 deleted from optionset %1.",
     .exists = "ANR2053E %C: Option %2 is already defined in optionset %1.",
     .missing = "ANR2054E %C: Option %2 is not defined in optionset %1.", .repeats = true},
    {.word = "MACHine", .table = "DRMMACHINE", .noun = "Machine", .ops = dud, .rights = rsystem,
     .pos = machinepos, .kw = machinekw, .cascade = "DRMMACHINECHARS DRMMACHINERECINST DRMMACHINERECMEDIA",
     .defined = "ANR6601I %C: Machine %1 defined.", .updated = "ANR6603I %C: Machine %1 updated.",
     .deleted = "ANR6602I %C: Machine %1 deleted.", .exists = "ANR6604E %C: Machine %1 is already defined.",
     .missing = "ANR6605E %C: Machine %1 is not defined."},
    {.word = "RECOVERYMedia", .table = "DRMRECOVERYMEDIA", .noun = "Recovery media", .ops = dud,
     .rights = rsystem, .pos = recmediapos, .kw = recmediakw, .inuse = "DRMMACHINERECMEDIA.RECMEDIA_NAME",
     .defined = "ANR6611I %C: Recovery media %1 defined.", .updated = "ANR6613I %C: Recovery media %1 updated.",
     .deleted = "ANR6612I %C: Recovery media %1 deleted.",
     .exists = "ANR6614E %C: Recovery media %1 is already defined.",
     .missing = "ANR6615E %C: Recovery media %1 is not defined."},
    {.word = "VIRTUALFSmapping", .table = "VFSMAPPINGS", .noun = "Virtual file space mapping", .ops = dud,
     .rights = rpolicy, .pos = vfspos, .kw = vfskw,
     .defined = "ANR2385I %C: Virtual file space mapping %2 for node %1 defined.",
     .updated = "ANR2387I %C: Virtual file space mapping %2 for node %1 updated.",
     .deleted = "ANR2386I %C: Virtual file space mapping %2 for node %1 deleted.",
     .exists = "ANR2388E %C: Virtual file space mapping %2 for node %1 is already defined.",
     .missing = "ANR2389E %C: Virtual file space mapping %2 for node %1 is not defined."},
    {.word = "COLLOCGroup", .table = "COLLOCGROUP", .noun = "Collocation group", .ops = dud,
     .rights = rstorageall, .pos = collocgrouppos, .kw = describedkw, .fixed = "COLLOCGROUP_TYPE=NODE",
     .inuse = "COLLOCGROUP.COLLOCGROUP_NAME",
     .defined = "ANR2350I %C: Collocation group %1 defined.",
     .updated = "ANR2352I %C: Collocation group %1 updated.",
     .deleted = "ANR2351I %C: Collocation group %1 deleted.",
     .exists = "ANR2353E %C: Collocation group %1 is already defined.",
     .missing = "ANR2354E %C: Collocation group %1 is not defined.",
     .busy = "ANR2355E %C: Collocation group %1 still has members."},
    {.word = "COLLOCMember", .table = "COLLOCGROUP", .noun = "Collocation member", .ops = opdefine | opdelete,
     .rights = rstorageall, .pos = collocmemberpos, .fixed = "COLLOCGROUP_TYPE=NODE",
     .rowwhere = "NODE_NAME IS NOT NULL",
     .after = "UPDATE nodes SET collocgroup_name=(SELECT min(collocgroup_name) FROM collocgroup WHERE "
              "collocgroup.node_name=nodes.node_name)",
     .defined = "ANR2360I %C: Node %2 added to collocation group %1.",
     .deleted = "ANR2361I %C: Node %2 removed from collocation group %1.",
     .exists = "ANR2362E %C: Node %2 is already a member of collocation group %1.",
     .missing = "ANR2363E %C: Node %2 is not a member of collocation group %1."},
    {.word = "NODEGroup", .table = "NODEGROUP", .noun = "Node group", .ops = dud, .rights = rpolicyall,
     .pos = nodegrouppos, .kw = describedkw, .inuse = "NODEGROUP.NODEGROUP_NAME",
     .defined = "ANR2370I %C: Node group %1 defined.", .updated = "ANR2372I %C: Node group %1 updated.",
     .deleted = "ANR2371I %C: Node group %1 deleted.", .exists = "ANR2373E %C: Node group %1 is already defined.",
     .missing = "ANR2374E %C: Node group %1 is not defined.",
     .busy = "ANR2375E %C: Node group %1 still has members."},
    {.word = "NODEGROUPMember", .table = "NODEGROUP", .noun = "Node group member", .ops = opdefine | opdelete,
     .rights = rpolicyall, .pos = nodegroupmemberpos, .rowwhere = "NODE_NAME IS NOT NULL",
     .defined = "ANR2380I %C: Node %2 added to node group %1.",
     .deleted = "ANR2381I %C: Node %2 removed from node group %1.",
     .exists = "ANR2382E %C: Node %2 is already a member of node group %1.",
     .missing = "ANR2383E %C: Node %2 is not a member of node group %1."},
    {.word = "BACKUPSET", .table = "BACKUPSETS", .noun = "Backup set", .ops = dud, .rights = rpolicy,
     .pos = backupsetpos, .kw = backupsetkw,
     .defined = "ANR3000I %C: Backup set %2 for node %1 defined.",
     .updated = "ANR3002I %C: Backup set %2 for node %1 updated.",
     .deleted = "ANR3001I %C: Backup set %2 for node %1 deleted.",
     .exists = "ANR3003E %C: Backup set %2 for node %1 is already defined.",
     .missing = "ANR2034E %C: No match found using this criteria."},
    {.word = "STGPOOLDIRectory", .table = "STGPOOL_DIRS", .noun = "Storage pool directory", .ops = dud,
     .rights = rsystem, .pos = stgpooldirpos, .kw = stgpooldirkw,
     .fixed = "FREE_SPACE_MB=0 TOTAL_SPACE_MB=0 ACCESS=READWRITE", .inuse = "CONTAINERS.STGPOOLDIR_NAME",
     .defined = "ANR3254I %C: Storage pool directory %2 was defined in storage pool %1.",
     .updated = "ANR3256I %C: Storage pool directory %2 in storage pool %1 was updated.",
     .deleted = "ANR3255I %C: Storage pool directory %2 was deleted from storage pool %1.",
     .exists = "ANR3257E %C: Storage pool directory %2 is already defined in storage pool %1.",
     .missing = "ANR3258E %C: Storage pool directory %2 is not defined in storage pool %1."},
    {.word = "STGRule", .table = "STGRULES", .noun = "Storage rule", .ops = dud, .rights = rsystem,
     .pos = stgrulepos, .kw = stgrulekw, .cascade = "SUBRULES.PARENTRULENAME",
     .after = "UPDATE stgrules SET srcpool=tgtpool, srcpools=tgtpool, tgtpool=NULL WHERE actiontype IN "
              "('AUDIT','GENERATEDEDUPSTATS','GENDEDUPSTATS','RECLAIM') AND tgtpool IS NOT NULL",
     .defined = "ANR3700I %C: Storage rule %1 defined.", .updated = "ANR3702I %C: Storage rule %1 updated.",
     .deleted = "ANR3701I %C: Storage rule %1 deleted.", .exists = "ANR3703E %C: Storage rule %1 is already defined.",
     .missing = "ANR3704E %C: Storage rule %1 is not defined."},
    {.word = "SUBRule", .table = "SUBRULES", .noun = "Subrule", .ops = dud, .rights = rsystem, .pos = subrulepos,
     .kw = subrulekw,
     .defined = "ANR3710I %C: Subrule %2 of storage rule %1 defined.",
     .updated = "ANR3712I %C: Subrule %2 of storage rule %1 updated.",
     .deleted = "ANR3711I %C: Subrule %2 of storage rule %1 deleted.",
     .exists = "ANR3713E %C: Subrule %2 of storage rule %1 is already defined.",
     .missing = "ANR3714E %C: Subrule %2 of storage rule %1 is not defined."},
    {.word = "RETRule", .table = "RETRULES", .noun = "Retention rule", .ops = dud | oprename, .rights = rpolicyall,
     .pos = retrulepos, .kw = retrulekw,
     // the table keeps its state and description twice, under both names
     .after = "UPDATE retrules SET isactive=coalesce(active,isactive), descr=coalesce(description,descr)",
     .follows = "RETSETS.RULE_NAME RETSETS.RULENAME",
     .defined = "ANR3720I %C: Retention rule %1 defined.", .updated = "ANR3722I %C: Retention rule %1 updated.",
     .deleted = "ANR3721I %C: Retention rule %1 deleted.",
     .exists = "ANR3723E %C: Retention rule %1 is already defined.",
     .missing = "ANR3724E %C: Retention rule %1 is not defined."},
    {.word = "RETSet", .table = "RETSETS", .noun = "Retention set", .ops = opupdate | opdelete, .rights = rsystem,
     .pos = retsetpos, .kw = retsetkw,
     .updated = "ANR3732I %C: Retention set %1 updated.", .deleted = "ANR3731I %C: Retention set %1 deleted.",
     .missing = "ANR3734E %C: Retention set %1 is not defined."},
    {.word = "STAtusthreshold", .table = "TSM_MON_THRESHOLDS", .noun = "Status threshold", .ops = dud,
     .rights = rsystem, .pos = statthreshpos, .kw = statthreshkw,
     // the table keeps the condition as its number
     .after = "UPDATE tsm_mon_thresholds SET condition=CASE condition WHEN 'GT' THEN 0 WHEN 'GE' THEN 1 "
              "WHEN 'LT' THEN 2 WHEN 'LE' THEN 3 WHEN 'EQUAL' THEN 4 WHEN 'EXISTS' THEN 5 ELSE condition END",
     .defined = "ANR4950I %C: Status threshold %1 defined.", .updated = "ANR4952I %C: Status threshold %1 updated.",
     .deleted = "ANR4951I %C: Status threshold %1 deleted.",
     .exists = "ANR3623E %C: Status threshold %1 is already defined.",
     .missing = "ANR4954E %C: Status threshold %1 is not defined."},
    {.word = "ALERTTrigger", .table = "TSM_MON_ALERTTRIG", .noun = "Alert trigger", .ops = dud,
     .rights = rsystem, .pos = alerttrigpos, .kw = alerttrigkw,
     .defined = "ANR4960I %C: Alert trigger %1 defined.", .updated = "ANR4962I %C: Alert trigger %1 updated.",
     .deleted = "ANR4961I %C: Alert trigger %1 deleted.",
     .exists = "ANR4963E %C: Alert trigger %1 is already defined.",
     .missing = "ANR4964E %C: Alert trigger %1 is not defined."},
};

// clang-format on

// ---- the engine ------------------------------------------------------------------------------

// The upper-case head of a reference spelling: the shortest abbreviation.
int headlen(const char *word)
{
    // Counts leading upper-case letters, digits and underscores: "DEFine" gives 3, "UNLOCK" gives
    // 6, "ALL_DATA" gives 8, so words written wholly in upper case must be typed in full.
    int n = 0;
    while (word[n] && (QChar::fromLatin1(word[n]).isUpper() || QChar::fromLatin1(word[n]).isDigit() || word[n] == '_'))
        ++n;
    // A word with no upper-case head must be typed in full.
    return n == 0 ? int(qstrlen(word)) : n;
}

// "stg" matches "STGpool" (length 3, head 3, prefix); "st" is too short and "stgpools" too long;
// an empty typed word never matches.
bool abbrev(const QString &typed, const char *word)
{
    const QString full = QString::fromLatin1(word).toUpper();
    return !typed.isEmpty() && typed.size() >= headlen(word) && typed.size() <= full.size() &&
           full.startsWith(typed, Qt::CaseInsensitive);
}

// The full word of a choice the typed value abbreviates, empty when none does.
QString choiceof(const QString &typed, const char *values)
{
    // No also-words: valueof then reads the value as a number or fails.
    if (!values) return {};
    // The first listed value that matches wins, so table order decides between overlapping heads.
    for (const QString &v : QString::fromLatin1(values).split(' ', Qt::SkipEmptyParts)) {
        const QByteArray w = v.toLatin1();
        // The answer is the full upper-case spelling: "gr" against "No GRoup NODe FIlespace" gives
        // "GROUP".
        if (abbrev(typed, w.constData())) return v.toUpper();
    }
    return {};
}

// %1 to %9 take the positional values (empty when fewer are given), %C the command title and %D
// the extra text, which apply passes as the node's domain.
QString fill(const char *format, const QString &title, const QStringList &pos, const QString &extra = {})
{
    QString s = QString::fromLatin1(format);
    for (int i = 9; i >= 1; --i) s.replace('%' + QString::number(i), pos.value(i - 1));
    s.replace(QStringLiteral("%C"), title);
    s.replace(QStringLiteral("%D"), extra);
    return s;
}

// Each line is split at commas into the cells of one row, so a message with commas spans several
// cells.
tsimresult answer(int rc, const QStringList &lines)
{
    tsimresult r;
    for (const QString &l : lines) r.rows.appendrow(l.split(','));
    r.rc = rc;
    return r;
}

// One message line with its return code.
tsimresult refuse(int rc, const QString &line) { return answer(rc, {line}); }

// Only upper case is accepted, so callers upper-case a name before matching.
const QRegularExpression &namechars()
{
    static const QRegularExpression rx(QStringLiteral("^[A-Z0-9_.\\-+&@#$]+$"));
    return rx;
}

// 1 to 64 characters without whitespace, quotes, equals sign, comma or semicolon, so the password
// cannot run into the next operand.
bool goodpassword(const QString &pw)
{
    static const QRegularExpression bad(QStringLiteral("[\\s'\"=,;]"));
    return !pw.isEmpty() && pw.size() <= 64 && !pw.contains(bad);
}

// Checks a value against its kind; the value to keep on success.
std::optional<QVariant> valueof(tk kind, const QString &v, qint64 lo, qint64 hi, const char *values)
{
    // Returns the value to keep: names upper case, choices their full spelling, numbers as
    // integers, sizes, dates and times upper case as typed.
    switch (kind) {
    case tk::text:
        // lo is not used for text; an empty value passes, values over hi characters or with a NUL
        // fail.
        if (v.size() > hi || v.contains(QChar(0))) return std::nullopt;
        return QVariant(v);
    case tk::path:
        if (v.isEmpty() || v.size() > hi || v.contains('\n') || v.contains(QChar(0))) return std::nullopt;
        return QVariant(v);
    // The minimum length is at least 1 whatever lo says.
    case tk::name: {
        const QString u = v.toUpper();
        if (u.size() < std::max<qint64>(lo, 1) || u.size() > hi || !namechars().match(u).hasMatch())
            return std::nullopt;
        return QVariant(u);
    }
    // Each item must be non-empty, at most 1024 characters and free of spaces and line breaks:
    // "A,,B" fails, "A,B" gives "A,B".
    case tk::names: {
        const QStringList items = v.toUpper().split(',');
        for (const QString &i : items)
            if (i.isEmpty() || i.size() > 1024 || i.contains('\n') || i.contains(' ')) return std::nullopt;
        return QVariant(items.join(','));
    }
    // Also-words come first: for VERExists "nol" abbreviates "NOLimit" and gives "No Limit"; "5"
    // gives 5; "0" fails its range of 1 to 9999.
    case tk::num: {
        if (const QString c = choiceof(v, values); !c.isEmpty()) return QVariant(c == "NOLIMIT" ? "No Limit" : c);
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok || n < lo || n > hi) return std::nullopt;
        return QVariant(n);
    }
    case tk::size: {
        // Any also-word gives "No Limit"; otherwise 1 to 12 digits and one optional unit, so "10g"
        // is kept as "10G" and "1.5G" fails.
        if (const QString c = choiceof(v, values); !c.isEmpty()) return QVariant(QStringLiteral("No Limit"));
        static const QRegularExpression rx(QStringLiteral("^[0-9]{1,12}[KMGT]?$"));
        if (!rx.match(v.toUpper()).hasMatch()) return std::nullopt;
        return QVariant(v.toUpper());
    }
    // "y" gives "YES", "n" gives "NO"; anything else fails.
    case tk::yesno: {
        const QString c = choiceof(v, "Yes No");
        if (c.isEmpty()) return std::nullopt;
        return QVariant(c);
    }
    case tk::choice: {
        const QString c = choiceof(v, values);
        if (c.isEmpty()) return std::nullopt;
        return QVariant(c);
    }
    // The password is returned as typed, case kept.
    case tk::pass:
        if (!goodpassword(v)) return std::nullopt;
        return QVariant(v);
    case tk::date: {
        static const QRegularExpression rx(
            QStringLiteral("^(TODAY([+-][0-9]{1,4})?|[+-][0-9]{1,4}|[0-9]{1,2}/[0-9]{1,2}/[0-9]{4}|NEVER|"
                           "EOLM(-[0-9]{1,2})?|BOTM(\\+[0-9]{1,2})?)$"));
        if (!rx.match(v.toUpper()).hasMatch()) return std::nullopt;
        return QVariant(v.toUpper());
    }
    case tk::time: {
        static const QRegularExpression rx(QStringLiteral(
            "^(NOW([+-][0-9]{1,2}:[0-9]{2})?|[+-][0-9]{1,2}:[0-9]{2}|[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?)$"));
        if (!rx.match(v.toUpper()).hasMatch()) return std::nullopt;
        return QVariant(v.toUpper());
    }
    }
    return std::nullopt;
}

// positional keeps the operands in order, params the keyword pairs in the order typed.
struct tparsed
{
    QStringList positional;
    QList<std::pair<QString, QString>> params;  // keyword as typed, upper case; value
};

// from skips the verb (1) or verb and object word (2): "UPD NODE N1 CONTACT=x" from 2 gives
// positional [N1] and params [(CONTACT, x)]; "=x" has no keyword and stays positional.
tparsed split(const QStringList &w, int from)
{
    tparsed p;
    for (int i = from; i < w.size(); ++i) {
        const int eq = w[i].indexOf('=');
        // a keyword is letters only: "a=b" inside a quoted positional stays one
        if (eq > 0 && QRegularExpression(QStringLiteral("^[A-Za-z]+$")).match(w[i].left(eq)).hasMatch())
            p.params.append({w[i].left(eq).toUpper(), w[i].mid(eq + 1)});
        else
            p.positional << w[i];
    }
    return p;
}

// Exact, case-sensitive spelling, passing over entries with a pick, so "SCHedule" names client
// schedules and "COpygroup" backup copy groups.
const tobject *objectbyword(const char *word)
{
    for (const tobject &o : objects)
        if (qstrcmp(o.word, word) == 0 && !o.pick) return &o;
    return nullptr;
}

// The administrator's privileges as the ADMINS table keeps them.
struct tprivs
{
    // exists is false when the administrator has no row; every privilege then stays false.
    bool exists = false, system = false, oper = false;
    bool policyall = false, storageall = false;
    QStringList policy, storage;  // restricted to these
};

// Reads the four privilege columns of one administrator; with no row every privilege is false, so
// mayissue refuses everything.
tprivs privsof(tsimdb &db, const QString &admin)
{
    tprivs p;
    const auto r = db.query(QStringLiteral("SELECT system_priv, policy_priv, storage_priv, operator_priv FROM admins "
                                           "WHERE admin_name=?"),
                            {admin});
    if (r.empty()) return p;
    p.exists = true;
    // A privilege counts when its column is non-empty and not NO, so YES or a list of names both
    // grant it.
    auto some = [](const QVariant &v) {
        const QString s = v.toString().trimmed();
        return !s.isEmpty() && s.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
    };
    // YES or a value starting with "**" gives an empty list, meaning unrestricted; "DOM1, DOM2"
    // gives [DOM1, DOM2].
    auto list = [](const QVariant &v) {
        const QString s = v.toString().trimmed().toUpper();
        if (s == QLatin1String("YES") || s.startsWith(QLatin1String("**"))) return QStringList{};
        return s.split(QRegularExpression(QStringLiteral("[, ]+")), Qt::SkipEmptyParts);
    };
    // System privilege only when the column is exactly YES.
    p.system = r[0][0].toString() == QLatin1String("YES");
    p.oper = some(r[0][3]);
    // An empty list after a granted privilege makes it unrestricted; a non-empty list restricts it
    // to those names.
    if (some(r[0][1])) {
        p.policy = list(r[0][1]);
        p.policyall = p.policy.isEmpty();
    }
    if (some(r[0][2])) {
        p.storage = list(r[0][2]);
        p.storageall = p.storage.isEmpty();
    }
    return p;
}

// With policy_priv "DOM1": rights rpolicy and scope DOM1 pass, scope DOM2 fails, rights rpolicyall
// fail; an empty scope never passes a restricted privilege.
bool mayissue(const tprivs &p, quint8 rights, const QString &scope, const QString &admin, const QString &target)
{
    if (p.system) return true;
    // The target must equal the administrator exactly, so both are expected upper case.
    if ((rights & rself) && !target.isEmpty() && admin == target) return true;
    if ((rights & (rpolicy | rpolicyall)) && p.policyall) return true;
    if ((rights & rpolicy) && !scope.isEmpty() && p.policy.contains(scope)) return true;
    if ((rights & (rstorage | rstorageall)) && p.storageall) return true;
    if ((rights & rstorage) && !scope.isEmpty() && p.storage.contains(scope)) return true;
    if ((rights & roperator) && p.oper) return true;
    return false;
}

// These wrap refuse with the return code and the server's message text for each kind of refusal.
tsimresult notauthorized(const QString &title, const QString &admin)
{
    return refuse(
        rcnoauth,
        anr::notauthorized(title, admin));
}

tsimresult invalid(const QString &title, const QString &what)
{
    return refuse(rcsyntax, anr::invalid(title, what));
}

tsimresult missingparams(const QString &title)
{
    return refuse(rcsyntax, anr::missing(title));
}

tsimresult extraneous(const QString &title, const QString &what)
{
    return refuse(rcsyntax, anr::extraneous(title, what));
}

// Column names are double-quoted in the generated SQL; values always go through bound parameters.
QString quoted(const QString &col) { return '"' + col + '"'; }

// One change command being carried out.
struct tchange
{
    tcmdenv &env;
    QString admin, title;
    const tobject &obj;
    top op;
    // nullptr when the server's version lacks the table; runobject refuses before using it.
    const tschematable *table = nullptr;
    // Added in operand order, so %1, %2 in the object's messages follow the positional order; a
    // list operand appears as its joined items.
    QStringList posvalues;                     // as the messages name them
    // The list column's entry holds the first item; where substitutes each item in turn.
    QList<std::pair<QString, QVariant>> keys;  // key column, value
    QString listcol;                           // the key column given as a list
    QStringList listitems;
    // May name a column twice until apply removes the earlier pair.
    QList<std::pair<QString, QVariant>> sets;  // columns the keywords set
    QString password;                          // a positional password

    // False for every column when the table is missing, so apply writes nothing it cannot place.
    bool hascol(const QString &c) const { return table && schemahascolumn(*table, c, env.vers); }

    // One "col=?" per key, in key order, with the list column bound to listvalue instead of its
    // stored first item; binds are appended, so a caller's SET values must be bound first.
    QString where(QVariantList &binds, const QString &listvalue = {}) const
    {
        QStringList parts;
        for (const auto &[c, v] : keys) {
            parts << quoted(c) + QStringLiteral("=?");
            binds << (c == listcol ? QVariant(listvalue) : v);
        }
        if (obj.rowwhere) parts << QString::fromLatin1(obj.rowwhere);
        return parts.join(QStringLiteral(" AND "));
    }
    // Rows of the object's table matching the keys for one list item (or for none when listvalue
    // is empty).
    int count(const QString &listvalue = {}) const
    {
        QVariantList binds;
        const QString w = where(binds, listvalue);
        return env.db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(QLatin1String(obj.table), w), binds)
            .toInt();
    }
};

// Whether an object of the referenced word exists, its key columns filled
// from the values the command gives under the same column names.
bool refexists(tcmdenv &env, const char *refword, const QString &value,
               const QList<std::pair<QString, QVariant>> &known)
{
    // A refobj spelling no object has is not checked and counts as existing.
    const tobject *ref = objectbyword(refword);
    if (!ref) return true;
    // The referenced table is missing in this version, so the reference cannot exist.
    if (!schematable(QLatin1String(ref->table), env.vers)) return false;
    QStringList keycols;
    for (const tpos &p : ref->pos)
        if (p.key) keycols << QLatin1String(p.col);
    QStringList parts;
    QVariantList binds;
    // The last key column takes value; earlier ones are filled from known by the same column name
    // and left out when unknown: a copy group's class check fills domain and set from its own
    // keys.
    for (int i = 0; i < keycols.size(); ++i) {
        QVariant v;
        if (i == keycols.size() - 1) {
            v = value;
        } else {
            for (const auto &[c, kv] : known)
                if (c == keycols[i]) v = kv;
            if (!v.isValid()) continue;
        }
        parts << quoted(keycols[i]) + QStringLiteral("=?");
        binds << v;
    }
    // Member tables add their rowwhere, so only member rows count as the referenced object.
    if (ref->rowwhere) parts << QString::fromLatin1(ref->rowwhere);
    return env.db
               .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                           .arg(QLatin1String(ref->table), parts.join(QStringLiteral(" AND "))),
                       binds)
               .toInt() > 0;
}

// The referenced object's own "not defined" message, its name filled from
// the values the command gives under the same column names.
tsimresult refmissing(const QString &title, const char *refword, const QString &value,
                      const QList<std::pair<QString, QVariant>> &known = {})
{
    // Falls back to ANR2034E when the word names no object or the object has no missing message.
    const tobject *ref = objectbyword(refword);
    if (!ref || !ref->missing)
        return refuse(rcnotfound, QStringLiteral("ANR2034E %1: No match found using this criteria.").arg(title));
    QStringList names;
    for (const tpos &p : ref->pos) {
        if (!p.key) continue;
        QString v;
        for (const auto &[col, kv] : known)
            if (col == QLatin1String(p.col)) v = kv.toString();
        names << v;
    }
    // The last key takes the value checked, so %1.. follow the referenced object's own key order.
    if (!names.isEmpty()) names.last() = value;
    return refuse(rcnotfound, fill(ref->missing, title, names));
}

// The severity is the eighth character of the message: "ANR0984I ..." gives "I".
void actlog(tcmdenv &env, int msgno, const QString &line)
{
    env.db.insert(QStringLiteral("ACTLOG"), {{"DATE_TIME", sqlts(env.now)},
                                             {"MSGNO", msgno},
                                             {"SEVERITY", line.mid(7, 1)},
                                             {"MESSAGE", line},
                                             {"ORIGINATOR", QStringLiteral("SERVER")},
                                             {"SESSID", 0},
                                             {"SERVERNAME", env.server}});
}

// A fresh 16-byte salt from the system generator for each password; INSERT OR REPLACE keeps one
// secret row per administrator.
void setsecret(tsimdb &db, const QString &admin, const QString &pw, const QDateTime &now)
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    db.run(QStringLiteral("INSERT OR REPLACE INTO krv_secrets (admin_name, salt, hash) VALUES (?,?,?)"),
           {admin, salt, passwordhash(salt, pw)});
    // Setting a password also resets the failed-logon count and the time it was set.
    db.run(QStringLiteral("UPDATE admins SET pwset_time=?, invalid_pw_count=0 WHERE admin_name=?"),
           {sqlts(now), admin});
}

// Applies the change; the command's syntax, rights and the object's state are checked.
tsimresult apply(tchange &c)
{
    // Writes the rows for define, update or delete; runobject has already checked syntax, rights
    // and state.
    tsimdb &db = c.env.db;
    const QString table = QLatin1String(c.obj.table);
    const QString now = sqlts(c.env.now);
    QString domainnote;
    // Adds the change and registration columns the table has and the change does not already set;
    // PWSET_TIME only when a password came with the command.
    auto stamp = [&](QList<std::pair<QString, QVariant>> &cols, bool created) {
        auto put = [&](const char *col, const QVariant &v) {
            if (!c.hascol(QLatin1String(col))) return;
            for (auto &[k, old] : cols)
                if (k == QLatin1String(col)) return;
            cols.append({QLatin1String(col), v});
        };
        put("CHG_TIME", now);
        put("CHG_ADMIN", c.admin);
        put("LAST_UPDATE", now);
        put("LAST_UPDATE_BY", c.admin);
        if (created) {
            put("REG_TIME", now);
            put("REG_ADMIN", c.admin);
            if (!c.password.isEmpty()) put("PWSET_TIME", now);
        } else if (!c.password.isEmpty()) {
            put("PWSET_TIME", now);
        }
    };
    // a column given twice (an operand and a keyword) keeps the last value
    for (int i = int(c.sets.size()) - 1; i > 0; --i)
        for (int j = 0; j < i; ++j)
            if (c.sets[j].first == c.sets[i].first) {
                c.sets.removeAt(j);
                --i;
                break;
            }
    QString line;
    switch (c.op) {
    // Fixed columns are added only where the command sets nothing for that column.
    case opdefine: {
        QList<std::pair<QString, QVariant>> cols = c.sets;
        if (c.obj.fixed)
            for (const QString &f : QString::fromLatin1(c.obj.fixed).split(' ', Qt::SkipEmptyParts)) {
                const QString col = f.section('=', 0, 0), v = f.section('=', 1);
                if (std::none_of(cols.begin(), cols.end(), [&](const auto &kv) { return kv.first == col; }))
                    cols.append({col, v});
            }
        // a profile defined here is distributed by this server
        if (table == QLatin1String("PROFILES")) cols.append({QStringLiteral("CONFIG_MANAGER"), c.env.server.toUpper()});
        stamp(cols, true);
        // One empty item when no operand is a list, so the loop writes one row.
        const QStringList items = c.listcol.isEmpty() ? QStringList{QString()} : c.listitems;
        for (const QString &item : items) {
            QStringList names, marks;
            QVariantList binds;
            for (const auto &[k, v] : c.keys) {
                names << quoted(k);
                marks << QStringLiteral("?");
                binds << (k == c.listcol ? QVariant(item) : v);
            }
            // Key columns were already placed, and columns the version's table lacks are dropped.
            for (const auto &[k, v] : cols) {
                if (!c.hascol(k) ||
                    std::any_of(c.keys.begin(), c.keys.end(), [&](const auto &kv) { return kv.first == k; }))
                    continue;
                names << quoted(k);
                marks << QStringLiteral("?");
                binds << v;
            }
            db.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')),
                   binds);
        }
        // The password goes into the secrets table, keyed by the administrator's name in keys[0].
        if (table == QLatin1String("ADMINS")) setsecret(db, c.keys[0].second.toString(), c.password, c.env.now);
        // The domain a node is registered in fills %D of its message.
        for (const auto &[k, v] : cols)
            if (k == QLatin1String("DOMAIN_NAME")) domainnote = v.toString();
        line = fill(c.obj.defined, c.title, c.posvalues, domainnote);
        break;
    }
    case opupdate: {
        QList<std::pair<QString, QVariant>> cols = c.sets;
        // stamp adds the change time, administrator and, when a password is given, its time.
        stamp(cols, false);
        QStringList assigns;
        QVariantList binds;
        for (const auto &[k, v] : cols) {
            if (!c.hascol(k)) continue;
            assigns << quoted(k) + QStringLiteral("=?");
            binds << v;
        }
        // a key given as a list updates each of its objects
        const QStringList items = c.listcol.isEmpty() ? QStringList{QString()} : c.listitems;
        for (const QString &item : items) {
            QVariantList b = binds;
            const QString w = c.where(b, item);
            // Nothing but keys to write: no UPDATE statement is run.
            if (!assigns.isEmpty())
                db.run(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, assigns.join(','), w), b);
        }
        // A new password replaces the stored secret.
        if (table == QLatin1String("ADMINS") && !c.password.isEmpty())
            setsecret(db, c.keys[0].second.toString(), c.password, c.env.now);
        line = fill(c.obj.updated, c.title, c.posvalues);
        break;
    }
    case opdelete: {
        // Read before the rows go, so the removal message can name the node's domain.
        if (table == QLatin1String("NODES"))
            domainnote =
                db.scalar(QStringLiteral("SELECT domain_name FROM nodes WHERE node_name=?"), {c.keys[0].second})
                    .toString();
        const QStringList items = c.listcol.isEmpty() ? QStringList{QString()} : c.listitems;
        for (const QString &item : items) {
            QVariantList binds;
            const QString w = c.where(binds, item);
            db.run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, w), binds);
        }
        // rows of other tables that belong to it go with it
        if (c.obj.cascade)
            for (const QString &entry : QString::fromLatin1(c.obj.cascade).split(' ', Qt::SkipEmptyParts)) {
                // An entry is "TABLE" or "TABLE.COL"; tables starting with krv_ are the
                // collector's own and are keyed by admin_name.
                const QString t = entry.section('.', 0, 0), other = entry.section('.', 1);
                const tschematable *ct = schematable(t, c.env.vers);
                const bool own = t.startsWith(QLatin1String("krv_"));
                if (!ct && !own) continue;
                // "TABLE.COL" rows go where that column holds the object's last key value, e.g.
                // SUBRULES.PARENTRULENAME equal to the rule's name.
                if (!other.isEmpty()) {
                    if (schemahascolumn(*ct, other, c.env.vers))
                        db.run(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(t, quoted(other)),
                               {c.keys.last().second});
                    continue;
                }
                // A plain table loses its rows matching every key column it has: deleting domain
                // D1 removes POLICYSETS rows with DOMAIN_NAME D1.
                QStringList parts;
                QVariantList binds;
                for (const auto &[k, v] : c.keys) {
                    const QString col = own ? QStringLiteral("admin_name") : k;
                    if (!own && !schemahascolumn(*ct, k, c.env.vers)) continue;
                    parts << quoted(col) + QStringLiteral("=?");
                    binds << v;
                }
                if (!parts.isEmpty())
                    db.run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(t, parts.join(QStringLiteral(" AND "))),
                           binds);
            }
        line = fill(c.obj.deleted, c.title, c.posvalues, domainnote);
        break;
    }
    default: break;
    }
    // Run after define, update and delete alike.
    if (c.obj.after) db.run(QString::fromLatin1(c.obj.after));
    return answer(rcok, {line});
}

// Rename and copy: the key's last column takes the new value.
tsimresult renameorcopy(tchange &c, const QString &target)
{
    // The last key column is the one that takes the new name, e.g. SET_NAME of a policy set.
    tsimdb &db = c.env.db;
    const QString table = QLatin1String(c.obj.table);
    const QString keycol = c.keys.last().first;
    const QString old = c.keys.last().second.toString();
    {
        // A copy of the change with the target as last key: any match refuses with the object's
        // exists message naming the target.
        tchange probe = c;
        probe.keys.last().second = target;
        if (probe.count() > 0) {
            QStringList vals = c.posvalues;
            vals.last() = target;
            return refuse(rcexists,
                          fill(c.obj.exists ? c.obj.exists : "ANR2034E %C: %1 is already defined.", c.title, vals));
        }
    }
    // The new name is bound first, the WHERE values after it, matching the statement's order of
    // placeholders.
    if (c.op == oprename) {
        QVariantList binds{target};
        const QString w = c.where(binds);
        db.run(QStringLiteral("UPDATE %1 SET %2=? WHERE %3").arg(table, quoted(keycol), w), binds);
        if (c.obj.cascade)
            for (const QString &entry : QString::fromLatin1(c.obj.cascade).split(' ', Qt::SkipEmptyParts)) {
                const QString t = entry.section('.', 0, 0);
                const QString col = entry.contains('.') ? entry.section('.', 1) : keycol;
                const bool own = t.startsWith(QLatin1String("krv_"));
                const tschematable *ct = schematable(t, c.env.vers);
                if (!own && (!ct || !schemahascolumn(*ct, col, c.env.vers))) continue;
                db.run(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?")
                           .arg(t, own ? QStringLiteral("admin_name") : quoted(col)),
                       {target, old});
            }
        // Rows naming the object follow the new name.
        if (c.obj.follows)
            for (const QString &entry : QString::fromLatin1(c.obj.follows).split(' ', Qt::SkipEmptyParts)) {
                const QString t = entry.section('.', 0, 0), col = entry.section('.', 1);
                const tschematable *ct = schematable(t, c.env.vers);
                if (ct && schemahascolumn(*ct, col, c.env.vers))
                    db.run(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?").arg(t, quoted(col)), {target, old});
            }
        if (c.obj.after) db.run(QString::fromLatin1(c.obj.after));
        // Nodes take one message number, every other object the other.
        return answer(rcok, {QStringLiteral("ANR2%1I %2: %3 %4 renamed to %5.")
                                 .arg(table == QLatin1String("NODES") ? QStringLiteral("062") : QStringLiteral("070"))
                                 .arg(c.title, QLatin1String(c.obj.noun), old, target)});
    }
    // copy: the object and the rows of the tables under it, with the new name
    QStringList tables{table};
    // Rows of the object's table and of its cascade tables are copied; "TABLE.COL" entries are
    // passed over.
    if (c.obj.cascade) tables << QString::fromLatin1(c.obj.cascade).split(' ', Qt::SkipEmptyParts);
    for (const QString &t : tables) {
        if (t.contains('.')) continue;
        const tschematable *ct = schematable(t, c.env.vers);
        // Tables missing in the version and ASSOCIATIONS are not copied, so a copied schedule
        // starts without nodes.
        if (!ct || t == QLatin1String("ASSOCIATIONS")) continue;
        QStringList cols = schemacolumns(t, c.env.vers);
        bool haskeys = true;
        QStringList parts;
        QVariantList binds;
        // A table without every key column is not copied.
        for (const auto &[k, v] : c.keys) {
            if (!cols.contains(k)) haskeys = false;
            parts << quoted(k) + QStringLiteral("=?");
            binds << v;
        }
        if (!haskeys) continue;
        // Every column of the version's table is read, quoted, so the row can be inserted whole.
        const auto rows =
            db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                         .arg(QStringList(cols).replaceInStrings(QRegularExpression("^(.*)$"), "\"\\1\"").join(','), t,
                              parts.join(QStringLiteral(" AND "))),
                     binds);
        for (QVariantList row : rows) {
            // The copy takes the new name in the key column and the current change time and
            // administrator.
            row[cols.indexOf(keycol)] = target;
            if (const int i = cols.indexOf(QStringLiteral("CHG_TIME")); i >= 0) row[i] = sqlts(c.env.now);
            if (const int i = cols.indexOf(QStringLiteral("CHG_ADMIN")); i >= 0) row[i] = c.admin;
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
            db.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(t, QStringList(cols).replaceInStrings(QRegularExpression("^(.*)$"), "\"\\1\"").join(','),
                            marks.join(',')),
                   row);
        }
    }
    if (c.obj.after) db.run(QString::fromLatin1(c.obj.after));
    return answer(rcok, {QStringLiteral("ANR1%1I %2: %3 %4 copied to %5.")
                             .arg(QStringLiteral("505"))
                             .arg(c.title, QLatin1String(c.obj.noun), old, target)});
}

// The object a verb and object word name, picking by a keyword (TYPE=...).
const tobject *findobject(const QString &word, top op, const tparsed &p, bool *wordknown)
{
    // A pick entry wins when a keyword abbreviates its pick keyword and the value its pick value:
    // "DEF SCHED S1 TYPE=A ..." picks the administrative schedule; otherwise the first entry
    // without a pick that takes the verb.
    const tobject *dflt = nullptr, *picked = nullptr;
    for (const tobject &o : objects) {
        if (!abbrev(word, o.word)) continue;
        *wordknown = true;
        // wordknown is set before the verb check, so it is true whenever the word names any
        // object.
        if (!(o.ops & op)) continue;
        if (!o.pick) {
            if (!dflt) dflt = &o;
            continue;
        }
        const QString pick = QString::fromLatin1(o.pick);
        const QByteArray kw = pick.section(' ', 0, 0).toLatin1();
        const QByteArray val = pick.section(' ', 1).toLatin1();
        for (const auto &[k, v] : p.params)
            if (abbrev(k, kw.constData()) && abbrev(v, val.constData())) picked = &o;
    }
    return picked ? picked : dflt;
}

// On define STGType DIRECTORY or CLOUD gives kcontainer; otherwise a device class named DISK or of
// device type DISK gives kdisk, any other kseq; with neither, 0 lets every keyword through.
quint8 poolkind(tcmdenv &env, top op, const tparsed &p, const tchange &c)
{
    if (op == opdefine) {
        for (const auto &[k, v] : p.params)
            if (abbrev(k, "STGType")) {
                const QString t = choiceof(v, "Devclass DIrectory CLoud");
                if (t == QLatin1String("DIRECTORY") || t == QLatin1String("CLOUD")) return kcontainer;
            }
        // Only the positional device class is in c.sets here, since poolkind runs before the
        // keywords are read.
        for (const auto &[col, v] : c.sets)
            if (col == QLatin1String("DEVCLASS")) {
                const QString type =
                    env.db
                        .scalar(QStringLiteral("SELECT devtype FROM devclasses WHERE devclass_name=?"), {v.toString()})
                        .toString();
                return v.toString() == QLatin1String("DISK") || type == QLatin1String("DISK") ? kdisk : kseq;
            }
        return 0;
    }
    // For an existing pool its stored stg_type decides first, on versions whose table has the
    // column.
    if (c.keys.isEmpty()) return 0;
    const QString pool = c.keys[0].second.toString();
    if (c.table && schemahascolumn(*c.table, QStringLiteral("STG_TYPE"), env.vers)) {
        const QString t =
            env.db.scalar(QStringLiteral("SELECT stg_type FROM stgpools WHERE stgpool_name=?"), {pool}).toString();
        if (t == QLatin1String("DIRECTORY") || t == QLatin1String("CLOUD")) return kcontainer;
    }
    const auto rows = env.db.query(QStringLiteral("SELECT s.devclass, d.devtype FROM stgpools s LEFT JOIN devclasses d "
                                                  "ON d.devclass_name=s.devclass WHERE s.stgpool_name=?"),
                                   {pool});
    // An unknown pool gives 0, and the missing check refuses it later.
    if (rows.empty()) return 0;
    return rows[0][0].toString() == QLatin1String("DISK") || rows[0][1].toString() == QLatin1String("DISK") ? kdisk
                                                                                                            : kseq;
}

// A script's command lines: define writes line 1, update the line LINE= names
// or one after the last (in steps of 5, as the server numbers them).
void scriptline(tchange &c, const tparsed &p)
{
    // Called only after apply succeeded; delete removes every line of the script.
    const QString name = c.posvalues.value(0).toUpper();
    if (c.op == opdelete) {
        c.env.db.run(QStringLiteral("DELETE FROM scripts WHERE name=?"), {name});
        return;
    }
    const QString command = p.positional.value(1);
    if ((c.op != opdefine && c.op != opupdate) || command.isEmpty()) return;
    int line = c.op == opdefine ? 1 : 0;
    for (const auto &[k, v] : p.params)
        if (abbrev(k, "Line")) line = v.toInt();
    if (line == 0)
        line =
            c.env.db.scalar(QStringLiteral("SELECT coalesce(max(line),0) FROM scripts WHERE name=?"), {name}).toInt() +
            5;
    // A line of the same number is replaced.
    c.env.db.run(QStringLiteral("DELETE FROM scripts WHERE name=? AND line=?"), {name, line});
    c.env.db.insert(QStringLiteral("SCRIPTS"), {{"NAME", name},
                                                {"LINE", line},
                                                {"COMMAND", command},
                                                {"LAST_UPDATE_BY", c.admin},
                                                {"LAST_UPDATE", sqlts(c.env.now)}});
}

// Reads one generic command into a tchange and checks it; the first refusal returned ends the
// command with nothing written.
tsimresult runobject(tcmdenv &env, const QString &admin, const QString &title, const tobject &obj, top op,
                     const tparsed &p)
{
    tchange c{env, admin, title, obj, op};
    c.table = schematable(QLatin1String(obj.table), env.vers);
    // the server's version lacks the object altogether
    if (!c.table) return refuse(rcunknown, anr::unknown(title));

    // positional operands: every verb takes the name; define (and those a row lists) the rest
    const quint16 posop = op == oprename || op == opcopy || op == oplock || op == opunlock ? opupdate : op;
    // Rename and copy read the operands like update, taking the new name off the end first.
    QStringList positional = p.positional;
    QString target;
    if (op == oprename || op == opcopy) {
        // Counts the key operands: a policy set has 2, so "COPY POLICYSET D1 S1 S2" takes S2 as
        // the new name.
        int nkeys = 0;
        for (const tpos &pp : obj.pos) nkeys += pp.key ? 1 : 0;
        // the new name: the last operand (a whole key in the copy of a schedule between domains)
        if (positional.size() <= nkeys - (obj.pos.back().def ? 1 : 0)) return missingparams(title);
        // For "COPY SCHEDULE D1 S1 D2 S2" S2 is taken here and D2 dropped below, leaving [D1, S1].
        target = positional.takeLast();
        if (op == opcopy && positional.size() > nkeys) positional.removeLast();  // target domain: same rows, new name
    }
    // Index of the next operand; operands are taken in the order of the object's tpos table.
    int next = 0;
    for (const tpos &pp : obj.pos) {
        if (!pp.key && !(pp.ops & posop)) continue;
        // An absent operand reads as empty; next does not move past the end.
        QString v = next < positional.size() ? positional[next] : QString();
        if (next < positional.size()) ++next;
        // Empty: the default applies, a key or a required define operand is missing, any other
        // operand is left out.
        if (v.isEmpty()) {
            if (pp.def)
                v = QLatin1String(pp.def);
            else if (pp.key || (pp.required && op == opdefine))
                return missingparams(title);
            else
                continue;
        }
        // The password is kept apart and never appears in posvalues.
        if (pp.kind == tk::pass) {
            if (!goodpassword(v)) return invalid(title, QStringLiteral("PASSWORD"));
            c.password = v;
            continue;
        }
        const QString col = QLatin1String(pp.col);
        // Each item is checked with the operand's maximum length; the first item is kept among the
        // keys for messages, scope and rights.
        if (pp.list) {
            // names are upper case, file and directory names keep theirs
            const QStringList items = (pp.kind == tk::path ? v : v.toUpper()).split(',');
            for (const QString &i : items)
                if (!valueof(pp.kind, i, 1, pp.maxlen, nullptr)) return invalid(title, v.left(64));
            c.listcol = col;
            c.listitems = items;
            c.keys.append({col, items.value(0)});
            c.posvalues << items.join(',');
            continue;
        }
        // Numeric positionals accept 0 up to the largest int, the others 1 to maxlen characters.
        const auto val = valueof(pp.kind, v, pp.kind == tk::num ? 0 : 1,
                                 pp.kind == tk::num ? std::numeric_limits<int>::max() : pp.maxlen, nullptr);
        if (!val) return invalid(title, v.left(64));
        (pp.key ? c.keys : c.sets).append({col, *val});
        c.posvalues << val->toString();
    }
    // Operands left over are extraneous, e.g. a third operand to a two-key object.
    if (next < positional.size()) return extraneous(title, positional[next].left(64));
    // The new name must be a valid name within the last key's length; it is upper-cased like the
    // keys.
    if (!target.isEmpty()) {
        int maxlen = 30;
        for (const tpos &pp : obj.pos)
            if (pp.key) maxlen = pp.maxlen;
        if (!valueof(tk::name, target, 1, maxlen, nullptr)) return invalid(title, target.left(64));
        target = target.toUpper();
    }

    // keyword operands; a storage pool's kind decides which it takes
    const quint8 kind = obj.kindof ? obj.kindof(env, op, p, c) : 0;
    // An update of a disk pool with a keyword of tape pools is let through:
    // the table windows offer the same row actions for both.
    auto forkind = [&](const tkw &w) {
        // Without a known kind or a kind limit every keyword passes; otherwise the keyword's kinds
        // must include the pool's.
        if (!kind || !w.kinds || (w.kinds & kind)) return true;
        // UPDATE STGPOOL on a disk pool with RECLAIM=50 passes; on a container pool it is refused.
        return op == opupdate && kind != kcontainer && (w.kinds & (kdisk | kseq));
    };
    // Each table entry may be given once, so "HI=90 HIGHMIG=80" is refused.
    QSet<const tkw *> seen;
    // Lock and unlock match no keyword, so only a bare TYPE is passed over for them.
    const quint16 kwop = op == oplock || op == opunlock ? 0 : op;
    for (const auto &[k, v] : p.params) {
        const tkw *hit = nullptr;
        // The first entry in table order that the keyword abbreviates wins.
        for (const tkw &w : obj.kw)
            if ((w.ops & kwop) && abbrev(k, w.word)) {
                hit = &w;
                break;
            }
        // the keyword that picked the object is part of its name
        if (!hit && obj.pick && abbrev(k, QString::fromLatin1(obj.pick).section(' ', 0, 0).toLatin1().constData()))
            continue;
        // TYPE passes over silently for lock and unlock on objects without a pick.
        if (!hit && !obj.pick && k == QLatin1String("TYPE") && kwop == 0) continue;
        // Unknown keywords and keywords outside the server version's window are invalid.
        if (!hit || (hit->since && env.vers < hit->since) || (hit->until && env.vers >= hit->until))
            return invalid(title, k);
        if (!forkind(*hit)) return invalid(title, QLatin1String(hit->word));
        if (seen.contains(hit)) return invalid(title, k);
        seen.insert(hit);
        // Text, name and password keywords have no minimum length here; names still need one
        // character in valueof.
        const qint64 lo = hit->kind == tk::text || hit->kind == tk::name || hit->kind == tk::pass ? 0 : hit->lo;
        // A hi of 0 (yes/no, choices, dates, times) means 255.
        const qint64 hi = hit->hi ? hit->hi : 255;
        const auto val = valueof(hit->kind, v, hit->kind == tk::name ? 1 : lo, hi, hit->values);
        if (!val) return invalid(title, QLatin1String(hit->word));
        // Name keywords with refobj must name an existing object: NEXTstgpool=P2 needs pool P2,
        // checked with the command's keys as context.
        if (hit->refobj && !(hit->kind == tk::text) && !refexists(env, hit->refobj, val->toString(), c.keys))
            return refmissing(title, hit->refobj, val->toString(), c.keys);
        // Keywords without a column are checked and dropped.
        if (hit->col) c.sets.append({QLatin1String(hit->col), *val});
    }
    // On define each keyword not given gets its default, unless it falls outside the version
    // window or the pool kind; a required one refuses the command.
    if (op == opdefine)
        for (const tkw &w : obj.kw) {
            if (!(w.ops & opdefine) || seen.contains(&w) || !forkind(w)) continue;
            if ((w.since && env.vers < w.since) || (w.until && env.vers >= w.until)) continue;
            if (w.required) return missingparams(title);
            // The default goes through valueof: "90" becomes the number 90; "No Limit" for MAXSIze
            // fails the size pattern and is kept as written.
            if (w.def && w.col) {
                const auto val = valueof(w.kind, QLatin1String(w.def), w.lo, w.hi ? w.hi : 255, w.values);
                c.sets.append({QLatin1String(w.col), val ? *val : QVariant(QLatin1String(w.def))});
            }
        }
    // An update that sets nothing, gives no password and names no keyword is missing its operands.
    if (op == opupdate && c.sets.isEmpty() && c.password.isEmpty() && seen.isEmpty()) return missingparams(title);

    // positional references: the containing objects must exist
    for (const tpos &pp : obj.pos) {
        // Every positional naming another object is checked, each item of a list in turn.
        if (!pp.refobj || !pp.col) continue;
        QList<std::pair<QString, QVariant>> all = c.keys;
        all += c.sets;
        for (const auto &[col, v] : all)
            if (col == QLatin1String(pp.col)) {
                const QStringList items = col == c.listcol ? c.listitems : QStringList{v.toString()};
                for (const QString &i : items)
                    if (!refexists(env, pp.refobj, i, c.keys)) return refmissing(title, pp.refobj, i, c.keys);
            }
    }

    // rights: the scope is the domain or pool the object belongs to, both the
    // one it is in and the one the command moves it to
    QStringList scopes;
    // Scopes are the value the command gives and the stored one, so UPDATE NODE N1 DOMAIN=D2 for
    // N1 in D1 needs rights over D2 and D1.
    if (obj.scope) {
        QString given;
        for (const auto &[col, v] : c.keys + c.sets)
            if (col == QLatin1String(obj.scope)) given = v.toString();
        // The last matching pair wins, so a keyword overrides the positional value.
        scopes << given;
        if (op != opdefine && !c.keys.isEmpty()) {
            QVariantList binds;
            const QString w = c.where(binds);
            scopes << env.db
                          .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                      .arg(quoted(QLatin1String(obj.scope)), QLatin1String(obj.table), w),
                                  binds)
                          .toString();
        }
        // Empty values drop out, e.g. a define without a domain.
        scopes.removeAll(QString());
    }
    // No scope at all: mayissue runs once with an empty scope, where only unrestricted privileges
    // pass.
    if (scopes.isEmpty()) scopes << QString();
    const tprivs privs = privsof(env.db, admin);
    // The first key names the administrator for rself.
    const QString who = c.keys.isEmpty() ? QString() : c.keys[0].second.toString();
    // Storage pools and domains ask system privilege to define or delete, their restricted
    // privileges suffice to update.
    const quint8 rights = (op == opdefine || op == opdelete) && obj.makerights != 0xff ? obj.makerights : obj.rights;
    for (const QString &scope : scopes)
        if (!mayissue(privs, rights, scope, admin, who)) return notauthorized(title, admin);
    // an administrator without system privilege changes only his own password and contact
    if (!privs.system && (obj.rights & rself) && (op != opupdate)) return notauthorized(title, admin);

    // the object's state
    if (op == opdefine) {
        // Define refuses when any list item's row exists, naming that item, unless the object
        // repeats.
        const QStringList items = c.listcol.isEmpty() ? QStringList{QString()} : c.listitems;
        for (const QString &i : items)
            if (!obj.repeats && c.count(i) > 0) {
                QStringList vals = c.posvalues;
                if (!c.listcol.isEmpty()) vals.last() = i;
                return refuse(rcexists, fill(obj.exists, title, vals));
            }
        // a container pool needs no device class, every other pool does
        if (qstrcmp(obj.table, "STGPOOLS") == 0) {
            // A directory or cloud pool must come without a device class, every other pool with
            // one: "DEFINE STGPOOL P1 STGTYPE=DIRECTORY DEVC" is extraneous.
            QString stgtype, devclass;
            for (const auto &[col, v] : c.sets) {
                if (col == QLatin1String("STG_TYPE")) stgtype = v.toString();
                if (col == QLatin1String("DEVCLASS")) devclass = v.toString();
            }
            const bool container = stgtype == QLatin1String("DIRECTORY") || stgtype == QLatin1String("CLOUD");
            if (devclass.isEmpty() && !container) return missingparams(title);
            if (!devclass.isEmpty() && container) return extraneous(title, devclass);
        }
    } else {
        // Every other verb needs the object, each list item in turn.
        const QStringList items = c.listcol.isEmpty() ? QStringList{QString()} : c.listitems;
        for (const QString &i : items)
            if (c.count(i) == 0) {
                QStringList vals = c.posvalues;
                if (!c.listcol.isEmpty()) vals.last() = i;
                return refuse(rcnotfound, fill(obj.missing, title, vals));
            }
    }
    // Tables or columns the version lacks do not keep the object.
    if (op == opdelete && obj.inuse) {
        for (const QString &ref : QString::fromLatin1(obj.inuse).split(' ', Qt::SkipEmptyParts)) {
            const QString t = ref.section('.', 0, 0), col = ref.section('.', 1);
            const tschematable *rt = schematable(t, env.vers);
            if (!rt || !schemahascolumn(*rt, col, env.vers)) continue;
            QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(t, quoted(col));
            // a group's own row does not keep it
            if (t == QLatin1String(obj.table)) sql += QStringLiteral(" AND NODE_NAME IS NOT NULL");
            // Any row naming the object's last key keeps it; the group's own row is left out for
            // group tables.
            if (env.db.scalar(sql, {c.keys.last().second}).toInt() > 0)
                return refuse(rcinuse,
                              fill(obj.busy ? obj.busy : "ANR2034E %C: %1 is still in use.", title, c.posvalues));
        }
    }
    // Lock and unlock set LOCKED and answer directly, outside apply's transaction.
    if (op == oplock || op == opunlock) {
        QVariantList binds{op == oplock ? QStringLiteral("YES") : QStringLiteral("NO")};
        const QString w = c.where(binds);
        env.db.run(QStringLiteral("UPDATE %1 SET \"LOCKED\"=? WHERE %2").arg(QLatin1String(obj.table), w), binds);
        // Nodes and administrators take different message numbers for lock and unlock.
        const bool node = qstrcmp(obj.table, "NODES") == 0;
        return answer(rcok, {QStringLiteral("ANR2%1I %2 %3 is %4.")
                                 .arg(node ? (op == oplock ? "064" : "065") : (op == oplock ? "066" : "067"))
                                 .arg(QLatin1String(obj.noun), c.posvalues.value(0),
                                      op == oplock ? QStringLiteral("locked") : QStringLiteral("unlocked"))});
    }
    // DELETE SCRIPT with a line takes the line only
    if (qstrcmp(obj.table, "SCRIPT_NAMES") == 0 && op == opdelete)
        for (const auto &[k, v] : p.params)
            if (abbrev(k, "Line")) {
                // A single line goes without touching the script's names; no such line refuses
                // with ANR1459E.
                const QString name = c.posvalues.value(0).toUpper();
                env.db.run(QStringLiteral("DELETE FROM scripts WHERE name=? AND line=?"), {name, v.toInt()});
                if (env.db.changes() == 0)
                    return refuse(rcnotfound,
                                  QStringLiteral("ANR1459E %1: Line %2 of command script %3 does not exist.")
                                      .arg(title, v, name));
                return answer(
                    rcok, {QStringLiteral("ANR1457I %1: Line %2 of command script %3 deleted.").arg(title, v, name)});
            }
    // every row of one change lands, or none
    env.db.begin();
    // Rename or copy, else apply; the script's command line is written in the same transaction,
    // only when the change succeeded.
    tsimresult r = op == oprename || op == opcopy ? renameorcopy(c, target) : apply(c);
    if (r.rc == rcok && qstrcmp(obj.table, "SCRIPT_NAMES") == 0) scriptline(c, p);
    env.db.commit();
    return r;
}

// ---- verbs with an object of their own ------------------------------------------------------

// GRANT AUTHORITY and REVOKE AUTHORITY.
tsimresult authority(tcmdenv &env, const QString &admin, const QString &title, const tparsed &p, bool grant)
{
    // Exactly one operand, the administrator receiving or losing the privilege.
    if (p.positional.size() != 1)
        return p.positional.isEmpty() ? missingparams(title) : extraneous(title, p.positional[1].left(64));
    const QString target = p.positional[0].toUpper();
    QString cls, domains, pools, nodes, auth;
    // Keyword values are kept upper case; any other keyword is invalid.
    for (const auto &[k, v] : p.params) {
        if (abbrev(k, "CLasses"))
            cls = v.toUpper();
        else if (abbrev(k, "DOmains"))
            domains = v.toUpper();
        else if (abbrev(k, "STGpools"))
            pools = v.toUpper();
        else if (abbrev(k, "NOde"))
            nodes = v.toUpper();
        else if (abbrev(k, "AUTHority"))
            auth = v.toUpper();
        else
            return invalid(title, k);
    }
    // Only system privilege grants or revokes.
    if (!privsof(env.db, admin).system) return notauthorized(title, admin);
    if (env.db.scalar(QStringLiteral("SELECT count(*) FROM admins WHERE admin_name=?"), {target}).toInt() == 0)
        return refuse(rcnotfound,
                      QStringLiteral("ANR2061E %1: Administrator %2 is not registered.").arg(title, target));
    // At least one of classes, domains, pools or nodes must be given.
    if (cls.isEmpty() && domains.isEmpty() && pools.isEmpty() && nodes.isEmpty()) return missingparams(title);
    QStringList lines;
    // "CLASSES=POLICY DOMAINS=D1,D2" writes "D1,D2" to policy_priv, which privsof reads as
    // privilege restricted to D1 and D2.
    for (const QString &one : cls.split(',', Qt::SkipEmptyParts)) {
        const QString c = choiceof(one, "SYstem Policy STorage Operator Node");
        if (c.isEmpty()) return invalid(title, QStringLiteral("CLASSES"));
        const char *col = c == "SYSTEM"     ? "SYSTEM_PRIV"
                          : c == "POLICY"   ? "POLICY_PRIV"
                          : c == "STORAGE"  ? "STORAGE_PRIV"
                          : c == "OPERATOR" ? "OPERATOR_PRIV"
                                            : "CLIENT_OWNER";
        QString value = grant ? QStringLiteral("YES") : QStringLiteral("NO");
        if (c == QLatin1String("POLICY") && !domains.isEmpty()) value = grant ? domains : QStringLiteral("NO");
        if (c == QLatin1String("STORAGE") && !pools.isEmpty()) value = grant ? pools : QStringLiteral("NO");
        // Node privilege needs NODE=; AUTHORITY starting with A writes CLIENT_ACCESS, anything
        // else CLIENT_OWNER; revoke clears it.
        if (c == QLatin1String("NODE")) {
            if (nodes.isEmpty()) return missingparams(title);
            value = grant ? nodes : QString();
            env.db.run(
                QStringLiteral("UPDATE admins SET %1=? WHERE admin_name=?")
                    .arg(auth.startsWith('A') ? QStringLiteral("CLIENT_ACCESS") : QStringLiteral("CLIENT_OWNER")),
                {value, target});
        } else {
            env.db.run(QStringLiteral("UPDATE admins SET %1=? WHERE admin_name=?").arg(QLatin1String(col)),
                       {value, target});
        }
        // "POLICY" reads "Policy" in the message.
        const QString kind = c.left(1) + c.mid(1).toLower();
        lines << (grant ? QStringLiteral("ANR2076I %1 privilege granted to administrator %2.")
                        : QStringLiteral("ANR2086I %1 privilege revoked for administrator %2."))
                     .arg(kind, target);
    }
    // Domains or pools without classes grant or revoke the restricted policy or storage privilege.
    if (cls.isEmpty()) {
        // domains or pools alone grant (revoke) the restricted class
        if (!domains.isEmpty())
            env.db.run(QStringLiteral("UPDATE admins SET policy_priv=? WHERE admin_name=?"),
                       {grant ? domains : QStringLiteral("NO"), target});
        if (!pools.isEmpty())
            env.db.run(QStringLiteral("UPDATE admins SET storage_priv=? WHERE admin_name=?"),
                       {grant ? pools : QStringLiteral("NO"), target});
        lines << (grant ? QStringLiteral("ANR2078I Restricted privilege granted to administrator %1.")
                        : QStringLiteral("ANR2088I Restricted privilege revoked for administrator %1."))
                     .arg(target);
    }
    return answer(rcok, lines);
}

// Takes keywords only: TARGET names one node, AGENT a comma list, and every node must be
// registered.
tsimresult proxy(tcmdenv &env, const QString &admin, const QString &title, const tparsed &p, bool grant)
{
    if (!p.positional.isEmpty()) return extraneous(title, p.positional[0].left(64));
    QString target, agents;
    for (const auto &[k, v] : p.params) {
        if (abbrev(k, "TArget"))
            target = v.toUpper();
        else if (abbrev(k, "AGent"))
            agents = v.toUpper();
        else
            return invalid(title, k);
    }
    if (target.isEmpty() || agents.isEmpty()) return missingparams(title);
    const tprivs privs = privsof(env.db, admin);
    // System or unrestricted policy privilege is needed.
    if (!privs.system && !privs.policyall) return notauthorized(title, admin);
    for (const QString &n : QStringList{target} + agents.split(','))
        if (env.db.scalar(QStringLiteral("SELECT count(*) FROM nodes WHERE node_name=?"), {n}).toInt() == 0)
            return refuse(rcnotfound, QStringLiteral("ANR2146E %1: Node %2 is not registered.").arg(title, n));
    QStringList lines;
    for (const QString &a : agents.split(',')) {
        // Both sides keep space-separated lists; removing the item first keeps a repeated grant
        // from adding it twice, and revoke only removes it.
        auto edit = [&](const char *col, const QString &node, const QString &item) {
            QStringList now =
                env.db.scalar(QStringLiteral("SELECT %1 FROM nodes WHERE node_name=?").arg(QLatin1String(col)), {node})
                    .toString()
                    .split(' ', Qt::SkipEmptyParts);
            now.removeAll(item);
            if (grant) now << item;
            env.db.run(QStringLiteral("UPDATE nodes SET %1=? WHERE node_name=?").arg(QLatin1String(col)),
                       {now.join(' '), node});
        };
        edit("PROXY_AGENT", target, a);
        edit("PROXY_TARGET", a, target);
        lines << (grant ? QStringLiteral("ANR0140I %1: success. Node %2 is granted proxy authority to node %3.")
                        : QStringLiteral("ANR0141I %1: success. Node %2 is revoked proxy authority to node %3."))
                     .arg(title, a, target);
    }
    return answer(rcok, lines);
}

// ACTIVATE POLICYSET, VALIDATE POLICYSET and ASSIGN DEFMGMTCLASS.
tsimresult policyop(tcmdenv &env, const QString &admin, const QString &title, const tparsed &p, char what)
{
    // ASSIGN DEFMGMTCLASS takes domain, set and class; activate and validate take domain and set;
    // keywords are refused.
    const int want = what == 'A' ? 3 : 2;
    if (p.positional.size() < want) return missingparams(title);
    if (p.positional.size() > want) return extraneous(title, p.positional[want].left(64));
    if (!p.params.isEmpty()) return invalid(title, p.params[0].first);
    const QString dom = p.positional[0].toUpper(), set = p.positional[1].toUpper();
    const tprivs privs = privsof(env.db, admin);
    // Policy privilege over the named domain suffices.
    if (!mayissue(privs, rpolicy, dom, admin, QString())) return notauthorized(title, admin);
    if (env.db.scalar(QStringLiteral("SELECT count(*) FROM policysets WHERE domain_name=? AND set_name=?"), {dom, set})
            .toInt() == 0)
        return refuse(
            rcnotfound,
            QStringLiteral("ANR1515E %1: Policy set %2 is not defined in policy domain %3.").arg(title, set, dom));
    if (what == 'A') {
        const QString cls = p.positional[2].toUpper();
        if (env.db
                .scalar(QStringLiteral("SELECT count(*) FROM mgmtclasses WHERE domain_name=? AND set_name=? AND "
                                       "class_name=?"),
                        {dom, set, cls})
                .toInt() == 0)
            return refuse(rcnotfound, QStringLiteral("ANR1525E %1: Management class %2 is not defined in policy "
                                                     "domain %3, set %4.")
                                          .arg(title, cls, dom, set));
        env.db.run(QStringLiteral("UPDATE policysets SET defmgmtclass=? WHERE domain_name=? AND set_name=?"),
                   {cls, dom, set});
        // Exactly the named class becomes the set's default.
        env.db.run(QStringLiteral("UPDATE mgmtclasses SET defaultmc=CASE WHEN class_name=? THEN 'Yes' ELSE 'No' END "
                                  "WHERE domain_name=? AND set_name=?"),
                   {cls, dom, set});
        return answer(rcok, {QStringLiteral("ANR1538I Default management class set to %1 for policy domain %2, set %3.")
                                 .arg(cls, dom, set)});
    }
    const QString def =
        env.db
            .scalar(QStringLiteral("SELECT defmgmtclass FROM policysets WHERE domain_name=? AND set_name=?"),
                    {dom, set})
            .toString();
    // Validate and activate both refuse a set without a default class.
    if (def.isEmpty())
        return refuse(rcerror, QStringLiteral("ANR1556E %1: Policy set %2 in policy domain %3 has no default "
                                              "management class.")
                                   .arg(title, set, dom));
    if (what == 'V')
        return answer(
            rcok,
            {QStringLiteral("ANR1515I Policy set %1 validated in domain %2 (ready for activation).").arg(set, dom)});
    // Activating records the set, the time and its default class on the domain.
    env.db.run(QStringLiteral("UPDATE domains SET set_last_activated=?, activate_date=?, defmgmtclass=? "
                              "WHERE domain_name=?"),
               {set, sqlts(env.now), def, dom});
    return answer(rcok, {QStringLiteral("ANR1514I Policy set %1 activated in policy domain %2.").arg(set, dom)});
}

// ---- commands that start a background process -----------------------------------------------

struct tbackground
{
    // Verb and object in reference spelling; commands are matched by abbrev in table order.
    const char *verb, *object;  // object nullptr: the verb alone
    const char *process;        // as QUERY PROCESS names it
    quint8 rights;
    // Bounds on the operands after the object word (or after the verb alone).
    int minpos, maxpos;
    // Each comma item of the first operand must exist unless it holds "*"; for nodes the node's
    // domain is the rights scope.
    const char *firstref;  // the first operand names an object of this word
    // Empty: the command takes no keyword.
    const char *keywords;  // reference spellings it takes
    // Versions below since do not know the command.
    int since = 0;
};

// clang-format off
const tbackground backgrounds[] = {
    {"BAckup", "STGpool", "Backup Storage Pool", rstorage, 2, 2, "STGpool", "MAXPRocess Preview VOLumesonly WAIT SHREDTONOshred"},
    {"MIGrate", "STGpool", "Migration", rstorage, 1, 1, "STGpool", "LOwmig DUration REClaim WAIT"},
    {"RECLaim", "STGpool", "Space Reclamation", rstorage, 1, 1, "STGpool", "THreshold DUration OFFSITERECLAIMLimit WAIT"},
    {"RESTORE", "STGpool", "Restore Storage Pool", rstorage, 1, 1, "STGpool", "COPYstgpool ACTIVEDATAOnly ACTIVEDATApool NEWstgpool MAXPRocess Preview WAIT"},
    {"RESTORE", "Volume", "Restore Volume", rstorage, 1, 1, nullptr, "COPYstgpool ACTIVEDATAOnly ACTIVEDATApool NEWstgpool MAXPRocess Preview WAIT"},
    {"RECONcile", "Volumes", "Reconcile Volumes", rsystem, 0, 1, nullptr, "Fix WAIT"},
    {"MOVe", "DAta", "Move Data", rstorage, 1, 1, nullptr, "STGpool RECONStruct WAIT SHREDTONOshred"},
    {"MOVe", "NODEdata", "Move Node Data", rstorage, 1, 1, "NOde", "FROMstgpool TOstgpool FIlespace NAMEType CODEType Type MAXPRocess RECONStruct WAIT"},
    {"MOVe", "MEDia", "Move Media", rstorage, 1, 1, nullptr, "STGpool Days WHERESTate WHERESTATUs ACCess OVFLOcation WHERELOcation REMove CHECKLabel CMd CMDFilename APPend WAIT"},
    {"MOVe", "DRMedia", "Move DRM Media", roperator, 1, 1, nullptr, "WHERESTate BEGINDate ENDDate BEGINTime ENDTime COPYstgpool SOURCE REMove TOSTate WHERELOcation TOLOcation CMd CMDFilename APPend CAP WAIT ACTIVEDatastgpool"},
    {"EXPIre", "Inventory", "Expiration", rsystem, 0, 0, nullptr, "Quiet Wait DUration SKipdirs Node DOmain RESOurces Type"},
    {"EXPort", "Node", "Export Node", rsystem, 0, 1, nullptr, "FILESpace DOmains FILEData Preview DEVclass SCRatch VOLumenames USEDVolumelist TOServer MERGEfilespaces REPLACEDefs FROMDate FROMTime TODate TOTime ENCryptionstrength ALLOWSHREDdable EXPORTIDentifier PROXynodeassoc NAMEType CODEType"},
    {"EXPort", "Admin", "Export Admin", rsystem, 0, 1, nullptr, "Preview DEVclass SCRatch VOLumenames USEDVolumelist TOServer REPLACEDefs ENCryptionstrength EXPORTIDentifier"},
    {"EXPort", "Policy", "Export Policy", rsystem, 0, 1, nullptr, "Preview DEVclass SCRatch VOLumenames USEDVolumelist TOServer REPLACEDefs ENCryptionstrength EXPORTIDentifier"},
    {"EXPort", "Server", "Export Server", rsystem, 0, 0, nullptr, "FILEData Preview DEVclass SCRatch VOLumenames USEDVolumelist TOServer MERGEfilespaces REPLACEDefs FROMDate FROMTime TODate TOTime ENCryptionstrength ALLOWSHREDdable EXPORTIDentifier"},
    {"IMPort", "Node", "Import Node", rsystem, 0, 1, nullptr, "FILESpace DOmains FILEData Preview Dates Replacedefs DEVclass VOLumenames MERGEfilespaces PROXynodeassoc"},
    {"IMPort", "Admin", "Import Admin", rsystem, 0, 1, nullptr, "Preview Replacedefs DEVclass VOLumenames"},
    {"IMPort", "Policy", "Import Policy", rsystem, 0, 1, nullptr, "Preview Replacedefs DEVclass VOLumenames"},
    {"IMPort", "Server", "Import Server", rsystem, 0, 0, nullptr, "FILEData Preview Dates Replacedefs DEVclass VOLumenames MERGEfilespaces"},
    {"GENerate", "BACKUPSET", "Generate Backup Set", rpolicy, 2, 3, "NOde", "DEVclass SCRatch VOLumes RETention DESCription WAIT NAMEType CODEType PITDate PITTime DATAType TOC TOCMGmtclass ALLOWSHREDdable"},
    {"GENerate", "BACKUPSETTOC", "Generate Backup Set TOC", rpolicy, 2, 2, "NOde", "TOCMGmtclass WAIT"},
    {"GENerate", "DEDUPSTATS", "Generate Deduplication Statistics", rsystem, 1, 3, "STGpool", "MAXPRocess NAMEType CODEType Wait"},
    {"PREPARE", nullptr, "Prepare Recovery Plan", rsystem, 0, 0, nullptr, "SOurce DEVclass PLANPrefix INSTRPrefix PRIMstgpool COPYstgpool ACTIVEDATAstgpool Wait"},
    {"AUDit", "LICenses", "Audit License", rsystem, 0, 0, nullptr, ""},
    {"AUDit", "Volume", "Audit Volume", rstorage, 0, 1, nullptr, "Fix SKIPPartial Quiet FROMDate TODate STGpool"},
    {"AUDit", "CONTainer", "Audit Container", rsystem, 0, 1, nullptr, "STGpool STGPOOLDIRectory ACTion MAXPRocess WAIT"},
    {"PROTect", "STGpool", "Protect Storage Pool", rstorage, 1, 1, "STGpool", "TYPE FORCEREConcile MAXSESSions Preview PURGEdata WAIT"},
    {"REPAIR", "STGpool", "Repair Storage Pool", rstorage, 1, 1, "STGpool", "SRCLocation MAXSESSions Preview WAIT"},
    {"REPLicate", "Node", "Replicate Node", rsystem, 1, 2, nullptr, "FIlespace DATAType PRIority MAXSESSions WAIT Preview FORCEREConcile"},
    {"IDentify", "DUPlicates", "Identify Duplicates", rstorage, 1, 1, "STGpool", "NUMPRocess DUration"},
    {"BAckup", "DB", "Database Backup", roperator, 0, 0, nullptr, "DEVclass Type VOLumenames SCRatch WAIT NUMStreams COMPress PROTECTKeys PASSword"},
    {"BAckup", "Node", "Backup NAS Node", rpolicy, 1, 2, "NOde", "MGmtclass TOC Wait MODE TYPE"},
    {"RESTORE", "Node", "Restore NAS Node", rpolicy, 1, 3, "NOde", "FILEList DESTination PITDate PITTime WAIT Type"},
    {"COPy", "ACTIVEdata", "Copy Active Data", rstorage, 2, 2, "STGpool", "MAXPRocess Preview WAIT SHREDTONOshred"},
    {"SHRED", "DATA", "Shred Data", rsystem, 0, 0, nullptr, "DUration IOERROR WAIT"},
    {"EXTend", "DBSpace", "Extend Database Space", rsystem, 1, 1, nullptr, "RECLAIMstorage WAIT"},
    {"DEACTivate", "DATA", "Deactivate Data", rsystem, 1, 1, "NOde", "TODate TOTime WAIT"},
    {"ENCrypt", "STGpool", "Encrypt Storage Pool", rstorage, 1, 1, "STGpool", "MAXPRocess Preview WAIT"},
    {"PERForm", "LIBACTion", "Perform Library Action", rstorageall, 1, 1, "LIBRary", "ACTion DEVIce PREView PREFix"},
    {"CONVert", "ARchive", "Convert Archive", rsystem, 1, 1, "NOde", "Wait DUration", 620},
    {"UNDO", "ARCHCONVersion", "Undo Archive Conversion", rsystem, 1, 1, "NOde", "Wait", 620},
    {"DECommission", "Node", "Decommission Node", rsystem, 1, 1, "NOde", "Wait", 714},
    {"DECommission", "VM", "Decommission VM", rpolicy, 2, 2, "NOde", "NAMEType CODEType Wait", 714},
    {"DELete", "FIlespace", "Delete Filespace", rpolicy, 2, 2, "NOde", "Type DATA OWNer NAMEType CODEType Wait"},
    {"CHECKOut", "LIBVolume", "Checkout Volume", rstorageall, 1, 2, "LIBRary", "REMove CHECKLabel FORCE VOLList CAP WAIT"},
};
// clang-format on

// Commands that finish at once: no process, an acknowledgement.
struct tinstant
{
    // Same matching as backgrounds; the message is filled with the positionals.
    const char *verb, *object;
    quint8 rights;
    int minpos, maxpos;
    const char *keywords;
    const char *message;
};
// clang-format off
const tinstant instants[] = {
    {"SET", "DBRECovery", rsystem, 1, 1, "PASSword PROTECTKeys NUMStreams COMPress", "ANR2782I SET DBRECOVERY completed successfully and device class for automatic DB backup is set to %1."},
    {"DELete", "DEDUPSTATS", rsystem, 0, 3, "DATE TIME TODate TOTime NAMEType CODEType", "ANR1916I DELETE DEDUPSTATS: The deduplication statistics were deleted."},
    {"DEFine", "CLIENTAction", rpolicy, 0, 1, "DOmain ACTion SUBACTion OPTions OBJects Wait", "ANR2510I Schedule for client action defined."},
    {"DEFine", "SPACETrigger", rsystem, 1, 1, "Fullpct SPACEexpansion EXPansionprefix MIRRORPRefix MAXimumsize STGPOOL MINimumsize", "ANR2278I Space trigger defined."},
    {"UPDate", "SPACETrigger", rsystem, 1, 1, "Fullpct SPACEexpansion EXPansionprefix MIRRORPRefix MAXimumsize STGPOOL MINimumsize", "ANR2279I Space trigger updated."},
    {"DEFine", "DBBackuptrigger", rsystem, 0, 0, "DEVclass INCRDEVclass LOGfullpct NUMINCremental MININTerval MINLOGfreepct", "ANR2275I Database backup trigger defined and enabled."},
    {"UPDate", "DBBackuptrigger", rsystem, 0, 0, "DEVclass INCRDEVclass LOGfullpct NUMINCremental MININTerval MINLOGfreepct", "ANR2276I Database backup trigger updated."},
    {"DELete", "SPACETrigger", rsystem, 1, 1, "STGPOOL", "ANR2280I Space trigger deleted."},
    {"RESet", "PASSExp", rsystem, 0, 0, "Node Admin", "ANR2179I %1 completed."},
    {"VARy", "ONline", rsystem, 1, 1, "Wait", "ANR1305I Disk volume %1 varied online."},
    {"VARy", "OFfline", rsystem, 1, 1, "Wait", "ANR1306I Disk volume %1 varied offline."},
    {"UPDate", "LIBVolume", rstorageall, 2, 2, "STATus OWNer", "ANR8445I Volume %2 in library %1 updated."},
};
// clang-format on

bool keywordsknown(const char *keywords, const tparsed &p, QString *bad)
{
    // Each keyword must abbreviate one of the words; a value with a line break is refused too; an
    // empty list refuses every keyword.
    const QList<QByteArray> known = QByteArray(keywords).split(' ');
    for (const auto &[k, v] : p.params) {
        bool ok = false;
        for (const QByteArray &w : known)
            if (!w.isEmpty() && abbrev(k, w.constData())) ok = true;
        if (!ok) {
            *bad = k;
            return false;
        }
        if (v.contains('\n')) {
            *bad = k;
            return false;
        }
    }
    return true;
}

tsimresult runbackground(tcmdenv &env, const QString &admin, const QString &title, const tbackground &b,
                         const tparsed &p)
{
    // An older server answers as for an unknown command.
    if (b.since && env.vers < b.since)
        return refuse(rcunknown, anr::unknown(title));
    if (p.positional.size() < b.minpos) return missingparams(title);
    if (p.positional.size() > b.maxpos) return extraneous(title, p.positional[b.maxpos].left(64));
    QString bad;
    if (!keywordsknown(b.keywords, p, &bad)) return invalid(title, bad);
    // The first operand is refused when it holds whitespace, a quote or a semicolon.
    const QString first = p.positional.value(0).toUpper();
    if (!first.isEmpty() && first.contains(QRegularExpression(QStringLiteral("[\\s'\";]"))))
        return invalid(title, first.left(64));
    const tprivs privs = privsof(env.db, admin);
    // The first operand is the scope (a pool name), except that for nodes it is the node's domain.
    QString scope = first;
    if (b.firstref && qstrcmp(b.firstref, "NOde") == 0)
        scope = env.db.scalar(QStringLiteral("SELECT domain_name FROM nodes WHERE node_name=?"), {first}).toString();
    if (!mayissue(privs, b.rights, scope, admin, QString())) return notauthorized(title, admin);
    if (b.firstref)
        for (const QString &one : first.split(',', Qt::SkipEmptyParts))
            if (!one.contains('*') && !refexists(env, b.firstref, one, {})) return refmissing(title, b.firstref, one);
    // The counter kept in the server's state under nextproc gives the number and is advanced by
    // one, so successive processes get successive numbers.
    const int n = env.db.state(QStringLiteral("nextproc"), QStringLiteral("1")).toInt();
    env.db.setstate(QStringLiteral("nextproc"), QString::number(n + 1));
    const QString name = QLatin1String(b.process);
    env.db.insert(QStringLiteral("PROCESSES"), {{"PROCESS_NUM", n},
                                                {"PROCESS", name},
                                                {"START_TIME", sqlts(env.now)},
                                                {"FILES_PROCESSED", 0},
                                                {"BYTES_PROCESSED", 0},
                                                {"STATUS", QStringLiteral("Started by %1.").arg(admin)},
                                                {"PARENT_PROCESS", QVariant()}});
    // A plan row for the process ending 600 seconds after now.
    env.db.run(QStringLiteral("INSERT INTO krv_plan (kind, number, ends) VALUES ('P', ?, ?)"),
               {n, sqlts(env.now.addSecs(600))});
    const QString started = QStringLiteral("ANR0984I Process %1 for %2 started in the BACKGROUND at %3.")
                                .arg(n)
                                .arg(name.toUpper(), env.now.toString(QStringLiteral("HH:mm:ss")));
    // The start message also goes to the activity log, with message number 984.
    actlog(env, 984, started);
    return answer(rcok, {QStringLiteral("ANR2110I %1 started as process %2.").arg(title).arg(n), started});
}

// Instant commands check operand counts, keywords and privileges, then answer with their message
// only.
tsimresult runinstant(tcmdenv &env, const QString &admin, const QString &title, const tinstant &i, const tparsed &p)
{
    if (p.positional.size() < i.minpos) return missingparams(title);
    if (p.positional.size() > i.maxpos) return extraneous(title, p.positional[i.maxpos].left(64));
    QString bad;
    if (!keywordsknown(i.keywords, p, &bad)) return invalid(title, bad);
    if (!mayissue(privsof(env.db, admin), i.rights, QString(), admin, QString())) return notauthorized(title, admin);
    return answer(rcok, {fill(i.message, title, p.positional)});
}

// "DEFine", "STGpool" gives "DEFINE STGPOOL", the title messages name.
QString titleof(const char *verb, const char *object)
{
    QString t = QString::fromLatin1(verb).toUpper();
    if (object) t += ' ' + QString::fromLatin1(object).toUpper();
    return t;
}

}  // namespace

// Nothing when the words are no change command this code knows; otherwise the server's answer.
std::optional<tsimresult> runchange(tcmdenv &env, const QStringList &w, const QString &admin)
{
    if (w.isEmpty()) return std::nullopt;
    // the event server and event logging keep their rules in the server's state
    if (auto ev = runeventchange(env, w, admin)) return ev;
    // the configuration manager's profiles, directory settings and other single commands
    if (auto r = runadmincmd(env, w, admin)) return r;
    const QString verbword = w[0], objword = w.value(1);
    // Operands after the verb and after the object word, for commands with and without an object
    // word.
    const tparsed after1 = split(w, 1), after2 = split(w, 2);

    // The first background entry the words abbreviate takes the command; an entry without object
    // reads its operands after the verb.
    for (const tbackground &b : backgrounds)
        if (abbrev(verbword, b.verb) && (!b.object || abbrev(objword, b.object))) {
            // a virtual machine or file space is named by name or, with NAMEType=FSID, by number
            const bool onefs =
                qstrcmp(b.process, "Delete Filespace") == 0 || qstrcmp(b.process, "Decommission VM") == 0;
            // Set only for the two file space commands given node and file space, and used again
            // after the process starts.
            QString fsclause;
            QVariantList fsbinds;
            // NAMEType abbreviating FSID picks the number: "NAMET=FS" selects by filespace_id,
            // anything else by name.
            if (onefs && after2.positional.size() == 2) {
                bool byid = false;
                for (const auto &[k, v] : after2.params)
                    if (abbrev(k, "NAMEType") && QStringLiteral("FSID").startsWith(v.toUpper()) && !v.isEmpty())
                        byid = true;
                fsclause = byid ? QStringLiteral(" AND filespace_id=?") : QStringLiteral(" AND filespace_name=?");
                fsbinds = {after2.positional[0].toUpper(),
                           byid ? QVariant(after2.positional[1].toLongLong()) : QVariant(after2.positional[1])};
                // An unknown file space is refused before the process starts.
                if (!env.db
                         .scalar(QStringLiteral("SELECT count(*) FROM filespaces WHERE node_name=?") + fsclause,
                                 fsbinds)
                         .toInt())
                    return refuse(rcnotfound, QStringLiteral("ANR2034E %1: No match found using this criteria.")
                                                  .arg(titleof(b.verb, b.object)));
            }
            tsimresult r = runbackground(env, admin, titleof(b.verb, b.object), b, b.object ? after2 : after1);
            // a deleted file space leaves the node's occupancy with it
            if (r.rc == rcok && qstrcmp(b.process, "Delete Filespace") == 0) {
                // The name is read before the row goes, to remove the file space's occupancy.
                const QString name =
                    env.db
                        .scalar(QStringLiteral("SELECT filespace_name FROM filespaces WHERE node_name=?") + fsclause,
                                fsbinds)
                        .toString();
                env.db.run(QStringLiteral("DELETE FROM occupancy WHERE node_name=? AND filespace_name=?"),
                           {fsbinds[0], name});
                env.db.run(QStringLiteral("DELETE FROM filespaces WHERE node_name=?") + fsclause, fsbinds);
            }
            // a decommissioned node shows it at once; its data goes with the process
            if (r.rc == rcok && qstrcmp(b.process, "Decommission Node") == 0)
                env.db.run(QStringLiteral("UPDATE nodes SET decomm_state='YES', decomm_date=? WHERE node_name=?"),
                           {sqlts(env.now), after2.positional.value(0).toUpper()});
            return r;
        }
    // The first instant entry the verb and object words abbreviate takes the command.
    for (const tinstant &i : instants)
        if (abbrev(verbword, i.verb) && abbrev(objword, i.object)) {
            tsimresult r = runinstant(env, admin, titleof(i.verb, i.object), i, after2);
            // a library volume's new state shows at once
            QString status;
            for (const auto &[k, v] : after2.params)
                if (abbrev(k, "STATus")) status = v;
            // A status abbreviating PRIVATE or SCRATCH updates the library volume; "P" gives
            // Private; any other status changes nothing.
            if (r.rc == rcok && qstrcmp(i.object, "LIBVolume") == 0 && !status.isEmpty()) {
                const QString st = QStringLiteral("PRIVATE").startsWith(status.toUpper())   ? QStringLiteral("Private")
                                   : QStringLiteral("SCRATCH").startsWith(status.toUpper()) ? QStringLiteral("Scratch")
                                                                                            : QString();
                if (!st.isEmpty())
                    env.db.run(QStringLiteral("UPDATE libvolumes SET status=? WHERE library_name=? AND volume_name=?"),
                               {st, after2.positional.value(0).toUpper(), after2.positional.value(1).toUpper()});
            }
            return r;
        }

    // Any other object word after GRANT or REVOKE is not handled here.
    if (abbrev(verbword, "GRant") || abbrev(verbword, "REVoke")) {
        const bool grant = abbrev(verbword, "GRant");
        const QString verb = grant ? QStringLiteral("GRANT") : QStringLiteral("REVOKE");
        if (abbrev(objword, "AUTHority")) return authority(env, admin, verb + " AUTHORITY", after2, grant);
        if (abbrev(objword, "PROXynode")) return proxy(env, admin, verb + " PROXYNODE", after2, grant);
        return std::nullopt;
    }
    if (abbrev(verbword, "ACTivate") && abbrev(objword, "POlicyset"))
        return policyop(env, admin, QStringLiteral("ACTIVATE POLICYSET"), after2, 'P');
    if (abbrev(verbword, "VALidate") && abbrev(objword, "POlicyset"))
        return policyop(env, admin, QStringLiteral("VALIDATE POLICYSET"), after2, 'V');
    if (abbrev(verbword, "ASsign") && abbrev(objword, "DEFMGmtclass"))
        return policyop(env, admin, QStringLiteral("ASSIGN DEFMGMTCLASS"), after2, 'A');

    // the status monitor's settings, alert triggers and alerts
    if (auto r = runmonitoring(env, w, admin)) return r;

    // The first verb the typed word abbreviates decides; "DE" is too short for both DEFine and
    // DELete.
    for (const tverb &v : verbs) {
        if (!abbrev(verbword, v.word)) continue;
        bool wordknown = false;
        const tobject *obj = findobject(objword, v.op, after2, &wordknown);
        // No object takes the word with this verb: not a change command here.
        if (!obj) return std::nullopt;
        // REGISTER and REMOVE are the verbs of nodes and administrators, DEFINE and DELETE of the rest
        const bool person = qstrcmp(obj->table, "NODES") == 0 || qstrcmp(obj->table, "ADMINS") == 0;
        const bool regword = qstrcmp(v.word, "REGister") == 0 || qstrcmp(v.word, "REMove") == 0;
        const bool defword = qstrcmp(v.word, "DEFine") == 0 || qstrcmp(v.word, "DELete") == 0;
        if ((person && defword) || (!person && regword)) return std::nullopt;
        return runobject(env, admin, titleof(v.word, obj->word), *obj, v.op, after2);
    }
    return std::nullopt;
}

// One entry per positional with a non-empty column and per keyword with a column and verbs;
// keyword entries carry their first version.
std::vector<tchangecheck> changecolumns()
{
    std::vector<tchangecheck> out;
    for (const tobject &o : objects) {
        for (const tpos &p : o.pos)
            if (p.col && *p.col)
                out.push_back({QLatin1String(o.word), QLatin1String(o.table), QString(), QLatin1String(p.col)});
        for (const tkw &k : o.kw)
            if (k.col && k.ops)
                out.push_back({QLatin1String(o.word), QLatin1String(o.table), QLatin1String(k.word),
                               QLatin1String(k.col), k.since});
    }
    return out;
}

// System privilege as the ADMINS table keeps it.
bool hassystem(tsimdb &db, const QString &admin) { return privsof(db, admin).system; }

// Policy privilege over the domain, unrestricted or restricted to it, or system privilege.
bool haspolicy(tsimdb &db, const QString &admin, const QString &domain)
{
    return mayissue(privsof(db, admin), rpolicy, domain, admin, QString());
}
