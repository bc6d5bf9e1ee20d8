// The collector's history of one simulated server as the clock moves on:
// a new day takes the next ring slot, the past stays, a long pause starts
// the ring afresh; the quarter-hour block moves a sample a quarter hour.
#include "collector/history.h"
#include "collector/simserver.h"
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

class tst_collectorhistory : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    std::shared_ptr<tsimserver> sim;

private slots:
    void initTestCase()
    {
        QString why;
        const std::vector<tdemoserver> servers = createdemo(dir.path(), 7, &why);
        QVERIFY2(!servers.empty(), qPrintable(why));
        sim = tsimserver::open(QDir(dir.path()).filePath(servers.front().dbfile), &why);
        QVERIFY2(sim, qPrintable(why));
    }

    void newDayTakesTheNextSlot()
    {
        const QDateTime t0(QDate(2026, 3, 10), QTime(14, 0));
        int32_t rc = -1;
        const std::optional<trec365> a = thistorybook::dayseries(sim, QStringLiteral("d_nodecount"), t0, &rc);
        QVERIFY(a);
        QCOMPARE(rc, 0);
        const qint64 day0 = QDate(1899, 12, 30).daysTo(t0.date());
        QCOMPARE(a->nextfree, int((day0 % 729 + 1) % 729));
        QCOMPARE(a->dt[size_t(a->newest())], toole(t0));
        // the next day, then two days on: each day its slot, the past as it was
        const std::optional<trec365> b = thistorybook::dayseries(sim, QStringLiteral("d_nodecount"), t0.addDays(1));
        QVERIFY(b);
        QCOMPARE(b->nextfree, (a->nextfree + 1) % 729);
        QCOMPARE(std::floor(b->dt[size_t(b->newest())]), double(day0 + 1));
        const int yesterday = a->newest();
        QCOMPARE(b->dat[size_t(yesterday)], a->dat[size_t(yesterday)]);
        const int older = yesterday == 0 ? 728 : yesterday - 1;
        QCOMPARE(b->dat[size_t(older)], a->dat[size_t(older)]);
        QCOMPARE(b->dt[729], 0.0);
        const std::optional<trec365> c = thistorybook::dayseries(sim, QStringLiteral("d_nodecount"), t0.addDays(3));
        QVERIFY(c);
        QCOMPARE(c->nextfree, (a->nextfree + 3) % 729);
        QVERIFY(c->dt[size_t((a->nextfree + 1) % 729)] > 0);  // the day between is filled too
        // after more than the ring holds: a fresh ring ending on that day
        const QDateTime later = t0.addDays(900);
        const std::optional<trec365> d = thistorybook::dayseries(sim, QStringLiteral("d_nodecount"), later);
        QVERIFY(d);
        QCOMPARE(std::floor(d->dt[size_t(d->newest())]), double(QDate(1899, 12, 30).daysTo(later.date())));
        int dated = 0;
        for (int s : tringwalk::forward(*d)) {
            QVERIFY(d->dt[size_t(s)] <= toole(later));
            ++dated;
        }
        QCOMPARE(dated, 729);  // the server total has its whole past
    }

    void quarterHourMoves()
    {
        const QDateTime t0(QDate(2026, 3, 10), QTime(14, 7));
        const std::unique_ptr<tqhblock> a = tqhblock::decode(thistorybook::qhblock(sim, t0));
        QVERIFY(a);
        const std::unique_ptr<tqhblock> b = tqhblock::decode(thistorybook::qhblock(sim, t0.addSecs(15 * 60)));
        QVERIFY(b);
        QCOMPARE(b->ringindex, (a->ringindex + 1) % 1344);
        // the sample before the newest is the one that was newest
        const int was = (a->ringindex + 1343) % 1344;
        QCOMPARE(b->samples[size_t(was)].time, a->samples[size_t(was)].time);
        QCOMPARE(b->samples[size_t(was)].sessions, a->samples[size_t(was)].sessions);
        const int now = (b->ringindex + 1343) % 1344;
        QCOMPARE(b->samples[size_t(now)].time, toole(t0.addSecs(15 * 60)));
    }

    void keyIndexListsTheSeriesAskedFor()
    {
        const QDateTime t0(QDate(2026, 3, 10), QTime(14, 0));
        const QStringList nodes = [this] {
            QStringList out;
            const tsimresult r = sim->select(QStringLiteral("select node_name from nodes"));
            for (int i = 0; i < r.rows.rows(); ++i) out << r.rows.cell(0, i).trimmed();
            return out;
        }();
        QVERIFY(!nodes.isEmpty());
        for (const QString &n : nodes) QVERIFY(thistorybook::dayseries(sim, QStringLiteral("n_") + n, t0));
        const QStringList keys = thistorybook::keys(sim, QStringLiteral("N_"));  // any letter case
        for (const QString &n : nodes) QVERIFY2(keys.contains(QStringLiteral("n_") + n), qPrintable(n));
        QVERIFY(!keys.contains(QStringLiteral("d_nodecount")));
        // processes: as the server ran them, once each, whatever was asked before
        QVERIFY(thistorybook::dayseries(sim, QStringLiteral("p_EXPIRATION"), t0));
        const QStringList procs = thistorybook::keys(sim, QStringLiteral("P_"));
        QCOMPARE(procs.count(QStringLiteral("P_EXPIRATION")), 1);
        QVERIFY(procs.contains(QStringLiteral("MIGRATION#BACKUPPOOL")));
        for (const QString &k : procs) QVERIFY2(!k.startsWith(QLatin1String("p_")), qPrintable(k));
    }
};

QTEST_MAIN(tst_collectorhistory)
#include "tst_collectorhistory.moc"
