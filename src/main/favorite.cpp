#include "favorite.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/stringlists.h"
#include "defs/menutable.h"
#include "mainform.h"
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

namespace {
const QString favoritefile = QStringLiteral("favoritelist.txt");
const QString favoritesmenu = QStringLiteral("Favorites");
}  // namespace

bool favoritecandidate(const QString &caption) { return caption.size() > 1 && !caption.contains(u'('); }

Tfavorite_f::Tfavorite_f(QWidget *parent)
    : Tjform(182, QStringLiteral("Add / Remove favorites"), QStringLiteral("Tfavorite_f"), false, parent)
{
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Available menu choices"), body), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selected menu choices"), body), 0, 2);
    tree = new QTreeWidget(body);
    tree->setHeaderHidden(true);
    tree->setProperty("hint", QStringLiteral("#182001"));
    list = new QListWidget(body);
    list->setProperty("hint", QStringLiteral("#182002"));
    addbut = new QPushButton(QStringLiteral(">"), body);
    addbut->setProperty("hint", QStringLiteral("#182003"));
    removebut = new QPushButton(QStringLiteral("<"), body);
    removebut->setProperty("hint", QStringLiteral("#182004"));
    for (auto *b : {addbut, removebut}) b->setFixedWidth(40);
    auto *mid = new QVBoxLayout;
    mid->addStretch();
    mid->addWidget(addbut);
    mid->addWidget(removebut);
    mid->addStretch();
    grid->addWidget(tree, 1, 0);
    grid->addLayout(mid, 1, 1);
    grid->addWidget(list, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    bodylayout->addLayout(grid, 1);
    connect(addbut, &QPushButton::clicked, this, &Tfavorite_f::addselected);
    connect(removebut, &QPushButton::clicked, this, &Tfavorite_f::removeselected);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &Tfavorite_f::addselected);
    resize(640, 480);
}

void Tfavorite_f::buildcontent()
{
    startbuild();
    tree->clear();
    // the tree follows the main menu's own rows: group, entry, submenu entry
    std::map<QString, QTreeWidgetItem *> groups;
    std::vector<QTreeWidgetItem *> headings;
    QTreeWidgetItem *sub = nullptr;
    for (const tmenurow &r : mainmenurows()) {
        const QString menu = QString::fromUtf8(r.menu);
        if (menu == favoritesmenu || r.id == tmenuid::separator) continue;
        QTreeWidgetItem *&group = groups[menu];
        if (!group) {
            group = new QTreeWidgetItem(tree, {menu});
            sub = nullptr;
        }
        if (r.level == 0) sub = nullptr;
        const QString caption = QString::fromUtf8(r.caption);
        if (!favoritecandidate(caption)) continue;
        QTreeWidgetItem *parent = r.level == 1 && sub ? sub : group;
        auto *it = new QTreeWidgetItem(parent, {caption});
        if (r.id == tmenuid::heading) {
            sub = it;
            headings.push_back(it);
        }
    }
    // a submenu or group whose entries were all left out is no choice either
    for (QTreeWidgetItem *h : headings)
        if (h->childCount() == 0) delete h;
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
        if (tree->topLevelItem(i)->childCount() == 0) delete tree->topLevelItem(i);
    list->clear();
    list->addItems(glob().favoritelist);
    endbuild();
}

void Tfavorite_f::addselected()
{
    QTreeWidgetItem *it = tree->currentItem();
    if (!it || it->childCount() > 0 || !it->parent()) return;
    const QString caption = it->text(0);
    if (!list->findItems(caption, Qt::MatchExactly).isEmpty()) return;
    list->addItem(caption);
}

void Tfavorite_f::removeselected()
{
    const int row = list->currentRow();
    if (row >= 0) delete list->takeItem(row);
}

QStringList Tfavorite_f::chosen() const
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

bool Tfavorite_f::keep()
{
    glob().favoritelist = chosen();
    const bool saved = savelist(userdir() + favoritefile, glob().favoritelist);
    if (!saved) logline(QStringLiteral("favoritelist.txt could not be written"));
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<Tmainform_f *>(top)) m->buildfavorites();
    return saved;
}

bool Tfavorite_f::localclosequery()
{
    if (!keep())
        prompter().msgbox(QStringLiteral("The favorites could not be saved in ") + userdir() + favoritefile,
                          QStringLiteral("Error"));
    return true;
}
