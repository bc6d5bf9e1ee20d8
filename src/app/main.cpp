#include "tour.h"
#include <QApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvala"));
    const QStringList args = QApplication::arguments();
    if (const auto i = args.indexOf(QStringLiteral("--tour")); i > 0 && i + 1 < args.size())
        return runtour(args.at(i + 1));
    return 0;
}
