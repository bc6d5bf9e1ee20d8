/*
 * Keeps the optional trace file and the error log, and masks credentials in every line before it
 * is written. One mutex guards both the open file and the secret list. The atomic flag lets
 * callers skip the lock while tracing is off, and each writer checks again under the lock that the
 * file is open. Masking first replaces registered secrets, longest first, then the password
 * operands that maskpasswords finds.
 */
#include "debuglog.h"
#include "credentials.h"
#include "folders.h"
#include "grid.h"
#include "prompts.h"
#include "version.h"
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <atomic>
#include <mutex>

namespace {
std::atomic<bool> tracing{false};
std::mutex loglock;  // the one lock: log file and secrets
QFile logfile;
QStringList secrets;

const QString mask = QStringLiteral("********");

QString stamp()
{
    // Short date and the time with seconds, as the user's locale writes them.
    const QLocale loc = QLocale::system();
    // Drops the time-zone field from the locale's long time format: runs of t together with the
    // blanks before them.
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    QString timefmt = loc.timeFormat(QLocale::LongFormat);
    timefmt.remove(zone);
    const QDateTime now = QDateTime::currentDateTime();
    return loc.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + loc.toString(now.time(), timefmt);
}

// Caller holds loglock.
void writelocked(const QString &line)
{
    logfile.write((stamp() + QStringLiteral("  ") + line + QLatin1Char('\n')).toUtf8());
}

QString masklocked(const QString &text)
{
    QString out = text;
    for (const QString &s : std::as_const(secrets))
        if (!s.isEmpty()) out.replace(s, mask);

    // Password operands of the storage server's commands, whoever typed them.
    out = maskpasswords(out, mask);
    return out;
}

QString errorlogname() { return userdir() + QStringLiteral("errorlog.txt"); }
}  // namespace

QString maskcredentials(const QString &text)
{
    std::lock_guard g(loglock);
    return masklocked(text);
}

void registersecret(const QString &secret)
{
    if (secret.isEmpty()) return;
    std::lock_guard g(loglock);
    // A duplicate is not added a second time; forgetsecret removes every copy.
    if (!secrets.contains(secret)) secrets.append(secret);
    // Longest first, so a secret containing another is masked whole.
    std::sort(secrets.begin(), secrets.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

void forgetsecret(const QString &secret)
{
    std::lock_guard g(loglock);
    secrets.removeAll(secret);
}

bool debugging() { return tracing.load(); }

void logline(const QString &text)
{
    // This check comes before the lock, so a trace call costs only an atomic load while tracing is
    // off.
    if (!tracing.load()) return;
    std::lock_guard g(loglock);
    if (!logfile.isOpen()) return;
    writelocked(masklocked(text));
    logfile.flush();
}

void loggrid(const QString &text, const tgrid &grid)
{
    if (!tracing.load()) return;
    std::lock_guard g(loglock);
    if (!logfile.isOpen()) return;
    writelocked(masklocked(text));
    for (int r = 0; r < grid.rows(); ++r) {
        QString line;
        for (const QString &c : grid.row(r)) line += c + QStringLiteral(" - ");
        writelocked(masklocked(line));
    }
    logfile.flush();
}

void startdebuglog()
{
    {
        // The block ends before logline is called, because logline takes the same non-recursive
        // mutex.
        std::lock_guard g(loglock);
        tracing = false;
        logfile.close();
        logfile.setFileName(userdir() + QStringLiteral("KRVL_viewer.log"));
        // If the open fails, tracing stays off and nothing is written.
        if (!logfile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
        tracing = true;
    }
    logline(QStringLiteral("debuglevel = ") + fileversion());
}

void stopdebuglog()
{
    std::lock_guard g(loglock);
    if (!tracing.load()) return;
    tracing = false;
    logfile.close();
}

void logerror(const QString &text)
{
    // The error log is opened and closed on each call, outside loglock; only the masking takes the
    // lock.
    QFile f(errorlogname());
    if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        f.write((stamp() + QStringLiteral("  ") + maskcredentials(text) + QLatin1Char('\n')).toUtf8());
        f.close();
    }
    // The user is told even when the file could not be opened.
    prompter().msgbox(QStringLiteral("An error was logged in ") + errorlogname(), QStringLiteral("Error"));
}
