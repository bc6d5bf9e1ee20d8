#pragma once
#include <QString>

// The offscreen tour of ./run: opens each window that exists, saves a PNG of
// it into dir and prints where; then opens every id of the window catalogue
// as the menu does and writes what came of each into dir/manifest.tsv.
// Returns the process exit code (non-zero when a built window failed).
int runtour(const QString &dir);
