// The server views window: toggling servers, saving, opening and deleting
// named views in the user folder.
#include "common/democollector.h"
#include "config/win/servview.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/servers.h"
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Records each question's text and answers with yes; message boxes are dropped.
class answering final : public tprompter
{
public:
    // Answer given to every question.
    bool yes = true;
    QStringList asked;
    void msgbox(const QString &, const QString &) override {}
    bool question(const QString &text, const QString &) override
    {
        asked << text;
        return yes;
    }
};
}  // namespace

class tst_servview : public QObject
{
    Q_OBJECT
    tdemocollector demo;
    QTemporaryDir home;
    answering ans;
    QStringList servers;

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(demo.start(&why), qPrintable(why));
        servers = demo.viewerlogon(home.path());
        QVERIFY(servers.size() >= 2);
        setprompter(&ans);
    }
    void cleanupTestCase() { setprompter(nullptr); }

    // A single slot, because each step depends on the window state left by the one before.
    void editsaveopendelete()
    {
        Tservview_f w;
        w.buildcontent();
        QCOMPARE(w.namelabel->text(), QStringLiteral("New view"));
        // One column per collector in use, with its name in row 0.
        QCOMPARE(w.grid->columnCount(), 1);  // one collector in use
        QCOMPARE(w.grid->item(0, 0)->text(), QStringLiteral("Demo"));
        // Row 0 is the heading, followed by one row per server.
        QCOMPARE(w.grid->rowCount(), 1 + servers.size());
        // the names sorted, upper case
        QStringList shown;
        for (int r = 1; r < w.grid->rowCount(); ++r) shown << w.grid->item(r, 0)->text();
        QStringList sorted = servers;
        for (QString &s : sorted) s = s.toUpper();
        sorted.sort();
        QCOMPARE(shown, sorted);
        // a click on the heading changes nothing; on a server it toggles
        w.toggle(0, 0);
        QCOMPARE(w.myview, tservview{});
        w.toggle(2, 0);
        // The item's UserRole value taken modulo 100 is the server index into myview[0].
        const int index = w.grid->item(2, 0)->data(Qt::UserRole).toInt() % 100;
        QVERIFY(w.myview[0][size_t(index)]);
        // A chosen server is shown green and an unchosen one grey.
        QCOMPARE(w.grid->item(2, 0)->background().color(), QColor(0x80, 0xFF, 0x80));
        QCOMPARE(w.grid->item(1, 0)->background().color(), QColor(0xE0, 0xE0, 0xE0));

        const QString file = userdir() + QStringLiteral("Tape servers.svi");
        QVERIFY(w.saveas(file));
        // A saved view always has the same fixed size; the view name is the file name without
        // ".svi".
        QCOMPARE(QFile(file).size(), 651);
        QCOMPARE(w.viewname, QStringLiteral("Tape servers"));
        QVERIFY(glob().servviews.contains(QStringLiteral("Tape servers")));

        // Clears the choices and the name.
        w.newview();
        QCOMPARE(w.myview, tservview{});
        QCOMPARE(w.namelabel->text(), QStringLiteral("New view"));
        // deleting a view that was never saved removes no file
        QVERIFY(!w.deleteview());
        QVERIFY(QFile::exists(file));

        // Opening the file restores the choice made before saving, along with the name.
        QVERIFY(w.openfile(file));
        QVERIFY(w.myview[0][size_t(index)]);
        QCOMPARE(w.viewname, QStringLiteral("Tape servers"));
        ans.asked.clear();
        // A saved view asks first, then removes its file and its list entry and returns to "New
        // view".
        QVERIFY(w.deleteview());
        QCOMPARE(ans.asked, QStringList{QStringLiteral("Are you sure you want to delete the view \"Tape servers\"")});
        QVERIFY(!QFile::exists(file));
        QVERIFY(!glob().servviews.contains(QStringLiteral("Tape servers")));
        QCOMPARE(w.viewname, QStringLiteral("New view"));
    }
};

QTEST_MAIN(tst_servview)
#include "tst_servview.moc"
