#pragma once
// Version rules and version-aware select lists: what a request may ask of a
// server of a given version.
#include <QString>
#include <cstdint>
#include <span>

inline constexpr int32_t neververs = 999;  // a column no server fills

// One column of a version-aware select list; vers is the lowest server
// version that has it (0 every version, 999 none: sent as '').
struct tselcoldesc
{
    QString colname;
    int32_t vers = 0;
};

// A required version below 100 is written with two digits (53 = 5.3.0).
int32_t normvers(int32_t v);
// servvers is the window's server version, or in cross mode the lowest of the
// chosen servers (lowestvers).
bool checkvers(int32_t atleast, int32_t servvers);
bool checkversext(int32_t lowest, int32_t highest, int32_t servvers);
bool hascolumn(const tselcoldesc &col, int32_t servvers);
// The column list for a server of version servvers: a column it lacks travels
// as '' so every server's rows keep the same positions.
QString buildselcols(std::span<const tselcoldesc> arr, int32_t servvers);
QString buildselect(std::span<const tselcoldesc> arr, const QString &seltail, int32_t servvers);
