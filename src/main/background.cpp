#include "background.h"
#include "core/debuglog.h"
#include "core/globmod.h"
#include "core/registry.h"
#include "core/request.h"
#include "core/servers.h"
#include "core/version.h"
#include "core/viewopts.h"
#include "monitor/monitorlogic.h"
#include "monitor/msglist.h"
#include "windows/jform.h"
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

const char *const backgroundmodes[bg::modes] = {
    "Logo",
    "All messages for current server",
    "Error messages for current server",
    "Special messages for current server",
    "Special messages for all servers",
    "Schedule messages for current server",
    "Schedule messages for all servers",
    "Error messages for all servers",
};

const tbgrefresh backgroundrefreshes[5] = {
    {"15 seconds", 15000}, {"30 seconds", 30000}, {"45 seconds", 45000}, {"1 minute", 60000}, {"2 minutes", 120000},
};

namespace {
const QString modevalue = QStringLiteral("backgroundmode");
const QString refreshvalue = QStringLiteral("backgroundrefresh");

// colour-table entries
enum : int { cerror = 1, cwarning, csevere, cspecial1, cspecial2, cspecial3, cspecial4, cschedok, cschedmissed,
             cschedfailed, cdefault };

int classcategory(QChar cls)
{
    switch (cls.unicode()) {
    case 'B': return cspecial1;
    case 'C': return cspecial2;
    case 'D': return cspecial3;
    case 'E': return cspecial4;
    default: return 0;
    }
}

unsigned fromwin(uint32_t bgr) { return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF); }

// Waits for a fetch without a window of its own: the nested loop keeps the
// desktop alive as every data window's wait does; the wait ends when the
// overview goes away or no answer came in time. It lives on the fetch's
// stack, so the overview may be deleted while it waits.
class tquietwait final : public twaithost
{
public:
    explicit tquietwait(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
    void wait_for_thread(tsocketthread &t) override
    {
        QElapsedTimer clock;
        clock.start();
        waituntil(t, [this, &clock] { return !*alive_ || clock.elapsed() > bg::waitlimitms; });
    }

private:
    std::shared_ptr<bool> alive_;
};

int readchoice(const QString &value, int count)
{
    const int v = registry().isopen() ? registry().readinteger(value, 0) : 0;
    return v >= 0 && v < count ? v : 0;
}
}  // namespace

tbgrequest backgroundrequest(int mode, const QString &server)
{
    switch (mode) {
    case 1: return {QStringLiteral("J"), {}};
    case 2: return {QStringLiteral("K"), {}};
    case 3: return {QStringLiteral("Q"), server};
    case 4: return {QStringLiteral("Q"), {}};
    case 5: return {QStringLiteral("V"), server};
    case 6: return {QStringLiteral("Y"), QStringLiteral("S")};
    case 7: return {QStringLiteral("Y"), QStringLiteral("E")};
    default: return {};
    }
}

int backgroundcategory(int mode, const QString &line)
{
    const tmsgparts parts = parsemsg(line);
    const bool hasid = parts.idpos >= 0;
    switch (mode) {
    case 1:
    case 2:
    case 7:
        if (!hasid) return cdefault;
        if (parts.severity == u'E') return cerror;
        if (parts.severity == u'S') return csevere;
        if (parts.severity == u'W') return cwarning;
        if (const int c = classcategory(parts.cls)) return c;
        return cdefault;
    case 3:
    case 4:
        // a line without an id carries no class letter
        if (!hasid) return cdefault;
        if (const int c = classcategory(parts.cls)) return c;
        return cdefault;
    case 5:
    case 6:
        if (!hasid) return 0;
        if (parts.cls == u'H') return cschedok;
        if (parts.cls == u'J') return cschedmissed;
        if (parts.cls == u'K') return cschedfailed;
        return cdefault;
    default: return cdefault;
    }
}

unsigned backgroundtextcolour(int mode, const QString &line, const tviewopts &opts)
{
    const int c = backgroundcategory(mode, line);
    return c == 0 ? bg::darkgrey : fromwin(opts.colour(c));
}

unsigned backgroundcolour(const tviewopts &opts) { return fromwin(uint32_t(opts.optint(3))); }

void bringdatawindowsfront()
{
    for (const topenwin &w : glob().openwins)
        if (auto *f = qobject_cast<Tjform *>(w.window.data()); w.used && f) f->mybringtofront();
}

Tbackground_f::Tbackground_f(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint)
{
    setObjectName(QStringLiteral("background"));
    setWindowTitle(QStringLiteral("Background"));
    setAutoFillBackground(true);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);

    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    modebox = new QComboBox(this);
    modebox->setObjectName(QStringLiteral("modebox"));
    for (const char *m : backgroundmodes) modebox->addItem(QString::fromLatin1(m));
    refreshbox = new QComboBox(this);
    refreshbox->setObjectName(QStringLiteral("refreshbox"));
    for (const tbgrefresh &r : backgroundrefreshes) refreshbox->addItem(QString::fromLatin1(r.text), r.ms);
    bar->addWidget(modebox);
    bar->addWidget(refreshbox);
    l->addLayout(bar);

    title = new QLabel(QStringLiteral("Korvala ") + fileversion(), this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSize(48);
    big.setBold(true);
    title->setFont(big);
    l->addWidget(title, 1);

    panel_ = new QWidget(this);
    panel_->setAutoFillBackground(true);
    auto *pl = new QVBoxLayout(panel_);
    pl->setContentsMargins(0, 0, 0, 0);
    model = new tmsgmodel(false, this);
    list = new QListView(panel_);
    list->setObjectName(QStringLiteral("list"));
    list->setModel(model);
    delegate_ = new tmsgdelegate(list);
    delegate_->setcolours({[this](const QString &line) { return backgroundtextcolour(shown_, line, glob().viewopts); },
                           [] { return backgroundcolour(glob().viewopts); }});
    list->setItemDelegate(delegate_);
    list->setUniformItemSizes(false);
    list->setResizeMode(QListView::Adjust);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFrameShape(QFrame::NoFrame);
    QFont mono(QStringLiteral("Lucida Console"));
    mono.setStyleHint(QFont::Monospace);
    list->setFont(mono);
    pl->addWidget(list);
    l->addWidget(panel_, 1);
    panel_->hide();

    // a click anywhere brings the data windows forward
    title->installEventFilter(this);
    list->viewport()->installEventFilter(this);

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setInterval(backgroundrefreshes[0].ms);
    connect(timer, &QTimer::timeout, this, [this] { showdata(shown_ < 0 ? 0 : shown_); });
    connect(modebox, &QComboBox::activated, this, &Tbackground_f::modechosen);
    connect(refreshbox, &QComboBox::activated, this, &Tbackground_f::refreshchosen);
    changecolor();
}

Tbackground_f::~Tbackground_f() { *alive_ = false; }

void Tbackground_f::restart()
{
    ++generation_;
    model->clear();
    delegate_->resetlead();
    msgid = 0;
}

void Tbackground_f::showdata(int mode)
{
    logline(QStringLiteral("start_getbackgrounddata"));
    if (mode < 0 || mode >= bg::modes) mode = 0;
    if (mode != shown_) {
        panel_->setVisible(mode != 0);
        title->setVisible(mode == 0);
        restart();
        shown_ = mode;
    }
    if (mode == 0) {
        emit refreshed();
        logline(QStringLiteral("end_getbackgrounddata"));
        return;
    }
    // a tick during a fetch does not send again
    if (fetching_) return;
    if (curserv < 0) {
        curserv = glob().servnum;
        curcol = glob().curcol;
    }
    const tservrec *rec = curcol >= 0 && curserv >= 0 ? serverrecord(curcol, curserv) : nullptr;
    if (!rec || !rec->inuse) {
        logline(QStringLiteral("end_getbackgrounddata"));
        return;
    }
    const QString server = rec->con[conname];
    const tbgrequest what = backgroundrequest(mode, server);
    trequestin in;
    in.kind = QStringLiteral("X");
    in.p1 = what.p1;
    in.p2 = QString::number(msgid);
    in.p3 = QString::number(bg::fetchmax);
    in.p4 = what.p4;
    in.server = server;
    in.colslot = curcol;
    // the timer keeps asking: failures are left to the status cycle and the
    // data windows, no message box comes from here
    in.handlecodes = false;
    QByteArray buf;
    const unsigned generation = generation_;
    const std::shared_ptr<bool> alive = alive_;
    tquietwait wait(alive);
    fetching_ = true;
    const trequestout out = request(in, treceiver(buf, bg::buffer), &wait);
    if (!*alive) return;
    fetching_ = false;
    logline(QStringLiteral("getcondata res=") + QString::number(out.count));
    if (generation != generation_) {
        // mode or server changed while waiting: the reply belongs to the old one
        QTimer::singleShot(0, this, [this] { showdata(shown_); });
        return;
    }
    if (const auto f = parsefetch(buf.left(std::max(0, out.count)))) {
        msgid = f->id;
        if (!f->lines.isEmpty()) {
            model->append(f->lines);
            model->dropoldest(model->count() - bg::maxlines);
            // rows differ in height: laid out before the end is known
            list->doItemsLayout();
            list->scrollToBottom();
        }
    }
    emit refreshed();
    logline(QStringLiteral("end_getbackgrounddata"));
}

void Tbackground_f::serverchanged(int slot)
{
    const int col = glob().curcol;
    // the same slot of another collector is another server
    if (slot == curserv && col == curcol) return;
    curserv = slot;
    curcol = col;
    restart();
    if (shown_ >= 0) showdata(shown_);
}

void Tbackground_f::changecolor()
{
    const unsigned c = backgroundcolour(glob().viewopts);
    const QColor back(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF));
    for (QWidget *w : {static_cast<QWidget *>(this), panel_, list->viewport()}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, back);
        p.setColor(QPalette::Base, back);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    list->viewport()->update();
}

void Tbackground_f::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    const int mode = readchoice(modevalue, bg::modes);
    const int refresh = readchoice(refreshvalue, int(std::size(backgroundrefreshes)));
    modebox->setCurrentIndex(mode);
    refreshbox->setCurrentIndex(refresh);
    timer->start(backgroundrefreshes[refresh].ms);
    changecolor();
    showdata(mode);
}

void Tbackground_f::modechosen(int index)
{
    if (registry().isopen()) registry().writeinteger(modevalue, index);
    showdata(index);
    bringdatawindowsfront();
}

void Tbackground_f::refreshchosen(int index)
{
    if (index < 0 || index >= int(std::size(backgroundrefreshes))) return;
    if (registry().isopen()) registry().writeinteger(refreshvalue, index);
    timer->start(backgroundrefreshes[index].ms);
    bringdatawindowsfront();
}

void Tbackground_f::mousePressEvent(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
    bringdatawindowsfront();
}

bool Tbackground_f::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress) bringdatawindowsfront();
    return QWidget::eventFilter(o, e);
}
