#pragma once
#include <QString>

// KORVALA_DEFINE_COLLECTOR="NAME=HOST:PORT" (set by ./run for its demo
// collector): the slot of that name is pointed at HOST:PORT, or a free slot
// is taken for it, and it becomes current when none is. Returns an error text,
// empty when done or when the variable is not set.
QString defineenvcollector();
