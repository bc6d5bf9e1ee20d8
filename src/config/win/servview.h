#pragma once
// Tservview_f, "Server views": edits one named set of servers (a ".svi"
// file of the user folder) by clicking servers in a grid of collectors.
#include "windows/jform.h"

class QLabel;
class QPushButton;
class QTableWidget;

class Tservview_f final : public Tjform
{
    Q_OBJECT
public:
    explicit Tservview_f(QWidget *parent = nullptr);
    void buildcontent() override;

    // A click on a cell: a server cell toggles its server in the view.
    void toggle(int row, int column);
    void newview();
    // The file actions behind "Save view as...", "Open view..." and
    // "Delete view" (the dialogs only choose the file).
    bool saveas(const QString &file);
    bool openfile(const QString &file);
    bool deleteview();

    QTableWidget *grid = nullptr;
    QLabel *namelabel = nullptr;
    QPushButton *newbut = nullptr, *savebut = nullptr, *openbut = nullptr, *deletebut = nullptr;
    QString viewname;

private:
    void paint();
};
