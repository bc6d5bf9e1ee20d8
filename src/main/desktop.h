#pragma once
// Opening files with the programs of the desktop, started with an argument
// list and never through a shell.
#include <QString>

// Opens path with the user's editor (editorpath()); false with a message to
// the user when it could not be started.
bool openineditor(const QString &path);
