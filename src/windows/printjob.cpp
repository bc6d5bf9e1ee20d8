/*
 * Lays a window's pages out through the shared page engine onto a painter on a PDF writer or a
 * printer, or onto an RTF canvas, and wraps this in save and print dialogs. layoutgeometry turns a
 * page layout into engine geometry at 96 pixels an inch for documents and the preview, while
 * printprinter derives its scales from the printer's own device pixels. A printer page range is
 * handled by laying the window out twice: once onto a counting canvas to learn the page count,
 * then onto a range canvas that passes on only the pages chosen. installprinting makes the preview
 * the windows' print action.
 */
#include "printjob.h"
#include "canvas.h"
#include "core/folders.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "export.h"
#include "jform.h"
#include "pageengine.h"
#include "preview.h"
#include "rtfcanvas.h"
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace {
QString fontname()
{
    return registry().isopen() ? registry().readstring(QStringLiteral("previewfont"), QStringLiteral("Arial"))
                               : QStringLiteral("Arial");
}
int fontsize()
{
    const int s = registry().isopen() ? registry().readinteger(QStringLiteral("previewsize"), 10) : 10;
    // A stored size outside 4 to 72 falls back to 10.
    return s >= 4 && s <= 72 ? s : 10;
}

tprintresult layout(Tjform *w, tcanvas *canvas, const tpagegeometry &g)
{
    tprintresult r;
    tpageengine &e = pageengine();
    // The flag is cleared so that a preview cancelled earlier does not stop this output.
    e.cancelled = false;
    e.begin(canvas, g, w->getprinthead(), fontname(), fontsize(), QDate::currentDate());
    w->print();
    // The page count and limit are read before end is called on the engine.
    r.pages = e.pages();
    r.limited = e.limitreached();
    e.end();
    // ok only says the layout ran; build and printrtf replace it with whether the output itself
    // could be finished.
    r.ok = true;
    return r;
}

tprintresult build(Tjform *w, QPagedPaintDevice *dev, const tpagegeometry &g, int from = 0, int to = 0)
{
    QPainter p;
    // If the device cannot be started, the result keeps ok false and says why, and nothing is laid
    // out.
    if (!p.begin(dev)) {
        tprintresult r;
        r.why = QStringLiteral("Cannot start the output");
        return r;
    }
    tpaintercanvas canvas(&p, dev);
    tprintresult r;
    if (from == 0 && to == 0) {
        r = layout(w, &canvas, g);
    } else {
        // the pages are counted first, so that the range can be clipped to them
        tcountcanvas count(&canvas);
        const int built = layout(w, &count, g).pages;
        // For example, from 3 to 0 with 5 pages built gives pages 3 to 5.
        const auto [first, last] = printrange(from, to, built);
        trangecanvas range(&canvas, first, last);
        r = layout(w, &range, g);
    }
    // The result of ending the painter decides ok, so a failure when finishing the file or print
    // job is reported.
    r.ok = p.end();
    if (!r.ok) r.why = QStringLiteral("The output could not be finished");
    return r;
}
}  // namespace

QPageLayout defaultlayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

QPageLayout documentlayout(const QPageLayout &printer)
{
    return QPageLayout(printer.pageSize(), printer.orientation(), QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

tpagegeometry layoutgeometry(const QPageLayout &layout, int target)
{
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    tpagegeometry g;
    g.target = target;
    // Each size is at least 1 mm, so the scales derived from it never divide by zero.
    g.widthmm = std::max(1, int(mm.width()));
    g.heightmm = std::max(1, int(mm.height()));
    // 96 / 25.4 ≈ 3.78 pixels per mm. A4 inside 10 mm margins gives 190 by 277 mm, which is 718 by
    // 1046 pixels, on a 793 by 1122 sheet with 37-pixel margins.
    g.xscale = g.yscale = 96 / 25.4;
    g.widthpx = int(g.widthmm * g.xscale);
    g.heightpx = int(g.heightmm * g.yscale);
    const QRectF sheet = layout.fullRect(QPageLayout::Millimeter);
    g.paperwidthpx = int(sheet.width() * g.xscale);
    g.paperheightpx = int(sheet.height() * g.yscale);
    g.marginleftpx = int((mm.left() - sheet.left()) * g.xscale);
    g.margintoppx = int((mm.top() - sheet.top()) * g.yscale);
    return g;
}

tpagegeometry documentgeometry(int target, const QPageLayout &printer)
{
    return layoutgeometry(documentlayout(printer), target);
}

tprintresult printrtf(Tjform *w, const QString &path, const QPageLayout &printer)
{
    const QPageLayout l = documentlayout(printer);
    trtfpaper paper;
    paper.sizemm = l.fullRect(QPageLayout::Millimeter).size();
    paper.marginsmm = l.margins(QPageLayout::Millimeter);
    trtfcanvas canvas(paper);
    tprintresult r = layout(w, &canvas, layoutgeometry(l, 2));
    // The RTF canvas writes the file only after the whole layout, and the save's outcome replaces
    // ok.
    r.ok = canvas.save(path, w->getprinthead(), &r.why);
    return r;
}

tprintresult printpdf(Tjform *w, const QString &path, const QPageLayout &printer)
{
    const QPageLayout l = documentlayout(printer);
    QPdfWriter pdf(path);
    pdf.setTitle(w->getprinthead());
    pdf.setCreator(QStringLiteral("Korvala"));
    // A resolution of 96 matches layoutgeometry's 96 pixels an inch, so the engine's pixels are
    // the writer's device units.
    pdf.setResolution(96);
    pdf.setPageLayout(l);
    return build(w, &pdf, layoutgeometry(l, 1));
}

tprintresult printprinter(Tjform *w, QPrinter *printer, int from, int to)
{
    printer->setDocName(QStringLiteral("Korvala"));
    const QRectF mm = printer->pageLayout().paintRect(QPageLayout::Millimeter);
    tpagegeometry g;
    g.target = 0;
    g.widthmm = std::max(1, int(mm.width()));
    g.heightmm = std::max(1, int(mm.height()));
    g.widthpx = printer->width();
    g.heightpx = printer->height();
    // The scales are device pixels per mm of the printable area of the high-resolution printer.
    g.xscale = double(g.widthpx) / g.widthmm;
    g.yscale = double(g.heightpx) / g.heightmm;
    return build(w, printer, g, from, to);
}

QString savedmessage(const QString &path, const tprintresult &r)
{
    QString s = QStringLiteral("The output was saved to ") + path;
    if (r.limited)
        s += QStringLiteral("\nIt stops at page ") + QString::number(maxpages) +
             QStringLiteral(": the rest of the output did not fit.");
    return s;
}

QString documentpath(const QString &chosen, int target)
{
    const QString ext = target == 2 ? QStringLiteral(".rtf") : QStringLiteral(".pdf");
    // The extension is added unless it is already there in any case, so "report.PDF" is kept as it
    // is.
    return chosen.endsWith(ext, Qt::CaseInsensitive) ? chosen : chosen + ext;
}

void savedocument(Tjform *w, QWidget *parent, int target, const QPageLayout &printer)
{
    const bool rtf = target == 2;
    const QString ext = rtf ? QStringLiteral(".rtf") : QStringLiteral(".pdf");
    const QString start = QDir(myfilesdir()).filePath(proposedname(w->getprinthead()) + ext);
    QString path =
        QFileDialog::getSaveFileName(parent, rtf ? QStringLiteral("Save to RTF") : QStringLiteral("Save to PDF"), start,
                                     rtf ? QStringLiteral("RTF file (*.rtf)") : QStringLiteral("PDF file (*.pdf)"));
    // A cancelled file dialog returns an empty path and nothing is written.
    if (path.isEmpty()) return;
    path = documentpath(path, target);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const tprintresult r = rtf ? printrtf(w, path, printer) : printpdf(w, path, printer);
    QApplication::restoreOverrideCursor();
    prompter().msgbox(r.ok ? savedmessage(path, r) : r.why, r.ok ? QStringLiteral("Info") : QStringLiteral("Error"));
}

void printwindow(Tjform *w)
{
    const auto choice = prompter().asklist(
        QStringLiteral("Print"), {QStringLiteral("Printer"), QStringLiteral("PDF-file"), QStringLiteral("RTF-file")});
    if (!choice) return;
    if (*choice != u"Printer") {
        // No printer was chosen, so the document uses the default A4 layout.
        savedocument(w, w, *choice == u"RTF-file" ? 2 : 1);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printdialog(w, &printer, w);
}

void printdialog(Tjform *w, QPrinter *printer, QWidget *parent)
{
    QPrintDialog dlg(printer, parent);
    dlg.setMinMax(1, 999);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dlg.exec() != QDialog::Accepted) return;
    const bool range = printer->printRange() == QPrinter::PageRange;
    // A range of 0 to 0 prints every page.
    const tprintresult r = printprinter(w, printer, range ? printer->fromPage() : 0, range ? printer->toPage() : 0);
    if (!r.ok)
        prompter().msgbox(r.why, QStringLiteral("Error"));
    else if (r.limited)
        prompter().msgbox(QStringLiteral("The printout stops at page ") + QString::number(maxpages) +
                              QStringLiteral(": the rest of the output did not fit."),
                          QStringLiteral("Info"));
}

void installprinting()
{
    // The hook is set only when none is set, so an action installed earlier is kept.
    if (!windowhooks().printpreview)
        windowhooks().printpreview = [](Tjform *w) {
            // The preview runs modally, with the printed window as its parent.
            Tpreview_f p(w, w);
            p.exec();
        };
}
