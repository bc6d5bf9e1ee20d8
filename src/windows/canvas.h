#pragma once
// What the page engine draws on: pages of device pixels. The painter canvas
// serves printer, PDF and preview; the recording canvas keeps what was drawn
// with fixed font metrics, so layouts can be checked without a display.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPainter;

class tcanvas
{
public:
    virtual ~tcanvas() = default;
    // Called before page 2, 3, ...: a new sheet.
    virtual void newpage() = 0;
    virtual int charheight(const QFont &f) = 0;
    virtual int textwidth(const QString &text, const QFont &f) = 0;
    // align: Qt::AlignLeft, AlignHCenter or AlignRight; clipped to box.
    virtual void text(const QRect &box, int align, const QString &text, const QFont &f) = 0;
    virtual void line(int x1, int y, int x2, double penwidth) = 0;
    virtual void fill(const QRect &r, const QColor &c) = 0;
    // Rotated by 270 degrees, reading upwards from (x, y).
    virtual void vertical(int x, int y, const QString &text, const QFont &f) = 0;
    // A picture (a chart) scaled into r.
    virtual void image(const QRect &r, const QImage &img) = 0;
};

class tpaintercanvas final : public tcanvas
{
public:
    // The painter is active on device; fonts are measured on the device.
    tpaintercanvas(QPainter *p, QPagedPaintDevice *device) : p_(p), dev_(device) {}
    void newpage() override;
    int charheight(const QFont &f) override;
    int textwidth(const QString &text, const QFont &f) override;
    void text(const QRect &box, int align, const QString &text, const QFont &f) override;
    void line(int x1, int y, int x2, double penwidth) override;
    void fill(const QRect &r, const QColor &c) override;
    void vertical(int x, int y, const QString &text, const QFont &f) override;
    void image(const QRect &r, const QImage &img) override;

private:
    QPainter *p_;
    QPagedPaintDevice *dev_;
};

// Passes pages from to to (1-based, inclusive) on to another canvas and
// drops the rest, with a new sheet only between pages passed on: a print
// range. Fonts are always measured on the other canvas, so every page is
// laid out as in a full print.
class trangecanvas final : public tcanvas
{
public:
    trangecanvas(tcanvas *inner, int from, int to) : in_(inner), from_(from), to_(to) {}
    void newpage() override
    {
        ++page_;
        if (page_ > from_ && page_ <= to_) in_->newpage();
    }
    int charheight(const QFont &f) override { return in_->charheight(f); }
    int textwidth(const QString &t, const QFont &f) override { return in_->textwidth(t, f); }
    void text(const QRect &box, int align, const QString &t, const QFont &f) override
    {
        if (on()) in_->text(box, align, t, f);
    }
    void line(int x1, int y, int x2, double w) override
    {
        if (on()) in_->line(x1, y, x2, w);
    }
    void fill(const QRect &r, const QColor &c) override
    {
        if (on()) in_->fill(r, c);
    }
    void vertical(int x, int y, const QString &t, const QFont &f) override
    {
        if (on()) in_->vertical(x, y, t, f);
    }
    void image(const QRect &r, const QImage &img) override
    {
        if (on()) in_->image(r, img);
    }

private:
    bool on() const { return page_ >= from_ && page_ <= to_; }
    tcanvas *in_;
    int from_, to_, page_ = 1;
};

// Only counts pages; fonts are measured on another canvas.
class tcountcanvas final : public tcanvas
{
public:
    explicit tcountcanvas(tcanvas *measure) : m_(measure) {}
    int pages = 1;
    void newpage() override { ++pages; }
    int charheight(const QFont &f) override { return m_->charheight(f); }
    int textwidth(const QString &t, const QFont &f) override { return m_->textwidth(t, f); }
    void text(const QRect &, int, const QString &, const QFont &) override {}
    void line(int, int, int, double) override {}
    void fill(const QRect &, const QColor &) override {}
    void vertical(int, int, const QString &, const QFont &) override {}
    void image(const QRect &, const QImage &) override {}

private:
    tcanvas *m_;
};

// The pages a print range asks for among built pages: from or to 0 means
// the first or last page; a start beyond the last page starts at page 1.
std::pair<int, int> printrange(int from, int to, int built);

// Every character is pointsize pixels wide and twice the point size high
// (large fonts are twice the size); bold is as wide as normal.
class trecordcanvas final : public tcanvas
{
public:
    struct op
    {
        enum kind { text, line, fill, vertical, image } what;
        int page;
        QRect box;
        int align = 0;
        QString s;
        bool bold = false;
        double pointsize = 0;
        op(kind k, int pg, QRect b, int a = 0, QString t = {}, bool bd = false, double pt = 0)
            : what(k), page(pg), box(b), align(a), s(std::move(t)), bold(bd), pointsize(pt)
        {}
    };
    std::vector<op> ops;
    int page = 1;

    void newpage() override { ++page; }
    int charheight(const QFont &f) override { return int(f.pointSizeF() * 2); }
    int textwidth(const QString &t, const QFont &f) override { return int(t.size() * f.pointSizeF()); }
    void text(const QRect &box, int align, const QString &t, const QFont &f) override
    {
        ops.emplace_back(op::text, page, box, align, t, f.bold(), f.pointSizeF());
    }
    void line(int x1, int y, int x2, double) override { ops.emplace_back(op::line, page, QRect(x1, y, x2 - x1, 0)); }
    void fill(const QRect &r, const QColor &) override { ops.emplace_back(op::fill, page, r); }
    void vertical(int x, int y, const QString &t, const QFont &f) override
    {
        ops.emplace_back(op::vertical, page, QRect(x, y, 0, 0), 0, t, f.bold(), f.pointSizeF());
    }
    // The picture itself is kept so that tests can look at what was drawn.
    void image(const QRect &r, const QImage &img) override
    {
        ops.emplace_back(op::image, page, r);
        images.push_back(img);
    }
    std::vector<QImage> images;
    std::vector<op> texts() const
    {
        std::vector<op> out;
        for (const op &o : ops)
            if (o.what == op::text) out.push_back(o);
        return out;
    }
};
