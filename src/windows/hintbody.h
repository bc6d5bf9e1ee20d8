#pragma once
// The drawing area of the command dialogs' help panel.
#include "hintmarkup.h"
#include <QAbstractScrollArea>
#include <QRectF>

struct tplacedline
{
    int block;     // index into the blocks
    QString text;  // the line's characters
    QPointF at;    // top left, in content coordinates
};

// The lines of the blocks word-wrapped into width pixels: every block
// starts below the one before, except a block that continues on its line,
// which starts right of it (at its margin at the least). *height gets the
// content's height.
std::vector<tplacedline> hintlayout(const std::vector<thintblock> &blocks, int width, int *height = nullptr);

class Thintbody : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit Thintbody(QWidget *parent = nullptr);
    void setblocks(std::vector<thintblock> blocks, QString plain);
    void clear() { setblocks({}, {}); }
    const std::vector<thintblock> &blocks() const { return blocks_; }
    QString toPlainText() const { return plain_; }
    static constexpr int wheelstep = 10;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void relayout();
    std::vector<thintblock> blocks_;
    std::vector<tplacedline> lines_;
    QString plain_;
};
