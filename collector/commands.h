#pragma once
// The storage server's administrative command interpreter for a simulated
// server: abbreviations as the server accepts them, answers as its
// administrative client prints them in comma-delimited data mode.
#include "simserver.h"
#include <QDateTime>
#include <functional>

class tsimdb;

struct tcmdenv
{
    tsimdb &db;
    QString server;
    int vers = 0;
    bool os390 = false;
    QDateTime now;
    std::function<tsimresult(const QString &)> select;  // runs a select of the dialect
};

// How an answer is written: grid gives the cells of the client's comma
// mode as table rows; the others give text lines, one cell each: the
// standard output, its list form (the detailed fields whatever FORMAT says),
// and the comma- and tab-delimited data without headings.
enum class outform : int { grid, standard, list, comma, tab };

// Runs one command issued by admin. Commands change the database.
tsimresult runcommand(tcmdenv &env, const QString &cmd, const QString &admin, outform form = outform::grid);

// Return codes of the administrative client.
enum : int {
    rcok = 0,
    rcunknown = 2,
    rcsyntax = 3,
    rcerror = 4,
    rcnoauth = 9,
    rcnotfound = 11,
};
