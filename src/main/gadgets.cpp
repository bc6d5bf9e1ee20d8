#include "gadgets.h"
#include "core/debuglog.h"
#include "core/gadgetarr.h"
#include "core/globmod.h"
#include "core/request.h"
#include "core/servers.h"
#include "windows/detailwindows.h"
#include "windows/jform.h"
#include "startwindow.h"
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr int maxcollectors = 20;
constexpr int versionslot = 30;  // its genint[1] carries the collector's version
constexpr int itemheight = 13;
constexpr int headerheight = 16;
constexpr int requestseconds = 30;
const QString grey = QStringLiteral("#808080");
const std::array<QColor, 3> piecolours{QColor(0x00, 0xFF, 0x00), QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0xFF, 0x00)};
const std::array<QString, 3> piewords{QStringLiteral("Completed "), QStringLiteral("Failed "),
                                      QStringLiteral("Missed ")};

QPointer<Tgadget_f> &theone()
{
    static QPointer<Tgadget_f> p;
    return p;
}

QFont smallfont(const QWidget *w)
{
    QFont f = w->font();
    f.setPointSizeF(7.5);
    return f;
}

QLabel *headlabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { background: #C0C0C0; color: black; border: 1px solid #404040; "
                                    "padding-left: 2px; }"));
    l->setFont(smallfont(parent));
    l->setFixedHeight(headerheight);
    return l;
}

// The request of a gadget: no dialog on a failure (the refresh runs by
// itself), a time limit so that a silent collector cannot hold the column.
trequestout gadgetrequest(const QString &kind, const QString &p1, const QString &server, int col, treceiver into)
{
    trequestin in;
    in.kind = kind;
    in.p1 = p1;
    in.server = server;
    in.colslot = col;
    in.timelimit = requestseconds;
    in.handlecodes = false;
    return request(in, into);
}

// The pie of the schedule gadget: slices for the shares above 0, on grey.
class tpie : public QWidget
{
public:
    tpie(const std::array<int, 3> &shares, QWidget *parent) : QWidget(parent), shares_(shares)
    {
        setFixedSize(54, 54);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        int start = 90 * 16;
        for (size_t i = 0; i < 3; ++i) {
            if (shares_[i] <= 0) continue;
            const int span = -int(std::lround(shares_[i] * 360.0 * 16 / 100.0));
            p.setPen(Qt::NoPen);
            p.setBrush(piecolours[i]);
            p.drawPie(r, start, span);
            start += span;
        }
    }

private:
    const std::array<int, 3> &shares_;
};
}  // namespace

// ---- Tgadgetchild ----

Tgadgetchild::Tgadgetchild(int k, const QString &kindtext, QWidget *parent) : QFrame(parent), kind(k)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("Tgadgetchild, Tgadget_sched_f, Tgadget_vault_f, Tgadget_proc_f, Tgadget_mount_f "
                                 "{ background: #808080; }"));
    lay = new QVBoxLayout(this);
    lay->setContentsMargins(1, 1, 1, 1);
    lay->setSpacing(1);
    auto *row = new QHBoxLayout;
    row->setSpacing(1);
    kindlabel = headlabel(kindtext, this);
    kindlabel->setFixedWidth(112);
    servlabel = headlabel(QString(), this);
    row->addWidget(kindlabel);
    row->addWidget(servlabel, 1);
    lay->addLayout(row);
    myhei = startheight(k);
}

int Tgadgetchild::startheight(int k)
{
    switch (k) {
    case gadsched: return 90;
    case gadvault: return 130;
    default: return 120;
    }
}

QString Tgadgetchild::servername() const
{
    const tservrec *r = serverrecord(mc, ms);
    return r ? r->con[conname].toUpper() : QString();
}

void Tgadgetchild::setheader() { servlabel->setText(servername()); }

// ---- schedule statistics ----

Tgadget_sched_f::Tgadget_sched_f(QWidget *parent)
    : Tgadgetchild(gadsched, QStringLiteral("Schedule statistics"), parent)
{
    text = new QLabel(this);
    text->setFont(smallfont(this));
    text->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    lay->addWidget(text);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    pie = new tpie(shares, this);
    row->addWidget(pie);
    auto *col = new QVBoxLayout;
    col->setSpacing(1);
    for (size_t i = 0; i < 3; ++i) {
        legend[i] = new QLabel(this);
        legend[i]->setFont(smallfont(this));
        legend[i]->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(piecolours[i].name()));
        col->addWidget(legend[i]);
    }
    col->addStretch();
    row->addLayout(col, 1);
    resetbut = new QPushButton(QStringLiteral("Reset"), this);
    resetbut->setFont(smallfont(this));
    resetbut->setFixedSize(40, 18);
    row->addWidget(resetbut, 0, Qt::AlignBottom);
    lay->addLayout(row, 1);
    connect(resetbut, &QPushButton::clicked, this, &Tgadget_sched_f::resetstats);
}

int Tgadget_sched_f::doupdate()
{
    setheader();
    const tservrec *r = serverrecord(mc, ms);
    shares = {};
    const std::optional<std::array<int, 3>> p =
        r ? schedpercents(r->genint[1], r->genint[2], r->genint[3]) : std::nullopt;
    if (!p) {
        text->setText(QStringLiteral("No schedule data has been collected yet"));
        for (QLabel *l : legend) l->clear();
    } else {
        shares = *p;
        text->setText(QStringLiteral("Schedule stats. since ") +
                      fromservdate(r->d1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        for (size_t i = 0; i < 3; ++i)
            legend[i]->setText(shares[i] > 0 ? piewords[i] + QString::number(shares[i]) + QStringLiteral(" %")
                                             : QString());
    }
    pie->setVisible(bool(p));
    pie->update();
    return 90;
}

void Tgadget_sched_f::resetstats()
{
    const QString name = servername();
    if (name.isEmpty()) return;
    trequestin in;
    in.kind = QStringLiteral("U");
    in.p1 = QStringLiteral("N");
    in.server = name;
    in.colslot = mc;
    tgrid g;
    if (request(in, g).rc == rc::ok) fetchservertable(mc);
    doupdate();
}

// ---- vaulting ----

Tgadget_vault_f::Tgadget_vault_f(QWidget *parent)
    : Tgadgetchild(gadvault, QStringLiteral("Vaulting activity"), parent)
{
    auto add = [this](bool bold) {
        auto *l = new QLabel(this);
        QFont f = smallfont(this);
        f.setBold(bold);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
        lay->addWidget(l);
        return l;
    };
    outhead = add(true);
    outtotal = add(false);
    outtext = add(false);
    outstatus = add(false);
    inhead = add(true);
    intotal = add(false);
    instatus = add(false);
    lay->addStretch();
    showrecord(vstatrec);
}

void Tgadget_vault_f::showrecord(const tvaultstatrec &r)
{
    const bool out = r.ints[0] == 1, in = r.ints[1] == 1;
    outhead->setText(out ? QStringLiteral("Vaulting checkout  (running)") : QStringLiteral("Vaulting checkout"));
    outtotal->setText(QStringLiteral("Total volumes to be checked out : ") + QString::number(r.ints[2]));
    outtotal->setVisible(out);
    outtext->setText(r.str[2]);
    outstatus->setText(r.str[0]);
    inhead->setText(in ? QStringLiteral("Vaulting checkin  (running)") : QStringLiteral("Vaulting checkin"));
    intotal->setText(QStringLiteral("Total volumes to be checked in : ") + QString::number(r.ints[3]));
    instatus->setText(r.str[1]);
}

int Tgadget_vault_f::doupdate()
{
    setheader();
    QByteArray block;
    const trequestout o = gadgetrequest(QStringLiteral("X"), QStringLiteral("R"), servername(), mc,
                                        treceiver(block, tvaultstatrec::size));
    // a failed request leaves what was shown
    if (o.rc == rc::ok)
        if (std::optional<tvaultstatrec> r = tvaultstatrec::decode(block)) vstatrec = *r;
    showrecord(vstatrec);
    return 130;
}

// ---- processes and mounts ----

Tgadget_list_f::Tgadget_list_f(int k, const QString &kindtext, QWidget *parent) : Tgadgetchild(k, kindtext, parent)
{
    list = new QListWidget(this);
    list->setFont(smallfont(this));
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(QStringLiteral("QListWidget { background: #C0C0C0; } QListWidget::item { padding: 0px; }"));
    lay->addWidget(list, 1);
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { lineclicked(list->row(it)); });
}

int Tgadget_list_f::showlines(const QStringList &lines)
{
    list->clear();
    for (const QString &l : lines) {
        auto *it = new QListWidgetItem(l, list);
        it->setSizeHint(QSize(0, itemheight));
    }
    list->setVisible(!lines.isEmpty());
    return listgadgetheight(int(lines.size()));
}

int Tgadget_list_f::doupdate()
{
    setheader();
    tgrid g;
    const trequestout o = gadgetrequest(QStringLiteral("Q"), kind == gadproc ? QStringLiteral("H") : QStringLiteral("J"),
                                        servername(), mc, g);
    if (o.rc != rc::ok) return listgadgetheight(list->count());
    return showlines(gadgetlines(g));
}

int Tgadget_list_f::doupdategrid(const tgrid &shared)
{
    setheader();
    return showlines(gadgetlines(shared, mc, ms, kind == gadproc ? QStringLiteral("P") : QStringLiteral("M")));
}

void Tgadget_list_f::lineclicked(int row)
{
    if (row < 0 || row >= list->count()) return;
    const std::optional<QString> cmd = gadgetdetailcmd(kind, list->item(row)->text());
    if (!cmd) return;
    showdetail(kind == gadproc ? QStringLiteral("Process detail") : QStringLiteral("Mount detail"), *cmd,
               servername(), mc);
}

Tgadget_proc_f::Tgadget_proc_f(QWidget *parent) : Tgadget_list_f(gadproc, QStringLiteral("Processes"), parent) {}

Tgadget_mount_f::Tgadget_mount_f(QWidget *parent) : Tgadget_list_f(gadmount, QStringLiteral("Mounts"), parent) {}

// ---- the column ----

Tgadget_f::Tgadget_f(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("gadgets"));
    resize(220, 700);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    settingsbut = new QPushButton(QStringLiteral("Click here for gadget settings..."), this);
    lay->addWidget(settingsbut);
    connect(settingsbut, &QPushButton::clicked, this, [] { startwindow(166); });
    scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; }").arg(grey));
    area = new QWidget;
    area->setObjectName(QStringLiteral("gadgetarea"));
    area->setStyleSheet(QStringLiteral("QWidget#gadgetarea { background: %1; }").arg(grey));
    area->installEventFilter(this);
    scroll->setWidget(area);
    scroll->setWidgetResizable(false);
    lay->addWidget(scroll, 1);
    gadgetrecs() = loadgadgets(gadgetpath());
    theone() = this;
    owntimer.setInterval(ownrefreshms);
    connect(&owntimer, &QTimer::timeout, this, &Tgadget_f::updatechildren);
    owntimer.start();
    buildchildren();
}

Tgadget_f::~Tgadget_f()
{
    owntimer.stop();
    clearchildren();
}

Tgadget_f *Tgadget_f::instance() { return theone().data(); }

void Tgadget_f::setownrefresh(bool on)
{
    if (on)
        owntimer.start();
    else
        owntimer.stop();
}

void Tgadget_f::clearchildren()
{
    for (auto &d : docks)
        if (d) d->close();
    for (auto &p : pans) delete p.data();
    docks.clear();
    pans.clear();
    heights_.clear();
}

void Tgadget_f::buildchildren()
{
    ++generation_;
    clearchildren();
    for (const Tgadgetrec &r : gadgetrecs()) {
        if (!r.inuse()) continue;
        auto *pan = new QFrame(area);
        pan->hide();
        pan->setFrameShape(QFrame::NoFrame);
        pan->setStyleSheet(QStringLiteral("QFrame { background: %1; }").arg(grey));
        Tgadgetchild *g = nullptr;
        switch (r.kind()) {
        case gadvault: g = new Tgadget_vault_f(pan); break;
        case gadproc: g = new Tgadget_proc_f(pan); break;
        case gadmount: g = new Tgadget_mount_f(pan); break;
        default: g = new Tgadget_sched_f(pan); break;
        }
        g->myserv = r.server();
        g->mycol = r.collector();
        auto *pl = new QVBoxLayout(pan);
        pl->setContentsMargins(0, 0, 0, 2);
        pl->addWidget(g);
        pan->resize(area->width(), g->myhei);
        g->show();
        pans.emplace_back(pan);
        docks.emplace_back(g);
        heights_.push_back(g->myhei);
    }
    restack(heights_);
}

void Tgadget_f::restack(const std::vector<int> &heights)
{
    const int w = scroll->viewport()->width();
    docktop = 0;
    for (size_t i = 0; i < pans.size(); ++i) {
        QFrame *p = pans[i];
        if (!p) continue;
        const int h = i < heights.size() ? heights[i] : 0;
        if (h <= 0) {
            p->hide();
            continue;
        }
        p->setGeometry(0, docktop, w, h);
        p->show();
        docktop += h;
    }
    area->resize(w, std::max(docktop, scroll->viewport()->height()));
}

void Tgadget_f::updatechildren()
{
    // requests keep the event loop running: a timer must not start a second pass
    if (updating_) return;
    updating_ = true;
    logline(QStringLiteral("Gadget updatechildren start"));
    const tglobals &gl = glob();
    shared.clear();
    shared.setcols(5);
    for (int c = 0; c < maxcollectors; ++c) {
        const tcolrec &cr = gl.colarr[size_t(c)];
        if (!cr.inuse || !cr.online) continue;
        const tservrec *v = serverrecord(c, versionslot);
        if (!v || v->genint[1] < gadgetsummaryversion) continue;
        tgrid g;
        trequestin in;
        in.kind = QStringLiteral("Q");
        in.p1 = QStringLiteral("N");
        in.colslot = c;
        in.timelimit = requestseconds;
        in.handlecodes = false;
        // no server concerned: the first one in use carries the credentials
        const QList<std::pair<QString, int>> inuse = serversinuse(c);
        if (inuse.isEmpty()) continue;
        in.server = inuse.first().first;
        if (request(in, g).rc != rc::ok) continue;
        for (int r = 0; r < g.rows(); ++r)
            shared.appendrow({g.cell(0, r), g.cell(1, r), g.cell(2, r), g.cell(3, r), QString::number(c)});
    }
    std::vector<int> heights;
    const int generation = generation_;
    const std::vector<QPointer<Tgadgetchild>> all = docks;  // a rebuild during a request replaces the list
    for (const QPointer<Tgadgetchild> &d : all) {
        if (generation != generation_) break;
        if (!d) {
            heights.push_back(0);
            continue;
        }
        if (d->mycol == -1) {
            d->ms = gl.servnum;
            d->mc = gl.curcol;
        } else {
            d->ms = d->myserv;
            d->mc = d->mycol;
        }
        int h = 0;
        const bool colok = d->mc >= 0 && d->mc < maxcollectors && gl.colarr[size_t(d->mc)].inuse &&
                           gl.colarr[size_t(d->mc)].online;
        const tservrec *r = colok ? serverrecord(d->mc, d->ms) : nullptr;
        if (r && r->inuse && !r->perm) {
            const tservrec *v = serverrecord(d->mc, versionslot);
            const bool older = !v || v->genint[1] < gadgetsummaryversion;
            h = older ? d->doupdate() : d->doupdategrid(shared);
        }
        if (!d) h = 0;  // closed while its request ran
        else d->myhei = h;
        heights.push_back(h);
    }
    if (generation == generation_) heights_ = heights;
    restack(heights_);
    logline(QStringLiteral("Gadget updatechildren end"));
    updating_ = false;
}

bool Tgadget_f::eventFilter(QObject *o, QEvent *e)
{
    // only the grey between and below the panels: a press a gadget left unused reaches here too
    if (o == area && e->type() == QEvent::MouseButtonPress &&
        !area->childAt(static_cast<QMouseEvent *>(e)->position().toPoint())) {
        for (const topenwin &w : glob().openwins)
            if (auto *f = qobject_cast<Tjform *>(w.window.data()); w.used && f) f->mybringtofront();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void Tgadget_f::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    restack(heights_);
}
