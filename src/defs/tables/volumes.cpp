#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title             code  textsort width  place
    {"Server",           1,    true,    80, 0},
    {"Volume",           1001, true,    120, 0},
    {"Stg.Pool",         1001, true,    100, 1},
    {"Est. Cap",         3,    false,   80, 1},
    {"% Util.",          1,    false,   50, 1},
    {"% Recl.",          1,    false,   50, 1},
    {"Status",           1,    true,    70, 1},
    {"Access",           107,  true,    80, 1},
    {"Library",          1001, true,    80, 1},
    {"Location",         201,  true,    90, 1},
    {"Device class",     1001, true,    90, 1},
    {"Space used",       3,    false,   80, 1},
    {"Scratch",          1,    true,    50, 1},
    {"Error state",      1,    true,    60, 2},
    {"W err.",           1,    false,   50, 2},
    {"R err.",           1,    false,   50, 2},
    {"Mounts",           1,    false,   50, 2},
    {"Last written",     8,    true,    120, 2},
    {"Last read",        8,    true,    120, 2},
    {"Became pending",   8,    true,    120, 2},
    {"Changed by",       1,    true,    80, 2},
    {"Enc. Mgr.",        1,    true,    70, 2},
};

constexpr tfilteritem statuses[] = {
    {"Any", ""}, {"Full", " and status='FULL'"}, {"Filling", " and status='FILLING'"}, {"Empty", " and status='EMPTY'"},
    {"Pending", " and status='PENDING'"}, {"Online", " and status='ONLINE'"}, {"Offline", " and status='OFFLINE'"},
};
constexpr tfilteritem accesses[] = {
    {"Any", ""}, {"Readwrite", " and access='READWRITE'"}, {"Readonly", " and access='READONLY'"},
    {"Unavailable", " and access='UNAVAILABLE'"}, {"Destroyed", " and access='DESTROYED'"}, {"Offsite", " and access='OFFSITE'"},
};
constexpr tfilterdef filters[] = {{"Status", statuses}, {"Access", accesses}};

// the volume's capacity times its utilisation
constexpr tstep steps[] = {
    {.kind = tstepkind::percentof, .col = 11, .arg = 3, .arg2 = 4},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::row, .caption = "Read/Write", .command = "upd vol %s acc=readw", .rebuild = true},
    {.form = tactionform::row, .caption = "Read only", .command = "upd vol %s acc=reado", .rebuild = true},
    {.form = tactionform::row, .caption = "Unavailable", .command = "upd vol %s acc=unavail", .rebuild = true},
    {.form = tactionform::row, .caption = "Offsite", .command = "upd vol %s acc=offsite", .rebuild = true},
    {.form = tactionform::row, .caption = "Delete volume if empty", .command = "delete volume %s"},
    {.form = tactionform::row, .caption = "Delete volume and discard contents", .command = "delete volume %s discard=y",
     .confirm = "Are you sure you wish to delete this volume (these volumes) and ALL content ?"},
    {.form = tactionform::row, .caption = "Audit volume fix=no", .command = "audit vol %s  fix=no"},
    {.form = tactionform::row, .caption = "Audit volume fix=yes", .command = "audit vol %s  fix=yes"},
    {.form = tactionform::row, .caption = "Vary volume offline", .command = "vary off %s"},
    {.form = tactionform::row, .caption = "Vary volume online", .command = "vary on %s"},
    {.form = tactionform::dialog, .caption = "Move data to other volumes in same stgpool...", .command = "Tmovedataint_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Move data to another stgpool ...", .command = "Tmovedata_f", .keycol = 1},
    {.form = tactionform::dialog, .caption = "Define volume", .command = "Tdefvol_f", .keycol = 2},
    {.form = tactionform::dialog, .caption = "Reconcile volumes", .command = "Treconvols_f", .keycol = -1, .minvers = 52},
    {.form = tactionform::dialog, .caption = "Restore volume", .command = "Trestorevol_f", .keycol = 1},
};
// the library a volume is checked into
constexpr tfilldef fills[] = {
    {.text = "select volume_name,library_name from libvolumes", .keycol = 1, .target = 8},
};
constexpr const char *tabs[] = {"Data 1", "Data 2"};
}  // namespace

extern const ttabledef tbl_volumes{
    .tag = 7,
    .text = "select volume_name,stgpool_name,est_capacity_mb,pct_utilized,pct_reclaim,status,access,'',location,devclass_name,'',scratch,error_state,write_errors,read_errors,times_mounted,last_write_date,last_read_date,pending_date,chg_admin,vol_encr_keymgr from volumes where 1=1%f%f",
    .columns = columns,
    .noun = " volumes",
    .actions = actions,
    .filters = filters,
    .steps = steps,
    .fills = fills,
    .tabs = tabs,
};
// clang-format on
