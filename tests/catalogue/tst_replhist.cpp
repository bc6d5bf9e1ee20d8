// "Replication history": the node's select and the detail command of a row,
// with names that must stay one literal or operand.
#include "catalogue/special/replhist.h"
#include <QtTest>

class tst_replhist : public QObject
{
    Q_OBJECT
private slots:
    void request()
    {
        QCOMPARE(*replhistrequest("FS01"),
                 QStringLiteral("select node_name,fsname,fsid,start_time,end_time,proc_id,comp_state,phase from "
                                "replicationview where node_name='FS01'"));
        QVERIFY(replhistrequest("X' or '1'='1")->endsWith(QStringLiteral("node_name='X'' or ''1''=''1'")));
    }

    void detail()
    {
        QCOMPARE(*replhistdetail("FS01", "2", "117"),
                 QStringLiteral("q repli FS01 2 namet=fsid display=999 proc=117 f=d"));
        QCOMPARE(*replhistdetail("MY NODE", "2", "117"),
                 QStringLiteral("q repli 'MY NODE' 2 namet=fsid display=999 proc=117 f=d"));
        QVERIFY(!replhistdetail("FS01", "2 f=d", "117"));
        QVERIFY(!replhistdetail("FS01", "2", ""));
        QVERIFY(!replhistdetail("", "2", "117"));
    }
};

QTEST_GUILESS_MAIN(tst_replhist)
#include "tst_replhist.moc"
