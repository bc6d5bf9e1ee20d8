#pragma once
#include <QString>
#include <QStringList>

// The two commands that list a filer's image objects: backup images, then
// snapshot mirrors.
QStringList nasbackupcommands(const QString &node);
// "Show table of contents" for an image: its creation date cell
// ("mm/dd/yyyy hh:mm:ss") splits into the date and the time; empty when it does not.
QString toccommand(const QString &node, const QString &filespace, const QString &created);
