/*
 * Draws the status and tray pictures with QPainter onto transparent ARGB images. Every length is
 * scaled by size/16, so the 16 and 32 pixel versions match. Fill colours come from codecolour in
 * statuslogic, and the outline is the darker flashcolour of the fill. iconof bundles both sizes
 * into one QIcon.
 */
#include "statusimages.h"
#include "statuslogic.h"
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// The order follows the tray indexes 0 to 3 listed in the header.
constexpr unsigned trayfill[trayimagecount] = {0x80FF80, 0xFFFF80, 0x8080FF, 0xFF8080};

// Adds full opacity to a 0xRRGGBB value.
QColor rgb(unsigned c) { return QColor::fromRgb(QRgb(0xFF000000u | c)); }

QImage blank(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Lines scale with the picture so 16 and 32 pixels look alike.
qreal unit(int size) { return size / 16.0; }

// A dark "!" in a white disc in the top right corner, small enough that the
// status colour still fills most of the picture.
void attentionmark(QPainter &p, int size)
{
    const qreal u = unit(size);
    // At 16 pixels u is 1, so the disc spans x 8.5 to 15.5 and y 0.5 to 7.5; at 32 every figure
    // doubles.
    const QRectF disc(size - 7.5 * u, 0.5 * u, 7 * u, 7 * u);
    p.setPen(QPen(Qt::black, 0.8 * u));
    p.setBrush(Qt::white);
    p.drawEllipse(disc);
    p.setPen(QPen(Qt::black, 1.4 * u, Qt::SolidLine, Qt::FlatCap));
    const qreal x = disc.center().x();
    p.drawLine(QPointF(x, disc.top() + 1.5 * u), QPointF(x, disc.top() + 4.2 * u));
    p.drawLine(QPointF(x, disc.top() + 5.0 * u), QPointF(x, disc.top() + 6.0 * u));
}

void cross(QPainter &p, int size)
{
    // At 16 pixels a is 4.5 and b is 11.5, so the cross keeps a margin inside the rounded square.
    const qreal u = unit(size), a = 4.5 * u, b = size - 4.5 * u;
    p.setPen(QPen(Qt::white, 2.2 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(a, a), QPointF(b, b));
    p.drawLine(QPointF(a, b), QPointF(b, a));
}
}  // namespace

unsigned statusimagecolour(int code)
{
    // codecolour covers only 0 to 6; 7 borrows the colour of 6, and other codes give 0.
    if (code == 7) return *codecolour(6);
    return codecolour(code).value_or(0);
}

unsigned trayimagecolour(int index) { return index >= 0 && index < trayimagecount ? trayfill[index] : 0; }

QImage statuspicture(int code, int size)
{
    // A null image is returned outside codes 0 to 7 or below size 1, which iconof relies on.
    if (code < 0 || code >= statusimagecount || size < 1) return {};
    QImage img = blank(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = unit(size);
    const unsigned fill = statusimagecolour(code);
    p.setPen(QPen(rgb(flashcolour(fill)), u));
    p.setBrush(rgb(fill));
    // Inset by half a unit so the pen stays inside the image: at 16 the rectangle runs 0.5 to
    // 15.5.
    p.drawRoundedRect(QRectF(0.5 * u, 0.5 * u, size - u, size - u), 3 * u, 3 * u);
    if (code == 2 || code == 4) attentionmark(p, size);
    if (code == 7) cross(p, size);
    return img;
}

QImage traypicture(int index, int size)
{
    if (index < 0 || index >= trayimagecount || size < 1) return {};
    QImage img = blank(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = unit(size);
    const unsigned fill = trayfill[index];
    p.setPen(QPen(rgb(flashcolour(fill)), 1.2 * u));
    p.setBrush(rgb(fill));
    p.drawEllipse(QRectF(0.7 * u, 0.7 * u, size - 1.4 * u, size - 1.4 * u));
    return img;
}

namespace {
QIcon iconof(QImage (*draw)(int, int), int index)
{
    QIcon icon;
    for (const int size : {16, 32}) {
        const QImage img = draw(index, size);
        // Null images are skipped, so an index outside the list gives an empty icon.
        if (!img.isNull()) icon.addPixmap(QPixmap::fromImage(img));
    }
    return icon;
}
}  // namespace

QIcon statusicon(int code) { return iconof(statuspicture, code); }
QIcon trayicon(int index) { return iconof(traypicture, index); }

std::vector<QIcon> trayanimation()
{
    std::vector<QIcon> frames;
    for (int i = 0; i < trayimagecount; ++i) frames.push_back(trayicon(i));
    return frames;
}
