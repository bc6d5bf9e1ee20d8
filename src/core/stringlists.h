#pragma once
#include <QString>
#include <QStringList>

// Plain one-entry-per-line list files (perscmd1.dat, perscmd2.dat,
// helphints.txt, favoritelist.txt, the command histories).
//
// Read as UTF-8, or as Windows-1252 when the bytes are not UTF-8 (files of
// older versions). A missing file is an empty list without a word; a file that
// is not text (holds NUL bytes) or is larger than maxlistbytes is ignored with a
// trace line and gives an empty list.
inline constexpr qint64 maxlistbytes = 8 * 1024 * 1024;
QStringList loadlist(const QString &path);
// Writes the lines as UTF-8, replacing the file atomically; false on failure.
bool savelist(const QString &path, const QStringList &lines);

// Loads perscmd1.dat, perscmd2.dat, favoritelist.txt (userdir) and
// helphints.txt (progdir) into the run-time state.
void loadstringlists();
// Rebuilds the list of named server views: the text before the first '.' of
// every "*.svi" file in userdir, sorted.
void loadservviews();
