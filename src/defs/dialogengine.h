#pragma once
// What a command dialog decides without its widgets: which fields a target
// server of a given version and an object with given values allows, the
// statement that reads the object back, and the command composed from the
// fields' values. The dialog window (windows/editform) only shows this.
#include "core/quoting.h"
#include "dialogdef.h"
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class tgrid;

using tdialogparms = std::array<QString, 3>;  // the opener's three parameters

// The field's keyword exists on a server of version vers.
bool fieldinversion(const tfielddef &f, int vers);
// The field's condition holds for the object read back (row 0 of preload;
// an empty grid for a new object, where every cell is empty).
bool conditionholds(const tfielddef &f, const tgrid &preload);
// Both: the field takes part in the command.
bool fieldactive(const tfielddef &f, int vers, const tgrid &preload);

// The statement that reads an existing object's field values, and for each
// field the column of the answer that holds its value (-1 none). nullopt with
// the reason when a parameter cannot be written as an SQL string.
struct tpreload
{
    QString statement;
    std::vector<int> colnum;
};
std::optional<tpreload> preloadstatement(const tdialogdef &d, int vers, const tdialogparms &parms,
                                         QString *why = nullptr);
// The detail request of an update dialog, or "" when it has none.
std::optional<QString> detailrequest(const tdialogdef &d, const tdialogparms &parms, QString *why = nullptr);

// A value as a command takes it: quoted by cmdoperand, and a double quote
// inside single quotes given a backslash, since the collector hands commands
// on through a command line.
std::optional<QString> commandvalue(const QString &value, tquote mode, QString *why = nullptr);

// One keyword argument: a blank, the keyword, "=" and the value. An edit
// box's value and an always-written one are quoted; a drop-down's is bare.
// An empty value is written only when always is set (as ''). Warnings get the
// uneven-quote notices; nullopt with the reason when the value cannot be
// written safely.
std::optional<QString> addparm(const QString &keyword, const QString &value, bool quoted, bool always,
                               QStringList *warnings = nullptr, QString *why = nullptr);

// The written value of a choice entry "VALUE=Shown" and the text it shows.
QString choicevalue(QStringView entry);
QString choiceshown(QStringView entry);
QStringList choiceentries(const tfielddef &f);

struct tcomposed
{
    QString command;
    QString args;  // the keyword arguments alone
    QStringList warnings;
};
// The command of the dialog from the fields' values (one per field row, as
// the controls hold them: the text, the chosen entry's value, or the checked
// entries comma separated). With initial given (the values the fields were
// filled with) only the fields whose value differs, and the always-written
// ones, are written: an update changes what the user changed, and never
// sends a value back in the form the server displays it ("No Limit"). nullopt with the reason when a
// required value is missing, a number is outside its range or a value cannot
// be written safely.
std::optional<tcomposed> composecommand(const tdialogdef &d, int vers, const tgrid &preload, const QStringList &values,
                                        const tdialogparms &parms, const QStringList *initial = nullptr,
                                        QString *why = nullptr);

// The lookup lists a field may name, and filling one on a server.
bool knownlookup(QStringView name);
QStringList lookupnames();
int filllookup(QStringView name, QStringList &list, const QString &server, int colslot, const tdialogparms &parms);
