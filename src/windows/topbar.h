#pragma once
// Ttopbar_f: the strip across the top of a data window: server, print, save,
// update, new window and timer buttons, a message label and the list of
// related windows.
#include <QFrame>
#include <QString>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QTimer;
class QToolButton;
class Tjform;

class Ttopbar_f final : public QFrame
{
    Q_OBJECT
public:
    explicit Ttopbar_f(Tjform *owner);

    // mode 0 black, 1 red; cleared 10 seconds later.
    void display(const QString &text, int mode = 0);
    void starttimer();
    void stoptimer();
    void disableserverbut();
    void disableprintandsavebut();
    void setminlevel(int version) { minlevel = version; }
    // (text, tag) of the windows of the same group, without the own tag.
    void setrelated(std::vector<std::pair<QString, int>> entries);
    // One tick of timerupdate (5 seconds), exposed so that the countdown can
    // be driven without waiting.
    void tick();

    QToolButton *serverbut = nullptr, *printbut = nullptr, *savebut = nullptr, *updatebut = nullptr,
                *newwinbut = nullptr, *timerbut = nullptr;
    QLabel *msglabel = nullptr;
    QComboBox *wincombo = nullptr;
    QTimer *timerupdate = nullptr;
    QTimer *timertext = nullptr;
    int tcount = 0;
    int minlevel = 0;

private:
    void serverbutClick();
    void newwinbutClick();
    void wincomboChange(int index);
    Tjform *owner_;
};

// The server choice of the "Server.." button until the server selection
// dialog is installed (windowhooks().chooseserver): the servers of the
// collectors in use, and for a multi-server window "All servers" and the
// named views. False when cancelled.
bool choosefromlist(int minlevel, bool crosscap, QString &serv, int &col);
