#pragma once
// Tnodeselect_f: the node choice of the analysis windows: "All nodes", a
// node of the list, or a node pattern written with wildcards.
#include <QFrame>
#include <optional>

class QComboBox;
class QLabel;

class Tnodeselect_f final : public QFrame
{
    Q_OBJECT
public:
    explicit Tnodeselect_f(QWidget *parent = nullptr);

    // Fills the list from the nodes of server (the current server when
    // empty) on collector slot col (-1 the current one), of domain when one
    // is given; freechoice offers writing one's own node pattern.
    void init(const QString &domain, int col, bool freechoice, const QString &server);
    // The SQL condition for the entity column, or nullopt (why given) when
    // the written text cannot go into a select.
    std::optional<QString> data(QString *why = nullptr) const;

    QLabel *label = nullptr;
    QComboBox *nodecombo = nullptr;
};
