/*
 * Keeps the per-slot "Use TLS" flags, the pinned certificate fingerprints per host and port, and
 * the refusals already shown this run in one mutex-guarded state that request threads and the UI
 * share. loadtlssettings fills flags and pins from the registry, request threads read them through
 * usetls and pinnedfingerprint, and changes are written back to the registry. tlsrefused logs a
 * refused certificate and, on the UI thread only, tells or asks the user once per fingerprint,
 * pinning it on a yes. Registry access always happens outside the lock.
 */
#include "tlslink.h"
#include "colarr.h"
#include "debuglog.h"
#include "globmod.h"
#include "prompts.h"
#include "registry.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSslCertificate>
#include <QThread>
#include <array>

namespace {
struct tstate
{
    QMutex m;
    std::array<bool, colslots> usetls{};
    // Keys come from endpoint: trimmed, lower-case host, then the port, so "HOST :80" and
    // "host:80" share one pin.
    QHash<QString, QString> pins;  // "host:port" -> fingerprint
    // Entries are "host:port fingerprint"; clearing by the "host:port " prefix forgets every
    // fingerprint of that endpoint.
    QSet<QString> told;            // "host:port fingerprint" the user has seen this run
};

tstate &state()
{
    static tstate s;
    return s;
}

QString endpoint(const QString &host, int port) { return host.trimmed().toLower() + u':' + QString::number(port); }
QString flagname(int slot) { return QStringLiteral("usetls%1").arg(slot); }
QString pinname(const QString &host, int port)
{
    return QStringLiteral("tlspin_%1_%2").arg(host.trimmed().toLower()).arg(port);
}

// False with no application object, and on any thread but the application's own.
bool onuithread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString collectorname(int slot, const ttlsrefusal &r)
{
    // A slot outside the table, or one without a name, shows only host:port.
    const QString name = slot >= 0 && slot < colslots ? glob().colarr[size_t(slot)].name.trimmed() : QString();
    const QString where = r.host + u':' + QString::number(r.port);
    return name.isEmpty() ? where : name + QStringLiteral(" (") + where + u')';
}
}  // namespace

void loadtlssettings()
{
    tregistry &reg = registry();
    tstate &s = state();
    QMutexLocker lock(&s.m);
    s.pins.clear();
    // Only the user slots are read from the registry; slots from userslots up keep their current
    // flag.
    for (int i = 0; i < userslots; ++i) s.usetls[size_t(i)] = reg.readbool(flagname(i), false);
    for (int i = 0; i < userslots; ++i) {
        const tcolrec &c = glob().colarr[size_t(i)];
        // Slots that are unused or have no host get no pin lookup.
        if (!c.inuse || c.host.trimmed().isEmpty()) continue;
        if (const auto fp = reg.readstring(pinname(c.host, c.port)); fp && !fp->isEmpty())
            s.pins.insert(endpoint(c.host, c.port), *fp);
    }
}

bool usetls(int slot)
{
    if (slot < 0 || slot >= colslots) return false;
    tstate &s = state();
    QMutexLocker lock(&s.m);
    return s.usetls[size_t(slot)];
}

void setusetls(int slot, bool on)
{
    if (slot < 0 || slot >= colslots) return;
    {
        tstate &s = state();
        QMutexLocker lock(&s.m);
        s.usetls[size_t(slot)] = on;
    }
    // Only user slots persist; higher slots change for this run alone.
    if (slot < userslots) registry().writebool(flagname(slot), on);
}

QString pinnedfingerprint(const QString &host, int port)
{
    tstate &s = state();
    QMutexLocker lock(&s.m);
    const auto it = s.pins.constFind(endpoint(host, port));
    if (it != s.pins.constEnd()) return *it;
    // Unlocked before the registry read. On any thread but the UI thread, a pin not yet in memory
    // counts as none.
    lock.unlock();
    // a collector address that was not in a slot at start-up (a new one, or
    // the scratch slot's test) is looked up once it is used
    if (!onuithread()) return QString();
    const QString fp = registry().readstring(pinname(host, port), QString());
    if (!fp.isEmpty()) {
        lock.relock();
        s.pins.insert(endpoint(host, port), fp);
    }
    return fp;
}

void pinfingerprint(const QString &host, int port, const QString &fingerprint)
{
    {
        tstate &s = state();
        QMutexLocker lock(&s.m);
        // An empty fingerprint removes the pin, both in memory and in the registry.
        if (fingerprint.isEmpty()) {
            s.pins.remove(endpoint(host, port));
            // a certificate turned down before is asked about again
            const QString prefix = endpoint(host, port) + u' ';
            s.told.removeIf([&](const QString &t) { return t.startsWith(prefix); });
        } else
            s.pins.insert(endpoint(host, port), fingerprint);
    }
    if (fingerprint.isEmpty())
        registry().deletevalue(pinname(host, port));
    else
        registry().writestring(pinname(host, port), fingerprint);
}

QString sha256fingerprint(const QSslCertificate &cert)
{
    // Upper-case hex pairs joined by colons, such as "AB:01:…".
    return QString::fromLatin1(cert.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

void tlsaskagain(const QString &host, int port)
{
    const QString prefix = endpoint(host, port) + u' ';
    tstate &s = state();
    QMutexLocker lock(&s.m);
    s.told.removeIf([&](const QString &t) { return t.startsWith(prefix); });
}

bool tlsrefused(int slot, const ttlsrefusal &r)
{
    const QString who = collectorname(slot, r);
    if (r.pinned.isEmpty())
        logline(QStringLiteral("TLS refused: the certificate of %1 is not trusted (%2) and none is pinned, SHA-256 %3")
                    .arg(who, r.errors, r.fingerprint));
    else
        logline(QStringLiteral("TLS refused: the certificate of %1 is not trusted (%2) and is not the pinned one, "
                               "SHA-256 %3, pinned %4")
                    .arg(who, r.errors, r.fingerprint, r.pinned));
    // Off the UI thread the refusal is only logged: no dialog, and the result is false.
    if (!onuithread()) return false;
    const QString seen = endpoint(r.host, r.port) + u' ' + r.fingerprint;
    {
        tstate &s = state();
        QMutexLocker lock(&s.m);
        if (s.told.contains(seen)) return false;  // asked or told once this run: no dialog on every request
        s.told.insert(seen);
    }
    // A certificate that differs from the pinned one is only reported; the user is never offered
    // to replace the pin here.
    if (!r.pinned.isEmpty()) {
        prompter().msgbox(QStringLiteral("The collector %1 presented a certificate that is not the trusted one; "
                                         "the connection was refused.\n\nSHA-256 fingerprint presented:\n%2\n\n"
                                         "SHA-256 fingerprint trusted:\n%3")
                              .arg(who, r.fingerprint, r.pinned),
                          QStringLiteral("Error"));
        return false;
    }
    const bool yes = prompter().question(
        QStringLiteral("The collector %1 presented a certificate that is not trusted by this system (%2).\n\n"
                       "SHA-256 fingerprint:\n%3\n\n"
                       "Compare it with the fingerprint the collector shows when it starts. "
                       "Trust this certificate for this collector ?")
            .arg(who, r.errors, r.fingerprint),
        QStringLiteral("Certificate"));
    if (!yes) {
        logline(QStringLiteral("TLS certificate of %1 not trusted by the user").arg(who));
        return false;
    }
    // The only path that returns true: the user accepted, and the fingerprint is now pinned for
    // this host and port.
    pinfingerprint(r.host, r.port, r.fingerprint);
    logline(QStringLiteral("TLS certificate of %1 pinned, SHA-256 %2").arg(who, r.fingerprint));
    return true;
}
