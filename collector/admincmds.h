#pragma once
// Commands of the configuration manager (profiles deleted, locked and
// unlocked, their associations and subscriptions), the directory (LDAP)
// settings, SETOPT, SET PASSEXP and RENAME FILESPACE of a simulated server.
#include "commands.h"
#include <QStringList>
#include <optional>

// Runs the command when it is one of these; nothing when it is not.
std::optional<tsimresult> runadmincmd(tcmdenv &env, const QStringList &words, const QString &admin);
