#pragma once
// The row sort of a plain string grid (one without a header grid frame).
#include <QStringList>
#include <vector>

// Reorders rows by column: as text by the locale's comparison, or as numbers
// whose separators are read off the first non-empty cell ("." in it: "." is
// the decimal point and "," groups thousands; otherwise the reverse), a text
// that is no number counting as 0. Equal keys keep their order.
void sortgridcol(std::vector<QStringList> &rows, int column, bool ascending, bool astext);
// A cell as sortgridcol reads it when decimal is the decimal point.
double sortnumber(QString text, QChar decimal);
