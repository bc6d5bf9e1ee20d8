#pragma once
// What the collector tells the viewer's gadget column: the running processes
// and current mounts of its servers (one table for all of them, or one
// server's), the vault status record, and the schedule statistics it keeps in
// each server record (genint[1] completed, [2] failed, [3] missed since d1).
#include "core/grid.h"
#include <QString>
#include <array>
#include <optional>

class tsimserver;
struct tcall;
struct treply;

// The collector's version as the viewer compares it: the digits of its file
// version (6.3.0.1 gives 6301). Carried in genint[1] of server slot 30.
int collectorversion();
inline constexpr int versionslot = 30;

// Rows of one server: processes (number, description) and mounts (drive or
// device, volume), each as the server answers them.
tgrid gadgetprocesses(tsimserver &sim);
tgrid gadgetmounts(tsimserver &sim, const QString &admin);
// One mount message ("ANR8330I ...") as its two cells; nullopt for other lines.
std::optional<std::array<QString, 2>> mountcells(const QString &message);

// Client schedule events since d1 (days since 1899-12-30) by outcome:
// completed, failed (failed or severed), missed. nullopt when the server did
// not answer.
std::optional<std::array<int, 3>> schedulecounts(tsimserver &sim, double d1);

treply handle_gadgetsummary(tcall &);  // Q N
treply handle_gadgetlist(tcall &);     // Q H, Q J
treply handle_vaultstatus(tcall &);    // X R
treply handle_schedreset(tcall &);     // U N
