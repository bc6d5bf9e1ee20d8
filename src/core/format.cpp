/*
 * Reads the storage server's text values (dates, grouped numbers, sizes with units) and renders
 * them for grid cells in the user's formatting settings. Dates become tdatetime, a count of
 * seconds from midnight of 30 December 1899 on the proleptic Gregorian calendar, computed with
 * day-number arithmetic rather than QDate. Output is built in tout, a fixed 640-character stack
 * buffer that becomes one QString at the end. compilepattern turns date patterns into tokens, and
 * emitpattern writes them, expanding the settings' short-date and long-time patterns. fmtcell
 * picks the parser and the renderer by format number.
 */
#include "format.h"
#include "debuglog.h"
#include "textutil.h"
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// ---- calendar arithmetic (proleptic Gregorian), day 0 = 30 Dec 1899 ----

constexpr qint64 secsperday = 86400;
constexpr qint64 epochshift = 25569;  // 1 Jan 1970 as a day number

// Years are counted from 1 March, so the leap day falls at the end of the year and (153m + 2) / 5
// gives month starts without a table. Eras of 400 years (146,097 days) keep negative years right.
// Trace for 30 Dec 1899: era 4, year of era 299, day of year 304, day of era 109,511, and 584,388
// + 109,511 - 719,468 + 25,569 = 0.
qint64 daysfromcivil(int y, int m, int d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * unsigned(m + (m > 2 ? -3 : 9)) + 2) / 5 + unsigned(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468 + epochshift;
}

// The inverse of daysfromcivil, with the same March-based years and 400-year eras. Months 1 and 2
// belong to the next civil year, which is why m <= 2 is added to y.
void civilfromdays(qint64 z, int &y, int &m, int &d)
{
    z -= epochshift;
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(qint64(yoe) + era * 400 + (m <= 2));
}

int daysinmonth(int y, int m)
{
    static const int len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return len[m - 1];
}

// Rounds towards minus infinity. floordiv(-1, 86400) is -1, so one second before day 0 lies on day
// -1, where plain division would give 0.
qint64 floordiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// ---- output buffer: one allocation, when the QString is made ----

struct tout
{
    // put silently drops characters past 640, so callers bound their input; putgrouped, for
    // example, takes at most 500.
    static constexpr int cap = 640;
    char16_t b[cap];
    int n = 0;
    void put(char16_t c)
    {
        if (n < cap) b[n++] = c;
    }
    void put(QChar c) { put(char16_t(c.unicode())); }
    void put(QStringView s)
    {
        for (QChar c : s) put(c);
    }
    void putascii(const char *s)
    {
        while (*s) put(char16_t(*s++));
    }
    void putint(qint64 v, int mindigits = 1)
    {
        char buf[24];
        bool neg = v < 0;
        // The negation is done in unsigned arithmetic, which also covers the most negative qint64.
        quint64 u = neg ? quint64(0) - quint64(v) : quint64(v);
        int k = 0;
        do {
            buf[k++] = char('0' + u % 10);
            u /= 10;
        } while (u);
        while (k < mindigits) buf[k++] = '0';
        // The sign goes before the zero padding: putint(-5, 2) writes "-05".
        if (neg) put(u'-');
        while (k) put(char16_t(buf[--k]));
    }
    QString str() const { return QString(reinterpret_cast<const QChar *>(b), n); }
};

bool isdigit16(char16_t c) { return c >= u'0' && c <= u'9'; }

// Two characters as a number; a leading blank is allowed, as the server pads.
bool read2(QStringView t, qsizetype at, int &v)
{
    // Reads exactly two characters: " 7" and "07" both read 7, while "7:" fails.
    if (at < 0 || at + 2 > t.size()) return false;
    const char16_t a = t[at].unicode(), b = t[at + 1].unicode();
    if (!isdigit16(b)) return false;
    if (isdigit16(a))
        v = (a - u'0') * 10 + (b - u'0');
    else if (a == u' ')
        v = b - u'0';
    else
        return false;
    return true;
}

bool readdigits(QStringView t, qsizetype at, int count, int &v)
{
    if (at < 0 || at + count > t.size()) return false;
    v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = t[at + i].unicode();
        if (!isdigit16(c)) return false;
        v = v * 10 + (c - u'0');
    }
    return true;
}

// Returns a reason, or nullptr on success; out is set only on success. Separators are found
// anywhere in the text, but the fields are then read at fixed places. The date must therefore
// start at index 0, with a two-digit day and month and a four-digit year.
const char *decode1fail(QStringView text, tdatetime &out)
{
    // One pass over the text: the first of each separator, the two colons, AM/PM.
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype slash = -1, dash = -1, dot = -1, c1 = -1, c2 = -1;
    bool pm = false, am = false;
    for (qsizetype i = 0; i < n; ++i) {
        switch (p[i]) {
        case u'/':
            if (slash < 0) slash = i;
            break;
        case u'-':
            if (dash < 0) dash = i;
            break;
        case u'.':
            if (dot < 0) dot = i;
            break;
        case u':':
            if (c1 < 0)
                c1 = i;
            else if (c2 < 0)
                c2 = i;
            break;
        case u'M':
            if (i > 0 && p[i - 1] == u'P')
                pm = true;
            else if (i > 0 && p[i - 1] == u'A')
                am = true;
            break;
        default: break;
        }
    }
    // Each later rule that matches replaces an earlier one.
    enum { none, mdy, dmy, ymd } order = none;
    // Examples: "03/14/2024" is month first; "14-03-2024" and "14.03.2024" are day first;
    // "2024-03-14" and "2024/03/14" are year first.
    if (slash == 2) order = mdy;
    if (dash == 2) order = dmy;
    if (dash == 4) order = ymd;
    if (dot == 2) order = dmy;
    if (dot == 4) order = ymd;
    if (slash == 4) order = ymd;
    const QStringView t = text;
    int y = 0, mo = 0, d = 0;
    bool ok = false;
    switch (order) {
    case mdy: ok = readdigits(t, 0, 2, mo) && readdigits(t, 3, 2, d) && readdigits(t, 6, 4, y); break;
    case dmy: ok = readdigits(t, 0, 2, d) && readdigits(t, 3, 2, mo) && readdigits(t, 6, 4, y); break;
    case ymd: ok = readdigits(t, 0, 4, y) && readdigits(t, 5, 2, mo) && readdigits(t, 8, 2, d); break;
    case none: return "unknown date order";
    }
    if (!ok) return "date is not a number";
    if (c1 < 0) return "no time";
    if (c2 < 0) return "no seconds";
    int h = 0, mi = 0, s = 0;
    // The hour is the two characters before the first colon and the minute the two before the
    // second. In "14.03.2024 9:05:07" the hour is read from " 9" as 9.
    if (!read2(t, c1 - 2, h) || !read2(t, c2 - 2, mi)) return "time is not a number";
    // If the two characters after the second colon are not a two-digit or blank-padded number, a
    // single digit there is taken instead: "10:05:7 PM" gives 7 seconds.
    if (!read2(t, c2 + 1, s)) {
        if (c2 + 1 < n && isdigit16(p[c2 + 1]))
            s = p[c2 + 1] - u'0';
        else
            return "time is not a number";
    }
    // PM anywhere in the text adds 12 to any hour except 12, and 12 AM becomes 0. So "9:05:07 PM"
    // gives 21 and "12:30:00 AM" gives 0.
    if (pm && h != 12)
        h += 12;
    else if (am && !pm && h == 12)
        h = 0;  // 12:xx AM is just after midnight
    // Hour 24 is read as 0 on the same day, not the next.
    if (h == 24) h = 0;
    if (!tdatetime::isvalid(y, mo, d, h, mi, s)) return "impossible date or time";
    out = tdatetime::encode(y, mo, d, h, mi, s);
    return nullptr;
}

// ---- numbers ----

// Up to cap ASCII characters of t, trimmed; false for longer or non-ASCII text.
template <int cap> bool toascii(QStringView t, char (&buf)[cap], int &len)
{
    const char16_t *b = t.utf16(), *e = b + t.size();
    while (b < e && (*b == u' ' || (*b >= 9 && *b <= 13))) ++b;
    while (e > b && (e[-1] == u' ' || (e[-1] >= 9 && e[-1] <= 13))) --e;
    // The trimmed text must leave room to spare: at most cap - 1 characters, which is 63 for the
    // callers' 64-byte buffers.
    if (e - b >= cap) return false;
    len = 0;
    for (; b < e; ++b) {
        if (*b > 127) return false;
        buf[len++] = char(*b);
    }
    return true;
}

bool parsedouble(const char *b, const char *e, double &v)
{
    if (b < e && *b == '+') ++b;
    if (b == e) return false;
    for (const char *p = b; p < e; ++p)  // digits, one sign, one point: no "inf", "nan", exponents
        if (!((*p >= '0' && *p <= '9') || *p == '.' || (*p == '-' && p == b))) return false;
    // After an optional '+', the whole text must be consumed and the value finite: "1.5" passes,
    // while "1.5x" and "1e3" fail.
    auto r = std::from_chars(b, e, v, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

// The server's separators: "." then "," left to right; one followed by one or
// two more characters is a decimal point (the text is cut there), by three or
// more it groups thousands and goes.
int applyseprule(char *b, int n)
{
    // Traces: "1.234.567" loses both dots and becomes 1234567. "12.5" is cut to 12. "1,234.56" is
    // first cut at the dot to "1,234", then the comma groups, giving 1234. A separator at the very
    // end is kept.
    for (char sep : {'.', ','}) {
        int i = 0;
        while (i < n) {
            if (b[i] != sep) {
                ++i;
                continue;
            }
            const int rest = n - i - 1;
            if (rest == 1 || rest == 2) {
                n = i;
                break;
            }
            if (rest >= 3) {
                for (int k = i; k + 1 < n; ++k) b[k] = b[k + 1];
                --n;
                // i is not advanced here, because the next character has moved into b[i].
                continue;
            }
            ++i;
        }
    }
    return n;
}

bool readseprule(QStringView t, double &v)
{
    char b[64];
    int n = 0;
    if (!toascii(t, b, n)) return false;
    n = applyseprule(b, n);
    const char *s = b, *e = b + n;
    while (s < e && *s == ' ') ++s;
    while (e > s && e[-1] == ' ') --e;
    return parsedouble(s, e, v);
}

// A number that may be grouped ("1,234,567", "1.234,5", "1,234.5"). With
// both separators the later one is the decimal point; a separator that occurs
// twice groups. A lone separator is a decimal point, except that in whole
// units (bytes) a lone one followed by exactly three digits groups.
bool readgrouped(QStringView t, bool wholeunits, double &v)
{
    char b[64];
    int n = 0;
    if (!toascii(t, b, n)) return false;
    int dots = 0, commas = 0, lastdot = -1, lastcomma = -1;
    for (int i = 0; i < n; ++i) {
        if (b[i] == '.')
            ++dots, lastdot = i;
        else if (b[i] == ',')
            ++commas, lastcomma = i;
    }
    char group = 0, point = 0;
    // Traces: in "1.234,5" the comma comes last, so it is the point and the result is 1234.5. In
    // "1,234,567" there are two commas, which group, giving 1234567. "1,234" is 1234 in whole
    // units and 1.234 otherwise.
    if (dots && commas) {
        point = lastdot > lastcomma ? '.' : ',';
        group = point == '.' ? ',' : '.';
        // Two decimal points make the text unreadable, as in "1,234.5.6".
        if ((point == '.' ? dots : commas) > 1) return false;
    } else if (dots > 1 || commas > 1) {
        group = dots ? '.' : ',';
    } else if (dots || commas) {
        const char sep = dots ? '.' : ',';
        const int at = dots ? lastdot : lastcomma;
        bool three = n - at - 1 == 3;
        for (int k = at + 1; three && k < n; ++k) three = b[k] >= '0' && b[k] <= '9';
        if (wholeunits && three)
            group = sep;
        else
            point = sep;
    }
    char c[64];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        if (b[i] == group) continue;
        c[m++] = b[i] == point ? '.' : b[i];
    }
    return parsedouble(c, c + m, v);
}

// ---- sizes ----

const char *const firstnames[] = {"M", "G", "T", "P"};
const char *const secondnames[] = {"MB", "GB", "TB", "PB"};
const char *const thirdnames[] = {"GB", "TB", "PB"};
const char *const fourthnames[] = {"B", "KB", "MB", "GB", "TB", "PB"};

void putfixed(tout &o, double v, int decimals, int width, QChar point)
{
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) {
        o.put(u'0');
        return;
    }
    const int len = int(r.ptr - buf);
    // Left padding to width right-aligns the number, and the '.' becomes the settings' decimal
    // separator. With width 4 and one decimal, 1.5 is written as " 1.5".
    for (int k = len; k < width; ++k) o.put(u' ');
    for (int k = 0; k < len; ++k) o.put(buf[k] == '.' ? point : QChar(char16_t(buf[k])));
}

// value in the first unit of names; maxsteps bounds the divisions by 1024.
void putsize(tout &o, double v, const char *const *names, int count, int maxsteps, int decimals, int width, bool blank,
             const tformatsettings &fs)
{
    const bool neg = v < 0;
    if (neg) v = -v;
    int i = 0;
    // The loop divides only while the value is strictly above 1024, so 1024 MB stays "1024 MB". It
    // stops at the last name or after maxsteps divisions. fmtmbshort allows one, so 3000000 MB
    // becomes 2929.7 and is written "2930G".
    while (v > 1024 && i + 1 < count && i < maxsteps) {
        v /= 1024;
        ++i;
    }
    if (neg) o.put(u'-');
    putfixed(o, v, decimals, width, fs.decimalseparator);
    if (blank) o.put(u' ');
    o.putascii(names[i]);
}

QString zero() { return QStringLiteral("0"); }

// ---- date patterns ----

enum class tk : uint8_t {
    lit,
    d,
    dd,
    ddd,
    dddd,
    shortdate,
    m,
    mm,
    mmm,
    mmmm,
    yy,
    yyyy,
    h,
    hh,
    n,
    nn,
    s,
    ss,
    ampmlower,
    ampmupper,
    aplower,
    apupper,
    ampmlocal,
    datesep,
    timesep,
    longtime
};
struct ttoken
{
    tk kind;
    char16_t lit;
};
using tpattern = std::vector<ttoken>;

// Letters match in either case, and the length of a run of one letter picks the token. d to dddd
// are day tokens, and five or more d give the short date. One or two y give a two-digit year,
// three or more a four-digit one. m or mm after an hour token means minutes, so "hh:mm" gives
// hours, time separator, minutes. Only d, m and n clear that hour state.
tpattern compilepattern(QStringView p, bool *twelvehour)
{
    tpattern out;
    bool lasthour = false;
    *twelvehour = false;
    auto run = [&](qsizetype i, char16_t c) {
        qsizetype k = i;
        while (k < p.size() && QChar(p[k]).toLower().unicode() == c) ++k;
        return int(k - i);
    };
    auto startsci = [&](qsizetype i, const char16_t *s) {
        const QStringView w(s);
        return p.mid(i).startsWith(w, Qt::CaseInsensitive);
    };
    for (qsizetype i = 0; i < p.size();) {
        const char16_t raw = p[i].unicode();
        const char16_t c = QChar(raw).toLower().unicode();
        // Text in double or single quotes is copied as literals; an unclosed quote runs to the end
        // of the pattern.
        if (raw == u'"' || raw == u'\'') {
            qsizetype k = i + 1;
            while (k < p.size() && p[k].unicode() != raw) out.push_back({tk::lit, p[k++].unicode()});
            i = k < p.size() ? k + 1 : k;
            continue;
        }
        int r = 0;
        switch (c) {
        case u'd':
            r = run(i, u'd');
            out.push_back({r == 1 ? tk::d : r == 2 ? tk::dd : r == 3 ? tk::ddd : r == 4 ? tk::dddd : tk::shortdate, 0});
            lasthour = false;
            i += r;
            continue;
        case u'm':
            r = run(i, u'm');
            if (lasthour && r <= 2)
                out.push_back({r == 1 ? tk::n : tk::nn, 0});
            else
                out.push_back({r == 1 ? tk::m : r == 2 ? tk::mm : r == 3 ? tk::mmm : tk::mmmm, 0});
            lasthour = false;
            i += r;
            continue;
        case u'y':
            r = run(i, u'y');
            out.push_back({r <= 2 ? tk::yy : tk::yyyy, 0});
            i += r;
            continue;
        case u'h':
            r = run(i, u'h');
            out.push_back({r == 1 ? tk::h : tk::hh, 0});
            lasthour = true;
            i += r;
            continue;
        case u'n':
            r = run(i, u'n');
            out.push_back({r == 1 ? tk::n : tk::nn, 0});
            lasthour = false;
            i += r;
            continue;
        case u's':
            r = run(i, u's');
            out.push_back({r == 1 ? tk::s : tk::ss, 0});
            i += r;
            continue;
        case u't':
            r = run(i, u't');
            // A single t gives the short time h:nn with the time separator; two or more give the
            // settings' long-time pattern.
            if (r >= 2)
                out.push_back({tk::longtime, 0});
            else {
                out.push_back({tk::h, 0});
                out.push_back({tk::timesep, 0});
                out.push_back({tk::nn, 0});
            }
            i += r;
            continue;
        case u'c':
            out.push_back({tk::shortdate, 0});
            out.push_back({tk::lit, u' '});
            out.push_back({tk::longtime, 0});
            ++i;
            continue;
        // The case of the first letter picks upper or lower output for am/pm and a/p, while "ampm"
        // always writes AM or PM. Any of these makes hours print as 1 to 12. An 'a' that starts
        // none of them is copied as a literal.
        case u'a':
            if (startsci(i, u"am/pm")) {
                out.push_back({raw == u'A' ? tk::ampmupper : tk::ampmlower, 0});
                *twelvehour = true;
                i += 5;
                continue;
            }
            if (startsci(i, u"a/p")) {
                out.push_back({raw == u'A' ? tk::apupper : tk::aplower, 0});
                *twelvehour = true;
                i += 3;
                continue;
            }
            if (startsci(i, u"ampm")) {
                out.push_back({tk::ampmlocal, 0});
                *twelvehour = true;
                i += 4;
                continue;
            }
            break;
        case u'/':
            out.push_back({tk::datesep, 0});
            ++i;
            continue;
        case u':':
            out.push_back({tk::timesep, 0});
            ++i;
            continue;
        default: break;
        }
        // Every other character, blanks included, is copied as it is.
        out.push_back({tk::lit, raw});
        ++i;
    }
    return out;
}

struct tcompiled
{
    tpattern tokens;
    bool twelvehour = false;
    explicit tcompiled(QStringView p) { tokens = compilepattern(p, &twelvehour); }
};

// The short-date and long-time tokens compile the settings' patterns afresh and write them one
// level deeper. At depth 2 they write nothing, so a settings pattern that names itself cannot
// recurse without end.
void emitpattern(tout &o, const tcompiled &pat, tdatetime dt, const tformatsettings &fs, int depth = 0)
{
    int y, mo, d, h, mi, s;
    dt.split(y, mo, d, h, mi, s);
    // 12-hour clock: 0 becomes 12 and 13 becomes 1. It is used only when the pattern has an am/pm
    // token.
    int h12 = h % 12;
    if (h12 == 0) h12 = 12;
    const int hh = pat.twelvehour ? h12 : h;
    for (const ttoken &t : pat.tokens) {
        switch (t.kind) {
        case tk::lit: o.put(t.lit); break;
        case tk::d: o.putint(d); break;
        case tk::dd: o.putint(d, 2); break;
        case tk::ddd: o.put(fs.shortdaynames[dt.dayofweek()]); break;
        case tk::dddd: o.put(fs.longdaynames[dt.dayofweek()]); break;
        case tk::m: o.putint(mo); break;
        case tk::mm: o.putint(mo, 2); break;
        case tk::mmm: o.put(fs.shortmonthnames[mo - 1]); break;
        case tk::mmmm: o.put(fs.longmonthnames[mo - 1]); break;
        case tk::yy: o.putint(y % 100, 2); break;
        case tk::yyyy: o.putint(y, 4); break;
        case tk::h: o.putint(hh); break;
        case tk::hh: o.putint(hh, 2); break;
        case tk::n: o.putint(mi); break;
        case tk::nn: o.putint(mi, 2); break;
        case tk::s: o.putint(s); break;
        case tk::ss: o.putint(s, 2); break;
        case tk::ampmlower: o.putascii(h < 12 ? "am" : "pm"); break;
        case tk::ampmupper: o.putascii(h < 12 ? "AM" : "PM"); break;
        case tk::aplower: o.put(h < 12 ? u'a' : u'p'); break;
        case tk::apupper: o.put(h < 12 ? u'A' : u'P'); break;
        case tk::ampmlocal: o.putascii(h < 12 ? "AM" : "PM"); break;
        case tk::datesep: o.put(fs.dateseparator); break;
        case tk::timesep: o.put(fs.timeseparator); break;
        case tk::shortdate:
            if (depth < 2) emitpattern(o, tcompiled(fs.shortdateformat), dt, fs, depth + 1);
            break;
        case tk::longtime:
            if (depth < 2) emitpattern(o, tcompiled(fs.longtimeformat), dt, fs, depth + 1);
            break;
        }
    }
}

// The fixed patterns of the grid formats, compiled once.
const tcompiled &pat(int which)
{
    // Compiled on the first call; a function-local static is initialised only once, even with
    // several threads.
    static const tcompiled pats[] = {
        tcompiled(u"d mmm   hh:nn:ss"),      // 0: format 9
        tcompiled(u"hh:nn"),                 // 1: format 14
        tcompiled(u"d mmm yyyy  hh:nn:ss"),  // 2: format 16
        tcompiled(u"d mmm hh:nn"),           // 3: formats 17, 20
        tcompiled(u"d mmm"),                 // 4: format 19
        tcompiled(u"d mmm yyyy"),            // 5: formats 21, 25
    };
    return pats[which];
}

// Today's day number, looked up again only when the local day has ended.
qint64 today()
{
    // The cache is per thread, so no lock is needed. validuntil starts at 0, so the first call
    // always computes the day.
    thread_local qint64 validuntil = 0;
    thread_local qint64 day = 0;
    const qint64 nowsecs = QDateTime::currentSecsSinceEpoch();
    if (nowsecs >= validuntil) {
        const QDateTime now = QDateTime::currentDateTime();
        day = tdatetime::fromqt(now).daynumber();
        // This is the next local midnight in epoch seconds; until then the cached day is returned.
        validuntil = QDateTime(now.date().addDays(1), QTime(0, 0)).toSecsSinceEpoch();
    }
    return day;
}

// Reads a number of days and writes the whole days, then the rest as hours and minutes. "1.75"
// gives "1d 18:00" and "0.5" gives "12:00". ok stays false for text that is not a plain number or
// whose size is above 10^12.
void putdays(tout &o, QStringView text, const tformatsettings &fs, bool *ok)
{
    char b[64];
    int n = 0;
    double v = 0;
    *ok = false;
    if (!toascii(text, b, n)) return;
    // The settings' decimal separator becomes '.'; a non-ASCII separator falls back to '.'.
    const char point = fs.decimalseparator.unicode() < 128 ? char(fs.decimalseparator.unicode()) : '.';
    for (int i = 0; i < n; ++i)
        if (b[i] == point) b[i] = '.';
    if (!parsedouble(b, b + n, v) || std::fabs(v) > 1e12) return;
    *ok = true;
    const double whole = std::trunc(v);
    qint64 ms = qint64(std::llround(std::fabs(v - whole) * 86400000.0));
    // A fraction that rounds to a full day shows as 00:00 and is not added to the days.
    if (ms >= 86400000) ms = 0;
    const int h = int(ms / 3600000), mi = int(ms / 60000 % 60);
    if (std::fabs(v) >= 1) {
        o.putint(qint64(whole));
        o.putascii("d ");
    }
    o.putint(h, 2);
    o.put(fs.timeseparator);
    o.putint(mi, 2);
}

tdatetime decode1suffixed(QStringView text, QStringView suffix)
{
    char16_t buf[128];
    // Text and suffix of up to 128 characters in total are joined on the stack; longer ones are
    // joined in a QString.
    if (text.size() + suffix.size() > qsizetype(std::size(buf))) return decode1(text.toString().append(suffix));
    qsizetype n = 0;
    for (QChar c : text) buf[n++] = c.unicode();
    for (QChar c : suffix) buf[n++] = c.unicode();
    return decode1(QStringView(buf, n));
}

QString removeseparators(QStringView text)
{
    QString r;
    r.reserve(text.size());
    for (QChar c : text)
        if (c != u',' && c != u'.') r += c;
    return r;
}

}  // namespace

// ---- tdatetime ----

bool tdatetime::isvalid(int y, int mo, int d, int h, int mi, int s)
{
    // Years 1 to 9999, no leap second, and 29 February only in leap years, through daysinmonth.
    return y >= 1 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= daysinmonth(y, mo) && h >= 0 && h <= 23 &&
           mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}

tdatetime tdatetime::encode(int y, int mo, int d, int h, int mi, int s)
{
    return {daysfromcivil(y, mo, d) * secsperday + h * 3600 + mi * 60 + s};
}

qint64 tdatetime::daynumber() const { return floordiv(secs, secsperday); }

int tdatetime::dayofweek() const
{
    // 30 Dec 1899 was a Saturday
    qint64 w = (daynumber() + 6) % 7;
    // Day 0 was a Saturday and gives 6, so 0 is Sunday. The % of a negative day is moved into
    // 0..6.
    return int(w < 0 ? w + 7 : w);
}

void tdatetime::split(int &y, int &mo, int &d, int &h, int &mi, int &s) const
{
    const qint64 day = daynumber();
    civilfromdays(day, y, mo, d);
    // This is non-negative because daynumber rounds down, so the time of day is 0..86399 seconds
    // even before day 0.
    const qint64 rest = secs - day * secsperday;
    h = int(rest / 3600);
    mi = int(rest / 60 % 60);
    s = int(rest % 60);
}

tdatetime tdatetime::fromqt(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // An invalid Qt date gives a default tdatetime.
    if (!d.isValid()) return {};
    return encode(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

QDateTime tdatetime::toqt() const
{
    int y, mo, d, h, mi, s;
    split(y, mo, d, h, mi, s);
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

tdatetime tdatetime::now() { return fromqt(QDateTime::currentDateTime()); }

// ---- parsing ----

tdatetime decode1(QStringView text)
{
    tdatetime out;
    // The reason is logged only while tracing; the caller just gets a default tdatetime.
    if (const char *why = decode1fail(text, out)) {
        if (debugging())
            logline(QStringLiteral("decode1 exception processing : ")
                        .append(text)
                        .append(u' ')
                        .append(QLatin1StringView(why)));
        return {};
    }
    return out;
}

tdatetime decode2(QStringView text)
{
    if (debugging()) logline(QStringLiteral("decode-2 : ").append(text));
    int y, mo, d, h, mi, s;
    // Exactly 14 digits from the start, year to second with no separators, as in "20240314210507".
    if (readdigits(text, 0, 4, y) && readdigits(text, 4, 2, mo) && readdigits(text, 6, 2, d) &&
        readdigits(text, 8, 2, h) && readdigits(text, 10, 2, mi) && readdigits(text, 12, 2, s) &&
        tdatetime::isvalid(y, mo, d, h, mi, s))
        return tdatetime::encode(y, mo, d, h, mi, s);
    // An unreadable or impossible value gives the current time, not a default tdatetime.
    return tdatetime::now();
}

qint64 textint(QStringView text)
{
    char b[64];
    int n = 0;
    if (text.isEmpty()) return 0;
    if (!toascii(text, b, n)) return 0;
    // The server's separator rule applies first, so "1,234" gives 1234 and "12.5" gives 12.
    // Anything that is not then a whole integer, overflow included, gives 0.
    n = applyseprule(b, n);
    const char *s = b, *e = b + n;
    while (s < e && *s == ' ') ++s;
    while (e > s && e[-1] == ' ') --e;
    if (s < e && *s == '+') ++s;
    qint64 v = 0;
    auto r = std::from_chars(s, e, v);
    return r.ec == std::errc() && r.ptr == e && s < e ? v : 0;
}

QString intpart(QStringView text)
{
    if (text.isEmpty()) return zero();
    QStringView t = text;
    // The text is cut at the first '.' and then at the first ',': "1,234.5" gives "1".
    if (qsizetype i = t.indexOf(u'.'); i >= 0) t = t.left(i);
    if (qsizetype i = t.indexOf(u','); i >= 0) t = t.left(i);
    t = t.trimmed();
    if (qsizetype i = t.indexOf(u' '); i >= 0) t = t.left(i);
    return t.toString();
}

double textfloat(QStringView text)
{
    double v = 0;
    return readgrouped(text, false, v) ? v : 0;
}

// Converts a size with an optional unit to bytes, written as exactly 20 zero-padded digits.
// Unreadable, negative or over-long input gives all zeros, and a value beyond 20 digits gives
// twenty nines.
QString sizetobytes(QStringView text)
{
    char16_t b[80];
    int n = 0;
    for (QChar c : text) {
        if (c == u' ') continue;
        if (n == int(std::size(b))) return QString(20, u'0');
        b[n++] = c.unicode();
    }
    auto endswith = [&](const char *unit) {
        const int k = int(std::strlen(unit));
        if (n < k) return false;
        for (int i = 0; i < k; ++i)
            if (QChar(b[n - k + i]).toUpper().unicode() != char16_t(unit[i])) return false;
        return true;
    };
    // B is listed last, so "KB" and the other units are tried before the bare B they end with.
    // Units match in either case.
    static const struct
    {
        const char *unit;
        __int128 mult;
    } units[] = {{"KB", __int128(1) << 10}, {"MB", __int128(1) << 20}, {"GB", __int128(1) << 30},
                 {"TB", __int128(1) << 40}, {"PB", __int128(1) << 50}, {"B", 1}};
    __int128 mult = 1;
    for (const auto &u : units) {
        if (endswith(u.unit)) {
            mult = u.mult;
            n -= int(std::strlen(u.unit));
            break;
        }
    }
    auto issep = [](char16_t c) { return c == u',' || c == u'.'; };
    int decimals = 0;
    // A separator third or second from the end marks two or one decimals, and all other separators
    // are dropped. "1,5 KB" is 15 with one decimal, giving 15 x 1024 / 10 = 1536. "1,234" has no
    // decimals and gives 1234.
    if (n >= 4 && issep(b[n - 3]))
        decimals = 2;
    else if (n >= 3 && issep(b[n - 2]))
        decimals = 1;
    __int128 digits = 0;
    bool neg = false, any = false, ok = true, huge = false;
    for (int i = 0; i < n && ok; ++i) {
        const char16_t c = b[i];
        if (issep(c)) continue;
        if (c == u'-' && i == 0)
            neg = true;
        else if (c == u'+' && i == 0) {
        } else if (isdigit16(c)) {
            any = true;
            if (!huge) digits = digits * 10 + (c - u'0');
            // Digits stop accumulating once the value is above 10^20, which is already past the
            // 20-digit cap. This keeps digits times the largest unit well inside 128 bits.
            if (digits > __int128(10000000000000000000ULL) * 10) huge = true;
        } else {
            ok = false;
        }
    }
    const __int128 cap = __int128(10000000000000000000ULL) * 10 - 1;  // 20 digits
    // A leading '-', no digits at all, or any other character gives 0.
    __int128 v = ok && any && !neg ? digits * mult / (decimals == 2 ? 100 : decimals == 1 ? 10 : 1) : 0;
    if (ok && !neg && huge) v = cap;
    if (v > cap) v = cap;
    char out[21];
    for (int i = 19; i >= 0; --i) {
        out[i] = char('0' + int(v % 10));
        v /= 10;
    }
    out[20] = 0;
    return QString::fromLatin1(out, 20);
}

// ---- rendering ----

namespace {
// Leading zeros off (one digit kept), then the separator before the last 3,
// 7, 11 and 15 characters while the text is longer: groups of three up to 15
// digits. A leading "-" stays in front of the digits.
template <typename Sink> void groupinto(QStringView text, QChar sep, Sink &&out)
{
    QStringView t = text;
    const bool neg = t.startsWith(u'-');
    if (neg) t = t.mid(1);
    while (t.size() >= 2 && t.front() == u'0') t = t.mid(1);
    const qsizetype n = t.size();
    int seps = 0;
    qsizetype len = n;
    // Counts the separators and the final length: a 7-digit text gets two separators, for 9
    // characters.
    for (int at : {3, 7, 11, 15})
        if (len > at) ++seps, ++len;
    // the separators sit at these distances from the end of the result
    static const int marks[] = {3, 7, 11, 15};
    qsizetype sepat[4];
    // Trace for "001234567": removing zeros leaves 7 digits, len is 9, and the separators sit at 5
    // and 1, giving "1,234,567".
    for (int k = 0; k < seps; ++k) sepat[k] = len - marks[k] - 1;  // index of separator k in the result
    if (neg) out(QChar(u'-'));
    qsizetype at = 0, src = 0;
    // Separators are emitted starting from the leftmost, which has the highest k.
    int next = seps - 1;
    while (at < len) {
        if (next >= 0 && at == sepat[next]) {
            out(sep);
            --next;
        } else {
            out(t[src++]);
        }
        ++at;
    }
}

bool putgrouped(tout &o, QStringView text, QChar sep)
{
    // 500 characters plus up to four separators, a sign and " KB/sec" stay below tout's 640.
    if (text.size() > 500) return false;
    groupinto(text, sep, [&](QChar c) { o.put(c); });
    return true;
}
}  // namespace

QString groupdigits(QStringView text, const tformatsettings &fs)
{
    QString r;
    r.reserve(text.size() + 5);
    groupinto(text, fs.thousandseparator, [&](QChar c) { r += c; });
    return r;
}

QString fmtmbshort(QStringView mb, bool onedecimal, const tformatsettings &fs)
{
    double v = 0;
    if (mb.isEmpty() || !readseprule(mb, v)) return zero();
    tout o;
    // At most one division, with no blank and no padding, so the unit is M or G.
    putsize(o, v, firstnames, 4, 1, onedecimal ? 1 : 0, 0, false, fs);
    return o.str();
}

QString fmtmb(QStringView mb, bool decimals, const tformatsettings &fs)
{
    double v = 0;
    if (mb.isEmpty() || !readseprule(mb, v)) return zero();
    tout o;
    // Two decimals or none, no padding, a blank before the unit, and divisions up to PB.
    putsize(o, v, secondnames, 4, 99, decimals ? 2 : 0, 0, true, fs);
    return o.str();
}

QString fmtgb(QStringView gb, bool onedecimal, const tformatsettings &fs)
{
    double v = 0;
    if (gb.isEmpty() || !readgrouped(gb, false, v)) return zero();
    tout o;
    // Padded to width 4, with a blank before GB, TB or PB.
    putsize(o, v, thirdnames, 3, 99, onedecimal ? 1 : 0, 4, true, fs);
    return o.str();
}

QString fmtbytes(QStringView bytes, bool onedecimal, const tformatsettings &fs)
{
    double v = 0;
    // In whole units "1,536" groups to 1536, which prints as " 1.5 KB" with one decimal.
    if (bytes.isEmpty() || !readgrouped(bytes, true, v)) return zero();
    v = std::trunc(v);  // bytes are whole
    tout o;
    putsize(o, v, fourthnames, 6, 99, onedecimal ? 1 : 0, 4, true, fs);
    return o.str();
}

QString fmtgbval(double gb, const tformatsettings &fs)
{
    if (!std::isfinite(gb)) return zero();
    tout o;
    putsize(o, gb, thirdnames, 3, 99, 1, 4, true, fs);
    return o.str();
}

QString fmtmbval(double mb, bool decimals, const tformatsettings &fs)
{
    if (!std::isfinite(mb)) return zero();
    tout o;
    putsize(o, mb, secondnames, 4, 99, decimals ? 2 : 0, 0, true, fs);
    return o.str();
}

QString fmtbytesval(double bytes, const tformatsettings &fs)
{
    if (!std::isfinite(bytes)) return zero();
    tout o;
    putsize(o, bytes, fourthnames, 6, 99, 1, 4, true, fs);
    return o.str();
}

QString secstohms(qint64 s)
{
    tout o;
    o.putint(s / 3600, 2);
    o.put(u':');
    // Hours are not wrapped at 24: 90,061 seconds give "25:01:01".
    const qint64 m = s % 3600 / 60, r = s % 60;
    o.putint(m, 2);
    o.put(u':');
    o.putint(r, 2);
    return o.str();
}

QString secstohms(QStringView seconds) { return secstohms(textint(seconds)); }

// The result is empty when decode1 cannot read either time.
QString durationhms(QStringView start, QStringView end)
{
    const tdatetime a = decode1(start), b = decode1(end);
    if (a.isnull() || b.isnull()) return {};
    return secstohms(b.secs - a.secs);
}

QString hoursmins(int hours, int minutes)
{
    // Whole hours are carried out of the minutes: 1 and 130 give "03:10".
    while (minutes >= 60) {
        ++hours;
        minutes -= 60;
    }
    tout o;
    o.putint(hours, 2);
    o.put(u':');
    o.putint(minutes, 2);
    return o.str();
}

// Separators are removed before textint, then the value is divided as an integer: "12,345" gives
// 123.
QString hundredths(QStringView text) { return QString::number(textint(removeseparators(text)) / 100); }

QString formatdt(QStringView pattern, tdatetime dt, const tformatsettings &fs)
{
    tout o;
    // The pattern is compiled again on every call.
    emitpattern(o, tcompiled(pattern), dt, fs);
    return o.str();
}

QString fmtcell(int format, const QString &text, const tformatsettings &fs)
{
    switch (format) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 10:
    case 13:
    case 14:
    case 16:
    case 17:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 25:
    // Only these formats are converted, and an empty cell in one of them gives a null QString.
    case 26: return text.isEmpty() ? QString() : fmtcell(format, QStringView(text), fs);
    default: return text;  // shared, not copied
    }
}

QString fmtcell(int format, QStringView text, const tformatsettings &fs)
{
    if (text.isEmpty()) return {};
    tout o;
    tdatetime dt;
    // A date that cannot be read is shown as it came, not as 30 Dec 1899.
    auto date = [&](int which) {
        // Every case shares o, and each case writes into it only once.
        if (dt.isnull()) return text.toString();
        emitpattern(o, pat(which), dt, fs);
        return o.str();
    };
    switch (format) {
    case 2: return fmtbytes(text, true, fs);
    case 3: return fmtmb(text, true, fs);
    case 4:
        // When the text is too long for tout, it is grouped into a QString instead.
        if (!putgrouped(o, text, fs.thousandseparator)) return groupdigits(text, fs) + QStringLiteral(" KB/sec");
        o.putascii(" KB/sec");
        return o.str();
    case 5: {
        // The digits are copied without separators into a stack buffer sized for 500 characters,
        // then regrouped. With ',' as the thousands separator, "1.234.567" becomes "1,234,567".
        if (text.size() > 500) return groupdigits(removeseparators(text), fs);
        char16_t digits[512];
        qsizetype k = 0;
        for (QChar c : text)
            if (c != u',' && c != u'.') digits[k++] = c.unicode();
        putgrouped(o, QStringView(digits, k), fs.thousandseparator);
        return o.str();
    }
    case 8: return stripext(text);
    case 9: dt = decode1(text); return date(0);
    case 10: return secstohms(text);
    case 13: return fmtgb(text, true, fs);
    case 14: dt = decode1(text); return date(1);
    case 16: dt = decode1(text); return date(2);
    case 17: dt = decode1(text); return date(3);
    case 19: dt = decode1(text); return date(4);
    // Format 20 reads the 14-digit form, so unreadable text shows as the current time.
    case 20: dt = decode2(text); return date(3);
    // Dates without a time get midnight appended, so that decode1 finds its colons.
    case 21: dt = decode1suffixed(text, u" 00:00:00"); return date(5);
    case 22:
        dt = decode1(text);
        if (dt.isnull()) return text.toString();
        // The number of whole days from the date to today, which is negative for a future date.
        o.putint(today() - dt.daynumber());
        return o.str();
    case 23: {
        bool ok = false;
        putdays(o, text, fs, &ok);
        return ok ? o.str() : text.toString();
    }
    case 25:
        dt = decode1(text);
        if (dt.isnull()) return text.toString();
        emitpattern(o, pat(5), dt, fs);
        // The date as d mmm yyyy, then the days since it in brackets, such as " (3)" three days
        // after it.
        o.putascii(" (");
        o.putint(today() - dt.daynumber());
        o.put(u')');
        return o.str();
    case 26: return stripext(textbetween(text, u" ", {}));
    default: return text.toString();
    }
}
