#pragma once
// Printing a data window: its pages built by the page engine into a PDF file
// or onto a printer, and the print action of the windows (Ctrl+P).
#include <QString>

class QPrinter;
class Tjform;

struct tprintresult
{
    bool ok = false;
    int pages = 0;
    bool limited = false;  // stopped at the page limit
    QString why;
};

tprintresult printpdf(Tjform *w, const QString &path);
tprintresult printprinter(Tjform *w, QPrinter *printer);
// The text of the "Info" box after a save to path.
QString savedmessage(const QString &path, const tprintresult &r);
// Asks for the target (printer or PDF file) and prints the window.
void printwindow(Tjform *w);
// Makes the preview the windows' print action unless one is set already.
void installprinting();
