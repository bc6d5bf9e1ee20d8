#pragma once
#include <QString>

// The offscreen tour of ./run: opens each window that exists, saves a PNG of
// it into dir and prints where. Returns the process exit code (non-zero when a
// window failed to open).
int runtour(const QString &dir);
