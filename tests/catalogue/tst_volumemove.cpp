// A dialog that leaves its command to the window that opened it: moving the
// data of the selected volumes sends "move data" once per volume, each with
// the dialog's arguments.
#include "catalogue/tablewindow.h"
#include "common/democollector.h"
#include "core/prompts.h"
#include "windows/editform.h"
#include "windows/headgrid.h"
#include <QAction>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
class quietprompter : public tprompter
{
public:
    QStringList boxes;
    void msgbox(const QString &text, const QString &) override { boxes << text; }
    bool question(const QString &, const QString &) override { return true; }
};
}  // namespace

class tst_volumemove : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    quietprompter prompts;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&prompts);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        QVERIFY(collector.viewerlogon(home.path()).contains(QStringLiteral("LYRA")));
    }
    void cleanupTestCase()
    {
        Teditform::setrunner({});
        setprompter(nullptr);
    }

    void movedataonceperselectedvolume()
    {
        const QString serv = QStringLiteral("LYRA");
        std::unique_ptr<Ttablewindow> w(qobject_cast<Ttablewindow *>(opentablewindow(7, 0, serv)));
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->lastcount > 2, 20000);
        int action = -1;
        for (size_t i = 0; i < w->def().actions.size(); ++i)
            if (QByteArrayView(w->def().actions[i].caption) == "Move data to another stgpool ...") action = int(i);
        QVERIFY(action >= 0);

        // the user picks the target pool and saves
        QString opened;
        Teditform::setrunner([&opened](Teditform &f) {
            opened = QString::fromUtf8(f.def.cls);
            for (size_t i = 0; i < fieldcount(f.def); ++i)
                if (QByteArrayView(fieldat(f.def, i).key) == "stg") f.setvalue(i, QStringLiteral("TAPEPOOL"));
            return f.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        auto *sel = w->myhg->localgrid->selectionModel();
        sel->clearSelection();
        for (int r : {0, 1})
            sel->select(w->myhg->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QString v1 = w->myhg->model()->index(0, 1).data().toString();
        const QString v2 = w->myhg->model()->index(1, 1).data().toString();
        QVERIFY(!v1.isEmpty() && !v2.isEmpty() && v1 != v2);
        const int before =
            collector.run(serv, QStringLiteral("select count(*) from processes where process='Move Data'"))
                .value(0)
                .toInt();
        QSignalSpy rebuilt(w.get(), &Ttablewindow::built);
        w->runaction(action);
        QCOMPARE(opened, QStringLiteral("Tmovedata_f"));
        QTRY_VERIFY_WITH_TIMEOUT(rebuilt.count() >= 1, 20000);
        const int after =
            collector.run(serv, QStringLiteral("select count(*) from processes where process='Move Data'"))
                .value(0)
                .toInt();
        QCOMPARE(after, before + 2);
        const QStringList issued = collector.run(
            serv, QStringLiteral("select message from actlog where message like '%issued command: move data%'"));
        for (const QString &v : {v1, v2})
            QVERIFY2(issued.contains(QStringLiteral("ANR2017I Administrator ADMIN issued command: move data ") + v +
                                     QStringLiteral(" stg=TAPEPOOL")),
                     qPrintable(issued.join(u'\n')));
        QVERIFY2(prompts.boxes.isEmpty(), qPrintable(prompts.boxes.join(u'\n')));
    }
};

QTEST_MAIN(tst_volumemove)
#include "tst_volumemove.moc"
