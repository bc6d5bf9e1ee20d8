// "VMWare and Hyper-V data status": one row per machine file space and
// storage pool, its type named, and "Delete all data for this VM" removing
// the selected machine's file space after the question.
#include "catalogue/tablewindow.h"
#include "common/democollector.h"
#include "core/prompts.h"
#include "windows/headgrid.h"
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
class yesprompter : public tprompter
{
public:
    QStringList questions, boxes;
    void msgbox(const QString &text, const QString &) override { boxes << text; }
    bool question(const QString &text, const QString &) override
    {
        questions << text;
        return true;
    }
};
}  // namespace

class tst_vmstat : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    yesprompter prompts;

private slots:
    void initTestCase()
    {
        setprompter(&prompts);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        QVERIFY(collector.viewerlogon(home.path()).contains(QStringLiteral("ALTAIR")));
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void machinesanddelete()
    {
        const QString serv = QStringLiteral("ALTAIR");
        const int expected =
            collector
                .run(serv, QStringLiteral("select count(*) from filespaces f,occupancy o where "
                                          "f.filespace_type='API:TSMVM' and f.filespace_name=o.filespace_name and "
                                          "f.node_name=o.node_name and o.stgpool_name in (select stgpool_name from "
                                          "stgpools where pooltype<>'COPY')"))
                .value(0)
                .toInt();
        QVERIFY(expected > 0);
        std::unique_ptr<Ttablewindow> w(qobject_cast<Ttablewindow *>(opentablewindow(202, 0, serv)));
        QVERIFY(w);
        QTRY_COMPARE_WITH_TIMEOUT(w->lastcount, expected, 20000);
        auto *m = w->myhg->model();
        for (int r = 0; r < m->rowCount(); ++r) QCOMPARE(m->index(r, 9).data().toString(), QStringLiteral("VMWare"));

        const QString vm = m->index(0, 1).data().toString(), node = m->index(0, 2).data().toString();
        const QString fsid = m->index(0, 5).data().toString();
        w->myhg->localgrid->selectionModel()->select(m->index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        int del = -1;
        for (size_t i = 0; i < w->def().actions.size(); ++i)
            if (QByteArrayView(w->def().actions[i].caption) == "Delete all data for this VM") del = int(i);
        QVERIFY(del >= 0);
        QSignalSpy rebuilt(w.get(), &Ttablewindow::built);
        w->runaction(del);
        QCOMPARE(prompts.questions.value(0),
                 QStringLiteral("Are you sure you want to delete all data for this VM : ") + vm + u'?');
        QTRY_VERIFY_WITH_TIMEOUT(rebuilt.count() >= 1, 20000);
        QCOMPARE(
            collector
                .run(serv, QStringLiteral("select count(*) from filespaces where node_name='%1' and filespace_id=%2")
                               .arg(node, fsid))
                .value(0),
            QStringLiteral("0"));
        QVERIFY(w->lastcount < expected);
    }
};

QTEST_MAIN(tst_vmstat)
#include "tst_vmstat.moc"
