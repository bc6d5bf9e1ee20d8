#pragma once
// TLS per collector: "Use TLS" per slot (registry value "usetls<slot>") and
// the pinned certificate per collector address (registry value
// "tlspin_<host>_<port>", the SHA-256 fingerprint). The flag follows the
// slot, so a renamed collector keeps it; the pin follows host and port, so
// it survives a rename and a move to another slot, and a collector pointed
// elsewhere is asked about again. The scratch slot's flag lives in memory
// only. Readable from any thread; written on the user-interface thread.
#include <QString>

class QSslCertificate;

// Reads the flags and pins of the registry (start-up, after the slots).
void loadtlssettings();
bool usetls(int slot);
// User slots are written to the registry at once.
void setusetls(int slot, bool on);

QString pinnedfingerprint(const QString &host, int port);
// An empty fingerprint removes the pin, and the next certificate of
// host:port is asked about again.
void pinfingerprint(const QString &host, int port, const QString &fingerprint);

// "AB:CD:..." of the certificate's SHA-256 digest.
QString sha256fingerprint(const QSslCertificate &cert);

// What the request thread saw when it refused a certificate.
struct ttlsrefusal
{
    QString host;
    int port = 0;
    QString fingerprint;  // of the certificate presented
    QString errors;       // why the system store did not trust it
    QString pinned;       // the pin it was held against; empty on first use
};

// After a request ended on a refused certificate, on the calling thread:
// logs it; on the user-interface thread, on first use it shows the
// fingerprint and asks once whether to trust it (Yes pins it: true, the
// request is to be made again); a certificate other than the pinned one is
// reported once. Off that thread nobody is asked: false.
bool tlsrefused(int slot, const ttlsrefusal &r);
// The next refusal of host:port is asked about or reported again (the
// collector dialog's connection test).
void tlsaskagain(const QString &host, int port);
