#include "formatsettings.h"

namespace {
const char *const monthsshort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const monthslong[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
const char *const daysshort[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const dayslong[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

tformatsettings &current()
{
    static tformatsettings fs = tformatsettings::fromlocale(QLocale::system());
    return fs;
}
}  // namespace

tformatsettings::tformatsettings()
{
    for (int i = 0; i < 12; ++i) {
        shortmonthnames[i] = QLatin1StringView(monthsshort[i]);
        longmonthnames[i] = QLatin1StringView(monthslong[i]);
    }
    for (int i = 0; i < 7; ++i) {
        shortdaynames[i] = QLatin1StringView(daysshort[i]);
        longdaynames[i] = QLatin1StringView(dayslong[i]);
    }
}

QString platformpattern(const QString &qtpattern, bool istime, QChar *separator)
{
    QString out;
    QChar sep;
    bool afterhour = false;
    for (qsizetype i = 0; i < qtpattern.size(); ++i) {
        const QChar c = qtpattern.at(i);
        if (c == u'\'') {  // quoted literal: copied as it is
            const qsizetype end = qtpattern.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? qtpattern.size() : end + 1;
            out += qtpattern.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == u'd' || c == u'y') {
            out += c;
        } else if (c == u'M') {
            out += u'm';
        } else if (c == u'H' || c == u'h') {
            out += u'h';
            afterhour = true;
        } else if (c == u'm') {
            out += afterhour || istime ? u'n' : u'm';
        } else if (c == u's') {
            out += u's';
        } else if (c == u'A' || c == u'a') {
            // "AP" / "ap" / "A" all become the one am/pm marker
            while (i + 1 < qtpattern.size() && (qtpattern.at(i + 1) == u'P' || qtpattern.at(i + 1) == u'p')) ++i;
            out += QStringLiteral("ampm");
        } else if (c == u't' || c == u'z') {
            // time zone and milliseconds have no server-side letter
        } else if (c.isLetter()) {
            out += c;
        } else if (c == u' ') {
            out += c;
        } else {
            if (sep.isNull()) sep = c;
            out += c == sep ? (istime ? u':' : u'/') : c;
        }
    }
    if (separator) *separator = sep.isNull() ? (istime ? QChar(u':') : QChar(u'/')) : sep;
    return out.trimmed();
}

tformatsettings tformatsettings::fromlocale(const QLocale &locale)
{
    tformatsettings fs;
    fs.shortdateformat = platformpattern(locale.dateFormat(QLocale::ShortFormat), false, &fs.dateseparator);
    fs.longtimeformat = platformpattern(locale.timeFormat(QLocale::LongFormat), true, &fs.timeseparator);
    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    if (group.size() == 1) fs.thousandseparator = group.at(0);
    if (point.size() == 1) fs.decimalseparator = point.at(0);
    if (fs.thousandseparator == fs.decimalseparator) fs.thousandseparator = fs.decimalseparator == u',' ? u'.' : u',';
    for (int i = 0; i < 12; ++i) {
        const QString s = locale.monthName(i + 1, QLocale::ShortFormat);
        const QString l = locale.monthName(i + 1, QLocale::LongFormat);
        if (!s.isEmpty()) fs.shortmonthnames[i] = s;
        if (!l.isEmpty()) fs.longmonthnames[i] = l;
    }
    for (int i = 0; i < 7; ++i) {
        const int qtday = i == 0 ? 7 : i;  // the platform counts Monday as 1
        const QString s = locale.dayName(qtday, QLocale::ShortFormat);
        const QString l = locale.dayName(qtday, QLocale::LongFormat);
        if (!s.isEmpty()) fs.shortdaynames[i] = s;
        if (!l.isEmpty()) fs.longdaynames[i] = l;
    }
    return fs;
}

const tformatsettings &viewerformat() { return current(); }

void setviewerformat(const tformatsettings &fs) { current() = fs; }

void applylocale(tformatsettings &into, const tlocaleparts &parts)
{
    into.shortdateformat = parts.shortdateformat;
    into.longtimeformat = parts.longtimeformat;
    into.dateseparator = parts.dateseparator;
    into.timeseparator = parts.timeseparator;
}

tlocaleparts savelocale(const tformatsettings &from)
{
    return {from.shortdateformat, from.longtimeformat, from.dateseparator, from.timeseparator};
}
