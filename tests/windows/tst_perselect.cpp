// The period selector: the first period, quick choices, both renderings and
// the longest period a window accepts.
#include "core/prompts.h"
#include "windows/perselect.h"
#include <QComboBox>
#include <QDateEdit>
#include <QtTest>

namespace {
// Checks the period selector against fixed clock times: the first 24-hour period of a new selector
// as SQL-style text, the quick choices as text with begin and end dates and times, and the check
// on the longest allowed span. recordingprompter collects each message box as "caption|text", and
// its question always answers no. setprompter installs it before the selector is built and removes
// it at the end, so the over-maximum warning can be compared as a list.
class recordingprompter : public tprompter
{
public:
    QStringList boxes;
    void msgbox(const QString &text, const QString &caption) override { boxes << caption + u'|' + text; }
    bool question(const QString &, const QString &) override { return false; }
};

// ISO text without an offset, so the QDateTime is in local time.
QDateTime at(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }
}  // namespace

class tst_perselect : public QObject
{
    Q_OBJECT
private slots:
    void creation_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("period");
        // The period ends on a full hour and starts 24 hours earlier: at 14:20 it ends at 15:00
        // the same day.
        QTest::newRow("afternoon") << at("2026-03-10T14:20:00")
                                   << " between '2026-03-09 15:00:00' and '2026-03-10 15:00:00'";
        // At 23:30 the end falls back to 23:00 of the same day instead of moving into the next
        // day.
        QTest::newRow("23:30 stays today")
            << at("2026-03-10T23:30:00") << " between '2026-03-09 23:00:00' and '2026-03-10 23:00:00'";
        // Five past midnight ends at 01:00, so the start crosses into the previous month.
        QTest::newRow("midnight") << at("2026-03-01T00:05:00")
                                  << " between '2026-02-28 01:00:00' and '2026-03-01 01:00:00'";
    }
    void creation()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, period);
        Tperselect_f p(nullptr, now);
        QCOMPARE(p.period(), period);
        QCOMPARE(p.periodhours(), 24);
    }

    void quick_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("act");
        QTest::addColumn<int>("length");
        // At 03:10 the six hours end at 04:00 and start at 22:00 the day before; dates come as
        // month/day/year.
        QTest::newRow("6 hours at 03:10")
            << at("2026-03-10T03:10:00") << 6 << " begind=03/09/2026 begint=22:00 endd=03/10/2026 endt=04:00" << 6;
        QTest::newRow("48 hours") << at("2026-03-10T12:00:00") << 48
                                  << " begind=03/08/2026 begint=13:00 endd=03/10/2026 endt=13:00" << 48;
        // As with the first period at 23:30, 23:40 ends at 23:00 of the same day, and 72 hours
        // reaches back into the previous year.
        QTest::newRow("72 hours at 23:40")
            << at("2026-01-02T23:40:00") << 72 << " begind=12/30/2025 begint=23:00 endd=01/02/2026 endt=23:00" << 72;
        QTest::newRow("12 hours") << at("2026-03-10T20:59:00") << 12
                                  << " begind=03/10/2026 begint=09:00 endd=03/10/2026 endt=21:00" << 12;
    }
    void quick()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, hours);
        QFETCH(QString, act);
        QFETCH(int, length);
        // Built five days before now, so every expected value comes from the now passed to quick
        // and not from the construction time.
        Tperselect_f p(nullptr, now.addDays(-5));
        p.quick(hours, now);
        QCOMPARE(p.periodact(), act);
        QCOMPARE(p.periodhours(), length);
        // Each quick end sits on a full hour.
        QCOMPARE(p.stop().time().minute(), 0);
    }

    void overmax_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("box");
        // 168 hours is 7 days, so 8 days is refused with one info box.
        QTest::newRow("8 days against 168 hours") << 8 << 168 << "Info|Sorry, you can select 7 days maximum";
        // A span of exactly the limit passes and shows no box.
        QTest::newRow("7 days against 168 hours") << 7 << 168 << "";
        // 744 hours gives the 31-day message, since 744 / 24 = 31.
        QTest::newRow("32 days against 31 days") << 32 << 744 << "Info|Sorry, you can select 31 days maximum";
    }
    void overmax()
    {
        QFETCH(int, days);
        QFETCH(int, limit);
        QFETCH(QString, box);
        recordingprompter rec;
        setprompter(&rec);
        Tperselect_f p(nullptr, at("2026-03-10T10:00:00"));
        // The span is set by moving the start date back from the end date.
        p.fromdatepick->setDate(p.todatepick->date().addDays(-days));
        QCOMPARE(p.overmaxperiod(limit), !box.isEmpty());
        QCOMPARE(rec.boxes, box.isEmpty() ? QStringList() : QStringList{box});
        setprompter(nullptr);
    }
};

QTEST_MAIN(tst_perselect)
#include "tst_perselect.moc"
