#pragma once
// "Periodic check results" and "Attention log": the collectors' periodic
// checks that fired, with a way to the window that handles each kind.
#include "core/grid.h"
#include "core/servref.h"
#include <QString>
#include <vector>

// The check number of a result row: the field without its first and last
// character, as a number (0 when it is not one), modulo 100.
int checknumber(const QString &field);

// The window that handles a kind of check and the text of its "Action"
// cell; tag 0 and an empty text where the check has none.
struct tcheckaction
{
    const char *text = "";
    int tag = 0;
};
tcheckaction checkaction(int number);

// The grid columns of the results window.
namespace attcol {
inline constexpr int server = 0, last = 1, next = 2, action = 3, message = 4, acknowledge = 5, ackby = 6,
                     acktime = 7, key = 8, check = 9, count = 10;
}

// One collector's answer to the results request turned into window rows
// (appended to rows, with the collector slot beside each in rowserv).
void attentionrows(const tgrid &reply, int colslot, tgrid &rows, std::vector<tservref> &rowserv);

inline const QString acknowledgedtext = QStringLiteral("This check has now been disabled for 6 hours");

// The collectors the results window asks, and the server each request
// names for its logon: every slot 0 to 19 in use and online that has one.
std::vector<std::pair<int, QString>> attentioncollectors();
