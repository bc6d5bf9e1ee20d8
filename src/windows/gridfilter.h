#pragma once
// Row filtering of the header grid: a mask ("abc", "*abc", "abc*", "*abc*",
// a leading "-" to exclude) on one column or on all columns, and in the
// advanced mode two such conditions joined by AND or OR. Cells are matched
// in capitals on their Windows-1252 bytes, so no cell becomes a QString.
#include "gridmodel.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

inline constexpr int nofiltering = -1;
inline constexpr int allcolumns = -2;

struct tpattern
{
    enum mode { exact, endswith, startswith, contains };
    QByteArray pat;  // in capitals, code page bytes
    mode how = exact;
    bool notsign = false;
};
tpattern preparepattern(const QString &mask);
// The test of one cell against a prepared pattern (exclusion not applied).
bool patternmatch(const tpattern &p, QByteArrayView cell);

struct tfiltercond
{
    int col = nofiltering;  // nofiltering, allcolumns or a column
    QString mask;
};

struct tfilter
{
    tfiltercond c1, c2;
    bool advanced = false;
    bool andfunc = true;
    // A real column is filtered (not "No filtering" nor "All columns").
    bool filtered() const { return c1.col >= 0; }
};

// One flag per data row: the row passes. With "No filtering" in simple mode
// every row passes and the result is empty (meaning: all).
std::vector<uint8_t> filterrows(const tgriddata &d, const tfilter &f);
