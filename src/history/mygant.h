#pragma once
// Tmygant_f: named rows of coloured bars between two times. A bar that
// overlaps one already on its row goes to a continuation row shown under the
// same name; a click on a bar hands its item data to the owner, which fills
// the small details list.
#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QScrollArea;

// Continuation rows are named after the first with this and a number.
inline const QString gantcontinued = QStringLiteral("\u00A4\u00A4\u00A4");

struct tgantbar
{
    double start, stop;  // OLE Automation dates
    QColor color;
    int32_t item;
    QRect drawn;  // where it was last drawn on the plot
};

class Tmygant_f;
using TonbarselectEvent = std::function<void(Tmygant_f *frame, int32_t item)>;

class Tmygant_f : public QWidget
{
    Q_OBJECT
public:
    explicit Tmygant_f(QWidget *parent = nullptr);

    void init(double start, double stop);
    void clear();
    void shownow();
    // ref: row name + "???" + the bar's index on it, empty when nothing was
    // added (the bar lies outside the span).
    void add(const QString &row, const QColor &color, double start, double stop, int32_t item, QString &ref);
    void setbarcolor(const QString &ref, const QColor &color);
    void Settitle(const QString &text);
    void adjustheight();
    // False with the warning when expanded.
    bool savetofile(const QString &file);
    // Prints the rows through the page engine, as many pages as they need.
    void print();
    // The click on the plot at pos (pbmainMouseDown).
    void barclick(const QPoint &pos);

    std::map<QString, std::vector<tgantbar>> lines;
    double start = 0, stop = 0;
    int barlength = 0, pbarstart = 0, pbarlength = 0;
    int lineheight = 0, graphheight = 0;
    bool expmode = false;
    std::vector<int> marks, pmarks;
    TonbarselectEvent fonbarselect;
    bool usedaytext = true;

    QWidget *panelleft = nullptr;
    QPushButton *modebut = nullptr;
    QWidget *pbleft = nullptr;
    QWidget *pbtop = nullptr;
    QScrollArea *sbmain = nullptr;
    QWidget *pbmain = nullptr;
    QWidget *pbbot = nullptr;
    QListWidget *memo = nullptr;
    QLabel *paneltitle = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    int namewidth() const;
    void painttop(QPainter &p, int width, int height, bool keepmarks);
    void paintleft(QPainter &p, int width);
    void paintbars(QPainter &p, int width, bool keeprects);
    double xof(double t, int width) const;
};
