#pragma once
// The list dialog for what the collector keeps by name: the stored names
// in a list, a name field below (a click copies the name into it), and one
// button whose caption says what happens ("Save", "Load", "Delete").
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

class Trepload_f : public QDialog
{
    Q_OBJECT
public:
    // editable: the name field takes a new name (save); otherwise only a
    // listed name can be chosen.
    Trepload_f(const QString &caption, const QString &button, const QStringList &names, const QString &preset,
               bool editable, QWidget *parent = nullptr);
    QString chosen() const;

    QListWidget *list;
    QLineEdit *namefield;
    QPushButton *okbut;
};
