#pragma once
// The storage server's SQL catalogue, per server version: which tables exist
// and which columns each has. Kept as data so a version lacks exactly the
// columns its real counterpart lacks.
#include <QString>
#include <QStringList>
#include <vector>

struct tschemacol
{
    QString name;   // upper case
    QString type;   // catalogue type name: VARCHAR, INTEGER, BIGINT, DECIMAL, TIMESTAMP, SMALLINT
    int since = 0;  // first server version (e.g. 630) that has it
    int until = 0;  // first version that no longer has it; 0 = still there
    bool inversion(int vers) const { return vers >= since && (until == 0 || vers < until); }
};

struct tschematable
{
    QString name;  // upper case
    int since = 0;
    int until = 0;
    std::vector<tschemacol> cols;
    bool inversion(int vers) const { return vers >= since && (until == 0 || vers < until); }
};

// Every table of every version.
const std::vector<tschematable> &schematables();

// The table as the given version has it (only its columns), or nullptr.
const tschematable *schematable(const QString &name, int vers);
bool schemahascolumn(const tschematable &t, const QString &col, int vers);
// The column's type for this version, empty when the version lacks it.
QString schemacoltype(const tschematable &t, const QString &col, int vers);
// The column names of the table for the version, in catalogue order.
QStringList schemacolumns(const QString &table, int vers);
// The tables the version has.
QStringList schematablenames(int vers);

// The catalogue schema name the version reports in TABLES and COLUMNS.
QString schemaowner(int vers);

// SQLite statement that creates the table with the version's columns.
QString schemacreatesql(const QString &table, int vers);
