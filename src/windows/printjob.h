#pragma once
// Printing a data window: its pages built by the page engine into a PDF or
// RTF file or onto a printer, and the print action of the windows (Ctrl+P).
#include <QPageLayout>
#include <QString>

class QPrinter;
class QWidget;
class Tjform;
struct tpagegeometry;

struct tprintresult
{
    bool ok = false;
    int pages = 0;
    bool limited = false;  // stopped at the page limit
    QString why;
};

// A4 portrait: what documents use when no printer says otherwise.
QPageLayout defaultlayout();
// A document's page: the printer's paper size and orientation inside 10 mm margins.
QPageLayout documentlayout(const QPageLayout &printer);
// The page engine's geometry for the printable area of a layout at 96
// pixels an inch: documents (target 1 PDF, 2 RTF) and the preview's pages.
tpagegeometry layoutgeometry(const QPageLayout &layout, int target);
// The page of a PDF or RTF document: target 1 or 2.
tpagegeometry documentgeometry(int target, const QPageLayout &printer = defaultlayout());

tprintresult printpdf(Tjform *w, const QString &path, const QPageLayout &printer = defaultlayout());
tprintresult printrtf(Tjform *w, const QString &path, const QPageLayout &printer = defaultlayout());
// Pages from to to of the print (0: first or last); the range is clipped
// to the pages there are, a start beyond the last page starting at page 1.
tprintresult printprinter(Tjform *w, QPrinter *printer, int from = 0, int to = 0);
// The text of the "Info" box after a save to path.
QString savedmessage(const QString &path, const tprintresult &r);
// The file a save dialog's answer names, with the target's extension.
QString documentpath(const QString &chosen, int target);
// Asks for a PDF (target 1) or RTF (2) file, proposed in the user's own
// files folder, writes it and reports the result.
void savedocument(Tjform *w, QWidget *parent, int target, const QPageLayout &printer = defaultlayout());
// The print dialog (pages 1 to 999) and the printout of the range chosen.
void printdialog(Tjform *w, QPrinter *printer, QWidget *parent);
// Asks for the target (printer, PDF or RTF file) and prints the window.
void printwindow(Tjform *w);
// Makes the preview the windows' print action unless one is set already.
void installprinting();
