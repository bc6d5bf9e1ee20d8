#include "cellbindings.h"
#include "core/quoting.h"
#include "dialogengine.h"

namespace {
// clang-format off
constexpr tcmdrec cmdrecs_[] = {
    // window frame column kind choice command
    // Tvolpriv2_f
    {7, 0, 7, 3, "Readwrite,Readonly,Unavailable,Offsite", R"(upd vol \"#1&\" acc=$$$)"},
    {7, 0, 9, 0, "", R"(upd vol \"#1&\" loc=\"$$$\")"},
    // Tnodevols_f
    {12, 0, 4, 3, "Readwrite,Readonly,Unavailable,Offsite", R"(upd vol \"#1&\" acc=$$$)"},
    {12, 0, 6, 0, "", R"(upd vol \"#1&\" loc=\"$$$\")"},
    // Tallnodes2_f
    {20, 1, 6, 2, "select optionset_name from cloptsets order by optionset_name", R"(upd no #1& clo=\"$$$\")"},
    {20, 1, 2, 1, "select domain_name from domains", R"(upd no #1& dom=\"$$$\")"},
    {20, 1, 4, 3, "Client,Yes,No", "upd no #1& comp=$$$"},
    {20, 1, 1, 0, "", "rename node #1& $$$"},
    {20, 1, 7, 0, "", "upd no #1& maxnummp=$$$"},
    {20, 1, 13, 0, "", R"(upd no #1& con=\"$$$\")"},
    {20, 1, 14, 0, "", R"(upd no #1& emailaddress=\"$$$\")"},
    {20, 1, 19, 3, "Serveronly,Clientorserver", "upd no #1& dedup=$$$"},
    {20, 1, 20, 3, "Strict,Transitional", "upd no #1& sessionsec=$$$"},
    // Tstgpool_f
    {29, 1, 1, 0, "", "ren stg #1& $$$"},
    {29, 1, 21, 3, "No,Yes,Group,Node,Filespace", R"(upd stg #1& col=\"$$$\")"},
    {29, 1, 15, 0, "", R"(upd stg #1& desc=\"$$$\")"},
    {29, 1, 18, 3, "No,Yes", R"(upd stg #1& dedup=\"$$$\")"},
    {29, 1, 19, 3, "No,Yes", R"(upd stg #1& compress=\"$$$\")"},
    {29, 1, 20, 3, "No,Yes", R"(upd stg #1& encrypt=\"$$$\")"},
    {29, 1, 16, 2, "select stgpool_name from stgpools where pooltype='PRIMARY' order by stgpool_name", R"(upd stg #1& next=\"$$$\")"},
    {29, 1, 17, 0, "", R"(upd stg #1& maxscr=\"$$$\")"},
    // Tlibvol_f
    {31, 0, 3, 3, "Private,Scratch", "upd libv #1& #2& stat=$$$"},
    {31, 0, 6, 1, "select server_name from servers", "upd libv #1& #2& stat=#3& own=$$$"},
    // Tscripts_f
    {50, 0, 2, 0, "", R"(upd scr #1& desc=\"$$$\")"},
    // Tmanclas_f
    {52, 0, 2, 1, "select stgpool_name from stgpools where pooltype='PRIMARY' order by stgpool_name", "ABC"},
    {52, 0, 3, 0, "", "ABC"},
    {52, 0, 4, 0, "", "ABC"},
    {52, 0, 5, 0, "", "ABC"},
    {52, 0, 6, 0, "", "ABC"},
    {52, 0, 8, 1, "select stgpool_name from stgpools where pooltype='PRIMARY' order by stgpool_name", "ABC"},
    {52, 0, 9, 0, "", "ABC"},
    // Tmigrrecl_f
    {54, 0, 3, 0, "", "upd stg #1& hi=$$$"},
    {54, 0, 4, 0, "", "upd stg #1& lo=$$$"},
    {54, 0, 7, 0, "", "upd stg #1& rec=$$$"},
    {54, 0, 9, 0, "", "upd stg #1& reclaimpr=$$$"},
    {54, 0, 10, 0, "", "upd stg #1& offsitereclaimlimit=$$$"},
    {54, 0, 11, 0, "", "upd stg #1& reu=$$$"},
    // Tstagent_f
    {71, 0, 2, 0, "", R"(upd ser #1& desc=\"$$$\")"},
    {71, 0, 3, 0, "", R"(upd ser #1& hla=\"$$$\")"},
    {71, 0, 6, 3, "Strict,Transitional", "upd ser #1& sessionsec=$$$"},
    // Tstatmonset_f
    {74, 0, 1, 0, "", "ABC"},
    // Tdevclass_f
    {87, 0, 7, 0, "", "upd devc #1& maxcap=$$$"},
    {87, 0, 8, 0, "", "upd devc #1& mountl=$$$"},
    {87, 0, 9, 0, "", "upd devc #1& mountw=$$$"},
    {87, 0, 10, 0, "", "upd devc #1& mountr=$$$"},
    // Tclisched_f
    {76, 0, 4, 0, "", "upd sch #0& #1& per=$$$"},
    {76, 0, 5, 3, "Hours,Days,Weeks,Months,Years,Onetime", "upd sch #0& #1& peru=$$$"},
    {76, 0, 6, 3, "Any,Weekday,Weekend,Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday", "upd sch #0& #1& day=$$$"},
    {76, 0, 3, 0, "", "upd sch #0& #1& startt=$$$"},
    // Tadmins_f
    {89, 0, 1, 0, "", "ren admin #1& $$$"},
    {89, 0, 2, 0, "", R"(upd admin #1& con=\"$$$\")"},
    {89, 0, 11, 0, "", "upd admin #1& passexp=$$$"},
    {89, 0, 14, 3, "Yes,No,Default", "upd adm #1& ssl=$$$"},
    {89, 0, 15, 3, "Strict,Transitional", "upd adm #1& sessionsec=$$$"},
    // Tdomain_f
    {90, 0, 3, 1, "select class_name from mgmtclasses where domain_name='#1&' and set_name='#2&' order by class_name", "as defmg #1& #2& $$$"},
    {90, 0, 5, 0, "", "upd dom #1& backret=$$$"},
    {90, 0, 6, 0, "", "upd dom #1& archret=$$$"},
    {90, 0, 7, 0, "", R"(upd dom #1& desc=\"$$$\")"},
    // Tpolset_f
    {91, 0, 5, 0, "", R"(upd pol #2& #1& desc=\"$$$\")"},
    // Thwdrive_f
    {93, 0, 3, 3, "Yes,No", "upd dr #1& #2& onl=$$$"},
    {93, 0, 5, 0, "", "upd dr #1& #2& elem=$$$"},
    // Tbackupset_f
    {95, 0, 4, 0, "", "upd backupset #2& #1& ret=$$$"},
    // Thwdrive42_f
    {102, 0, 2, 3, "Yes,No", "upd dr #0& #1& onl=$$$"},
    {102, 0, 4, 0, "", "upd dr #0& #1& elem=$$$"},
    // Tadmsched53_f
    {109, 0, 2, 0, "", R"(upd sch #1& t=a desc=\"$$$\")"},
    {109, 0, 3, 0, "", R"(upd sch #1& t=a cmd=\"$$$\")"},
    {109, 0, 4, 0, "", "upd sch #1& t=a startt=$$$"},
    {109, 0, 5, 3, "Yes,No", "upd sch #1& t=a active=$$$"},
    {109, 0, 6, 3, "Classic,Enhanced", "upd sch #1& t=a scheds=$$$"},
    {109, 0, 7, 0, "", "upd sch #1& t=a scheds=#6& per=$$$"},
    {109, 0, 8, 3, "Hours,Days,Weeks,Months,Years,Onetime", "upd sch #1& t=a scheds=#6& peru=$$$"},
    {109, 0, 9, 3, "Any,Weekday,Weekend,Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday", "upd sch #1& t=a scheds=#6& day=$$$"},
    {109, 0, 10, 3, "Any,January,February,March,April,May,June,July,August,September,October,November,December", "upd sch #1& t=a scheds=#6& month=$$$"},
    {109, 0, 11, 0, "", "upd sch #1& t=a scheds=#6& dayofm=$$$"},
    {109, 0, 12, 3, "Any,First,Second,Third,Fourth,Last", "upd sch #1& t=a scheds=#6& week=$$$"},
    // Tclisched53_f
    {110, 0, 4, 3, "Classic,Enhanced", "upd sch #1& #2& scheds=$$$"},
    {110, 0, 5, 0, "", "upd sch #1& #2& startt=$$$"},
    {110, 0, 6, 0, "", "upd sch #1& #2& per=$$$"},
    {110, 0, 7, 3, "Hours,Days,Weeks,Months,Years,Onetime", "upd sch #1& #2& peru=$$$"},
    {110, 0, 8, 0, "", "upd sch #1& #2& dur=$$$"},
    {110, 0, 9, 3, "Minutes,Hours,Days,Indefinite", "upd sch #1& #2& duru=$$$"},
    {110, 0, 10, 3, "Any,Weekday,Weekend,Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday", "upd sch #1& #2& day=$$$"},
    {110, 0, 11, 3, "Any,January,February,March,April,May,June,July,August,September,October,November,December", "upd sch #1& #2& month=$$$"},
    {110, 0, 12, 0, "", "upd sch #1& #2& dayofm=$$$"},
    {110, 0, 13, 3, "Any,First,Second,Third,Fourth,Last", "upd sch #1& #2& week=$$$"},
    // Tstatthresh_f
    {117, 0, 2, 3, "Exists,GT,GE,LT,LE,Equal", "upd statusthreshold #0& condition=$$$"},
    {117, 0, 3, 0, "", "upd statusthreshold #0& value=$$$"},
    {117, 0, 4, 3, "Normal,Warning,Error", "upd statusthreshold #0& status=$$$"},
    // Talertstatus_f
    {119, 0, 7, 3, "Inactive,Closed", "upd alertstatus #0& status=$$$"},
    {119, 0, 11, 0, "", R"(upd alertstatus #0& ass=\"$$$\")"},
    {119, 0, 12, 0, "", R"(upd alertstatus #0& res=\"$$$\")"},
    {119, 0, 13, 0, "", R"(upd alertstatus #0& rem=\"$$$\")"},
    // Tfispace_f
    {150, 0, 2, 0, "", R"(ren fi #1& #3& \"$$$\" namet=fsid)"},
    // Tdrmsettings_f
    {152, 0, 2, 0, "", "ABC"},
    // Tcloptset_f
    {177, 0, 2, 0, "", R"(upd clo #1& desc=\"$$$\")"},
    // Tnoderepl_f
    {191, 1, 2, 3, "ALL_DATA,ACTIVE_DATA,ALL_DATA_HIGH_PRIORITY,ACTIVE_DATA_HIGH_PRIORITY,DEFAULT,NONE", "upd no #1& bkreplruledefault=$$$"},
    {191, 1, 3, 3, "ALL_DATA,ALL_DATA_HIGH_PRIORITY,DEFAULT,NONE", "upd no #1& arreplruledefault=$$$"},
    {191, 1, 4, 3, "ALL_DATA,ALL_DATA_HIGH_PRIORITY,DEFAULT,NONE", "upd no #1& spreplruledefault=$$$"},
    {191, 1, 5, 3, "syncsend,syncrec", "upd no #1& replmode=$$$ replst=#6&"},
    {191, 1, 6, 3, "enabled,disabled", "upd no #1& replst=$$$"},
    {191, 2, 2, 3, "ALL_DATA,ACTIVE_DATA,ALL_DATA_HIGH_PRIORITY,ACTIVE_DATA_HIGH_PRIORITY,DEFAULT,NONE", "ABC"},
    {191, 2, 3, 3, "Enabled,Disabled,Purgedata", "ABC"},
    {191, 2, 4, 3, "ALL_DATA,ALL_DATA_HIGH_PRIORITY,DEFAULT,NONE", "ABC"},
    {191, 2, 5, 3, "Enabled,Disabled,Purgedata", "ABC"},
    {191, 2, 6, 3, "ALL_DATA,ALL_DATA_HIGH_PRIORITY,DEFAULT,NONE", "ABC"},
    {191, 2, 7, 3, "Enabled,Disabled,Purgedata", "ABC"},
    // Talerttrig_f
    {197, 0, 1, 3, "Application,Inventory,Client,Device,Server,Storage,System,VMclient", "upd alerttrigger #0& cat=$$$"},
    // Tstgpooldirs_f
    {207, 0, 4, 3, "Readwrite,Readonly,Destroyed,Unavailable", "upd stgpooldir #1& #2& acc=$$$"},
    // Tnodestatus_f
    {213, 0, 6, 0, "", R"(set passexp \"$$$\" node=#1&)"},
    // Tstgrules_f
    {217, 0, 2, 0, "", R"(upd stgrule #1& desc=\"$$$\")"},
    {217, 0, 3, 3, "Yes,No", "upd stgrule #1& active=$$$"},
    {217, 0, 4, 0, "", R"(upd stgrule #1& srcp=\"$$$\")"},
    {217, 0, 7, 0, "", R"(upd stgrule #1& startt=\"$$$\")"},
    {217, 0, 8, 0, "", R"(upd stgrule #1& dur=\"$$$\")"},
    {217, 0, 10, 0, "", R"(upd stgrule #1& maxpr=\"$$$\")"},
    // Tstgsubrules_f
    {220, 0, 3, 3, "TierByAge,TierByState,KeepLocal", R"(upd subrule #1& #2& act=\"$$$\")"},
    {220, 0, 7, 0, "", R"(upd subrule #1& #2& tierdelay=\"$$$\")"},
    {220, 0, 8, 0, "", R"(upd subrule #1& #2& maxpr=\"$$$\")"},
    // Tretrules_f
    {221, 0, 1, 0, "", R"(ren retrule #1& \"$$$\")"},
    {221, 0, 2, 0, "", R"(upd retrule #1& desc=\"$$$\")"},
    {221, 0, 3, 3, "Yes,No", R"(upd retrule #1& act=\"$$$\")"},
    // the retention days, not the start time beside them
    {221, 0, 4, 0, "", R"(upd retrule #1& ret=\"$$$\")"},
    // Tretsets_f
    {222, 0, 7, 0, "", R"(upd retset #1& desc=\"$$$\")"},
};

constexpr tdetrec detrecs_[] = {
    // window frame column method %1 %2 %3 query title
    // Tschedstat_f
    {6, 0, 1, 0, 1, -1, -1, "q dom %1 f=d", "Domain : %1"},
    {6, 0, 2, 0, 1, 2, -1, "q sch %1 %2 f=d", "Schedule : %2"},
    {6, 0, 3, 0, 3, -1, -1, "q no %1 f=d", "Node : %1"},
    // Tvolpriv2_f
    {7, 0, 1, 0, 1, -1, -1, "q vol %1 f=d", "Volume : %1"},
    {7, 0, 2, 0, 2, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    {7, 0, 8, 0, 8, -1, -1, "q libr %1 f=d", "Library : %1"},
    {7, 0, 10, 0, 10, -1, -1, "q devc %1 f=d", "Device class : %1"},
    // Tqexport_f
    {8, 0, 1, 0, 1, -1, -1, "q export %1 f=d", "Export : %1"},
    // Tsessions_f
    {9, 0, 1, 0, 1, -1, -1, "q se %1 f=d", "Session : %1"},
    {9, 0, 3, 0, 3, -1, -1, "q no %1 f=d", "Node : %1"},
    // Toccupancy_f
    // the node name's column (the domain is column 1)
    {10, 0, 2, 0, 2, -1, -1, "q no %1 f=d", "Node : %1"},
    // Tdbbackup_f
    {11, 0, 6, 0, 6, -1, -1, "q devc %1 f=d", "Device class : %1"},
    // Tnodevols_f
    {12, 0, 0, 0, 0, -1, -1, "q no %1 f=d", "Node : %1"},
    {12, 0, 1, 0, 1, -1, -1, "q vol %1 f=d", "Volume : %1"},
    {12, 0, 2, 0, 2, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    // Tsrvschedstat_f
    {17, 0, 1, 0, 1, -1, -1, "q sch  %1 t=a f=d", "Schedule : %1"},
    // Tbaactivity_f
    {19, 0, 0, 0, 0, -1, -1, "q no %1 f=d", "Node : %1"},
    // Tallnodes2_f
    {20, 1, 1, 0, 1, -1, -1, "q no %1 f=d t=a", "Node : %1"},
    {20, 1, 2, 0, 2, -1, -1, "q dom %1 f=d", "Domain : %1"},
    {20, 1, 6, 0, 6, -1, -1, "q cloptset %1", "Option set : %1"},
    // Tnodesched_f
    {25, 0, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"},
    {25, 0, 2, 0, 2, -1, -1, "q dom %1 f=d", "Domain : %1"},
    {25, 0, 3, 0, 2, 3, -1, "q sched %1 %2 f=d", "Schedule : %2"},
    {25, 0, 4, 0, 2, 4, -1, "q sched %1 %2 f=d", "Schedule : %2"},
    {25, 0, 5, 0, 2, 5, -1, "q sched %1 %2 f=d", "Schedule : %2"},
    {25, 0, 6, 0, 2, 6, -1, "q sched %1 %2 f=d", "Schedule : %2"},
    {25, 0, 7, 0, 2, 7, -1, "q sched %1 %2 f=d", "Schedule : %2"},
    {25, 0, 8, 0, 2, 8, -1, "q sched %1 %2 f=d", "Schedule : %2"},
    {25, 0, 9, 0, 2, 9, -1, "q sched %1 %2 f=d", "Schedule : %2"},
    {25, 0, 10, 0, 2, 10, -1, "q sched %1 %2 f=d", "Schedule : %2"},
    {25, 0, 11, 0, 2, 11, -1, "q sched %1 %2 f=d", "Schedule : %2"},
    {25, 0, 12, 0, 2, 12, -1, "q sched %1 %2 f=d", "Schedule : %2"},
    // Tnodenumvol_f
    {26, 0, 0, 0, 0, -1, -1, "q no %1 f=d", "Node : %1"},
    {26, 0, 1, 0, 0, 2, -1, "q fi %1 %2 f=d namet=fsid", "Filespace : %1"},
    {26, 0, 3, 1, 0, 2, -1, "select volume_name from volumeusage where node_name='%1' and filespace_id=%2", "Volumes of %1, %2"},
    {26, 0, 4, 1, 1004, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"},
    {26, 0, 5, 1, 1005, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"},
    {26, 0, 6, 1, 1006, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"},
    {26, 0, 7, 1, 1007, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"},
    {26, 0, 8, 1, 1008, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"},
    {26, 0, 9, 1, 1009, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"},
    {26, 0, 10, 1, 1010, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"},
    {26, 0, 11, 1, 1011, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"},
    {26, 0, 12, 1, 1012, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"},
    {26, 0, 13, 1, 1013, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"},
    // Tstgpool_f
    {29, 1, 1, 0, 1, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    {29, 1, 14, 0, 14, -1, -1, "q devc %1 f=d", "Device class : %1"},
    {29, 1, 16, 0, 16, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    {29, 1, 7, 1, 1, -1, -1, "select volume_name from volumes where stgpool_name='%1'", "Volumes of %1"},
    // Tlibvol_f
    {31, 0, 1, 0, 1, -1, -1, "q libr %1 f=d", "Library : %1"},
    {31, 0, 2, 0, 2, -1, -1, "q vol %1 f=d", "Volume : %1"},
    {31, 0, 6, 0, 6, -1, -1, "q serv %1 f=d", "Owner : %1"},
    // Tnodesum_f
    {32, 1, 0, 0, -1, -1, -1, "ABC", "Filespace"},
    {32, 4, 2, 0, 2, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    {32, 3, 0, 0, 0, -1, -1, "q dom %1 f=d", "Domain : %1"},
    {32, 3, 1, 0, 1, 0, -1, "q sch %2 %1 f=d", "Schedule : %1"},
    // Tdrmvolumes_f
    {34, 0, 0, 0, 0, -1, -1, "q vol %1 f=d", "Volume : %1"},
    {34, 0, 3, 0, 3, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    {34, 0, 4, 0, 4, -1, -1, "q libr %1 f=d", "Library : %1"},
    // Tscripts_f
    {50, 0, 1, 0, 1, -1, -1, "q scr %1 f=d", "Server script : %1"},
    {50, 0, 4, 0, 4, -1, -1, "q admin %1 f=d", "Administrator : %1"},
    {50, 0, 5, 0, 5, -1, -1, "q profile %1 f=d", "Profile : %1"},
    // Tmanclas_f
    {52, 0, 2, 0, 2, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    {52, 0, 8, 0, 8, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    // Tmigrrecl_f
    {54, 0, 1, 0, 1, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    // Tvaulting_f
    {56, 1, 0, 0, 0, -1, -1, "q vol %1 f=d", "Volume : %1"},
    {56, 2, 1, 0, 1, -1, -1, "q vol %1 f=d", "Volume : %1"},
    {56, 2, 2, 0, 2, -1, -1, "q libr %1 f=d", "Library : %1"},
    {56, 3, 0, 0, 0, -1, -1, "q vol %1 f=d", "Volume : %1"},
    {56, 4, 0, 0, 0, -1, -1, "q vol %1 f=d", "Volume : %1"},
    // Treclanal_f
    {65, 0, 0, 0, 0, -1, -1, "q vol %1 f=d", "Volume : %1"},
    // Tstagent_f
    {71, 0, 1, 0, 1, -1, -1, "q serv %1 f=d", "Server : %1"},
    {71, 0, 5, 0, 5, -1, -1, "q profile %1 f=d", "Profile : %1"},
    // Tvaultcont_f
    {73, 0, 1, 0, 1, -1, -1, "q vol %1 f=d", "Volume : %1"},
    {73, 0, 5, 0, 5, -1, -1, "q vol %1 f=d", "Volume : %1"},
    // Tclisched_f
    {76, 0, 0, 0, 0, -1, -1, "q dom %1 f=d", "Domain : %1"},
    {76, 0, 1, 0, 0, 1, -1, "q sch %1 %2 f=d", "Schedule %2 in domain %1"},
    {76, 0, 7, 1, 0, 1, -1, "select node_name from associations where domain_name='%1' and schedule_name='%2'", "Users of schedule %2"},
    // Tnodedisk_f
    {79, 0, 0, 0, 0, -1, -1, "q no %1 f=d", "Node : %1"},
    {79, 0, 1, 0, 1, -1, -1, "q dom %1 f=d", "Domain : %1"},
    {79, 0, 8, 0, 8, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    // Tdrvmount_f
    {82, 0, 1, 0, 1, -1, -1, "q libr %1 f=d", "Library : %1"},
    {82, 0, 2, 0, 1, 2, -1, "q dr %1 %2 f=d", "Drive : %2"},
    {82, 0, 8, 0, 8, -1, -1, "q vol %1 f=d", "Volume : %1"},
    // Ttdpactivity_f
    {84, 0, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"},
    // Tdblogvol_f
    {86, 1, 0, 0, 0, -1, -1, "q dbvol %1 f=d", "Volume : %1"},
    {86, 1, 2, 0, 2, -1, -1, "q dbvol %1 f=d", "Volume : %1"},
    {86, 1, 4, 0, 4, -1, -1, "q dbvol %1 f=d", "Volume : %1"},
    {86, 2, 0, 0, 0, -1, -1, "q logvol %1 f=d", "Volume : %1"},
    {86, 2, 2, 0, 2, -1, -1, "q logvol %1 f=d", "Volume : %1"},
    {86, 2, 4, 0, 4, -1, -1, "q logvol %1 f=d", "Volume : %1"},
    // Tdevclass_f
    {87, 0, 1, 0, 1, -1, -1, "q devc %1 f=d", "Device class : %1"},
    {87, 0, 6, 1, 1, -1, -1, "select stgpool_name from stgpools where devclass='%1'", "Stgpools using device class %1"},
    // Tadmins_f
    {89, 0, 1, 0, 1, -1, -1, "q admin %1 f=d", "Administrator : %1"},
    // Tdomain_f
    {90, 0, 1, 0, 1, -1, -1, "q dom %1 f=d", "Domain : %1"},
    {90, 0, 2, 0, 1, 2, -1, "q pol %1 %2 f=d", "Policy : %2"},
    {90, 0, 3, 0, 1, 2, 3, "q mg %1 %2 %3 f=d", "Management class : %1"},
    {90, 0, 4, 1, 1, -1, -1, "select node_name from nodes where domain_name='%1'", "Nodes of domain %1"},
    // Tpolset_f
    {91, 0, 1, 0, 2, 1, -1, "q pol %1 %2 f=d", "Policy : %2"},
    {91, 0, 2, 0, 2, -1, -1, "q dom %1 f=d", "Domain : %1"},
    {91, 0, 4, 0, 2, 1, 4, "q mg %1 %2 %3 f=d", "Management class : %3"},
    // Thwdrive_f
    {93, 0, 1, 0, 1, -1, -1, "q libr %1 f=d", "Library : %1"},
    {93, 0, 2, 0, 1, 2, -1, "q dr %1 %2 f=d", "Drive : %2"},
    // Thwlibr_f
    {94, 0, 1, 0, 1, -1, -1, "q libr %1 f=d", "Library : %1"},
    {94, 0, 9, 0, 9, -1, -1, "q serv %1 f=d", "Server : %1"},
    // Tbackupset_f
    {95, 0, 1, 0, 1, 2, -1, "q backupset %2 %1 f=d", "Backupset : %1"},
    {95, 0, 2, 0, 2, -1, -1, "q no %1 f=d", "Node : %1"},
    {95, 0, 5, 0, 5, -1, -1, "q devc %1 f=d", "Device class : %1"},
    // Tprofiles_f
    {96, 3, 0, 0, 0, -1, -1, "q serv %1 f=d", "Server : %1"},
    // Tvolstat_f
    {107, 0, 0, 0, 0, -1, -1, "q vol %1 f=d", "Volume : %1"},
    // Tadmsched53_f
    {109, 0, 1, 0, 1, -1, -1, "q sch %1 t=a f=d", "Schedule : %1"},
    // Tclisched53_f
    {110, 0, 1, 0, 1, -1, -1, "q dom %1 f=d", "Domain : %1"},
    {110, 0, 2, 0, 1, 2, -1, "q sch %1 %2 f=d", "Schedule %2 in domain %1"},
    {110, 0, 15, 1, 1, 2, -1, "select node_name from associations where domain_name='%1' and schedule_name='%2'", "Users of schedule %2"},
    // Tbacksetyear_f
    {115, 1, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"},
    {115, 1, -1, 0, -1, -1, -1, "ABC", "Backupset"},
    // Tbacksetmonth_f
    {116, 0, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"},
    {116, 0, -1, 0, -1, -1, -1, "ABC", "Backupset"},
    // Tfispace_f
    {150, 0, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"},
    {150, 0, 2, 0, 1, 3, -1, "q fi %1 %2 namet=fsid f=d", "Node : %1"},
    // Tdatamover_f
    {154, 0, 1, 0, 1, 2, -1, "q datam %1 f=d type=%2", "Data mover : %1"},
    // Tauditocc_f
    // the node is the second column; its info mark is there
    {155, 0, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"},
    // Trecoveryplan_f
    {156, 1, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"},
    {156, 1, 2, 0, 2, -1, -1, "q devc %1 f=d", "Device class : %1"},
    {156, 2, 1, 0, 1, -1, -1, "q no %1 t=s f=d", "Node : %1"},
    // Tnassum_f
    {164, 0, 1, 0, 1, -1, -1, "q no %1 t=any f=d", "Node : %1"},
    // Tioerror_f
    {175, 0, 1, 0, 1, -1, -1, "q libr %1 f=d", "Library : %1"},
    // Tcloptset_f
    {177, 0, 1, 0, 1, -1, -1, "q cloptset %1", "Option set : %1"},
    // Tqnasbackup_f
    {178, 0, 0, 0, 0, -1, -1, "q no %1 t=any f=d", "Node : %1"},
    // the pool is the eighth column: "Has TOC" comes before it
    {178, 0, 7, 0, 7, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    // Tnoderepl_f
    {191, 1, 0, 0, 0, -1, -1, "q dom %1 f=d", "Domain : %1"},
    {191, 1, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"},
    {191, 2, 0, 0, 0, -1, -1, "ABC", "Filespace : %1"},
    // Treplhist_f
    {192, 0, 0, 0, 0, -1, -1, "q no %1 f=d", "Node : %1"},
    {192, 0, 1, 0, 0, 2, -1, "q fi %1 %2 f=d namet=fsid", "Filespace : %1"},
    // Tstgpooldirs_f
    {207, 0, 1, 0, 1, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    // Tcontainers_f
    {208, 0, 2, 0, 2, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    // Tnodestatus_f
    {213, 0, 1, 0, 1, -1, -1, "q no %1 f=d t=a", "Node : %1"},
    {213, 0, 2, 0, 2, -1, -1, "q dom %1 f=d", "Domain : %1"},
    // Tstgrules_f
    {217, 0, 1, 0, 1, -1, -1, "q stgrule %1 f=d", "Rule : %1"},
    {217, 0, 5, 0, 5, -1, -1, "q stg %1 f=d", "Storage pool : %1"},
    // Tstgsubrules_f
    {220, 0, 1, 0, 1, -1, -1, "q stgrule %1 f=d", "Parentrule : %1"},
    {220, 0, 2, 0, 1, 2, -1, "q subrule %1 %2 f=d", "Subrule : %2"},
    // Tretrules_f
    {221, 0, 1, 0, 1, 2, -1, "q retrule %1 f=d", "Retention rule : %1"},
};
// clang-format on

bool control(QStringView v)
{
    for (QChar c : v)
        if (c.unicode() < 0x20) return true;
    return false;
}

// One value written at [from, to) of the template, as the text around it allows.
std::optional<QString> place(const QString &tmpl, qsizetype from, qsizetype to, tfillto where, const QString &v,
                             QString *why)
{
    if (where == tfillto::title) return v;
    auto refuse = [why](const QString &text) -> std::optional<QString> {
        if (why) *why = text;
        return std::nullopt;
    };
    if (control(v)) return refuse(QStringLiteral("The value holds a line break or another control character."));
    const QStringView before = QStringView(tmpl).left(from), after = QStringView(tmpl).mid(to);
    // inside the template's double quotes, written plain or with the command line's backslash
    if (before.endsWith(u'"') && (after.startsWith(u'"') || after.startsWith(u"\\\""))) {
        // no escape exists inside double quotes, and a backslash would make one on the collector's command line
        if (v.contains(u'"') || v.contains(u'\\'))
            return refuse(QStringLiteral("The value may not contain a double quote or a backslash: ") + v);
        return v;
    }
    if (before.endsWith(u'\'') && after.startsWith(u'\'')) {
        if (where == tfillto::sql) return QString(v).replace(u'\'', QStringLiteral("''"));
        if (v.contains(u'\'') || v.contains(u'\\'))
            return refuse(QStringLiteral("The value may not contain a single quote or a backslash: ") + v);
        return v;
    }
    if (where == tfillto::sql) {
        bool number = false;
        v.toDouble(&number);
        if (!number) return refuse(QStringLiteral("A number was expected here: ") + v);
        return v.trimmed();
    }
    return commandvalue(v, tquote::asneeded, why);
}

// Every placeholder in one pass: a value is never read again for more placeholders.
template <typename Match> std::optional<QString> fillpass(const QString &tmpl, tfillto where, Match match, QString *why)
{
    QString out;
    out.reserve(tmpl.size() + 32);
    qsizetype i = 0;
    while (i < tmpl.size()) {
        QString value;
        const qsizetype len = match(i, value);
        if (len == 0) {
            out += tmpl.at(i++);
            continue;
        }
        const auto written = place(tmpl, i, i + len, where, value, why);
        if (!written) return std::nullopt;
        out += *written;
        i += len;
    }
    return out;
}
}  // namespace

std::span<const tcmdrec> cmdrecs() { return cmdrecs_; }
std::span<const tdetrec> detrecs() { return detrecs_; }

const tcmdrec *findcmdrec(int ptag, int gtag, int gcol)
{
    for (const tcmdrec &r : cmdrecs_)
        if (r.ptag == ptag && r.gtag == gtag && r.gcol == gcol) return &r;
    return nullptr;
}

const tdetrec *finddetrec(int ptag, int gtag, int gcol, bool anycol)
{
    for (const tdetrec &r : detrecs_)
        if (r.ptag == ptag && r.gtag == gtag && (r.gcol == gcol || (anycol && r.gcol == -1))) return &r;
    return nullptr;
}

std::optional<QString> fillcmdtemplate(const QString &tmpl, tfillto to, const tcellof &cell, const QString &value,
                                       QString *why)
{
    auto match = [&](qsizetype i, QString &v) -> qsizetype {
        if (QStringView(tmpl).mid(i, 3) == u"$$$") {
            v = value;
            return 3;
        }
        if (tmpl.at(i) != u'#') return 0;
        qsizetype j = i + 1;
        while (j < tmpl.size() && tmpl.at(j).isDigit() && j - i < 4) ++j;
        if (j == i + 1 || j >= tmpl.size() || tmpl.at(j) != u'&') return 0;
        v = cell(QStringView(tmpl).mid(i + 1, j - i - 1).toInt());
        return j - i + 1;
    };
    return fillpass(tmpl, to, match, why);
}

std::optional<QString> filldettemplate(const QString &tmpl, tfillto to, const QString (&parm)[3], QString *why)
{
    auto match = [&](qsizetype i, QString &v) -> qsizetype {
        if (tmpl.at(i) != u'%' || i + 1 >= tmpl.size()) return 0;
        const int n = tmpl.at(i + 1).unicode() - '1';
        if (n < 0 || n > 2) return 0;
        v = parm[n];
        return 2;
    };
    return fillpass(tmpl, to, match, why);
}

QStringList commachoices(const char *sel) { return QString::fromLatin1(sel).split(u',', Qt::SkipEmptyParts); }
