// The trend windows, one definition per window id; captions and classes are
// the window catalogue's.
#include "trendwindow.h"
#include <algorithm>

namespace {
// Bit masks over node types for a key row's sixth field; applynodetype shows a row's mini chart
// when the field is 0 or holds the chosen node's bit, so a row marked client | other stays hidden
// for a NAS or server node.
constexpr int other = 1 << tnodetype::other, client = 1 << tnodetype::client, nas = 1 << tnodetype::nas;

// clang-format off
constexpr tkeyrow serv365[] = {
    {"n_total",     "Logical data stored (GB)",      false, nullptr, 1},
    {"np_total",    "Physical data stored (GB)",     false, nullptr, 2},
    {"nr_total",    "Reporting data stored (GB)",    false, nullptr, 3},
    {"nf_total",    "Total files stored",            false, nullptr, 4},
    {"v_total",     "Total volumes used",            false, nullptr, 5},
    {"d_nodecount", "Number of nodes",               false, nullptr, 6},
    {"d_nodecap",   "Total node data capacity (GB)", false, nullptr, 61},
    {"d_nodeuse",   "Total node data in use (GB)",   false, nullptr, 0},
};
// Each tkeyrow reads as key, title, the mb flag passed to minipoints and the detail chart, an
// optional detail title, a print position (0 keeps the chart off the printout), node type mask and
// flood flag. With sel left as none, keyof returns these keys unchanged, so each row names one
// whole series.
constexpr tkeyrow db365[] = {
    {"d_dbusage",   "Database usage (GB)",                         true, nullptr, 1},
    {"d_logusage",  "Max. daily Log usage (GB)",                   true, nullptr, 2},
    {"d_archusage", "Max. daily archive log filespace usage (GB)", true, nullptr, 3},
};
// Server-wide keys like the two tables above, so the window needs no selection list; every row
// sets the mb flag and prints at its own position.
constexpr tkeyrow noact365[] = {
    {"t_backup",    "Daily backup amount (GBytes)",      true, nullptr, 1},
    {"t_archive",   "Daily archive amount (GBytes)",     true, nullptr, 2},
    {"t_restore",   "Daily restore amount (GBytes)",     true, nullptr, 3},
    {"t_retrieve",  "Daily retrieve amount (GBytes)",    true, nullptr, 4},
    {"t_hsmmigr",   "Daily HSM migrate amount (GBytes)", true, nullptr, 5},
    {"t_hsmrecall", "Daily HSM recall amount (GBytes)",  true, nullptr, 6},
    {"t_nasbackup", "Daily NAS backup amount (GBytes)",  true, nullptr, 61},
};
// Key prefixes: keyof appends the storage pool chosen from the list, so the pool POOL1 gives the
// keys s_POOL1, su_POOL1, v_POOL1 and sd_POOL1.
constexpr tkeyrow seqpool365[] = {
    {"s_",  "Data stored (GB)",                  false, nullptr, 1},
    {"su_", "Pct. Utilized",                     false, nullptr, 2},
    {"v_",  "Volumes used",                      false, nullptr, 3},
    {"sd_", "Space saved by deduplication (GB)", false, nullptr, 4},
};
// Prefixes completed by the device class name picked from the listsql result, which lists only
// FILE device classes.
constexpr tkeyrow devclass365[] = {
    {"dspavail_", "Available space (GB)", false, nullptr, 1},
    {"dspfree_",  "Free space (GB)",      false, nullptr, 2},
    {"dspused_",  "Used space (percent)", false, nullptr, 3},
};
// The first two rows have no type mask and always show; with a NAS node chosen, applynodetype
// hides the two rows masked client | other, and a server node leaves only the two unmasked rows.
constexpr tkeyrow nodeact720[] = {
    {"n4954_", "Daily number of files backed up",   false, nullptr, 31},
    {"n4961_", "Daily amount backed up (MB)",       false, nullptr, 32},
    {"n4964_", "Time elapsed for backup (Minutes)", false, nullptr, 33, client | other},
    {"narch_", "Daily amount archived (MB)",        false, nullptr, 34, client | other | nas},
    {"narche_", "Time elapsed for archive (Minutes)", false, nullptr, 35, client | other | nas},
    {"n4966_", "Network transfer rate (KB/sec)",    false, nullptr, 36, client | other | nas},
    {"n4981_", "Client side dedup reduction(%)",    false, nullptr, 37, client | other},
};
// Prefixes completed by the node name; the last two rows are masked, so fewer mini charts appear
// for some node types.
constexpr tkeyrow nodeocc720[] = {
    {"n_",  "Logical occupancy (GB)",   false, nullptr, 31},
    {"np_", "Physical occupancy (GB)",  false, nullptr, 32},
    {"nr_", "Reporting occupancy (GB)", false, nullptr, 33, client | other},
    {"nf_", "Stored files",             false, nullptr, 34, client | other | nas},
};
// The fourth field replaces the title on the large detail chart. keyof builds prefix + node + '#'
// + file space, so node N1 with file space /home gives fbf_N1#/home.
constexpr tkeyrow filespace730[] = {
    {"fbf_", "Backup files",      false, "Stored backup files",              1},
    {"fbd_", "Backup data (GB)",  false, "Backed up logical occupancy (GB)", 2},
    {"faf_", "Archive files",     false, "Stored archive files",             3},
    {"fad_", "Archive data (GB)", false, "Archived logical occupancy (GB)",  4},
};
// One row with print position 0: a nodepool window builds no mini charts and prints only its
// detail chart at detailpos 8, keyed as ns_ + node + '#' + pool.
constexpr tkeyrow nodepool730[] = {
    {"ns_", "Occupancy (GB)", false, nullptr, 0},
};
// Prefixes completed by the domain name from the unsorted domain list.
constexpr tkeyrow domainhist[] = {
    {"dooccgb_",    "Logical occupancy (GB)",         false, nullptr, 1},
    {"dooccrepgb_", "Reporting occupancy (GB)",       false, nullptr, 2},
    {"dooccfi_",    "Number of files stored",         false, nullptr, 3},
    {"dobamb_",     "Amount backed up (MB)",          false, nullptr, 4},
    {"doarmb_",     "Amount archived (MB)",           false, nullptr, 5},
    {"donasmb_",    "Amount backed up from NAS (MB)", false, nullptr, 6},
};
// The last row is the flood row: fillflood pairs its series with the row just before it, the
// scratch count, so the two must stay adjacent and in this order, and its mini chart is filled
// only after all rows are fetched.
constexpr tkeyrow library365[] = {
    {"libtime_",    "Daily utilization (Percent)",    false, "Daily utilization (percent)", 1},
    {"libmounts_",  "Daily number of mounts",         false, nullptr, 2},
    {"libscratch_", "Number of scratch volumes left", false, nullptr, 3},
    {"libpriv_",    "Volume distribution",            false, nullptr, 4, 0, true},
};
// keyindex rows: keyof appends the pool taken from the collector's key index, the text after the
// first underscore of each listed key.
constexpr tkeyrow vaulthist[] = {
    {"vaco_", "Volumes in vault",    false, nullptr, 1},
    {"vach_", "Volumes checked out", false, nullptr, 2},
};
// The constructor recognises this table's window by its listsql being exactly P_ and builds six
// process lists; keyof then appends lastkey, the chosen list's key head plus the entry.
constexpr tkeyrow process730[] = {
    {"p_",  "Daily data amount (GB)",   true,  nullptr, 1},
    {"pf_", "Number of files affected", false, nullptr, 2},
    {"pt_", "Elapse time(minutes)",     false, nullptr, 3},
};
// Single keys with empty titles; the schedule key is completed by the chosen domain#schedule
// entry, the others are read from every server.
constexpr tkeyrow schedsuccess[] = {{"ev_", ""}};
constexpr tkeyrow occlic[] = {{"t_occlic", ""}};
constexpr tkeyrow occlicfe[] = {{"t_occlicfe", ""}};
constexpr tkeyrow backup[] = {{"t_backup", ""}};
constexpr tkeyrow archive[] = {{"t_archive", ""}};
constexpr tkeyrow restore[] = {{"t_restore", ""}};
// Radio text and key pairs; buildmulti fetches the key of the checked radio instead of keys[0].
constexpr tradiokey stored[] = {
    {"Physical", "np_total"}, {"Logical", "n_total"}, {"Reporting", "nr_total"},
    {"Frontend", "t_occlicfe"}, {"Backend", "t_occlic"},
};
// No keys: drawqh only checks whether the first radio is checked, to plot migratable rather than
// utilized percentages per pool.
constexpr tradiokey poolgauge[] = {{"Percent migratable", ""}, {"Percent utilized", ""}};

using D = ttrenddef;
// Window definitions found by tag; all tags here differ. kind picks the build routine, sel the
// selection lists, listsql holds either the list query or, for keyindex, the key prefix sent to
// the index command; perk divides values by 1024.
const ttrenddef defs[] = {
    {.tag = 112, .kind = D::overview, .keys = serv365, .printhead = " - 2 year history for server"},
    {.tag = 216, .kind = D::overview, .keys = db365, .printhead = " - 2 year history for server"},
    {.tag = 113, .kind = D::overview, .keys = noact365, .printhead = " - 2 year history for server"},
    {.tag = 28, .kind = D::overview, .sel = D::list, .listsql = "select stgpool_name from stgpools order by stgpool_name",
     .keys = seqpool365, .printhead = " - 2 year history for storage pool "},
    {.tag = 185, .kind = D::overview, .sel = D::list,
     .listsql = "select devclass_name from devclasses where devtype='FILE' order by devclass_name",
     .keys = devclass365, .printhead = " - 2 year history for device class "},
    {.tag = 23, .kind = D::overview, .sel = D::nodes, .listsql = "select node_name,nodetype from nodes order by node_name",
     .keys = nodeact720, .printhead = " - 2 year activity history for node ", .detailpos = 30},
    {.tag = 210, .kind = D::overview, .sel = D::nodes, .listsql = "select node_name,nodetype from nodes order by node_name",
     .keys = nodeocc720, .printhead = " - 2 year occupancy history for node ", .detailpos = 30},
    {.tag = 187, .kind = D::overview, .sel = D::filespace, .listsql = "select node_name from nodes order by node_name",
     .keys = filespace730, .printhead = " - 2 year filespace occupancy history for "},
    {.tag = 189, .kind = D::overview, .sel = D::nodepool, .listsql = "select node_name from nodes order by node_name",
     .keys = nodepool730, .printhead = " - 2 year node occupancy history for ", .detailpos = 8},
    {.tag = 42, .kind = D::overview, .sel = D::list, .listsql = "select domain_name from domains",
     .keys = domainhist, .printhead = " - 2 year history for domain "},
    {.tag = 151, .kind = D::overview, .sel = D::list, .listsql = "select library_name from libraries order by library_name",
     .keys = library365, .printhead = " - 2 year history for library "},
    {.tag = 41, .kind = D::overview, .sel = D::keyindex, .listsql = "VACO_", .keys = vaulthist,
     .printhead = " - 2 year history for vaulting "},
    {.tag = 114, .kind = D::overview, .sel = D::keyindex, .listsql = "P_", .keys = process730,
     .printhead = " - 2 year history for process "},
    {.tag = 66, .kind = D::schedule, .sel = D::list, .listsql = "select domain_name,schedule_name from client_schedules",
     .keys = schedsuccess, .ylabel = "Percent"},
    {.tag = 199, .kind = D::licensing, .keys = occlic},
    {.tag = 214, .kind = D::licensing, .keys = occlicfe},
    {.tag = 44, .kind = D::perserver, .radios = stored},
    {.tag = 45, .kind = D::summed, .radios = stored},
    {.tag = 46, .kind = D::perserver, .keys = backup, .perk = true},
    {.tag = 47, .kind = D::perserver, .keys = archive, .perk = true},
    {.tag = 48, .kind = D::perserver, .keys = restore, .perk = true},
    {.tag = 49, .kind = D::summed, .keys = backup, .perk = true},
    {.tag = 13, .kind = D::quarterhour, .gauge = D::logpct, .linename = "Log usage", .ylabel = "Percent used"},
    {.tag = 215, .kind = D::quarterhour, .gauge = D::archlogpct, .linename = "Log usage", .ylabel = "Percent used"},
    {.tag = 14, .kind = D::quarterhour, .gauge = D::sessions, .linename = "Sessions running", .ylabel = "Sessions running"},
    {.tag = 15, .kind = D::quarterhour, .radios = poolgauge, .gauge = D::pools, .ylabel = "Percent"},
};
// clang-format on
}  // namespace

// Exposes the whole table as a read-only span.
std::span<const ttrenddef> trenddefs() { return defs; }

// Linear search by tag; an unknown tag yields nullptr, which makes opentrendwindow return nullptr.
const ttrenddef *trenddef(int tag)
{
    const auto it = std::find_if(std::begin(defs), std::end(defs), [tag](const ttrenddef &d) { return d.tag == tag; });
    return it == std::end(defs) ? nullptr : &*it;
}
