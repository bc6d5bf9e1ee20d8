#pragma once
// "Audit information": the collector's current and archived lists of
// administrative actions.
#include <QString>
#include <QStringList>
#include <vector>

struct tauditchoice
{
    QString shown;  // "Current list" or the two dates of an archived list
    QString name;   // "" for the current list
};

// The drop-down from the names of kind O "E" (one a line): "Current list"
// first, then the archived lists newest first, those naming "current" left out.
std::vector<tauditchoice> auditchoices(const QString &names);
