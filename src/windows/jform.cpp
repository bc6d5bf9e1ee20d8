#include "jform.h"
#include "core/cp1252.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/gridsort.h"
#include "core/lookuplists.h"
#include "core/prompts.h"
#include "core/requesthooks.h"
#include "core/servers.h"
#include "core/socketthread.h"
#include "headgrid.h"
#include "topbar.h"
#include "waitframe.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtEndian>
#include <exception>

// ---- process-wide ---------------------------------------------------------------

Tjform *showontarget(Tjform *w, const QString &serv, int col, const QString &initsel)
{
    if (!w) return nullptr;
    w->initselect = initsel;
    if (!w->settarget(serv, col)) {
        delete w;
        return nullptr;
    }
    w->show();
    return w;
}

twindowhooks &windowhooks()
{
    static twindowhooks h;
    return h;
}

tactiverefs &active()
{
    static tactiverefs a;
    return a;
}

namespace {
// Waits of a command thread: given up as soon as the batch is cancelled.
class tstopwait final : public twaithost
{
public:
    explicit tstopwait(const std::atomic<bool> &stop) : stop_(stop) {}
    void wait_for_thread(tsocketthread &t) override
    {
        waituntil(t, [this] { return stop_.load(); });
    }

private:
    const std::atomic<bool> &stop_;
};

// Codes that a new logon or a password change can cure.
bool logoncode(int code)
{
    const trcrule *r = rcrule(code);
    return r && (r->action == trcaction::newlogon || r->action == trcaction::newpassword);
}
}  // namespace

ttransport requesttransport()
{
    return [](const QString &serv, int col, const tmultireq &req, tgrid &recv, const std::atomic<bool> &stop) {
        tstopwait host(stop);
        // No return-code dialog may open off the user-interface thread; the
        // window handles the codes after the batch.
        const trequestout out = request({req.cmd, req.p1, req.p2, req.p3, req.p4, serv, col, 0, false}, recv, &host);
        return tthreadreply{out.count, out.rc};
    };
}

tmultitable currentmultitable()
{
    tmultitable t{};
    const tglobals &g = glob();
    for (int c = 0; c < colslots; ++c) {
        t[size_t(c)].inuse = g.colarr[size_t(c)].inuse;
        t[size_t(c)].online = g.colarr[size_t(c)].online && g.colarr[size_t(c)].status != 7;
        for (int s = 0; s < servslots; ++s)
            t[size_t(c)].servs[size_t(s)] = toservinfo(logon().tables[size_t(c)][size_t(s)]);
    }
    return t;
}

// ---- Tjform -----------------------------------------------------------------------

Tjform::Tjform(int tag_, const QString &caption, const QString &name_, bool crosscap, QWidget *parent)
    : QWidget(parent, Qt::Window), tag(tag_), name(name_), transport_(requesttransport())
{
    crosscapable = crosscap;
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose, false);
    trace(QStringLiteral("loading"));
    capsave = caption;
    setWindowTitle(caption);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    topbar = new Ttopbar_f(this);
    lay->addWidget(topbar);
    body = new QWidget(this);
    bodylayout = new QVBoxLayout(body);
    bodylayout->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(body, 1);
    statusbar = new QStatusBar(this);
    statusbar->setSizeGripEnabled(false);
    lay->addWidget(statusbar);
    resize(760, 420);
    setMinimumSize(320, 200);

    auto key = [this](QKeySequence k, std::function<void()> f) {
        auto *s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintClick(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { savetofile(); });
    key(QKeySequence(Qt::Key_F5), [this] {
        if (!gettingdata && !doingmulti) buildcontent();
    });

    if (tag != 0) {
        usebounds();
        wframe = new Twaitframe_f(this);
    }
}

Tjform::~Tjform()
{
    if (mywinslot >= 1 && mywinslot <= openwinslots) {
        topenwin &e = glob().openwins[size_t(mywinslot - 1)];
        if (e.window == this) e = topenwin{};
    }
}

void Tjform::trace(const QString &what) const { logline(QStringLiteral("Window ") + name + u' ' + what); }

void Tjform::updatecontent()
{
    trace(QStringLiteral("updatecontent"));
    buildcontent();
}

QString Tjform::getprinthead() const
{
    const QString c = windowTitle();
    const int p = c.indexOf(u'(');
    return p < 0 ? c : c.left(p).trimmed();
}

void Tjform::PrintClick()
{
    printprepare();
    if (windowhooks().printpreview)
        windowhooks().printpreview(this);
    else
        prompter().msgbox(QStringLiteral("Printing is not available yet."), QStringLiteral("Info"));
}

void Tjform::mybringtofront()
{
    show();
    raise();
    activateWindow();
}

QString Tjform::timestamp() const
{
    const QLocale l;
    const QDateTime now = QDateTime::currentDateTime();
    return l.toString(now.date(), QLocale::ShortFormat) + u' ' + l.toString(now.time(), QLocale::LongFormat);
}

bool Tjform::settarget(const QString &serv, int col)
{
    trace(QStringLiteral("settarget ") + serv + u' ' + QString::number(col));
    const bool multi = col == -2 || col == -3 || col == -4;
    if (multi && !crosscapable) {
        // never send a request for a collector index below -1
        trace(QStringLiteral("settarget refused: not a multi-server window"));
        return false;
    }
    if (col < -4 || col >= colslots) return false;
    if (multi) {
        tservview view = curview();
        if (col != -3) {
            if (serv == allserverstext) {
                view = glob().allview;
            } else {
                QString why;
                if (auto v = readservview(serv, &why)) {
                    view = *v;
                } else {
                    // the user chose a named view: using another selection
                    // without a word would show the wrong servers
                    logline(QStringLiteral("server view ") + serv + QStringLiteral(": ") + why);
                    if (!prompter().question(QStringLiteral("The server view \"") + serv +
                                                 QStringLiteral("\" could not be read (") + why +
                                                 QStringLiteral(").\nShow the servers of the last selection instead?"),
                                             QStringLiteral("Attention")))
                        return false;
                }
            }
        }
        myview = view;
        col = -2;
    }
    crossmode = multi;
    pmytcol = col;
    pmytserv = serv;
    mycontent = serv;
    setWindowTitle(mycontent + QStringLiteral(" : ") + capsave + QStringLiteral("  (") + timestamp() + u')');
    localformshow();
    buildcontent();
    listentry();
    return true;
}

void Tjform::listentry()
{
    twindowhooks &h = windowhooks();
    if (h.removeentry) h.removeentry(mywinslot);
    if (tag > 0 && h.addentry) h.addentry(mywinslot, capsave + QStringLiteral(" (") + mycontent + u')', this);
}

QString Tjform::mytserv() const
{
    if (crossmode && myhg) {
        const QString s = myhg->getmytserv();
        if (!s.isEmpty()) return s;
    }
    return pmytserv;
}

int Tjform::mytcol() const
{
    int c = pmytcol;
    if (crossmode && myhg && !myhg->getmytserv().isEmpty()) c = myhg->getmytcol();
    return c == -1 ? glob().curcol : c;
}

int Tjform::mytservnum() const
{
    const int col = mytcol();
    if (col < 0 || col >= colslots) return 0;
    const QString serv = mytserv();
    int found = 0;
    for (int i = 0; i < servslots; ++i) {
        const tservrec &r = logon().tables[size_t(col)][size_t(i)];
        if (r.inuse && r.con[conname].compare(serv, Qt::CaseInsensitive) == 0) found = i;
    }
    return found;
}

void Tjform::startbuild()
{
    trace(QStringLiteral("startbuild"));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    setWindowTitle(mycontent + QStringLiteral(" : ") + capsave + QStringLiteral("  (updating)"));
}

void Tjform::endbuild()
{
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    setWindowTitle(mycontent + QStringLiteral(" : ") + capsave + QStringLiteral("  (") + timestamp() + u')');
    onscreen = true;
    trace(QStringLiteral("endbuild"));
}

void Tjform::usebounds()
{
    trace(QStringLiteral("usebounds"));
    QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = scr ? scr->availableGeometry() : QRect(0, 0, 1280, 1024);
    const QRect r = placewindow(glob().winpos, tag, size(), minimumSize(), area);
    if (twinposrec *e = glob().winpos.at(tag); e && e->stored() && (e->width != r.width() || e->height != r.height())) {
        e->width = r.width();
        e->height = r.height();
    }
    setGeometry(r);
    normalbounds_ = r;
}

void Tjform::savebounds(QByteArray *stream, int offset)
{
    trace(QStringLiteral("savebounds"));
    if (tag < 1 || isMaximized() || isMinimized()) {
        if (tag >= 1 && stream == nullptr && offset == 0 && normalbounds_.isValid())
            glob().winpos.store(tag, normalbounds_);  // keeps the bounds it had before
        return;
    }
    const QRect g = geometry();
    glob().winpos.store(tag, QRect(g.left() + offset, g.top() + offset, g.width(), g.height()));
    if (stream) {
        twindowrec rec{
            g.left(), g.top(), g.width(), g.height(), tag, crossmode ? -2 : pmytcol, crossmode ? mycontent : pmytserv,
            myview};
        stream->append(encodewindowrec(rec));
    }
}

int Tjform::servvers() const
{
    if (crossmode) {
        const std::vector<ttarget> t = targets();
        return t.empty() ? int(neververs) : lowestvers(t);
    }
    return serverversion(mytcol(), mytserv());
}

bool Tjform::checkvers(int atleast) const { return ::checkvers(atleast, servvers()); }

bool Tjform::checkversext(int lowest, int highest) const
{
    return ::checkversext(lowest, highest, serverversion(mytcol(), mytserv()));
}

void Tjform::adjustpopup(QMenu *popup) const
{
    if (!popup) return;
    const int v = servvers();
    for (QAction *a : popup->actions()) {
        if (a->isSeparator()) continue;
        a->setEnabled(::checkvers(a->property("minvers").toInt(), v));
    }
}

QString Tjform::buildselcols(std::span<const tselcoldesc> cols) const { return ::buildselcols(cols, servvers()); }

int Tjform::mydocmd(const QString &kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
                    tgrid &grid)
{
    gettingdata = true;
    testcmdstop = false;
    int rc = 0;
    const int n = testcmd(kind, p1, p2, p3, p4, mytserv(), grid, mytcol(), rc, this);
    lastrc = rc;
    gettingdata = false;
    return n;
}

bool Tjform::myperformcmd(const QString &cmd, const QString &okmsg)
{
    return performcmd(cmd, okmsg, mytcol(), mytserv());
}

void Tjform::wait_for_thread(tsocketthread &t)
{
    if (doingmulti) {
        waituntil(t, [this] { return testcmdstop.load(); });
        return;
    }
    waitinwindow(this, wframe, onscreen && isVisible(), t.thrserv, t);
}

std::vector<ttarget> Tjform::targets(int pvers) const
{
    if (crossmode) return chooseservers(myview, currentmultitable(), pvers);
    const int col = pmytcol == -1 ? glob().curcol : pmytcol;
    if (col < 0 || col >= colslots) return {};
    const int idx = serverindexbyname(col, pmytserv);
    const int v = serverversion(col, pmytserv);
    if (v < normvers(pvers)) return {};
    return {ttarget{col, idx < 0 ? 0 : idx, pmytserv, v}};
}

tmultiresult Tjform::runmulti(const std::function<tmultiresult(tmultirun &)> &go)
{
    tmultiresult res;
    if (doingmulti) {
        logline(QStringLiteral("Window ") + name + QStringLiteral(": a multi-server request is already running"));
        res.cancelled = true;
        return res;
    }
    gettingdata = true;
    doingmulti = true;
    testcmdstop = false;
    {
        tmultirun run(transport_, this);
        QMetaObject::Connection c;
        if (wframe) {
            wframe->start(waitservtext(crossmode, mycontent));
            c = connect(wframe->cancelbut, &QAbstractButton::clicked, this, [&run, this] {
                testcmdstop = true;
                run.cancel();
            });
            run.setprogress([this](const tmultiprogress &p) {
                wframe->counter = p.seconds;
                if (p.seconds >= 4 && onscreen && isVisible()) wframe->appear();
                wframe->refresh();
            });
        }
        res = go(run);
        if (wframe) {
            disconnect(c);
            wframe->finished();
        }
    }
    doingmulti = false;
    gettingdata = false;
    lastmulti_ = res;
    return res;
}

tmultiresult Tjform::mydomulticmd(const tmultireq &req, tgrid &grid, std::vector<tservref> &rowserv)
{
    const std::vector<ttarget> t = targets();
    tmultiresult res = runmulti([&](tmultirun &run) { return run.runcmd(t, req, grid, rowserv); });
    // Codes a new logon can cure are handled here, on this thread: one request
    // to the first such server with the dialogs, then the batch once more.
    for (const tmissing &m : res.missing) {
        if (m.fate != tservfate::failed || !logoncode(m.rc)) continue;
        tgrid probe;
        const trequestout out = request({req.cmd, req.p1, req.p2, req.p3, req.p4, m.serv, m.col}, probe, this);
        if (isanswer(out.rc)) res = runmulti([&](tmultirun &run) { return run.runcmd(t, req, grid, rowserv); });
        return res;
    }
    reportcodes(res);
    return res;
}

void Tjform::reportcodes(const tmultiresult &res)
{
    // Each code once, however many servers gave it; a wait the user gave up
    // on one server ends as such a wait does on its own.
    std::vector<int> shown;
    for (const tmissing &m : res.missing) {
        int code = m.rc;
        if (m.fate == tservfate::cancelled) {
            if (crossmode) continue;
            code = rc::noreply;
        }
        if (std::find(shown.begin(), shown.end(), code) != shown.end()) continue;
        if (showrcmessage(code)) shown.push_back(code);
    }
}

tmultiresult Tjform::mymultiselect(std::span<const tselcoldesc> cols, const QString &seltail, tgrid &grid,
                                   std::vector<tservref> &rowserv)
{
    const std::vector<ttarget> t = targets();
    const tmultiresult res = runmulti([&](tmultirun &run) { return run.runselect(t, cols, seltail, grid, rowserv); });
    reportcodes(res);
    return res;
}

int Tjform::mylist_anything(const QString &cmd, QStringList &recv, const QString &head)
{
    tgrid grid;
    std::vector<tservref> rowserv;
    const tmultiresult res = mydomulticmd(tmultireq{QStringLiteral("S"), cmd, {}, {}, {}}, grid, rowserv);
    applyhead(recv, head);
    for (int r = 0; r < res.rows; ++r) recv << grid.cell(1, r);
    return res.rows;
}

int Tjform::mylist_library(QStringList &recv, const QString &head)
{
    return mylist_anything(mylist_library_sql(), recv, head);
}

int Tjform::mylist_owners(QStringList &recv, const QString &head)
{
    return mylist_anything(mylist_owners_sql(), recv, head);
}

void Tjform::sortgrid(QTableWidget *g, int column, bool textsort)
{
    if (!g || column < 0 || column >= g->columnCount()) return;
    sortcol = column;
    std::vector<QStringList> rows(size_t(g->rowCount()));
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
            rows[size_t(r)] << (g->item(r, c) ? g->item(r, c)->text() : QString());
    sortgridcol(rows, column, sortorder, textsort);
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c) {
            if (!g->item(r, c)) g->setItem(r, c, new QTableWidgetItem);
            g->item(r, c)->setText(rows[size_t(r)].value(c));
        }
    sortorder = !sortorder;
}

void Tjform::adjustgrid(QTableWidget *g, QHeaderView *header)
{
    logline(QStringLiteral("Window ") + name + QStringLiteral(" adjustgrid"));
    if (!g) return;
    if (header)
        for (int c = 0; c < g->columnCount() && c < header->count(); ++c)
            g->setColumnWidth(c, header->sectionSize(c) - (c == 0 ? 3 : 1));
    if (sortcol != -1) sortgrid(g, sortcol, true);
}

int Tjform::mysingleselect(std::span<const tselcoldesc> cols, const QString &seltail, tgrid &grid)
{
    return mydocmd(QStringLiteral("S"), buildselect(cols, seltail, servvers()), QString(), QString(), QString(), grid);
}

int Tjform::mydoparcmd(const tmultireq &req, tgrid &recv)
{
    if (!par_) par_ = std::make_unique<tparcmds>(transport_, this);
    return par_->mydoparcmd(mytserv(), mytcol(), req, recv);
}

bool Tjform::waitformydoparcmd()
{
    if (!par_) return true;
    gettingdata = true;
    QMetaObject::Connection c;
    if (wframe) {
        wframe->start(mytserv());
        c = connect(wframe->cancelbut, &QAbstractButton::clicked, this, [this] { par_->cancel(); });
    }
    const bool ok = par_->waitformydoparcmd();
    if (wframe) {
        disconnect(c);
        wframe->finished();
    }
    parthreadres = par_->parthreadres;
    gettingdata = false;
    return ok;
}

void Tjform::setstatus(const QString &text)
{
    statustext_ = text;
    QString s = text;
    if (lastmulti_.partial())
        s += QStringLiteral("   -   no answer from ") + lastmulti_.missingservers().join(QStringLiteral(", "));
    statusbar->showMessage(s);
}

bool Tjform::FormCloseQuery()
{
    trace(QStringLiteral("formclosequery"));
    if (gettingdata || doingmulti || !localclosequery()) return false;
    try {
        if (windowhooks().removeentry) windowhooks().removeentry(mywinslot);
        if (mywinslot >= 1 && mywinslot <= openwinslots) glob().openwins[size_t(mywinslot - 1)] = topenwin{};
        savebounds(nullptr, 0);
        trace(QStringLiteral("formclosequery"));
    } catch (const std::exception &e) {
        logerror(QStringLiteral("Window ") + name + QStringLiteral(" formclosequery : ") +
                 QString::fromLocal8Bit(e.what()));
    }
    if (active().activewin == this) active().activewin = nullptr;
    return true;
}

void Tjform::closeEvent(QCloseEvent *e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    e->accept();
    deleteLater();
}

void Tjform::FormActivate()
{
    trace(QStringLiteral("formactivate"));
    parthreadarr.fill(nullptr);
    tactiverefs &a = active();
    a.activewin = this;
    a.activechart = a.activegrid = a.activeheader = a.activegant = a.activeline = nullptr;
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString n = w->objectName();
        if (n == u"mychart")
            a.activechart = w;
        else if (n == u"localgrid")
            a.activegrid = w;
        else if (n == u"header")
            a.activeheader = w;
        if (auto *hg = qobject_cast<Theadgrid_f *>(w)) {
            a.activegrid = hg->localgrid;
            a.activeheader = hg->header;
        }
    }
    int deskwidth = 0;
    for (QScreen *s : QGuiApplication::screens()) deskwidth = std::max(deskwidth, s->availableGeometry().right() + 1);
    if (deskwidth > 0 && x() > deskwidth) move(150, y());
    localformactivate();
}

void Tjform::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QWidget::changeEvent(e);
}

void Tjform::showEvent(QShowEvent *e)
{
    trace(QStringLiteral("formshow"));
    QWidget::showEvent(e);
}

void Tjform::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    if (!isMaximized() && !isMinimized()) normalbounds_ = geometry();
}

void Tjform::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (!isMaximized() && !isMinimized()) normalbounds_ = geometry();
}
