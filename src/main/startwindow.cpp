/*
 * Decides whether a window id may open, and with which id, and then opens it. startwindowrules
 * touches no window. From the form descriptor and a tstarttarget it refuses, keeps the id or swaps
 * in a replacement, and answers open, dialog or nothing. startwindowex resolves the collector and
 * server and builds the target from the logon tables through describetarget. It applies the rules,
 * shows a refusal, checks for a free window slot and calls the opener registered for the id.
 * installstartwindow puts these into windowhooks().
 */
#include "startwindow.h"
#include "core/prompts.h"
#include "core/servers.h"
#include "defs/windowcatalogue.h"
#include "history/histdisp.h"
#include "statusimages.h"
#include "windows/headgrid2.h"
#include "windows/jform.h"
#include "windows/topbar.h"
#include <QGuiApplication>
#include <algorithm>

namespace {
const QString infotitle = QStringLiteral("Info");

bool os390refused(int id)
{
    static constexpr int ids[] = {21, 31, 38, 57, 72, 87, 93, 94};
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

tstartdecision refuse(int id, const QString &text, const QString &title)
{
    return {tstartdecision::refused, id, text, title};
}

QString os390text() { return QStringLiteral("This function does not work for OS/390 servers"); }

// The version needed, with its three numbers put in by hand: the text carries
// a "%D" that a printf-style formatter would trip over.
QString needstext(int v)
{
    // The same scaledvers value is used in the test in startwindowrules, so the message and the
    // comparison always agree.
    const int s = scaledvers(v);
    return QStringLiteral("You need at least version ") + versiontext(s) +
           QStringLiteral(" of ISP for this function to work");
}
}  // namespace

tstartdecision startwindowrules(int id, const tstarttarget &t, const QString &servname)
{
    const tformdescriptor *d = formdescriptor(id);
    // Ids without a descriptor open nothing, except that ids of 1000 and up still report as
    // dialogs.
    if (!d) {
        // Above the dialogs a number opens nothing but still counts as a dialog.
        if (id >= 1000) return {tstartdecision::dialog, id, {}, {}};
        return {tstartdecision::nothing, id, {}, {}};
    }
    // An unknown server is refused before any version test, even when every version would pass.
    if (!t.known)
        return refuse(id, QStringLiteral("The server %1 is not defined in this collector").arg(servname), infotitle);
    // everyversion turns off only the version tests; the OS/390, collector and privilege tests
    // still apply.
    const bool vtest = !t.everyversion;
    if (id == 86 && vtest && (t.vers < 0 || t.vers > 559))
        return refuse(id,
                      QStringLiteral("This function is not supported for version ") + versiontext(t.vers) +
                          QStringLiteral(" of ISP"),
                      infotitle);
    if (os390refused(id) && t.os390) return refuse(id, os390text(), infotitle);

    // w starts as the asked id and may be replaced; refusals before the privilege test carry the
    // original id.
    int w = id;
    if (vtest && d->needs && t.vers < scaledvers(d->needs)) return refuse(id, needstext(d->needs), infotitle);
    if (vtest && d->upto && t.vers > d->upto)
        return refuse(id,
                      QStringLiteral("This function is not supported for version ") + versiontext(t.vers) +
                          QStringLiteral(" of ISP"),
                      infotitle);
    // Both redirect kinds are tested. Example: redirect atleast 500 with vers 510 sets w to the
    // redirect target, and the OS/390 replacement after it overrides that for an OS/390 target.
    if (vtest && d->redirect.when == tredirect::atleast && t.vers >= d->redirect.vers) w = d->redirect.to;
    if (vtest && d->redirect.when == tredirect::below && t.vers < d->redirect.vers) w = d->redirect.to;
    if (d->os390to && t.os390) w = d->os390to;
    if ((d->flags & tfr::needscollector) && !t.havecollector)
        return refuse(id, QStringLiteral("You need to define the collector before you can define ISP servers"),
                      infotitle);
    if ((d->flags & tfr::notos390) && t.os390) return refuse(id, os390text(), infotitle);

    const tformdescriptor *wd = formdescriptor(w);
    // Privilege is required if either the asked form or its replacement demands it.
    const bool priv = (d->flags & tfr::sysprivilege) || (wd && (wd->flags & tfr::sysprivilege));
    // Only a logged-on user without system privilege is refused; this refusal has no title and
    // carries w.
    if (t.loggedon && !t.systempriv && priv)
        return refuse(w,
                      QStringLiteral("Only administrators with ISP system privilege is allowed to use this function"),
                      QString());
    // The final id, not the asked one, decides between a dialog (1000 and up) and a window.
    if (w >= 1000) return {tstartdecision::dialog, w, {}, {}};
    return {tstartdecision::open, w, {}, {}};
}

namespace {
// The target of collector col (already resolved) and server serv.
tstarttarget describetarget(const QString &serv, int col)
{
    // The defaults say known and version 0, so only the cases below change them.
    tstarttarget t;
    const tlogonstate &lg = logon();
    t.loggedon = lg.loggedon;
    t.systempriv = lg.systempriv;
    const int cur = glob().curcol;
    // havecollector looks at the current collector, not at col.
    t.havecollector = cur >= 0 && cur < colslots && glob().colarr[size_t(cur)].inuse;
    if (col == -2) {
        t.everyversion = true;
        return t;
    }
    if (col >= 0 && col < colslots) {
        // The last slot in use of that name, as the server table may repeat one.
        int x = -1;
        // The loop runs on after a match, so the last slot wins. If slots 3 and 7 both carry the
        // name, compared without case, slot 7 gives the version and OS/390 flag.
        for (int i = 0; i < servslots; ++i) {
            const tservrec &r = lg.tables[size_t(col)][size_t(i)];
            if (r.inuse && r.con[conname].compare(serv, Qt::CaseInsensitive) == 0) x = i;
        }
        if (x < 0) {
            t.known = false;
            return t;
        }
        t.vers = lg.tables[size_t(col)][size_t(x)].tsmvers;
        t.os390 = lg.tables[size_t(col)][size_t(x)].os390;
        return t;
    }
    // A collector number past colslots counts as an unknown server.
    if (col >= 0) {
        t.known = false;
        return t;
    }
    // A multi-server selection: the lowest version among the servers it can
    // use. -3 is the ad-hoc choice in curview, -4 the named view serv.
    tservview view = curview();
    if (col == -4) {
        QString why;
        // If the named view cannot be read, the ad-hoc choice in curview is used instead.
        if (auto v = readservview(serv, &why)) view = *v;
    }
    // Offline collectors and unused, perm, temp or non-cross servers are skipped. When none
    // qualifies, vers stays 999, which passes every needs test.
    int low = 999;
    for (int c = 0; c < colslots; ++c) {
        if (!glob().colarr[size_t(c)].inuse || !glob().colarr[size_t(c)].online) continue;
        for (int i = 0; i < servslots; ++i) {
            const tservrec &r = lg.tables[size_t(c)][size_t(i)];
            if (!view[size_t(c)][size_t(i)] || !r.inuse || !r.genbol[genbolcross] || r.perm || r.temp) continue;
            low = std::min(low, int(r.tsmvers));
        }
    }
    t.vers = low;
    return t;
}

bool freeslot()
{
    for (const topenwin &e : glob().openwins)
        if (!e.used) return true;
    return false;
}
}  // namespace

tstartresult startwindowex(int id, const QString &servarg, const QString &initsel, int colarg)
{
    tstartresult res;
    // Collector -1 becomes the current one. The current server fills an empty name only for a real
    // collector, so multi-server selections keep the name they were given.
    const int col = colarg == -1 ? glob().curcol : colarg;
    const QString serv = servarg.isEmpty() && col >= 0 ? glob().server() : servarg;
    const tstartdecision d = startwindowrules(id, describetarget(serv, col), serv);
    if (d.what == tstartdecision::refused) {
        prompter().msgbox(d.text, d.title);
        return res;
    }
    if (d.what == tstartdecision::nothing) return res;
    // A dialog id without a descriptor opens nothing but still answers -2.
    if (d.what == tstartdecision::dialog && !formdescriptor(d.id)) {
        res.result = -2;
        return res;
    }
    const twindowopener open = windowopener(d.id);
    // Without an opener the not-implemented message is shown and the result stays -1.
    if (!open) {
        notimplemented();
        return res;
    }
    if (d.what == tstartdecision::dialog) {
        // Dialogs are opened without the cross flag, and -2 is returned whatever the opener gives
        // back.
        open(d.id, false, serv, col, initsel);
        res.result = -2;
        return res;
    }
    // The free-slot test applies only to windows, not to dialogs.
    if (!freeslot()) {
        prompter().msgbox(QStringLiteral("No more windows can be opened, try closing some"), infotitle);
        return res;
    }
    const tformdescriptor *fd = formdescriptor(d.id);
    Tjform *w = open(d.id, fd && fd->cross, serv, col, initsel);
    if (!w) return res;
    res.window = w;
    res.result = w->mywinslot;
    return res;
}

int startwindow(int id, const QString &serv, const QString &initsel, int col)
{
    return startwindowex(id, serv, initsel, col).result;
}

void notimplemented() { prompter().msgbox(notimplementedtext, QStringLiteral("Information")); }

void openfrommenu(int id) { openfrommenu(id, QGuiApplication::keyboardModifiers()); }

void openfrommenu(int id, Qt::KeyboardModifiers mods)
{
    // With Shift or Ctrl held, nothing opens when no chooser is installed or the choice is
    // cancelled; otherwise the chosen collector is passed on.
    if (mods & (Qt::ShiftModifier | Qt::ControlModifier)) {
        const tformdescriptor *d = formdescriptor(id);
        QString serv;
        int col = -1;
        if (!windowhooks().chooseserver || !windowhooks().chooseserver(nullptr, 0, d && d->cross, serv, col)) return;
        startwindow(id, serv, QString(), col);
        return;
    }
    startwindow(id);
}

void installstartwindow()
{
    twindowhooks &h = windowhooks();
    // The hook gives the window, or nullptr for dialogs, refusals and failures.
    h.startwindow = [](int tag, const QString &serv, int col, const QString &initsel) {
        return startwindowex(tag, serv, initsel, col).window;
    };
    // Until the server selection window lands, the plain list the window bar uses.
    if (!h.chooseserver)
        h.chooseserver = [](Tjform *, int minlevel, bool cross, QString &serv, int &col) {
            return choosefromlist(minlevel, cross, serv, col);
        };
    h.related = [](int tag) { return relatedwindows(tag); };
    h.statusicon = [](int code) { return statusicon(code); };
    h.historychart = [](QWidget *parent) { return makehistorychart(parent); };
}
