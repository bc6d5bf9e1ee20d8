// "Add / Remove favorites": the tree follows the main menu, ">" adds an entry
// once, "<" removes one, and closing keeps the list in favoritelist.txt and
// rebuilds the bar's Favorites menu.
#include "common/temphome.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "main/favorite.h"
#include "main/mainform.h"
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

namespace {
struct trecorder : tprompter
{
    QStringList shown;
    void msgbox(const QString &text, const QString &caption) override { shown << caption + u'|' + text; }
    bool question(const QString &, const QString &) override { return false; }
};

QTreeWidgetItem *find(QTreeWidget *t, const QString &group, const QString &caption)
{
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem *g = t->topLevelItem(i);
        if (g->text(0) != group) continue;
        std::function<QTreeWidgetItem *(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) -> QTreeWidgetItem * {
            for (int k = 0; k < n->childCount(); ++k) {
                if (n->child(k)->text(0) == caption) return n->child(k);
                if (auto *deeper = walk(n->child(k))) return deeper;
            }
            return nullptr;
        };
        return caption.isEmpty() ? g : walk(g);
    }
    return nullptr;
}

QStringList captions(const QList<QTreeWidgetItem *> &items)
{
    QStringList out;
    for (auto *i : items) out << i->text(0);
    return out;
}
}  // namespace

class tst_favorites : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    trecorder rec;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        usetemphome(home.path());
        initfolders();
        QVERIFY(QDir().mkpath(userdir()));
        setprompter(&rec);
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void candidates()
    {
        QVERIFY(favoritecandidate(QStringLiteral("Occupancy")));
        QVERIFY(!favoritecandidate(QStringLiteral("Backupset overview (list)")));
        QVERIFY(!favoritecandidate(QStringLiteral("X")));
        QVERIFY(!favoritecandidate(QString()));
    }

    void treefollowsthemenu()
    {
        glob().favoritelist = {QStringLiteral("Occupancy")};
        Tfavorite_f f;
        f.buildcontent();
        QVERIFY(find(f.tree, QStringLiteral("Configuration"), QStringLiteral("Check for updates")));
        QVERIFY(find(f.tree, QStringLiteral("Configuration"), QStringLiteral("Viewer options")));
        // a submenu nests its entries
        QTreeWidgetItem *deploy = find(f.tree, QStringLiteral("Nodes"), QStringLiteral("Client code deployment"));
        QVERIFY(deploy);
        QCOMPARE(captions({deploy->child(0), deploy->child(1)}),
                 QStringList({"ISP 8.1.3 and above", "Below ISP 8.1.3"}));
        // captions with "(" are left out, and with them a submenu of only such entries
        QVERIFY(!find(f.tree, QStringLiteral("Nodes"), QStringLiteral("Backupset overview (list)")));
        QVERIFY(!find(f.tree, QStringLiteral("Nodes"), QStringLiteral("Backupsets")));
        // the favourites themselves are no choice
        QVERIFY(!find(f.tree, QStringLiteral("Favorites"), QString()));
        QCOMPARE(f.chosen(), QStringList{"Occupancy"});
    }

    void addonceandremove()
    {
        glob().favoritelist.clear();
        Tfavorite_f f;
        f.buildcontent();
        f.tree->setCurrentItem(find(f.tree, QStringLiteral("Configuration"), QStringLiteral("Collectors")));
        f.addbut->click();
        f.addbut->click();
        QCOMPARE(f.chosen(), QStringList{"Collectors"});
        // a group or a submenu is not added
        f.tree->setCurrentItem(find(f.tree, QStringLiteral("Configuration"), QString()));
        f.addbut->click();
        f.tree->setCurrentItem(find(f.tree, QStringLiteral("Nodes"), QStringLiteral("Client code deployment")));
        f.addbut->click();
        QCOMPARE(f.chosen(), QStringList{"Collectors"});
        f.tree->setCurrentItem(find(f.tree, QStringLiteral("Nodes"), QStringLiteral("Below ISP 8.1.3")));
        f.addbut->click();
        f.tree->setCurrentItem(find(f.tree, QStringLiteral("Configuration"), QStringLiteral("Viewer options")));
        f.addbut->click();
        QCOMPARE(f.chosen(), QStringList({"Collectors", "Below ISP 8.1.3", "Viewer options"}));
        f.list->setCurrentRow(1);
        f.removebut->click();
        QCOMPARE(f.chosen(), QStringList({"Collectors", "Viewer options"}));
        // "<" with nothing chosen changes nothing
        f.list->setCurrentRow(-1);
        f.removebut->click();
        QCOMPARE(f.chosen(), QStringList({"Collectors", "Viewer options"}));
    }

    void closingkeepsthelistandrebuildsthemenu()
    {
        glob().favoritelist.clear();
        Tmainform_f bar;
        QVERIFY(bar.favoritesmenu);
        const int fixed = int(bar.favoritesmenu->actions().size());
        QPointer<Tfavorite_f> f = new Tfavorite_f;
        f->buildcontent();
        f->show();
        for (const QString &c : {QStringLiteral("Viewer options"), QStringLiteral("Collectors")}) {
            f->tree->setCurrentItem(find(f->tree, QStringLiteral("Configuration"), c));
            f->addbut->click();
        }
        QVERIFY(f->close());
        QCOMPARE(glob().favoritelist, QStringList({"Viewer options", "Collectors"}));
        QFile file(userdir() + QStringLiteral("favoritelist.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Viewer options\nCollectors\n"));
        const QList<QAction *> acts = bar.favoritesmenu->actions();
        QCOMPARE(int(acts.size()), fixed + 2);
        QCOMPARE(acts.at(fixed)->text(), QStringLiteral("Viewer options"));
        QCOMPARE(acts.at(fixed)->data().toInt(), 24);  // the window id the menu entry opens
        QCOMPARE(acts.at(fixed + 1)->text(), QStringLiteral("Collectors"));
        QCOMPARE(acts.at(fixed + 1)->data().toInt(), 2);
        QVERIFY(rec.shown.isEmpty());
        QTRY_VERIFY(!f);  // the window goes once closed
    }
};

QTEST_MAIN(tst_favorites)
#include "tst_favorites.moc"
