// The storage side of the demonstration site: backup sets, storage rules and
// retention sets agree with the rest of the site, and the export commands
// are answered as a server without running exports answers them.
#include "support_demosite.h"
#include "collector/simserver.h"
#include <QTemporaryDir>
#include <QTest>
#include <map>

// Each check reads the one demonstration site that initTestCase opens, so the tests share it. The
// data-driven consistency test runs one counting select per row against the named server, and
// noexports sends export commands to VEGA.
class tst_demostorage : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // opendemosite fills this through its last argument with the demonstration servers it made.
    std::vector<tdemoserver> made;
    // Indexed by server name; each entry answers select and command calls as the simulated server
    // would.
    tdemoservers servers;

    // Gives the first cell of the first row as a number, or -1 when the select fails. A failed
    // select can therefore pass no row: rows expecting zero or more compare against -1, and rows
    // wanting "above zero" require more than -1.
    int count(const QString &server, const QString &sql)
    {
        const tsimresult r = servers[server]->select(sql);
        // A first cell that is not a number reads as 0, since QString::toInt returns 0 when it
        // cannot convert.
        return r.rc == 0 ? r.rows.cell(0, 0).toInt() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString why;
        // On failure opendemosite explains itself in why, which becomes the failure message.
        QVERIFY2(opendemosite(dir.path(), 5, QDateTime::currentDateTime(), servers, &why, &made), qPrintable(why));
    }

    void consistency_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("sql");   // gives a count
        // consistency branches on the sign, so only the exact value -1 means "above zero"; every
        // other value is compared exactly.
        QTest::addColumn<int>("expected");  // -1: above zero
        // The four servers each get the same five backup-set checks; the rows after the loop cover
        // ALTAIR alone.
        for (const char *s : {"ORION", "VEGA", "LYRA", "ALTAIR"}) {
            QTest::addRow("%s backup sets", s) << s << "select count(*) from backupsets" << -1;
            QTest::addRow("%s backup set of an unknown node", s)
                << s << "select count(*) from backupsets where node_name not in (select node_name from nodes)" << 0;
            // A backup set counts as having its volume only if a BACKUPSET history entry has both
            // the same date_time and the same devclass.
            QTest::addRow("%s backup set without its volume", s)
                << s
                << "select count(*) from backupsets b where not exists (select 1 from volhistory v where "
                   "v.type='BACKUPSET'"
                   " and v.date_time=b.date_time and v.devclass=b.devclass)"
                << 0;
            QTest::addRow("%s backup set of an unknown device class", s)
                << s << "select count(*) from backupsets where devclass not in (select devclass_name from devclasses)"
                << 0;
            // database backups read every volume history entry of a backup operation
            QTest::addRow("%s backup set volumes are not database backups", s)
                << s << "select count(*) from volhistory where type='BACKUPSET' and backup_operation<>99" << 0;
        }
        // Exactly four storage rules and, further down, exactly five retention sets, not just
        // some.
        QTest::newRow("ALTAIR storage rules") << "ALTAIR"
                                              << "select count(*) from stgrules" << 4;
        // An empty tgtpool is allowed: only a rule that names a target pool needs that pool to
        // exist.
        QTest::newRow("ALTAIR rules read existing pools")
            << "ALTAIR"
            << "select count(*) from stgrules where srcpool not in (select stgpool_name from stgpools)"
               " or (tgtpool<>'' and tgtpool not in (select stgpool_name from stgpools))"
            << 0;
        QTest::newRow("ALTAIR rules read a directory-container pool")
            << "ALTAIR"
            << "select count(*) from stgrules r,stgpools p where r.srcpool=p.stgpool_name and p.stg_type<>'DIRECTORY'"
            << 0;
        QTest::newRow("ALTAIR subrules") << "ALTAIR"
                                         << "select count(*) from subrules" << -1;
        QTest::newRow("ALTAIR subrule of an unknown rule")
            << "ALTAIR"
            << "select count(*) from subrules where parentrulename not in (select rulename from stgrules)" << 0;
        QTest::newRow("ALTAIR subrule of an unknown node")
            << "ALTAIR"
            << "select count(*) from subrules where nodename not in (select node_name from nodes)" << 0;
        QTest::newRow("ALTAIR retention sets") << "ALTAIR"
                                               << "select count(*) from retsets" << 5;
        QTest::newRow("ALTAIR retention set of an unknown rule")
            << "ALTAIR"
            << "select count(*) from retsets where rulename not in (select name from retrules)" << 0;
        // A retention set whose expiry date equals its point in time is counted too.
        QTest::newRow("ALTAIR retention set expiring before its point in time")
            << "ALTAIR"
            << "select count(*) from retsets where expdate<=pitdate" << 0;
    }
    void consistency()
    {
        QFETCH(QString, server);
        QFETCH(QString, sql);
        QFETCH(int, expected);
        const int n = count(server, sql);
        if (expected < 0)
            QVERIFY2(n > 0, qPrintable(QStringLiteral("%1 rows").arg(n)));
        else
            QCOMPARE(n, expected);
    }

    void noexports_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("answer");
        QTest::newRow("query") << "q export *"
                               << "ANR2034E QUERY EXPORT: No match found using this criteria.";
        QTest::newRow("query, full words") << "query export"
                                           << "ANR2034E QUERY EXPORT: No match found using this criteria.";
        QTest::newRow("cancel") << "cancel export EXP1"
                                << "ANR2034E CANCEL EXPORT: No match found using this criteria.";
        QTest::newRow("restart") << "restart export EXP1"
                                 << "ANR2034E RESTART EXPORT: No match found using this criteria.";
        QTest::newRow("suspend") << "suspend exp EXP1"
                                 << "ANR2034E SUSPEND EXPORT: No match found using this criteria.";
    }
    void noexports()
    {
        QFETCH(QString, cmd);
        QFETCH(QString, answer);
        // The command runs as administrator ADMIN.
        const tsimresult r = servers["VEGA"]->command(cmd, QStringLiteral("ADMIN"));
        // Each variant, including the abbreviated "q" and "exp" forms, gets return code 11 and a
        // single row whose message names the command in full words.
        QCOMPARE(r.rc, 11);
        QCOMPARE(r.rows.rows(), 1);
        QCOMPARE(r.rows.cell(0, 0), answer);
    }
};

QTEST_MAIN(tst_demostorage)
#include "tst_demostorage.moc"
