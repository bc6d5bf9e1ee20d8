#pragma once
// Tmyline_f: named lines of (time, whole number) points against a calendar
// axis, drawn with the painter. A legend switches lines on and off, the y
// scale takes round steps, a fill mode stacks the lines as coloured bands.
// Mini charts of the trend windows are small ones (no full mode); the
// multi-server and quarter-hour windows use one large one.
#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QScrollArea;
class QSlider;

// The scale for the largest value: (step, number of steps); the largest
// value shown is their product.
struct tyscale
{
    int step = 1;
    int numsteps = 10;
};
tyscale yscalefor(qint64 maxy, int numsteps);

struct tlinepoint
{
    double t;  // OLE Automation date
    int32_t v;
};

struct tline
{
    QString name;
    QColor color;
    std::vector<tlinepoint> points;
};

class Tmyline_f : public QWidget
{
    Q_OBJECT
public:
    explicit Tmyline_f(QWidget *parent = nullptr);

    void init(bool fullmode, bool fillmode);
    void clear();
    void add(const QString &line, int32_t value, double time);
    void setyscale(int32_t value);
    void shownow();
    void saveselection();
    void reloadselection();
    // 1 bitmap, 2 semicolon separated, 3 spreadsheet; false with why.
    bool savetofile(int type, const QString &file, QString *why = nullptr);
    // The chart drawn into r of a printer's (or an image's) painter: title,
    // the legend when there are two lines or more, scale and plot.
    void print(QPainter &p, const QRect &r);
    // The bitmap savetofile writes: legend, scale and the visible plot.
    QImage grabchart();
    // The lines in the order the legend shows them.
    const std::vector<tline> &linelist() const { return lines; }
    bool checked(int i) const;
    void setchecked(int i, bool on);

    // ---- fields ----
    std::vector<tline> lines;  // sorted by name unless in fill mode
    double start = 0, stop = 0;
    int32_t maxy = 0;
    bool yscalefixed = false;
    bool fullmode = false;
    bool fillmode = false;
    bool hourmode = false;
    QString title, ylabel;
    int linelength = 0, botline = 0, halfhei = 0, theight = 0, step = 1, numsteps = 10;
    double fakt = 0;
    std::array<bool, 100> selsave{};

    QWidget *panelleft = nullptr;
    QListWidget *legendlist = nullptr;
    QPushButton *selallbut = nullptr, *deselallbut = nullptr;
    QWidget *paneltitle = nullptr;
    QLabel *pbtitle = nullptr;
    QWidget *pbscale = nullptr;
    QScrollArea *sbmain = nullptr;
    QWidget *pbmain = nullptr;
    QWidget *panelslider = nullptr;
    QSlider *scale = nullptr;
    QWidget *panelright = nullptr;

Q_SIGNALS:
    // The plot was clicked (the trend windows move the chart into their detail frame).
    void clicked();

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    friend class tlinepaint;
    tline &lineof(const QString &name);
    void filllegend();
    // Scale and layout for a plot of the given size; the text metrics of font.
    void layout(int plotheight, const QFont &font);
    // only: the part of the plot to draw (the exposed part of a wide plot);
    // empty for all of it
    void paintplot(QPainter &p, int width, int height, bool print, const QRect &only = {});
    void paintscale(QPainter &p, int width, bool print);
    int colorcycle_ = 0;
    bool legendfilled_ = false;
    bool empty_ = true;
};
