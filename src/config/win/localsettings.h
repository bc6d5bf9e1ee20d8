#pragma once
// Tlocalsettings_f, "Individual settings for each server": the alert
// receivers and check thresholds the collector keeps for one server, and
// the nodes left out of its reports. A server whose record could not be
// read whole cannot be saved; the window says why.
#include "boundform.h"
#include "config/setrec.h"
#include "windows/jform.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class Tlocalsettings_f final : public Tjform
{
    Q_OBJECT
public:
    explicit Tlocalsettings_f(QWidget *parent = nullptr);
    void buildcontent() override;

    // Lists the servers of the current collector and selects the first.
    void listservers();
    // Reads the chosen server's record and excluded nodes.
    bool readserver(int row);
    // "Save this server"; false, with the reason shown, when nothing is saved.
    bool saveserver();
    // Whether node would be left out by the patterns in the box.
    bool excluded(const QString &node) const;

    tboundform form;
    QListWidget *servers = nullptr;
    QPlainTextEdit *excludedbox = nullptr;
    QLabel *problem = nullptr;
    QPushButton *savebut = nullptr, *closebut = nullptr;
    bool readok = false;
    QString readwhy;
    int servindex = -1;  // the chosen server's index
    QString servname;
    tlocsetrec loc;
};
