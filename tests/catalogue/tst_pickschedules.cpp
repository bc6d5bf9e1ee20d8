// "Select client schedule" on a demo domain: every schedule of the domain
// with its number of clients, nothing ticked at first, the ticked names
// joined; a domain name with a quote stays a name.
#include "common/democollector.h"
#include "windows/headgrid.h"
#include "windows/pickschedules.h"
#include <QTemporaryDir>
#include <QtTest>

// Runs the schedule picker against a demo collector. initTestCase starts the collector, logs a
// viewer on in a temporary home and keeps the first server for both tests. standard compares the
// picker's grid with schedule and client counts asked of the collector directly, then ticks the
// first two rows and expects their names joined by a comma. quoteddomain passes a domain holding
// quotes and expects an empty grid, because the whole text has to stay one name.
class tst_pickschedules : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    QString server;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        const QStringList servers = collector.viewerlogon(home.path());
        QVERIFY(!servers.isEmpty());
        server = servers.first();
    }

    void standard()
    {
        const QStringList names = collector.run(
            server, QStringLiteral("select schedule_name from client_schedules where domain_name='SERVERS'"));
        // At least two schedules are needed so that rows 0 and 1 can both be ticked below.
        QVERIFY2(names.size() >= 2, "the demo domain has too few schedules");
        Tgetselgrid_f d(QStringLiteral("SERVERS"), server, 0);
        QString why;
        QVERIFY2(d.fill(&why), qPrintable(why));
        QCOMPARE(d.windowTitle(), QStringLiteral("Select client schedule"));
        auto *m = d.hg->model();
        QCOMPARE(m->visiblerows(), int(names.size()));
        QCOMPARE(m->columns().size(), size_t(9));
        QCOMPARE(m->columns()[8].title, QStringLiteral("# of clients"));
        for (int r = 0; r < m->visiblerows(); ++r) {
            // Column 0 is the tick column and reads "0" while unticked.
            QCOMPARE(m->rawtext(0, r), QStringLiteral("0"));
            const QString n = m->rawtext(1, r);
            // The expected count is asked for each schedule name from the associations of the same
            // domain.
            const QString count =
                collector
                    .run(server, QStringLiteral("select count(*) from associations where domain_name='SERVERS' and "
                                                "schedule_name='%1'")
                                     .arg(n))
                    .value(0);
            QCOMPARE(m->rawtext(8, r), count);
        }
        QCOMPARE(d.ticked(), QString());
        m->setrawtext(0, 0, QStringLiteral("1"));
        m->setrawtext(0, 1, QStringLiteral("1"));
        QCOMPARE(d.ticked(), m->rawtext(1, 0) + u',' + m->rawtext(1, 1));
    }

    void quoteddomain()
    {
        Tgetselgrid_f d(QStringLiteral("X' or '1'='1"), server, 0);
        QVERIFY(d.fill());
        QCOMPARE(d.hg->model()->visiblerows(), 0);
    }
};

QTEST_MAIN(tst_pickschedules)
#include "tst_pickschedules.moc"
