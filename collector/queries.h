#pragma once
// The query family of the administrative commands: one table of the objects
// a simulated server can be asked about (object keyword with its shortest
// abbreviation, the catalogue table it reads, its operands, its standard
// columns and its detailed labels), and the writers of the client's output
// forms for queries, selects and the messages of other commands.
#include "commands.h"

// Runs a command whose first word is QUERY (or an abbreviation of it).
tsimresult runquery(tcmdenv &env, const QString &cmd, outform form);

// The message rows of any other command (cells split at commas) for form.
tsimresult messagelines(tsimresult r, outform form);
// A select's result for form: headings from the column names, as the
// client prints a select.
tsimresult selectlines(tsimresult r, outform form);

// The query objects a server of version vers knows, as "QUERY STGPOOL" etc.
QStringList queryobjects(int vers);
