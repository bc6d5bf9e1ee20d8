#pragma once
// "Session analysis" and "Process analysis": the summary records of a period
// as bars per node or process in a Gantt frame, bar charts per quarter hour
// and per hour, and a table per node or process. They build on "Go" only.
#include "analysis.h"
#include "windows/jtform.h"

class QHBoxLayout;

class QBarSeries;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Theadgrid_f;
class Tmygant_f;
class Tnodeselect_f;
class Tperselect_f;
struct tgridcolumn;

class Tanalysis_f : public Tjtform
{
    Q_OBJECT
public:
    // Opening builds nothing: the period is chosen first. Later ("Update
    // now", F5) it builds as "Go" does.
    void buildcontent() override
    {
        if (isVisible())
            build();
        else
            endbuild();  // shown, empty
    }
    void updatecontent() override { build(); }
    // "Go".
    virtual void build() = 0;

    Tperselect_f *pselect = nullptr;
    QPushButton *gobut = nullptr;
    QLabel *statuslabel = nullptr;
    Tmygant_f *mg = nullptr;
    QChartView *barhview = nullptr;
    QChart *barhchart = nullptr;
    QBarSeries *barhser = nullptr;
    Theadgrid_f *hg = nullptr;
    tgrid localgrid;  // the rows fetched; a bar's item is its row here
    tanalysis result;

    // The bar details of row r (the Gantt frame's pop-up list).
    virtual QStringList barselect(int r) const = 0;

protected:
    Tanalysis_f(int tag, const QString &caption, const QString &name, bool crosscap);
    // The controls above everything: the period, what the window adds, "Go", the status.
    QHBoxLayout *controlbar = nullptr;
    QHBoxLayout *legendbar = nullptr;
    QWidget *chartrow = nullptr;
    QWidget *bottomrow = nullptr;
    void addlegend(const QColor &c, const QString &text);
    // A bar chart with its left axis title, in the chart row.
    QChartView *addbarchart(const QString &ytitle, QChart *&chart, QBarSeries *&series, const char *name);
    // Empties the frame, the table and the charts.
    void clearall();
    // Draws the result: Gantt bars, chart bars, table rows.
    void showresult(int tablecols);
    // The bars of one chart, bucket length in seconds.
    void fillbars(QChart *chart, QBarSeries *series, const std::vector<qint64> &values, qint64 length);
    // The Gantt frame on the pages, the line then below it.
    void printgantt();
    // A chart drawn across the page body at the current line.
    void printchart(QChart *chart, int lines, int narrower = 0);
    void setcolumns(const std::vector<tgridcolumn> &cols);
};

class Tsesanal_f final : public Tanalysis_f
{
    Q_OBJECT
public:
    Tsesanal_f();
    void localformshow() override;
    void build() override;
    void print() override;
    QStringList barselect(int r) const override;

    QComboBox *actselect = nullptr;
    Tnodeselect_f *nselect = nullptr;
    QChartView *barqview = nullptr;
    QChart *barqchart = nullptr;
    QBarSeries *barqser = nullptr;
    QPlainTextEdit *ttmemo = nullptr;
};

class Tprocanal_f final : public Tanalysis_f
{
    Q_OBJECT
public:
    Tprocanal_f();
    void build() override;
    void print() override;
    QStringList barselect(int r) const override;
};

// The window factory's opener of both.
Tjform *openanalysis(int id, bool shift, const QString &serv, int col, const QString &initsel);
