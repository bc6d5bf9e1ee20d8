// The configuration manager's commands (profiles locked and unlocked, their
// associations, subscriptions and subscribers, notification), the directory
// settings, SETOPT, SET PASSEXP, RENAME FILESPACE and the retention rules'
// rename and ACTIVE: each as the server answers it, with its message and
// return code, and the table the windows select from afterwards; refusals
// change nothing.
#include "collector/commands.h"
#include "collector/demo.h"
#include "collector/simserver.h"
#include <QTemporaryDir>
#include <QTest>

// All test functions share one set of four servers made once in initTestCase, and nothing resets
// them. The rows of commands see what earlier rows did, and the functions after commands see what
// the whole table left behind.
class tst_admincmds : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Keyed by server name and filled in initTestCase.
    std::map<QString, std::unique_ptr<tsimserver>> servers;  // ORION 5.5, VEGA 6.3, LYRA 7.1, ALTAIR 8.1

    // map::at throws for a name that is not there, so a misspelt server name stops the test
    // instead of adding an empty entry.
    tsimserver &srv(const QString &name) { return *servers.at(name); }
    // The cells of a select's rows, joined with "|" and the rows with ";".
    QString rows(const QString &server, const QString &sql)
    {
        // The sql is expanded first, so placeholders resolve against the same server the select
        // runs on.
        const tsimresult r = srv(server).select(expand(server, sql));
        // A failing select becomes text such as <rc 11>. None of the expected values look like
        // that, so the comparison fails and shows the code.
        if (r.rc != 0) return QStringLiteral("<rc %1>").arg(r.rc);
        QStringList out;
        // Rows with cells A,1 and B,2 give A|1;B|2. No rows give an empty string, which is how the
        // data says nothing is left.
        for (int i = 0; i < r.rows.rows(); ++i) out << r.rows.row(i).join('|');
        return out.join(';');
    }
    // Names of the demo site's objects the commands use.
    QString expand(const QString &server, QString text)
    {
        // Each placeholder is looked up only when present, and afresh on every call, on the server
        // the text is for. %node1% is the lowest node name in domain STANDARD.
        if (text.contains("%node1%"))
            text.replace("%node1%", srv(server)
                                        .select("select min(node_name) from nodes where domain_name='STANDARD'")
                                        .rows.cell(0, 0));
        // %fsnode% is the lowest node name that owns any file space.
        if (text.contains("%fsnode%"))
            text.replace("%fsnode%", srv(server).select("select min(node_name) from filespaces").rows.cell(0, 0));
        // %fsid% is the lowest file space number of that same node, so %fsnode% and %fsid%
        // together name one file space.
        if (text.contains("%fsid%"))
            text.replace("%fsid%", srv(server)
                                       .select("select min(filespace_id) from filespaces where node_name=(select "
                                               "min(node_name) from filespaces)")
                                       .rows.cell(0, 0));
        return text;
    }

private slots:
    void initTestCase()
    {
        // QTemporaryDir removes the folder with the object, so every run starts from a fresh site.
        QVERIFY(dir.isValid());
        const QDateTime now = QDateTime::currentDateTime();
        QString why;
        // The site is made with seed 9 at the current time cut to whole minutes: 14:37:52.310
        // becomes 14:37:00.
        const auto made =
            createdemoat(dir.path(), 9, QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())), &why);
        // Exactly four servers are needed. When creation fails, the message carries why.
        QVERIFY2(made.size() == 4, qPrintable(why));
        for (const tdemoserver &d : made) {
            // Each server is opened straight from its database file, with no collector in between.
            servers[d.name] = tsimserver::open(dir.filePath(d.dbfile));
            QVERIFY(servers[d.name]);
        }
    }

    // One command each, in order (later rows see what earlier ones did):
    // the return code, the first answer line (its start), and a select the
    // windows make with its rows afterwards.
    void commands_data()
    {
        // A row gives the server, the administrator the command runs as, the command, the expected
        // return code, the expected start of the first answer line, and a select whose joined rows
        // must equal after.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("after");
        // These selects are shared by many rows. A select read after a refusal therefore shows the
        // state the last accepted row left.
        const QString locked = "select locked from profiles where profile_name='STD_POLICY'";
        // This count goes to 1 while STD_POLICY is locked and back to 0 once notify runs on the
        // unlocked profile.
        const QString stale = "select count(*) from subscriptions where profile_name='STD_POLICY' and is_current='NO'";
        const QString domassoc = "select object_name from prof_associations where profile_name='ADMINS' and "
                                 "assoc_object='DOMAIN'";
        const QString admassoc = "select object_name from prof_associations where profile_name='ADMINS' and "
                                 "assoc_object='ADMINISTRATOR'";
        const QString lyrasubs = "select profile_name, is_current from subscriptions where subscriber='LYRA' order by 1";
        // Its placeholders are expanded when the select runs, against the row's server.
        const QString fsname = "select filespace_name from filespaces where node_name='%fsnode%' and filespace_id=%fsid%";
        // clang-format off
        // profiles on the configuration manager
        QTest::newRow("lock profile") << "VEGA" << "ADMIN" << "lock profi STD_POLICY" << 0
            << "ANR3022I LOCK PROFILE: Profile STD_POLICY locked." << locked << "YES";
        // With STD_POLICY locked, notify reaches 0 subscribers and the stale subscription stays
        // stale. After the unlock, the same command reaches 2 and the stale count drops to 0.
        QTest::newRow("a locked profile is not distributed") << "VEGA" << "ADMIN" << "notify subscribers profi=STD_POLICY" << 0
            << "ANR3038I NOTIFY SUBSCRIBERS: 0 subscriber(s)" << stale << "1";
        QTest::newRow("unlock profile") << "VEGA" << "ADMIN" << "unlock profile STD_POLICY" << 0
            << "ANR3023I UNLOCK PROFILE: Profile STD_POLICY unlocked." << locked << "NO";
        QTest::newRow("notify subscribers") << "VEGA" << "ADMIN" << "notify subscribers profile=STD_POLICY" << 0
            << "ANR3038I NOTIFY SUBSCRIBERS: 2 subscriber(s)" << stale << "0";
        // The refused rows from here on expect locked to stay NO, the state the unlock row left.
        QTest::newRow("lock a profile that is not there") << "VEGA" << "ADMIN" << "lock profi NOSUCH" << 11
            << "ANR3164E LOCK PROFILE: Profile NOSUCH is not defined." << locked << "NO";
        QTest::newRow("lock without system privilege") << "VEGA" << "POLICYADM" << "lock profi STD_POLICY" << 9
            << "ANR2035E LOCK PROFILE: Administrator POLICYADM is not authorized to issue this command." << locked << "NO";
        // A duration of 10001 is out of range and gives rc 3.
        QTest::newRow("lock for too long") << "VEGA" << "ADMIN" << "lock profi STD_POLICY 10001" << 3
            << "ANR2020E LOCK PROFILE: Invalid parameter - 10001." << locked << "NO";
        QTest::newRow("lock without a profile") << "VEGA" << "ADMIN" << "lock profile" << 3
            << "ANR2022E LOCK PROFILE: One or more parameters are missing." << locked << "NO";
        // PROF is too short for the keyword, while PROFI was accepted above. The rejected keyword
        // is echoed upper-cased.
        QTest::newRow("notify keyword too short") << "VEGA" << "ADMIN" << "notify subscribers prof=STD_POLICY" << 3
            << "ANR2020E NOTIFY SUBSCRIBERS: Invalid parameter - PROF." << stale << "0";
        // Only the message number is given, because the message is matched as a prefix.
        QTest::newRow("notify without system privilege") << "VEGA" << "OPERATOR" << "notify subscribers" << 9
            << "ANR2035E" << stale << "0";
        // associations
        QTest::newRow("associate a domain") << "VEGA" << "ADMIN" << "def profassoc ADMINS do=STANDARD" << 0
            << "ANR3045I DEFINE PROFASSOCIATION: Domain STANDARD associated with profile ADMINS." << domassoc << "STANDARD";
        // An unknown script gives rc 11, and the count of script associations stays 0.
        QTest::newRow("associate a script that is not there") << "VEGA" << "ADMIN" << "def profassoc ADMINS scr=NOSUCH"
            << 11 << "ANR2034E DEFINE PROFASSOCIATION: No match found using this criteria."
            << "select count(*) from prof_associations where profile_name='ADMINS' and assoc_object='SCRIPT'" << "0";
        QTest::newRow("associate with a profile that is not there") << "VEGA" << "ADMIN" << "def profassoc NOPROF do=STANDARD"
            << 11 << "ANR3164E DEFINE PROFASSOCIATION: Profile NOPROF is not defined."
            << "select count(*) from prof_associations where profile_name='NOPROF'" << "0";
        // The domain association made two rows earlier is still STANDARD after both refusals.
        QTest::newRow("associate nothing") << "VEGA" << "ADMIN" << "def profassoc ADMINS" << 3
            << "ANR2022E DEFINE PROFASSOCIATION: One or more parameters are missing." << domassoc << "STANDARD";
        QTest::newRow("associate an unknown kind") << "VEGA" << "ADMIN" << "def profassoc ADMINS colour=STANDARD" << 3
            << "ANR2020E DEFINE PROFASSOCIATION: Invalid parameter - COLOUR." << domassoc << "STANDARD";
        // Even a match-all script association is refused for an administrator without system
        // privilege.
        QTest::newRow("associate without system privilege") << "VEGA" << "STORAGEADM" << "def profassoc ADMINS scr=*"
            << 9 << "ANR2035E"
            << "select count(*) from prof_associations where profile_name='ADMINS' and assoc_object='SCRIPT'" << "0";
        // After this row the domain select returns no rows, shown as an empty string.
        QTest::newRow("delete one association") << "VEGA" << "ADMIN" << "del profassoc ADMINS do=STANDARD" << 0
            << "ANR3072I DELETE PROFASSOCIATION: Domain association STANDARD deleted from profile ADMINS." << domassoc << "";
        // ADMINS holds the match-all administrator association *. Deleting one named administrator
        // therefore matches nothing (rc 4), and * remains.
        QTest::newRow("a name out of a match-all association") << "VEGA" << "ADMIN" << "del profassoc ADMINS adm=ADMIN"
            << 4 << "ANR3067E DELETE PROFASSOCIATION: No matching administrators are associated with profile ADMINS."
            << admassoc << "*";
        // The match-all association is removed here and defined again in the next row, so * is
        // back for later rows.
        QTest::newRow("delete the match-all association") << "VEGA" << "ADMIN" << "del profassoc ADMINS adm=*" << 0
            << "ANR3068I DELETE PROFASSOCIATION: All administrator associations deleted from profile ADMINS."
            << admassoc << "";
        QTest::newRow("associate every administrator") << "VEGA" << "ADMIN" << "def profassoc ADMINS adm=*" << 0
            << "ANR3042I DEFINE PROFASSOCIATION: All administrators associated with profile ADMINS." << admassoc << "*";
        // STD_POLICY's server group association is ALLSRV. Naming NEWSITE gives rc 11, and ALLSRV
        // stays until the next row deletes it.
        QTest::newRow("delete a server group not associated") << "VEGA" << "ADMIN" << "del profassoc STD_POLICY serverg=NEWSITE"
            << 11 << "ANR3085E DELETE PROFASSOCIATION: No matching server groups are associated with profile STD_POLICY."
            << "select object_name from prof_associations where profile_name='STD_POLICY' and assoc_object='SERVERGROUP'"
            << "ALLSRV";
        QTest::newRow("delete a server group association") << "VEGA" << "ADMIN" << "del profassoc STD_POLICY serverg=ALLSRV"
            << 0 << "ANR3087I DELETE PROFASSOCIATION: Server group association ALLSRV deleted from profile STD_POLICY."
            << "select object_name from prof_associations where profile_name='STD_POLICY' and assoc_object='SERVERGROUP'"
            << "";
        // subscriptions on managed servers, subscribers on the configuration manager
        QTest::newRow("subscribe") << "LYRA" << "ADMIN" << "def subscrip STD_POLICY serv=VEGA" << 0
            << "ANR3150I DEFINE SUBSCRIPTION: Subscription to profile STD_POLICY of configuration manager VEGA defined."
            << lyrasubs << "STD_POLICY|NO";
        // A second identical subscription gives rc 10, and only one STD_POLICY row remains.
        QTest::newRow("subscribe twice") << "LYRA" << "ADMIN" << "def subscrip STD_POLICY serv=VEGA" << 10
            << "ANR3153E DEFINE SUBSCRIPTION: A subscription to profile STD_POLICY already exists." << lyrasubs << "STD_POLICY|NO";
        // Without serv=, LYRA subscribes through the manager it already uses. Ordering by profile
        // name puts ADMINS first.
        QTest::newRow("subscribe to the same manager") << "LYRA" << "ADMIN" << "define subscription ADMINS" << 0
            << "ANR3150I" << lyrasubs << "ADMINS|NO;STD_POLICY|NO";
        // While LYRA follows VEGA, naming ALTAIR as manager is refused with rc 4.
        QTest::newRow("subscribe to a second manager") << "LYRA" << "ADMIN" << "def subscrip OTHERPROF serv=ALTAIR" << 4
            << "ANR3155E DEFINE SUBSCRIPTION: This server already subscribes to profiles of configuration manager VEGA."
            << lyrasubs << "ADMINS|NO;STD_POLICY|NO";
        QTest::newRow("subscribe to a server that is not defined") << "ALTAIR" << "ADMIN" << "def subscrip STD_POLICY serv=NOSUCHSRV"
            << 11 << "ANR1664E DEFINE SUBSCRIPTION: Server NOSUCHSRV is not defined."
            << "select count(*) from subscriptions where subscriber='ALTAIR'" << "0";
        // ALTAIR has no subscription yet, so it has no manager to default to, and leaving out
        // serv= gives rc 3.
        QTest::newRow("first subscription without its manager") << "ALTAIR" << "ADMIN" << "def subscrip STD_POLICY"
            << 3 << "ANR2022E DEFINE SUBSCRIPTION: One or more parameters are missing."
            << "select count(*) from subscriptions where subscriber='ALTAIR'" << "0";
        QTest::newRow("subscribe without system privilege") << "ALTAIR" << "AUDITOR" << "def subscrip STD_POLICY serv=VEGA"
            << 9 << "ANR2035E" << "select count(*) from subscriptions where subscriber='ALTAIR'" << "0";
        // Only STD_POLICY remains for LYRA, so deleting ADMINS again in the next row gives rc 11.
        QTest::newRow("delete a subscription") << "LYRA" << "ADMIN" << "del subscrip ADMINS" << 0
            << "ANR3151I DELETE SUBSCRIPTION: Subscription to profile ADMINS deleted." << lyrasubs << "STD_POLICY|NO";
        QTest::newRow("delete a subscription that is not there") << "LYRA" << "ADMIN" << "del subscrip ADMINS" << 11
            << "ANR3154E DELETE SUBSCRIPTION: No subscription to profile ADMINS is defined." << lyrasubs << "STD_POLICY|NO";
        // discardobjects takes only yes or no. The subscription stays.
        QTest::newRow("discard neither yes nor no") << "LYRA" << "ADMIN" << "del subscrip STD_POLICY discardobjects=maybe"
            << 3 << "ANR2020E DELETE SUBSCRIPTION: Invalid parameter - DISCARDOBJECTS." << lyrasubs << "STD_POLICY|NO";
        // Runs on VEGA, whose own table holds two subscriptions of ALTAIR. The ALTAIR counts
        // checked on ALTAIR above come from ALTAIR's own table, which held 0.
        QTest::newRow("delete a subscriber") << "VEGA" << "ADMIN" << "del subscrib ALTAIR" << 0
            << "ANR3152I DELETE SUBSCRIBER: 2 subscription(s) of managed server ALTAIR deleted."
            << "select count(*) from subscriptions where subscriber='ALTAIR'" << "0";
        // LYRA's two subscriptions, as VEGA records them, are untouched by the failed delete.
        QTest::newRow("delete a subscriber that is not there") << "VEGA" << "ADMIN" << "del subscrib NOSUCHSRV" << 11
            << "ANR2034E DELETE SUBSCRIBER: No match found using this criteria."
            << "select count(*) from subscriptions where subscriber='LYRA'" << "2";
        // SUBSCRI starts both SUBSCRIPTION and SUBSCRIBER, so the command is unknown (rc 2) and
        // neither is chosen.
        QTest::newRow("subscription or subscriber, too short to tell") << "VEGA" << "ADMIN" << "del subscri LYRA" << 2
            << "ANR2000E" << "select count(*) from subscriptions where subscriber='LYRA'" << "2";
        // file spaces
        QTest::newRow("rename a file space by its number") << "ALTAIR" << "ADMIN"
            << "ren fi %fsnode% %fsid% \"Renamed FS\" namet=fsid" << 0 << "ANR2165I RENAME FILESPACE:" << fsname << "Renamed FS";
        // The row above renamed by number to Renamed FS. This row renames by that name to /data.
        // fsname looks up the unchanged node and number, so it follows both renames.
        QTest::newRow("rename a file space by its name") << "ALTAIR" << "ADMIN"
            << "rename filespace %fsnode% \"Renamed FS\" /data" << 0 << "ANR2165I" << fsname << "/data";
        // The refusals that follow leave fsname at /data.
        QTest::newRow("rename a file space of a node that is not there") << "ALTAIR" << "ADMIN"
            << "ren fi NOSUCHNODE 1 x namet=fsid" << 11 << "ANR2146E RENAME FILESPACE: Node NOSUCHNODE is not registered."
            << fsname << "/data";
        QTest::newRow("rename a file space that is not there") << "ALTAIR" << "ADMIN"
            << "ren fi %fsnode% 99999 x namet=fsid" << 11 << "ANR2034E RENAME FILESPACE: No match found using this criteria."
            << fsname << "/data";
        QTest::newRow("rename a file space without policy privilege") << "ALTAIR" << "STORAGEADM"
            << "ren fi %fsnode% %fsid% x namet=fsid" << 9 << "ANR2035E" << fsname << "/data";
        QTest::newRow("rename a file space without its new name") << "ALTAIR" << "ADMIN"
            << "ren fi %fsnode% %fsid% namet=fsid" << 3 << "ANR2022E" << fsname << "/data";
        // A number that is not numeric is echoed upper-cased as the invalid parameter.
        QTest::newRow("file space number that is no number") << "ALTAIR" << "ADMIN"
            << "ren fi %fsnode% abc x namet=fsid" << 3 << "ANR2020E RENAME FILESPACE: Invalid parameter - ABC." << fsname << "/data";
        // password expiry
        QTest::newRow("common password expiry") << "LYRA" << "ADMIN" << "set passexp 45" << 0
            << "ANR2092I Password expiration period set to 45 days." << "select passexp from status" << "45";
        // 0 is refused for the common period (rc 3), yet accepted for one administrator two rows
        // below.
        QTest::newRow("common password expiry never") << "LYRA" << "ADMIN" << "set passexp 0" << 3
            << "ANR2020E SET PASSEXP: Invalid parameter - 0." << "select passexp from status" << "45";
        // The quoted "120" is taken as a number and lands on the node %node1% names.
        QTest::newRow("password expiry of a node") << "LYRA" << "ADMIN" << "set passexp \"120\" node=%node1%" << 0
            << "ANR2092I Password expiration period for node" << "select passexp from nodes where node_name='%node1%'" << "120";
        QTest::newRow("administrator's password never expires") << "LYRA" << "ADMIN" << "set passexp 0 admin=OPERATOR" << 0
            << "ANR2092I" << "select passexp from admins where admin_name='OPERATOR'" << "0";
        // The abbreviated command and the a= keyword change OPERATOR from 0 to 60.
        QTest::newRow("abbreviated") << "LYRA" << "ADMIN" << "s passe 60 a=OPERATOR" << 0
            << "ANR2092I" << "select passexp from admins where admin_name='OPERATOR'" << "60";
        QTest::newRow("password expiry of a node that is not there") << "LYRA" << "ADMIN" << "set passexp 30 node=NOSUCHNODE"
            << 11 << "ANR2146E SET PASSEXP: Node NOSUCHNODE is not registered." << "select passexp from status" << "45";
        // 10000 is out of range, so status keeps 45 from the first row of this group.
        QTest::newRow("password expiry beyond 9999") << "LYRA" << "ADMIN" << "set passexp 10000" << 3
            << "ANR2020E" << "select passexp from status" << "45";
        // Without days, rc 3 reports missing parameters rather than reading node= as the period.
        QTest::newRow("password expiry without days") << "LYRA" << "ADMIN" << "set passexp node=%node1%" << 3
            << "ANR2022E SET PASSEXP: One or more parameters are missing." << "select passexp from status" << "45";
        QTest::newRow("password expiry without system privilege") << "LYRA" << "OPERATOR" << "set passexp 30" << 9
            << "ANR2035E SET PASSEXP:" << "select passexp from status" << "45";
        // the directory server
        QTest::newRow("directory user") << "LYRA" << "ADMIN" << "set ldapuser \"cn=ops,dc=example,dc=org\"" << 0
            << "ANR2730I SET LDAPUSER:" << "select ldap_user from status" << "cn=ops,dc=example,dc=org";
        QTest::newRow("directory user without system privilege") << "LYRA" << "POLICYADM" << "set ldapu cn=other" << 9
            << "ANR2035E" << "select ldap_user from status" << "cn=ops,dc=example,dc=org";
        // ORION, the 5.5 server, does not know the command (rc 2). The count on status only shows
        // that the table still answers with its one row.
        QTest::newRow("directory user on a 5.5 server") << "ORION" << "ADMIN" << "set ldapuser cn=ops" << 2
            << "ANR2000E Unknown command - SET LDAPUSER." << "select count(*) from status" << "1";
        // The message names the PASSWORD parameter, not the value, so the password never shows in
        // the answer.
        QTest::newRow("directory password with a blank") << "LYRA" << "ADMIN" << "set ldappassword \"pass word\"" << 3
            << "ANR2020E SET LDAPPASSWORD: Invalid parameter - PASSWORD." << "select count(*) from status" << "1";
        // On ALTAIR, the 8.1 server, a six-character password is refused.
        QTest::newRow("directory password shorter than 8 on 8.1") << "ALTAIR" << "ADMIN" << "set ldapp Short1" << 3
            << "ANR2020E SET LDAPPASSWORD: Invalid parameter - PASSWORD." << "select count(*) from status" << "1";
        // Entered as ldap, the value is stored upper-cased as LDAP.
        QTest::newRow("default authentication") << "LYRA" << "ADMIN" << "set defaultauth ldap" << 0
            << "ANR2735I" << "select default_authentication from status" << "LDAP";
        QTest::newRow("default authentication neither") << "LYRA" << "ADMIN" << "set defaultauth sometimes" << 3
            << "ANR2020E" << "select default_authentication from status" << "LDAP";
        // The SETOPT name LDAPCACHEDURATION appears in the options table as LDAP CACHE DURATION.
        QTest::newRow("directory cache") << "LYRA" << "ADMIN" << "setopt ldapcacheduration 120" << 0
            << "ANR2119I The LDAPCACHEDURATION option has been changed in the options file."
            << "select option_value from options where option_name='LDAP CACHE DURATION'" << "120";
        // 361 is refused, so 120 from the row above stays.
        QTest::newRow("directory cache beyond 360") << "LYRA" << "ADMIN" << "setopt ldapcacheduration 361" << 3
            << "ANR2020E SETOPT: Invalid parameter - 361."
            << "select option_value from options where option_name='LDAP CACHE DURATION'" << "120";
        // This option cannot be set by SETOPT, so it keeps the value the demo site was made with.
        QTest::newRow("directory address is no SETOPT option") << "LYRA" << "ADMIN" << "setopt ldapurl ldap://other:389" << 3
            << "ANR2020E SETOPT: Invalid parameter - LDAPURL."
            << "select option_value from options where option_name='LDAP URL'"
            << "ldap://ldap.example.org:389/ou=storage,dc=example,dc=org";
        QTest::newRow("directory cache without system privilege") << "LYRA" << "STORAGEADM" << "setopt ldapcacheduration 60"
            << 9 << "ANR2035E" << "select option_value from options where option_name='LDAP CACHE DURATION'" << "120";
        // Yes/no values are taken short and in mixed case (y, No). The next row shows maybe
        // refused.
        QTest::newRow("audit the directory") << "LYRA" << "ADMIN" << "audit ldapd wait=y fix=No" << 0
            << "ANR3210I AUDIT LDAPDIRECTORY:" << "select count(*) from status" << "1";
        QTest::newRow("audit the directory, fix neither") << "LYRA" << "ADMIN" << "audit ldapdirectory fix=maybe" << 3
            << "ANR2020E AUDIT LDAPDIRECTORY: Invalid parameter - FIX." << "select count(*) from status" << "1";
        // retention rules
        QTest::newRow("retention rule inactive") << "ALTAIR" << "ADMIN" << "upd retrule MONTHLY act=no" << 0
            << "ANR3722I" << "select active, isactive from retrules where name='MONTHLY'" << "NO|NO";
        // No retention set refers to MONTHLY after the rename.
        QTest::newRow("retention rule renamed") << "ALTAIR" << "ADMIN" << "ren retrule MONTHLY \"MONTHLY2\"" << 0
            << "ANR2070I RENAME RETRULE: Retention rule MONTHLY renamed to MONTHLY2."
            << "select count(*) from retsets where rulename='MONTHLY'" << "0";
        // POLICYADM may update the renamed rule, setting isactive back to YES.
        QTest::newRow("retention rule by unrestricted policy") << "ALTAIR" << "POLICYADM" << "upd retrule MONTHLY2 active=yes"
            << 0 << "ANR3722I" << "select isactive from retrules where name='MONTHLY2'" << "YES";
        // STORAGEADM lacks policy privilege, so isactive stays YES.
        QTest::newRow("retention rule without policy privilege") << "ALTAIR" << "STORAGEADM" << "upd retrule MONTHLY2 act=no"
            << 9 << "ANR2035E" << "select isactive from retrules where name='MONTHLY2'" << "YES";
        // Renaming onto the existing WEEKLY_DB gives rc 10, and MONTHLY2 is still there.
        QTest::newRow("retention rule rename onto itself") << "ALTAIR" << "ADMIN" << "ren retrule MONTHLY2 WEEKLY_DB" << 10
            << "ANR3723E" << "select count(*) from retrules where name='MONTHLY2'" << "1";
        // deleting a profile
        const QString temp = "select count(*) from profiles where profile_name='TEMPPROF'";
        // TEMPPROF is defined on VEGA, which becomes its configuration manager. It then goes
        // through association, lock, refused delete, unlock and delete in the rows that follow.
        QTest::newRow("profile for deleting") << "VEGA" << "ADMIN" << "def profi TEMPPROF desc=temporary" << 0
            << "ANR3160I" << "select config_manager, locked from profiles where profile_name='TEMPPROF'" << "VEGA|NO";
        QTest::newRow("its association") << "VEGA" << "ADMIN" << "def profassoc TEMPPROF do=STANDARD" << 0
            << "ANR3045I" << "select count(*) from prof_associations where profile_name='TEMPPROF'" << "1";
        QTest::newRow("lock it") << "VEGA" << "ADMIN" << "lock profi TEMPPROF" << 0 << "ANR3022I" << temp << "1";
        // A locked profile refuses deletion with rc 4. temp stays 1 until the unlock.
        QTest::newRow("a locked profile is not deleted") << "VEGA" << "ADMIN" << "del profi TEMPPROF" << 4
            << "ANR3166E DELETE PROFILE: Profile TEMPPROF is locked." << temp << "1";
        QTest::newRow("unlock it") << "VEGA" << "ADMIN" << "unlock profi TEMPPROF" << 0 << "ANR3023I" << temp << "1";
        QTest::newRow("delete without system privilege") << "VEGA" << "POLICYADM" << "del profi TEMPPROF" << 9
            << "ANR2035E" << temp << "1";
        // Deleting the profile also removes its associations, so their count is 0.
        QTest::newRow("delete a profile") << "VEGA" << "ADMIN" << "delete profile TEMPPROF" << 0
            << "ANR3161I DELETE PROFILE: Profile TEMPPROF deleted."
            << "select count(*) from prof_associations where profile_name='TEMPPROF'" << "0";
        // STD_POLICY still has subscribers from earlier rows, so without force the delete is
        // refused with rc 12.
        QTest::newRow("a profile with subscribers") << "VEGA" << "ADMIN" << "del profi STD_POLICY" << 12
            << "ANR3165E DELETE PROFILE: Profile STD_POLICY has subscribers."
            << "select count(*) from profiles where profile_name='STD_POLICY'" << "1";
        QTest::newRow("force neither yes nor no") << "VEGA" << "ADMIN" << "del profi STD_POLICY force=perhaps" << 3
            << "ANR2020E DELETE PROFILE: Invalid parameter - FORCE."
            << "select count(*) from profiles where profile_name='STD_POLICY'" << "1";
        // clang-format on
    }
    void commands()
    {
        QFETCH(QString, server);
        QFETCH(QString, admin);
        QFETCH(QString, cmd);
        QFETCH(int, rc);
        QFETCH(QString, message);
        QFETCH(QString, select);
        QFETCH(QString, after);
        // The command is expanded against the row's server and run as the row's administrator.
        const tsimresult r = srv(server).command(expand(server, cmd), admin);
        // The cells of the first answer row are joined with commas. An empty answer gives an empty
        // string, and a non-empty message never starts that.
        const QString first = r.rows.rows() > 0 ? r.rows.row(0).join(',') : QString();
        // The message is a prefix, so rows may give just the message number or the whole line. On
        // failure the actual first line is printed.
        QVERIFY2(first.startsWith(expand(server, message)), qPrintable(first));
        QCOMPARE(r.rc, rc);
        // The select runs after every row, accepted or refused, so each refusal is checked to have
        // changed nothing.
        QCOMPARE(rows(server, select), after);
    }

    // A renamed file space keeps its occupancy; its old name is gone from both.
    void renamedfilespacekeepsitsoccupancy()
    {
        // Uses VEGA, where the commands table renamed no file space, so its names are as the site
        // made them.
        const QString node = expand("VEGA", "%fsnode%");
        const tsimresult fs = srv("VEGA").select("select filespace_id, filespace_name from filespaces where node_name='" +
                                                 node + "' order by filespace_id");
        // At least two file spaces are needed: one to rename and one whose name it clashes with.
        QVERIFY(fs.rows.rows() >= 2);
        // cell takes column, then row. id and old are the number and name of the first file space;
        // other is the name of the second.
        const QString id = fs.rows.cell(0, 0), old = fs.rows.cell(1, 0), other = fs.rows.cell(1, 1);
        const QString occ = "select count(*) from occupancy where node_name='" + node + "' and filespace_name='%1'";
        // had must be above 0, so that the count can be seen moving with the name.
        const QString had = rows("VEGA", occ.arg(old));
        QVERIFY(had.toInt() > 0);
        // onto the name of another of its file spaces: refused
        const tsimresult clash = srv("VEGA").command("ren fi " + node + " " + id + " \"" + other + "\" namet=fsid", "ADMIN");
        QCOMPARE(clash.rc, 10);
        QVERIFY(clash.rows.row(0).join(',').startsWith("ANR2166E"));
        QCOMPARE(rows("VEGA", occ.arg(old)), had);
        // After the rename to NEWNAME, the same count appears under the new name and 0 remain
        // under the old one.
        QCOMPARE(srv("VEGA").command("ren fi " + node + " " + id + " NEWNAME namet=fsid", "ADMIN").rc, 0);
        QCOMPARE(rows("VEGA", occ.arg("NEWNAME")), had);
        QCOMPARE(rows("VEGA", occ.arg(old)), QStringLiteral("0"));
    }

    // The directory password is kept nowhere: no table, no log line holds
    // it; the status shows only when it was set.
    void directorypasswordstayshidden()
    {
        const QString secret = QStringLiteral("Dir-Secret-4711");
        // ldap_passset is read before and after, so the change shows without the value being
        // stored anywhere.
        const QString before = rows("LYRA", "select ldap_passset from status");
        const tsimresult r = srv("LYRA").command("set ldapp " + secret, "ADMIN");
        QCOMPARE(r.rc, 0);
        // The answer line must not echo the password.
        QVERIFY(!r.rows.row(0).join(',').contains(secret));
        const QString after = rows("LYRA", "select ldap_passset from status");
        QVERIFY(!after.isEmpty() && after != before);
        const tsimresult tables = srv("LYRA").select("select tabname from tables");
        // More than 50 tables are required, so the scan below cannot pass on a short or empty
        // list.
        QVERIFY(tables.rows.rows() > 50);
        for (int i = 0; i < tables.rows.rows(); ++i) {
            // Column 0 of row i is a table name. Every row of that table is joined with | and
            // searched for the password.
            const QString t = tables.rows.cell(0, i);
            const tsimresult all = srv("LYRA").select("select * from " + t);
            for (int row = 0; row < all.rows.rows(); ++row)
                QVERIFY2(!all.rows.row(row).join('|').contains(secret), qPrintable(t));
        }
        // The list-form text answer of q status is searched as well.
        const tsimresult q = srv("LYRA").commandtext("q status", "ADMIN", outform::list);
        for (int row = 0; row < q.rows.rows(); ++row) QVERIFY(!q.rows.row(row).join('|').contains(secret));
    }

    // A lock with a time ends by itself when the time is up; with 0 it stays.
    void timedlock()
    {
        // STD_POLICY is locked with a duration of 1 and ADMINS with 0.
        QCOMPARE(srv("VEGA").command("lock profile STD_POLICY 1", "ADMIN").rc, 0);
        QCOMPARE(srv("VEGA").command("lock profile ADMINS 0", "ADMIN").rc, 0);
        // tick moves the server's clock 150 seconds past now. By then the lock with 1 has ended,
        // and the lock with 0 stays.
        srv("VEGA").tick(QDateTime::currentDateTime().addSecs(150));
        QCOMPARE(rows("VEGA", "select profile_name, locked from profiles where profile_name in ('ADMINS','STD_POLICY') "
                              "order by 1"),
                 QStringLiteral("ADMINS|YES;STD_POLICY|NO"));
    }
};

// Makes a QCoreApplication rather than a GUI one, since the tests show no windows.
QTEST_GUILESS_MAIN(tst_admincmds)
#include "tst_admincmds.moc"
