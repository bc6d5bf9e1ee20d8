#include "core/globmod.h"
#include "core/servers.h"
#include "core/startup.h"
#include "envcollector.h"
#include "main/mainform.h"
#include "tour.h"
#include "windows/logon.h"
#include "windows/printjob.h"
#include "windows/qtprompter.h"
#include "windows/requestui.h"
#include <QApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvala"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvala"));
    // Before anything else: the command-line password leaves argv at once.
    takecmdline(argc, argv);
    const QStringList args = QApplication::arguments();
    const auto tour = args.indexOf(QStringLiteral("--tour"));
    const bool touring = tour > 0 && tour + 1 < args.size();

    // The tour runs unattended: its messages go to standard error instead of
    // boxes nobody can close.
    tqtprompter boxes;
    if (!touring) setprompter(&boxes);

    if (startup() != tstartresult::ok) return 1;
    installrequestui();
    installlogonhooks();
    installprinting();
    if (const QString why = defineenvcollector(); !why.isEmpty())
        std::fprintf(stderr, "korvala: %s\n", qUtf8Printable(why));

    int rc = 0;
    if (touring) {
        rc = runtour(args.at(tour + 1));
    } else {
        // The bar runs the start sequence (collector, logon, companions,
        // first status cycle) when it is first shown.
        Tmainform_f mainform;
        mainform.show();
        rc = app.exec();
    }

    closing();
    setprompter(nullptr);
    return rc;
}
