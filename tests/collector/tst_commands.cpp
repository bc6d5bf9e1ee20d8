// The administrative command interpreter of the simulated servers: the
// abbreviations and answers the viewer relies on, and commands that change
// the server.
#include "collector/demo.h"
#include "collector/simserver.h"
#include <QTemporaryDir>
#include <QTest>

// Tests the administrative command interpreter of the simulated servers. It builds a demo site
// once in a temporary directory, opens two of its server databases, and sends commands to vega
// through run(), as ADMIN unless another administrator is named. Each slot checks the return code,
// the message prefix of the first or last row, row widths, and row counts compared against a
// select on the same database. QtTest runs the slots in declaration order on the same vega
// database, so each slot sees what earlier ones did: by authority, every session has been
// cancelled and admin passwords have been changed.
class tst_commands : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The servers createdemoat reports; initTestCase requires exactly four and opens the first two
    // of them.
    std::vector<tdemoserver> made;
    // vega (made[1]) receives every run() and count(); orion (made[0]) is used only by os390.
    std::unique_ptr<tsimserver> vega, orion;

    // Every slot except os390 goes through this, so the answers checked are vega's, given as the
    // named administrator.
    tsimresult run(const QString &cmd, const QString &admin = QStringLiteral("ADMIN"))
    {
        return vega->command(cmd, admin);
    }
    // Reads the first column of the first row as an int; for a count(*) select this is the number
    // of matching rows. A cell that is not a number gives 0.
    int count(const QString &sql) { return vega->select(sql).rows.cell(0, 0).toInt(); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QDateTime now = QDateTime::currentDateTime();
        QString why;
        // The demo is made at the current date and minute with seconds dropped, because the
        // commands below filter on today and days relative to it rather than on a fixed date.
        made = createdemoat(dir.path(), 5, QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())), &why);
        QVERIFY2(made.size() == 4, qPrintable(why));
        orion = tsimserver::open(dir.filePath(made[0].dbfile));
        vega = tsimserver::open(dir.filePath(made[1].dbfile));
        QVERIFY(orion && vega);
    }

    void queries_data()
    {
        QTest::addColumn<QString>("cmd");
        // A width of -1 skips the per-row cell check, since queries() compares widths only when
        // cols is positive.
        QTest::addColumn<int>("cols");      // cells of every row
        QTest::addColumn<QString>("rows");  // a select giving the row count, empty when unchecked

        QTest::newRow("q stat") << "q stat" << -1 << "select count(*) from status";
        QTest::newRow("query status") << "QUERY STATUS" << -1 << "select count(*) from status";
        QTest::newRow("q ses") << "q ses" << 9 << "select count(*) from sessions";
        // %ses% becomes the smallest session id in queries(), so the command and its check name
        // the same session.
        QTest::newRow("query session by number")
            << "query session %ses%" << 9 << "select count(*) from sessions where session_id=%ses%";
        QTest::newRow("q proc") << "q proc" << 3 << "select count(*) from processes";
        QTest::newRow("q req") << "q req" << 1 << "";
        // begind=-1 is checked against rows from yesterday 00:00:00 onward, written in the
        // yyyy-MM-dd hh:mm:ss form the actlog's date_time column is compared with.
        QTest::newRow("q act one day of mounts")
            << "q act begind=-1 msgno=8337" << 2
            << "select count(*) from actlog where msgno=8337 and date_time>='%day-1%'";
        // or=cl must keep only originator CLIENT, and begind=today-2 must match the same day as
        // begind=-2 would.
        QTest::newRow("q act client statistics of the last two days")
            << "q act begind=today-2 begint=00:00 endd=today endt=23:59:59 msgno=4961 or=cl" << 2
            << "select count(*) from actlog where msgno=4961 and originator='CLIENT' and date_time>='%day-2%'";
        // Event queries check only the row width, because they have no select to count against.
        QTest::newRow("q ev client schedules") << "q ev * * f=d begind=today begint=00:00 endd=today" << 9 << "";
        QTest::newRow("q ev standard") << "q ev * * begind=-2 begint=00:00 endd=today" << 5 << "";
        QTest::newRow("q ev admin detailed") << "q ev * t=a begint=-24:00 endt=now endd=+1 f=d" << 7 << "";
        QTest::newRow("q ev admin") << "q ev * t=a begint=-24:00 endt=now endd=+1" << 4 << "";
        QTest::newRow("query event full words")
            << "query event STANDARD DAILY_INCR begindate=-5 enddate=today format=detailed" << 9 << "";
    }

    void queries()
    {
        QFETCH(QString, cmd);
        QFETCH(int, cols);
        QFETCH(QString, rows);
        // placeholders: a running session, the start of a day before today
        const QString ses = vega->select("select min(session_id) from sessions").rows.cell(0, 0);
        // The placeholders are replaced in both cmd and rows, so a command and its count select
        // use the same session and day.
        const QDate today = QDate::currentDate();
        for (QString *t : {&cmd, &rows}) {
            t->replace("%ses%", ses);
            t->replace("%day-1%", today.addDays(-1).toString("yyyy-MM-dd") + " 00:00:00");
            t->replace("%day-2%", today.addDays(-2).toString("yyyy-MM-dd") + " 00:00:00");
        }
        const tsimresult r = run(cmd);
        // On failure, the first cell is printed; it holds the server's message line.
        QVERIFY2(r.rc == 0, qPrintable(r.rows.cell(0, 0)));
        QVERIFY(r.rows.rows() > 0);
        // Every row must have exactly cols cells; for "q req" this means a single cell per row.
        if (cols > 0)
            for (int i = 0; i < r.rows.rows(); ++i) QCOMPARE(r.rows.cellsinrow(i), cols);
        if (!rows.isEmpty()) QCOMPARE(r.rows.rows(), count(rows));
    }

    void eventexceptions()
    {
        // exc=y must leave out events whose status (column 6) is Completed or Future, going back
        // ten days.
        const tsimresult r = run("q ev * * f=d begind=-10 endd=today exc=y");
        QCOMPARE(r.rc, 0);
        QVERIFY(r.rows.rows() > 0);
        for (int i = 0; i < r.rows.rows(); ++i) {
            const QString status = r.rows.cell(6, i);
            QVERIFY2(status != QLatin1String("Completed") && status != QLatin1String("Future"), qPrintable(status));
        }
        // a node filter keeps only that node
        const tsimresult one = run("q ev * * begind=-3 endd=today nodes=WS001");
        // The node filter may find nothing; only a successful answer is checked, and every one of
        // its rows must name WS001 in column 3.
        if (one.rc == 0)
            for (int i = 0; i < one.rows.rows(); ++i) QCOMPARE(one.rows.cell(3, i), QStringLiteral("WS001"));
    }

    void mountmessage()
    {
        // a message line arrives split at its comma
        const tsimresult r = run("q mo");
        QCOMPARE(r.rc, 0);
        QVERIFY(r.rows.cell(0, 0).startsWith(QLatin1String("ANR8330I LTO volume ")));
        QVERIFY(r.rows.cell(0, 0).contains(QLatin1String(" is mounted R/W in drive DRIVE1 (/dev/rmt0)")));
        QVERIFY(r.rows.cell(1, 0).startsWith(QLatin1String(" status: ")));
        QVERIFY(r.rows.cell(0, r.rows.rows() - 1).startsWith(QLatin1String("ANR8334I")));
    }

    void actlogfilters()
    {
        // The C++ literal gives the command search=\"SUCCESS\"; every returned message (column 1)
        // must contain the word.
        const tsimresult s = run("q act begind=-3 search=\\\"SUCCESS\\\" or=server");
        QCOMPARE(s.rc, 0);
        for (int i = 0; i < s.rows.rows(); ++i) QVERIFY(s.rows.cell(1, i).contains(QLatin1String("SUCCESS")));
        const tsimresult none = run("q act begind=-1 msgno=9999");
        // An empty result is not an empty grid: it is rc 11 with a single ANR2034E row.
        QCOMPARE(none.rc, 11);
        QCOMPARE(none.rows.rows(), 1);
        QVERIFY(none.rows.cell(0, 0).startsWith(QLatin1String("ANR2034E")));
        QVERIFY(none.rows.cell(0, 0).endsWith(QLatin1String("No match found using this criteria.")));
        // Month 13 and day 45 make the date invalid, which must give a nonzero rc and an ANR2020E
        // row rather than no match.
        const tsimresult bad = run("q act begind=13/45/2026");
        QVERIFY(bad.rc != 0);
        QVERIFY(bad.rows.cell(0, 0).startsWith(QLatin1String("ANR2020E")));
    }

    void unknown_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::newRow("unknown verb") << "frobnicate all";
        QTest::newRow("unknown object") << "q frob";
        // "ca" must be rejected even though "can ses" is accepted in cancelsession.
        QTest::newRow("too short an abbreviation") << "ca ses 1";
        // A command of blanks alone counts as unknown too, not as an empty success.
        QTest::newRow("empty") << "   ";
    }

    void unknown()
    {
        QFETCH(QString, cmd);
        const tsimresult r = run(cmd);
        QVERIFY(r.rc != 0);
        QCOMPARE(r.rows.rows(), 1);
        QVERIFY2(r.rows.cell(0, 0).startsWith(QLatin1String("ANR2000E Unknown command")),
                 qPrintable(r.rows.cell(0, 0)));
    }

    void cancelsession()
    {
        // The lowest session id is cancelled first. Cancelling it again must give 11, since the
        // session row was deleted.
        const QString id = vega->select("select session_id from sessions order by session_id").rows.cell(0, 0);
        QVERIFY(!id.isEmpty());
        const tsimresult r = run("can ses " + id);
        QCOMPARE(r.rc, 0);
        QVERIFY(r.rows.cell(0, 0).startsWith("ANR0490I Canceling session " + id));
        QCOMPARE(count("select count(*) from sessions where session_id=" + id), 0);
        const tsimresult again = run("cancel session " + id);
        QCOMPARE(again.rc, 11);
        // with every session gone the query finds nothing
        const tgrid all = vega->select("select session_id from sessions").rows;
        // Cancelling every remaining session leaves vega with none, so "q ses" must answer rc 11
        // with ANR2034E. Later slots run against this empty sessions table.
        for (int i = 0; i < all.rows(); ++i) QCOMPARE(run("can ses " + all.cell(0, i)).rc, 0);
        const tsimresult none = run("q ses");
        QCOMPARE(none.rc, 11);
        QCOMPARE(none.rows.rows(), 1);
        QVERIFY(none.rows.cell(0, 0).startsWith(QLatin1String("ANR2034E")));
    }

    void cancelprocess()
    {
        const QString id = vega->select("select process_num from processes").rows.cell(0, 0);
        QVERIFY(!id.isEmpty());
        QCOMPARE(run("can proc " + id).rc, 0);
        QCOMPARE(count("select count(*) from processes where process_num=" + id), 0);
        QCOMPARE(run("can proc " + id).rc, 11);
        // A process number that is not numeric gives rc 3, which differs from the rc 11 for a
        // valid number that no longer exists.
        QCOMPARE(run("can proc x").rc, 3);
    }

    void sessionsswitch()
    {
        // Without an argument, disable sessions sets status.availability to Disabled. The admin
        // form leaves it Enabled, and the slot ends enabled for the slots after it.
        QVERIFY(run("disable sessions").rows.cell(0, 0).startsWith(QLatin1String("ANR2097I")));
        QCOMPARE(vega->select("select availability from status").rows.cell(0, 0), QStringLiteral("Disabled"));
        QCOMPARE(run("enable sessions all").rc, 0);
        QCOMPARE(vega->select("select availability from status").rows.cell(0, 0), QStringLiteral("Enabled"));
        QCOMPARE(run("disable sessions admin").rc, 0);
        QCOMPARE(vega->select("select availability from status").rows.cell(0, 0), QStringLiteral("Enabled"));
        QCOMPARE(run("enable sessions admin").rc, 0);
        QVERIFY(run("disable sessions everyone").rc != 0);
    }

    void updateadmin()
    {
        // an administrator changes his own password; the log keeps no trace of it
        QCOMPARE(vega->checkadmin("OPERATOR", "password1"), 0);
        const tsimresult own = run("upd adm operator n3wsecret", "OPERATOR");
        QVERIFY2(own.rc == 0, qPrintable(own.rows.cell(0, 0)));
        QCOMPARE(vega->checkadmin("OPERATOR", "n3wsecret"), 0);
        QCOMPARE(vega->checkadmin("OPERATOR", "password1"), 137);
        QCOMPARE(count("select count(*) from actlog where message like '%n3wsecret%'"), 0);
        // The logged command shows the password as ?***?. It may be logged in either case, so both
        // spellings are searched.
        QVERIFY(count("select count(*) from actlog where message like '%UPD ADM OPERATOR ?***?%' or message like '%upd "
                      "adm operator ?***?%'") > 0);
        // without system privilege not another's
        QVERIFY(run("upd adm ADMIN stolen", "OPERATOR").rc != 0);
        // The refused change must leave ADMIN's password as it was.
        QCOMPARE(vega->checkadmin("ADMIN", "korvala"), 0);
        // the system administrator may, and an expired password is renewed
        QCOMPARE(vega->checkadmin("AUDITOR", "password1"), 52);
        QCOMPARE(run("update admin auditor fresh1").rc, 0);
        QCOMPARE(vega->checkadmin("AUDITOR", "fresh1"), 0);
        // An unknown administrator gives 11. Passwords containing a blank or an apostrophe are
        // refused, and the previous password stays valid.
        QCOMPARE(run("upd adm nosuch x").rc, 11);
        QVERIFY(run("upd adm auditor \"with blank\"").rc != 0);
        QVERIFY(run("upd adm auditor \"it's\"").rc != 0);
        QCOMPARE(vega->checkadmin("AUDITOR", "fresh1"), 0);
    }

    void authority()
    {
        const QString id = vega->select("select process_num from processes").rows.cell(0, 0);
        const tsimresult r = run("disable sessions", "POLICYADM");
        // POLICYADM gets rc 4 and availability stays Enabled. Its "q ses" may return 0 or 11
        // because cancelsession may already have emptied the table.
        QCOMPARE(r.rc, 4);
        QCOMPARE(vega->select("select availability from status").rows.cell(0, 0), QStringLiteral("Enabled"));
        QVERIFY(run("q ses", "POLICYADM").rc == 0 || run("q ses", "POLICYADM").rc == 11);
        QCOMPARE(run("can ses 1", "NOBODY").rc, 4);
    }

    void selectascommand()
    {
        // A select typed as a command is answered with rows like a query.
        const tsimresult r = run("select system_priv from admins where admin_name='ADMIN'");
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.rows.cell(0, 0), QStringLiteral("YES"));
    }

    void os390()
    {
        // orion words its mount message differently. It may have no mounts (rc 11), and "q req"
        // must always find nothing there.
        const tsimresult r = orion->command("q mo", "ADMIN");
        if (r.rc == 0) {
            QVERIFY(r.rows.cell(0, 0).contains(QLatin1String(" Volume ")));
            QVERIFY(r.rows.cell(0, 0).contains(QLatin1String("mounted R/W on")));
        } else {
            QCOMPARE(r.rc, 11);
        }
        QCOMPARE(orion->command("q req", "ADMIN").rc, 11);
    }
};

QTEST_GUILESS_MAIN(tst_commands)
#include "tst_commands.moc"
