#pragma once
// The six actions on one server of the current collector, offered by the
// main window's server buttons and the navigator's server list.
#include <functional>

class QMenu;
class QWidget;

enum class tservaction { openmonitor, reseterror, resetflashing, setoffline, setonline, switchto };

// The request an action sends (kind and first parameter); empty kind for the
// actions that send none.
struct tservrequest
{
    const char *kind = "";
    const char *p1 = "";
};
tservrequest servrequest(tservaction a);

// Runs a on server index of the current collector. After a request the
// status cycle runs through selecthooks(), so the result shows at once.
void serveraction(tservaction a, int index);

// The popup, "Open monitor window" first and default; server() says which
// server the last mouse-down chose.
QMenu *serverpopup(QWidget *parent, std::function<int()> server);
