/*
 * Byte-backed settings records. trecbytes reads and writes typed fields at byte offsets of the
 * buffer it holds. Each record class turns an element index into such an offset and ignores
 * indexes outside its counts. decode accepts only bytes of the exact record size, so encode
 * returns the same length. The check records and report groups are cut into fixed slices and
 * joined again in order. Also here: the report content list, and the conversions for message
 * types, the report folder and receiver lists.
 */
#include "setrec.h"
#include "core/shortstr.h"

namespace {
// A string slot is setstrlen characters plus one byte, so string 2 starts at ostr + 162.
constexpr int strstride = setstrlen + 1;
// The content lists of the report groups, in the order of the check lists.
constexpr std::array<tdrepopt, 41> repopts{{
    {"DB and log checks", true, -1},
    {"DB usage", false, 0},
    {"Cache hit rate", false, 1},
    {"Log usage", false, 2},
    {"Offline DB volumes", false, 3},
    {"Offline log volumes", false, 4},
    {"Operational checks", true, -1},
    {"Failed administrative schedules", false, 5},
    {"Failed client schedules", false, 6},
    {"Failed NAS backups", false, 7},
    {"Failed VM backups", false, 33},
    {"Summary of number of failed files", false, 8},
    {"Filespaces not backed up", false, 9},
    {"Filespaces not replicated", false, 34},
    {"Nodes with no contact", false, 10},
    {"Nodes with no schedule", false, 30},
    {"Failed processes", false, 11},
    {"Storage checks", true, -1},
    {"File device class space usage high", false, 29},
    {"Storage pools maxscratch usage high", false, 12},
    {"Library scratch volume count low", false, 13},
    {"Disk pool usage high", false, 14},
    {"Unavailable volumes", false, 15},
    {"Volume utilization low", false, 16},
    {"Volume read error count high", false, 17},
    {"Volume write error count high", false, 18},
    {"Volumes in error state", false, 32},
    {"Server checks", true, -1},
    {"Drives not online", false, 19},
    {"Paths not online", false, 20},
    {"Servers/Storage agents not active", false, 21},
    {"Summary data", true, -1},
    {"Client activity", false, 22},
    {"NAS activity", false, 23},
    {"VM activity", false, 35},
    {"Storage pool status", false, 25},
    {"Messages", true, -1},
    {"VM backup messages", false, 31},
    {"Severe messages", false, 26},
    {"Warning messages", false, 27},
    {"Error messages", false, 28},
}};
}  // namespace

// ---- trecbytes ----

QString trecbytes::getstr(int off) const { return recio::getstr(b_, off, setstrlen); }
void trecbytes::putstr(int off, const QString &text) { recio::putstr(b_, off, setstrlen, text); }
int32_t trecbytes::getint(int off) const { return recio::getint32(b_, off); }
void trecbytes::putint(int off, int32_t v) { recio::putint32(b_, off, v); }
bool trecbytes::getbol(int off) const { return recio::getflag(b_, off); }
void trecbytes::putbol(int off, bool v) { recio::putflag(b_, off, v); }
double trecbytes::getdt(int off) const { return recio::getdouble(b_, off); }

// Compared as values: a stored NaN never equals v and is rewritten, while 0.0 over -0.0 keeps the
// stored bits.
void trecbytes::putdt(int off, double v)
{
    // the same value written back keeps its exact bits
    const double old = getdt(off);
    if (!(old == v)) recio::putdouble(b_, off, v);
}

// Reads up to the first zero byte, or all width bytes when there is none, and converts from code
// page 1252.
QString trecbytes::getztext(int off, int width) const
{
    const QByteArrayView field(b_.constData() + off, width);
    qsizetype n = field.indexOf('\0');
    if (n < 0) n = width;
    return fromcp1252(field.first(n));
}

void trecbytes::putztext(int off, int width, const QString &text)
{
    // An unchanged text returns early, so bytes after the terminator stay as read. Otherwise the
    // text is cut to width - 1 bytes and the field zeroed first, which leaves a terminator and no
    // old tail.
    if (getztext(off, width) == text) return;
    const QByteArray bytes = tocp1252(text).left(width - 1);
    std::memset(b_.data() + off, 0, width);
    std::memcpy(b_.data() + off, bytes.constData(), bytes.size());
}

// The whole buffer is replaced only on an exact size match; otherwise the record keeps its zeroed
// bytes and why reports both sizes.
bool trecbytes::take(QByteArrayView bytes, const char *what, QString *why)
{
    if (bytes.size() != b_.size()) {
        if (why)
            *why = QStringLiteral("%1 is %2 bytes, not %3").arg(QLatin1String(what)).arg(b_.size()).arg(bytes.size());
        return false;
    }
    b_ = bytes.toByteArray();
    return true;
}

// ---- tsetrec ----

std::optional<tsetrec> tsetrec::decode(QByteArrayView bytes, QString *why)
{
    tsetrec r;
    if (!r.take(bytes, "the global settings record", why)) return std::nullopt;
    return r;
}

// An index outside 0..nstr-1 reads empty and is not written; the int, flag and double accessors
// follow the same rule, with slots of 4, 1 and 8 bytes.
QString tsetrec::str(int i) const { return i >= 0 && i < nstr ? getstr(ostr + i * strstride) : QString(); }
void tsetrec::setstr(int i, const QString &t)
{
    if (i >= 0 && i < nstr) putstr(ostr + i * strstride, t);
}
int32_t tsetrec::intv(int i) const { return i >= 0 && i < nint ? getint(oint + 4 * i) : 0; }
void tsetrec::setint(int i, int32_t v)
{
    if (i >= 0 && i < nint) putint(oint + 4 * i, v);
}
bool tsetrec::bol(int i) const { return i >= 0 && i < nbol && getbol(obol + i); }
void tsetrec::setbol(int i, bool v)
{
    if (i >= 0 && i < nbol) putbol(obol + i, v);
}
double tsetrec::dt(int i) const { return i >= 0 && i < ndt ? getdt(odt + 8 * i) : 0.0; }
void tsetrec::setdt(int i, double v)
{
    if (i >= 0 && i < ndt) putdt(odt + 8 * i, v);
}

// The ints start right after the 20 strings (20 * 81 = 1620), and the ten doubles end at the
// record's size (2120 + 80 = 2200).
static_assert(tsetrec::oint == tsetrec::nstr * strstride);
static_assert(tsetrec::odt + tsetrec::ndt * 8 == tsetrec::size);

tmsgtypes msgtypesof(int32_t v)
{
    tmsgtypes t;
    // Current values are 10 plus bits: error 1, warning 2, severe 4; 13 gives bits 3, error and
    // warning.
    if (v >= 10 && v <= 17) {
        const int bits = v - 10;
        t.error = bits & 1;
        t.warning = bits & 2;
        t.severe = bits & 4;
        return t;
    }
    // the older values: each took in the more serious kinds too
    t.error = v == 1;
    t.warning = v == 1 || v == 2;
    t.severe = v >= 1 && v <= 3;
    return t;
}

// Always the current form: error and severe give 10 + 4 + 1 = 15, nothing chosen gives 10.
int32_t msgtypesvalue(const tmsgtypes &t) { return 10 + 4 * t.severe + 2 * t.warning + 1 * t.error; }

QString withbackslash(const QString &folder)
{
    // An empty folder stays empty rather than becoming a lone backslash.
    return folder.isEmpty() || folder.endsWith(u'\\') ? folder : folder + u'\\';
}

// ---- tattitem ----

std::optional<tattitem> tattitem::decode(QByteArrayView bytes, QString *why)
{
    tattitem r;
    if (!r.take(bytes, "a check record", why)) return std::nullopt;
    return r;
}

std::optional<tattrec> decodeattrec(QByteArrayView bytes, QString *why)
{
    // The total is checked first, so each 32-byte slice below fits tattitem::decode exactly and
    // its result can be dereferenced.
    if (bytes.size() != attrecsize) {
        if (why) *why = QStringLiteral("the check records are %1 bytes, not %2").arg(attrecsize).arg(bytes.size());
        return std::nullopt;
    }
    tattrec r;
    for (int k = 0; k < attitems; ++k) r[k] = *tattitem::decode(bytes.sliced(k * tattitem::size, tattitem::size));
    return r;
}

QByteArray encodeattrec(const tattrec &r)
{
    QByteArray out;
    out.reserve(attrecsize);
    for (const tattitem &i : r) out += i.encode();
    return out;
}

// ---- tdreprecitem ----

std::optional<tdreprecitem> tdreprecitem::decode(QByteArrayView bytes, QString *why)
{
    tdreprecitem r;
    if (!r.take(bytes, "a report group", why)) return std::nullopt;
    return r;
}

bool tdreprecitem::bol(int i) const { return i >= 0 && i < nbol && getbol(obol + i); }
void tdreprecitem::setbol(int i, bool v)
{
    if (i >= 0 && i < nbol) putbol(obol + i, v);
}

// The 101 flags end the group at 1105 + 101 = 1206 bytes.
static_assert(tdreprecitem::obol + tdreprecitem::nbol == tdreprecitem::size);

std::optional<tdreprec> decodedreprec(QByteArrayView bytes, QString *why)
{
    if (bytes.size() != dreprecsize) {
        if (why) *why = QStringLiteral("the report groups are %1 bytes, not %2").arg(dreprecsize).arg(bytes.size());
        return std::nullopt;
    }
    tdreprec r;
    for (int g = 0; g < drepgroups; ++g)
        r[g] = *tdreprecitem::decode(bytes.sliced(g * tdreprecitem::size, tdreprecitem::size));
    return r;
}

QByteArray encodedreprec(const tdreprec &r)
{
    QByteArray out;
    out.reserve(dreprecsize);
    for (const tdreprecitem &i : r) out += i.encode();
    return out;
}

// The first consolidatedrepopts (36) lines end just before the "Messages" heading.
const std::array<tdrepopt, 41> &dailyrepopts() { return repopts; }

QString receiverstext(const QStringList &lines)
{
    QStringList names;
    for (const QString &l : lines)
        if (const QString t = l.trimmed(); !t.isEmpty()) names << t;
    return names.join(u',');
}

// ---- tlocsetrec ----

std::optional<tlocsetrec> tlocsetrec::decode(QByteArrayView bytes, QString *why)
{
    tlocsetrec r;
    if (!r.take(bytes, "a server's settings record", why)) return std::nullopt;
    return r;
}

QString tlocsetrec::str(int i) const { return i >= 0 && i < nstr ? getstr(ostr + i * strstride) : QString(); }
void tlocsetrec::setstr(int i, const QString &t)
{
    if (i >= 0 && i < nstr) putstr(ostr + i * strstride, t);
}
int32_t tlocsetrec::intv(int i) const { return i >= 0 && i < nint ? getint(oint + 4 * i) : 0; }
void tlocsetrec::setint(int i, int32_t v)
{
    if (i >= 0 && i < nint) putint(oint + 4 * i, v);
}
bool tlocsetrec::bol(int i) const { return i >= 0 && i < nbol && getbol(obol + i); }
void tlocsetrec::setbol(int i, bool v)
{
    if (i >= 0 && i < nbol) putbol(obol + i, v);
}
double tlocsetrec::dt(int i) const { return i >= 0 && i < ndt ? getdt(odt + 8 * i) : 0.0; }
QString tlocsetrec::recv(int g) const
{
    // Group g's receivers are a zero-terminated 1024-byte field at orecv + g * 1024.
    return g >= 0 && g < nrecv ? getztext(orecv + g * recvwidth, recvwidth) : QString();
}
void tlocsetrec::setrecv(int g, const QString &t)
{
    if (g >= 0 && g < nrecv) putztext(orecv + g * recvwidth, recvwidth, t);
}

// Two bytes lie between the strings and the ints (810 + 2 = 812), and the ten receiver fields end
// the record (904 + 10240 = 11144).
static_assert(tlocsetrec::oint == tlocsetrec::nstr * strstride + 2);
static_assert(tlocsetrec::orecv + tlocsetrec::nrecv * tlocsetrec::recvwidth == tlocsetrec::size);
