#pragma once
// Points the viewer's per-user folders (data under home/data, settings under
// home/config) at a test's own folder, so no test touches the real ones.
#include <QFile>
#include <QString>

inline void usetemphome(const QString &home)
{
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
}
