#pragma once
// "Database Explorer": a free look into a server's database. What its command
// line lets through, and the selects its table and column lists build.
#include <QString>
#include <QStringList>
#include <optional>

// Why text may not be sent from the command line; empty when it may. Refused:
// anything spread over several lines, output redirection (a ">" or ">>" with
// a blank on either side, as the administrative client reads it, in a select
// too), and the commands that can carry a password: every register command,
// updates of administrators, nodes and servers, any operand naming a password
// ("SERVERPA...", "PA=", "...PASSW...=") and "set ldappassword".
QString dbexplrefusal(const QString &text);

// A select goes to the server's select path; anything else is run as a command.
bool dbexplisselect(const QString &text);

// The server's type names whose values sort as numbers.
bool numerictype(const QString &type);

// The catalogue queries: the tables, and the columns of one table (nullopt
// with why when the name cannot be written into the select).
QString tablesquery();
std::optional<QString> columnsquery(const QString &table, QString *why = nullptr);

// "select " + cols joined by "," + " from " + table; nullopt with why when no
// column is given ("You must select at least one column") or a name is not a
// plain database name.
std::optional<QString> dataselect(const QString &table, const QStringList &cols, QString *why = nullptr);

// The column titles of a select as written (its list between "select" and
// "from", split at the top-level commas); empty when it cannot tell ("*").
QStringList selecttitles(const QString &select);
