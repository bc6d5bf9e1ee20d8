#pragma once
// "Paths": one row per library and drive, one column per path source, each
// cell the path from that source to that library or drive.
#include "core/grid.h"
#include <QString>
#include <optional>
#include <vector>

struct tpathsource
{
    QString name;
    bool datamover = false;  // else a server
};

struct tpathcell
{
    bool exists = false;
    bool online = false;
    QString device;  // the device, or the directory when there is none
};

struct tpathrow
{
    QString library;
    QString drive;  // empty on a library's own row
    std::vector<tpathcell> cells;  // one per source
};

struct tpathmatrix
{
    std::vector<tpathsource> sources;
    std::vector<tpathrow> rows;
    // The row of a library (drive empty) or drive; -1 when there is none.
    int rowof(const QString &library, const QString &drive) const;
};

// From the three answers of one server, without the server column:
// libraries (name, type; FILE libraries are left out), drives (library,
// drive) and paths (library, destination, source, device, directory, online,
// destination type, source type), in the order the server gives them.
tpathmatrix pathmatrix(const tgrid &libraries, const tgrid &drives, const tgrid &paths);

// The grid rows: library, drive, then one cell per source ("" where there is
// no path; the device, with " (offline)" after it when the path is offline).
tgrid pathgrid(const tpathmatrix &m);
inline const QString offlinemark = QStringLiteral(" (offline)");

// "upd path"/"del path" with its operands for the path from source to the
// library or drive, then tail (" onl=yes"); nullopt with the reason when a
// name cannot be written as an operand.
std::optional<QString> pathcommand(const QString &verb, const tpathsource &source, const QString &library,
                                   const QString &drive, const QString &tail, QString *why = nullptr);

// The cells an "all paths" action reaches: every existing path of row (when
// row >= 0), of source (when source >= 0), or of the whole matrix.
std::vector<std::pair<int, int>> pathcells(const tpathmatrix &m, int row, int source);
