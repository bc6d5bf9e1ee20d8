#pragma once
// What the charts make of a day series, without widgets: the chronological
// compaction, the points of a mini chart, the 24-month summary and the
// points, average and trend of the history detail chart.
#include "core/dayseries.h"
#include <QDate>
#include <QString>
#include <array>
#include <vector>

// The dated slots of source, oldest first, packed from slot 0; nextfree of
// the result holds their number. Values of 0 or less are kept.
trec365 compact365(const trec365 &source);

// The points of a mini chart: every compacted entry with a value above 0, the
// value divided by 1024 and truncated when megs is set.
struct tminipoint
{
    double dt;
    int32_t value;
};
std::vector<tminipoint> minipoints(const trec365 &series, bool megs);

class t24monthsum
{
public:
    std::array<QString, 24> txt;
    std::array<int32_t, 24> value{};
    std::array<int32_t, 24> tmp{};
    std::array<int32_t, 24> days{};

    // Labels from today's month (index 23) back 23 months, values 0.
    void clear(QDate today = QDate::currentDate());
    // Adds the monthly averages of series; days older than 23 months count in
    // month 0, days of a later month than today's are left out.
    void add(const trec365 &series);

private:
    QDate today_;
};

// The detail chart's choices, as item indexes of its combo boxes.
inline constexpr std::array<int, 7> spandays = {729, 365, 182, 92, 31, 14, 7};
inline constexpr std::array<int, 7> trendmonths = {0, 1, 2, 3, 6, 12, 24};

struct tmaxipoint
{
    double dt;
    double value;
    QString label;
    bool weekend = false;  // Saturday or Sunday
};

struct tmaxichart
{
    ttrans365 dat365;                // the points, newest first
    std::vector<tmaxipoint> points;  // oldest first, as plotted
    std::vector<tmaxipoint> avg;     // the 10-point moving average (line chart)
    std::vector<tmaxipoint> trend;   // after the newest point
    int32_t slope = 0;               // per 30 days
    double axismax = 100;
};

// The detail chart of series for the chosen span (index into spandays),
// detailed or monthly average, and trend (index into trendmonths).
tmaxichart maxichart(const trec365 &series, bool megs, int span, bool average, int trend);
