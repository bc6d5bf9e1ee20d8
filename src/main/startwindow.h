#pragma once
// startwindow: the one way a data window is opened by its id.
#include <QString>
#include <functional>
#include <vector>

class Tjform;

// What the rules need to know of the target.
struct tstarttarget
{
    bool everyversion = false;  // all servers at once (-2): every version test passes
    bool known = true;          // the server name matched a slot of the collector
    int vers = 0;               // three digits
    bool os390 = false;         // of the target server
    bool havecollector = true;
    bool loggedon = true;
    bool systempriv = true;
};

struct tstartdecision
{
    enum outcome { open, dialog, refused, nothing };
    outcome what = nothing;
    int id = 0;    // after the replacements
    QString text;  // the refusal, shown once
    QString title;
};

// The rules of the catalogue for id on target, without touching any window.
tstartdecision startwindowrules(int id, const tstarttarget &target, const QString &servname = QString());

// Slot numbers 1 to 50; -2 after a modal dialog; -1 refused or nothing opened.
struct tstartresult
{
    int result = -1;
    Tjform *window = nullptr;
};

// id on server serv (empty: the current one) of collector col (-1: the
// current one; -2 and below: several servers), initsel handed to the window.
tstartresult startwindowex(int id, const QString &serv = QString(), const QString &initsel = QString(), int col = -1);
int startwindow(int id, const QString &serv = QString(), const QString &initsel = QString(), int col = -1);

// The answer of every entry whose window or dialog is not built yet.
inline const QString notimplementedtext = QStringLiteral("This function has not been implemented");
void notimplemented();

// A menu entry's window: with Shift or Ctrl held down the server is chosen
// first (cancel opens nothing).
void openfrommenu(int id, Qt::KeyboardModifiers mods);
void openfrommenu(int id);

// Makes startwindow the opener of windowhooks() and the source of related windows.
void installstartwindow();

// How a built window id is created: the window, shown and bound, or nullptr.
using twindowopener = std::function<Tjform *(int id, bool cross, const QString &serv, int col, const QString &initsel)>;
// The opener of id, or an empty function when its window is not built yet.
twindowopener windowopener(int id);
// Ids whose window class exists in this build; every other id of the
// catalogue answers "This function has not been implemented".
bool windowbuilt(int id);
std::vector<int> builtwindows();
// Tests stand a window in for id (an empty function restores the built one).
void replacewindowopener(int id, twindowopener open);
