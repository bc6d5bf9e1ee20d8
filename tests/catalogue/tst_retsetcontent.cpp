// "Retention set contents": the command from the window's choices, the
// refusal of a set number narrowed further, and a set's objects from the
// stand-in cut at the count chosen.
#include "catalogue/special/retsetcontent.h"
#include "catalogue/tablewindow.h"
#include "common/democollector.h"
#include "common/recording.h"
#include "core/prompts.h"
#include "windows/headgrid.h"
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class tst_retsetcontent : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    recordingprompter prompts;

private slots:
    void initTestCase()
    {
        setprompter(&prompts);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        QVERIFY(collector.viewerlogon(home.path()).contains(QStringLiteral("ALTAIR")));
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void command_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("cmd");  // empty: refused
        QTest::newRow("set by number") << "3"
                                       << ""
                                       << "" << 25 << "q retsetcont 3 f=d count=25";
        QTest::newRow("a node's sets, all objects") << ""
                                                    << "DB01"
                                                    << "" << 0 << "q retsetcont  f=d no=DB01";
        QTest::newRow("a rule's sets") << ""
                                       << ""
                                       << "MONTHLY" << 5 << "q retsetcont  f=d retrule=MONTHLY count=5";
        QTest::newRow("node and rule") << ""
                                       << "DB01"
                                       << "MONTHLY" << 100 << "q retsetcont  f=d no=DB01 retrule=MONTHLY count=100";
        QTest::newRow("number and node") << "3"
                                         << "DB01"
                                         << "" << 5 << "";
        QTest::newRow("number and rule") << "3"
                                         << ""
                                         << "MONTHLY" << 5 << "";
    }
    void command()
    {
        QFETCH(QString, id);
        QFETCH(QString, node);
        QFETCH(QString, rule);
        QFETCH(int, count);
        QFETCH(QString, cmd);
        QString why;
        const std::optional<QString> got = retsetcommand({id, node, rule, count}, &why);
        QCOMPARE(got.value_or(QString()), cmd);
        if (cmd.isEmpty())
            QCOMPARE(why, QStringLiteral("If you select a specific ID, then you cannot use node or rule selection"));
    }

    void contents()
    {
        std::unique_ptr<Ttablewindow> w(
            qobject_cast<Ttablewindow *>(opentablewindow(223, 0, QStringLiteral("ALTAIR"))));
        QVERIFY(w);
        auto *ids = w->findChild<QComboBox *>(QStringLiteral("ids"));
        auto *nodes = w->findChild<QComboBox *>(QStringLiteral("nodes"));
        auto *counts = w->findChild<QComboBox *>(QStringLiteral("counts"));
        QPushButton *go = nullptr;
        for (auto *b : w->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Go")) go = b;
        QVERIFY(ids && nodes && counts && go);
        QTRY_VERIFY_WITH_TIMEOUT(ids->count() > 1, 20000);
        QCOMPARE(w->lastcount, 0);  // nothing asked before "Go"

        ids->setCurrentText(QStringLiteral("2"));
        counts->setCurrentText(QStringLiteral("All (caution !)"));
        go->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->lastcount > 5, 20000);
        auto *m = w->myhg->model();
        QSet<QString> objtypes;
        for (int r = 0; r < m->rowCount(); ++r) {
            QCOMPARE(m->index(r, 1).data().toString(), QStringLiteral("2"));
            objtypes << m->index(r, 4).data().toString();
        }
        QCOMPARE(objtypes, (QSet<QString>{"Directory", "File"}));

        counts->setCurrentText(QStringLiteral("5"));
        go->click();
        QTRY_COMPARE_WITH_TIMEOUT(w->lastcount, 5, 20000);

        // a set's number narrowed by a node is refused before anything is sent
        nodes->setCurrentIndex(1);
        prompts.boxes.clear();
        go->click();
        QTRY_COMPARE_WITH_TIMEOUT(prompts.boxes.size(), 1, 20000);
        QCOMPARE(prompts.boxes[0],
                 QStringLiteral("Error|If you select a specific ID, then you cannot use node or rule selection"));
    }
};

QTEST_MAIN(tst_retsetcontent)
#include "tst_retsetcontent.moc"
