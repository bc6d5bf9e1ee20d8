#pragma once
// The settings records the collector keeps and the viewer edits whole: the
// global settings (tsetrec), the periodic check records (tattitem x 21), the
// daily report groups (tdreprecitem x 10) and the settings of one server
// (tlocsetrec). Each holds the bytes it was read from; the accessors read and
// write single elements at their fixed offsets, so everything the viewer does
// not touch goes back byte for byte.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

// Elements of fixed-width arrays: a length-prefixed ANSI string of 80
// characters (81 bytes), signed 32-bit integers, one-byte flags, doubles.
class trecbytes
{
public:
    explicit trecbytes(int size) : b_(size, '\0') {}
    int size() const { return int(b_.size()); }
    const QByteArray &bytes() const { return b_; }

protected:
    QString getstr(int off) const;
    void putstr(int off, const QString &text);  // cut to 80 characters
    int32_t getint(int off) const;
    void putint(int off, int32_t v);
    bool getbol(int off) const;
    void putbol(int off, bool v);
    double getdt(int off) const;
    void putdt(int off, double v);
    // A zero-terminated text of width bytes (the last byte stays a zero).
    QString getztext(int off, int width) const;
    void putztext(int off, int width, const QString &text);
    bool take(QByteArrayView bytes, const char *what, QString *why);

    QByteArray b_;
};

inline constexpr int setstrlen = 80;

// ---- global settings --------------------------------------------------------

class tsetrec : public trecbytes
{
public:
    static constexpr int size = 2200;
    static constexpr int nstr = 20, nint = 100, nbol = 100, ndt = 10;
    static constexpr int ostr = 0, oint = 1620, obol = 2020, odt = 2120;

    tsetrec() : trecbytes(size) {}
    static std::optional<tsetrec> decode(QByteArrayView bytes, QString *why = nullptr);
    QByteArray encode() const { return b_; }

    // Out-of-range indexes read as empty / 0 / false and are not written.
    QString str(int i) const;
    void setstr(int i, const QString &text);
    int32_t intv(int i) const;
    void setint(int i, int32_t v);
    bool bol(int i) const;
    void setbol(int i, bool v);
    double dt(int i) const;
    void setdt(int i, double v);
};

// Elements with a meaning for the viewer.
namespace setel {
inline constexpr int smtpserver = 0, smtpuser = 1, smtppassword = 2, checkreceivers = 3;
inline constexpr int heloname = 9, fromaddress = 10, reportfolder = 11;
inline constexpr int msgtypes = 0;  // int
inline constexpr int commandtimeout = 20;
inline constexpr int accountfirst = 22;     // int 22..24
inline constexpr int reporthourfirst = 29;  // int 29..58, one per server index
inline constexpr int consolidatedhour = 60;
inline constexpr int smtpauth = 0, alertsactive = 14, plaintext = 51;  // bol
inline constexpr int historytime = 1;                                  // dt
}  // namespace setel

// Which server messages raise an alert: int 0. Older records hold 1 (all
// three), 2 (warning and severe) or 3 (severe only).
struct tmsgtypes
{
    bool error = false, warning = false, severe = false;
    bool operator==(const tmsgtypes &) const = default;
};
tmsgtypes msgtypesof(int32_t v);
int32_t msgtypesvalue(const tmsgtypes &t);

// The report folder as the collector keeps it: with a trailing backslash.
QString withbackslash(const QString &folder);

// ---- periodic check records -------------------------------------------------

class tattitem : public trecbytes
{
public:
    static constexpr int size = 32;
    static constexpr int olast = 0, onext = 8, operiod = 16, olimit = 20, omail = 24;

    tattitem() : trecbytes(size) {}
    static std::optional<tattitem> decode(QByteArrayView bytes, QString *why = nullptr);
    QByteArray encode() const { return b_; }

    double last() const { return getdt(olast); }
    double next() const { return getdt(onext); }
    int32_t period() const { return getint(operiod); }
    void setperiod(int32_t v) { putint(operiod, v); }
    int32_t limit() const { return getint(olimit); }
    void setlimit(int32_t v) { putint(olimit, v); }
    bool mail() const { return getbol(omail); }
    void setmail(bool v) { putbol(omail, v); }
};

inline constexpr int attitems = 21;
inline constexpr int attrecsize = attitems * tattitem::size;  // 672
using tattrec = std::array<tattitem, attitems>;
std::optional<tattrec> decodeattrec(QByteArrayView bytes, QString *why = nullptr);
QByteArray encodeattrec(const tattrec &r);

// ---- daily report groups ----------------------------------------------------

class tdreprecitem : public trecbytes
{
public:
    static constexpr int size = 1206;
    static constexpr int ocomment = 0, orecv = 81, recvwidth = 1024, obol = 1105, nbol = 101;
    static constexpr int activeflag = 100;
    static constexpr int serverflagfirst = 60;  // consolidated groups: 60..90 = server 0..30

    tdreprecitem() : trecbytes(size) {}
    static std::optional<tdreprecitem> decode(QByteArrayView bytes, QString *why = nullptr);
    QByteArray encode() const { return b_; }

    QString comment() const { return getstr(ocomment); }
    void setcomment(const QString &t) { putstr(ocomment, t); }
    // comma-separated receivers for all servers
    QString recv() const { return getztext(orecv, recvwidth); }
    void setrecv(const QString &t) { putztext(orecv, recvwidth, t); }
    bool bol(int i) const;
    void setbol(int i, bool v);
    bool active() const { return bol(activeflag); }
    void setactive(bool v) { setbol(activeflag, v); }
};

inline constexpr int drepgroups = 10;
inline constexpr int dreprecsize = drepgroups * tdreprecitem::size;  // 12,060
using tdreprec = std::array<tdreprecitem, drepgroups>;
std::optional<tdreprec> decodedreprec(QByteArrayView bytes, QString *why = nullptr);
QByteArray encodedreprec(const tdreprec &r);

// One line of a group's content list; a heading sets no flag (opt -1).
struct tdrepopt
{
    const char *text;
    bool header;
    int opt;
};
// The content list of a daily report group (41 lines) and of a consolidated
// group (the same without the messages section, 36 lines).
const std::array<tdrepopt, 41> &dailyrepopts();
inline constexpr int consolidatedrepopts = 36;

// Receivers typed one per line, as the comma text a group keeps (empty lines
// dropped, blanks around a name trimmed).
QString receiverstext(const QStringList &lines);

// ---- settings of one server -------------------------------------------------

class tlocsetrec : public trecbytes
{
public:
    static constexpr int size = 11144;
    static constexpr int nstr = 10, nint = 10, nbol = 12, ndt = 5, nrecv = 10;
    static constexpr int ostr = 0, oint = 812, obol = 852, odt = 864, orecv = 904, recvwidth = 1024;

    tlocsetrec() : trecbytes(size) {}
    static std::optional<tlocsetrec> decode(QByteArrayView bytes, QString *why = nullptr);
    QByteArray encode() const { return b_; }

    QString str(int i) const;
    void setstr(int i, const QString &text);
    int32_t intv(int i) const;
    void setint(int i, int32_t v);
    bool bol(int i) const;
    void setbol(int i, bool v);
    double dt(int i) const;
    // the receivers of daily report group g for this server only
    QString recv(int g) const;
    void setrecv(int g, const QString &text);
};

namespace locel {
inline constexpr int receiver1 = 2, receiver2 = 3;             // str
inline constexpr int libraryscratch = 1, archivelogspace = 2;  // int, 0..5000, 0 disables
}  // namespace locel
