#pragma once
// "Node disk space status": the occupancy of each file space beside its size
// on the client.
#include "core/grid.h"
#include <QString>
#include <optional>

// Rows as the select answers them (server, node, domain, file space,
// capacity MB, percent used, stored MB, pool) become the window's rows: free
// space (capacity less the used part) and usage factor (stored amount over
// the used part, two decimals; empty when nothing is used) go in before the
// stored amount.
tgrid nodediskrows(const tgrid &answer);

// The request for one node (" All nodes" or empty: every node), or nullopt
// with the reason when the name cannot be written as an SQL string.
std::optional<QString> nodedisktext(const QString &base, const QString &node, QString *why = nullptr);
