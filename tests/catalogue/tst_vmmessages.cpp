// "VM backup messages": the period's machine backup messages grouped per
// session and machine, failures marked.
#include "catalogue/special/vmmessages.h"
#include <QtTest>

namespace {
// session, severity, date/time, message number, message: as the select gives them
tgrid fixture()
{
    tgrid g;
    const auto add = [&g](const char *ses, const char *sev, const char *t, const char *no, const QString &msg) {
        g.appendrow({ses, sev, t, no, msg});
    };
    add("2210", "I", "2026-12-12 01:00:02.000000", "4171", "ANE4171I Backup VM command started.");
    add("2210", "I", "2026-12-12 01:00:05.000000", "4172",
        "ANE4172I Starting Full VM backup of VMware Virtual Machine 'vm-web01'  mode: 'Incremental Forever - "
        "Incremental'  target node name: 'VMDC01'  data mover node name: 'VMDC01_DM'");
    add("2210", "I", "2026-12-12 01:20:00.000000", "4173",
        "ANE4173I Successful Full VM backup of VMware Virtual Machine 'vm-web01'  mode: 'Incremental Forever - "
        "Incremental'  target node name: 'VMDC01'  data mover node name: 'VMDC01_DM'");
    add("2210", "I", "2026-12-12 01:20:01.000000", "4172",
        "ANE4172I Starting Full VM backup of VMware Virtual Machine 'vm-db02'  mode: 'Incremental Forever - "
        "Incremental'  target node name: 'VMDC01'  data mover node name: 'VMDC01_DM'");
    add("2210", "E", "2026-12-12 01:31:00.000000", "4190",
        "ANE4190E Backup of VMware Virtual Machine 'vm-db02'  failed with RC = 4355.");
    add("2290", "I", "2026-12-12 02:00:00.000000", "4183",
        "ANE4183I Backup statistics: SUB_ENTITY='SYSTEM STATE', FAILED='1'");
    add("2300", "I", "2026-12-12 03:00:00.000000", "4171", "ANE4171I Backup VM command started.");
    return g;
}
}  // namespace

class tst_vmmessages : public QObject
{
    Q_OBJECT
private slots:
    void names_data()
    {
        QTest::addColumn<int>("msgno");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("name");
        QTest::newRow("start") << 4172 << fixture().cell(4, 1) << "vm-web01";
        QTest::newRow("4175 names it the same way")
            << 4175 << "ANE4175I Processing of VMware Virtual Machine 'vm-app 03'  mode: 'Full'" << "vm-app 03";
        QTest::newRow("sub-entity") << 4183 << fixture().cell(4, 5) << "SYSTEM STATE";
        QTest::newRow("other numbers name none") << 4173 << fixture().cell(4, 2) << "";
        QTest::newRow("without the two blanks") << 4172 << "ANE4172I Starting backup of 'vm-x' now" << "";
    }
    void names()
    {
        QFETCH(int, msgno);
        QFETCH(QString, message);
        QFETCH(QString, name);
        QCOMPARE(vmnamed(msgno, message), name);
    }

    void groups()
    {
        const auto g = groupvms(fixture());
        QCOMPARE(g.size(), size_t(4));
        // the session's first, unnamed line goes with the machine it names next
        QCOMPARE(g[0].name, QStringLiteral("vm-web01"));
        QCOMPARE(g[0].session, QStringLiteral("2210"));
        QCOMPARE(g[0].lines.size(), 3);
        QVERIFY(!g[0].failed);
        QCOMPARE(g[1].name, QStringLiteral("vm-db02"));
        QCOMPARE(g[1].lines.size(), 2);
        QVERIFY(g[1].failed);
        QCOMPARE(g[2].name, QStringLiteral("SYSTEM STATE"));
        QCOMPARE(g[3].name, QStringLiteral("?"));
        QCOMPARE(g[3].session, QStringLiteral("2300"));
    }

    void failurelines()
    {
        QVERIFY(vmfailureline(fixture().cell(4, 4)));
        QVERIFY(vmfailureline(fixture().cell(4, 5)));
        QVERIFY(!vmfailureline(fixture().cell(4, 2)));
    }
};

QTEST_GUILESS_MAIN(tst_vmmessages)
#include "tst_vmmessages.moc"
