#pragma once
// Charts as pictures: drawn off screen at any size for printing, saved as
// bitmap, PNG, SVG or JPEG files, and the bar chart copy that printing and
// saving use for one bar series. Charts live on the user-interface thread;
// everything here runs there.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QAbstractBarSeries;
class QChart;
class QPainter;
class QRectF;
class QWidget;

// The chart laid out at size (screen pixels) and drawn into target; a chart
// shown in a view gets its own size back afterwards.
void renderchart(QChart *chart, QPainter *p, const QRectF &target, QSize size);
// The chart at size screen pixels on an image of size × ratio pixels.
QImage chartimage(QChart *chart, QSize size, double ratio = 1.0);

enum class tchartformat { bmp, png, svg, jpeg };
// The format a file name's extension asks for.
std::optional<tchartformat> chartformat(const QString &path);
QByteArray chartsvg(QChart *chart, QSize size, const QString &title = {});
// Written atomically. JPEG: 24 bits a pixel, progressive, quality 50.
bool savechart(QChart *chart, const QString &path, tchartformat format, QSize size, QString *why = nullptr);
// The save dialog's choices, in order, and the file its answer names: the
// name's own picture extension decides, otherwise the chosen filter's is added.
QStringList chartfilters();
std::pair<QString, tchartformat> chartsavepath(const QString &chosen, int filterindex);
// "Save graphic to file...": the chart at its size on screen.
void savechartdialog(QChart *chart, QWidget *parent);

// A chart of its own with the title, legend and categories of chart and a
// copy of the bars; the original stays untouched.
std::unique_ptr<QChart> barchart(const QChart *chart, const QAbstractBarSeries *bars);
