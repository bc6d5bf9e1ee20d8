/*
 * Exercises the format helpers through Qt Test data tables: text timestamps in several field
 * orders, loosely grouped numbers, size strings turned into sortable byte keys or scaled labels,
 * digit grouping, durations, numbered cell formats, date patterns and locale settings.
 * initTestCase first installs the default settings as the global viewer format, because overloads
 * called without settings, such as the two-argument fmtcell, read that global. Each *_data slot
 * declares columns and rows, and its partner slot fetches one row at a time and compares. Rows
 * about relative ages are built from today's date, so they hold on whatever day the test runs.
 */
#include "core/format.h"
#include "core/formatsettings.h"
#include <QtTest>

// English names, "," groups, "." decimals, "/" and ":" separators.
static tformatsettings english() { return tformatsettings(); }

// Formats the date lying `days` before today with a Qt pattern; digits in the pattern are literal
// text, so the rows built with it carry a fixed noon time.
static QString daysago(int days, const char *pattern)
{
    return QDate::currentDate().addDays(-days).toString(QLatin1StringView(pattern));
}

class tst_format : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Makes the defaults the global viewer format, so fmtcell called without settings formats
    // times with ':' as the later locale test expects.
    void initTestCase() { setviewerformat(english()); }

    void decode1_reads_every_order_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");  // invalid = unreadable
        auto dt = [](int y, int mo, int d, int h, int mi, int s) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
        };
        QTest::newRow("us pm") << "12/31/2019 11:05:09 PM" << dt(2019, 12, 31, 23, 5, 9);
        // Hour 24 maps to 0 on the same date, not to midnight of the following day.
        QTest::newRow("hour 24 is 0") << "2019-12-31 24:00:00" << dt(2019, 12, 31, 0, 0, 0);
        // 12 AM becomes hour 0 and 12 PM stays 12, while 01 AM is left unchanged.
        QTest::newRow("12:30 AM after midnight") << "12/31/2019 12:30:00 AM" << dt(2019, 12, 31, 0, 30, 0);
        QTest::newRow("12:30 PM at noon") << "12/31/2019 12:30:00 PM" << dt(2019, 12, 31, 12, 30, 0);
        QTest::newRow("1 AM stays") << "01/02/2020 01:00:00 AM" << dt(2020, 1, 2, 1, 0, 0);
        // Day-first and year-first orders are read with '-', '.' or '/' between the fields.
        QTest::newRow("dmy dash") << "31-12-2019 10:11:12" << dt(2019, 12, 31, 10, 11, 12);
        QTest::newRow("dmy dot") << "31.12.2019 10:11:12" << dt(2019, 12, 31, 10, 11, 12);
        QTest::newRow("ymd dot") << "2019.12.31 10:11:12" << dt(2019, 12, 31, 10, 11, 12);
        QTest::newRow("ymd slash") << "2019/12/31 10:11:12" << dt(2019, 12, 31, 10, 11, 12);
        // Fractional seconds after the seconds field are dropped.
        QTest::newRow("server timestamp") << "2019-12-31 10:11:12.000000" << dt(2019, 12, 31, 10, 11, 12);
        // A single-digit hour padded with a space is accepted.
        QTest::newRow("padded hour") << "12/31/2019  9:05:09" << dt(2019, 12, 31, 9, 5, 9);
        QTest::newRow("leap day") << "2020-02-29 00:00:00" << dt(2020, 2, 29, 0, 0, 0);
        QTest::newRow("unreadable") << "yesterday" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        // Rows with an invalid QDateTime expect decode1 to return a null value: an impossible
        // date, a missing time, an hour past 24 and stray letters all fail.
        QTest::newRow("no such day") << "02/30/2019 10:00:00" << QDateTime();
        QTest::newRow("no time") << "12/31/2019" << QDateTime();
        QTest::newRow("hour 25") << "2019-12-31 25:00:00" << QDateTime();
        QTest::newRow("letters in date") << "2019-1x-31 10:00:00" << QDateTime();
    }
    void decode1_reads_every_order()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // Both conversions are checked: the Qt value and equality with the value built back from
        // that Qt value.
        const tdatetime got = decode1(text);
        if (!expected.isValid()) {
            QVERIFY(got.isnull());
            return;
        }
        QCOMPARE(got.toqt(), expected);
        QCOMPARE(got, tdatetime::fromqt(expected));
    }

    void decode2_compact_or_now()
    {
        QCOMPARE(decode2(u"20191231230509").toqt(), QDateTime(QDate(2019, 12, 31), QTime(23, 5, 9)));
        // Malformed compact text (month 13, too short, empty) yields the current time, so the
        // result must lie between two now() readings taken around the call.
        for (QStringView bad : {QStringView(u"20191331000000"), QStringView(u"2019"), QStringView(u"")}) {
            const qint64 before = tdatetime::now().secs;
            const qint64 got = decode2(bad).secs;
            QVERIFY2(got >= before && got <= tdatetime::now().secs, qPrintable(bad.toString()));
        }
    }

    void calendar_round_trip()
    {
        // The dates include 1899-12-30, which daynumber counts as day 0, a leap day, the 2038
        // limit of 32-bit seconds since 1970, and the extremes 9999-12-31 and 0001-01-01, far
        // before day 0.
        for (const QDate d : {QDate(1899, 12, 30), QDate(1900, 3, 1), QDate(1970, 1, 1), QDate(2000, 2, 29),
                              QDate(2038, 1, 19), QDate(9999, 12, 31), QDate(1, 1, 1)}) {
            const QDateTime qt(d, QTime(13, 14, 15));
            const tdatetime t = tdatetime::fromqt(qt);
            QCOMPARE(t.toqt(), qt);
            // Qt numbers Monday 1 to Sunday 7; the modulo turns Sunday into 0, the numbering
            // dayofweek is expected to use.
            QCOMPARE(t.dayofweek(), d.dayOfWeek() % 7);
            // Example: 1970-01-01 lies 25569 days after 1899-12-30, so its daynumber must be
            // 25569.
            QCOMPARE(t.daynumber(), QDate(1899, 12, 30).daysTo(d));
        }
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("asint");
        QTest::addColumn<double>("asfloat");
        QTest::addColumn<QString>("intpartof");
        QTest::newRow("grouped") << "1,234,567" << qint64(1234567) << 1234567.0 << "1";
        // A dot followed by exactly three digits reads as grouping for textint (1234), yet
        // textfloat still returns 1.234; with one digit, as in 1.5, it is a decimal point.
        QTest::newRow("dot three digits") << "1.234" << qint64(1234) << 1.234 << "1";
        QTest::newRow("dot one digit") << "1.5" << qint64(1) << 1.5 << "1";
        QTest::newRow("two decimals") << "12.50" << qint64(12) << 12.5 << "12";
        QTest::newRow("grouped with point") << "1,234.56" << qint64(1234) << 1234.56 << "1";
        QTest::newRow("grouped with comma") << "1.234,5" << qint64(1234) << 1234.5 << "1";
        QTest::newRow("dots group") << "1.234.567" << qint64(1234567) << 1234567.0 << "1";
        QTest::newRow("decimal comma") << "1,5" << qint64(1) << 1.5 << "1";
        QTest::newRow("blanks around") << " 42 " << qint64(42) << 42.0 << "42";
        QTest::newRow("negative") << "-5" << qint64(-5) << -5.0 << "-5";
        // Empty text gives 0 and intpart "0"; text without a number, including "inf", gives 0, and
        // intpart returns it unchanged.
        QTest::newRow("empty") << "" << qint64(0) << 0.0 << "0";
        QTest::newRow("words") << "n/a" << qint64(0) << 0.0 << "n/a";
        QTest::newRow("infinity is no number") << "inf" << qint64(0) << 0.0 << "inf";
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(qint64, asint);
        QFETCH(double, asfloat);
        QFETCH(QString, intpartof);
        QCOMPARE(textint(text), asint);
        QCOMPARE(textfloat(text), asfloat);
        QCOMPARE(intpart(text), intpartof);
    }

    void sizetobytes_keys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bytes");  // the exact count
        // Units are powers of 1024: 1,5 GB is 1.5 × 1073741824 = 1610612736 and 12.50 MB is 12.5 ×
        // 1048576 = 13107200.
        QTest::newRow("decimal comma GB") << "1,5 GB" << QString::number(1610612736LL);
        QTest::newRow("two decimals MB") << "12.50 MB" << QString::number(13107200LL);
        QTest::newRow("grouped KB") << "1,234,567 KB" << QString::number(1234567LL * 1024);
        QTest::newRow("lower case unit") << "2kb" << QString::number(2048);
        QTest::newRow("bytes") << "512 B" << QString::number(512);
        QTest::newRow("no unit") << "77" << QString::number(77);
        // 3 PB is 3 shifted left by 50 bits and 910 TB is 910 × 2^40, checking that large counts
        // still fit the key.
        QTest::newRow("petabyte") << "3 PB" << QString::number(3LL << 50);
        QTest::newRow("above 909 TB") << "910 TB" << QString::number(910LL << 40);
        QTest::newRow("unreadable") << "lots" << QString::number(0);
    }
    void sizetobytes_keys()
    {
        QFETCH(QString, text);
        QFETCH(QString, bytes);
        const QString key = sizetobytes(text);
        // Each key must be 20 characters zero-padded on the left, so comparing keys as strings
        // orders them like the byte counts; unreadable text gives a key of zeros.
        QCOMPARE(key.size(), 20);
        QCOMPARE(key, bytes.rightJustified(20, u'0'));
    }

    void sizetobytes_sorts_as_numbers()
    {
        // Neighbours straddle unit boundaries, so key order must follow bytes even where the
        // smaller number carries the larger unit, e.g. 1023 B below 1 KB.
        const QStringList ascending = {"0 B",    "1023 B", "1 KB", "1,5 MB",   "999 GB",   "900 TB",
                                       "909 TB", "910 TB", "1 PB", "1,000 PB", "20,000 PB"};
        for (int i = 1; i < ascending.size(); ++i)
            QVERIFY2(sizetobytes(ascending[i - 1]) < sizetobytes(ascending[i]), qPrintable(ascending[i]));
    }

    void sizes_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<QString>("expected");
        // A value of exactly 1024 is not scaled, but 2048 becomes 2 KB; the number is
        // right-aligned to four characters, giving " 2.0" with decimals and "   2" without.
        QTest::newRow("bytes 2048") << "bytes"
                                    << "2048" << true << " 2.0 KB";
        QTest::newRow("bytes 1024 stays") << "bytes"
                                          << "1024" << true << "1024.0 B";
        QTest::newRow("bytes no decimal") << "bytes"
                                          << "2048" << false << "   2 KB";
        QTest::newRow("bytes grouped") << "bytes"
                                       << "1,234,567" << true << " 1.2 MB";
        QTest::newRow("bytes lone group") << "bytes"
                                          << "3,072" << true << " 3.0 KB";
        // Bytes are whole, so 512.7 is cut to 512; a negative value keeps its sign in front of the
        // padded magnitude.
        QTest::newRow("bytes are whole") << "bytes"
                                         << "512.7" << true << "512.0 B";
        QTest::newRow("bytes negative") << "bytes"
                                        << "-3072" << true << "- 3.0 KB";
        QTest::newRow("bytes petabytes") << "bytes"
                                         << "2251799813685248" << true << " 2.0 PB";
        // 2^61 bytes is 2048 PB: PB is the largest unit, so the count grows past 1024 instead of
        // scaling further.
        QTest::newRow("bytes beyond the table") << "bytes"
                                                << "2305843009213693952" << true << "2048.0 PB";
        // Empty or non-numeric text gives the bare string "0", without unit or padding.
        QTest::newRow("bytes empty") << "bytes"
                                     << "" << true << "0";
        QTest::newRow("bytes words") << "bytes"
                                     << "none" << true << "0";
        // fmtgb starts from gigabytes: 1234.5 / 1024 ≈ 1.21, shown with one decimal as " 1.2 TB",
        // whichever separator the input used for grouping.
        QTest::newRow("gb grouped point") << "gb"
                                          << "1,234.5" << true << " 1.2 TB";
        QTest::newRow("gb grouped comma") << "gb"
                                          << "1.234,5" << true << " 1.2 TB";
        QTest::newRow("gb small") << "gb"
                                  << "512" << true << "512.0 GB";
        QTest::newRow("gb fraction") << "gb"
                                     << "1.5" << true << " 1.5 GB";
        // fmtmb uses two decimals and no padding: 1234567 MB / 1024 / 1024 ≈ 1.177, shown as 1.18
        // TB.
        QTest::newRow("mb decimals") << "mb"
                                     << "512" << true << "512.00 MB";
        QTest::newRow("mb grouped") << "mb"
                                    << "1,234,567" << true << "1.18 TB";
        QTest::newRow("mb whole") << "mb"
                                  << "2048" << false << "2 GB";
        QTest::newRow("mb cut at decimals") << "mb"
                                            << "1,234.56" << true << "1.21 GB";
        // fmtmbshort divides once and uses a one-letter unit: 3000000 / 1024 = 2929.6875 gives
        // 2929.7G.
        QTest::newRow("mbshort one division") << "mbshort"
                                              << "3000000" << true << "2929.7G";
        QTest::newRow("mbshort small") << "mbshort"
                                       << "500" << false << "500M";
        QTest::newRow("mbshort empty") << "mbshort"
                                       << "" << false << "0";
    }
    void sizes()
    {
        QFETCH(QString, routine);
        QFETCH(QString, text);
        QFETCH(bool, decimals);
        QFETCH(QString, expected);
        const tformatsettings fs = english();
        QString got;
        // The routine column picks the function; any other name, here mbshort, falls through to
        // fmtmbshort.
        if (routine == "bytes")
            got = fmtbytes(text, decimals, fs);
        else if (routine == "gb")
            got = fmtgb(text, decimals, fs);
        else if (routine == "mb")
            got = fmtmb(text, decimals, fs);
        else
            got = fmtmbshort(text, decimals, fs);
        QCOMPARE(got, expected);
    }

    void sizes_from_numbers()
    {
        const tformatsettings fs = english();
        // The *val overloads take numbers and must match the text forms; NaN is formatted as "0".
        QCOMPARE(fmtbytesval(2048, fs), fmtbytes(u"2048", true, fs));
        QCOMPARE(fmtgbval(1536, fs), QStringLiteral(" 1.5 TB"));
        QCOMPARE(fmtmbval(2048, false, fs), QStringLiteral("2 GB"));
        QCOMPARE(fmtgbval(std::numeric_limits<double>::quiet_NaN(), fs), QStringLiteral("0"));
        tformatsettings comma = fs;
        // Only the decimal separator changes, turning 2.0 into 2,0 while the padding stays.
        comma.decimalseparator = u',';
        QCOMPARE(fmtbytes(u"2048", true, comma), QStringLiteral(" 2,0 KB"));
    }

    void groupdigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("expected");
        // Leading zeros are dropped, yet an all-zero input keeps one 0; the minus sign sits
        // outside the groups, so -123456 gets no separator after it.
        QTest::newRow("leading zeros") << "0001234567"
                                       << ","
                                       << "1,234,567";
        QTest::newRow("short") << "123"
                               << ","
                               << "123";
        QTest::newRow("four") << "1234"
                              << ","
                              << "1,234";
        QTest::newRow("zero kept") << "000"
                                   << ","
                                   << "0";
        QTest::newRow("fifteen") << "123456789012345"
                                 << ","
                                 << "123,456,789,012,345";
        QTest::newRow("dot groups") << "1234567"
                                    << "."
                                    << "1.234.567";
        QTest::newRow("negative") << "-1234567"
                                  << ","
                                  << "-1,234,567";
        QTest::newRow("negative short") << "-123456"
                                        << ","
                                        << "-123,456";
    }
    void groupdigits()
    {
        QFETCH(QString, text);
        QFETCH(QString, sep);
        QFETCH(QString, expected);
        tformatsettings fs = english();
        // Only the first character of the sep column becomes the group separator.
        fs.thousandseparator = sep.at(0);
        QCOMPARE(::groupdigits(text, fs), expected);
    }

    void durations()
    {
        // Hours may exceed 24 and two digits: 360000 s is 100 hours.
        QCOMPARE(secstohms(u"3725"), QStringLiteral("01:02:05"));
        QCOMPARE(secstohms(u"0"), QStringLiteral("00:00:00"));
        QCOMPARE(secstohms(u"360000"), QStringLiteral("100:00:00"));
        // The duration crosses midnight and the year end: 23:00 to 01:30:15 the next day is
        // 02:30:15; an empty end gives a null QString.
        QCOMPARE(durationhms(u"2019-12-31 23:00:00", u"2020-01-01 01:30:15"), QStringLiteral("02:30:15"));
        QCOMPARE(durationhms(u"2019-12-31 23:00:00", u""), QString());
        // Surplus minutes fold into hours: 1 h + 135 min = 03:15.
        QCOMPARE(hoursmins(1, 135), QStringLiteral("03:15"));
        QCOMPARE(hoursmins(0, 5), QStringLiteral("00:05"));
        // hundredths ignores grouping and drops the last two digits: 12345 / 100 = 123 and 1234567
        // / 100 = 12345.
        QCOMPARE(hundredths(u"12,345"), QStringLiteral("123"));
        QCOMPARE(hundredths(u"1.234.567"), QStringLiteral("12345"));
    }

    void fmtcell_formats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The int column is the cell format number; unlisted numbers return the text unchanged and
        // empty text stays empty.
        QTest::newRow("empty stays empty") << 9 << ""
                                           << "";
        QTest::newRow("unlisted format") << 1 << "abc"
                                         << "abc";
        QTest::newRow("2 bytes") << 2 << "2048"
                                 << " 2.0 KB";
        QTest::newRow("3 megabytes") << 3 << "512"
                                     << "512.00 MB";
        QTest::newRow("4 rate") << 4 << "1234"
                                << "1,234 KB/sec";
        QTest::newRow("5 regrouped") << 5 << "1.234.567"
                                     << "1,234,567";
        // Format 8 removes only the last extension.
        QTest::newRow("8 extension off") << 8 << "file.tar.gz"
                                         << "file.tar";
        QTest::newRow("9 day and time") << 9 << "2019-12-31 23:05:09"
                                        << "31 Dec   23:05:09";
        QTest::newRow("10 seconds") << 10 << "3725"
                                    << "01:02:05";
        QTest::newRow("13 gigabytes") << 13 << "2048"
                                      << " 2.0 TB";
        QTest::newRow("14 time") << 14 << "12/31/2019 11:05:09 PM"
                                 << "23:05";
        QTest::newRow("16 full") << 16 << "2019-01-05 07:05:09"
                                 << "5 Jan 2019  07:05:09";
        QTest::newRow("17 day time") << 17 << "2019-12-31 23:05:09"
                                     << "31 Dec 23:05";
        QTest::newRow("19 day") << 19 << "2019-12-31 23:05:09"
                                << "31 Dec";
        QTest::newRow("20 compact") << 20 << "20191231230509"
                                    << "31 Dec 23:05";
        QTest::newRow("21 date only") << 21 << "2019-12-31"
                                      << "31 Dec 2019";
        // Format 23 reads a count of days: 0.5 is 12 hours and 2.25 is 2 days and 6 hours;
        // non-numeric text is shown as given.
        QTest::newRow("23 part of a day") << 23 << "0.5"
                                          << "12:00";
        QTest::newRow("23 days") << 23 << "2.25"
                                 << "2d 06:00";
        QTest::newRow("23 not a number") << 23 << "soon"
                                         << "soon";
        // Format 26 takes the text after the first blank, without its extension, and gives an
        // empty string when there is no blank.
        QTest::newRow("26 after blank") << 26 << "ANR1234 file.txt"
                                        << "file";
        QTest::newRow("26 no blank") << 26 << "file.txt"
                                     << "";
        // A date format given unreadable text shows that text.
        QTest::newRow("unreadable date shown as is") << 16 << "never"
                                                     << "never";
        // Format 22 gives the age in days; format 25 adds that age in brackets after the date,
        // whose expected text uses the settings' short month name.
        QTest::newRow("22 days ago") << 22 << daysago(10, "yyyy-MM-dd 12:00:00") << "10";
        QTest::newRow("25 date and age")
            << 25 << daysago(3, "yyyy-MM-dd 12:00:00")
            << QDate::currentDate().addDays(-3).toString("d ") +
                   english().shortmonthnames[QDate::currentDate().addDays(-3).month() - 1] +
                   QDate::currentDate().addDays(-3).toString(" yyyy") + " (3)";
    }
    void fmtcell_formats()
    {
        QFETCH(int, format);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(fmtcell(format, text, english()), expected);
        // The QString and QStringView overloads must agree.
        QCOMPARE(fmtcell(format, QStringView(text), english()), expected);
    }

    void patterns_follow_settings()
    {
        tformatsettings fs = english();
        // '/' and ':' in patterns are replaced by the date and time separators, and month names
        // come from the settings, as the "dic" entry for December shows.
        fs.dateseparator = u'-';
        fs.timeseparator = u'.';
        fs.shortmonthnames[11] = QStringLiteral("dic");
        const tdatetime t = tdatetime::encode(2019, 12, 31, 23, 5, 9);
        QCOMPARE(formatdt(u"dd/mm/yyyy hh:nn:ss", t, fs), QStringLiteral("31-12-2019 23.05.09"));
        // mm right after an hour field means minutes, as nn does; am/pm switches to a 12-hour
        // clock with a lower-case marker.
        QCOMPARE(formatdt(u"h:mm am/pm", t, fs), QStringLiteral("11.05 pm"));
        // Quoted text is copied as is; dddd and mmmm give full day and month names.
        QCOMPARE(formatdt(u"dddd d mmmm yy 'at' hh", t, fs), QStringLiteral("Tuesday 31 December 19 at 23"));
        QCOMPARE(fmtcell(17, u"2019-12-31 23:05:09", fs), QStringLiteral("31 dic 23.05"));
        fs.shortdateformat = QStringLiteral("yyyy/mm/dd");
        fs.longtimeformat = QStringLiteral("hh:nn");
        // Pattern c joins the short date and long time formats with a space.
        QCOMPARE(formatdt(u"c", t, fs), QStringLiteral("2019-12-31 23.05"));
    }

    void locale_block_applies_to_a_copy_only()
    {
        // applylocale changes only the settings object it is given: the global viewer format keeps
        // its own parts, and fmtcell without settings still formats with it.
        const tformatsettings before = viewerformat();
        const tlocaleparts collector{QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh.nn.ss"), u'.', u'.'};
        tformatsettings local = viewerformat();
        const tlocaleparts mine = savelocale(local);
        applylocale(local, collector);
        QCOMPARE(savelocale(local), collector);
        QCOMPARE(savelocale(viewerformat()), mine);
        QCOMPARE(viewerformat().timeseparator, before.timeseparator);
        QCOMPARE(fmtcell(14, u"2019-12-31 23:05:09", local), QStringLiteral("23.05"));
        QCOMPARE(fmtcell(14, QStringLiteral("2019-12-31 23:05:09")), QStringLiteral("23:05"));
        // Applying the saved parts returns the copy to its starting state.
        applylocale(local, mine);
        QCOMPARE(savelocale(local), mine);
    }

    void platform_patterns()
    {
        QChar sep;
        // A Qt pattern becomes this code's form (MM to mm, mm to nn, AP to ampm) with '/' for the
        // date separator, and the separator found is reported through the pointer.
        QCOMPARE(platformpattern("dd.MM.yyyy", false, &sep), QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(sep, QChar(u'.'));
        QCOMPARE(platformpattern("h:mm:ss AP", true, &sep), QStringLiteral("h:nn:ss ampm"));
        QCOMPARE(sep, QChar(u':'));
        // fromlocale takes separators from a QLocale; German uses ',' for decimals and '.' for
        // groups and dates.
        const tformatsettings de = tformatsettings::fromlocale(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(de.decimalseparator, QChar(u','));
        QCOMPARE(de.thousandseparator, QChar(u'.'));
        QCOMPARE(de.dateseparator, QChar(u'.'));
    }
};

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(tst_format)
#include "tst_format.moc"
