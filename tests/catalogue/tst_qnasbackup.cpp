// "NAS image objects": a filer's images from the server's own answers, and
// the table-of-contents command built from an image's row.
#include "catalogue/special/qnasbackup.h"
#include "catalogue/tablewindow.h"
#include "common/democollector.h"
#include "common/recording.h"
#include "core/prompts.h"
#include "windows/headgrid.h"
#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

class tst_qnasbackup : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    recordingprompter quiet;

private slots:
    void initTestCase()
    {
        setprompter(&quiet);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        QVERIFY(collector.viewerlogon(home.path()).contains(QStringLiteral("ALTAIR")));
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void commands()
    {
        QCOMPARE(nasbackupcommands(QStringLiteral("NAS001")),
                 (QStringList{"q nasbackup NAS001 * ", "q nasbackup NAS001 * type=snapmirror "}));
    }

    void toc_data()
    {
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("cmd");
        QTest::newRow("date and time") << "12/10/2026 23:14:05"
                                       << "q toc NAS001 /vol/vol0 creationd=12/10/2026 creationt=23:14:05 f=d";
        QTest::newRow("blanks around") << " 12/10/2026  23:14:05 "
                                       << "q toc NAS001 /vol/vol0 creationd=12/10/2026 creationt=23:14:05 f=d";
        QTest::newRow("no time") << "12/10/2026"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void toc()
    {
        QFETCH(QString, created);
        QFETCH(QString, cmd);
        QCOMPARE(toccommand(QStringLiteral("NAS001"), QStringLiteral("/vol/vol0"), created), cmd);
    }

    // The filer's nightly runs of the last week, one image per file space, in
    // the pool of its domain's default class.
    void images()
    {
        const QString serv = QStringLiteral("ALTAIR");
        std::unique_ptr<Ttablewindow> w(qobject_cast<Ttablewindow *>(opentablewindow(178, 0, serv)));
        QVERIFY(w);
        auto *nodes = w->findChild<QComboBox *>(QStringLiteral("nasnodes"));
        QVERIFY(nodes);
        QTRY_VERIFY_WITH_TIMEOUT(nodes->count() > 0, 20000);
        const QString node = nodes->currentText();
        QVERIFY(node.startsWith(QStringLiteral("NAS")));
        const int runs =
            collector
                .run(serv, QStringLiteral("select count(*) from summary where activity='NAS Backup' and "
                                          "entity='%1' and successful='YES' and end_time>=current_timestamp-7 days")
                               .arg(node))
                .value(0)
                .toInt();
        QVERIFY(runs > 0);
        QTRY_COMPARE_WITH_TIMEOUT(w->lastcount, runs * 2, 20000);  // two file spaces each
        auto *m = w->myhg->model();
        QSet<QString> spaces, types;
        for (int r = 0; r < m->rowCount(); ++r) {
            QCOMPARE(m->index(r, 1).data().toString(), node);
            spaces << m->index(r, 2).data().toString();
            types << m->index(r, 3).data().toString();
            QCOMPARE(m->index(r, 6).data().toString(), QStringLiteral("No"));
            QVERIFY(!m->index(r, 8).data().toString().isEmpty());
        }
        QCOMPARE(spaces, (QSet<QString>{"/vol/vol0", "/vol/home"}));
        QVERIFY(types.contains(QStringLiteral("Full image")));
    }
};

QTEST_MAIN(tst_qnasbackup)
#include "tst_qnasbackup.moc"
