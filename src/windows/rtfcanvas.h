#pragma once
// The page engine's pages as an RTF document. RTF flows text, so every page
// is rebuilt from what was drawn on it: texts that share a line become one
// paragraph with a tab stop for each, rules become bordered paragraphs,
// shaded bands shade the paragraphs inside them and pictures float as PNG
// where they were drawn. Paragraph heights are exact, so a page holds what the page engine
// put on it and a word processor breaks pages where the engine did.
#include "canvas.h"
#include <QByteArray>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <vector>

struct trtfpaper
{
    QSizeF sizemm{210, 297};
    QMarginsF marginsmm{10, 10, 10, 10};
    double pxpermm = 96 / 25.4;
};

class trtfcanvas final : public tcanvas
{
public:
    explicit trtfcanvas(const trtfpaper &paper = {});
    void newpage() override;
    int charheight(const QFont &f) override;
    int textwidth(const QString &text, const QFont &f) override;
    void text(const QRect &box, int align, const QString &text, const QFont &f) override;
    void line(int x1, int y, int x2, double penwidth) override;
    void fill(const QRect &r, const QColor &c) override;
    void vertical(int x, int y, const QString &text, const QFont &f) override;
    void image(const QRect &r, const QImage &img) override;

    int pages() const { return int(pages_.size()); }
    // The whole document; title goes into its information group.
    QByteArray document(const QString &title) const;
    // Written atomically; false with why.
    bool save(const QString &path, const QString &title, QString *why = nullptr) const;

private:
    struct textop
    {
        QRect box;
        int align;
        QString s;
        int font;     // index into fonts_
        int halfpts;  // RTF font size
        bool bold;
    };
    struct lineop
    {
        int x1, y, x2;
        double pen;
    };
    struct imageop
    {
        QRect r;
        QImage img;
    };
    struct page
    {
        std::vector<textop> texts;
        std::vector<lineop> lines;
        std::vector<QRect> fills;
        std::vector<imageop> images;
    };
    int fontindex(const QString &family);
    int twips(int px) const;
    void writepage(QByteArray &out, const page &p) const;

    trtfpaper paper_;
    QImage metrics_;  // a 96 dpi surface the fonts are measured on
    QStringList fonts_;
    std::vector<page> pages_;
};

// Text as RTF: "\", "{" and "}" escaped, Latin-1 letters as \'hh, anything
// else above 127 as \uN?, control characters as blanks.
QByteArray rtfescape(const QString &text);
