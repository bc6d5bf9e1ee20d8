#pragma once
// Texportsetup_f, "Export data to the clipboard": the clicked column's cells
// of every row, or the clicked row's cells of every column, joined by commas
// or line breaks. A column may be copied as the grid shows it; a row always
// goes raw. The dialog stays open for more copies until "Exit".
#include "export.h"
#include <QDialog>

class QPushButton;
class QRadioButton;
class Theadgrid_f;

struct texportchoice
{
    bool row = false;        // "Row" instead of "Column"
    bool crlf = false;       // "CRLF" instead of "Comma"
    bool formatted = false;  // "Formatted data" (columns only)
};

// The text for the clipboard; col and row index t. Empty when the cell is
// outside the table.
QString exportclip(const ttablesnap &t, int col, int row, const texportchoice &c);

class Texportsetup_f final : public QDialog
{
    Q_OBJECT
public:
    // col and row: the clicked cell of the frame's model.
    Texportsetup_f(Theadgrid_f *frame, int col, int row, QWidget *parent = nullptr);
    texportchoice choice() const;
    // Copies with the current choice; returns what was put on the clipboard.
    QString doit();

    QRadioButton *columnbut = nullptr, *rowbut = nullptr, *commabut = nullptr, *crlfbut = nullptr, *rawbut = nullptr,
                 *formattedbut = nullptr;
    QPushButton *doitbut = nullptr, *exitbut = nullptr;

private:
    Theadgrid_f *frame_;
    int col_, row_;
};

// Opens the dialog for the frame's current cell; nothing without one.
void exportsetup(Theadgrid_f *frame, QWidget *parent);
