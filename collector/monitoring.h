#pragma once
// The server's own status monitoring and alerting: the SET commands of the
// monitor settings, the alert triggers (one table row per message and
// administrator) and the update of an alert's status.
#include "commands.h"
#include <QStringList>
#include <optional>

// Runs the command when it is one of these; nothing when it is not.
std::optional<tsimresult> runmonitoring(tcmdenv &env, const QStringList &words, const QString &admin);
