#include "winconfig.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/prompts.h"
#include "main/startwindow.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {
constexpr int shortstringsize = 81;  // length byte + 80 characters
constexpr int oldstringat = 24;
constexpr int newstringat = 28;
constexpr int reservedat = 24;

QString plural(qint64 n, const char *what) { return QString::number(n) + u' ' + QLatin1String(what); }
}  // namespace

std::optional<twndlayout> wndlayout(qint64 size, QString *why)
{
    auto refuse = [why](const QString &text) -> std::optional<twndlayout> {
        if (why) *why = text;
        return std::nullopt;
    };
    if (size < 0) return refuse(QStringLiteral("the file cannot be read"));
    if (size % windowrecsize == 0) {
        if (size / windowrecsize > maxwndrecords)
            return refuse(QStringLiteral("it holds %1, at most %2 are possible")
                              .arg(plural(size / windowrecsize, "window records"))
                              .arg(maxwndrecords));
        return twndlayout::current;
    }
    if (size % oldwindowrecsize == 0) {
        if (size / oldwindowrecsize > maxwndrecords)
            return refuse(QStringLiteral("it holds %1, at most %2 are possible")
                              .arg(plural(size / oldwindowrecsize, "window records"))
                              .arg(maxwndrecords));
        return twndlayout::older;
    }
    return refuse(QStringLiteral("its size of %1 bytes is a multiple of neither %2 nor %3 bytes")
                      .arg(size)
                      .arg(windowrecsize)
                      .arg(oldwindowrecsize));
}

QByteArray convertoldwindowrec(QByteArrayView old)
{
    if (old.size() != oldwindowrecsize) return {};
    QByteArray out(windowrecsize, '\0');
    memcpy(out.data(), old.data(), reservedat);  // left, top, width, height, tag, collector
    memcpy(out.data() + newstringat, old.data() + oldstringat, shortstringsize);
    // A length beyond the string's room cannot have been written by a sound
    // writer; keep the record readable rather than pointing into the view.
    out[newstringat] = char(std::min<int>(uint8_t(out[newstringat]), shortstringsize - 1));
    return out;
}

namespace {
// The file's bytes in the current layout, converted when they were older.
std::optional<QByteArray> currentbytes(QByteArrayView bytes, bool *older, QString *why)
{
    const std::optional<twndlayout> l = wndlayout(bytes.size(), why);
    if (!l) return std::nullopt;
    if (older) *older = *l == twndlayout::older;
    if (*l == twndlayout::current) return bytes.toByteArray();
    QByteArray out;
    out.reserve(bytes.size() / oldwindowrecsize * windowrecsize);
    for (qsizetype at = 0; at < bytes.size(); at += oldwindowrecsize)
        out += convertoldwindowrec(bytes.sliced(at, oldwindowrecsize));
    return out;
}

std::optional<std::vector<twindowrec>> decodecurrent(QByteArrayView bytes, QString *why)
{
    std::vector<twindowrec> recs;
    for (qsizetype at = 0; at < bytes.size(); at += windowrecsize) {
        QString recwhy;
        std::optional<twindowrec> r = decodewindowrec(bytes.sliced(at, windowrecsize), &recwhy);
        if (!r) {
            if (why) *why = QStringLiteral("record %1: %2").arg(at / windowrecsize + 1).arg(recwhy);
            return std::nullopt;
        }
        recs.push_back(std::move(*r));
    }
    return recs;
}

bool writebytes(const QString &path, const QByteArray &bytes, QString *why)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (why) *why = QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    return true;
}
}  // namespace

std::optional<std::vector<twindowrec>> decodewndfile(QByteArrayView bytes, bool *older, QString *why)
{
    const std::optional<QByteArray> cur = currentbytes(bytes, older, why);
    if (!cur) return std::nullopt;
    return decodecurrent(*cur, why);
}

QByteArray encodewndfile(const std::vector<twindowrec> &recs)
{
    QByteArray out;
    out.reserve(qsizetype(recs.size()) * windowrecsize);
    for (const twindowrec &r : recs) out += encodewindowrec(r);
    return out;
}

std::optional<std::vector<twindowrec>> readwndfile(const QString &path, QString *why)
{
    QFile f(path);
    if (!f.exists()) {
        if (why) *why = QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (why) *why = QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return std::nullopt;
    }
    // The size decides before any byte is read, so a refused file is never half-read.
    if (!wndlayout(f.size(), why)) return std::nullopt;
    const QByteArray bytes = f.read(qint64(maxwndrecords) * windowrecsize + 1);
    f.close();
    bool older = false;
    const std::optional<QByteArray> cur = currentbytes(bytes, &older, why);
    if (!cur) return std::nullopt;
    std::optional<std::vector<twindowrec>> recs = decodecurrent(*cur, why);
    if (recs && older) {
        QString writewhy;
        if (writebytes(path, *cur, &writewhy))
            logline(QStringLiteral("windows config converted to the current layout: ") + path);
        else
            logline(QStringLiteral("windows config converted, not written back: ") + writewhy);
    }
    return recs;
}

bool writewndfile(const QString &path, const std::vector<twindowrec> &recs, QString *why)
{
    if (recs.size() > size_t(maxwndrecords)) {
        if (why)
            *why = QStringLiteral("%1 are too many, at most %2 are possible")
                       .arg(plural(qint64(recs.size()), "window records"))
                       .arg(maxwndrecords);
        return false;
    }
    return writebytes(path, encodewndfile(recs), why);
}

bool validwndname(const QString &name, QString *why)
{
    auto refuse = [why](const QString &text) {
        if (why) *why = text;
        return false;
    };
    if (name.isEmpty()) return refuse(QStringLiteral("A windows configuration needs a name"));
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':')
            return refuse(QStringLiteral("The name of a windows configuration cannot contain \"%1\"").arg(c));
        if (c == u'.') return refuse(QStringLiteral("The name of a windows configuration cannot contain a \".\""));
        if (c.category() == QChar::Other_Control)
            return refuse(QStringLiteral("The name of a windows configuration cannot contain control characters"));
    }
    return true;
}

QString wndpath(const QString &name, const QString &dir)
{
    if (!validwndname(name)) return QString();
    return withslash(dir.isEmpty() ? userdir() : dir) + name + QStringLiteral(".wnd");
}

QStringList wndnames(const QString &dir)
{
    QStringList names;
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.wnd")}, QDir::Files, QDir::NoSort);
    for (const QString &f : files) {
        const QString n = f.section(u'.', 0, 0);
        if (!n.isEmpty() && !names.contains(n)) names << n;
    }
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool savewindows(const QString &name, const std::vector<Tjform *> &slotorder, QString *why)
{
    if (!validwndname(name, why)) return false;
    QByteArray stream;
    for (Tjform *w : slotorder)
        if (w) w->savebounds(&stream, 0);
    return writebytes(wndpath(name), stream, why);
}

std::vector<Tjform *> openwindowsinslotorder()
{
    std::vector<Tjform *> out;
    for (const topenwin &e : glob().openwins)
        if (e.used)
            if (auto *w = qobject_cast<Tjform *>(e.window.data())) out.push_back(w);
    return out;
}

twndtarget wndtarget(const twindowrec &rec)
{
    if (rec.col != -2) return {rec.content, rec.col};
    if (rec.content == allserverstext) return {rec.content, -2};
    if (validwndname(rec.content) && QFileInfo::exists(servviewpath(rec.content))) return {rec.content, -2};
    return {rec.content, -3};
}

int loadwindows(const QString &name, bool closeall, const twndopener &open)
{
    const QString path = wndpath(name);
    if (path.isEmpty() || !QFileInfo::exists(path)) return 0;
    QString why;
    const std::optional<std::vector<twindowrec>> recs = readwndfile(path, &why);
    if (!recs) {
        // Read before closing anything, so a refused file leaves the desktop as it was.
        prompter().msgbox(QStringLiteral("The windows configuration %1 cannot be opened: %2").arg(name, why),
                          QStringLiteral("Error"));
        return -1;
    }
    if (closeall)
        for (Tjform *w : openwindowsinslotorder()) w->close();
    const twndopener opener = open ? open : [](const twindowrec &r) {
        const twndtarget t = wndtarget(r);
        startwindow(r.tag, t.serv, QString(), t.col);
    };
    for (const twindowrec &r : *recs) {
        glob().winpos.store(r.tag, QRect(r.left, r.top, r.width, r.height));
        curview() = r.view;
        opener(r);
    }
    return int(recs->size());
}
