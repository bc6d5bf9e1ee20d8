// "30 day event history": the filters over the collector's matrix, the
// day's message query, and the matrix itself agreeing with what the demo
// server's "q ev" says.
#include "catalogue/special/ev30day.h"
#include "common/democollector.h"
#include "core/prompts.h"
#include "core/request.h"
#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Builds a grid shaped like the collector's matrix. The head row is "Day of month" followed by 1
// to 30, and four key rows of 31 cells each follow it, with only the day-30 cell filled.
tgrid matrix()
{
    tgrid m;
    QStringList head{"Day of month"};
    for (int d = 1; d <= 30; ++d) head << QString::number(d);
    m.appendrow(head);
    // Each key row holds the key in column 0, 29 empty cells for days 1 to 29, and the given
    // status in column 30.
    const auto row = [](const QString &key, const QString &last) {
        QStringList r{key};
        for (int d = 1; d < 30; ++d) r << QString();
        r << last;
        return r;
    };
    // Keys are node, a space, then schedule. The two FILESRV01 rows are what the node and pattern
    // cases keep, and TMPSRV is what the negated pattern drops.
    m.appendrow(row("FILESRV01 DAILY_INCR", "Completed"));
    m.appendrow(row("FILESRV01 WEEKLY_FULL", "Failed"));
    m.appendrow(row("MAILSRV DAILY_INCR", "Missed"));
    m.appendrow(row("TMPSRV DAILY_INCR", "Completed"));
    return m;
}

// Gathers column 0 of every row so that a filter result compares as a plain list of keys.
QStringList keys(const tgrid &g)
{
    QStringList out;
    for (int r = 0; r < g.rows(); ++r) out << g.cell(0, r);
    return out;
}

// Does nothing on every message box and answers no to every question, so starting and logging on
// never waits on a dialog.
class silentprompter : public tprompter
{
public:
    void msgbox(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return false; }
};
}  // namespace

class tst_ev30day : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Started in initTestCase and stopped in cleanupTestCase. The slots that query the server rely
    // on initTestCase having filled servers first.
    tdemocollector collector;
    silentprompter quiet;
    QStringList servers;

private slots:
    void schedules()
    {
        // Three DAILY_INCR rows give a single entry, and the head row gives none, so the result
        // has two names.
        QCOMPARE(matrixschedules(matrix()), (QStringList{"DAILY_INCR", "WEEKLY_FULL"}));
        // The key is split at its space into node and schedule.
        QCOMPARE(matrixkey("FILESRV01 DAILY_INCR"), (std::pair<QString, QString>{"FILESRV01", "DAILY_INCR"}));
    }

    void filter_data()
    {
        QTest::addColumn<QString>("schedule");
        // When domain is true, domainnodes becomes the filter's node list. When it is false, the
        // list is left unset, which is not the same as an empty list.
        QTest::addColumn<bool>("domain");
        QTest::addColumn<QStringList>("domainnodes");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("kept");
        const QStringList none;
        QTest::newRow("everything") << "" << false << none << "" << ""
                                    << QStringList{"FILESRV01 DAILY_INCR", "FILESRV01 WEEKLY_FULL",
                                                   "MAILSRV DAILY_INCR", "TMPSRV DAILY_INCR"};
        QTest::newRow("one schedule") << "WEEKLY_FULL" << false << none << "" << ""
                                      << QStringList{"FILESRV01 WEEKLY_FULL"};
        // "mailsrv" still keeps MAILSRV, so domain nodes match whatever their letter case.
        // FILESRV01 is not in the list, so both of its rows go.
        QTest::newRow("all nodes of a domain")
            << "" << true << QStringList{"mailsrv", "TMPSRV"} << "" << ""
            << QStringList{"MAILSRV DAILY_INCR", "TMPSRV DAILY_INCR"};
        // A domain that has no nodes keeps nothing at all, unlike the "everything" row that leaves
        // the list unset.
        QTest::newRow("a domain without nodes") << "" << true << none << "" << "" << QStringList{};
        QTest::newRow("one node") << "" << true << QStringList{"FILESRV01"} << "FILESRV01" << ""
                                  << QStringList{"FILESRV01 DAILY_INCR", "FILESRV01 WEEKLY_FULL"};
        // In "*SRV0*" the wildcards need "SRV0" somewhere in the key. FILESRV01 has it, while
        // MAILSRV and TMPSRV do not.
        QTest::newRow("pattern") << "" << false << none << "" << "*SRV0*"
                                 << QStringList{"FILESRV01 DAILY_INCR", "FILESRV01 WEEKLY_FULL"};
        // A leading "-" turns the pattern around. The schedule first narrows the matrix to three
        // DAILY_INCR rows, and "-TMP*" then drops TMPSRV.
        QTest::newRow("negated pattern") << "DAILY_INCR" << false << none << "" << "-TMP*"
                                         << QStringList{"FILESRV01 DAILY_INCR", "MAILSRV DAILY_INCR"};
    }
    void filter()
    {
        QFETCH(QString, schedule);
        QFETCH(bool, domain);
        QFETCH(QStringList, domainnodes);
        QFETCH(QString, node);
        QFETCH(QString, pattern);
        QFETCH(QStringList, kept);
        tmatrixfilter f;
        f.schedule = schedule;
        if (domain) f.nodes = domainnodes;
        f.node = node;
        f.pattern = pattern;
        const tgrid g = filtermatrix(matrix(), f);
        // The expected lists carry no "Day of month", so filtermatrix returns only the key rows
        // that pass.
        QCOMPARE(keys(g), kept);
        // Every kept row still has its key plus all 30 day cells.
        for (int r = 0; r < g.rows(); ++r) QCOMPARE(g.row(r).size(), 31);
    }

    // The first day column is 29 days back, the last today.
    void daycommand()
    {
        // Column c lies 30 - c days back, so column 1 is 29 days back and column 30 is today.
        QCOMPARE(matrixdaysback(1), 29);
        QCOMPARE(matrixdaysback(30), 0);
        QString why;
        // Column 28 is 2 days back, which gives begind=-2 and endd=-2 over the whole day from
        // 00:00 to 23:59 for that node.
        auto cmd = daymessagescommand(matrixdaysback(28), "FILESRV01", &why);
        QVERIFY2(cmd, qPrintable(why));
        QCOMPARE(*cmd, QStringLiteral("q act begind=-2 endd=-2 begint=00:00 endt=23:59 or=cl node=FILESRV01"));
        // A node name with a space is put in single quotes, so "or=se" stays part of the name
        // instead of adding an option. Zero days back is written "-0".
        cmd = daymessagescommand(0, "X or=se", &why);
        QVERIFY2(cmd, qPrintable(why));
        QCOMPARE(*cmd, QStringLiteral("q act begind=-0 endd=-0 begint=00:00 endt=23:59 or=cl node='X or=se'"));
        // An empty node name is refused with an empty result.
        QVERIFY(!daymessagescommand(3, "", &why));
    }

    // Qt Test runs this before every other slot, whatever the order of declaration, so servers is
    // filled when the later slots read it.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&quiet);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        QVERIFY(!servers.isEmpty());
    }

    // Every client event of the 30 days that "q ev" lists is in the matrix,
    // on its day, with its status, and the matrix has nothing "q ev" lacks.
    void agreeswithqueryevent()
    {
        for (const QString &server : servers) {
            tgrid m;
            int rc = -1;
            // Fetches the 30-day matrix for one server. The head row plus at least one key row
            // must come back.
            testcmd("N", "A", {}, {}, bypassrc, server, m, 0, rc, nullptr, 30);
            QCOMPARE(rc, 0);
            QVERIFY(m.rows() > 1);
            QCOMPARE(m.cell(0, 0), QStringLiteral("Day of month"));
            tgrid day;
            // The server's own date is used, so day columns are checked against its calendar and
            // not the test machine's clock.
            testcmd("S", "select current_date from status", {}, {}, bypassrc, server, day, 0, rc, nullptr, 30);
            QCOMPARE(rc, 0);
            // left(10) keeps the ISO "yyyy-MM-dd" part of the timestamp.
            const QDate today = QDate::fromString(day.cell(0, 0).left(10), Qt::ISODate);
            QVERIFY2(today.isValid(), qPrintable(day.cell(0, 0)));
            // The last head cell is today's day of the month, so on the 14th it reads "14".
            QCOMPARE(m.cell(30, 0), QString::number(today.day()));
            tgrid ev;
            // Days -29 through today are the same 30 days that the matrix covers.
            testcmd("C", "q ev * * begind=-29 endd=today f=d", {}, {}, bypassrc, server, ev, 0, rc, nullptr, 30);
            QCOMPARE(rc, 0);
            QHash<QString, int> rowof;
            // Maps each key to its matrix row, starting at 1 so that the head row is skipped.
            for (int r = 1; r < m.rows(); ++r) rowof.insert(m.cell(0, r), r);
            QHash<QString, QDateTime> latest;
            int cells = 0;
            for (int r = 0; r < ev.rows(); ++r) {
                // The event's node (column 2) and schedule (column 1) are joined in the matrix's
                // key order.
                const QString key = ev.cell(2, r) + u' ' + ev.cell(1, r);
                QVERIFY2(rowof.contains(key), qPrintable(server + u' ' + key));
                const QDateTime at = QDateTime::fromString(ev.cell(3, r), "MM/dd/yyyy HH:mm:ss");
                // An event today lands in column 30 and one 29 days back in column 1. For example,
                // an event 3 days old goes to column 27.
                const int col = 30 - int(at.date().daysTo(today));
                QVERIFY(col >= 1 && col <= 30);
                const QString slot = key + u'#' + QString::number(col);
                // Several events for one key on one day share a cell. An event older than one
                // already seen for that slot is skipped, and cells counts each key-day slot once.
                if (latest.contains(slot) && latest[slot] > at) continue;
                if (!latest.contains(slot)) ++cells;
                latest[slot] = at;
                QCOMPARE(m.cell(col, rowof[key]), ev.cell(6, r));
            }
            int filled = 0;
            for (int r = 1; r < m.rows(); ++r)
                for (int c = 1; c <= 30; ++c) filled += m.cell(c, r).isEmpty() ? 0 : 1;
            // The count of non-empty cells must equal the number of distinct slots, so no cell
            // shows a status without an event behind it.
            QCOMPARE(filled, cells);
            // failed and missed events are there to be seen
            bool failed = false, missed = false;
            // The demo data must include both statuses, so that those cells are exercised.
            for (int r = 0; r < ev.rows(); ++r) {
                failed |= ev.cell(6, r) == u"Failed";
                missed |= ev.cell(6, r) == u"Missed";
            }
            QVERIFY2(failed && missed, qPrintable(server));
        }
    }

    // The nodes with a comment, by the collector's list.
    void commentlist()
    {
        const QString server = servers.first();
        tgrid g;
        int rc = -1;
        // Stores a comment for FILESRV01 under the file name nc_FILESRV01.txt. The listing must
        // then give exactly that node with its text.
        testcmd("P", "N", "nc_FILESRV01.txt", "keeps the mail archive", bypassrc, server, g, 0, rc, nullptr, 30);
        QCOMPARE(rc, 0);
        testcmd("Q", "L", {}, {}, bypassrc, server, g, 0, rc, nullptr, 30);
        QCOMPARE(rc, 0);
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.cell(0, 0), QStringLiteral("FILESRV01"));
        QCOMPARE(g.cell(1, 0), QStringLiteral("keeps the mail archive"));
    }

    // Stops the collector that initTestCase started.
    void cleanupTestCase() { collector.stop(); }
};

QTEST_GUILESS_MAIN(tst_ev30day)
#include "tst_ev30day.moc"
