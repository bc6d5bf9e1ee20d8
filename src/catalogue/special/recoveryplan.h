#pragma once
// "Recovery plans": the plan files this server keeps for others and those it
// sent to another server.
#include <QString>
#include <optional>

// "q rpfc" for a plan: by device class for a plan this server sent (the
// first grid), by node for one it keeps; nullopt with the reason when a name
// cannot be written as an operand.
std::optional<QString> rpfcontentcmd(const QString &plan, const QString &devclass, const QString &node, bool sent,
                                     QString *why = nullptr);
