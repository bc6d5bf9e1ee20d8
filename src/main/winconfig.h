#pragma once
// Window configurations: "<name>.wnd" in the user folder, one 760-byte window
// record per open window in slot order. Files of the older 108-byte layout are
// converted and written back in the current layout the first time they are read.
#include "windows/jform.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

inline constexpr int oldwindowrecsize = 108;
// One record per open-window slot is all savewindows can write; a longer file
// did not come from us and is refused before anything of it is read.
inline constexpr int maxwndrecords = openwinslots;

enum class twndlayout { current, older };

// The layout a file of this size holds: a multiple of 760 is the current
// layout (also when it is a multiple of 108 too, 27 records = 20,520 bytes);
// a multiple of 108 only is the older one; anything else, or more than
// maxwndrecords records, is refused with a reason.
std::optional<twndlayout> wndlayout(qint64 size, QString *why = nullptr);

// One 108-byte record turned into 760 bytes: the six numbers and the short
// string keep their bytes, the reserved word is 0 and the server view all
// false. Empty for anything but 108 bytes.
QByteArray convertoldwindowrec(QByteArrayView old);

// A whole file's bytes as records; older-layout bytes are converted first
// (*older tells which). All or nothing.
std::optional<std::vector<twindowrec>> decodewndfile(QByteArrayView bytes, bool *older = nullptr,
                                                     QString *why = nullptr);
QByteArray encodewndfile(const std::vector<twindowrec> &recs);

// Reads a configuration file. An older-layout file is converted and written
// back under the same name (atomically) before its records are returned; a
// failed write-back is traced and the converted records are still returned.
std::optional<std::vector<twindowrec>> readwndfile(const QString &path, QString *why = nullptr);
// Writes the records whole, replacing the file atomically.
bool writewndfile(const QString &path, const std::vector<twindowrec> &recs, QString *why = nullptr);

// A configuration name the user typed: not empty, no path separator, no '.'
// (the selector shows a file name only up to its first '.', so a dotted name
// could be saved but never chosen again), no control character.
bool validwndname(const QString &name, QString *why = nullptr);
// userdir + name + ".wnd"; empty when the name is not valid.
QString wndpath(const QString &name, const QString &dir = QString());
// The names for the selector: every "*.wnd" file of dir up to its first '.',
// each once, sorted ignoring case.
QStringList wndnames(const QString &dir);

// Writes configuration name from the open windows in slot order, each adding
// its own record (a maximised, minimised or id-less window adds none). Null
// entries are skipped.
bool savewindows(const QString &name, const std::vector<Tjform *> &slotorder, QString *why = nullptr);
// The open windows of the window list in slot order.
std::vector<Tjform *> openwindowsinslotorder();

// The target a record's window opens on. A multi-server record (collector
// -2) keeps "All servers" and the name of a server view that still exists;
// any other content text is the display text of a selection made by hand,
// which opens as that record's own selection (collector -3, curview()), so
// no view file is looked for under a name that never was one.
struct twndtarget
{
    QString serv;
    int col = -1;
};
twndtarget wndtarget(const twindowrec &rec);

// Opens one window of a configuration: the record's window id on its server
// name and collector index as wndtarget gives them. The default calls
// startwindow; the main window passes one that also starts a monitor
// console's server.
using twndopener = std::function<void(const twindowrec &rec)>;

// Opens configuration name: nothing when its file does not exist; with
// closeall every open window is closed first; then for each record in file
// order its window id's remembered bounds are set from the record, the
// record's server selection becomes curview() and open is called. A window
// that refuses to open does not stop the rest. A file that cannot be read is
// reported to the user and nothing is opened. Returns the records handed to
// open, or -1 when the file was refused.
int loadwindows(const QString &name, bool closeall, const twndopener &open = {});
