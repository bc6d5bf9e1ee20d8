#pragma once
// "Nodes and their schedules": the associations pivoted to one row per node.
#include "core/grid.h"

// assoc: (node, domain, schedule) rows of one server ordered by node;
// lonely: (node) rows of the nodes without any association. The rows are
// node, domain, schedule 1, schedule 2, ..., at most maxschedules of them,
// ordered by node; a node without schedules shows " - " as its first.
tgrid pivotschedules(const tgrid &assoc, const tgrid &lonely, int maxschedules);
