#pragma once
// "Associations": one button that defines or deletes the association of
// the chosen schedule and node.
#include <QString>
#include <optional>

struct tassocbutton
{
    QString caption;
    QString command;  // empty when it cannot be written (why says so)
    QString why;
};
tassocbutton assocbutton(const QString &domain, const QString &schedule, const QString &node, bool associated);

// "name  (start)" as the schedule list shows it, and the name back from it.
QString scheduleshown(const QString &name, const QString &start);
QString schedulename(const QString &shown);
