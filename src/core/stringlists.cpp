/*
 * Reads and writes one-entry-per-line list files and fills the run-time lists from them. loadlist
 * checks the size before and after reading, rejects bytes with a NUL, strips a UTF-8 byte-order
 * mark, and decodes as UTF-8, falling back to Windows-1252 for the whole file when any byte
 * sequence is invalid. savelist writes through QSaveFile, so the old file stays whole until commit
 * succeeds.
 */
#include "stringlists.h"
#include "cp1252.h"
#include "debuglog.h"
#include "folders.h"
#include "globmod.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

QStringList loadlist(const QString &path)
{
    QFile f(path);
    if (!f.exists()) return {};
    if (f.size() > maxlistbytes) {
        logline(QStringLiteral("%1 ignored: %2 bytes is too large for a list").arg(path).arg(f.size()));
        return {};
    }
    if (!f.open(QIODevice::ReadOnly)) {
        logline(QStringLiteral("%1 not read: %2").arg(path, f.errorString()));
        return {};
    }
    // Reads one byte more than the limit, so a file that grew after the size check is still
    // caught.
    QByteArray bytes = f.read(maxlistbytes + 1);
    if (bytes.size() > maxlistbytes || bytes.contains('\0')) {
        logline(QStringLiteral("%1 ignored: not a text list").arg(path));
        return {};
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = fromcp1252(bytes);

    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // A final newline leaves one empty last element, and it is dropped; "a\r\nb\n" gives ["a",
    // "b"].
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool savelist(const QString &path, const QStringList &lines)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    for (const QString &l : lines) f.write((l + QLatin1Char('\n')).toUtf8());
    return f.commit();
}

void loadstringlists()
{
    tglobals &g = glob();
    g.perscmd1 = loadlist(userdir() + QStringLiteral("perscmd1.dat"));
    g.perscmd2 = loadlist(userdir() + QStringLiteral("perscmd2.dat"));
    g.helphints = loadlist(progdir() + QStringLiteral("helphints.txt"));
    g.favoritelist = loadlist(userdir() + QStringLiteral("favoritelist.txt"));
}

void loadservviews()
{
    QStringList names;
    const QFileInfoList files =
        QDir(userdir()).entryInfoList({QStringLiteral("*.svi")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : files) {
        // The text before the first dot: "a.b.svi" gives "a". Names repeated after the
        // case-insensitive sort are kept once.
        const QString base = fi.fileName().section(QLatin1Char('.'), 0, 0);
        if (!base.isEmpty() && !names.contains(base)) names.append(base);
    }
    glob().servviews = names;
}
