/*
 * Reads and writes colarr.dat, the table of colslots collector slots held in glob().colarr. Each
 * slot is decoded from fixed offsets with the recio helpers. Its original bytes stay in colraw(),
 * so encodecolrec writes the known fields back over them. loadcolarr picks the layout by exact
 * file size, converts the older layout and saves it back, and on a missing file seeds slot 0 from
 * the registry. savecolarr writes through QSaveFile and then refreshes colraw() from what it
 * wrote.
 */
#include "colarr.h"
#include "debuglog.h"
#include "folders.h"
#include "registry.h"
#include "shortstr.h"
#include "tlslink.h"
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

using namespace recio;

namespace {
// Offsets of one slot.
constexpr int oinuse = 0, oonline = 1, oipv6 = 2, oflags = 3, oreserved = 16;
// The assert keeps the offsets in step with colrecsize: 153 + 1 + 80 + 2 = 236.
constexpr int ostatus = 60, olastserv = 64, oport = 68, ohost = 72, oname = 153, strcap = 80;
static_assert(oname + 1 + strcap + 2 == colrecsize);
// Offsets of a record of the older layout.
constexpr int oldstatus = 4, oldlastserv = 8, oldhost = 16, oldname = 97;
// The older name field ends within the record: 97 + 1 + 80 = 178, which is at most 180.
static_assert(oldname + 1 + strcap <= oldcolrecsize);
// Nothing near these sizes is a slot table: larger files are not read at all.
constexpr qint64 readlimit = 64 * 1024;

QString colarrfile() { return userdir() + QStringLiteral("colarr.dat"); }
}  // namespace

std::optional<tcolrec> decodecolrec(QByteArrayView bytes, QByteArray *raw, QString *why)
{
    // Only an exact colrecsize slice is decoded; why is filled only when a pointer is given.
    if (bytes.size() != colrecsize) {
        if (why) *why = QStringLiteral("a collector slot is %1 bytes, not %2").arg(colrecsize).arg(bytes.size());
        return std::nullopt;
    }
    const QByteArray b = bytes.toByteArray();
    tcolrec c;
    c.inuse = getflag(b, oinuse);
    c.online = getflag(b, oonline);
    c.ipv6 = getflag(b, oipv6);
    for (size_t i = 0; i < c.flags.size(); ++i) c.flags[i] = uint8_t(b[oflags + int(i)]);
    for (size_t i = 0; i < c.reserved.size(); ++i) c.reserved[i] = getint32(b, oreserved + 4 * int(i));
    c.status = getint32(b, ostatus);
    c.lastserv = getint32(b, olastserv);
    c.port = getint32(b, oport);
    c.host = getstr(b, ohost, strcap);
    c.name = getstr(b, oname, strcap);
    if (raw) *raw = b;
    return c;
}

QByteArray encodecolrec(const tcolrec &c, const QByteArray &raw)
{
    // A raw of any other size, such as the empty raw of a new or converted slot, is replaced by
    // zeros. Otherwise every byte that the put calls below do not write stays as it was read.
    QByteArray b = raw.size() == colrecsize ? raw : QByteArray(colrecsize, '\0');
    putflag(b, oinuse, c.inuse);
    putflag(b, oonline, c.online);
    putflag(b, oipv6, c.ipv6);
    for (size_t i = 0; i < c.flags.size(); ++i) b[oflags + int(i)] = char(c.flags[i]);
    for (size_t i = 0; i < c.reserved.size(); ++i) putint32(b, oreserved + 4 * int(i), c.reserved[i]);
    putint32(b, ostatus, c.status);
    putint32(b, olastserv, c.lastserv);
    putint32(b, oport, c.port);
    putstr(b, ohost, strcap, c.host);
    putstr(b, oname, strcap, c.name);
    return b;
}

tcolrec decodeoldcolrec(QByteArrayView bytes)
{
    const QByteArray b = bytes.toByteArray();
    tcolrec c;
    // A short record gives a default tcolrec instead of reading past the end.
    if (b.size() < oldcolrecsize) return c;
    c.inuse = getflag(b, oinuse);
    c.online = getflag(b, oonline);
    c.status = getint32(b, oldstatus);
    c.lastserv = getint32(b, oldlastserv);
    // The older layout is never read for a port, so every converted slot gets instance 1's port.
    c.port = instanceports[0];
    c.host = getstr(b, oldhost, strcap);
    c.name = getstr(b, oldname, strcap);
    return c;
}

std::array<QByteArray, colslots> &colraw()
{
    // A function-local static, created on first use and shared by loadcolarr, savecolarr and
    // clearuserslots.
    static std::array<QByteArray, colslots> r;
    return r;
}

tcolrec emptycolrec() { return tcolrec(); }

tcolarrlayout decodecolarr(QByteArrayView bytes, std::array<tcolrec, colslots> &table,
                           std::array<QByteArray, colslots> &raw, QString *why)
{
    // Only the two exact sizes: a file cut short by an interrupted write is
    // not a table of the older layout.
    if (bytes.size() == colarrsize) {
        for (int i = 0; i < colslots; ++i)
            table[size_t(i)] = *decodecolrec(bytes.sliced(i * colrecsize, colrecsize), &raw[size_t(i)]);
        return tcolarrlayout::current;
    }
    if (bytes.size() == oldcolarrsize) {
        for (int i = 0; i < colslots; ++i) {
            table[size_t(i)] =
                i < userslots ? decodeoldcolrec(bytes.sliced(i * oldcolrecsize, oldcolrecsize)) : emptycolrec();
            raw[size_t(i)].clear();
        }
        return tcolarrlayout::older;
    }
    // On an unreadable size, table and raw are left untouched.
    if (why)
        *why = QStringLiteral("colarr.dat is %1 bytes, neither %2 nor %3")
                   .arg(bytes.size())
                   .arg(colarrsize)
                   .arg(oldcolarrsize);
    return tcolarrlayout::unreadable;
}

QByteArray encodecolarr(const std::array<tcolrec, colslots> &table, const std::array<QByteArray, colslots> &raw)
{
    QByteArray out;
    // Each encoded slot is colrecsize bytes, so the result is exactly colarrsize.
    out.reserve(colarrsize);
    for (int i = 0; i < colslots; ++i) out += encodecolrec(table[size_t(i)], raw[size_t(i)]);
    return out;
}

void savecolarr()
{
    const QByteArray bytes = encodecolarr(glob().colarr, colraw());
    QSaveFile f(colarrfile());
    // On any failure the throw comes before colraw() is refreshed, so colraw() keeps its previous
    // bytes.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(("could not write colarr.dat: " + f.errorString()).toStdString());
    // what is on disk now is what a later write starts from
    for (int i = 0; i < colslots; ++i) colraw()[size_t(i)] = bytes.sliced(i * colrecsize, colrecsize);
}

namespace {
// Save failures during start-up are only logged, and loading continues.
void trysave()
{
    try {
        savecolarr();
    } catch (const std::exception &e) {
        logline(QString::fromStdString(e.what()));
    }
}

void clearuserslots(tglobals &g)
{
    // Resets every slot, the last one included, and drops its raw bytes.
    for (int i = 0; i < colslots; ++i) {
        g.colarr[size_t(i)] = emptycolrec();
        colraw()[size_t(i)].clear();
    }
}
}  // namespace

void loadcolarr()
{
    tglobals &g = glob();
    tregistry &reg = registry();
    QFile f(colarrfile());
    if (f.exists()) {
        QByteArray bytes;
        QString why;
        // An open failure or a size beyond readlimit sets why, and the file is then never read or
        // decoded.
        if (!f.open(QIODevice::ReadOnly))
            why = QStringLiteral("colarr.dat cannot be read: ") + f.errorString();
        else if (f.size() > readlimit)
            why = QStringLiteral("colarr.dat is %1 bytes, neither %2 nor %3")
                      .arg(f.size())
                      .arg(colarrsize)
                      .arg(oldcolarrsize);
        else
            bytes = f.readAll();
        f.close();
        tcolarrlayout layout = tcolarrlayout::unreadable;
        if (why.isEmpty()) layout = decodecolarr(bytes, g.colarr, colraw(), &why);
        if (layout == tcolarrlayout::older) {
            logline(QStringLiteral("colarr.dat has the older layout: converted"));
            // The converted table is written back at once in the current layout.
            trysave();
        } else if (layout == tcolarrlayout::unreadable) {
            // The copy is named with a local date and time stamp to the second.
            const QString copy = colarrfile() + QStringLiteral(".unreadable-") +
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
            const bool kept = QFile::copy(colarrfile(), copy);
            // The slots are cleared even when the copy fails. The original file stays in place
            // until the next savecolarr overwrites it.
            clearuserslots(g);
            logerror(why + QStringLiteral("; the collectors start empty") +
                     (kept ? QStringLiteral(", the file is kept as ") + copy
                           : QStringLiteral(", and no copy of it could be made")));
        }
        // Runs after the table is filled, because validcollector checks whether the slot is in
        // use.
        g.curcol = validcollector(reg.readinteger(regval::lastcollector));
    } else {
        clearuserslots(g);
        g.curcol = nocollector;
        // the single host that versions before the slot table kept
        if (const auto host = reg.readstring(regval::collector); host && !host->trimmed().isEmpty()) {
            tcolrec &c = g.colarr[0];
            c.inuse = true;
            // The old registry host is trimmed and lowercased and also becomes the name, on
            // instance 1's port.
            c.host = host->trimmed().toLower();
            c.name = c.host;
            c.port = instanceports[0];
            g.curcol = 0;
        }
        // Saving here creates the file, so the next start takes the branch above.
        trysave();
    }
    // Every user slot's status becomes 1, whatever the file held.
    for (int i = 0; i < userslots; ++i) g.colarr[size_t(i)].status = 1;
    loadtlssettings();
}

int validcollector(std::optional<int> remembered)
{
    // For example, 5 with slot 5 unused gives nocollector, and 20 (beyond the user slots) gives
    // nocollector too.
    if (!remembered || *remembered < 0 || *remembered >= userslots) return nocollector;
    return glob().colarr[size_t(*remembered)].inuse ? *remembered : nocollector;
}

int lastservindex(int slot)
{
    if (slot < 0 || slot >= colslots) return -1;
    const int s = glob().colarr[size_t(slot)].lastserv;
    // The same -1 covers a slot out of range and a stored index outside 0..servslots-1.
    return s >= 0 && s < servslots ? s : -1;
}

int portinstance(int port)
{
    // For example, 1954 gives 1; an unknown port such as 8080 gives 0, the same as 1955.
    for (int i = 0; i < 3; ++i)
        if (instanceports[i] == port) return i;
    return 0;
}

int firstfreeslot()
{
    for (int i = 0; i < userslots; ++i)
        if (!glob().colarr[size_t(i)].inuse) return i;
    return -1;
}

QString checkcollector(int editing, const QString &name, const QString &host)
{
    const QString n = name.trimmed();
    if (n.isEmpty()) return QStringLiteral("You must enter a user friendly name for the collector");
    if (host.trimmed().isEmpty()) return QStringLiteral("You must enter the location of the collector");
    // Names are compared trimmed and without case, so " Main " clashes with "main". With editing
    // at -1, every slot in use counts. The host is checked only for being blank.
    for (int i = 0; i < userslots; ++i) {
        const tcolrec &c = glob().colarr[size_t(i)];
        if (i != editing && c.inuse && c.name.trimmed().compare(n, Qt::CaseInsensitive) == 0)
            return QStringLiteral("The user friendly name must be unique");
    }
    return QString();
}
