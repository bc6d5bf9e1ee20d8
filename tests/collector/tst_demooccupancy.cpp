// The demonstration site's storage agrees with itself on every server: file
// spaces add up to their node's occupancy, copies match what they copy,
// volumes sit in pools of their device class, library and history volumes
// are accounted for, dedup statistics match the container pool's occupancy.
#include "support_demosite.h"
#include "collector/simserver.h"
#include <QTemporaryDir>
#include <QTest>
#include <map>

class tst_demooccupancy : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    tdemoservers servers;
    std::map<QString, int> versions;

    tgrid rows(const QString &server, const QString &sql)
    {
        const tsimresult r = servers[server]->select(sql);
        if (r.rc != 0 && r.rc != 11) qWarning("%s: %s", qPrintable(sql), qPrintable(r.rows.cell(0, 0)));
        return r.rc == 0 ? r.rows : tgrid();
    }
    // first column the key, second a number
    std::map<QString, double> sums(const QString &server, const QString &sql)
    {
        std::map<QString, double> out;
        const tgrid g = rows(server, sql);
        for (int r = 0; r < g.rows(); ++r) out[g.cell(0, r)] = g.cell(1, r).toDouble();
        return out;
    }
    int count(const QString &server, const QString &sql) { return rows(server, sql).cell(0, 0).toInt(); }

    static void addservers()
    {
        QTest::addColumn<QString>("server");
        for (const char *s : {"ORION", "VEGA", "LYRA", "ALTAIR"}) QTest::newRow(s) << QString::fromLatin1(s);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString why;
        QVERIFY2(opendemosite(dir.path(), 11, QDateTime(QDate(2026, 6, 15), QTime(12, 0)), servers, &why), qPrintable(why));
        versions = {{"ORION", 556}, {"VEGA", 635}, {"LYRA", 717}, {"ALTAIR", 819}};
    }

    void filespacesaddup_data() { addservers(); }
    // the used space of a node's file spaces is its backed-up data in the primary pools
    void filespacesaddup()
    {
        QFETCH(QString, server);
        const auto used = sums(server, "select node_name,sum(capacity*pct_util/100) from filespaces group by node_name");
        const auto occ = sums(server, "select node_name,sum(logical_mb) from occupancy where type='Bkup' and stgpool_name "
                                      "in (select stgpool_name from stgpools where pooltype='PRIMARY') group by node_name");
        QVERIFY(occ.size() > 5);
        for (const auto &[node, mb] : occ) {
            QVERIFY2(used.count(node), qPrintable(node));
            QVERIFY2(qAbs(used.at(node) - mb) < 0.01 * mb + 1, qPrintable(QStringLiteral("%1: %2 MB used, %3 MB occupied")
                                                                          .arg(node).arg(used.at(node)).arg(mb)));
        }
        // and no occupancy of a file space the node does not have
        QCOMPARE(count(server, "select count(*) from occupancy o where not exists (select 1 from filespaces f where "
                               "f.node_name=o.node_name and f.filespace_name=o.filespace_name)"),
                 0);
        QCOMPARE(count(server, "select count(*) from filespaces where pct_util>100 or pct_util<0"), 0);
    }

    void amounts_data() { addservers(); }
    // the amounts keep their order: what a pool stores, its files, what the client sent
    void amounts()
    {
        QFETCH(QString, server);
        QCOMPARE(count(server, "select count(*) from occupancy where logical_mb>physical_mb"), 0);
        if (versions[server] >= 630) {
            QCOMPARE(count(server, "select count(*) from occupancy where reporting_mb<logical_mb"), 0);
            // only a deduplicating pool reports more than it holds
            QCOMPARE(count(server, "select count(*) from occupancy o,stgpools p where o.stgpool_name=p.stgpool_name and "
                                   "p.deduplicate<>'YES' and o.reporting_mb<>o.logical_mb"),
                     0);
        }
    }

    void copypool_data() { addservers(); }
    // the copy pool holds a copy of the sequential and disk pools, node by node
    void copypool()
    {
        QFETCH(QString, server);
        const auto copy = sums(server, "select node_name,sum(logical_mb) from occupancy where stgpool_name='COPYPOOL' "
                                       "group by node_name");
        if (versions[server] >= 713) {
            QVERIFY(copy.empty());
            return;
        }
        const auto primary = sums(server, "select node_name,sum(logical_mb) from occupancy where stgpool_name in "
                                          "('BACKUPPOOL','ARCHIVEPOOL','TAPEPOOL') group by node_name");
        QCOMPARE(copy.size(), primary.size());
        for (const auto &[node, mb] : primary) QVERIFY2(qAbs(copy.at(node) - mb) < 0.01, qPrintable(node));
    }

    void volumes_data() { addservers(); }
    void volumes()
    {
        QFETCH(QString, server);
        QVERIFY(count(server, "select count(*) from volumes") > 10);
        QCOMPARE(count(server, "select count(*) from volumes where stgpool_name not in (select stgpool_name from stgpools)"), 0);
        QCOMPARE(count(server, "select count(*) from volumes v,stgpools p where v.stgpool_name=p.stgpool_name and "
                               "v.devclass_name<>p.devclass"),
                 0);
        // what the library holds as private is a pool volume or in the volume history
        QCOMPARE(count(server, "select count(*) from libvolumes where status='Private' and volume_name not in (select "
                               "volume_name from volumes) and volume_name not in (select volume_name from volhistory)"),
                 0);
        // a database backup has cartridges of its own
        QVERIFY(count(server, "select count(*) from volhistory where type='BACKUPFULL'") > 0);
        QCOMPARE(count(server, "select count(*) from volhistory where type='BACKUPFULL' and volume_name in (select "
                               "volume_name from volumes)"),
                 0);
        QCOMPARE(count(server, "select count(*) from volumeusage where volume_name not in (select volume_name from volumes)"), 0);
    }

    void database_data() { addservers(); }
    void database()
    {
        QFETCH(QString, server);
        QCOMPARE(count(server, "select count(*) from db"), 1);
        QCOMPARE(count(server, "select count(*) from log"), 1);
        if (versions[server] < 600) {
            QVERIFY(count(server, "select count(*) from dbvolumes") > 0);
            QVERIFY(count(server, "select count(*) from logvolumes") > 0);
        } else {
            QVERIFY(count(server, "select count(*) from db where used_db_space_mb<tot_file_system_mb") == 1);
        }
    }

    // the newest statistics of a file space saw what the container pool holds of it
    void dedupstats()
    {
        for (const char *s : {"LYRA", "ALTAIR"}) {
            const QString server = QString::fromLatin1(s);
            const tgrid g = rows(server, "select node_name,filespace_id,protected_mb,physical_mb,total_saved_mb from "
                                         "dedupstats d where date_time=(select max(date_time) from dedupstats l where "
                                         "l.node_name=d.node_name and l.filespace_id=d.filespace_id)");
            QVERIFY2(g.rows() > 0, s);
            const tgrid occ = rows(server, "select node_name,filespace_id,sum(physical_mb),sum(reporting_mb) from "
                                           "occupancy where stgpool_name='DIRPOOL' group by node_name,filespace_id");
            QCOMPARE(g.rows(), occ.rows());
            std::map<QString, std::pair<double, double>> byfs;
            for (int r = 0; r < occ.rows(); ++r)
                byfs[occ.cell(0, r) + u'/' + occ.cell(1, r)] = {occ.cell(2, r).toDouble(), occ.cell(3, r).toDouble()};
            for (int r = 0; r < g.rows(); ++r) {
                const QString key = g.cell(0, r) + u'/' + g.cell(1, r);
                QVERIFY2(byfs.count(key), qPrintable(key));
                const double prot = g.cell(2, r).toDouble(), phys = g.cell(3, r).toDouble();
                QVERIFY2(qAbs(phys - byfs[key].first) < 0.01, qPrintable(key));
                QVERIFY2(qAbs(prot - byfs[key].second) < 0.01, qPrintable(key));
                QVERIFY2(qAbs(g.cell(4, r).toDouble() - (prot - phys)) < 0.01, qPrintable(key));
            }
        }
    }

    void retentionrules()
    {
        QCOMPARE(count("ALTAIR", "select count(*) from retrules"), 2);
        // as the retention rules window asks
        QCOMPARE(rows("ALTAIR", "select name,descr,isactive,retdays,start,nextstart,schedstyle,frequency,day_of_week,"
                                "month,day_of_month from retrules").rows(),
                 2);
        QCOMPARE(count("ALTAIR", "select count(*) from retrules where isactive='YES' and nextstart is null"), 0);
        QCOMPARE(count("ALTAIR", "select count(*) from retsets where rulename not in (select name from retrules)"), 0);
    }
};

QTEST_GUILESS_MAIN(tst_demooccupancy)
#include "tst_demooccupancy.moc"
