#include "sounds.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include <QCoreApplication>
#include <QFileInfo>

// The audio module is linked into the main library only where the build asks
// for it; without it every sound is skipped, as a failed one would be.
#if __has_include(<QSoundEffect>)
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>
#define KORVALA_SOUND 1
#endif

namespace {
QString lasttried;

#ifdef KORVALA_SOUND
// One effect per file, kept for the run so a file is parsed only once.
struct tplayer
{
    QHash<QString, QPointer<QSoundEffect>> effects;
    QPointer<QSoundEffect> starting;  // asked to play, still loading
    QElapsedTimer since;

    bool busy()
    {
        for (const QPointer<QSoundEffect> &e : std::as_const(effects))
            if (e && e->isPlaying()) return true;
        // A file that never finishes loading must not silence the rest of the run.
        return starting && since.isValid() && since.elapsed() < 5000;
    }

    QSoundEffect *effect(const QString &path)
    {
        QPointer<QSoundEffect> &e = effects[path];
        if (e) return e;
        e = new QSoundEffect(QCoreApplication::instance());
        QSoundEffect *raw = e;
        QObject::connect(raw, &QSoundEffect::statusChanged, raw, [this, raw] {
            if (starting != raw) return;
            if (raw->status() == QSoundEffect::Ready) raw->play();
            if (raw->status() == QSoundEffect::Ready || raw->status() == QSoundEffect::Error) starting = nullptr;
        });
        raw->setSource(QUrl::fromLocalFile(path));
        return raw;
    }
};

tplayer &player()
{
    static tplayer p;
    return p;
}
#endif
}  // namespace

QString soundpath(const QString &filename)
{
    if (filename.isEmpty() || filename == u"." || filename == u".." || filename.contains(u'/') ||
        filename.contains(u'\\'))
        return QString();
    return withslash(progdir()) + filename;
}

void playsound(const QString &filename)
{
    const QString path = soundpath(filename);
    if (path.isEmpty()) return;
    lasttried = path;
    if (!QFileInfo(path).isFile()) {
        logline(QStringLiteral("sound file not found: ") + path);
        return;
    }
#ifdef KORVALA_SOUND
    if (!QCoreApplication::instance()) return;
    tplayer &p = player();
    if (p.busy()) return;
    QSoundEffect *e = p.effect(path);
    if (e->status() == QSoundEffect::Ready) {
        e->play();
        return;
    }
    if (e->status() == QSoundEffect::Error) {
        // Tried afresh next time, in case the file is mended meanwhile.
        p.effects.remove(path);
        e->deleteLater();
        return;
    }
    p.starting = e;  // plays as soon as it has loaded
    p.since.start();
#else
    logline(QStringLiteral("sound not played, this build has no audio support: ") + path);
#endif
}

QString lastsoundpath() { return lasttried; }

bool soundsupported()
{
#ifdef KORVALA_SOUND
    return true;
#else
    return false;
#endif
}
