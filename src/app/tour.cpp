#include "tour.h"
#include "catalogue/tablewindow.h"
#include "core/gadgetarr.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "core/request.h"
#include "config/win/servsetup.h"
#include "core/servers.h"
#include "defs/dialogdef.h"
#include "defs/windowcatalogue.h"
#include "history/sesanal.h"
#include "main/background.h"
#include "main/favorite.h"
#include "main/gadgets.h"
#include "main/hints.h"
#include "main/mainform.h"
#include "main/navigator.h"
#include "main/startwindow.h"
#include "manifest.h"
#include "windows/detailwindows.h"
#include "windows/editform.h"
#include "windows/headgrid.h"
#include "windows/jform.h"
#include "windows/loglist.h"
#include "windows/logon.h"
#include "windows/nodeselfull.h"
#include "windows/perselect.h"
#include "windows/preview.h"
#include "windows/valueeditor.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTableWidget>
#include <QTextStream>
#include <QTreeWidget>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// The inventory, written to manifest.tsv at the end.
std::vector<tmanifestrow> manifest;

struct tourstep
{
    const char *file;                                // PNG name
    std::function<QWidget *()> open;                 // the window, shown; nullptr when it failed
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
    QElapsedTimer clock;
    clock.start();
    // The welcome window waits for a click nobody gives on a tour.
    if (registry().isopen()) registry().writebool(QStringLiteral("initmessage"), true);
    // The gadget column shows what its settings file lists: a tour user starts with one of each kind.
    if (!QFile::exists(gadgetpath())) {
        Tgadgetarr g = freegadgets();
        const int kinds[] = {gadsched, gadproc, gadmount, gadvault};
        for (size_t i = 0; i < std::size(kinds); ++i) {
            g[i].ints = {};
            g[i].ints[0] = g[i].ints[1] = -1;
            g[i].ints[2] = kinds[i];
            g[i].bol[0] = 1;
        }
        savegadgets(gadgetpath(), g);
    }
    // The background shows the current server's live messages rather than the title.
    if (registry().isopen()) registry().writeinteger(QStringLiteral("backgroundmode"), 1);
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
    Tgadget_f *gadgets = desktop->gadgets;
    if (gadgets) gadgets->updatechildren();
    const QPixmap column =
        gadgets ? gadgets->grab(QRect(0, 0, gadgets->width(), std::min(gadgets->height(), 640))) : QPixmap();
    QPixmap shot(bar.width(), bar.height() + side.height());
    shot.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&shot);
    p.drawPixmap(0, 0, bar);
    p.drawPixmap(0, bar.height(), side);
    if (Tbackground_f *b = desktop->background; b && b->isVisible()) {
        b->resize(bar.width() - side.width() - column.width(), side.height());
        QApplication::processEvents();
        p.drawPixmap(side.width(), bar.height(), b->grab());
    }
    p.drawPixmap(bar.width() - column.width(), bar.height(), column);
    if (sessions) {
        p.drawPixmap(side.width() + 40, bar.height() + 40, sessions->grab());
        sessions->close();
    }
    p.end();
    auto *w = new QLabel;
    w->setPixmap(shot);
    w->resize(shot.size());
    const QString server = glob().server();
    manifest.push_back({QStringLiteral("window"), 0, QString::fromLatin1(desktop->metaObject()->className()),
                        desktop->windowTitle(), server, QStringLiteral("built"), std::nullopt, clock.elapsed(),
                        QStringLiteral("03_bar.png")});
    if (nav)
        manifest.push_back({QStringLiteral("window"), 0, QString::fromLatin1(nav->metaObject()->className()),
                            nav->windowTitle().isEmpty() ? QStringLiteral("Navigator") : nav->windowTitle(), server,
                            QStringLiteral("built"), std::nullopt, clock.elapsed(), QStringLiteral("02_desktop.png")});
    if (gadgets)
        manifest.push_back({QStringLiteral("window"), 0, QString::fromLatin1(gadgets->metaObject()->className()),
                            QStringLiteral("Gadgets"), server, QStringLiteral("built"), std::nullopt, clock.elapsed(),
                            QStringLiteral("02_desktop.png")});
    return w;
}

QWidget *openbar() { return desktop; }

// Message boxes during the inventory are written down instead of shown, so
// that a refusal or "not implemented" never waits for a click.
class trecorder : public tprompter
{
public:
    QStringList messages;
    void msgbox(const QString &text, const QString &caption) override { messages << text; }
    bool question(const QString &text, const QString &caption) override
    {
        messages << text;
        return false;
    }
};

// The demo server the inventory opens each window on: KORVALA_TOUR_SERVER,
// or the current collector's newest server that is not OS/390, which refuses
// the fewest windows.
QString inventoryserver()
{
    const QString asked = qEnvironmentVariable("KORVALA_TOUR_SERVER");
    if (!asked.isEmpty()) return asked;
    const int col = glob().curcol;
    if (col < 0 || col >= colslots) return glob().server();
    QString best = glob().server();
    int bestvers = -1;
    for (const tservrec &r : logon().tables[size_t(col)]) {
        if (!r.inuse || r.os390 || int(r.tsmvers) <= bestvers) continue;
        best = r.con[conname];
        bestvers = int(r.tsmvers);
    }
    return best;
}

// Waits until w has shown its content (a table window says so with built).
bool waitshown(Tjform *w, int ms)
{
    QPointer<Tjform> p(w);
    bool built = false;
    QMetaObject::Connection c;
    if (auto *t = qobject_cast<Ttablewindow *>(w))
        c = QObject::connect(t, &Ttablewindow::built, t, [&built] { built = true; });
    const QDeadlineTimer deadline(ms);
    while (p && !built && !p->onscreen && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QObject::disconnect(c);
    return p && (built || p->onscreen);
}

void closewindow(QPointer<Tjform> w)
{
    if (!w) return;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete w.data();
}

QWidget *openhistory(int id) { return startwindowex(id, inventoryserver(), QString(), glob().curcol).window; }

// The session analysis of last night (the night before when this one is not
// over yet) on the first server, built as "Go" builds it.
QWidget *opensessionanalysis()
{
    auto *w = qobject_cast<Tsesanal_f *>(startwindowex(173, glob().server(), QString(), glob().curcol).window);
    if (!w) return nullptr;
    const QDateTime now = QDateTime::currentDateTime();
    const QDate morning = now.time().hour() >= 7 ? now.date() : now.date().addDays(-1);
    w->pselect->fromdatepick->setDate(morning.addDays(-1));
    w->pselect->fromtimepick->setCurrentIndex(19);
    w->pselect->todatepick->setDate(morning);
    w->pselect->totimepick->setCurrentIndex(7);
    w->resize(1280, 1080);
    w->build();
    return w;
}

QString shotname(int id, const QString &server)
{
    QString s = server;
    for (QChar &c : s)
        if (!c.isLetterOrNumber()) c = u'_';
    return QStringLiteral("inv_%1_%2.png").arg(id, 4, 10, QLatin1Char('0')).arg(s.toLower());
}

// Opens d as the menu does, on serv of collector col (-2: several servers),
// photographs what opens and closes it again.
tmanifestrow openone(const tformdescriptor &d, const QString &serv, int col, const QString &dir, trecorder &rec)
{
    tmanifestrow row;
    row.kind = (d.flags & tfr::modal) || d.id >= 1000 ? QStringLiteral("dialog") : QStringLiteral("window");
    row.id = d.id;
    row.cls = QString::fromLatin1(d.cls);
    row.caption = QString::fromLatin1(d.caption);
    row.server = serv;
    rec.messages.clear();
    topening o;
    QElapsedTimer clock;
    clock.start();
    const tstartresult r = startwindowex(d.id, serv, QString(), col);
    QPointer<Tjform> w = r.window;
    if (w) {
        o.opened = true;
        o.shown = waitshown(w, 60000);
    } else if (r.result == -2) {
        o.opened = o.shown = true;  // a modal dialog ran and closed
    }
    row.ms = clock.elapsed();
    o.messages = rec.messages;
    if (w) {
        if (auto *t = qobject_cast<Ttablewindow *>(w.data())) row.rows = t->lastcount;
        QApplication::processEvents();
        const QString file = shotname(d.id, col == -2 ? QStringLiteral("all") : serv);
        if (w->grab().save(QDir(dir).filePath(file)))
            row.screenshot = file;
        else
            o.messages << QStringLiteral("the screenshot could not be saved");
    }
    row.state = openingstate(o);
    closewindow(w);
    return row;
}

// Every id of the catalogue, opened through startwindow on one server and,
// for a window that may show several, on all servers. Returns the number of
// built windows that failed.
int inventory(const QString &dir)
{
    trecorder rec;
    tprompter *before = setprompter(&rec);
    const QString serv = inventoryserver();
    const int col = glob().curcol;
    int failed = 0, built = 0, notimpl = 0, refused = 0;
    auto note = [&](const tmanifestrow &row) {
        if (row.state == u"built")
            ++built;
        else if (row.state == u"not implemented")
            ++notimpl;
        else if (row.state.startsWith(u"refused"))
            ++refused;
        else {
            std::fprintf(stderr, "tour: window %d (%s) on %s: %s\n", row.id, qUtf8Printable(row.caption),
                         qUtf8Printable(row.server), qUtf8Printable(row.state));
            if (windowbuilt(row.id) || row.id == 0) ++failed;
        }
        manifest.push_back(row);
    };
    // a dialog is photographed once filled, then cancelled, instead of waiting for a click
    QString dialogshot;
    const Teditform::trunner oldrunner = Teditform::setrunner([&dir, &dialogshot](Teditform &f) {
        f.show();
        QApplication::processEvents();
        if (f.grab().save(QDir(dir).filePath(dialogshot))) dialogshot.prepend(u'+');
        f.hide();
        return int(QDialog::Rejected);
    });
    for (const tformdescriptor &d : formdescriptors()) {
        dialogshot = shotname(d.id, serv);
        tmanifestrow row = openone(d, serv, col, dir, rec);
        if (dialogshot.startsWith(u'+')) row.screenshot = dialogshot.mid(1);
        note(row);
        if (d.cross && !(d.flags & tfr::modal)) note(openone(d, allserverstext, -2, dir, rec));
    }
    // every command dialog, an update dialog on an object the server has
    for (const tdialogdef *d : dialogdefs()) {
        tmanifestrow row;
        row.kind = QStringLiteral("dialog");
        row.cls = QString::fromUtf8(d->cls);
        row.caption = QString::fromUtf8(d->caption);
        row.server = serv;
        rec.messages.clear();
        const tdialogparms p = Teditform::sampleobject(*d, serv, col);
        if (*d->table && p[0].isEmpty()) {
            row.state = QStringLiteral("refused: the server has no such object");
            note(row);
            continue;
        }
        dialogshot = QStringLiteral("dlg_%1.png").arg(row.cls.toLower());
        QElapsedTimer clock;
        clock.start();
        const int r = Teditform::showdialogon(*d, serv, col, p[0], p[1], p[2]);
        row.ms = clock.elapsed();
        if (dialogshot.startsWith(u'+')) row.screenshot = dialogshot.mid(1);
        topening o;
        o.opened = o.shown = r != 2 && !row.screenshot.isEmpty();
        o.messages = rec.messages;
        row.state = openingstate(o);
        if (r == 2 && rec.messages.size()) row.state = QStringLiteral("refused: ") + rec.messages.first();
        note(row);
    }
    Teditform::setrunner(oldrunner);
    setprompter(before);
    std::printf("tour: inventory on %s: %d built, %d not implemented, %d refused, %d failed\n", qUtf8Printable(serv),
                built, notimpl, refused, failed);
    return failed;
}

bool writemanifest(const QString &dir)
{
    QFile f(QDir(dir).filePath(QStringLiteral("manifest.tsv")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    QTextStream out(&f);
    out << manifestheader() << '\n';
    for (const tmanifestrow &r : manifest) out << manifestline(r) << '\n';
    out.flush();
    return f.error() == QFileDevice::NoError;
}

// One row per window the tour shows, in the order a user meets them.
// A table window of the current server with its rows, kept for the steps that work on it.
QPointer<Ttablewindow> cellwindow(int tag)
{
    QPointer<Ttablewindow> w = qobject_cast<Ttablewindow *>(opentablewindow(tag, glob().curcol, glob().server()));
    if (w) waitshown(w, 20000);
    return w;
}

// The value editor over the access cell of the first private volume, photographed on its window.
QWidget *openinplaceedit()
{
    QPointer<Ttablewindow> w = cellwindow(7);
    if (!w || w->myhg->model()->visiblerows() == 0) return nullptr;
    Theadgrid_f *hg = w->myhg;
    constexpr int accesscol = 7;
    w->show();
    QApplication::processEvents();
    const QRect cell = hg->localgrid->visualRect(hg->model()->index(0, accesscol));
    const QPoint at = hg->localgrid->viewport()->mapTo(w, cell.topLeft());
    Toptions_ed_f ed(QRect(w->mapToGlobal(at), cell.size()), hg->model()->rawtext(accesscol, 0),
                     {QStringLiteral("Readwrite"), QStringLiteral("Readonly"), QStringLiteral("Unavailable"),
                      QStringLiteral("Offsite")});
    ed.show();
    QApplication::processEvents();
    QPixmap shot = w->grab();
    QPainter(&shot).drawPixmap(at, ed.grab());
    ed.close();
    w->close();
    auto *l = new QLabel;
    l->setPixmap(shot);
    l->resize(shot.size());
    return l;
}

// The detail of the first storage pool, as its info mark opens it.
QWidget *opendetailwindow()
{
    QPointer<Ttablewindow> w = cellwindow(29);
    if (!w || w->myhg->model()->visiblerows() == 0) return nullptr;
    const bool opened = w->myhg->opendetail(1, 0);
    w->close();
    return opened ? det_gendetail_f() : nullptr;
}

// A pointer hint over "Add / Remove favorites": the window with the bubble
// painted where it stands on the screen.
QWidget *openhintbubble()
{
    QPointer<Tjform> w = startwindowex(182).window;
    auto *fav = qobject_cast<Tfavorite_f *>(w.data());
    if (!fav) return nullptr;
    fav->move(0, 0);
    QApplication::processEvents();
    const QPoint at = fav->tree->mapToGlobal(QPoint(60, 40));
    if (!showhint(fav->tree, at)) return nullptr;
    QApplication::processEvents();
    QPixmap shot = fav->grab();
    const QPoint corner = fav->mapFromGlobal(hintwindow()->geometry().topLeft());
    QPainter(&shot).drawPixmap(corner, hintwindow()->grab());
    hintwindow()->hide();
    fav->close();
    auto *l = new QLabel;
    l->setPixmap(shot);
    l->resize(shot.size());
    return l;
}

// The server selection in cross mode with the first two servers chosen.
QWidget *openserverselection()
{
    auto *d = new Tservselect_f(0, true);
    d->show();
    QApplication::processEvents();
    for (int row = 1; row <= 2 && d->grid->columnCount() > 1; ++row) d->cellclick(row, 1);
    return d;
}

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
        {"09_node_selection.png",
         [] {
             auto *d = new Tnodeselfull_f(glob().server(), glob().curcol);
             d->localformshow();
             d->applyselectionstring(QStringLiteral("D,STANDARD"));
             return static_cast<QWidget *>(d);
         }},
        {"10_inplace_edit.png", openinplaceedit},
        {"11_detail_window.png", opendetailwindow},
        {"12_occupancy.png", [] { return opentablewindow(10, glob().curcol, glob().server()); }},
        {"13_client_schedule_status.png", [] { return opentablewindow(6, glob().curcol, glob().server()); }},
        {"14_30_day_event_history.png", [] { return opentablewindow(62, glob().curcol, glob().server()); }},
        {"15_database_explorer.png", [] { return opentablewindow(69, glob().curcol, glob().server()); }},
        {"16_activity_log.png", [] { return opentablewindow(106, glob().curcol, glob().server()); }},
        // the device and replication windows on the newest server outside OS/390
        {"17_paths.png", [] { return opentablewindow(72, glob().curcol, inventoryserver()); }},
        {"18_node_replication.png", [] { return opentablewindow(191, glob().curcol, inventoryserver()); }},
        // history on the newest server: its two years, a pool's, the log's quarter hours, its status at a glance
        {"19_server_history.png", [] { return openhistory(112); }},
        {"20_storage_pool_history.png", [] { return openhistory(28); }},
        {"21_log_usage.png", [] { return openhistory(13); }},
        {"22_operational_status.png", [] { return openhistory(80); }},
        // watching the servers
        {"23_warnings.png",
         []() -> QWidget * { return windowopener(35)(35, false, inventoryserver(), glob().curcol, {}); }},
        {"24_attention.png", [] { return opentablewindow(176, glob().curcol, glob().server()); }},
        {"25_hint_bubble.png", openhintbubble},
        {"26_session_analysis.png", opensessionanalysis},
        // setting up the site
        {"27_global_settings.png", [] { return windowopener(100)(100, false, glob().server(), glob().curcol, {}); }},
        {"28_select_servers.png", openserverselection},
        {"29_viewer_options.png", [] { return windowopener(24)(24, false, glob().server(), glob().curcol, {}); }},
    };
}
}  // namespace

int runtour(const QString &dir)
{
    QDir().mkpath(dir);
    manifest.clear();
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
    if (logon().loggedon) {
        failed += inventory(dir);
    } else {
        std::fprintf(stderr, "tour: not logged on, no inventory\n");
        ++failed;
    }
    if (!writemanifest(dir)) {
        std::fprintf(stderr, "tour: could not write manifest.tsv\n");
        ++failed;
    }
    for (auto &w : opened)
        if (w) w->close();
    for (auto &w : opened)
        if (w) delete w.data();
    std::printf("tour: %d screenshot(s) saved in %s\n", saved, qUtf8Printable(dir));
    return failed ? 1 : 0;
}
