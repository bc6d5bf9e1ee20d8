// How a built window id is created. A table window's definition is all it
// takes: its id opens the generic table window. Windows with a class of their
// own add their row to ownclasses.
#include "background.h"
#include "catalogue/tablewindow.h"
#include "config/win/conntest.h"
#include "config/win/globsettings.h"
#include "config/win/localsettings.h"
#include "config/win/servsetup.h"
#include "config/win/servview.h"
#include "config/win/vieweropts.h"
#include "defs/dialogdef.h"
#include "defs/tabledef.h"
#include "defs/windowcatalogue.h"
#include "favorite.h"
#include "gadgetcontrol.h"
#include "history/allstat.h"
#include "history/sesanal.h"
#include "history/trendwindow.h"
#include "mainform.h"
#include "monitor/monitor.h"
#include "monitor/perscmd.h"
#include "monitor/warnings.h"
#include "navigator.h"
#include "startwindow.h"
#include "statusimages.h"
#include "windows/editform.h"
#include "windows/jform.h"
#include <QApplication>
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

// A settings window takes a window slot like a table window and builds
// itself when given its target; it is open once: choosing it again brings it forward.
template <class W> Tjform *ownwindow(int, bool, const QString &serv, int col, const QString &)
{
    for (const topenwin &o : glob().openwins)
        if (auto *w = qobject_cast<W *>(o.window.data())) {
            w->show();
            w->raise();
            w->activateWindow();
            return w;
        }
    return showontarget(newinslot<W>([] { return new W; }), serv, col);
}

// The main window shows or hides its parts after the viewer options.
Tjform *vieweropts(int id, bool cross, const QString &serv, int col, const QString &initsel)
{
    auto *w = qobject_cast<Tvieweropts_f *>(ownwindow<Tvieweropts_f>(id, cross, serv, col, initsel));
    if (w && !w->property("applyhooked").toBool()) {
        w->setProperty("applyhooked", true);
        QObject::connect(w, &Tvieweropts_f::applied, w, [] {
            // applying waits on requests, in which other windows may go away
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *m = qobject_cast<Tmainform_f *>(top)) {
                    m->applyviewopts();
                    return;
                }
        });
    }
    return w;
}

const topenerrow settingsrows[] = {
    {1, ownwindow<Ttest_f>},
    {2, ownwindow<Tcollectors_f>},
    {5, ownwindow<Ttsmserv_f>},
    {24, vieweropts},
    {80, ownwindow<Tallstat_f>},
    {81, ownwindow<Tallstat_mdiparent_f>},
    {100, ownwindow<Tglobsettings_f>},
    {166, ownwindow<Tgadgetcontrol_f>},
    {180, ownwindow<Tservview_f>},
    {182, ownwindow<Tfavorite_f>},
    {211, ownwindow<Tlocalsettings_f>},
};

// clang-format off
const topenerrow trendrows[] = {
    // trend windows, each read from its definition in history/trenddefs.cpp
    {13, opentrendwindow},
    {14, opentrendwindow},
    {15, opentrendwindow},
    {23, opentrendwindow},
    {28, opentrendwindow},
    {41, opentrendwindow},
    {42, opentrendwindow},
    {44, opentrendwindow},
    {45, opentrendwindow},
    {46, opentrendwindow},
    {47, opentrendwindow},
    {48, opentrendwindow},
    {49, opentrendwindow},
    {66, opentrendwindow},
    {112, opentrendwindow},
    {113, opentrendwindow},
    {114, opentrendwindow},
    {151, opentrendwindow},
    {185, opentrendwindow},
    {187, opentrendwindow},
    {189, opentrendwindow},
    {199, opentrendwindow},
    {210, opentrendwindow},
    {214, opentrendwindow},
    {215, opentrendwindow},
    {216, opentrendwindow},
};
// clang-format on
Tjform *monitorwindow(int id, bool, const QString &, int col, const QString &)
{
    return openmonitor(id, col);
}

// The consoles of server slots 0 to 29 and the maintenance of their personal commands.
std::vector<topenerrow> ownrows()
{
    std::vector<topenerrow> v(std::begin(trendrows), std::end(trendrows));
    // session and process analysis over the summary records
    v.push_back({173, openanalysis});
    v.push_back({174, openanalysis});
    for (int id = firstmonitorid; id <= lastmonitorid; ++id) v.push_back({id, monitorwindow});
    v.push_back({63, [](int, bool, const QString &, int, const QString &) { return openperscmd(); }});
    v.push_back({warningstag, [](int, bool, const QString &serv, int col, const QString &) {
                     return openwarnings(serv, col);
                 }});
    v.insert(v.end(), std::begin(settingsrows), std::end(settingsrows));
    return v;
}
const std::vector<topenerrow> ownclasses = ownrows();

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
    if (tabledef(id) || specialwindow(id)) return tablewindow;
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
    for (int tag : specialtags())
        if (!tabledef(tag)) v.push_back(tag);
    for (const tformdescriptor &fd : formdescriptors())
        if ((fd.flags & tfr::modal) && dialogdef(QString::fromUtf8(fd.cls))) v.push_back(fd.id);
    std::sort(v.begin(), v.end());
    return v;
}
