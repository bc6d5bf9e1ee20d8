#pragma once
// The collector wire format, shared by the viewer and the stand-in collector.
// Nothing about the bytes on the wire is written anywhere else.
#include "grid.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

inline constexpr char colsep = '\x07';  // after every cell
inline constexpr char rowsep = '\x06';  // after the last cell's separator of a row
inline constexpr int sockheadsize = 12;
inline constexpr int32_t maxreplylen = 40'000'000;
inline constexpr int maxrequestchars = 200'000;
inline constexpr int maxcellchars = 10'000;  // longer table cells are cut to 9,999
inline constexpr int maxtailchars = 64'000;  // uncounted tail cell of a one-row reply
inline constexpr int16_t beforelogonvers = 99;
// Longest request body a sender can produce: the kind letter and 200,000
// characters of at most three UTF-8 bytes each, as hex.
inline constexpr int32_t maxrequestlen = 1 + 2 * 3 * maxrequestchars;

// Header of every message in both directions, little-endian, no padding.
struct tsockhead
{
    int32_t len = 0;
    int32_t retcode = 0;
    int8_t servnum = -1;
    int8_t encode = 0;
    int16_t clientvers = 0;

    QByteArray tobytes() const;
    static tsockhead frombytes(const char *twelvebytes);
    bool operator==(const tsockhead &) const = default;
};

// Reply form, fixed by the kind letter alone.
enum class replyform { row = 0, block = 1, table = 3, none = 4 };
replyform formofkind(char kind);

// Kind O "L…", kind X "I…"/"W…": sent plain, without credentials, clientvers 99.
bool isbeforelogon(char kind, const QString &p1);

// Byte i (from 1) of at most 250 bytes raised by i, modulo 256; and back.
QByteArray shiftcred(const QByteArray &ansi);
QByteArray unshiftcred(const QByteArray &shifted);

// The scrambling of the text after the kind letter: UTF-8 bytes, each XORed
// with the key's high byte, key = (key + scrambled) * M + A, as upper-case hex.
QByteArray encodecmd(const QString &text, int seed);
// The reverse; nullopt for odd length or a non-hex digit.
std::optional<QString> decodecmd(QByteArrayView hex, int seed);

// A request as both ends see it: credentials in clear here, shifted on the wire.
struct trequest
{
    char kind = 'S';  // upper case after encoding
    QString server;
    QString p1, p2, p3, p4;
    QString admin, passwd;
    bool operator==(const trequest &) const = default;
};

// The eight fields joined by colsep (kind first), credentials shifted.
QString requesttext(const trequest &r);
// The same with fields 7 and 8 masked, for traces.
QString maskedrequesttext(const trequest &r);

// A whole request (header + body). encode 0 sends the body plain (cp1252);
// 1..99 scrambles it. clientvers goes into the header as given, except for
// the before-logon requests, which always go plain, without credentials and
// with clientvers 99.
QByteArray encoderequest(const trequest &r, int encode, int16_t clientvers, int8_t servnum);

// Kind Z block: "Z", sub-kind, int32 payload length, payload.
QByteArray encodezblock(char subkind, const QByteArray &payload);
QByteArray encodezrequest(char subkind, const QByteArray &payload, int16_t clientvers, int8_t servnum);

// What the collector reads back from a request body. For kind Z, zsub and
// zpayload are set and the text fields are empty.
struct tdecodedrequest
{
    trequest req;
    char zsub = 0;
    QByteArray zpayload;
};
// nullopt with a reason when the body is malformed.
std::optional<tdecodedrequest> decoderequest(const tsockhead &head, const QByteArray &body, QString *why = nullptr);

// Replies. Encoders build bodies; decoders fill the caller's grid or buffer
// exactly as the viewer must (every limit included).
QByteArray encodetable(const tgrid &g);           // form 3 body
QByteArray encoderow(const QStringList &fields);  // form 0 body, each field terminated

// A whole reply: header (len, retcode, servnum) and body.
QByteArray encodereply(int32_t retcode, int8_t servnum, const QByteArray &body);
// Its header alone, for a sender that writes a large body without joining.
QByteArray encodereplyhead(int32_t retcode, int8_t servnum, qsizetype bodylen);

// Form 3: returns the number of rows; the grid's cols() is the widest row.
int decodetable(QByteArray body, tgrid &g);
// Form 0: returns the row counter (0 or 1); an empty text leaves g untouched.
int decoderow(const QByteArray &body, tgrid &g);
// Form 1: copies at most capacity bytes into buf; returns the bytes copied.
// *overflow is set when the body was longer than the caller's block.
int decodeblock(const QByteArray &body, char *buf, int capacity, bool *overflow = nullptr);
// The same without a copy: cuts body to capacity in place; returns its size.
int cutblock(QByteArray &body, int capacity, bool *overflow = nullptr);
