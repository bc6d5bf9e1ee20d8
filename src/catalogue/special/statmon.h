#pragma once
// The server's own status monitoring and alerting (from version 7.1 on):
// the monitor settings as one row per setting, the status thresholds with
// their conditions in words, the alert triggers one row per message.
#include "core/grid.h"
#include "core/servref.h"
#include <QString>
#include <optional>
#include <span>
#include <vector>

// One setting of the monitor settings table: its column, what the window
// calls it, the set command with "$$$" where the new value goes (empty: not
// editable here), and the version that has it.
struct tmonsetting
{
    const char *column;
    const char *shown;
    const char *command;
    int vers;
};
std::span<const tmonsetting> monsettings();

// The settings a server of version vers has, in table order.
std::vector<tmonsetting> monsettingsfor(int vers);

// The rows (server, name, value) of a settings answer: one per setting the
// server's version has; values holds the columns of every setting in table
// order, those the version lacks included (sent as '').
tgrid monsettingrows(const QString &server, const QStringList &values, int vers);

// The set command of the setting shown as shown, empty when there is none.
QString monsettemplate(const QString &shown);

// A threshold's condition number as the window shows it (">", ">=", "<",
// "<=", "=", "Exists"); "error" when it is not one of them.
QString conditiontext(const QString &cell);
// The same number as the threshold dialog's choice ("GT" ... "EXISTS"),
// empty when it is not one.
QString conditionword(const QString &cell);

// Consecutive rows (server, message, category, admin) of one message on one
// server become one row whose admin cell lists the administrators joined by
// ","; rowserv follows the rows.
void mergetriggers(tgrid &rows, std::vector<tservref> &rowserv);

// The commands the alert trigger window sends; nullopt with why when a name
// cannot be written into a command.
std::optional<QString> deltriggercmd(const QString &message, QString *why = nullptr);
// add: "add=", else "del="; the administrator is taken in capitals.
std::optional<QString> triggeradmincmd(const QString &message, const QString &admin, bool add,
                                       QString *why = nullptr);
// The threshold window's delete.
std::optional<QString> delthresholdcmd(const QString &name, QString *why = nullptr);
