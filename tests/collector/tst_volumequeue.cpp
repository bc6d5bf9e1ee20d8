// Tables the collector keeps beside the servers: the mount and error counts
// per volume (kind Q "A" and "M", reset with Y "D"), the backup-set
// generation queue (kind W) and the audit lists (O "E", Q "C" and "B").
#include "collector/auditlist.h"
#include "collector/demo.h"
#include "collector/service.h"
#include "collector/simserver.h"
#include "collector/site.h"
#include "support_client.h"
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QtTest>

class tst_volumequeue : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<tsite> site;
    std::unique_ptr<tservice> service;
    std::vector<tdemoserver> made;
    quint16 port = 0;

    tclientreply send(const QString &server, char kind, const QString &p1, const QString &p2 = {})
    {
        trequest r = demorequest(kind, p1, server);
        r.p2 = p2;
        return ask(port, r);
    }
    // volume -> (mounts, write errors, read errors)
    static std::map<QString, QStringList> bymount(const tgrid &g)
    {
        std::map<QString, QStringList> out;
        for (int r = 0; r < g.rows(); ++r) out[g.cell(0, r)] = g.row(r).mid(1, 3);
        return out;
    }
    tgrid select(const QString &server, const QString &sql)
    {
        const auto slot = site->findserver(server);
        return slot ? site->sim(*slot)->select(sql).rows : tgrid();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString why;
        made = createdemoat(dir.path(), 42, QDateTime(QDate(2026, 6, 15), QTime(12, 0)), &why);
        QVERIFY2(made.size() == 4, qPrintable(why));
        site = std::make_unique<tsite>(dir.path(), [](const QString &p, QString *w) { return tsimserver::open(p, w); });
        QVERIFY2(site->adddemo(made, &why), qPrintable(why));
        QVERIFY2(site->load(&why), qPrintable(why));
        service = std::make_unique<tservice>(*site);
        QVERIFY2(service->start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
        port = service->port();
    }
    void cleanupTestCase() { service.reset(); }

    // the server's own counts of its sequential volumes; disk volumes left out
    void volumecounts()
    {
        const tclientreply a = send("VEGA", 'Q', "A");
        QCOMPARE(a.head.retcode, 0);
        const auto got = bymount(a.table());
        const tgrid want = select("VEGA", "select volume_name,times_mounted,write_errors,read_errors from volumes "
                                          "where devclass_name<>'DISK'");
        QVERIFY(want.rows() > 10);
        QCOMPARE(int(got.size()), want.rows());
        for (int r = 0; r < want.rows(); ++r) QCOMPARE(got.at(want.cell(0, r)), want.row(r).mid(1, 3));
        QVERIFY(select("VEGA", "select volume_name from volumes where devclass_name='DISK'").rows() > 0);
        for (const auto &[vol, c] : got) QVERIFY2(!vol.startsWith(u'/') || vol.endsWith(QLatin1String(".BFS")), qPrintable(vol));
    }

    // all servers: a cartridge name the servers share sums their counts
    void allservers()
    {
        const auto all = bymount(send("VEGA", 'Q', "M").table());
        const auto vega = bymount(send("VEGA", 'Q', "A").table());
        const auto lyra = bymount(send("LYRA", 'Q', "A").table());
        const QString shared = QStringLiteral("A00001L6");
        QVERIFY(vega.count(shared) && lyra.count(shared));
        QCOMPARE(all.at(shared).value(0).toLongLong(),
                 vega.at(shared).value(0).toLongLong() + lyra.at(shared).value(0).toLongLong() +
                     bymount(send("ALTAIR", 'Q', "A").table()).at(shared).value(0).toLongLong());
    }

    // a replaced volume starts from nothing; the others keep their counts
    void resetvolume()
    {
        const auto before = bymount(send("LYRA", 'Q', "A").table());
        const QString vol = QStringLiteral("A00009L6");
        QVERIFY(before.at(vol).value(0).toInt() > 0);
        QCOMPARE(send("LYRA", 'Y', "D", vol).head.retcode, 0);
        const auto after = bymount(send("LYRA", 'Q', "A").table());
        QCOMPARE(after.at(vol), (QStringList{"0", "0", "0"}));
        QCOMPARE(after.at(QStringLiteral("A00011L6")), before.at(QStringLiteral("A00011L6")));
        // other servers are untouched
        QVERIFY(bymount(send("VEGA", 'Q', "A").table()).at(vol).value(0).toInt() > 0);
    }

    // the queue starts from the backup sets; orders requeue and stop
    void backupsetqueue()
    {
        tgrid q = send("ALTAIR", 'W', "A").table();
        const tgrid sets = select("ALTAIR", "select distinct node_name from backupsets");
        QCOMPARE(q.rows(), sets.rows());
        QStringList statuses;
        for (int r = 0; r < q.rows(); ++r) statuses << q.cell(1, r);
        QVERIFY(statuses.contains(QStringLiteral("Failed")));
        QVERIFY(statuses.contains(QStringLiteral("Success")));
        // a finished run shows its elapsed time and objects
        const int ok = int(statuses.indexOf(QStringLiteral("Success")));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(q.cell(4, ok)).hasMatch());
        QVERIFY(q.cell(5, ok).toLongLong() > 0);

        // redo what failed: it starts at once, nothing else moves
        q = send("ALTAIR", 'W', "C").table();
        int running = 0, success = 0;
        for (int r = 0; r < q.rows(); ++r) {
            running += q.cell(1, r) == QLatin1String("Running");
            success += q.cell(1, r) == QLatin1String("Success");
        }
        QCOMPARE(running, 1);
        QCOMPARE(success, q.rows() - 1);

        // all again: one runs, the rest wait; stop: the waiting ones stop
        q = send("ALTAIR", 'W', "T").table();
        int waiting = 0;
        running = 0;
        for (int r = 0; r < q.rows(); ++r) {
            running += q.cell(1, r) == QLatin1String("Running");
            waiting += q.cell(1, r) == QLatin1String("Waiting");
        }
        QCOMPARE(running, 1);
        QCOMPARE(waiting, q.rows() - 1);
        q = send("ALTAIR", 'W', "D").table();
        for (int r = 0; r < q.rows(); ++r) QVERIFY(q.cell(1, r) == QLatin1String("Running") || q.cell(1, r) == QLatin1String("Stopped"));

        // selected: only the named node waits again
        const QString node = q.cell(1, 0) == QLatin1String("Stopped") ? q.cell(0, 0) : q.cell(0, 1);
        q = send("ALTAIR", 'W', "B", node.toLower() + QStringLiteral("\n")).table();
        for (int r = 0; r < q.rows(); ++r)
            if (q.cell(0, r) == node) QCOMPARE(q.cell(1, r), QStringLiteral("Waiting"));
            else QVERIFY(q.cell(1, r) != QLatin1String("Waiting"));
        // an unknown order changes nothing
        QVERIFY(send("ALTAIR", 'W', "Q").head.retcode != 0);
    }

    // query content: the files of the file spaces that use the volume
    void volumecontent()
    {
        const tgrid users = select("VEGA", "select distinct node_name,filespace_name from volumeusage where volume_name='A00001L6'");
        QVERIFY(users.rows() > 0);
        const tclientreply all = send("VEGA", 'S', "q cont A00001L6");
        QCOMPARE(all.head.retcode, 0);
        const tgrid files = all.table();
        QVERIFY(files.rows() >= 3 * users.rows());
        QStringList pairs;
        for (int r = 0; r < users.rows(); ++r) pairs << users.cell(0, r) + u'|' + users.cell(1, r);
        for (int r = 0; r < files.rows(); ++r) {
            QVERIFY2(pairs.contains(files.cell(0, r) + u'|' + files.cell(2, r)), qPrintable(files.row(r).join(u',')));
            QCOMPARE(files.cell(1, r), QStringLiteral("Bkup"));
        }
        // the first and the last few, as the window asks
        const tgrid first = send("VEGA", 'S', "q cont A00001L6 count=2").table();
        QCOMPARE(first.rows(), 2);
        QCOMPARE(first.row(1), files.row(1));
        const tgrid last = send("VEGA", 'S', "q cont A00001L6 count=-2").table();
        QCOMPARE(last.row(1), files.row(files.rows() - 1));
        QCOMPARE(send("VEGA", 'S', "q cont A00001L6 t=archive").head.retcode, 11);
        QCOMPARE(send("VEGA", 'S', "q cont NOSUCHVOL").head.retcode, 11);
        QCOMPARE(send("VEGA", 'S', "q cont A00001L6 count=many").head.retcode, 3);
    }

    // changing commands are recorded; a new month archives the list
    void auditlists()
    {
        QVERIFY(!auditworthy(QStringLiteral("q stg")));
        QVERIFY(!auditworthy(QStringLiteral("Query node")));
        QVERIFY(!auditworthy(QStringLiteral("select * from nodes")));
        QVERIFY(auditworthy(QStringLiteral("upd stg TAPEPOOL recl=60")));
        // last month's list, then this month's first command
        const QDate today = QDate::currentDate();
        const QDate last = today.addMonths(-1);
        const QDate d3(last.year(), last.month(), 3), d4(last.year(), last.month(), 4), d20(last.year(), last.month(), 20);
        auditrecord(*site, "VEGA", "admin", "upd stg TAPEPOOL recl=60", QDateTime(d3, QTime(9, 0)));
        auditrecord(*site, "LYRA", "admin", "q stg", QDateTime(d4, QTime(9, 0)));
        auditrecord(*site, "LYRA", "oper", "can proc 12", QDateTime(d20, QTime(9, 0)));
        auditrecord(*site, "VEGA", "admin", "dism vol A00001L6", QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)));
        const QString name = QStringLiteral("audit%1_%2").arg(d3.toString(Qt::ISODate), d20.toString(Qt::ISODate));
        QCOMPARE(send("VEGA", 'O', "E").row().value(0), name);
        const tgrid past = send("VEGA", 'Q', "B", name + QStringLiteral(".txt")).table();
        QCOMPARE(past.rows(), 2);
        QCOMPARE(past.row(0), (QStringList{d3.toString(Qt::ISODate) + QStringLiteral(" 09:00:00"), "ADMIN", "VEGA",
                                           "upd stg TAPEPOOL recl=60"}));
        QCOMPARE(past.row(1).value(3), QStringLiteral("can proc 12"));
        // a command sent through the collector lands in the current list
        QCOMPARE(send("LYRA", 'C', "upd stg TAPEPOOL recl=55").head.retcode, 0);
        const tgrid now = send("VEGA", 'Q', "C").table();
        QCOMPARE(now.rows(), 2);
        QCOMPARE(now.row(0).mid(1), (QStringList{"ADMIN", "VEGA", "dism vol A00001L6"}));
        QCOMPARE(now.row(1).mid(2), (QStringList{"LYRA", "upd stg TAPEPOOL recl=55"}));
        // no other file is reached through a list name
        QVERIFY(send("VEGA", 'Q', "B", "../auditcurrent.txt").head.retcode != 0);
        QVERIFY(send("VEGA", 'Q', "B", "bsqueue.txt").head.retcode != 0);
    }
};

QTEST_GUILESS_MAIN(tst_volumequeue)
#include "tst_volumequeue.moc"
