#pragma once
// "Client schedule status": the client events of "q ev ... f=d", a pie of
// their outcome and the activity log of one event.
#include "core/grid.h"
#include "core/servref.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct tschedchoice
{
    int days = 0;  // looking back; 0: from now on today only
    bool exceptions = false;
    QString node;  // empty: all nodes
};

// The query for the controls, or nullopt with the reason when the node name
// cannot be written into a command.
std::optional<QString> schedstatcommand(const tschedchoice &c, QString *why = nullptr);

// One server's detailed answer as the comma mode split it, as rows of
// domain, schedule, node, scheduled start, actual start, completed, status,
// result and reason. A reason that holds commas comes back whole; message
// lines (no match) give no row.
tgrid schedstatrows(const tgrid &answer);

// Orders merged rows (server in column 0) by the date and time of column
// col ("mm/dd/yyyy hh:mm:ss"), keeping rowserv in step; equal or unreadable
// times keep their order.
void sortbytime(tgrid &rows, std::vector<tservref> &rowserv, int col);

struct tschedcounts
{
    int completed = 0, failed = 0, missed = 0;
    bool operator==(const tschedcounts &) const = default;
};
// Completed, failed (also severed) and missed events of the status column.
tschedcounts schedcounts(const tgrid &rows, int statuscol);
// Whole percentages of their sum, the fraction cut off; the completed share
// takes up what the cuts lost. All 0 when there is nothing to count.
tschedcounts schedshares(const tschedcounts &counts);
// The pie's slice labels, only for shares above 0.
QStringList pielabels(const tschedcounts &shares);

// Whether an event of this status has client messages to show.
bool hasmessages(const QString &status);
// The activity log query for the client messages of an event scheduled at
// start ("mm/dd/yyyy hh:mm:ss") on node; nullopt with the reason when either
// cannot be written into a command.
std::optional<QString> schedmessagescommand(const QString &start, const QString &node, QString *why = nullptr);
