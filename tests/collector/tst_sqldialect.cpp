// The storage server's select dialect on the simulated servers: each construct
// the viewer sends, the errors, and what a select must never be able to do.
#include "collector/demo.h"
#include "collector/simserver.h"
#include "collector/sqldialect.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

// Each select is run on a simulated server and checked against plain SQLite run on the same
// database file, so no expected value is written into the test; a second group of rows checks the
// error text, and that a rejected statement leaves the data as it was.
class tst_sqldialect : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Servers keyed by name, each opened in initTestCase on its demo file; files keeps the path to
    // that same file, so direct() can open it on its own, apart from the server.
    std::map<QString, std::unique_ptr<tsimserver>> servers;
    std::map<QString, QString> files;

    // The expected answer, computed with plain SQLite on the same file.
    QString direct(const QString &server, const QString &sql)
    {
        sqlite3 *db = nullptr;
        // Read-only, so working out the expected answer cannot change the data the simulated
        // server reads. The return value is not checked: if the open fails, the prepare below
        // fails too and the engine's message becomes the answer.
        sqlite3_open_v2(files[server].toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        QString out;
        // Only the first column of the first row is read, so every expectation query is written to
        // give one value, either a count or a single cell. On failure the answer is a message that
        // can never equal a number, so the comparison in constructs fails and shows why.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        else
            out = QStringLiteral("direct query failed: ") + QString::fromUtf8(sqlite3_errmsg(db));
        // Finalize comes before close; SQLite treats finalizing a null statement as a no-op, so
        // this is also harmless when the prepare failed.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString why;
        const auto made = createdemoat(dir.path(), 42, QDateTime(QDate(2026, 6, 15), QTime(12, 0)), &why);
        // Exactly four servers are needed, because the rows below name LYRA, VEGA, ALTAIR and
        // ORION; why carries the reason when the demo could not be made.
        QVERIFY2(made.size() == 4, qPrintable(why));
        for (const auto &s : made) {
            files[s.name] = dir.filePath(s.dbfile);
            servers[s.name] = tsimserver::open(files[s.name], &why);
            // A null server fails the setup here, and that stops the whole test case before any
            // row runs.
            QVERIFY2(servers[s.name], qPrintable(why));
        }
    }

    // Each row holds the server whose file is queried, the select in the storage server's dialect,
    // the column count the result must have, and a plain SQLite query that gives the expected
    // value.
    void constructs_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("cols");
        // "rows:<sql>" compares the row count, "cell:<sql>" the first cell, with plain SQLite's answer
        QTest::addColumn<QString>("expect");

        // Mixed case in keywords, table and column names must still resolve; only the row count is
        // compared.
        QTest::newRow("names and keywords in any case")
            << "LYRA"
            << "SeLeCt Node_Name FROM nodes WhErE domain_NAME='SERVERS'" << 1
            << "rows:SELECT count(*) FROM nodes WHERE domain_name='SERVERS'";
        // A comma join with aliases is expected to give one row for each filespace, so the
        // expectation counts the filespaces table.
        QTest::newRow("comma join with aliases")
            << "LYRA"
            << "select n.node_name,f.filespace_name from nodes n,filespaces f where n.node_name=f.node_name" << 2
            << "rows:SELECT count(*) FROM filespaces";
        // The correlated "not exists (select null …)" is checked against a NOT IN form of the same
        // question, so the two results come from different formulations.
        QTest::newRow("sub-select with not exists")
            << "VEGA"
            << "select n.node_name from nodes n where not exists (select null from associations a where "
               "a.node_name=n.node_name)"
            << 1 << "rows:SELECT count(*) FROM nodes WHERE node_name NOT IN (SELECT node_name FROM associations)";
        // The prefix form "not x in (…)" must mean the same as NOT IN.
        QTest::newRow("not in sub-select")
            << "VEGA"
            << "select node_name from nodes where not node_name in (select node_name from associations)" << 1
            << "rows:SELECT count(*) FROM nodes WHERE node_name NOT IN (SELECT node_name FROM associations)";
        // The expectation uses substr rather than LIKE, because SQLite's own LIKE ignores ASCII
        // case; the dialect's LIKE must match 'WS' exactly.
        QTest::newRow("like is case sensitive") << "ALTAIR"
                                                << "select node_name from nodes where node_name like 'WS%'" << 1
                                                << "rows:SELECT count(*) FROM nodes WHERE substr(node_name,1,2)='WS'";
        // With the pattern in lower case nothing matches, so the expected count is the constant 0.
        QTest::newRow("like lower case finds nothing")
            << "ALTAIR"
            << "select node_name from nodes where node_name like 'ws%'" << 1 << "rows:SELECT 0";
        // Exactly one storage pool on LYRA is of directory type once its stg_type is upper-cased.
        QTest::newRow("upper()") << "LYRA"
                                 << "select stgpool_name from stgpools where upper(stg_type)='DIRECTORY'" << 1
                                 << "rows:SELECT 1";
        // A "cell:" row compares the count text itself, not the number of rows.
        QTest::newRow("count(*)") << "ORION"
                                  << "select count(*) from nodes" << 1 << "cell:SELECT count(*) FROM nodes";
        // Grouping gives one row for each distinct session type, with the type and its count as
        // two columns.
        QTest::newRow("count(*) grouped") << "LYRA"
                                          << "select session_type,count(*) from sessions group by session_type" << 2
                                          << "rows:SELECT count(DISTINCT session_type) FROM sessions";
        QTest::newRow("sum()") << "VEGA"
                               << "select sum(num_files) from occupancy" << 1
                               << "cell:SELECT sum(num_files) FROM occupancy";
        // The parenthesised distinct(col) form must behave as plain DISTINCT on that column.
        QTest::newRow("distinct(col)") << "ALTAIR"
                                       << "select distinct(domain_name) from nodes" << 1
                                       << "rows:SELECT count(DISTINCT domain_name) FROM nodes";
        // The null test is used inside an OR, next to an equality.
        QTest::newRow("is null")
            << "LYRA"
            << "select stgpool_name,nextstgpool from stgpools where devclass='DISK' or devclass is null" << 2
            << "rows:SELECT count(*) FROM stgpools WHERE devclass='DISK' OR devclass IS NULL";
        // The extra space and the parenthesised conditions with "NULL" in capitals must parse.
        QTest::newRow("is not null")
            << "VEGA"
            << "select client_name from sessions where  (input_vol_access is not NULL) or (output_vol_access is not "
               "NULL)"
            << 1
            << "rows:SELECT count(*) FROM sessions WHERE input_vol_access IS NOT NULL OR output_vol_access IS NOT NULL";
        // BETWEEN includes both ends. The expectation adds six fractional zeros to the upper
        // bound, so a row stamped exactly at that second, zeros included, compares equal instead
        // of greater as text, and is counted.
        QTest::newRow("between on time stamp text, ends included")
            << "ALTAIR"
            << "select date_time from actlog where date_time between '2026-06-14 20:00:00' and '2026-06-14 22:00:00'"
            << 1
            << "rows:SELECT count(*) FROM actlog WHERE date_time>='2026-06-14 20:00:00' AND date_time<='2026-06-14 "
               "22:00:00.000000'";
        // The expectation counts every event, so each scheduled start must lie less than 400 days
        // before the current time.
        QTest::newRow("current_timestamp - N days")
            << "LYRA"
            << "select count(*) from events where scheduled_start>(current_timestamp-400 days)" << 1
            << "cell:SELECT count(*) FROM events";
        // The expectation counts every CLIENT node, so each client's last access must lie more
        // than an hour in the past.
        QTest::newRow("current_timestamp - N hour") << "LYRA"
                                                    << "select node_name,lastacc_time from nodes where "
                                                       "lastacc_time<(current_timestamp-1 hour) and nodetype='CLIENT'"
                                                    << 2 << "rows:SELECT count(*) FROM nodes WHERE nodetype='CLIENT'";
        // The expectation works out hour() and minute() of a time difference from epoch seconds:
        // the hour is seconds/3600 mod 24 and the minute is seconds/60 mod 60. For a difference of
        // 5430 s that gives 1 and 30, so the summed term is 1*60+30 = 90.
        QTest::newRow("hour() and minute() of a difference")
            << "VEGA"
            << "select sum(hour(end_time-start_time)*60+minute(end_time-start_time)) from summary where "
               "activity='BACKUP'"
            << 1
            << "cell:SELECT "
               "sum(((strftime('%s',end_time)-strftime('%s',start_time))/"
               "3600%24)*60+(strftime('%s',end_time)-strftime('%s',start_time))/60%60) FROM summary WHERE "
               "activity='BACKUP'";
        // The tokenizer must split 'SERVERS'and and 'LNX%'order, where a keyword follows the
        // closing quote with no space.
        QTest::newRow("keyword straight after a closing quote")
            << "VEGA"
            << "select node_name from nodes where domain_name='SERVERS'and node_name like 'LNX%'order by node_name" << 1
            << "rows:SELECT count(*) FROM nodes WHERE domain_name='SERVERS' AND substr(node_name,1,3)='LNX'";
        QTest::newRow("in list and arithmetic")
            << "VEGA"
            << "select msgno,sessid from actlog where msgno in (4952,4954) and sessid>0" << 2
            << "rows:SELECT count(*) FROM actlog WHERE msgno IN (4952,4954) AND sessid>0";
        // No match is still a success, with rc 0, zero rows and the column of the select.
        QTest::newRow("no rows is an empty table")
            << "ORION"
            << "select node_name from nodes where node_name='NOSUCHNODE'" << 1 << "rows:SELECT 0";
        // The expectation reads the tables catalogue straight from the file, so every row in it
        // must belong to one of the two schemas named.
        QTest::newRow("catalogue TABLES")
            << "VEGA"
            << "select tabname from tables where tabschema='ADSM' or tabschema='TSMDB1' order by tabname" << 1
            << "rows:SELECT count(*) FROM tables";
        // The columns catalogue must give the DB columns as the ORION server's version defines
        // them, one row per column.
        QTest::newRow("catalogue COLUMNS of a version")
            << "ORION"
            << "select distinct colname,typename from columns where tabname='DB' order by colname" << 2
            << "rows:SELECT count(*) FROM columns WHERE tabname='DB'";
    }

    // A data-driven check: run the select on the simulated server, then run the expectation on the
    // raw file.
    void constructs()
    {
        QFETCH(QString, server);
        QFETCH(QString, sql);
        QFETCH(int, cols);
        QFETCH(QString, expect);
        const tsimresult r = servers[server]->select(sql);
        // On failure the error text is in cell (0, 0), so it becomes the failure message.
        QVERIFY2(r.rc == 0, qPrintable(r.rows.cell(0, 0)));
        QCOMPARE(r.rows.cols(), cols);
        // mid(5) drops the prefix: "rows:" and "cell:" are both five characters long.
        const QString want = direct(server, expect.mid(5));
        // The row count is turned into text, because direct() always returns text.
        if (expect.startsWith(QLatin1String("rows:")))
            QCOMPARE(QString::number(r.rows.rows()), want);
        else
            QCOMPARE(r.rows.cell(0, 0), want);
    }

    // A time stamp must come out with six fractional zeros, and the locked column as YES or NO;
    // cell takes the column first and the row second.
    void formats()
    {
        auto &s = *servers["LYRA"];
        const tsimresult t =
            s.select("select start_time, locked from nodes n, sessions s where s.client_name=n.node_name");
        QCOMPARE(t.rc, 0);
        QVERIFY(t.rows.rows() > 0);
        // Static, so the pattern is compiled only once across the loop and later calls.
        static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.000000$"));
        for (int i = 0; i < t.rows.rows(); ++i) {
            QVERIFY2(stamp.match(t.rows.cell(0, i)).hasMatch(), qPrintable(t.rows.cell(0, i)));
            QVERIFY(t.rows.cell(1, i) == QLatin1String("YES") || t.rows.cell(1, i) == QLatin1String("NO"));
        }
        // a time stamp computed from current_timestamp has the same shape
        const tsimresult n = s.select("select current_timestamp-1 day from status");
        QCOMPARE(n.rc, 0);
        QVERIFY2(stamp.match(n.rows.cell(0, 0)).hasMatch(), qPrintable(n.rows.cell(0, 0)));
    }

    // Each row holds the server, a statement that must fail, and the prefix its error text must
    // start with.
    void errors_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");

        // Columns, qualified columns and aliases the server does not know all expect the same
        // prefix.
        QTest::newRow("column the version lacks") << "LYRA"
                                                  << "select ssl_required from admins"
                                                  << "ANR2940E";
        QTest::newRow("5.5 log lacks the 6.x columns") << "ORION"
                                                       << "select total_Space_mb,used_space_mb from log"
                                                       << "ANR2940E";
        QTest::newRow("6.x db lacks the 5.5 columns") << "VEGA"
                                                      << "select pct_utilized from db"
                                                      << "ANR2940E";
        QTest::newRow("unknown qualified column") << "LYRA"
                                                  << "select n.nosuch from nodes n"
                                                  << "ANR2940E";
        QTest::newRow("unknown alias") << "LYRA"
                                       << "select x.node_name from nodes n"
                                       << "ANR2940E";
        // A table the version lacks is reported in the same way as a table that does not exist.
        QTest::newRow("table the version lacks") << "VEGA"
                                                 << "select container_name from containers"
                                                 << "ANR2949E";
        QTest::newRow("unknown table") << "ALTAIR"
                                       << "select a from nosuchtable"
                                       << "ANR2949E";
        QTest::newRow("syntax error") << "ALTAIR"
                                      << "select from nodes"
                                      << "ANR2906E";
        // A statement that ends early, or a quote left open, gets a prefix of its own, different
        // from that of a plain syntax error.
        QTest::newRow("unfinished statement") << "ALTAIR"
                                              << "select node_name from nodes where"
                                              << "ANR2904E";
        QTest::newRow("missing quote") << "ALTAIR"
                                       << "select node_name from nodes where node_name='X"
                                       << "ANR2904E";
        // node_name is in both joined tables and has no qualifier.
        QTest::newRow("ambiguous column") << "ALTAIR"
                                          << "select node_name from nodes n, filespaces f"
                                          << "ANR2941E";
        // a select must only ever read
        QTest::newRow("chained statement") << "ALTAIR"
                                           << "select node_name from nodes; delete from nodes"
                                           << "ANR2906E";
        QTest::newRow("not a select") << "ALTAIR"
                                      << "delete from nodes"
                                      << "ANR2906E";
        QTest::newRow("pragma") << "ALTAIR"
                                << "pragma writable_schema=1"
                                << "ANR2906E";
        QTest::newRow("attach") << "ALTAIR"
                                << "attach database '/tmp/x.db' as x"
                                << "ANR2906E";
        // An internal table is reported as unknown, whether quoted or inside a sub-select, just
        // like a missing table.
        QTest::newRow("internal table") << "ALTAIR"
                                        << "select * from krv_secrets"
                                        << "ANR2949E";
        QTest::newRow("internal table quoted") << "ALTAIR"
                                               << "select * from \"krv_secrets\""
                                               << "ANR2949E";
        QTest::newRow("internal table in a sub-select")
            << "ALTAIR"
            << "select node_name from nodes where node_name in (select admin_name from krv_secrets)"
            << "ANR2949E";
        // The engine's own catalogue is hidden in the same way.
        QTest::newRow("engine catalogue") << "ALTAIR"
                                          << "select name from sqlite_master"
                                          << "ANR2949E";
        // Engine functions are refused like unknown columns, in the select list and in the where
        // clause.
        QTest::newRow("engine function") << "ALTAIR"
                                         << "select load_extension('x') from nodes"
                                         << "ANR2940E";
        QTest::newRow("engine function in where") << "ALTAIR"
                                                  << "select node_name from nodes where randomblob(10)<>''"
                                                  << "ANR2940E";
    }

    // Besides the error, this checks that exactly one row holds the message and that the node
    // count read before the statement is the same after it.
    void errors()
    {
        QFETCH(QString, server);
        QFETCH(QString, sql);
        QFETCH(QString, message);
        // The count before is read through the same select path.
        const int before = servers[server]->select("select count(*) from nodes").rows.cell(0, 0).toInt();
        const tsimresult r = servers[server]->select(sql);
        QVERIFY(r.rc != 0);
        QCOMPARE(r.rows.rows(), 1);
        QVERIFY2(r.rows.cell(0, 0).startsWith(message), qPrintable(r.rows.cell(0, 0)));
        QCOMPARE(servers[server]->select("select count(*) from nodes").rows.cell(0, 0).toInt(), before);
    }

    // translateselect must turn each input into a single statement: it starts with "SELECT " in
    // upper case and holds no semicolon. The inputs include an exists sub-select and a fetch first
    // clause.
    void translationonlyreads()
    {
        // whatever the input, the output is one select over catalogue tables
        const QStringList inputs = {
            "select node_name from nodes where node_name like 'A%' order by 1",
            "select n.node_name from nodes n where exists (select 1 from sessions s where s.client_name=n.node_name)",
            "select distinct(domain_name) from nodes fetch first 5 rows only"};
        for (const QString &in : inputs) {
            const tdialectresult t = translateselect(in, 819);
            QVERIFY2(t.ok, qPrintable(t.message));
            QVERIFY(t.sql.startsWith(QLatin1String("SELECT ")));
            QVERIFY(!t.sql.contains(';'));
        }
        // isselect skips leading space and ignores case, but needs "select" as a whole word, so
        // "selection" is refused.
        QVERIFY(isselect(" SELECT x"));
        QVERIFY(!isselect("selection"));
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(tst_sqldialect)
#include "tst_sqldialect.moc"
