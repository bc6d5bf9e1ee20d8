#pragma once
// "Volumes eligible for reclamation": a pool's filling and full volumes and
// how many of them a reclamation threshold would pick.
#include "core/grid.h"
#include <QString>
#include <optional>

// The volumes select for pool, or nullopt (why given) when the name cannot be written.
std::optional<QString> reclanalselect(const QString &pool, QString *why = nullptr);
// Rows (server first) whose reclaimable share in column col is at least pct.
int reclaimcount(const tgrid &rows, int col, int pct);
