#pragma once
// The page engine: lays window contents out on numbered pages with a page
// head, in millimetres across and lines down. One per process; it serves one
// build at a time, which may run off the user-interface thread.
#include <QFont>
#include <QString>
#include <QStringList>
#include <atomic>

class QAbstractBarSeries;
class QChart;
class QImage;
class QRect;
class tcanvas;

inline constexpr int maxpages = 100;

struct tpagegeometry
{
    int target = 0;  // 0 printer/preview, 1 PDF file, 2 RTF file
    int widthmm = 0;
    int heightmm = 0;
    int widthpx = 0;
    int heightpx = 0;
    double xscale = 1;  // device pixels per millimetre
    double yscale = 1;
    // Qt measures fonts in points on every device, so a printer needs no
    // font scale of its own: 1 everywhere unless a caller wants otherwise.
    double fontscale = 1;
    // The whole sheet around the printable area, for a preview that shows
    // the paper as it comes out (0: the sheet is the printable area).
    int paperwidthpx = 0, paperheightpx = 0, marginleftpx = 0, margintoppx = 0;
};

class tpageengine
{
public:
    // Starts page 1 with its head on canvas. fontname and size: the preview font.
    void begin(tcanvas *canvas, const tpagegeometry &g, const QString &printhead, const QString &fontname,
               int pointsize, const QDate &today);
    // Ends the build; the canvas is no longer used.
    void end();
    bool active() const { return canvas_ != nullptr; }

    int pagewidth() const { return geo_.widthmm; }
    bool nextlines(int n);
    bool fitlines(int n) const;
    bool newpage();
    void rule(double x1, double x2);
    int textlines(double x1, double x2, const QString &text, QChar font);
    void printcell(double x1, double x2, const QString &text, QChar font, QChar align = u'L', bool wrap = false);
    void shaderow(int n);
    void printat(double x, const QString &text, QChar font);
    void printright(double x, const QString &text, QChar font);
    void printcentre(const QString &text, QChar font);
    void printwrap(double x1, double x2, const QString &text, QChar font);
    void printvertical(int x, int y, const QString &text, bool centre);
    // A chart into a page position of the chart windows (see pageposition)
    // from the current line, its fonts kept in proportion to the page.
    // Charts are drawn on the user-interface thread only; false elsewhere
    // or for an unknown position.
    bool printchart(QChart *chart, int position);
    // A copy of chart holding only bars, drawn into a pixel rectangle.
    bool printbars(const QChart *chart, const QAbstractBarSeries *bars, const QRect &pixels);
    // A picture scaled into a pixel rectangle; works on any thread.
    void printimage(const QImage &img, const QRect &pixels);

    int pages() const { return pages_; }
    int y() const { return y_; }
    int lineheight() const { return lh_; }
    const tpagegeometry &geometry() const { return geo_; }
    // The build stopped at the page limit: what was built is not all of it.
    bool limitreached() const { return limit_; }
    std::atomic<bool> cancelled{false};
    // Replaces the name of every font a build selects (a console prints in
    // its own fixed font); the preview sets it when it is created.
    QString fontoverride;

    // Lines of text wrapped at word boundaries into width pixels (words
    // wider than that are broken), at most 10.
    QStringList wrap(const QString &text, const QFont &f, int width);
    const QFont &font(QChar letter) const;
    int px(double mm) const { return int(mm * geo_.xscale); }

private:
    void pagehead();
    tcanvas *canvas_ = nullptr;
    tpagegeometry geo_;
    QString head_;
    QString date_;
    QFont normal_, bold_, large_;
    int lh_ = 1;
    int y_ = 0;
    int pages_ = 0;
    bool limit_ = false;
};

tpageengine &pageengine();

// The rectangle of a page position on a printable area from x = 0 to w and
// y = top to bottom: 1-6 and 61, 62 halves of six rows, 7 full width under
// them, 8 and 9 the upper and lower half, 31-39 a 3 x 3 grid with 30 under
// it, 10 full width as high as a chart of chartheight screen pixels asks.
// Empty for any other position.
QRect pageposition(int position, int w, int top, int bottom, int chartheight = 0);
