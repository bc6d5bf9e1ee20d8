#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title              code  textsort width  place
    {"Server",            1,    true,    80, 0},
    {"Pool name",         1201, true,    120, 0},
    {"Capacity",          3,    false,   80, 1},
    {"% Util.",           24,   false,   80, 1},
    {"Space used",        3,    false,   80, 1},
    {"% Used dir space",  24,   false,   80, 1},
    {"% Migratable",      24,   false,   80, 1},
    {"Scratch used",      1001, false,   70, 1},
    {"Dedup saved",       3,    false,   80, 1},
    {"Comp. saved",       3,    false,   80, 1},
    {"Migrating",         1,    true,    50, 1},
    {"Reclaiming",        1,    true,    50, 1},
    {"Pool type",         1,    true,    100, 2},
    {"Stor type",         1,    true,    80, 2},
    {"Device class",      1001, true,    80, 2},
    {"Description",       201,  true,    180, 2},
    {"Next pool",         1101, true,    120, 2},
    {"Max. scratch",      201,  false,   70, 2},
    {"Deduplicate",       101,  true,    60, 2},
    {"Compress",          101,  true,    70, 2},
    {"Encrypt",           101,  true,    70, 2},
    {"Collocate",         101,  true,    70, 2},
};

constexpr tselcol selcols[] = {
    {"stgpool_name", 0}, {"est_capacity_mb", 0}, {"pct_utilized", 0}, {"total_cloud_space_mb", 813},
    {"dummy", 999}, {"pct_migr", 0}, {"numscratchused", 713}, {"dedup_space_saved_mb", 716},
    {"comp_space_saved_mb", 716}, {"migr_running", 0}, {"recl_running", 0}, {"pooltype", 0}, {"stg_type", 713},
    {"devclass", 0}, {"description", 0}, {"nextstgpool", 0}, {"maxscratch", 0}, {"deduplicate", 713},
    {"compressed", 800}, {"encrypted", 800},
    {"collocate", 0},
};

// "Space used" for pools that are not in the cloud: capacity times the utilisation
constexpr tstep steps[] = {
    {.kind = tstepkind::percentof, .col = 4, .arg = 2, .text = "CLOUD", .arg2 = 3, .unlesscol = 13},
};

// the update dialog is chosen by storage type, then device class, then pool type
constexpr tactiondef actions[] = {
    {.form = tactionform::dialog, .caption = "Update stgpool",
     .command = "13:CLOUD=Tupdstgcloud_f;13:DIRECTORY=Tupdstgcontainer_f;14:DISK=Tupdstgdisk_f;12:PRIMARY=Tupdstgseq_f;"
                "12:COPY=Tupdstgcopy_f;12:ACTIVEDATA=Tupdstgactive_f;12:COPYCONTAINER=Tupdstgcontainercopy_f",
     .keycol = 1, .ondouble = true},
    {.form = tactionform::dialog, .caption = "Define stgpool - Primary random access", .command = "Tdefstgdisk_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Define stgpool - Primary sequential access", .command = "Tdefstgseq_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Define stgpool - Copy sequential access", .command = "Tdefstgcopy_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Define stgpool - Active data sequential access", .command = "Tdefstgactive_f", .keycol = -1, .minvers = 54},
    {.form = tactionform::dialog, .caption = "Define stgpool - Dump format", .command = "Tdefstgdump_f", .keycol = -1},
    {.form = tactionform::dialog, .caption = "Define stgpool - Cloud", .command = "Tdefstgcloud_f", .keycol = -1, .minvers = 716},
    {.form = tactionform::dialog, .caption = "Define stgpool - Directory-container", .command = "Tdefstgcontainer_f", .keycol = -1, .minvers = 713},
    {.form = tactionform::dialog, .caption = "Define stgpool - Container copy", .command = "Tdefstgcontainercopy_f", .keycol = -1, .minvers = 717},
    {.form = tactionform::row, .caption = "Delete storage pool", .command = "del stg %s",
     .confirm = "Are you sure you want to delete %s ?", .success = "%s has been deleted", .textcol = 1},
    {.form = tactionform::prompted, .caption = "Rename stgpool", .command = "ren stg %s %s", .prompt = "Enter the new name of the storage pool"},
    {.form = tactionform::dialog, .caption = "Audit containers", .command = "13:DIRECTORY=Tauditcontainer_f", .keycol = 1,
     .minvers = 713, .nofit = "You can only use this command on container storage pools"},
    {.form = tactionform::dialog, .caption = "Generate dedupstats (container)",
     .command = "13:DIRECTORY=Tgeneratededupstats_f;13:CLOUD=Tgeneratededupstats_f", .keycol = 1, .minvers = 81,
     .nofit = "You can only use this command on container storage pools"},
    {.form = tactionform::dialog, .caption = "Protect stgpool to replication server (container)", .command = "13:DIRECTORY=Tprotectstg_f",
     .keycol = 1, .minvers = 713, .nofit = "You can only use this command on container storage pools"},
    {.form = tactionform::row, .caption = "Protect stgpool to local stgpool (container)", .command = "protect stgpool %s type=local",
     .success = "Protect was started", .minvers = 81},
    {.form = tactionform::dialog, .caption = "Repair stgpool (container)", .command = "13:DIRECTORY=Trepairstg_f", .keycol = 1,
     .minvers = 713, .nofit = "You can only use this command on container storage pools"},
    {.form = tactionform::dialog, .caption = "Backup stgpool", .command = "Tbackupstg_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Copy active data", .command = "Tcopyactivedata_f", .keycol = 1, .minvers = 54},
    {.form = tactionform::dialog, .caption = "Encrypt stgpool", .command = "Tencryptpool_f", .keycol = 1, .minvers = 81},
    {.form = tactionform::dialog, .caption = "Identify duplicates", .command = "Tidentifydups_f", .keycol = 1, .minvers = 61},
    {.form = tactionform::dialog, .caption = "Migrate stgpool", .command = "Tmigrstg_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Reclaim stgpool", .command = "Treclstg_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Restore storage pool", .command = "Trestorestg_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Shred data", .command = "Tshreddata_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Define new volume", .command = "Tdefvol_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Define space trigger", .command = "Tdefstgspacetrig_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Update space trigger", .command = "Tupdstgspacetrig_f", .keycol = 1},
    {.form = tactionform::row, .caption = "Delete space trigger", .command = "del spacet stg stgpool=%s",
     .success = "Space trigger was deleted"},
    {.form = tactionform::opens, .caption = "Show volumes in storage pool", .opentag = 7},
};
// the used share of a container pool's directories
constexpr tfilldef fills[] = {
    {.text = "select stgpool_name, 100-100*sum(free_space_mb)/sum(total_space_mb) from stgpool_dirs group by stgpool_name",
     .keycol = 1, .target = 5, .minvers = 713},
};
constexpr const char *tabs[] = {"Status", "Setup"};
// the day series the collector keeps per row, shown as they are
constexpr thistorydef histories[] = {
    {"s_", "Data stored (GB)", true},
    {"su_", "Pct. Utilized", true},
    {"v_", "Volumes used", true},
    {"sd_", "Space saved by deduplication (GB)", true},
};
}  // namespace

extern const ttabledef tbl_stgpools{
    .tag = 29,
    .frame = 1,
    .text = " from stgpools",
    .selcols = selcols,
    .columns = columns,
    .noun = " storage pools",
    .actions = actions,
    .steps = steps,
    .fills = fills,
    .tabs = tabs,
    .histories = histories,
};
// clang-format on
