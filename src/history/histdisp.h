#pragma once
// Thistdisp_f: one day series large, as a line chart with its 10-day average
// or as bars, detailed or by month, over a chosen span, with a trend
// projected from the slope between the oldest and the newest point.
#include "series.h"
#include <QWidget>
#include <memory>

class QComboBox;
class QPainter;
class QPushButton;
class QRadioButton;

// The chart itself: what the frame computed, painted.
class tdetailchart : public QWidget
{
    Q_OBJECT
public:
    explicit tdetailchart(QWidget *parent = nullptr);
    tmaxichart chart;
    QString title;
    bool bar = false;
    void paintto(QPainter &p, const QRect &r) const;

protected:
    void paintEvent(QPaintEvent *) override;
};

class Thistdisp_f : public QWidget
{
    Q_OBJECT
public:
    explicit Thistdisp_f(QWidget *parent = nullptr);

    void fillmaxichart(const trec365 &series, bool megs, const QString &title);
    // Asks for a file in the chosen save format and writes it.
    void savebutClick();
    // Writes the chart or its points in save format index fmt (the items of
    // saveformat); false with why.
    bool saveas(int fmt, const QString &file, QString *why = nullptr);

    tdetailchart *mychart = nullptr;
    trec365 rec365;
    bool megs = false;
    QString tit;
    const ttrans365 &dat365() const { return mychart->chart.dat365; }

    QRadioButton *radio_line = nullptr, *radio_bar = nullptr;
    QRadioButton *radio_detailed = nullptr, *radio_average = nullptr;
    QComboBox *timecombo = nullptr, *trendcombo = nullptr, *saveformat = nullptr;
    QPushButton *savebut = nullptr;

private:
    void redraw();
};

// The detail chart as the chart of a tabbed grid's history tab.
class thistorychart;
std::unique_ptr<thistorychart> makehistorychart(QWidget *parent);
