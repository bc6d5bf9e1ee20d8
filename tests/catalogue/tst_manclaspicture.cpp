// The storage picture of "Management classes": which boxes a class's backup
// and archive chains draw from the server's pools and device classes, and
// the picture of the default class against the demonstration site.
#include "catalogue/special/manclas.h"
#include "catalogue/tablewindow.h"
#include "common/democollector.h"
#include "common/recording.h"
#include "windows/gridmodel.h"
#include "windows/headgrid.h"
#include <QComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using trows = QList<QStringList>;
// Turns a list of rows into a grid, one appendrow for each row.
tgrid grid(const trows &rows)
{
    tgrid g;
    for (const QStringList &r : rows) g.appendrow(r);
    return g;
}

// as the server answers them: (devclass, nextstgpool, stgpool_name, stg_type)
const trows sitepools{
    {"DISK", "TAPEPOOL", "BACKUPPOOL", "DEVCLASS"},
    {"LTOCLASS", "", "TAPEPOOL", "DEVCLASS"},
    {"", "", "DIRPOOL", "DIRECTORY"},
    {"", "", "CLOUDPOOL", "CLOUD"},
    {"FILECLASS", "TAPEPOOL", "FILEPOOL", "DEVCLASS"},
    {"SRVCLASS", "", "REMOTEPOOL", "DEVCLASS"},
    {"DISK", "LOOPB", "LOOPA", "DEVCLASS"},
    {"DISK", "LOOPA", "LOOPB", "DEVCLASS"},
    {"DISK", "GONEPOOL", "ORPHANPOOL", "DEVCLASS"},
};
// (servername, directory, library_name, devclass_name)
const trows siteclasses{
    {"", "", "", "DISK"},
    {"", "", "LIB1", "LTOCLASS"},
    {"", "/tsm/file01,/tsm/file02", "", "FILECLASS"},
    {"TARGETSRV", "", "", "SRVCLASS"},
};
}  // namespace

class tst_manclaspicture : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    recordingprompter quiet;
    QStringList servers;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // All dialogs raised while the table window opens go to this prompter.
        setprompter(&quiet);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        QVERIFY(!servers.isEmpty());
    }
    // Leaves no prompter pointing at this object's member once the tests end.
    void cleanupTestCase() { setprompter(nullptr); }

    void selects()
    {
        // With 713 the select has a fourth column, stg_type; with 712 it does not. The "below 713"
        // row feeds three-column pool rows to match.
        QCOMPARE(stgpoolselect(713), QStringLiteral("select devclass,nextstgpool,stgpool_name,stg_type from stgpools"));
        QCOMPARE(stgpoolselect(712), QStringLiteral("select devclass,nextstgpool,stgpool_name from stgpools"));
        QCOMPARE(devclassselect(false), QStringLiteral("select servername,directory,library_name,devclass_name from devclasses"));
        // In the true case, unit is read twice in place of directory and library_name. That keeps
        // four columns with devclass_name last, so the same positions are used for both.
        QCOMPARE(devclassselect(true), QStringLiteral("select servername,unit,unit,devclass_name from devclasses"));
    }

    void chain_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<trows>("pools");
        QTest::addColumn<trows>("classes");
        QTest::addColumn<bool>("os390");
        QTest::addColumn<QString>("drawn");
        // BACKUPPOOL has device class DISK, so it is a "Disk pool". Its next pool, TAPEPOOL, uses
        // LTOCLASS, which has library LIB1 in siteclasses, so that box shows the class and the
        // library.
        QTest::newRow("disk to tape") << "Backup" << "BACKUPPOOL" << sitepools << siteclasses << false
                                      << "Backup > Disk pool BACKUPPOOL > Tape pool TAPEPOOL (Device class LTOCLASS, Library LIB1)";
        // A stg_type of DIRECTORY is drawn as "Dir. Cont." and CLOUD as "Cloud", each with no
        // device class detail and no next pool.
        QTest::newRow("directory container") << "Backup" << "DIRPOOL" << sitepools << siteclasses << false
                                             << "Backup > Dir. Cont. DIRPOOL";
        QTest::newRow("cloud") << "Archive" << "CLOUDPOOL" << sitepools << siteclasses << false << "Archive > Cloud CLOUDPOOL";
        // FILECLASS has a directory list, so the detail is "Directory". The chain then goes on to
        // TAPEPOOL.
        QTest::newRow("FILE class") << "Backup" << "FILEPOOL" << sitepools << siteclasses << false
                                    << "Backup > Tape pool FILEPOOL (Device class FILECLASS, Directory /tsm/file01,/tsm/file02)"
                                       " > Tape pool TAPEPOOL (Device class LTOCLASS, Library LIB1)";
        // SRVCLASS names a server, TARGETSRV, so the detail shows it as the ISP server.
        QTest::newRow("SERVER class") << "Archive" << "REMOTEPOOL" << sitepools << siteclasses << false
                                      << "Archive > Tape pool REMOTEPOOL (Device class SRVCLASS, ISP server TARGETSRV)";
        // LOOPA and LOOPB name each other as next pool. The drawing stops after LOOPB instead of
        // cycling.
        QTest::newRow("nextstgpool loop") << "Backup" << "LOOPA" << sitepools << siteclasses << false
                                          << "Backup > Disk pool LOOPA > Disk pool LOOPB";
        // A destination missing from the pool rows is drawn as its bare name.
        QTest::newRow("destination not listed") << "Backup" << "NOPOOL" << sitepools << siteclasses << false << "Backup > NOPOOL";
        // GONEPOOL is not in the pool rows, so it follows ORPHANPOOL as a bare name.
        QTest::newRow("next pool not listed") << "Backup" << "ORPHANPOOL" << sitepools << siteclasses << false
                                              << "Backup > Disk pool ORPHANPOOL > GONEPOOL";
        // An empty destination draws only the head.
        QTest::newRow("no copy group") << "Archive" << "" << sitepools << siteclasses << false << "Archive";
        QTest::newRow("below 713, no stg_type")
            << "Backup" << "BACKUPPOOL"
            << trows{{"DISK", "TAPEPOOL", "BACKUPPOOL"}, {"LTOCLASS", "", "TAPEPOOL"}} << siteclasses << false
            << "Backup > Disk pool BACKUPPOOL > Tape pool TAPEPOOL (Device class LTOCLASS, Library LIB1)";
        // (servername, unit, unit, devclass_name): the unit is no directory
        QTest::newRow("OS/390") << "Backup" << "BACKUPPOOL"
                                << trows{{"DISK", "TAPEPOOL", "BACKUPPOOL"}, {"CART3590", "", "TAPEPOOL"}}
                                << trows{{"", "", "", "DISK"}, {"", "3590-1", "3590-1", "CART3590"}} << true
                                << "Backup > Disk pool BACKUPPOOL > Tape pool TAPEPOOL (Device class CART3590, Library 3590-1)";
        // With no device class rows, a tape pool shows its class but no library, directory or
        // server.
        QTest::newRow("device class not listed") << "Backup" << "TAPEPOOL" << sitepools << trows{} << false
                                                 << "Backup > Tape pool TAPEPOOL (Device class LTOCLASS)";
    }
    void chain()
    {
        QFETCH(QString, head);
        QFETCH(QString, destination);
        QFETCH(trows, pools);
        QFETCH(trows, classes);
        QFETCH(bool, os390);
        QFETCH(QString, drawn);
        // The chain is built from the head, the destination and the two grids, and its text form
        // is compared.
        QCOMPARE(chaintext(storagechain(head, destination, grid(pools), grid(classes), os390)), drawn);
    }

    // A long nextstgpool chain ends after a bounded number of pools.
    void longchain()
    {
        trows pools;
        // Pool Pi names P(i+1) as next, up to P40 pointing at the unlisted P41.
        for (int i = 1; i <= 40; ++i)
            pools << QStringList{"DISK", QStringLiteral("P%1").arg(i + 1), QStringLiteral("P%1").arg(i), "DEVCLASS"};
        const tstgchain c = storagechain(QStringLiteral("Backup"), QStringLiteral("P1"), grid(pools), tgrid(), false);
        QVERIFY(!c.steps.empty());
        // Fewer than 40 steps means the chain was cut before reaching the end of the 40 pools.
        QVERIFY(c.steps.size() < 40);
        QCOMPARE(c.steps.front().pool, (tstgbox{QStringLiteral("Disk pool"), QStringLiteral("P1")}));
    }

    // The default class of each demonstration server (OS/390, below and from
    // 713): its chains follow the server's own tables.
    void defaultclass_data()
    {
        QTest::addColumn<int>("which");
        // One row per server, named after it. servers is already filled because initTestCase runs
        // before any data function.
        for (int i = 0; i < servers.size(); ++i) QTest::newRow(qPrintable(servers[i])) << i;
    }
    void defaultclass()
    {
        QFETCH(int, which);
        const QString serv = servers.at(which);
        // The window is owned by the unique_ptr and deleted when the test ends.
        std::unique_ptr<QWidget> w(opentablewindow(52, 0, serv));
        auto *t = qobject_cast<Ttablewindow *>(w.get());
        QVERIFY(t);
        // The combo boxes are looked up by object name. Their current text later forms the copy
        // group query.
        const auto *set = t->findChild<QComboBox *>(QStringLiteral("set"));
        const auto *domain = t->findChild<QComboBox *>(QStringLiteral("domain"));
        QVERIFY(set && domain);
        const tgridmodel *m = t->myhg->model();
        int row = -1;
        // The default class is the row with "YES" in column 2. If there is more than one, the last
        // one is kept.
        for (int r = 0; r < m->visiblerows(); ++r)
            if (m->rawtext(2, r) == QLatin1String("YES")) row = r;
        QVERIFY(row >= 0);
        const QString cls = m->rawtext(1, row);
        t->myhg->selectrows(row, row);
        auto *picture = t->findChild<QWidget *>(QStringLiteral("storagepicture"));
        QVERIFY(picture);
        const QStringList lines = picture->accessibleDescription().split(u'\n');
        QCOMPARE(lines.size(), 2);

        const QString where = QStringLiteral(" where domain_name='%1' and set_name='%2' and class_name='%3'")
                                  .arg(domain->currentText(), set->currentText(), cls);
        // Each copy group query must give exactly one destination for the selected domain, set and
        // class.
        const QStringList bu = collector.run(serv, QStringLiteral("select destination from bu_copygroups") + where);
        const QStringList ar = collector.run(serv, QStringLiteral("select destination from ar_copygroups") + where);
        QCOMPARE(bu.size(), 1);
        QCOMPARE(ar.size(), 1);
        const std::tuple<QString, QString, QString> chains[] = {{lines[0], QStringLiteral("Backup"), bu[0]},
                                                                {lines[1], QStringLiteral("Archive"), ar[0]}};
        for (const auto &c : chains) {
            const QString &line = std::get<0>(c), &head = std::get<1>(c), &dest = std::get<2>(c);
            // Returns the first value of one stgpools column for the destination, or an empty
            // string when the pool is not listed.
            const auto first = [&](const QString &col) {
                const QStringList v = collector.run(
                    serv, QStringLiteral("select %1 from stgpools where stgpool_name='%2'").arg(col, dest));
                return v.isEmpty() ? QString() : v[0];
            };
            const QString dc = first(QStringLiteral("devclass")), next = first(QStringLiteral("nextstgpool"));
            // This is the same rule as the chain rows: DIRECTORY gives "Dir. Cont.", device class
            // DISK gives "Disk pool", and anything else gives "Tape pool".
            const QString kind = first(QStringLiteral("stg_type")) == QLatin1String("DIRECTORY") ? QStringLiteral("Dir. Cont.")
                                 : dc == QLatin1String("DISK")                                    ? QStringLiteral("Disk pool")
                                                                                                  : QStringLiteral("Tape pool");
            QVERIFY2(line.startsWith(head + QStringLiteral(" > ") + kind + u' ' + dest), qPrintable(line));
            if (kind == QLatin1String("Tape pool"))
                QVERIFY2(line.contains(QStringLiteral(" (Device class ") + dc), qPrintable(line));
            // A next pool, when there is one, must appear as a tape pool box further along the
            // line.
            if (!next.isEmpty()) QVERIFY2(line.contains(QStringLiteral(" > Tape pool ") + next), qPrintable(line));
        }
        // the default archive destination of the site goes on to tape
        QVERIFY2(lines[1].contains(QStringLiteral("Device class ")), qPrintable(lines[1]));
        // A fixed size keeps the saved picture the same from run to run.
        w->resize(1000, 560);
        saveshot(w.get(), QStringLiteral("manclas_picture_%1.png").arg(serv));
    }
};

// QTEST_MAIN is used instead of the guiless form because this test builds widgets.
QTEST_MAIN(tst_manclaspicture)
#include "tst_manclaspicture.moc"
