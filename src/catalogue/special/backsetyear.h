#pragma once
// "Backupset overview (Year)" and "(Month)": the backup sets pivoted to one
// row per node and one column per month of a year or per day of a month.
#include "core/grid.h"
#include "core/servref.h"
#include <QDate>
#include <QString>
#include <map>
#include <vector>

struct tbacksetcell
{
    QString name;  // the set, when it is the only one
    QDate date;
    int count = 0;
};

struct tbacksetpivot
{
    tgrid rows;  // server, node, one cell per column: the set's name, "*" for several
    std::vector<tservref> rowserv;
    std::map<std::pair<int, int>, tbacksetcell> cells;  // (grid column, row)
};

// answer: rows (server, backupset name, node, generated, ...). month 0: the
// twelve months of year; 1 to 12: the days of that month of year.
tbacksetpivot pivotbacksets(const tgrid &answer, const std::vector<tservref> &answerserv, int year, int month);
// The detail command of a cell's set ("mm/dd/yyyy" dates).
QString backsetdetailcmd(const QString &node, const tbacksetcell &cell);
