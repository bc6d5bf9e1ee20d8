#pragma once
// Tfavorite_f, "Add / Remove favorites": picks main-menu entries for the
// Favorites menu. Closing it keeps the choice (favoritelist.txt in the user
// folder) and rebuilds the menu.
#include "windows/jform.h"
#include <QStringList>

class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Whether a main-menu caption may become a favourite.
bool favoritecandidate(const QString &caption);

class Tfavorite_f final : public Tjform
{
    Q_OBJECT
public:
    explicit Tfavorite_f(QWidget *parent = nullptr);
    void buildcontent() override;
    bool localclosequery() override;

    // ">": the tree's selected entry joins the list (an entry, not a group, once).
    void addselected();
    // "<": the list's selected line leaves it.
    void removeselected();
    QStringList chosen() const;
    // The choice becomes the favourites: kept, saved and shown in the menu.
    bool keep();

    QTreeWidget *tree = nullptr;
    QListWidget *list = nullptr;
    QPushButton *addbut = nullptr, *removebut = nullptr;
};
