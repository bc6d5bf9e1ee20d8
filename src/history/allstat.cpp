#include "allstat.h"
#include "core/format.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "core/request.h"
#include "core/servers.h"
#include "core/textutil.h"
#include "defs/dialogdef.h"
#include "windows/detailwindows.h"
#include "windows/editform.h"
#include "windows/topbar.h"
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// ---- rules ---------------------------------------------------------------------------

QColor shadecolour(tshade s)
{
    switch (s) {
    case tshade::green: return QColor(0x80, 0xFF, 0x80);
    case tshade::yellow: return QColor(0xFF, 0xFF, 0x80);
    case tshade::red: return QColor(0xFF, 0x80, 0x80);
    case tshade::blue: return QColor(0x80, 0xC0, 0xFF);
    case tshade::grey: break;
    }
    return QColor(0x80, 0x80, 0x80);
}

namespace {
tshade above(int p, int yellowfrom, int redabove)
{
    if (p > redabove) return tshade::red;
    return p >= yellowfrom ? tshade::yellow : tshade::green;
}
int num(const QString &t) { return int(textint(intpart(t.trimmed()))); }
bool isyes(const QString &t) { return t.trimmed().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0; }
}  // namespace

std::vector<tslice> dbslices(int p) { return {{100 - p, tshade::grey}, {p, above(p, 81, 90)}}; }
std::vector<tslice> logslices(int p) { return {{100 - p, tshade::grey}, {p, above(p, 76, 90)}}; }

std::vector<tslice> diskpoolslices(int u, int m, bool cache)
{
    std::vector<tslice> v{{100 - u, tshade::grey}};
    if (u - m > 0) v.push_back({u - m, cache ? tshade::green : above(u, 76, 90)});
    v.push_back({m, tshade::blue});
    return v;
}

std::vector<tslice> seqpoolslices(int u, int m)
{
    if (u < m) m = 0;
    return {{100 - u, tshade::grey}, {u - m, above(u, 76, 90)}, {m, tshade::blue}};
}

int usedpercent(const QString &total, const QString &used)
{
    QString t = total;
    t = t.section(u'.', 0, 0).section(u',', 0, 0).trimmed().section(u' ', 0, 0);
    const int divisor = num(t);
    if (divisor <= 0) return -1;
    return num(used) / divisor;
}

std::vector<tdriveuse> driveuses(const tgrid &drives, const tgrid &paths, const QStringList &mountlines,
                                 const std::function<QString(const QString &)> &processof, const tgrid &sessions,
                                 bool newer)
{
    struct tmount
    {
        QString volume, drive;
    };
    std::vector<tmount> mounts;
    if (!mountlines.isEmpty() && !mountlines.first().contains(QLatin1String("ANR2034")))
        for (const QString &l : mountlines)
            if (l.contains(QLatin1String("mounted")))
                mounts.push_back({textbetween(l, u"volume ", u" is mounted"), textbetween(l, u" (", u")")});
    std::vector<tdriveuse> out;
    for (int r = 0; r < drives.rows(); ++r) {
        QStringList d = drives.row(r);
        while (d.size() < 5) d << QString();
        if (newer)
            for (int p = 0; p < paths.rows(); ++p)
                if (paths.cell(0, p) == d[0] && paths.cell(1, p) == d[1]) d[3] = paths.cell(2, p);
        tdriveuse u;
        u.drive = d[1];
        u.online = isyes(d[2]);
        for (const tmount &m : mounts)
            if (m.drive == d[3]) u.volume = m.volume;
        if (!u.volume.isEmpty()) {
            u.user = processof ? processof(u.volume) : QString();
            for (int s = 0; s < sessions.rows(); ++s)
                if (sessions.cell(1, s).contains(u.volume) || sessions.cell(2, s).contains(u.volume))
                    u.user = sessions.cell(0, s);
        }
        if (newer && u.user.isEmpty()) u.user = d[4];
        out.push_back(u);
    }
    return out;
}

// ---- panels -----------------------------------------------------------------------------

namespace {
constexpr int panelwidth = 200;

QFont small(QWidget *w, bool bold = false)
{
    QFont f = w->font();
    f.setPointSizeF(std::max(6.0, f.pointSizeF() - 1.5));
    f.setBold(bold);
    return f;
}

void drawpie(QPainter &p, const QRect &r, const std::vector<tslice> &slices)
{
    int at = 90 * 16;
    p.setPen(Qt::NoPen);
    for (const tslice &s : slices) {
        if (s.value <= 0) continue;
        const int span = -s.value * 360 * 16 / 100;
        p.setBrush(shadecolour(s.shade));
        p.drawPie(r, at, span);
        at += span;
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
}

// A title line, then a body the subclass draws; a separator at the bottom.
class tpanel : public QWidget
{
public:
    tpanel(QString title, QWidget *parent) : QWidget(parent), title_(std::move(title)) {}
    // What the panel shows, for the window's list of panels.
    virtual QString name() const { return title_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setFont(small(this, true));
        if (!title_.isEmpty()) p.drawText(QRect(4, 0, width() - 8, 14), Qt::AlignLeft | Qt::AlignVCenter, title_);
        p.setFont(small(this));
        body(p);
        p.setPen(palette().mid().color());
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
    virtual void body(QPainter &) {}
    QString title_;
};

class Tallstat_header_f final : public tpanel
{
public:
    using tpanel::tpanel;
};

// A pie with its texts beside it; a click opens its detail.
struct tpie
{
    QRect at;
    std::vector<tslice> slices;
    QString label;
    std::function<void()> detail;
};

class tpiepanel : public tpanel
{
public:
    using tpanel::tpanel;
    std::vector<tpie> pies;
    QStringList texts;  // beside the first pie, one a line

protected:
    void body(QPainter &p) override
    {
        for (const tpie &pie : pies) {
            drawpie(p, pie.at, pie.slices);
            p.drawText(QRect(pie.at.left() - 10, pie.at.bottom() + 1, pie.at.width() + 20, 13), Qt::AlignCenter,
                       pie.label);
        }
        int y = 16;
        for (const QString &t : texts) {
            p.drawText(QRect(60, y, width() - 64, 13), Qt::AlignLeft | Qt::AlignVCenter, t);
            y += 12;
        }
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton) return;
        for (const tpie &pie : pies)
            if (pie.at.adjusted(-10, 0, 10, 14).contains(e->pos()) && pie.detail) pie.detail();
    }
};

class tlistpanel : public tpanel
{
public:
    tlistpanel(const QString &title, QWidget *parent) : tpanel(title, parent)
    {
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(2, 15, 2, 2);
        list = new QListWidget(this);
        list->setFont(small(this));
        list->setFrameShape(QFrame::NoFrame);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lay->addWidget(list);
    }
    int wantedheight() const
    {
        const int item = QFontMetrics(list->font()).height() + 2;
        return list->count() * item + 15 + 2 + 4;
    }
    QListWidget *list = nullptr;
};

// Cells centred on the button face; a red "0" where a count is empty.
class tcellpanel : public tpanel
{
public:
    using tpanel::tpanel;
    tgrid cells;
    int redcol = -1;
    int rowheight() const { return QFontMetrics(small(const_cast<tcellpanel *>(this))).height() + 3; }
    int wantedheight() const { return cells.rows() * rowheight() + 15 + 2; }

protected:
    void body(QPainter &p) override
    {
        const int cols = std::max(1, cells.cols());
        const int w = (width() - 4) / cols;
        for (int r = 0; r < cells.rows(); ++r)
            for (int c = 0; c < cells.cols(); ++c) {
                const QRect box(2 + c * w, 15 + r * rowheight(), w, rowheight());
                p.fillRect(box.adjusted(1, 1, -1, -1), palette().button());
                p.setPen(c == redcol && cells.cell(c, r).trimmed() == QLatin1String("0") ? Qt::red : Qt::black);
                p.drawText(box, Qt::AlignCenter, cells.cell(c, r));
            }
    }
};

class Tallstat_drive_f final : public tpanel
{
public:
    Tallstat_drive_f(const tdriveuse &d, QWidget *parent) : tpanel(QString(), parent), d_(d) {}
    QString name() const override { return QStringLiteral("drive ") + d_.drive; }

protected:
    void body(QPainter &p) override
    {
        // the drive: dark when offline, a cartridge in it when loaded
        const QRect slot(4, 6, 26, 18);
        p.setPen(Qt::black);
        p.setBrush(d_.online ? QColor(0xD0, 0xD0, 0xD0) : QColor(0x60, 0x60, 0x60));
        p.drawRect(slot);
        if (!d_.volume.isEmpty()) {
            p.setBrush(QColor(0x40, 0x70, 0xC0));
            p.drawRect(slot.adjusted(5, 5, -5, -5));
        }
        p.setFont(small(this, true));
        p.drawText(QRect(36, 1, 80, 14), Qt::AlignLeft | Qt::AlignVCenter, d_.drive);
        p.setFont(small(this));
        p.drawText(QRect(120, 1, 78, 14), Qt::AlignLeft | Qt::AlignVCenter, d_.volume);
        p.drawText(QRect(36, 14, 162, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Usage : ") + d_.user);
    }

private:
    tdriveuse d_;
};
}  // namespace

// ---- the window --------------------------------------------------------------------------

Tallstat_f::Tallstat_f(QWidget *parent)
    : Tjtform(80, QStringLiteral("Operational status"), QStringLiteral("Tallstat_f"), false, parent)
{
    auto *bar = new QHBoxLayout;
    servselect = new QComboBox(body);
    timerbut = new QToolButton(body);
    timerbut->setText(QStringLiteral("Timer"));
    timerbut->setCheckable(true);
    msglab = new QLabel(body);
    bar->addWidget(servselect);
    bar->addWidget(timerbut);
    bar->addWidget(msglab, 1);
    bodylayout->addLayout(bar);
    dockhome = new QScrollArea(body);
    dockhome->setWidgetResizable(false);
    canvas_ = new QWidget;
    dockhome->setWidget(canvas_);
    dockhome->viewport()->installEventFilter(this);
    bodylayout->addWidget(dockhome, 1);
    timerupdate = new QTimer(this);
    timerupdate->setInterval(5000);
    connect(timerupdate, &QTimer::timeout, this, &Tallstat_f::tick);
    connect(timerbut, &QToolButton::toggled, this, &Tallstat_f::timerclick);
    connect(servselect, &QComboBox::activated, this, [this](int i) {
        if (i < 0) return;
        settarget(servselect->itemText(i), mytcol());
    });
    makepop1();
    initcols();
    resize(640, 560);
}

void Tallstat_f::localformshow()
{
    const QSignalBlocker block(servselect);
    servselect->clear();
    servselect->addItems(glob().servlist);
    servselect->setCurrentText(mytserv());
}

void Tallstat_f::timerclick(bool down)
{
    if (down) {
        tcount = 60;
        timerupdate->start();
        msglab->setText(QStringLiteral("Update in 60 seconds."));
    } else {
        timerupdate->stop();
        msglab->setText(QStringLiteral("Updating stopped."));
    }
}

void Tallstat_f::tick()
{
    tcount -= 5;
    if (tcount <= 0) {
        updatecontent();
        tcount = 60;
    }
    msglab->setText(QStringLiteral("Update in %1 seconds.").arg(tcount));
}


void Tallstat_f::dock(QWidget *panel, int height)
{
    panel->setParent(canvas_);
    panel->resize(panelwidth, std::max(0, height));
    pans.push_back(panel);
}

void Tallstat_f::arrange()
{
    const int room = std::max(100, dockhome->viewport()->height());
    int top = 0, left = 0, bottom = 0;
    for (QWidget *p : pans) {
        if (top + p->height() > room && top > 0) {
            top = 0;
            left += panelwidth;
        }
        p->move(left, top);
        p->show();
        top += p->height();
        bottom = std::max(bottom, top);
    }
    canvas_->resize(left + panelwidth, std::max(bottom, room));
}

bool Tallstat_f::eventFilter(QObject *o, QEvent *e)
{
    // the columns follow the room the scroll box has, once it has its size
    if (o == dockhome->viewport() && e->type() == QEvent::Resize) arrange();
    return Tjtform::eventFilter(o, e);
}

std::vector<std::pair<QWidget *, int>> allstatpanels(const QString &myserv, int col, const tallstatsections &on)
{
    std::vector<std::pair<QWidget *, int>> out;
    const auto dock = [&out](QWidget *panel, int height) {
        if (auto *t = dynamic_cast<tpanel *>(panel); t && panel->objectName().isEmpty())
            panel->setObjectName(t->name());
        out.emplace_back(panel, height);
    };
    const auto ask = [&myserv, col](const QString &kind, const QString &text) {
        tgrid g;
        int rc = 0;
        testcmd(kind, text, QString(), QString(), bypassrc, myserv, g, col, rc, nullptr, 30);
        return rc == 0 ? g : tgrid();
    };
    const tservrec *rec = serverrecord(col, serverindexbyname(col, myserv));
    const int vers = rec ? rec->tsmvers : 0;
    const bool os390 = rec && rec->os390;

    dock(new Tallstat_header_f(QStringLiteral("Click any graph for details"), nullptr), 15);

    // database and log
    if (on[0]) {
        int dbp = 0, logp = 0;
        QString dblabel, loglabel;
        if (vers <= 559) {
            const tgrid db = ask(QStringLiteral("S"), QStringLiteral("select pct_utilized from db"));
            const tgrid log = ask(QStringLiteral("S"), QStringLiteral("select pct_utilized from log"));
            dbp = num(db.cell(0, 0));
            logp = num(log.cell(0, 0));
            dblabel = db.cell(0, 0).trimmed() + QStringLiteral(" %");
            loglabel = log.cell(0, 0).trimmed() + QStringLiteral(" %");
        } else {
            const tgrid log = ask(QStringLiteral("S"), QStringLiteral("select total_Space_mb,used_space_mb from log"));
            const tgrid db = ask(QStringLiteral("S"),
                                 QStringLiteral("select tot_file_system_mb/100,used_db_space_mb,free_space_mb from db"));
            // total_space_mb / 100 for the log, read as the db's first column is
            const int lp = usedpercent(QString::number(num(log.cell(0, 0)) / 100), log.cell(1, 0));
            const int dp = usedpercent(db.cell(0, 0), db.cell(1, 0));
            logp = std::max(lp, 0);
            dbp = std::max(dp, 0);
            loglabel = lp < 0 ? QStringLiteral("? %") : QString::number(lp) + QStringLiteral(" %");
            dblabel = dp < 0 ? QStringLiteral("? %") : QString::number(dp) + QStringLiteral(" %");
        }
        auto *p = new tpiepanel(QStringLiteral("Database                 Log"), nullptr);
        const QString serv = myserv;
        p->pies.push_back({QRect(20, 16, 38, 38), dbslices(std::clamp(dbp, 0, 100)), dblabel, [serv, col] {
                               showdetail(serv + QStringLiteral(" : Database"), QStringLiteral("q db f=d"), serv, col);
                           }});
        p->pies.push_back({QRect(120, 16, 38, 38), logslices(std::clamp(logp, 0, 100)), loglabel, [serv, col] {
                               showdetail(serv + QStringLiteral(" : Log"), QStringLiteral("q log f=d"), serv, col);
                           }});
        p->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(p, &QWidget::customContextMenuRequested, p, [p, serv, col](const QPoint &at) {
            QMenu m;
            QAction *backup = m.addAction(QStringLiteral("Backup DB"));
            struct torder
            {
                const char *text, *command, *prompt, *done;
            };
            static const torder orders[] = {
                {"Extend DB", "extend db ", "Select amount to be extended (MB)", "DB extend initiated"},
                {"Reduce DB", "reduce db ", "Select amount to be reduced (MB)", "DB was reduced"},
                {"Extend log", "extend log ", "Select amount to be extended (MB)", "Log extend initiated"},
                {"Reduce log", "reduce log ", "Select amount to be reduced (MB)", "Log was reduced"},
            };
            std::vector<QAction *> acts;
            for (const torder &o : orders) acts.push_back(m.addAction(QString::fromUtf8(o.text)));
            QAction *chosen = m.exec(p->mapToGlobal(at));
            if (!chosen) return;
            if (chosen == backup) {
                if (const tdialogdef *d = dialogdef(QStringLiteral("Tbackupdb_f")))
                    Teditform::showdialogon(*d, serv, col);
                return;
            }
            for (size_t i = 0; i < acts.size(); ++i) {
                if (acts[i] != chosen) continue;
                const auto amount = prompter().asktext(QString::fromUtf8(orders[i].prompt), QString());
                if (!amount || amount->trimmed().isEmpty()) return;
                // a number only: anything else would add operands to the command
                bool ok = false;
                const qint64 mb = amount->trimmed().toLongLong(&ok);
                if (!ok || mb <= 0) {
                    prompter().msgbox(QStringLiteral("Please enter a whole number of MB"), QStringLiteral("Error"));
                    return;
                }
                performcmd(QString::fromUtf8(orders[i].command) + QString::number(mb),
                           QString::fromUtf8(orders[i].done), col, serv);
            }
        });
        dock(p, 70);
    }

    // storage pools
    const tgrid pools = !on[1] && !on[2] ? tgrid() : ask(QStringLiteral("S"), QStringLiteral("select pct_migr,highmig,lowmig,migr_running,recl_running,"
                                                                "stgpool_name,reclaim,devclass,pct_utilized,cache "
                                                                "from stgpools"));
    for (const bool disk : {true, false}) {
        if (!on[disk ? 1 : 2]) continue;
        dock(new Tallstat_header_f(disk ? QStringLiteral("Disk storage pools") : QStringLiteral("Sequential storage pools"),
                                   nullptr),
             15);
        for (int r = 0; r < pools.rows(); ++r) {
            if ((pools.cell(7, r).trimmed().compare(QLatin1String("DISK"), Qt::CaseInsensitive) == 0) != disk) continue;
            const int u = std::clamp(num(pools.cell(8, r)), 0, 100), m = std::clamp(num(pools.cell(0, r)), 0, 100);
            const QString name = pools.cell(5, r).trimmed();
            auto *p = new tpiepanel(QString(), nullptr);
            const QString serv = myserv;
            p->pies.push_back({QRect(12, 6, 34, 34),
                               disk ? diskpoolslices(u, m, pools.cell(9, r).trimmed().startsWith(u'Y', Qt::CaseInsensitive))
                                    : seqpoolslices(u, m),
                               QString::number(u) + QStringLiteral(" %"), [serv, col, name] {
                                   showdetail(serv + QStringLiteral(" : Storage pool : ") + name,
                                              QStringLiteral("q stg ") + name + QStringLiteral(" f=d"), serv, col);
                               }});
            p->texts << name;
            p->setObjectName(QStringLiteral("pool ") + name);
            if (disk) {
                p->texts << QStringLiteral("High=") + pools.cell(1, r).trimmed() + QStringLiteral(" low=") +
                                pools.cell(2, r).trimmed();
                if (isyes(pools.cell(3, r))) p->texts << QStringLiteral("Migrating");
            } else {
                p->texts << QStringLiteral("Hi=") + pools.cell(1, r).trimmed() + QStringLiteral(" lo=") +
                                pools.cell(2, r).trimmed() + QStringLiteral(" recl=") + pools.cell(6, r).trimmed();
                if (isyes(pools.cell(4, r))) p->texts << QStringLiteral("Reclaiming");
            }
            dock(p, 55);
        }
    }

    // processes
    if (on[3]) {
        auto *p = new tlistpanel(QStringLiteral("Processes"), nullptr);
        const tgrid procs = ask(QStringLiteral("S"), QStringLiteral("select process_num,process from processes"));
        for (int r = 0; r < procs.rows(); ++r) {
            const QString n = procs.cell(0, r).trimmed();
            if (n.isEmpty() || !n.at(0).isDigit()) continue;
            auto *it = new QListWidgetItem(QStringLiteral("        ") + procs.cell(1, r).trimmed(), p->list);
            it->setData(Qt::UserRole, n);
        }
        const QString serv = myserv;
        p->setContextMenuPolicy(Qt::CustomContextMenu);
        p->list->setContextMenuPolicy(Qt::CustomContextMenu);
        const auto menu = [p, serv, col](const QPoint &at) {
            QMenu m;
            QAction *cancel = m.addAction(QStringLiteral("Cancel process"));
            if (m.exec(p->mapToGlobal(at)) != cancel) return;
            QListWidgetItem *it = p->list->currentItem();
            if (!it || !it->isSelected()) {
                prompter().msgbox(QStringLiteral("You must first select the process by left-clicking it"),
                                  QStringLiteral("Info"));
                return;
            }
            performcmd(QStringLiteral("can proc ") + it->data(Qt::UserRole).toString(),
                       QStringLiteral("Cancel of ") + it->text() + QStringLiteral(" has been issued"), col, serv);
        };
        QObject::connect(p, &QWidget::customContextMenuRequested, p, menu);
        QObject::connect(p->list, &QWidget::customContextMenuRequested, p,
                [p, menu](const QPoint &at) { menu(p->list->mapTo(p, at)); });
        dock(p, p->wantedheight());
    }

    // sessions
    if (on[5]) {
        auto *p = new tcellpanel(QStringLiteral("Type    Sessions    Count"), nullptr);
        p->cells = ask(QStringLiteral("S"), QStringLiteral("select session_type,count(*) from sessions group by session_type"));
        p->setObjectName(QStringLiteral("sessions"));
        dock(p, p->wantedheight());
    }

    if (!os390 && on[6]) {
        // scratch volumes per library
        auto *p = new tcellpanel(QStringLiteral("Library    Mediatype    Scratch"), nullptr);
        p->setObjectName(QStringLiteral("libraries"));
        p->redcol = 2;
        const tgrid libs =
            ask(QStringLiteral("S"), QStringLiteral("select library_name from libraries where library_type<>'SHARED'"));
        for (int r = 0; r < libs.rows(); ++r) {
            const QString lib = libs.cell(0, r).trimmed();
            // a library name is an identifier: nothing else may reach the select
            if (lib.isEmpty() || lib.contains(u'\'')) continue;
            const tgrid scratch = ask(QStringLiteral("S"),
                                      QStringLiteral("select library_name,mediatype,count(*) from libvolumes where "
                                                     "library_name='") +
                                          lib +
                                          QStringLiteral("' and upper(status)='SCRATCH' group by library_name,mediatype"));
            if (scratch.rows() == 0)
                p->cells.appendrow({lib, QString(), QStringLiteral("0")});
            else
                for (int s = 0; s < scratch.rows(); ++s) p->cells.appendrow(scratch.row(s));
        }
        dock(p, libs.rows() == 0 ? 0 : p->wantedheight());
    }
    if (!os390 && on[4]) {

        // drives and their mounts
        const bool newer = vers >= 510;
        const tgrid mo = ask(QStringLiteral("C"), QStringLiteral("q mo"));
        QStringList lines;
        for (int r = 0; r < mo.rows(); ++r) lines << mo.row(r).join(u',');
        const tgrid drives =
            newer ? ask(QStringLiteral("S"), QStringLiteral("select library_name,drive_name,online,online,drive_state "
                                                            "from drives where device_type<>'FILE'"))
                  : ask(QStringLiteral("S"), QStringLiteral("select library_name,drive_name,online from drives"));
        const tgrid paths = newer ? ask(QStringLiteral("S"), QStringLiteral("select library_name,destination_name,device "
                                                                            "from paths pa, status st where "
                                                                            "pa.source_name=st.server_name"))
                                  : tgrid();
        const tgrid users = newer ? ask(QStringLiteral("S"), QStringLiteral("select client_name,input_vol_access,"
                                                                            "output_vol_access from sessions where  "
                                                                            "(input_vol_access is not NULL) or "
                                                                            "(output_vol_access is not NULL)"))
                                  : tgrid();
        const auto processof = [&ask](const QString &volume) {
            if (volume.contains(u'\'')) return QString();
            return ask(QStringLiteral("S"), QStringLiteral("select process from processes where status like '%%") +
                                                volume + QStringLiteral("%%'"))
                .cell(0, 0);
        };
        dock(new Tallstat_header_f(QStringLiteral("Drives"), nullptr), 15);
        for (const tdriveuse &d : driveuses(drives, paths, lines, processof, users, newer))
            dock(new Tallstat_drive_f(d, nullptr), 30);
    }
    return out;
}

void Tallstat_f::buildcontent()
{
    startbuild();
    for (QWidget *p : pans) p->deleteLater();
    pans.clear();
    for (auto [panel, height] : allstatpanels(mytserv(), mytcol(), tallstatsections{true, true, true, true, true, true, true}))
        dock(panel, height);
    arrange();
    endbuild();
}

tgrid Tallstat_f::scratchcells() const
{
    for (QWidget *p : pans)
        if (p->objectName() == QLatin1String("libraries")) return static_cast<tcellpanel *>(p)->cells;
    return tgrid();
}

// ---- every server at once ------------------------------------------------------------------

namespace {
constexpr int tilewidth = 228;
const char *const sectionnames[] = {"DB and log",        "DISK pools",      "Seq. acc. pools", "Processes",
                                    "Drives and mounts", "Session summary", "Scratch count"};
const QString optvalue = QStringLiteral("allstat_mdiopt");
}  // namespace

tallstatgeometry allstatgeometry(int numservs, int totwidth, int totheight)
{
    tallstatgeometry g;
    // a window narrower than one tile, or no server, still gets a column and a row
    g.numtilehor = std::max(1, totwidth / tilewidth);
    g.numtilever = std::max(1, (numservs + g.numtilehor - 1) / g.numtilehor);
    g.tileheight = totheight / g.numtilever;
    g.numcaschor = std::max(1, (totwidth - tilewidth) / 100 + 1);
    g.numcascver = std::max(1, (numservs + g.numcaschor - 1) / g.numcaschor);
    g.cascheight = totheight - 100 * g.numcascver + 100;
    return g;
}

QRect allstatnextpos(const tallstatgeometry &g, bool tiled, int left, int bottom, int &posx, int &posy)
{
    const QRect r = tiled ? QRect(left + tilewidth * posx, bottom + g.tileheight * posy + 2, tilewidth, g.tileheight)
                          : QRect(left + 100 * posx, bottom + 100 * posy + 2, tilewidth, g.cascheight);
    if (++posx >= (tiled ? g.numtilehor : g.numcaschor)) {
        posx = 0;
        ++posy;
    }
    return r;
}

tallstatsections decodeallstatopt(const std::optional<QByteArray> &bytes)
{
    tallstatsections on;
    on.fill(true);
    if (!bytes) return on;
    for (size_t i = 0; i < on.size(); ++i) on[i] = qsizetype(i) < bytes->size() && bytes->at(qsizetype(i)) != 0;
    return on;
}

QByteArray encodeallstatopt(const tallstatsections &on)
{
    QByteArray b(10, '\0');
    for (size_t i = 0; i < on.size(); ++i) b[qsizetype(i)] = on[i] ? 1 : 0;
    return b;
}

Tallstat_mdi_f::Tallstat_mdi_f(const QString &server, int colslot, QWidget *parent)
    : QWidget(parent, Qt::Tool), myserv(server), col_(colslot)
{
    setWindowTitle(server);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lay->addWidget(scroll_);
}

void Tallstat_mdi_f::rebuild(const tallstatsections &on)
{
    auto *canvas = new QWidget;
    pans.clear();
    wheight = 0;
    for (auto [panel, height] : allstatpanels(myserv, col_, on)) {
        panel->setParent(canvas);
        panel->setGeometry(0, wheight, panelwidth, std::max(0, height));
        pans.push_back(panel);
        wheight += std::max(0, height);
    }
    canvas->resize(panelwidth, wheight + 50);
    scroll_->setWidget(canvas);  // the old panels go with the old canvas
    scroll_->verticalScrollBar()->setValue(0);
}

Tallstat_mdiparent_f::Tallstat_mdiparent_f(QWidget *parent)
    : Tjform(81, QStringLiteral("Operational status for all servers"), QStringLiteral("Tallstat_mdiparent_f"), false,
             parent)
{
    auto *bar = new QHBoxLayout;
    auto *optselect = new QToolButton(body);
    optselect->setText(QStringLiteral("Sections"));
    optselect->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(optselect);
    for (const char *n : sectionnames) {
        QAction *a = menu->addAction(QString::fromUtf8(n));
        a->setCheckable(true);
        sections_.push_back(a);
    }
    optselect->setMenu(menu);
    bar->addWidget(optselect);
    const auto button = [this, bar](const char *text, auto fn) {
        auto *b = new QPushButton(QString::fromUtf8(text), body);
        connect(b, &QPushButton::clicked, this, fn);
        bar->addWidget(b);
    };
    button("Open all (Tiled)", [this] { openall(true); });
    button("Open all (Cascaded)", [this] { openall(false); });
    servselect = new QComboBox(body);
    bar->addWidget(servselect);
    button("Open this server >>", [this] { openthis(servselect->currentText()); });
    button("Close all", [this] { closeall(); });
    button("Tile", [this] { place(true); });
    button("Cascade", [this] { place(false); });
    msglab = new QLabel(body);
    bar->addWidget(msglab, 1);
    bodylayout->addLayout(bar);
    setoptions(decodeallstatopt(registry().isopen() ? registry().readbinary(optvalue) : std::nullopt));
}

Tallstat_mdiparent_f::~Tallstat_mdiparent_f()
{
    for (auto &w : windows)
        if (w) delete w.data();
}

tallstatsections Tallstat_mdiparent_f::options() const
{
    tallstatsections on{};
    for (size_t i = 0; i < on.size(); ++i) on[i] = sections_[i]->isChecked();
    return on;
}

void Tallstat_mdiparent_f::setoptions(const tallstatsections &on)
{
    for (size_t i = 0; i < on.size(); ++i) sections_[i]->setChecked(on[i]);
}

void Tallstat_mdiparent_f::storeoptions() const
{
    if (registry().isopen()) registry().writebinary(optvalue, encodeallstatopt(options()));
}

void Tallstat_mdiparent_f::localformshow()
{
    const QSignalBlocker block(servselect);
    servselect->clear();
    servselect->addItems(glob().servlist);
    servselect->setCurrentText(glob().server());
    // as wide as the room under the main window, a thin bar
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != this && top->isVisible() && QLatin1String(top->metaObject()->className()) == "Tmainform_f") {
            const QRect m = top->frameGeometry();
            setGeometry(m.left(), m.bottom() + 1, std::max(400, m.width() - 4), height());
        }
    initpos();
}

void Tallstat_mdiparent_f::initpos()
{
    int numservs = 0;
    const int col = mytcol();
    if (col >= 0 && col < colslots)
        for (const tservrec &r : logon().tables[size_t(col)]) numservs += r.inuse && !r.perm && !r.temp ? 1 : 0;
    const QScreen *scr = screen();
    const int work = scr ? scr->availableGeometry().bottom() : 800;
    geo_ = allstatgeometry(numservs, width(), std::max(200, work - frameGeometry().bottom()));
    posx_ = posy_ = 0;
}

void Tallstat_mdiparent_f::buildcontent()
{
    startbuild();
    storeoptions();
    msglab->setText(QStringLiteral("Updating status windows..."));
    for (auto &w : windows)
        if (w) w->rebuild(options());
    msglab->clear();
    setWindowTitle(QStringLiteral("Operational status for all servers at ") +
                   QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    endbuild();
}

void Tallstat_mdiparent_f::openthis(const QString &server)
{
    std::erase_if(windows, [](const QPointer<Tallstat_mdi_f> &w) { return w.isNull(); });
    for (auto &w : windows)
        if (w->myserv == server) {
            w->show();
            w->raise();
            return;
        }
    if (windows.size() >= servslots) return;
    auto *w = new Tallstat_mdi_f(server, mytcol(), this);
    w->rebuild(options());
    w->setGeometry(allstatnextpos(geo_, tiled, frameGeometry().left(), frameGeometry().bottom(), posx_, posy_));
    windows.emplace_back(w);
    w->show();
}

void Tallstat_mdiparent_f::openall(bool tiledmode)
{
    storeoptions();
    msglab->setText(QStringLiteral("Building status windows..."));
    closeall();
    tiled = tiledmode;
    const int col = mytcol();
    if (col >= 0 && col < colslots)
        for (const tservrec &r : logon().tables[size_t(col)])
            if (r.inuse && !r.perm && !r.temp) openthis(r.con[conname]);
    msglab->clear();
}

void Tallstat_mdiparent_f::closeall()
{
    for (auto &w : windows)
        if (w) w->close();
    windows.clear();
    initpos();
}

void Tallstat_mdiparent_f::place(bool tiledmode)
{
    tiled = tiledmode;
    initpos();
    for (auto &w : windows)
        if (w) w->setGeometry(allstatnextpos(geo_, tiled, frameGeometry().left(), frameGeometry().bottom(), posx_, posy_));
}

bool Tallstat_mdiparent_f::localclosequery()
{
    storeoptions();
    closeall();
    return true;
}
