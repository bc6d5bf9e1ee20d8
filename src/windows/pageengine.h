#pragma once
// The page engine: lays window contents out on numbered pages with a page
// head, in millimetres across and lines down. One per process; it serves one
// build at a time, which may run off the user-interface thread.
#include <QFont>
#include <QString>
#include <QStringList>
#include <atomic>

class tcanvas;

inline constexpr int maxpages = 100;

struct tpagegeometry
{
    int target = 0;        // 0 printer/preview, 1 PDF file, 2 RTF file
    int widthmm = 0;
    int heightmm = 0;
    int widthpx = 0;
    int heightpx = 0;
    double xscale = 1;     // device pixels per millimetre
    double yscale = 1;
    double fontscale = 1;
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

    int pages() const { return pages_; }
    int y() const { return y_; }
    int lineheight() const { return lh_; }
    const tpagegeometry &geometry() const { return geo_; }
    // The build stopped at the page limit: what was built is not all of it.
    bool limitreached() const { return limit_; }
    std::atomic<bool> cancelled{false};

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
