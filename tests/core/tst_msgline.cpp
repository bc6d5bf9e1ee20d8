// The message line of the monitor console taken apart: where the number
// starts, the three parts, the severity, the time in the collector's
// conventions and the activity log around it.
#include "core/msgline.h"
#include <QtTest>

// Registers tlocaleparts with the meta-type system so that time_data can use it as a test column.
Q_DECLARE_METATYPE(tlocaleparts)

class tst_msgline : public QObject
{
    Q_OBJECT
private slots:
    // offset is where msgnumberoffset places the message number: after one leading blank and
    // twenty characters of date and time, 21. When an ANR number follows an earlier ANE number,
    // the ANR one is chosen, giving 35 and pushing the ANE text into when.
    void parts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("severity");
        QTest::newRow("server message") << " 12/13/2026 10:04:17 ANR8359E Media fault detected on volume A1." << 21
                                        << "12/13/2026 10:04:17 "
                                        << "ANR8359E"
                                        << "Media fault detected on volume A1." << QChar(u'E');
        QTest::newRow("client message") << " 12/13/2026 10:04:17 ANE4987E Error processing '/x'." << 21
                                        << "12/13/2026 10:04:17 "
                                        << "ANE4987E"
                                        << "Error processing '/x'." << QChar(u'E');
        QTest::newRow("server number first")
            << " 12/13/2026 10:04:17 ANE4961I from ANR2017I" << 35 << "12/13/2026 10:04:17 ANE4961I from "
            << "ANR2017I"
            << "" << QChar(u'I');
        QTest::newRow("number at the end") << " 12/13/2026 10:04:17 ANR0525W" << 21 << "12/13/2026 10:04:17 "
                                           << "ANR0525W"
                                           << "" << QChar(u'W');
        // Without a recognised number, parts fall back to fixed positions from offset 0. number
        // takes eight characters, and text starts one character after it, which drops the "e" of
        // "ended". The severity is the eighth character, a blank here.
        QTest::newRow("no number") << "Session ended abnormally" << 0 << ""
                                   << "Session "
                                   << "nded abnormally" << QChar(u' ');
        // An ANR with no blank before it is not taken as a number, so the same fixed split applies
        // and the severity is the digit '4'.
        QTest::newRow("ANR without a blank before it") << "xANR1234E text" << 0 << ""
                                                       << "xANR1234"
                                                       << " text" << QChar(u'4');
    }
    void parts()
    {
        QFETCH(QString, line);
        QFETCH(int, offset);
        QFETCH(QString, when);
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QChar, severity);
        QCOMPARE(msgnumberoffset(line), qsizetype(offset));
        const tmsgparts p = msgparts(line);
        QCOMPARE(p.when, when);
        QCOMPARE(p.number, number);
        QCOMPARE(p.text, text);
        QCOMPARE(msgseverity(line), severity);
    }

    void textcut()
    {
        const QString line = QStringLiteral(" 12/13/2026 10:04:17 ANR2017I ") + QString(300, u'x');
        // The text part is cut to 256 characters even though 300 follow the number.
        QCOMPARE(msgparts(line).text.size(), 256);
    }

    // The collector's conventions, not the viewer's.
    void time_data()
    {
        // The same instant must be read month-first with slashes and day-first with dots.
        // Single-digit fields are accepted under the short patterns, and a line with no readable
        // time gives no value.
        QTest::addColumn<QString>("line");
        QTest::addColumn<tlocaleparts>("conv");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime t(QDate(2026, 3, 4), QTime(9, 5, 7));
        QTest::newRow("month first") << " 03/04/2026 09:05:07 ANR0406I x"
                                     << tlocaleparts{"mm/dd/yyyy", "hh:nn:ss", u'/', u':'} << t;
        QTest::newRow("day first, dots") << " 04.03.2026 09:05:07 ANR0406I x"
                                         << tlocaleparts{"dd/mm/yyyy", "hh:nn:ss", u'.', u':'} << t;
        QTest::newRow("short fields") << " 4-3-2026 9:05:07 ANR0406I x"
                                      << tlocaleparts{"d/m/yyyy", "h:nn:ss", u'-', u':'} << t;
        QTest::newRow("unreadable") << " yesterday ANR0406I x" << tlocaleparts{"mm/dd/yyyy", "hh:nn:ss", u'/', u':'}
                                    << QDateTime();
    }
    void time()
    {
        QFETCH(QString, line);
        QFETCH(tlocaleparts, conv);
        QFETCH(QDateTime, expected);
        const auto t = msgtime(line, conv);
        QCOMPARE(t.has_value(), expected.isValid());
        if (t) QCOMPARE(*t, expected);
    }

    void around()
    {
        // The window runs from five minutes before to five minutes after the given time and rolls
        // into the next day and year: 23:57 on a year's last day gives 23:52 to 00:02 on the first
        // day of the next.
        QCOMPARE(actlogaround(QDateTime(QDate(2026, 12, 31), QTime(23, 57, 0))),
                 QStringLiteral("q act begind=12/31/2026 begint=23:52 endd=01/01/2027 endt=00:02"));
    }
};

QTEST_MAIN(tst_msgline)
#include "tst_msgline.moc"
