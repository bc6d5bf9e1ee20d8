#pragma once
// Tjgform: the base of the chart windows. It prints its charts into page
// positions, saves its detail chart or line frame, and tells the user when a
// line has too few points to be drawn.
#include "windows/jform.h"

class QImage;
class QPainter;
class Thistdisp_f;
class Tmygant_f;
class Tmyline_f;

class Tjgform : public Tjform
{
    Q_OBJECT
public:
    Tjgform(int tag, const QString &caption, const QString &name, QWidget *parent = nullptr);

    // The notice when count (a series' points) is below 2; true when shown.
    bool checkforpoints(int count);
    void print() override;
    void savetofile() override;

protected:
    // What the window prints where (page positions of the chart windows);
    // by default the detail chart, else the last line frame, at position 10.
    struct tprintitem
    {
        QWidget *chart;  // a Tmyline_f or a Thistdisp_f
        int position;
    };
    virtual std::vector<tprintitem> printitems();
    Thistdisp_f *detail = nullptr;  // the detail frame, when the window has one
    Tmyline_f *line = nullptr;      // the large line frame, when the window has one
    Tmygant_f *gant = nullptr;      // the Gantt frame, when the window has one
};

// A chart drawn into an image of the given size, as printing and the
// screenshots take it.
QImage chartpicture(QWidget *chart, QSize size);
