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
    return s >= 4 && s <= 72 ? s : 10;
}

tprintresult layout(Tjform *w, tcanvas *canvas, const tpagegeometry &g)
{
    tprintresult r;
    tpageengine &e = pageengine();
    e.cancelled = false;
    e.begin(canvas, g, w->getprinthead(), fontname(), fontsize(), QDate::currentDate());
    w->print();
    r.pages = e.pages();
    r.limited = e.limitreached();
    e.end();
    r.ok = true;
    return r;
}

tprintresult build(Tjform *w, QPagedPaintDevice *dev, const tpagegeometry &g)
{
    QPainter p;
    if (!p.begin(dev)) {
        tprintresult r;
        r.why = QStringLiteral("Cannot start the output");
        return r;
    }
    tpaintercanvas canvas(&p, dev);
    tprintresult r = layout(w, &canvas, g);
    r.ok = p.end();
    if (!r.ok) r.why = QStringLiteral("The output could not be finished");
    return r;
}
}  // namespace

tpagegeometry documentgeometry(int target)
{
    // A4 inside 10 mm margins, at the document engine's 96 pixels an inch
    tpagegeometry g;
    g.target = target;
    g.widthmm = 190;
    g.heightmm = 277;
    g.xscale = g.yscale = 96 / 25.4;
    g.widthpx = int(g.widthmm * g.xscale);
    g.heightpx = int(g.heightmm * g.yscale);
    return g;
}

tprintresult printrtf(Tjform *w, const QString &path)
{
    trtfcanvas canvas;
    tprintresult r = layout(w, &canvas, documentgeometry(2));
    r.ok = canvas.save(path, w->getprinthead(), &r.why);
    return r;
}

tprintresult printpdf(Tjform *w, const QString &path)
{
    QPdfWriter pdf(path);
    pdf.setTitle(w->getprinthead());
    pdf.setCreator(QStringLiteral("Korvala"));
    pdf.setResolution(96);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    const QRectF mm = pdf.pageLayout().paintRect(QPageLayout::Millimeter);
    tpagegeometry g;
    g.target = 1;
    g.widthmm = int(mm.width());
    g.heightmm = int(mm.height());
    g.xscale = g.yscale = 96 / 25.4;
    g.widthpx = int(g.widthmm * g.xscale);
    g.heightpx = int(g.heightmm * g.yscale);
    return build(w, &pdf, g);
}

tprintresult printprinter(Tjform *w, QPrinter *printer)
{
    printer->setDocName(QStringLiteral("Korvala"));
    const QRectF mm = printer->pageLayout().paintRect(QPageLayout::Millimeter);
    tpagegeometry g;
    g.target = 0;
    g.widthmm = std::max(1, int(mm.width()));
    g.heightmm = std::max(1, int(mm.height()));
    g.widthpx = printer->width();
    g.heightpx = printer->height();
    g.xscale = double(g.widthpx) / g.widthmm;
    g.yscale = double(g.heightpx) / g.heightmm;
    return build(w, printer, g);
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
    return chosen.endsWith(ext, Qt::CaseInsensitive) ? chosen : chosen + ext;
}

void savedocument(Tjform *w, QWidget *parent, int target)
{
    const bool rtf = target == 2;
    const QString ext = rtf ? QStringLiteral(".rtf") : QStringLiteral(".pdf");
    const QString start = QDir(myfilesdir()).filePath(proposedname(w->getprinthead()) + ext);
    QString path = QFileDialog::getSaveFileName(parent, rtf ? QStringLiteral("Save to RTF") : QStringLiteral("Save to PDF"),
                                                start, rtf ? QStringLiteral("RTF file (*.rtf)") : QStringLiteral("PDF file (*.pdf)"));
    if (path.isEmpty()) return;
    path = documentpath(path, target);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const tprintresult r = rtf ? printrtf(w, path) : printpdf(w, path);
    QApplication::restoreOverrideCursor();
    prompter().msgbox(r.ok ? savedmessage(path, r) : r.why, r.ok ? QStringLiteral("Info") : QStringLiteral("Error"));
}

void printwindow(Tjform *w)
{
    const auto choice = prompter().asklist(QStringLiteral("Print"), {QStringLiteral("Printer"), QStringLiteral("PDF-file"),
                                                                     QStringLiteral("RTF-file")});
    if (!choice) return;
    if (*choice != u"Printer") {
        savedocument(w, w, *choice == u"RTF-file" ? 2 : 1);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, w);
    if (dlg.exec() != QDialog::Accepted) return;
    const tprintresult r = printprinter(w, &printer);
    if (!r.ok)
        prompter().msgbox(r.why, QStringLiteral("Error"));
    else if (r.limited)
        prompter().msgbox(QStringLiteral("The printout stops at page ") + QString::number(maxpages) +
                              QStringLiteral(": the rest of the output did not fit."),
                          QStringLiteral("Info"));
}

void installprinting()
{
    if (!windowhooks().printpreview)
        windowhooks().printpreview = [](Tjform *w) {
            Tpreview_f p(w, w);
            p.exec();
        };
}
