#include "tour.h"
#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
struct tourstep
{
    const char *file;                          // PNG name
    std::function<QWidget *()> open;           // returns the window, or nullptr on failure
};

// One row per window the tour shows, in the order a user meets them.
std::vector<tourstep> toursteps()
{
    return {};
}
}

int runtour(const QString &dir)
{
    QDir().mkpath(dir);
    int failed = 0, saved = 0;
    for (const tourstep &s : toursteps()) {
        std::unique_ptr<QWidget> w(s.open());
        if (!w) {
            std::fprintf(stderr, "tour: %s failed to open\n", s.file);
            ++failed;
            continue;
        }
        w->show();
        QApplication::processEvents();
        const QString path = QDir(dir).filePath(QString::fromLatin1(s.file));
        if (!w->grab().save(path)) {
            std::fprintf(stderr, "tour: could not save %s\n", qUtf8Printable(path));
            ++failed;
            continue;
        }
        ++saved;
    }
    std::printf("tour: %d screenshot(s) saved in %s\n", saved, qUtf8Printable(dir));
    return failed ? 1 : 0;
}
