/*
 * Works out the viewer's folders from the platform once. This happens lazily on first access if
 * start-up has not done it. The folders are handed out through accessors that return references
 * into one shared tfolders.
 */
#include "folders.h"
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
tfolders current;
bool initialised = false;

QString commonroot()
{
    // The shared (not per-user) data folder: the first data location that is
    // not the user's own one.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    for (const QString &d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        if (QDir::cleanPath(d) != QDir::cleanPath(own)) return d;
    // Used when every data location is the user's own.
    return QStringLiteral("/usr/local/share");
}

void ensure()
{
    if (!initialised) initfolders();
}
}  // namespace

QString withslash(const QString &p)
{
    if (p.isEmpty()) return p;
    QString r = QDir::fromNativeSeparators(p);
    while (r.endsWith(QLatin1Char('/')) && r.size() > 1) r.chop(1);
    // All trailing slashes are removed and then one is added back: "a//" gives "a/", while "///"
    // stops at "/" and stays "/".
    return r == QLatin1String("/") ? r : r + QLatin1Char('/');
}

QString defaulteditor()
{
    // xdg-open is both the first choice and the last resort; the variables matter only when
    // xdg-open is not on the path.
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return QStringLiteral("xdg-open");
    for (const char *var : {"VISUAL", "EDITOR"}) {
        const QString v = qEnvironmentVariable(var).trimmed();
        if (!v.isEmpty()) return v;
    }
    return QStringLiteral("xdg-open");
}

void initfolders(const QString &progdiroverride)
{
    initialised = true;
    tfolders f;
    // progdir comes from the override when it is non-empty. A later call replaces all six fields,
    // including any myfilesdir or editorpath set in the meantime.
    f.progdir = withslash(progdiroverride.isEmpty() ? QCoreApplication::applicationDirPath() : progdiroverride);
    f.commondir = withslash(commonroot()) + QStringLiteral("Brenwick/");
    f.userdir = withslash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
                QStringLiteral("Brenwick/KRVL_viewer/");
    f.tempdir = f.userdir + QStringLiteral("tempdir/");
    f.myfilesdir = f.userdir + QStringLiteral("myfiles/");
    f.editorpath = defaulteditor();
    current = f;
}

tfolders &folders()
{
    ensure();
    return current;
}

const QString &progdir() { return folders().progdir; }
const QString &commondir() { return folders().commondir; }
const QString &userdir() { return folders().userdir; }
const QString &tempdir() { return folders().tempdir; }
const QString &myfilesdir() { return folders().myfilesdir; }
const QString &editorpath() { return folders().editorpath; }
