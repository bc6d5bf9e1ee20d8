#pragma once
// "Database and log status": the database and each log location as rows.
#include "core/grid.h"
#include <QString>

// The log select for a server of version vers (the file system columns came with 7.1).
QString dblogselect(int vers);
// The rows (server, location, total, used, free) of one server's db answer
// row and log answer row, both with the server first: the database, the
// active log, then each further log directory that is set, its used space
// from the file system columns where the server has them.
tgrid dblogrows(const QStringList &db, const QStringList &log);
// "Allocated pages, total: " and the used pages of the db answer row.
QString dbpagesline(const QStringList &db);
