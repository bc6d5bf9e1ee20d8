/*
 * Encodes and decodes the socket protocol: a header of length, return code, server number, seed
 * and client version in little-endian, then a body. A request body is its kind letter followed by
 * seven separated cp1252 fields, with the credentials byte-shifted and the text optionally
 * scrambled into hex from a seed; Z requests carry a binary block instead. Replies come as a table
 * of rows, one row or a raw block, chosen by the request kind. decoderequest reverses
 * encoderequest, and decodetable indexes row ends in place and hands the body itself to the grid.
 */
#include "protocol.h"
#include "cp1252.h"
#include <QtEndian>
#include <algorithm>
#include <cctype>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// The scrambling's multiplier and increment. Both ends link this file, so
// these two numbers live here and nowhere else.
constexpr uint16_t scrambmul = 0x9E37;
constexpr uint16_t scrambadd = 0x3C6F;

// Credentials are cut to this many bytes both when shifted and when unshifted, so a longer one
// loses its tail.
constexpr int maxcredbytes = 250;
// Any non-empty credential shows as this fixed text in masked output, so its length never appears;
// an empty one stays empty.
const QString credmask = QStringLiteral("*****");

// Casting to unsigned char first keeps toupper defined for bytes above 127.
char upperkind(char k) { return char(std::toupper(static_cast<unsigned char>(k))); }

// Cell text must not carry the separators (nor, in a one-row reply, the zero
// byte that ends it): a stray one would shift every following cell.
QByteArray wirecell(const QString &text)
{
    // The text is converted first, so the separators are replaced at the byte level in the form
    // that is actually sent.
    QByteArray b = tocp1252(text);
    for (char &c : b)
        if (c == colsep || c == rowsep || c == '\0') c = ' ';
    return b;
}

// The request text as it travels before scrambling: eight fields, cp1252.
QByteArray requestansi(const trequest &r, bool masked)
{
    // A separator goes before each of the seven fields, so the text after the kind starts with
    // one; split on the separator it gives eight parts with an empty first, which decoderequest
    // requires.
    QByteArray out;
    out.append(upperkind(r.kind));
    for (const QString *f : {&r.server, &r.p1, &r.p2, &r.p3, &r.p4}) {
        out.append(colsep);
        out.append(tocp1252(*f));
    }
    for (const QString *f : {&r.admin, &r.passwd}) {
        out.append(colsep);
        if (masked)
            out.append(f->isEmpty() ? QByteArray() : tocp1252(credmask));
        else
            out.append(shiftcred(tocp1252(*f)));
    }
    return out;
}

// Requests always carry return code 0.
QByteArray headwith(int32_t len, int8_t servnum, int8_t encode, int16_t clientvers)
{
    tsockhead h;
    h.len = len;
    h.retcode = 0;
    h.servnum = servnum;
    h.encode = encode;
    h.clientvers = clientvers;
    return h.tobytes();
}

bool fail(QString *why, const char *text)
{
    if (why) *why = QString::fromLatin1(text);
    return false;
}
}  // namespace

QByteArray tsockhead::tobytes() const
{
    // Each field goes to a fixed offset in little-endian, so the bytes are the same on any host.
    QByteArray b(sockheadsize, Qt::Uninitialized);
    char *d = b.data();
    qToLittleEndian<int32_t>(len, d);
    qToLittleEndian<int32_t>(retcode, d + 4);
    d[8] = char(servnum);
    d[9] = char(encode);
    qToLittleEndian<int16_t>(clientvers, d + 10);
    return b;
}

// b must hold a whole header; its length is not checked here.
tsockhead tsockhead::frombytes(const char *b)
{
    tsockhead h;
    h.len = qFromLittleEndian<int32_t>(b);
    h.retcode = qFromLittleEndian<int32_t>(b + 4);
    h.servnum = int8_t(b[8]);
    h.encode = int8_t(b[9]);
    h.clientvers = qFromLittleEndian<int16_t>(b + 10);
    return h;
}

replyform formofkind(char kind)
{
    // Case is ignored; any letter not listed, A for example, gets a single row.
    switch (upperkind(kind)) {
    case 'C':
    case 'F':
    case 'H':
    case 'M':
    case 'N':
    case 'Q':
    case 'S':
    case 'V':
    case 'W': return replyform::table;
    case 'X': return replyform::block;
    case 'Z': return replyform::none;
    default: return replyform::row;
    }
}

bool isbeforelogon(char kind, const QString &p1)
{
    const char k = upperkind(kind);
    if (k == 'O') return p1.startsWith(u'L');
    if (k == 'X') return p1.startsWith(u'I') || p1.startsWith(u'W');
    return false;
}

QByteArray shiftcred(const QByteArray &ansi)
{
    QByteArray out = ansi.left(maxcredbytes);
    // Byte i goes up by i + 1, wrapping at 256: "ab" becomes 0x62 0x64. unshiftcred subtracts the
    // same amounts, so the pair is exact for up to 250 bytes.
    for (qsizetype i = 0; i < out.size(); ++i) out[i] = char(uint8_t(out[i]) + uint8_t(i + 1));
    return out;
}

QByteArray unshiftcred(const QByteArray &shifted)
{
    QByteArray out = shifted.left(maxcredbytes);
    for (qsizetype i = 0; i < out.size(); ++i) out[i] = char(uint8_t(out[i]) - uint8_t(i + 1));
    return out;
}

QByteArray encodecmd(const QString &text, int seed)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray plain = text.toUtf8();
    // Each UTF-8 byte becomes two uppercase hex digits, so the output is twice the UTF-8 length.
    QByteArray out(plain.size() * 2, Qt::Uninitialized);
    uint16_t key = uint16_t(seed);
    char *o = out.data();
    for (const char ch : plain) {
        // The key advances from the scrambled byte c rather than the plain one, so decodecmd can
        // advance it from the hex it reads without knowing the plain text.
        const uint8_t c = uint8_t(ch) ^ uint8_t(key >> 8);
        key = uint16_t((uint32_t(key) + c) * scrambmul + scrambadd);  // unsigned: wraps, never overflows
        *o++ = hex[c >> 4];
        *o++ = hex[c & 15];
    }
    return out;
}

std::optional<QString> decodecmd(QByteArrayView hex, int seed)
{
    // An odd length cannot be whole digit pairs.
    if (hex.size() % 2) return std::nullopt;
    auto nibble = [](char c) -> int {
        // Only uppercase digits are accepted, matching what encodecmd writes; lowercase hex
        // returns nullopt.
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    QByteArray plain(hex.size() / 2, Qt::Uninitialized);
    uint16_t key = uint16_t(seed);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        const uint8_t c = uint8_t(hi << 4 | lo);
        plain[i] = char(c ^ uint8_t(key >> 8));
        key = uint16_t((uint32_t(key) + c) * scrambmul + scrambadd);  // unsigned: wraps, never overflows
    }
    return QString::fromUtf8(plain);
}

QString requesttext(const trequest &r) { return fromcp1252(requestansi(r, false)); }

QString maskedrequesttext(const trequest &r) { return fromcp1252(requestansi(r, true)); }

QByteArray encoderequest(const trequest &r, int encode, int16_t clientvers, int8_t servnum)
{
    // The caller's request is left untouched; the kind is uppercased once so the header, the body
    // and the pre-logon test all see the same letter.
    trequest sent = r;
    sent.kind = upperkind(r.kind);
    if (isbeforelogon(sent.kind, sent.p1)) {
        // these go out before anyone has logged on: never with credentials
        sent.admin.clear();
        sent.passwd.clear();
        // Seed 0 sends the text plain.
        encode = 0;
        clientvers = beforelogonvers;
    }
    // A seed outside 0..99 is sent plain rather than refused; decoderequest refuses such a seed.
    if (encode < 0 || encode > 99) encode = 0;
    const QByteArray ansi = requestansi(sent, false);
    // Dropping byte 0 removes the kind letter; at most maxrequestchars bytes follow, starting with
    // the separator before the server, and longer text is cut.
    const QByteArray tail = ansi.mid(1, maxrequestchars);
    QByteArray body;
    body.append(sent.kind);
    // The scrambling covers the UTF-8 of the decoded tail, so decodecmd on the far end yields the
    // field text directly.
    body.append(encode ? encodecmd(fromcp1252(tail), encode) : tail);
    return headwith(int32_t(body.size()), servnum, int8_t(encode), clientvers) + body;
}

QByteArray encodezblock(char subkind, const QByteArray &payload)
{
    // Block layout: 'Z', the subkind, the payload length as 4 little-endian bytes, then the
    // payload, so 6 bytes come before the payload.
    QByteArray b(6, Qt::Uninitialized);
    b[0] = 'Z';
    b[1] = subkind;
    qToLittleEndian<int32_t>(int32_t(payload.size()), b.data() + 2);
    return b + payload;
}

QByteArray encodezrequest(char subkind, const QByteArray &payload, int16_t clientvers, int8_t servnum)
{
    const QByteArray block = encodezblock(subkind, payload);
    // Z requests go with seed 0.
    return headwith(int32_t(block.size()), servnum, 0, clientvers) + block;
}

std::optional<tdecodedrequest> decoderequest(const tsockhead &head, const QByteArray &body, QString *why)
{
    // The comma expression fills why through fail and still returns nullopt.
    if (body.isEmpty()) return fail(why, "empty request body"), std::nullopt;
    if (head.len != body.size()) return fail(why, "request length does not match its header"), std::nullopt;
    tdecodedrequest out;
    const char kind = body[0];
    if (kind == 'Z') {
        if (body.size() < 6) return fail(why, "record upload shorter than its block header"), std::nullopt;
        const int32_t n = qFromLittleEndian<int32_t>(body.constData() + 2);
        // The declared length must match the bytes after the 6-byte block head exactly; a
        // negative, short or long length is refused.
        if (n < 0 || n != body.size() - 6)
            return fail(why, "record upload length does not match its payload"), std::nullopt;
        out.req.kind = 'Z';
        out.zsub = body[1];
        out.zpayload = body.mid(6);
        return out;
    }
    // Lowercase kinds are refused here, while encoderequest always sends uppercase.
    if (kind < 'A' || kind > 'Z') return fail(why, "request kind is not a letter A to Z"), std::nullopt;
    if (head.encode < 0 || head.encode > 99) return fail(why, "scrambling seed out of range"), std::nullopt;
    const QByteArrayView rest = QByteArrayView(body).sliced(1);
    QString text;
    if (head.encode) {
        auto plain = decodecmd(rest, head.encode);
        if (!plain) return fail(why, "scrambled text is not hexadecimal"), std::nullopt;
        text = *plain;
    } else {
        text = fromcp1252(rest);
    }
    const QStringList parts = text.split(QChar(colsep));
    // A separator inside any field adds a part and gets the request refused.
    if (parts.size() != 8 || !parts[0].isEmpty())
        return fail(why, "request text does not hold eight fields"), std::nullopt;
    out.req.kind = kind;
    out.req.server = parts[1];
    out.req.p1 = parts[2];
    out.req.p2 = parts[3];
    out.req.p3 = parts[4];
    out.req.p4 = parts[5];
    // The credentials are taken back to cp1252 bytes so the shift can be undone byte by byte.
    out.req.admin = fromcp1252(unshiftcred(tocp1252(parts[6])));
    out.req.passwd = fromcp1252(unshiftcred(tocp1252(parts[7])));
    return out;
}

QByteArray encodetable(const tgrid &g)
{
    // A grid that already holds exact wire bytes is sent unchanged.
    if (g.isexactwire()) return g.buffer();
    QByteArray out;
    // The reserve guesses the stored bytes plus, for each row, a separator per cell and a row end,
    // with one column at least.
    out.reserve(g.buffer().size() + qsizetype(g.rows()) * (2 * std::max(g.cols(), 1) + 1));
    if (!g.hasextra()) {
        // The stored bytes are already wire text: copy them, blanking separators.
        for (int r = 0; r < g.rows(); ++r) {
            // Each row is padded to the grid's width with empty cells, keeps any extra cells of
            // its own and has at least one cell.
            const int n = std::max({g.cols(), g.cellsinrow(r), 1});
            for (int c = 0; c < n; ++c) {
                const QByteArrayView raw = g.rawcell(c, r);
                const qsizetype at = out.size();
                out.append(raw);
                // Blanking is done on the copy in out, so the grid's own bytes stay as they were.
                for (char *p = out.data() + at, *e = out.data() + out.size(); p != e; ++p)
                    if (*p == colsep || *p == rowsep || *p == '\0') *p = ' ';
                out.append(colsep);
            }
            out.append(rowsep);
        }
        return out;
    }
    for (int r = 0; r < g.rows(); ++r) {
        QStringList cells = g.row(r);
        if (cells.isEmpty()) cells << QString();  // a row needs at least one cell to exist
        for (const QString &c : cells) {
            out.append(wirecell(c));
            out.append(colsep);
        }
        out.append(rowsep);
    }
    return out;
}

// Every field is followed by a column separator and no row separator is added; an empty list gives
// an empty body.
QByteArray encoderow(const QStringList &fields)
{
    QByteArray out;
    for (const QString &f : fields) {
        out.append(wirecell(f));
        out.append(colsep);
    }
    return out;
}

QByteArray encodereplyhead(int32_t retcode, int8_t servnum, qsizetype bodylen)
{
    tsockhead h;
    // A reply head leaves seed and client version at tsockhead's defaults.
    h.len = int32_t(bodylen);
    h.retcode = retcode;
    h.servnum = servnum;
    return h.tobytes();
}

QByteArray encodereply(int32_t retcode, int8_t servnum, const QByteArray &body)
{
    return encodereplyhead(retcode, servnum, body.size()) + body;
}

int decodetable(QByteArray body, tgrid &g)
{
    const qsizetype n = body.size();
    // A body with no row separator at all counts as empty: the grid is cleared to one column and 0
    // rows are returned.
    if (n == 0 || !std::memchr(body.constData(), rowsep, size_t(n))) {
        g.clear();
        g.setcols(1);
        return 0;
    }
    // One pass finds every row end (a row separator straight after a column
    // separator) and counts the cells of each row; the cells themselves are
    // found when read, so no index as large as the reply is ever written.
    const char *base = body.constData();
    const size_t size = size_t(n);
    QList<uint32_t> ends;
    size_t seps = 0, rowfirst = 0;  // column separators before this point, before this row
    size_t widest = 0;
    bool aftersep = false;  // the byte before this point is a column separator
    size_t i = 0;
    // seps - rowfirst is the number of column separators in the row, which is its cell count; ends
    // keeps the offset of each row-ending separator.
    auto rowend = [&](size_t at, size_t sepsbefore) {
        widest = std::max(widest, sepsbefore - rowfirst);
        rowfirst = sepsbefore;
        ends.append(uint32_t(at));
    };
#if defined(__SSE2__)
    // The SSE2 path takes 64 bytes at a time: four 16-byte compares give 64-bit masks of column
    // and row separators.
    const __m128i c7 = _mm_set1_epi8(colsep), c6 = _mm_set1_epi8(rowsep);
    for (; i + 64 <= size; i += 64) {
        uint64_t cm = 0, rm = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(base + i + 16 * k));
            cm |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c7)))) << (16 * k);
            rm |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c6)))) << (16 * k);
        }
        // A row ends where a row-separator bit meets a column-separator bit shifted up by one,
        // that is, on the byte before; aftersep supplies bit 0 from the previous block. With a
        // column separator at bit 9 and a row separator at bit 10, bit 10 is set, and the column
        // separators below bit 10 are added to seps.
        for (uint64_t e = rm & ((cm << 1) | uint64_t(aftersep)); e; e &= e - 1) {
            const int b = __builtin_ctzll(e);
            rowend(i + size_t(b), seps + size_t(__builtin_popcountll(cm & ((uint64_t(1) << b) - 1))));
        }
        seps += size_t(__builtin_popcountll(cm));
        // Bit 63 is the last byte of the block, the byte before the first one of the next block.
        aftersep = cm >> 63;
    }
#endif
    // The bytes left over, or all of them without SSE2, follow the same rule one byte at a time.
    for (; i < size; ++i) {
        if (base[i] == rowsep && aftersep) rowend(i, seps);
        aftersep = base[i] == colsep;
        seps += aftersep;
    }
    // A cut reply: the cells after the last row end form one more row. A
    // last byte alone is no cell, nor is an empty cell ended by the last
    // byte; a row separator ending an unended last cell is dropped.
    const size_t from = ends.isEmpty() ? 0 : size_t(ends.last()) + 1;
    // Fewer than two bytes after the last row end make no row.
    if (size - from >= 2) {
        size_t end = size;
        // A tail of "a", separator, separator loses its second separator as an empty cell, leaving
        // one cell: a.
        if (base[size - 1] == colsep) {
            if (base[size - 2] == colsep) --end;
        } else {
            // A tail of "a", separator, "b" gives a one-byte last cell, so b is dropped and the
            // row holds one cell.
            size_t cellfrom = size;
            while (cellfrom > from && base[cellfrom - 1] != colsep) --cellfrom;
            const size_t tail = size - cellfrom;
            if (tail == 1 || base[size - 1] == rowsep) --end;
        }
        size_t cells = 0;
        for (size_t p = from; p < end; ++p) cells += base[p] == colsep;
        // A row that does not end on a separator gets one more cell for its unended text.
        cells += base[end - 1] != colsep;
        widest = std::max(widest, cells);
        ends.append(uint32_t(end));
    }
    const int rows = int(ends.size());
    // The body is moved into the grid, which then owns the bytes with ends as its row index; the
    // width is at least 1.
    g.adoptwire(std::move(body), std::move(ends), int(std::max<size_t>(widest, 1)), maxcellchars, false);
    return rows;
}

int decoderow(const QByteArray &body, tgrid &g)
{
    // A zero byte ends the row and everything after it is ignored; an empty row returns 0 and
    // leaves the grid untouched.
    qsizetype n = body.indexOf('\0');
    if (n < 0) n = body.size();
    if (n == 0) return 0;
    g.adopt(body.left(n));
    const char *base = g.buffer().constData();
    size_t pos = 0;
    int terminated = 0;
    while (pos < size_t(n)) {
        const auto *sep = static_cast<const char *>(std::memchr(base + pos, colsep, size_t(n) - pos));
        if (!sep) break;
        // Each cell is kept as an offset and a length into the adopted buffer, without its
        // separator.
        g.addcellref(uint32_t(pos), uint32_t(sep - base - pos));
        ++terminated;
        pos = size_t(sep - base) + 1;
    }
    if (pos < size_t(n))  // text after the last separator: kept, not counted
        g.addcellref(uint32_t(pos), uint32_t(std::min<size_t>(size_t(n) - pos, maxtailchars)));
    g.endrow();
    // A row of "a", separator, "b", separator, "c" gives three cells and 2 columns, since c is not
    // counted.
    g.setcols(std::max(terminated, 1));
    return 1;
}

int decodeblock(const QByteArray &body, char *buf, int capacity, bool *overflow)
{
    // capacity is clamped to 0..maxreplylen; a negative capacity copies nothing.
    const qsizetype limit = std::clamp<qsizetype>(capacity, 0, maxreplylen);
    const qsizetype n = std::min(body.size(), limit);
    // overflow tells the caller that bytes were dropped; the return value counts only those
    // copied.
    if (overflow) *overflow = body.size() > limit;
    if (n > 0) std::memcpy(buf, body.constData(), size_t(n));
    return int(n);
}

int cutblock(QByteArray &body, int capacity, bool *overflow)
{
    const qsizetype limit = std::clamp<qsizetype>(capacity, 0, maxreplylen);
    if (overflow) *overflow = body.size() > limit;
    // The body is cut in place, and its new size is returned.
    if (body.size() > limit) body.truncate(limit);
    return int(body.size());
}
