#include "core/startup.h"
#include "tour.h"
#include "windows/qtprompter.h"
#include <QApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvala"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvala"));
    const QStringList args = QApplication::arguments();
    const auto tour = args.indexOf(QStringLiteral("--tour"));
    const bool touring = tour > 0 && tour + 1 < args.size();

    // The tour runs unattended: its messages go to standard error instead of
    // boxes nobody can close.
    tqtprompter boxes;
    if (!touring) setprompter(&boxes);

    if (startup() != tstartresult::ok) return 1;

    int rc = 0;
    if (touring)
        rc = runtour(args.at(tour + 1));
    else if (!QApplication::topLevelWidgets().isEmpty())  // nothing to wait for without a window
        rc = app.exec();

    closing();
    setprompter(nullptr);
    return rc;
}
