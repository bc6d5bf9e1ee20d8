/*
 * Shares printing, saving and the right-click menu among chart windows that hold a detail frame, a
 * line frame or a Gantt frame. The menu's entries reach PrintClick and savetofile. print asks
 * printitems for charts and their page positions, renders each through chartpicture and lets the
 * page engine scale the image; the Gantt frame's own paging is used only when no item is listed.
 * savetofile serves the first frame present in the order detail, Gantt, line, and maps the
 * dialog's chosen filter to that frame's format number.
 */
#include "jgform.h"
#include "core/prompts.h"
#include "histdisp.h"
#include "mygant.h"
#include "myline.h"
#include "windows/pageengine.h"
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>

Tjgform::Tjgform(int tag, const QString &caption, const QString &name, QWidget *parent)
    : Tjform(tag, caption, name, false, parent)
{
    // the shared graph menu
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built anew on each request; at is in this widget's coordinates, hence the
    // mapping to global before exec.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu m(this);
        m.addAction(QStringLiteral("Print"), this, [this] { PrintClick(); });
        m.addAction(QStringLiteral("Save to file"), this, [this] { savetofile(); });
        m.exec(mapToGlobal(at));
    });
}

// Two points are the least a line needs, so any count of 2 or more passes silently with false.
bool Tjgform::checkforpoints(int count)
{
    if (count >= 2) return false;
    prompter().msgbox(
        QStringLiteral("There has not been enough data collected yet to show a line, wait another day or two."),
        QStringLiteral("Information"));
    return true;
}

QImage chartpicture(QWidget *chart, QSize size)
{
    // Either side below 50 is raised to 50, so a collapsed widget still yields an image; the white
    // fill is what shows wherever the chart leaves pixels unpainted.
    QImage img(size.expandedTo(QSize(50, 50)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // A widget of neither type gives a plain white image.
    if (auto *hd = qobject_cast<Thistdisp_f *>(chart))
        hd->mychart->paintto(p, img.rect());
    else if (auto *ml = qobject_cast<Tmyline_f *>(chart))
        ml->print(p, img.rect());
    return img;
}

std::vector<Tjgform::tprintitem> Tjgform::printitems()
{
    // The detail frame wins over the line frame; either goes to position 10.
    if (detail) return {{detail, 10}};
    if (line) return {{line, 10}};
    return {};
}

void Tjgform::print()
{
    tpageengine &e = pageengine();
    if (!e.active()) return;
    const tpagegeometry &g = e.geometry();
    // The Gantt frame prints itself only when printitems lists nothing, so an override that lists
    // charts keeps it off the page.
    if (gant && printitems().empty()) {
        gant->print();
        return;
    }
    for (const tprintitem &it : printitems()) {
        const QRect r = pageposition(it.position, g.widthpx, e.y(), g.heightpx, it.chart->height());
        if (r.isEmpty()) continue;
        // drawn at screen size, then scaled onto the page
        const double zoom = std::max(1.0, double(r.width()) / std::max(1, it.chart->width()));
        e.printimage(chartpicture(it.chart, QSize(int(r.width() / zoom), int(r.height() / zoom))), r);
    }
}

void Tjgform::savetofile()
{
    QString why;
    if (detail) {
        // no metafile writer here: the scalable picture stands in for it
        QString selected;
        const QString file =
            QFileDialog::getSaveFileName(this, QStringLiteral("Save graphic to file..."), QString(),
                                         QStringLiteral("Bitmap file (*.bmp);;Scalable picture (*.svg)"), &selected);
        if (file.isEmpty()) return;
        // A filter naming svg becomes save format 1, anything else 0.
        if (!detail->saveas(selected.contains(QLatin1String("svg")) ? 1 : 0, file, &why))
            QMessageBox::warning(this, QStringLiteral("Error"), why);
        return;
    }
    if (gant) {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save graphic to file..."), QString(),
                                                          QStringLiteral("Bitmap file (*.bmp)"));
        if (!file.isEmpty()) gant->savetofile(file);
        return;
    }
    if (!line) return;
    QString selected;
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save graphic to file..."), QString(),
        QStringLiteral("Bitmap file (*.bmp);;Semicolon separated file (*.csv);;Excel file (*.xlsx)"), &selected);
    if (file.isEmpty()) return;
    // csv becomes 2, xls becomes 3, anything else the bitmap 1; these are the type numbers
    // Tmyline_f::savetofile takes.
    const int type = selected.contains(QLatin1String("csv")) ? 2 : selected.contains(QLatin1String("xls")) ? 3 : 1;
    if (!line->savetofile(type, file, &why)) QMessageBox::warning(this, QStringLiteral("Error"), why);
}
