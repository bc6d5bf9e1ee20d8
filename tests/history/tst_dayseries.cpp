// Day series and quarter-hour blocks as they travel, the ring walks, and
// what the charts make of a series, on small hand-built records.
#include "core/dayseries.h"
#include "history/myline.h"
#include "history/series.h"
#include "history/trendwindow.h"
#include <QtEndian>
#include <QtTest>
#include <cstring>

namespace {
// Whole days since 30 December 1899, the OLE date count the records use, so ole(1899, 12, 31) is
// 1.0 and the time of day is zero.
double ole(int y, int m, int d) { return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

// Reads a little-endian int32 at a byte offset, so the layout checks below hold whatever the host
// byte order.
int32_t i32at(const QByteArray &b, int off) { return qFromLittleEndian<int32_t>(b.constData() + off); }
double f64at(const QByteArray &b, int off)
{
    // The eight bytes are read as a little-endian integer and their bits copied into a double;
    // memcpy avoids reading the buffer through a double pointer.
    const quint64 u = qFromLittleEndian<quint64>(b.constData() + off);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// A full ring: slot s holds the day `newestday - age` where age counts back
// from the newest slot; value = 100 + slot unless given.
trec365 fullring(int nextfree, double newestday)
{
    trec365 r;
    r.nextfree = nextfree;
    // The fill starts at the newest slot and walks back, so nextfree 1 puts the newest day in slot
    // 0, the next older in slot ring365 - 1, and so on.
    int slot = r.newest();
    for (int age = 0; age < ring365; ++age) {
        // The half day keeps every date above zero, so no slot is taken for empty, and floor()
        // still gives the whole day.
        r.dt[size_t(slot)] = newestday - age + 0.5;
        r.dat[size_t(slot)] = 100 + slot;
        // Stepping back from slot 0 wraps to the last ring slot.
        slot = slot == 0 ? ring365 - 1 : slot - 1;
    }
    return r;
}

// Collects a walk's slots in the order it yields them, so tests can compare the sequence.
std::vector<int> walked(const tringwalk &w)
{
    std::vector<int> v;
    for (int s : w) v.push_back(s);
    return v;
}
}  // namespace

class tst_dayseries : public QObject
{
    Q_OBJECT
private slots:
    // The day-series layout: nextfree as int32 at 0, then 730 doubles for dt from byte 8, then 730
    // int32 values for dat, 8 + 730 × 8 + 730 × 4 = 8768 bytes.
    void daySeriesBytes()
    {
        trec365 r;
        r.nextfree = 5;
        r.dt[0] = 45000.5;
        r.dat[0] = -3;
        r.dt[728] = 44999.25;
        r.dat[728] = 123456;
        const QByteArray b = r.encode();
        QCOMPARE(b.size(), 8768);
        QCOMPARE(i32at(b, 0), 5);
        QCOMPARE(f64at(b, 8), 45000.5);
        QCOMPARE(f64at(b, 8 + 728 * 8), 44999.25);
        // dat starts at 8 + 730 × 8 = 5848.
        QCOMPARE(i32at(b, 5848), -3);
        QCOMPARE(i32at(b, 5848 + 728 * 4), 123456);
        // dt[729] was never set and encodes as 0.0 at byte 5840.
        QCOMPARE(f64at(b, 8 + 729 * 8), 0.0);
        const std::optional<trec365> back = trec365::decode(b);
        QVERIFY(back);
        QCOMPARE(back->nextfree, 5);
        QCOMPARE(back->dat[728], 123456);
        QCOMPARE(back->dt[0], 45000.5);
    }

    // Any size but exactly 8768 must be refused, including the byte size of a quarter-hour block.
    void daySeriesWrongSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("one short") << 8767;
        QTest::newRow("one over") << 8769;
        QTest::newRow("quarter-hour block") << 1252392;
    }
    void daySeriesWrongSize()
    {
        QFETCH(int, size);
        QString why;
        // The bytes are 0x01 rather than zero, so the refusal rests on the size alone.
        QVERIFY(!trec365::decode(QByteArray(size, '\1'), &why));
        // The reason given must name the size that was offered.
        QVERIFY(why.contains(QString::number(size)));
    }

    // Quarter-hour layout: 100 pool names of 51 bytes each (a length byte, then up to 50
    // characters), ringindex as int32 at 5152, then 1344 samples of 928 bytes from 5160; 5160 +
    // 1344 × 928 = 1252392.
    void quarterHourBytes()
    {
        auto q = std::make_unique<tqhblock>();
        q->pools[0] = QStringLiteral("DISKPOOL");
        // On encode, the length byte at 99 × 51 = 5049 becomes 50 and the rest of the name is
        // dropped.
        q->pools[99] = QString(60, u'X');  // cut at 50
        q->ringindex = 1343;
        tqhsample &s = q->samples[2];
        s.sessions = 17;
        s.logpct = 42;
        s.archlogpct = 7;
        s.util[0] = 81;
        s.util[99] = 9;
        s.migr[0] = 64;
        s.migr[99] = 8;
        s.time = 45000.75;
        const QByteArray b = q->encode();
        QCOMPARE(b.size(), 1252392);
        // The length byte of pool 0, then its eight characters at bytes 1 to 8.
        QCOMPARE(int(quint8(b[0])), 8);
        QCOMPARE(b.mid(1, 8), QByteArray("DISKPOOL"));
        QCOMPARE(int(quint8(b[99 * 51])), 50);
        QCOMPARE(i32at(b, 5152), 1343);
        // Sample 2 starts at 5160 + 2 × 928 = 7016. In a sample, sessions, logpct and archlogpct
        // come first; 100 util values start at 112 and 100 migr values at 516, and the time is a
        // double at 920.
        const int at = 5160 + 2 * 928;
        QCOMPARE(i32at(b, at), 17);
        QCOMPARE(i32at(b, at + 4), 42);
        QCOMPARE(i32at(b, at + 8), 7);
        QCOMPARE(i32at(b, at + 112), 81);
        QCOMPARE(i32at(b, at + 112 + 99 * 4), 9);
        QCOMPARE(i32at(b, at + 516), 64);
        QCOMPARE(i32at(b, at + 516 + 99 * 4), 8);
        QCOMPARE(f64at(b, at + 920), 45000.75);
        const std::unique_ptr<tqhblock> back = tqhblock::decode(b);
        QVERIFY(back);
        QCOMPARE(back->pools[0], QStringLiteral("DISKPOOL"));
        QCOMPARE(back->pools[99], QString(50, u'X'));
        // A pool that was never named comes back as an empty string.
        QCOMPARE(back->pools[1], QString());
        QCOMPARE(back->samples[2].migr[99], 8);
        QCOMPARE(back->samples[2].time, 45000.75);
        // One byte short of the full block is refused.
        QVERIFY(!tqhblock::decode(b.left(1252391)));
    }

    void ringWalks_data()
    {
        // backward(r, n) yields n slots, newest first; the newest slot is the one before nextfree.
        QTest::addColumn<int>("nextfree");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("expect");
        QTest::newRow("nextfree 0: newest in 728") << 0 << 3 << QList<int>{728, 727, 726};
        // nextfree 1 puts the newest day in slot 0, so the walk wraps to 728 and stops after seven
        // slots at 723.
        QTest::newRow("nextfree 1: 7 days reach round to 723") << 1 << 7 << QList<int>{0, 728, 727, 726, 725, 724, 723};
        QTest::newRow("middle of the ring") << 400 << 2 << QList<int>{399, 398};
    }
    void ringWalks()
    {
        QFETCH(int, nextfree);
        QFETCH(int, n);
        QFETCH(QList<int>, expect);
        // fullring dates every slot, so the walk skips none.
        const trec365 r = fullring(nextfree, 45000);
        const std::vector<int> got = walked(tringwalk::backward(r, n));
        QCOMPARE(QList<int>(got.begin(), got.end()), expect);
    }

    void forwardWalkNeverUsesSlot729()
    {
        // The forward walk runs oldest first, from nextfree round to the slot before it; nextfree
        // 0 ends on 728.
        for (int nextfree : {0, 1, 700, 728}) {
            trec365 r = fullring(nextfree, 45000);
            r.dt[729] = 99999;  // dated, but in no ring position
            const std::vector<int> got = walked(tringwalk::forward(r));
            QCOMPARE(int(got.size()), 729);
            QCOMPARE(got.front(), nextfree);
            QCOMPARE(got.back(), nextfree == 0 ? 728 : nextfree - 1);
            // Slot 729 is dated here but must never be yielded.
            QVERIFY(std::find(got.begin(), got.end(), 729) == got.end());
            // oldest first: dates ascending
            for (size_t i = 1; i < got.size(); ++i) QVERIFY(r.dt[size_t(got[i])] > r.dt[size_t(got[i - 1])]);
        }
    }

    void emptySlotsCountButAreSkipped()
    {
        // dt 0 and dt -1 both mark a slot as empty.
        trec365 r = fullring(10, 45000);
        r.dt[8] = 0;
        r.dt[7] = -1;
        // Five slots back from the newest are 9, 8, 7, 6 and 5; the empty slots 8 and 7 use up two
        // of the five but are not yielded.
        const std::vector<int> got = walked(tringwalk::backward(r, 5));
        QCOMPARE(QList<int>(got.begin(), got.end()), (QList<int>{9, 6, 5}));
        const std::vector<int> fwd = walked(tringwalk::forward(r));
        // 729 ring slots less the two empty ones.
        QCOMPARE(int(fwd.size()), 727);
    }

    void quarterHourWalkWraps()
    {
        auto q = std::make_unique<tqhblock>();
        // The walk starts at ringindex and wraps from 1343 to 0; only four samples are dated, so
        // only these four are yielded.
        q->ringindex = 1342;
        for (int i : {1342, 1343, 0, 1}) q->samples[size_t(i)].time = 45000 + i;
        const std::vector<int> got = walked(tringwalk::forward(*q));
        QCOMPARE(QList<int>(got.begin(), got.end()), (QList<int>{1342, 1343, 0, 1}));
    }

    void compactKeepsValuesDropsUndated()
    {
        trec365 r;
        r.nextfree = 727;
        r.dt[727] = 100;
        r.dat[727] = 5;
        r.dt[728] = 101;
        r.dat[728] = 0;
        r.dt[0] = 102;
        r.dat[0] = -4;
        r.dt[1] = 0;
        r.dat[1] = 77;
        r.dt[2] = 104;
        r.dat[2] = 9;
        const trec365 c = compact365(r);
        QCOMPARE(c.nextfree, 4);
        QCOMPARE(c.dt[0], 100.0);
        QCOMPARE(c.dat[1], 0);
        QCOMPARE(c.dat[2], -4);
        QCOMPARE(c.dt[3], 104.0);
        QCOMPARE(c.dat[3], 9);
        QCOMPARE(c.dt[4], 0.0);
    }

    void miniChartPoints_data()
    {
        QTest::addColumn<bool>("megs");
        QTest::addColumn<QList<int>>("expect");
        QTest::newRow("MB flag Y") << true << QList<int>{2, 3};
        QTest::newRow("as stored") << false << QList<int>{2560, 3584};
    }
    void miniChartPoints()
    {
        QFETCH(bool, megs);
        QFETCH(QList<int>, expect);
        trec365 r;
        r.nextfree = 4;
        r.dt[0] = 10, r.dat[0] = 2560;
        r.dt[1] = 11, r.dat[1] = 0;
        r.dt[2] = 12, r.dat[2] = -7;
        r.dt[3] = 13, r.dat[3] = 3584;
        QList<int> got;
        for (const tminipoint &p : minipoints(r, megs)) got << p.value;
        QCOMPARE(got, expect);
    }

    void detailChartMegabytes()
    {
        trec365 r = fullring(0, ole(2024, 5, 20));
        r.dat[728] = 2560;
        r.dat[727] = 3584;
        const tmaxichart c = maxichart(r, true, 6, false, 0);
        QCOMPARE(c.dat365.datpoi, 7);
        QCOMPARE(c.dat365.dat[0], 2.5);  // newest first
        QCOMPARE(c.dat365.dat[1], 3.5);
        QCOMPARE(c.points.back().value, 2.5);  // plotted oldest first
        // Date labels are padded with five leading spaces.
        QCOMPARE(c.points.back().label, QStringLiteral("     20 May"));
    }

    void detailChartSpanAndGaps()
    {
        // nextfree 1: a 7-day span is slot 0 and 728 down to 723; a day
        // without value is a gap but still one of the seven
        trec365 r = fullring(1, ole(2024, 5, 20));
        r.dat[727] = 0;
        // Values are 100 + slot, so slot 728 reads 828. Slot 727 is dropped for its 0, so dat[2]
        // is slot 726 and the six entries end at slot 723.
        const tmaxichart c = maxichart(r, false, 6, false, 0);
        QCOMPARE(c.dat365.datpoi, 6);
        QCOMPARE(c.dat365.dat[0], 100.0);  // slot 0
        QCOMPARE(c.dat365.dat[1], 828.0);  // slot 728
        QCOMPARE(c.dat365.dat[5], 823.0);  // slot 723
    }

    void detailChartWeekendBars()
    {
        // 18 and 19 May 2024 are a Saturday and a Sunday
        const trec365 r = fullring(0, ole(2024, 5, 20));
        const tmaxichart c = maxichart(r, false, 6, false, 0);
        QCOMPARE(int(c.points.size()), 7);
        QList<bool> weekend;
        for (const tmaxipoint &p : c.points) weekend << p.weekend;
        QCOMPARE(weekend, (QList<bool>{false, false, false, false, true, true, false}));
    }

    void trendFromSlope_data()
    {
        QTest::addColumn<int>("oldest");
        QTest::addColumn<int>("newest");
        QTest::addColumn<QList<double>>("trend");
        QTest::newRow("rising 30 a month") << 100 << 130 << QList<double>{160, 190, 220};
        QTest::newRow("falling below 0 is 0") << 130 << 40 << QList<double>{0, 0, 0};
        QTest::newRow("falling") << 200 << 170 << QList<double>{140, 110, 80};
    }
    void trendFromSlope()
    {
        QFETCH(int, oldest);
        QFETCH(int, newest);
        QFETCH(QList<double>, trend);
        trec365 r;
        r.nextfree = 31;
        const double today = ole(2024, 3, 31);
        r.dt[0] = today - 30;
        r.dat[0] = oldest;
        r.dt[30] = today;
        r.dat[30] = newest;
        // Both days fall within the span, so datpoi is 2.
        const tmaxichart c = maxichart(r, false, 4, false, 3);  // 1 month span, 3 months trend
        QCOMPARE(c.dat365.datpoi, 2);
        QList<double> got;
        for (const tmaxipoint &p : c.trend) got << p.value;
        QCOMPARE(got, trend);
        // calendar months on from the newest day
        QCOMPARE(QDate(1899, 12, 30).addDays(qint64(c.trend[0].dt)), QDate(2024, 4, 30));
        // The trend steps by calendar months from 31 March; April has no 31st, so the first step
        // lands on 30 April.
        QCOMPARE(QDate(1899, 12, 30).addDays(qint64(c.trend[1].dt)), QDate(2024, 5, 31));
        // The axis top is 1.1 times the largest plotted value: for the rising row, max(100, 130,
        // 160, 220) = 220, giving 242.
        const double largest = std::max({double(oldest), double(newest), trend.first(), trend.last()});
        QCOMPARE(c.axismax, 1.1 * largest);
    }

    void singlePointRepeatsInTrend()
    {
        trec365 r;
        r.nextfree = 1;
        r.dt[0] = ole(2024, 1, 10);
        r.dat[0] = 55;
        const tmaxichart c = maxichart(r, false, 0, false, 2);
        QCOMPARE(c.slope, 0);
        QCOMPARE(int(c.trend.size()), 2);
        QCOMPARE(c.trend[0].value, 55.0);
        QCOMPARE(c.trend[1].value, 55.0);
    }

    void emptySeriesAxisAt100()
    {
        const tmaxichart c = maxichart(trec365{}, false, 0, false, 3);
        QCOMPARE(c.dat365.datpoi, 0);
        QVERIFY(c.points.empty() && c.trend.empty());
        QCOMPARE(c.axismax, 100.0);
    }

    void monthlyAverage()
    {
        // 10 March to 20 May: May (newest) and April are closed, March (the
        // oldest) is never shown
        trec365 r;
        int slot = 0;
        for (QDate d(2024, 3, 10); d <= QDate(2024, 5, 20); d = d.addDays(1), ++slot) {
            r.dt[size_t(slot)] = ole(d.year(), d.month(), d.day());
            r.dat[size_t(slot)] = d.month() == 4 ? (d.day() <= 15 ? 10 : 21) : 1000;
        }
        r.nextfree = slot;
        const tmaxichart c = maxichart(r, false, 0, true, 0);
        // May closes when April's first slot comes; April when March's does
        QCOMPARE(c.dat365.datpoi, 2);
        QCOMPARE(c.dat365.dat[0], 1000.0);
        QCOMPARE(c.dat365.dat[1], double((15 * 10 + 15 * 21) / 30));  // trunc(465 / 30) = 15
        // A monthly entry is dated on the first of its month.
        QCOMPARE(c.dat365.dt[1], ole(2024, 4, 1));
        QCOMPARE(c.points.front().label, QStringLiteral("     Apr-24"));
        // a span inside one month shows nothing
        QCOMPARE(maxichart(r, false, 6, true, 0).dat365.datpoi, 0);
    }

    void monthSummary()
    {
        t24monthsum s;
        s.clear(QDate(2015, 7, 14));
        QCOMPARE(s.txt[23], QStringLiteral("7-2015"));
        QCOMPARE(s.txt[0], QStringLiteral("8-2013"));
        trec365 a;
        a.nextfree = 5;
        a.dt[0] = ole(2013, 1, 5), a.dat[0] = 30;  // 30 months back: month 0
        a.dt[1] = ole(2013, 8, 5), a.dat[1] = 10;  // 23 months back
        a.dt[2] = ole(2015, 7, 1), a.dat[2] = 0;   // counted in the sum, not in the days
        a.dt[3] = ole(2015, 7, 2), a.dat[3] = 9;
        a.dt[4] = ole(2015, 8, 1), a.dat[4] = 500;  // a later month: left out
        s.add(a);
        QCOMPARE(s.value[0], 20);
        QCOMPARE(s.value[23], 9);
        QCOMPARE(s.value[22], 0);
        s.add(a);  // a second series adds its averages
        QCOMPARE(s.value[0], 40);
        QCOMPARE(s.value[23], 18);
    }

    void yScaleSteps_data()
    {
        QTest::addColumn<qint64>("maxy");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("step");
        QTest::newRow("37 in 10 steps") << qint64(37) << 10 << 5;
        QTest::newRow("0") << qint64(0) << 10 << 1;
        QTest::newRow("100 fixed") << qint64(100) << 10 << 10;
        QTest::newRow("51 in 5 steps") << qint64(51) << 5 << 20;
        QTest::newRow("top of the table") << qint64(500000000) << 10 << 50000000;
        QTest::newRow("beyond the table") << qint64(600000000) << 10 << 100000000;
    }
    void yScaleSteps()
    {
        QFETCH(qint64, maxy);
        QFETCH(int, steps);
        QFETCH(int, step);
        QCOMPARE(yscalefor(maxy, steps).step, step);
    }

    void libraryVolumes()
    {
        trec365 scratch, priv;
        scratch.nextfree = 3;
        priv.nextfree = 3;
        for (int i = 0; i < 3; ++i) scratch.dt[size_t(i)] = priv.dt[size_t(i)] = 100 + i;
        scratch.dat = {10, 11, 12};
        priv.dat = {196611, 0, 2 * 65536 + 5};  // 3 x 65536 + 3; nothing; 2 data, 5 database
        const std::vector<tfloodpoint> pts = floodpoints(scratch, priv);
        QCOMPARE(int(pts.size()), 2);
        QCOMPARE(pts[0].scratch, 10);
        QCOMPARE(pts[0].scratch + pts[0].dbbackup, 13);
        QCOMPARE(pts[0].scratch + pts[0].dbbackup + pts[0].data, 16);
        QCOMPARE(pts[1].dt, 102.0);
        QCOMPARE(pts[1].dbbackup, 5);
        QCOMPARE(pts[1].data, 2);
    }

    void processLists()
    {
        const std::array<QStringList, 6> e =
            processentries({QStringLiteral("MIGRATION#DISKPOOL"), QStringLiteral("RECLAMATION#TAPEPOOL offsite 12"),
                            QStringLiteral("ORECLAMATION#COPYPOOL x"), QStringLiteral("STGPOOL BACKUP#DISKPOOL"),
                            QStringLiteral("PROTECT STGPOOL#CONTPOOL"), QStringLiteral("P_EXPIRATION"), QString()});
        QCOMPARE(e[0], QStringList{QStringLiteral("DISKPOOL")});
        QCOMPARE(e[1], QStringList{QStringLiteral("TAPEPOOL")});
        QCOMPARE(e[2], QStringList{QStringLiteral("COPYPOOL")});
        QCOMPARE(e[3], QStringList{QStringLiteral("DISKPOOL")});
        QCOMPARE(e[4], QStringList{QStringLiteral("CONTPOOL")});
        QCOMPARE(e[5], QStringList{QStringLiteral("EXPIRATION")});
        // A list's keyhead, ending in '#', plus a stored pool rebuilds the full key.
        QCOMPARE(QString::fromLatin1(proclists[1].keyhead) + e[1].first(), QStringLiteral("RECLAMATION#TAPEPOOL"));
    }

    void summedLine()
    {
        trec365 a, b;
        a.dt[0] = 100.2, a.dat[0] = 5;
        a.dt[1] = 100.9, a.dat[1] = 7;  // same day as the slot before: once
        a.dt[2] = 101.5, a.dat[2] = 3;
        b.dt[0] = 101.1, b.dat[0] = 10;  // the same day on another server adds up
        b.dt[1] = 102.1, b.dat[1] = 0;   // no value
        b.dt[5] = 99.5, b.dat[5] = 1;
        const std::vector<trec365> recs{a, b};
        const auto pts = summedpoints(recs);
        QCOMPARE(int(pts.size()), 3);
        QCOMPARE(pts[0], (std::pair<double, qint64>(100, 5)));
        QCOMPARE(pts[1], (std::pair<double, qint64>(101, 13)));
        QCOMPARE(pts[2], (std::pair<double, qint64>(99, 1)));
    }
};

// QTEST_MAIN builds the main() that runs every private slot in order, each _data function just
// before its test.
QTEST_MAIN(tst_dayseries)
#include "tst_dayseries.moc"
