#pragma once
// "DRM settings": one row per disaster-recovery option, its value edited in
// place with the option's own set command.
#include "core/grid.h"
#include <QString>
#include <QStringList>
#include <vector>

// A pool list the server keeps in a table of its own.
struct tdrmpools
{
    const char *option;
    const char *description;
    const char *table;
};
// The pool lists a server of version vers has.
std::vector<tdrmpools> drmpooltables(int vers);

// The select of the values of the options named by options (the catalogue's
// column names).
QString drmvaluesselect(const QStringList &options);

// The rows (option, description, value): one per catalogue row (name,
// remarks) with the value from the same-named column of the values answer
// (names: its columns in order), then one per pool list with its pools
// joined by ",".
struct tdrmpoolvalue
{
    tdrmpools table;
    QStringList pools;
};
tgrid drmsettingrows(const tgrid &catalogue, const QStringList &names, const QStringList &values,
                     const std::vector<tdrmpoolvalue> &pools);

// The set command of an option with "$$$" where the new value goes; empty
// for an option that cannot be set here.
QString drmsettemplate(const QString &option);
