// "Mounts" reads the mount messages of "q mo" in the form the server's
// administrative client gives them (comma mode: split at the commas).
#include "catalogue/special/drvmount.h"
#include "catalogue/special/mounts.h"
#include <QtTest>

namespace {
using trows = QList<QStringList>;

tgrid answer(const QStringList &lines)
{
    tgrid g;
    for (const QString &l : lines) g.appendrow(l.split(u','));
    return g;
}
}  // namespace

class tst_mounts : public QObject
{
    Q_OBJECT
private slots:
    // The drive column shows what the message has in brackets: the device
    // on open systems, the unit address on OS/390.
    void parse_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("os390");
        QTest::addColumn<trows>("rows");
        QTest::newRow("open systems")
            << QStringList{"ANR8330I LTO volume A00012L6 is mounted R/W in drive DRV01 (/dev/rmt0), status: IN USE.",
                           "ANR8329I LTO volume A00031L6 is mounted R/O in drive DRV02 (/dev/rmt1), status: IDLE.",
                           "ANR8334I 2 matches found."}
            << false
            << trows{{"A00012L6", "/dev/rmt0", "R/W", "IN USE."}, {"A00031L6", "/dev/rmt1", "R/O", "IDLE."}};
        QTest::newRow("OS/390")
            << QStringList{"ANR8330I 3590 Volume T00123 (0B80) is mounted R/W on drive, status: IN USE.",
                           "ANR8334I 1 matches found."}
            << true << trows{{"T00123", "0B80", "R/W", "IN USE."}};
        QTest::newRow("nothing mounted")
            << QStringList{"ANR2034E QUERY MOUNT: No match found using this criteria."} << false << trows{};
        QTest::newRow("no answer") << QStringList{} << false << trows{};
    }
    void parse()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, os390);
        QFETCH(trows, rows);
        const tgrid g = mountrows(answer(lines), os390);
        QCOMPARE(g.rows(), rows.size());
        for (int r = 0; r < g.rows(); ++r) QCOMPARE(g.row(r), rows[r]);
    }

    // "Drives and mounts": the path gives the device, the mount in that
    // device the volume, and a session using the volume beats the process.
    void drivesjoined()
    {
        tgrid drives, paths, mounts, procs, sessions;
        drives.appendrow({"VEGA", "LIB1", "DRV01", "DRV01", "YES", "YES", ""});
        drives.appendrow({"VEGA", "LIB1", "DRV02", "DRV02", "NO", "NO", ""});
        drives.appendrow({"LYRA", "LIB1", "DRV01", "DRV01", "YES", "YES", ""});
        paths.appendrow({"VEGA", "LIB1", "DRV01", "/dev/rmt0", "YES"});
        paths.appendrow({"VEGA", "LIB1", "DRV02", "/dev/rmt1", "NO"});
        paths.appendrow({"LYRA", "LIB1", "DRV01", "/dev/rmt0", "YES"});
        mounts.appendrow({"VEGA", "A00012L6", "/dev/rmt0", "R/W", "IN USE."});
        procs.appendrow({"VEGA", "Migration", "Volume A00012L6 (storage pool TAPEPOOL), Moved Files: 5"});
        sessions.appendrow({"VEGA", "NODE7", "", "A00012L6"});
        const tgrid g = drivemounts(drives, paths, mounts, procs, sessions);
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.row(0), (QStringList{"VEGA", "LIB1", "DRV01", "/dev/rmt0", "YES", "YES", "", "IN USE.", "A00012L6",
                                        "R/W", "NODE7"}));
        QCOMPARE(g.cell(5, 1), QStringLiteral("NO"));
        QCOMPARE(g.cell(8, 1), QString());
        // the same device name on another server is another drive
        QCOMPARE(g.cell(8, 2), QString());
        sessions = tgrid();
        QCOMPARE(drivemounts(drives, paths, mounts, procs, sessions).cell(10, 0), QStringLiteral("Migration"));
    }
};

QTEST_GUILESS_MAIN(tst_mounts)
#include "tst_mounts.moc"
