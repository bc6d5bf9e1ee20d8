#pragma once
// "BA client activity": the statistics messages the backup-archive client
// logs at the end of a session, one row per session on the page of its kind.
#include "core/grid.h"
#include <QString>
#include <array>
#include <optional>

// The request for the period condition and a node (empty: all nodes);
// nullopt with the reason when the node cannot be written as an SQL literal.
std::optional<QString> baactivityrequest(const QString &period, const QString &node, QString *why = nullptr);

// The value of a statistics message: the text after its colon, up to " ("
// or " KB/se", trimmed.
QString bastatvalue(const QString &message);

// The pages, in the order backup, restore, archive, retrieve.
enum tbapage { babackup, barestore, baarchive, baretrieve };

struct tbaactivity
{
    std::array<tgrid, 4> pages;      // columns as the pages show them
    std::array<qint64, 4> bytes{};  // the transferred bytes summed per page
};

// Folds the answer rows (msgno, node, session, message, date; the message
// split at its commas as the comma mode does) into one row per session.
tbaactivity baactivityrows(const tgrid &answer);
