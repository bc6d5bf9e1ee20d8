#pragma once
#include <QString>

// The viewer's local folders, each kept with a trailing '/'. Set once by the
// start-up steps; the accessors work before that too (with the platform
// defaults) so a trace written early still finds its folder.
struct tfolders
{
    QString progdir;     // folder of the executable
    QString commondir;   // shared application data + "Brenwick/"; only read to move old data
    QString userdir;     // per-user application data + "Brenwick/KRVL_viewer/"
    QString tempdir;     // userdir + "tempdir/", emptied at exit
    QString myfilesdir;  // registry myfilepath, else userdir + "myfiles/"
    QString editorpath;  // registry myeditor, else defaulteditor()
};

tfolders &folders();
// Computes progdir, commondir, userdir and tempdir from the platform (progdir
// from the executable unless given); myfilesdir and editorpath get defaults.
void initfolders(const QString &progdiroverride = QString());

const QString &progdir();
const QString &commondir();
const QString &userdir();
const QString &tempdir();
const QString &myfilesdir();
const QString &editorpath();

// The editor used for text files when the user chose none: the desktop's
// opener, else $VISUAL or $EDITOR, else "xdg-open".
QString defaulteditor();
// p with exactly one trailing '/' (empty stays empty).
QString withslash(const QString &p);
