#pragma once
// Tperscmd_f, "Maintenance of personal commands": the named commands every
// console offers in its menu, kept in perscmd1.dat (names) and perscmd2.dat
// (commands, same line).
#include "windows/jform.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class Tperscmd_f final : public Tjform
{
    Q_OBJECT
public:
    explicit Tperscmd_f(QWidget *parent = nullptr);

    void newcommand();
    // False (nothing changes) when the name or the command is empty.
    bool savecommand();
    void deletecommand();
    void move(int by);
    void sortalpha();
    // Writes both files in the order shown.
    bool savesequence();

    QListWidget *names = nullptr;
    QLineEdit *namefield = nullptr, *cmdfield = nullptr;
    QPushButton *seqbut = nullptr;
    // The lists as shown; the run-time lists follow every save.
    QStringList shownnames, showncmds;

private:
    void fill(int select);
    bool writefiles();
};

Tjform *openperscmd();
