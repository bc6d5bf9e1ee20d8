#pragma once
// The alarm sounds of the status cycle: short WAV files from the program folder.
#include <QString>

// progdir + filename; empty when filename is not a plain file name there
// (empty, a path separator, "..").
QString soundpath(const QString &filename);

// Starts playing filename from the program folder and returns at once; the
// window is never held up. While a sound is still playing (or loading) a
// new call is dropped, so sounds never pile up. Any failure (missing file,
// no audio device, a build without audio support) is ignored silently.
void playsound(const QString &filename);

// The full path playsound last tried, empty before the first try. For tests.
QString lastsoundpath();
// Whether this build can play sounds at all.
bool soundsupported();
