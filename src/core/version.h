#pragma once
#include <QString>

// The viewer's version, set once in the top-level CMakeLists.
QString fileversion();   // "6.3.0.1"
QString shortversion();  // "6.3": what the collector's greeting is compared with
int getclientversion();  // 63: travels as clientvers in every credentialed request
