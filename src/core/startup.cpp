/*
 * Runs the program's start-up and closing sequences. startup resets the run-time state, opens the
 * settings store and prepares the user and temp folders, moving files of older layouts on the way.
 * It then claims errorlog.txt as the single-instance guard before it loads window positions,
 * collectors, options, lists and server views, and only after all that sets `started`. closing
 * does nothing unless that flag is set. It saves each piece in its own try block so one failure
 * skips none of the others, empties the temp folder, and releases the guard near the very end.
 */
#include "startup.h"
#include "colarr.h"
#include "debuglog.h"
#include "folders.h"
#include "globmod.h"
#include "prompts.h"
#include "registry.h"
#include "stringlists.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>
#include <stdexcept>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <QLockFile>
#include <memory>
#endif

namespace {
// Set only at the end of a successful startup; closing clears it first, so a second closing, or
// one after a refused start, does nothing.
bool started = false;

#ifdef Q_OS_UNIX
// The descriptor that carries the flock; -1 while no lock is held. The lock lasts exactly as long
// as this descriptor stays open.
int errorlogfd = -1;
#else
// The held lock file on other platforms; empty while no lock is held.
std::unique_ptr<QLockFile> errorloglock;
#endif

// Moved from progdir by exact name, only on a start that creates the user folder.
const char *const oldfiles[] = {"perscmd1.dat", "perscmd2.dat", "colarr.dat"};
// Endings matched case-insensitively: every file in progdir ending in one of these is moved.
const char *const oldexts[] = {".wnd", ".rpt", ".rpd", ".rpc", ".rpcd", ".job"};

// Starts from the defaults and overlays the stored bytes. A missing value keeps the defaults
// silently, a value of the wrong type keeps them with a trace line, and any note from overlay is
// traced.
void loadviewopts()
{
    tregistry &reg = registry();
    tglobals &g = glob();
    g.viewopts = tviewopts();
    if (!reg.valueexists(regval::viewopts)) return;
    const auto stored = reg.readbinary(regval::viewopts);
    if (!stored) {
        logline(QStringLiteral("viewopts is not a binary value: defaults used"));
        return;
    }
    QString note;
    g.viewopts = tviewopts::overlay(*stored, &note);
    if (!note.isEmpty()) logline(note);
}

void loadversioncheck()
{
    tregistry &reg = registry();
    tglobals &g = glob();
    g.autoverscheck = reg.readbool(regval::autoverscheck, false);
    g.lastautoverscheck = 0;
    if (!reg.valueexists(regval::lastautoverscheck)) return;
    const auto b = reg.readbinary(regval::lastautoverscheck);
    // Anything but exactly 8 bytes leaves lastautoverscheck at 0; 8 bytes are read as a
    // little-endian double.
    if (!b || b->size() != 8) {
        logline(QStringLiteral("lastautoverscheck is not an 8-byte date-time: ignored"));
        return;
    }
    g.lastautoverscheck = qFromLittleEndian<double>(b->constData());
}

// Deletes every entry, hidden ones included. A real subfolder is removed recursively, while a
// symlink to a folder is removed only as a link, so its target is never emptied. Throws with the
// names left over, which closing's step collects.
void emptytempdir()
{
    QDir t(tempdir());
    if (!t.exists()) return;
    QStringList left;
    const auto entries = t.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : entries) {
        const bool gone =
            fi.isDir() && !fi.isSymLink() ? QDir(fi.filePath()).removeRecursively() : QFile::remove(fi.filePath());
        if (!gone) left << fi.fileName();
    }
    if (!left.isEmpty())
        throw std::runtime_error(
            ("could not delete " + left.join(QStringLiteral(", ")) + " in " + tempdir()).toStdString());
}
}  // namespace

bool holderrorlog()
{
    const QString path = userdir() + QStringLiteral("errorlog.txt");
#ifdef Q_OS_UNIX
    // A second call while holding the lock returns true without opening the file again.
    if (errorlogfd >= 0) return true;
    // Close-on-exec, so programs the viewer starts never inherit the lock.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        logline(QStringLiteral("errorlog.txt not opened: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // LOCK_NB makes a lock held by another process fail at once instead of waiting; the descriptor
    // is closed so it does not leak.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    errorlogfd = fd;
    return true;
#else
    if (errorloglock) return true;
    auto l = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // Age alone never makes another process's lock stale, and tryLock(0) returns at once instead
    // of waiting.
    l->setStaleLockTime(0);
    if (!l->tryLock(0)) return false;
    QFile f(path);
    // On failure l is destroyed on return, which releases the lock just taken.
    if (!f.open(QIODevice::Append)) return false;
    errorloglock = std::move(l);
    return true;
#endif
}

void releaseerrorlog()
{
#ifdef Q_OS_UNIX
    if (errorlogfd >= 0) ::close(errorlogfd);
    errorlogfd = -1;
#else
    errorloglock.reset();
#endif
}

QStringList migratefiles(const QString &name, bool isext)
{
    QStringList candidates;
    if (isext) {
        // The wildcard listing is filtered again with a case-insensitive endsWith, so only names
        // that really end in the extension are moved.
        const QStringList found = QDir(progdir()).entryList({QLatin1Char('*') + name}, QDir::Files);
        for (const QString &f : found)
            if (f.endsWith(name, Qt::CaseInsensitive)) candidates << f;
    } else {
        candidates << name;
    }
    QStringList moved;
    for (const QString &c : std::as_const(candidates)) {
        const QString from = progdir() + c, to = userdir() + c;
        if (!QFileInfo(from).isFile()) continue;
        // QFile::copy never overwrites, so an existing target is removed first. The source is
        // deleted only after a successful copy; a failed copy is logged and the source is left in
        // place.
        QFile::remove(to);
        if (!QFile::copy(from, to)) {
            logline(QStringLiteral("could not copy %1 to %2").arg(from, to));
            continue;
        }
        QFile::remove(from);
        moved << c;
    }
    return moved;
}

QStringList movecommonfolder()
{
    const QString old = commondir() + QStringLiteral("KRVL_viewer/");
    QDir d(old);
    if (!d.exists()) return {};
    QStringList moved;
    for (const QString &f : d.entryList(QDir::Files | QDir::Hidden)) {
        const QString to = userdir() + f;
        // The common folder is often read-only for the user: copying and then
        // removing leaves no half-moved file, and a file the user already has
        // is never replaced by an older copy on a later start.
        if (QFileInfo::exists(to)) continue;
        if (!QFile::copy(old + f, to)) {
            logline(QStringLiteral("could not move %1 to %2").arg(old + f, to));
            continue;
        }
        QFile::remove(old + f);
        moved << f;
    }
    // The old folder is removed only when nothing at all is left, so a file skipped because
    // userdir already had it keeps the folder alive.
    if (d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty()) QDir().rmdir(old);
    return moved;
}

tstartresult startup(const QString &progdiroverride)
{
    // The request threads draw their scrambling seeds from
    // QRandomGenerator::global(), which seeds itself from the system.
    resetglob();
    tregistry &reg = registry();
    if (!reg.open()) logline(QStringLiteral("settings file cannot be written: ") + reg.filename());

    initfolders(progdiroverride);
    tfolders &f = folders();
    // Creates the parent of userdir; chopped(1) drops the trailing slash so absolutePath names the
    // parent and not userdir itself.
    QDir().mkpath(QFileInfo(f.userdir.chopped(1)).absolutePath());
    // Migration runs only on the start that creates userdir, and only when the settings hold
    // instpath; deleting instpath then keeps it from repeating.
    if (!QFileInfo::exists(f.userdir)) {
        QDir().mkpath(f.userdir);
        QDir().mkpath(f.userdir + QStringLiteral("myfiles"));
        if (reg.valueexists(regval::instpath)) {
            for (const char *n : oldfiles) migratefiles(QString::fromLatin1(n), false);
            for (const char *e : oldexts) migratefiles(QString::fromLatin1(e), true);
            reg.deletevalue(regval::instpath);
        }
    }
    QDir().mkpath(f.tempdir);
    movecommonfolder();

    // Stored paths replace the folder defaults only when present and not empty.
    if (const auto p = reg.readstring(regval::myfilepath); p && !p->isEmpty()) f.myfilesdir = withslash(*p);
    if (const auto e = reg.readstring(regval::myeditor); e && !e->isEmpty()) f.editorpath = *e;

    // The guard follows the folder set-up because the log lives in userdir. It precedes all
    // loading, so a second instance loads nothing and leaves started false, and its closing cannot
    // overwrite the first instance's files.
    if (!holderrorlog()) {
        try {
            reg.close();
        } catch (const std::exception &e) {
            logline(QString::fromStdString(e.what()));
        }
        prompter().msgbox(QStringLiteral("You already have one instance of the program opened"),
                          QStringLiteral("Error"));
        return tstartresult::alreadyrunning;
    }

    tglobals &g = glob();
    g.winpos = twinpostable::load(f.userdir + QStringLiteral("winpos.dat"));
    loadcolarr();
    // gadgetarr.dat is read by the gadget host, which comes with its window.
    loadviewopts();
    loadversioncheck();
    loadstringlists();
    g.histories = thistories();
    loadservviews();
    started = true;
    return tstartresult::ok;
}

void closing()
{
    if (!started) return;
    started = false;
    tglobals &g = glob();
    QStringList errors;
    auto step = [&errors](auto &&fn) {
        // Every step runs even when one before it failed: a window table that
        // cannot be written is no reason to lose the options or the histories.
        try {
            fn();
        } catch (const std::exception &e) {
            errors << QString::fromStdString(e.what());
        }
    };

    step([] { savecolarr(); });
    step([&g] {
        if (!g.winpos.save(userdir() + QStringLiteral("winpos.dat")))
            throw std::runtime_error("could not write winpos.dat");
    });
    step([&g] {
        tregistry &reg = registry();
        reg.writebinary(regval::viewopts, g.viewopts.tobytes());
        reg.writestring(regval::myfilepath, myfilesdir());
        reg.writestring(regval::myeditor, editorpath());
        reg.writeinteger(regval::lastcollector, g.curcol);
        reg.close();
    });
    step([&g] {
        // Saves a copy; when the admin history is empty, the current admin command takes its
        // place.
        thistories h = g.histories;
        if (h.admin.isEmpty()) h.admin = g.curadmin;
        savehistories(h, g.viewopts.historylength());
    });
    // These lists are cleared without being saved here.
    g.perscmd1.clear();
    g.perscmd2.clear();
    g.helphints.clear();
    g.favoritelist.clear();
    // Emptied after the saves, so a step above that still uses the temp folder finds it intact.
    step([] { emptytempdir(); });

    // Written before the guard is released, while this process still holds errorlog.txt.
    if (!errors.isEmpty()) logerror(QStringLiteral("Finalization : ") + errors.join(QStringLiteral("; ")));
    releaseerrorlog();
    stopdebuglog();
}
