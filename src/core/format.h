#pragma once
// Reading the storage server's value texts and rendering them for display.
// Plain routines without state; the renderers read the format settings they
// are given (the viewer's by default).
#include "formatsettings.h"
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>

// A zone-less local date-time as the server wrote it, in whole seconds since
// 30 December 1899 00:00. 0 is the "could not be read" value decode1 gives.
struct tdatetime
{
    qint64 secs = 0;

    bool isnull() const { return secs == 0; }
    static bool isvalid(int y, int mo, int d, int h, int mi, int s);
    static tdatetime encode(int y, int mo, int d, int h = 0, int mi = 0, int s = 0);
    static tdatetime now();
    static tdatetime fromqt(const QDateTime &dt);
    QDateTime toqt() const;
    qint64 daynumber() const;  // whole days since 30 December 1899 (floor)
    int dayofweek() const;     // 0 = Sunday
    void split(int &y, int &mo, int &d, int &h, int &mi, int &s) const;
    auto operator<=>(const tdatetime &) const = default;
};

// Parsing
tdatetime decode1(QStringView text);  // null when unreadable
tdatetime decode2(QStringView text);  // YYYYMMDDhhmmss; now when unreadable
qint64 textint(QStringView text);     // 0 when unreadable
QString intpart(QStringView text);
double textfloat(QStringView text);  // 0 when unreadable; "1,234.5" and "1.234,5" read whole
// A byte count as a fixed-width (20 digit) zero-padded text that sorts as a number.
QString sizetobytes(QStringView text);

// Rendering. fmtcell takes the display formats 1 to 26 of the grid columns.
QString fmtcell(int format, QStringView text, const tformatsettings &fs = viewerformat());
QString fmtcell(int format, const QString &text, const tformatsettings &fs = viewerformat());
QString groupdigits(QStringView text, const tformatsettings &fs = viewerformat());
QString fmtmbshort(QStringView mb, bool onedecimal, const tformatsettings &fs = viewerformat());
QString fmtmb(QStringView mb, bool decimals, const tformatsettings &fs = viewerformat());
QString fmtgb(QStringView gb, bool onedecimal, const tformatsettings &fs = viewerformat());
QString fmtbytes(QStringView bytes, bool onedecimal, const tformatsettings &fs = viewerformat());
// The same from a number; "0" for a value that is not finite.
QString fmtgbval(double gb, const tformatsettings &fs = viewerformat());
QString fmtmbval(double mb, bool decimals, const tformatsettings &fs = viewerformat());
QString fmtbytesval(double bytes, const tformatsettings &fs = viewerformat());

QString secstohms(qint64 seconds);
QString secstohms(QStringView seconds);
// Empty when either text is not a readable date-time.
QString durationhms(QStringView start, QStringView end);
QString hoursmins(int hours, int minutes);
QString hundredths(QStringView text);

// A date-time rendered with the server-side pattern letters (d m y h n s,
// am/pm, "/" and ":" for the separators, quoted literals).
QString formatdt(QStringView pattern, tdatetime dt, const tformatsettings &fs = viewerformat());
