#pragma once
// "Management classes": the classes of one domain and policy set with their
// backup and archive copy groups side by side.
#include "core/grid.h"
#include <QString>
#include <optional>
#include <vector>

// One row per class: class, default, backup destination, VERE, RETE, VERD,
// RETO, serialization, archive destination, RETV, serialization. classes:
// (class, default); backup: (class, destination, verexists, retextra,
// verdeleted, retonly, serialization); archive: (class, destination,
// retver, serialization).
tgrid joinclasses(const tgrid &classes, const tgrid &backup, const tgrid &archive);

// The in-place edit template of a grid column (counted without the server
// column): "upd co D S #0& vere=$$$" and the like; nullopt with why for a
// column that is not edited, for the active set, or names that cannot be written.
std::optional<QString> copygroupedit(const QString &domain, const QString &set, int col, QString *why = nullptr);

// The condition every select of the window ends with.
std::optional<QString> domainsetwhere(const QString &domain, const QString &set, QString *why = nullptr);

// The storage picture of a class: where its backup or its archive data goes.
struct tstgbox
{
    QString kind;  // "Backup", "Disk pool", "Device class", "Library"...; empty for a pool the server does not list
    QString name;
    bool operator==(const tstgbox &) const = default;
};
struct tstgstep
{
    tstgbox pool;
    std::vector<tstgbox> below;  // a sequential pool's "Device class", then where that class leads
};
struct tstgchain
{
    tstgbox head;  // "Backup" or "Archive"
    std::vector<tstgstep> steps;
};
// Pools followed along nextstgpool at most.
inline constexpr int stgchainmax = 8;

// The selects of the picture: pools as (devclass, nextstgpool, stgpool_name
// [, stg_type from 713 on]), device classes as (servername, directory,
// library_name, devclass_name), on OS/390 (servername, unit, unit, devclass_name).
QString stgpoolselect(int vers);
QString devclassselect(bool os390);

// head ("Backup" or "Archive") to destination and the pools after it; a
// loop or a pool missing from pools ends the chain.
tstgchain storagechain(const QString &head, const QString &destination, const tgrid &pools, const tgrid &devclasses,
                       bool os390);
// The chain in words, as the picture's accessible description: "Backup >
// Disk pool BACKUPPOOL > Tape pool TAPEPOOL (Device class LTOCLASS, Library LIB1)".
QString chaintext(const tstgchain &c);
