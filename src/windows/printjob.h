#pragma once
// Printing a data window: its pages built by the page engine into a PDF file
// or onto a printer, and the print action of the windows (Ctrl+P).
#include <QString>

class QPrinter;
class QWidget;
class Tjform;

struct tprintresult
{
    bool ok = false;
    int pages = 0;
    bool limited = false;  // stopped at the page limit
    QString why;
};

struct tpagegeometry;
tprintresult printpdf(Tjform *w, const QString &path);
tprintresult printrtf(Tjform *w, const QString &path);
// The page of a PDF or RTF document: target 1 or 2.
tpagegeometry documentgeometry(int target);
tprintresult printprinter(Tjform *w, QPrinter *printer);
// The text of the "Info" box after a save to path.
QString savedmessage(const QString &path, const tprintresult &r);
// The file a save dialog's answer names, with the target's extension.
QString documentpath(const QString &chosen, int target);
// Asks for a PDF (target 1) or RTF (2) file, proposed in the user's own
// files folder, writes it and reports the result.
void savedocument(Tjform *w, QWidget *parent, int target);
// Asks for the target (printer or PDF file) and prints the window.
void printwindow(Tjform *w);
// Makes the preview the windows' print action unless one is set already.
void installprinting();
