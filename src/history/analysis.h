#pragma once
// Session and process analysis without widgets: the server's summary records
// of a period laid out as bars per node or per process, the sessions per
// quarter hour, the megabytes per hour and the table per node or process.
#include "core/format.h"
#include "core/grid.h"
#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// The session window's activity choices, in order (the first is the default).
inline constexpr std::array<const char *, 4> sesactivities = {"Backup and archive", "Restore and retrieve",
                                                              "HSM migrate and recall", "All activity"};
// The activity condition of choice i (the default for any other).
QString sesactcondition(int i);
// The session select; nodecond is the node choice's condition (" like '...'").
QString sessionrequest(int activity, const QString &period, const QString &nodecond);
// The process select for every selected server.
QString processrequest(const QString &period);

// The node choice's SQL condition. typed: the text was written by the user
// (no list entry chosen): upper case, "*" read as "%". "All nodes" (chosen)
// matches every node. nullopt with why when the text cannot be an SQL literal.
inline const QString allnodestext = QStringLiteral("All nodes");
std::optional<QString> nodecondition(const QString &text, bool typed, QString *why = nullptr);

// Nearest whole number, halves to the even neighbour.
qint64 roundtoeven(double v);

// Bucket arithmetic (a row [s, e] and the bucket [t, t + len], seconds).
bool overlaps(qint64 s, qint64 e, qint64 t, qint64 len);
// The part of [s, e] inside the bucket, in seconds.
qint64 overlapsecs(qint64 s, qint64 e, qint64 t, qint64 len);
// Megabytes per minute of a row: round(bytes / M / 1048576), M the row's
// minutes rounded, at least 1.
qint64 mbperminute(qint64 bytes, qint64 s, qint64 e);
// Adds a row's megabytes to the hours starting at first, rate r a minute:
// round(overlap minutes × r) per hour it touches, round(60 × r) for an hour
// wholly inside.
void addhourmb(std::vector<qint64> &hours, qint64 first, qint64 s, qint64 e, qint64 r);
// Counts the row once in every quarter hour (from first) it touches.
void addquarters(std::vector<qint64> &quarters, qint64 first, qint64 s, qint64 e);

// One bar for the Gantt frame; item is the row of the fetched grid.
struct tanalbar
{
    QString row;
    QColor color;
    tdatetime start, stop;
    int32_t item = 0;
};

inline const QColor analime(0x00, 0xFF, 0x00), analyellow(0xFF, 0xFF, 0x00), anared(0xFF, 0x00, 0x00);

struct tanalysis
{
    bool spanned = false;  // rows with a span: something to draw
    tdatetime first, last;
    int availhour = 0, availquart = 0;
    std::vector<qint64> arrqdata, arrhdata;    // sessions a quarter, megabytes an hour
    std::vector<tdatetime> arrqtime, arrhtime;  // their starts
    std::vector<tanalbar> bars;
    tgrid table;  // the node table or the process table
    qint64 sessions = 0, mbytes = 0, waitsecs = 0;
    QStringList debuglines;  // the process build's trace
};

inline constexpr int maxavailhour = 240;

// Session rows: start_time, end_time, entity, idle, mediaw, bytes, number,
// schedule_name, examined, affected, failed, successful, processes, ordered
// by entity. now: where the earliest start begins its search.
// Node table: node, sessions, total, idle, wait, active seconds, megabytes,
// aggregate KB/s, examined.
tanalysis sessionanalysis(const tgrid &rows, tdatetime now);
// Process rows: server, start_time, end_time, activity, entity, number,
// successful, bytes, examined, affected, failed, mediaw, processes.
// Process table: server, process, start, stop, total, wait, active seconds,
// megabytes, bytes an hour, success.
tanalysis processanalysis(const tgrid &rows, tdatetime now, bool trace = false);
// The totals memo of the session window.
QStringList sessiontotals(const tanalysis &a);
// The lines of a bar's details list.
QStringList sessionbardetails(const tgrid &rows, int r);
QStringList processbardetails(const tgrid &rows, int r);
