#pragma once
// "Management classes": the classes of one domain and policy set with their
// backup and archive copy groups side by side.
#include "core/grid.h"
#include <QString>
#include <optional>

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
