// How a built window id is created. A table window's definition is all it
// takes: its id opens the generic table window. Windows with a class of their
// own add their row to ownclasses.
#include "catalogue/tablewindow.h"
#include "config/win/globsettings.h"
#include "config/win/localsettings.h"
#include "config/win/vieweropts.h"
#include "defs/dialogdef.h"
#include "defs/tabledef.h"
#include "defs/windowcatalogue.h"
#include "mainform.h"
#include "navigator.h"
#include "startwindow.h"
#include "windows/editform.h"
#include "windows/jform.h"
#include <QApplication>
#include <QPointer>
#include <algorithm>

namespace {
Tjform *tablewindow(int id, bool, const QString &serv, int col, const QString &initsel)
{
    return qobject_cast<Tjform *>(opentablewindow(id, col, serv, initsel));
}

struct topenerrow
{
    int id;
    Tjform *(*open)(int, bool, const QString &, int, const QString &);
};

// A settings window is open once: choosing it again brings it to the front.
template <class W> W *shown(QPointer<W> &one)
{
    if (!one) one = new W;
    one->show();
    one->raise();
    one->activateWindow();
    return one;
}

// The settings windows are not data windows: they take no window slot.
Tjform *globsettings(int, bool, const QString &, int, const QString &)
{
    static QPointer<Tglobsettings_f> one;
    const bool fresh = !one;
    Tglobsettings_f *w = shown(one);
    if (fresh) w->readall();
    return nullptr;
}

Tjform *localsettings(int, bool, const QString &, int, const QString &)
{
    static QPointer<Tlocalsettings_f> one;
    const bool fresh = !one;
    Tlocalsettings_f *w = shown(one);
    if (fresh) w->listservers();
    return nullptr;
}

Tjform *vieweropts(int, bool, const QString &, int, const QString &)
{
    static QPointer<Tvieweropts_f> one;
    const bool fresh = !one;
    Tvieweropts_f *w = shown(one);
    if (fresh)
        QObject::connect(w, &Tvieweropts_f::applied, w, [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *m = qobject_cast<Tmainform_f *>(top); m && m->navigator)
                    m->navigator->setVisible(glob().viewopts.optflag(226));
        });
    return nullptr;
}

const std::vector<topenerrow> ownclasses = {
    {24, vieweropts},
    {100, globsettings},
    {211, localsettings},
};

std::vector<std::pair<int, twindowopener>> &replaced()
{
    static std::vector<std::pair<int, twindowopener>> r;
    return r;
}
}  // namespace

void replacewindowopener(int id, twindowopener open)
{
    auto &r = replaced();
    std::erase_if(r, [id](auto &p) { return p.first == id; });
    if (open) r.emplace_back(id, std::move(open));
}

twindowopener windowopener(int id)
{
    for (auto &p : replaced())
        if (p.first == id) return p.second;
    for (const topenerrow &r : ownclasses)
        if (r.id == id) return r.open;
    if (tabledef(id)) return tablewindow;
    // a catalogued command dialog opens on the chosen server
    if (const tformdescriptor *fd = formdescriptor(id);
        fd && (fd->flags & tfr::modal) && dialogdef(QString::fromUtf8(fd->cls)))
        return [](int tag, bool, const QString &serv, int col, const QString &) -> Tjform * {
            Teditform::showdialogon(*dialogdef(QString::fromUtf8(formdescriptor(tag)->cls)), serv, col);
            return nullptr;
        };
    return {};
}

bool windowbuilt(int id) { return bool(windowopener(id)); }

std::vector<int> builtwindows()
{
    std::vector<int> v;
    for (const topenerrow &r : ownclasses) v.push_back(r.id);
    for (const ttabledef *d : tabledefs()) v.push_back(d->tag);
    for (const tformdescriptor &fd : formdescriptors())
        if ((fd.flags & tfr::modal) && dialogdef(QString::fromUtf8(fd.cls))) v.push_back(fd.id);
    std::sort(v.begin(), v.end());
    return v;
}
