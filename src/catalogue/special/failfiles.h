#pragma once
// "Files not backed up": the client messages of files that failed (4987,
// 4007) of the last one to three days, as node and file.
#include "core/grid.h"
#include <QString>
#include <optional>

// The activity log query for begin ("-1" to "-3") and message number, for one
// node or (empty) all; nullopt with the reason when the node cannot be
// written into a command.
std::optional<QString> failfilescommand(const QString &begin, int msgno, const QString &node, QString *why = nullptr);

// Rows (server, node, file) of the merged answer rows (server, date/time,
// message): the node between "ode: " and ")", the file between the first
// and the last single quote; none at all gives one row "No data found".
tgrid failedfiles(const tgrid &merged);
