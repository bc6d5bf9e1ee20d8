#include "tour.h"
#include "catalogue/tablewindow.h"
#include "core/globmod.h"
#include "core/request.h"
#include "core/servers.h"
#include "windows/jform.h"
#include "main/mainform.h"
#include "main/navigator.h"
#include "main/startwindow.h"
#include "core/registry.h"
#include "windows/loglist.h"
#include "windows/logon.h"
#include "windows/preview.h"
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
struct tourstep
{
    const char *file;                 // PNG name
    std::function<QWidget *()> open;  // the window, shown; nullptr when it failed
    std::function<bool(QWidget *)> after = nullptr;  // runs once the picture is taken
};

// The logon window, then a logon with KORVALA_TOUR_LOGON ("ADMIN:password").
QWidget *openlogon()
{
    if (selectcollector(-1) != tselectresult::ok) return nullptr;
    auto *w = new Tlogon_f;
    w->show();
    QApplication::processEvents();
    return w;
}

bool dologon(QWidget *w)
{
    auto *logonwin = static_cast<Tlogon_f *>(w);
    const QString creds = qEnvironmentVariable("KORVALA_TOUR_LOGON");
    const auto colon = creds.indexOf(u':');
    if (colon <= 0) {
        std::fprintf(stderr, "tour: KORVALA_TOUR_LOGON is not set, no logon\n");
        return false;
    }
    logonwin->useredit->setText(creds.left(colon));
    logonwin->passedit->setText(creds.mid(colon + 1));
    logonwin->logonbutClick();
    if (!logon().loggedon) {
        std::fprintf(stderr, "tour: logon failed\n");
        return false;
    }
    return true;
}

// The generic log window as a failed command fills it.
QWidget *openfailedcommand()
{
    const QString cmd = QStringLiteral("define nothing here");
    tgrid reply;
    int rc = 0;
    testcmd(QStringLiteral("C"), cmd, {}, {}, {}, {}, reply, -1, rc, nullptr, 60);
    QStringList lines{QStringLiteral("This command was issued on ") + glob().server() + QStringLiteral(":"), cmd,
                      QString()};
    for (int r = 0; r < reply.rows(); ++r) lines << reply.cell(0, r);
    auto *w = new Tloglist_f;
    w->resize(560, 260);
    w->showlines(QStringLiteral("Error"), lines);
    return w;
}

// The print preview of the all-servers sessions window.
QPointer<QWidget> allsessions;

QWidget *openallsessions()
{
    allsessions = opentablewindow(9, -2, allserverstext);
    return allsessions;
}

QWidget *openpreview()
{
    auto *form = qobject_cast<Tjform *>(allsessions.data());
    if (!form) return nullptr;
    auto *w = new Tpreview_f(form);
    w->resize(900, 720);
    w->show();
    w->rebuild();
    w->waitbuilt();
    QApplication::processEvents();
    return w;
}

// The bar and the navigator as they stand on a monitor, in one picture.
QPointer<Tmainform_f> desktop;

QWidget *opendesktop()
{
    // The welcome window waits for a click nobody gives on a tour.
    if (registry().isopen()) registry().writebool(QStringLiteral("initmessage"), true);
    desktop = new Tmainform_f;
    desktop->setGeometry(0, 0, 1280, 100);
    desktop->show();
    desktop->startsequence();
    desktop->setmonitor(0);
    // The offscreen screen is narrower than a monitor: the bar gets a monitor's width.
    desktop->setGeometry(0, 0, 1400, desktop->height());
    QApplication::processEvents();
    Tnavigator_f *nav = desktop->navigator;
    // A data window floats over the desktop, opened as the menu opens it.
    QPointer<Tjform> sessions = startwindowex(9).window;
    if (sessions) {
        sessions->resize(820, 380);
        QApplication::processEvents();
    }
    const QPixmap bar = desktop->grab();
    const QPixmap side = nav ? nav->grab(QRect(0, 0, nav->width(), std::min(nav->height(), 640))) : QPixmap();
    QPixmap shot(bar.width(), bar.height() + side.height());
    shot.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&shot);
    p.drawPixmap(0, 0, bar);
    p.drawPixmap(0, bar.height(), side);
    if (sessions) {
        p.drawPixmap(side.width() + 40, bar.height() + 40, sessions->grab());
        sessions->close();
    }
    p.end();
    auto *w = new QLabel;
    w->setPixmap(shot);
    w->resize(shot.size());
    return w;
}

QWidget *openbar() { return desktop; }

// One row per window the tour shows, in the order a user meets them.
std::vector<tourstep> toursteps()
{
    return {
        {"01_logon.png", openlogon, dologon},
        {"02_desktop.png", opendesktop},
        {"03_bar.png", openbar},
        {"04_sessions_one_server.png", [] { return opentablewindow(9, glob().curcol, glob().server()); }},
        {"05_sessions_all_servers.png", openallsessions},
        {"06_processes.png", [] { return opentablewindow(16, glob().curcol, glob().server()); }},
        {"07_failed_command.png", openfailedcommand},
        {"08_print_preview.png", openpreview},
    };
}
}  // namespace

int runtour(const QString &dir)
{
    QDir().mkpath(dir);
    int failed = 0, saved = 0;
    std::vector<QPointer<QWidget>> opened;
    for (const tourstep &s : toursteps()) {
        QWidget *w = s.open();
        if (!w) {
            std::fprintf(stderr, "tour: %s failed to open\n", s.file);
            ++failed;
            continue;
        }
        opened.emplace_back(w);
        w->show();
        QApplication::processEvents();
        const QString path = QDir(dir).filePath(QString::fromLatin1(s.file));
        if (!w->grab().save(path)) {
            std::fprintf(stderr, "tour: could not save %s\n", qUtf8Printable(path));
            ++failed;
        } else {
            ++saved;
        }
        if (s.after && !s.after(w)) ++failed;
    }
    for (auto &w : opened)
        if (w) w->close();
    for (auto &w : opened)
        if (w) delete w.data();
    std::printf("tour: %d screenshot(s) saved in %s\n", saved, qUtf8Printable(dir));
    return failed ? 1 : 0;
}
