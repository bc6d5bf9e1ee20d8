#include "core/globmod.h"
#include "core/localzone.h"
#include "core/servers.h"
#include "core/startup.h"
#include "core/version.h"
#include "envcollector.h"
#include "main/hints.h"
#include "main/mainform.h"
#include "tour.h"
#include "windows/logon.h"
#include "windows/printjob.h"
#include "windows/qtprompter.h"
#include "windows/requestui.h"
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>

namespace {
const char usage[] = "Usage: korvala [COLLECTOR [ADMINISTRATOR [PASSWORD [SERVER]]]]\n"
                     "       korvala --tour DIR\n"
                     "\n"
                     "Desktop console for administrators of storage servers. With a collector,\n"
                     "administrator, password and server it logs on by itself; the password\n"
                     "is visible to other local users while the program starts.\n"
                     "\n"
                     "Options:\n"
                     "  --tour DIR   open every window offscreen, save a screenshot of each and\n"
                     "               a manifest.tsv into DIR, then end\n"
                     "  -h, --help   show this text and end\n"
                     "  --version    show the version and end\n"
                     "\n"
                     "Environment:\n"
                     "  KORVALA_DEFINE_COLLECTOR  NAME=HOST:PORT defines that collector at start\n";

// --help and --version are answered before anything needs a display.
bool answered(int argc, char **argv, int *rc)
{
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(usage, stdout);
            *rc = 0;
            return true;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("korvala %s\n", qUtf8Printable(fileversion()));
            *rc = 0;
            return true;
        }
    }
    return false;
}
}  // namespace

int main(int argc, char **argv)
{
    if (int rc = 0; answered(argc, argv, &rc)) return rc;
    pinlocaltimezone();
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
    installhints();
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
