#pragma once
// "Server groups": the commands its buttons send, each value through the
// operand quoting; nullopt with why when nothing may be sent.
#include <QString>
#include <QStringList>
#include <optional>

// "def grpmem G S1,S2" (add) or "del grpmem G S1,S2".
std::optional<QString> grpmemcommand(bool add, const QString &group, const QStringList &servers,
                                     QString *why = nullptr);
// "del servergroup G"; refused with "You must first empty the group" while it has members.
std::optional<QString> delgroupcommand(const QString &group, int members, QString *why = nullptr);
// "upd servergr G desc=" and the description in double quotes.
std::optional<QString> groupdesccommand(const QString &group, const QString &desc, QString *why = nullptr);
// A command of a verb and its operands, each operand quoted as needed: "cop servergr G NEW".
std::optional<QString> operandcommand(const QString &verb, const QStringList &operands, QString *why = nullptr);

// The selects of the window for group (an SQL string inside).
std::optional<QString> membersquery(const QString &group, QString *why = nullptr);
std::optional<QString> descquery(const QString &group, QString *why = nullptr);
std::optional<QString> nonmembersquery(const QString &group, QString *why = nullptr);
