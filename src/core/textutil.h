#pragma once
// Small text routines shared by many windows, and the parameter part of
// administrative commands built from command dialog fields.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

// One dialog control as addparm sees it. The keyword of the command
// parameter is the control's name, so a dialog whose controls are named
// after the keywords builds its command by concatenation.
struct tfield
{
    enum kind { edit, list, other };
    QString name;
    QString text;
    int tag = 0;  // below 1: optional, left out when empty
    kind type = edit;
    bool password = false;  // its value never reaches a trace
};

// A built parameter, or why it must not be sent (the text to show, caption "Error").
struct tparm
{
    QString text;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// " name='value'" and friends, or an empty text for an empty optional field.
// With quotecheck, an odd number of single or double quotes refuses the value.
tparm addparm(const tfield &field, bool quotecheck);
// The other rule: quoted only when the value needs it.
tparm addparm2(const tfield &field);

// Where the traces of addparm/addparm2 go (the debug log unless replaced);
// returns the previous sink. For tests.
using ttracesink = std::function<void(const QString &)>;
ttracesink settextutiltrace(ttracesink sink);

QString escapedq(QStringView text);
QString textbetween(QStringView text, QStringView startmark, QStringView endmark);
QString stripext(QStringView text);
QString removechar(QStringView text, QChar c);
QString dropbackslash(QStringView text);
bool wildmatch(QStringView pattern, QStringView text);

// Letters, digits, blank, "-" and "_" only (and not empty).
bool isvalidfilename(QStringView text);
// The same, telling the user when it is not.
bool validfilename(QStringView text);

// "(" + 'a','b' + ")" from a node selection such as "N,A,B" (the mode letter
// first); nullopt with a reason when nothing follows the mode letter or an
// element cannot be written as an SQL literal.
std::optional<QString> inlist(QStringView selection, QString *why = nullptr);

// The OS/390 flag of a server of the current collector, from the server
// table in force (installed by the server list owner; false without one).
using tos390query = std::function<bool(int servindex)>;
tos390query setos390query(tos390query q);
bool servos390(int servindex);
// True, after telling the user, when the current server runs on OS/390.
bool os390guard();
