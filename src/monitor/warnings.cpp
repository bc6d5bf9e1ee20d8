#include "warnings.h"
#include "config/setrec.h"
#include "core/format.h"
#include "core/globmod.h"
#include "core/quoting.h"
#include "core/registry.h"
#include "core/requesthooks.h"
#include "core/selcols.h"
#include "core/servers.h"
#include "monitor.h"
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QChar pound(0x00A3);

QStringList commalist(const char *text)
{
    const QString t = QString::fromUtf8(text);
    return t.isEmpty() ? QStringList() : t.split(u',');
}

// A count the server sent; nullopt when the cell is not a number.
std::optional<long long> number(const QString &cell)
{
    bool ok = false;
    const long long v = cell.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(v) : std::nullopt;
}

QString pct(double v) { return QString::asprintf("%.1f", v); }
}  // namespace

bool warningshown(const twarningdef &d, int vers, bool os390)
{
    if (!d.command || !*d.command) return false;
    if ((d.flag & 1) && os390) return false;
    const int highest = d.highest < 100 ? d.highest * 10 + 9 : d.highest;
    return checkversext(d.lowest, highest, vers);
}

bool needssettings(const twarningdef &d) { return QString::fromUtf8(d.command).contains(pound); }

twarntexts warningtexts(const twarningdef &d, const std::function<int(int)> &setting)
{
    const QString cmd = QString::fromUtf8(d.command);
    twarntexts out;
    out.title = QString::fromUtf8(d.title);
    std::optional<int> first;
    for (qsizetype i = 0; i < cmd.size(); ++i) {
        const QChar c = cmd.at(i);
        if (c == pound && i + 2 < cmd.size() && cmd.at(i + 1).isDigit() && cmd.at(i + 2).isDigit()) {
            const int nn = cmd.mid(i + 1, 2).toInt();
            const int v = setting ? setting(nn) : 0;
            if (!first) first = v;
            out.command += QString::number(v);
            i += 2;
        } else {
            out.command += c;
        }
    }
    if (first) out.title.replace(pound, QString::number(*first));
    return out;
}

std::vector<twarncol> warningcolumns(const twarningdef &d)
{
    const QStringList titles = commalist(d.coltitles), images = commalist(d.colimages), widths = commalist(d.colwidths);
    std::vector<twarncol> cols;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        twarncol c;
        c.title = titles.at(i);
        if (i < images.size()) c.image = images.at(i).toInt();
        if (i < widths.size() && widths.at(i).toInt() > 0) c.width = widths.at(i).toInt();
        cols.push_back(c);
    }
    return cols;
}

QString activestring(const QString &stored)
{
    QString s(warningslots, u'1');
    for (int i = 0; i < warningslots && i < stored.size(); ++i)
        if (stored.at(i) == u'0') s[i] = u'0';
    return s;
}

int warnpaneheight(int result, double scale)
{
    const int px = result < 9 ? std::max(result, 0) * 19 + 48 : 198;
    return int(px * scale + 0.5);
}

int warnimage(int result) { return result < 0 ? 0 : result == 0 ? 1 : 6; }

tgrid poolscratchuse(int limit, const twarnselect &select)
{
    tgrid out;
    tgrid pools;
    if (!select(QStringLiteral("select stgpool_name,maxscratch from stgpools where maxscratch>0"), pools)) return out;
    for (int r = 0; r < pools.rows(); ++r) {
        const QString pool = pools.cell(0, r);
        const auto max = number(pools.cell(1, r));
        if (!max || *max <= 0) continue;  // nothing to divide by
        const auto lit = sqlstring(pool);
        if (!lit) continue;
        tgrid cnt;
        if (!select(QStringLiteral("select count(*) from volumes where scratch='YES' and stgpool_name=") + *lit, cnt) ||
            cnt.rows() == 0)
            continue;
        const auto count = number(cnt.cell(0, 0));
        if (!count) continue;
        const double share = double(*count) * 100.0 / double(*max);
        if (share > limit) out.appendrow({pool, QString::number(*max), QString::number(*count), pct(share)});
    }
    return out;
}

tgrid libraryscratch(int limit, const twarnselect &select)
{
    tgrid out;
    tgrid libs;
    if (!select(QStringLiteral("select library_name,count(*) from libvolumes group by library_name"), libs)) return out;
    for (int r = 0; r < libs.rows(); ++r) {
        const QString lib = libs.cell(0, r);
        const auto total = number(libs.cell(1, r));
        if (!total || *total <= 0) continue;  // a library without volumes has no share
        const auto lit = sqlstring(lib);
        if (!lit) continue;
        tgrid cnt;
        if (!select(QStringLiteral("select count(*) from libvolumes where library_name=") + *lit +
                        QStringLiteral("  and status like 'Scratch%'"),
                    cnt) ||
            cnt.rows() == 0)
            continue;
        const auto count = number(cnt.cell(0, 0));
        if (!count) continue;
        const double share = double(*count) * 100.0 / double(*total);
        if (share < limit) out.appendrow({lib, QString::number(*count), pct(share)});
    }
    return out;
}

QStringList exclusionlist(const QString &text)
{
    QStringList out;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (!line.isEmpty()) out << line.toUpper();
    }
    return out;
}

tgrid dropexcluded(const tgrid &rows, const QStringList &excluded)
{
    tgrid out;
    for (int r = 0; r < rows.rows(); ++r) {
        if (excluded.contains(rows.cell(0, r).trimmed(), Qt::CaseInsensitive)) continue;
        out.appendrow(rows.row(r));
    }
    return out;
}

// ---- the window --------------------------------------------------------------

Twarnings_f::Twarnings_f() : Tjform(warningstag, QStringLiteral("Warnings"), QStringLiteral("Twarnings_f"), false)
{
    setObjectName(QStringLiteral("Twarnings_f"));
    scroll_ = new QScrollArea(body);
    scroll_->setObjectName(QStringLiteral("panes"));
    scroll_->setWidgetResizable(true);
    inner_ = new QWidget;
    panelayout_ = new QVBoxLayout(inner_);
    panelayout_->setContentsMargins(2, 2, 2, 2);
    panelayout_->setSpacing(3);
    panelayout_->addStretch(1);
    scroll_->setWidget(inner_);
    bodylayout->addWidget(scroll_, 1);
    resize(760, 640);
}

Twarnings_f::~Twarnings_f() = default;

const Twarnings_f::tpane *Twarnings_f::pane(int slot) const
{
    for (const tpane &p : panes_)
        if (p.slot == slot) return &p;
    return nullptr;
}

QString Twarnings_f::activenow() const
{
    QString s = activestring(active_);
    for (const tpane &p : panes_) s[p.slot] = p.check->isChecked() ? u'1' : u'0';
    return s;
}

void Twarnings_f::handback()
{
    active_ = activenow();
    for (tpane &p : panes_) delete p.frame;
    panes_.clear();
}

void Twarnings_f::setexpanded(int slot, bool on)
{
    for (tpane &p : panes_) {
        if (p.slot != slot) continue;
        p.expanded = on && p.result > 0;
        p.grid->setVisible(p.expanded);
        p.expand->setArrowType(p.expanded ? Qt::DownArrow : Qt::RightArrow);
        const double scale = logicalDpiY() > 0 ? logicalDpiY() / 96.0 : 1.0;
        // the grid gets the rows' height; the title row comes on top
        const int head = p.frame->layout()->itemAt(0)->sizeHint().height() + 6;
        const int grid = warnpaneheight(p.result, scale);
        if (p.expanded) p.grid->setFixedHeight(grid);
        p.frame->setFixedHeight(p.expanded ? head + 2 + grid : head);
    }
}

Twarnings_f::tpane Twarnings_f::makepane(int slot, const QString &title, const twarningdef &d)
{
    tpane p;
    p.slot = slot;
    p.frame = new QFrame(inner_);
    p.frame->setObjectName(QStringLiteral("pane%1").arg(slot));
    p.frame->setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(p.frame);
    v->setContentsMargins(3, 3, 3, 3);
    v->setSpacing(2);
    auto *head = new QHBoxLayout;
    p.expand = new QToolButton(p.frame);
    p.expand->setObjectName(QStringLiteral("expand"));
    p.expand->setArrowType(Qt::RightArrow);
    p.expand->setAutoRaise(true);
    p.picture = new QLabel(p.frame);
    p.picture->setObjectName(QStringLiteral("picture"));
    p.picture->setFixedSize(16, 16);
    p.check = new QCheckBox(p.frame);
    p.check->setObjectName(QStringLiteral("active"));
    p.check->setToolTip(QStringLiteral("Active"));
    p.title = new QLabel(title, p.frame);
    p.title->setObjectName(QStringLiteral("title"));
    QFont f = p.title->font();
    f.setBold(true);
    p.title->setFont(f);
    head->addWidget(p.expand);
    head->addWidget(p.picture);
    head->addWidget(p.check);
    head->addWidget(p.title, 1);
    v->addLayout(head);
    p.grid = new QTableWidget(p.frame);
    p.grid->setObjectName(QStringLiteral("localgrid"));
    p.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.grid->verticalHeader()->hide();
    p.grid->verticalHeader()->setDefaultSectionSize(19);
    const std::vector<twarncol> cols = warningcolumns(d);
    p.grid->setColumnCount(int(cols.size()));
    for (int c = 0; c < int(cols.size()); ++c) {
        auto *h = new QTableWidgetItem(cols[size_t(c)].title);
        h->setTextAlignment(Qt::AlignCenter);
        p.grid->setHorizontalHeaderItem(c, h);
        p.grid->setColumnWidth(c, cols[size_t(c)].width);
    }
    p.grid->hide();
    v->addWidget(p.grid, 1);
    panelayout_->insertWidget(panelayout_->count() - 1, p.frame);
    const int s = slot;
    connect(p.expand, &QToolButton::clicked, this, [this, s] {
        if (const tpane *q = pane(s)) setexpanded(s, !q->expanded);
    });
    return p;
}

void Twarnings_f::showresult(tpane &p, const tgrid &rows, const twarningdef &d)
{
    const std::vector<twarncol> cols = warningcolumns(d);
    if (p.result >= 0) p.result = rows.rows();
    p.grid->setRowCount(std::max(p.result, 0));
    for (int r = 0; r < p.result; ++r)
        for (int c = 0; c < int(cols.size()); ++c) {
            QString text = rows.cell(c, r);
            if (cols[size_t(c)].image == warndatetime) text = fmtcell(16, text);
            auto *it = new QTableWidgetItem(text);
            it->setTextAlignment(Qt::AlignCenter);
            p.grid->setItem(r, c, it);
        }
    const int img = warnimage(p.result);
    p.picture->setProperty("image", img);
    if (windowhooks().statusicon) p.picture->setPixmap(windowhooks().statusicon(img).pixmap(16, 16));
    p.check->setChecked(p.result >= 0);
    p.expand->setEnabled(p.result > 0);
}

void Twarnings_f::buildcontent()
{
    if (building_ || gettingdata) return;
    building_ = true;
    startbuild();
    active_ = activestring(registry().readstring(warningsvalue, QString()));
    handback();
    registry().writestring(warningsvalue, active_);

    QByteArray block;
    int rc = 0;
    testcmd(QStringLiteral("X"), QStringLiteral("H"), {}, {}, {}, mytserv(), treceiver(block, tsetrec::size), mytcol(),
            rc, this);
    std::optional<tsetrec> set;
    if (rc == 0) set = tsetrec::decode(block);
    tgrid excl;
    mydocmd(QStringLiteral("O"), QStringLiteral("A"), {}, {}, {}, excl);
    const QStringList excluded = lastrc == 0 && excl.rows() > 0 ? exclusionlist(excl.cell(0, 0)) : QStringList();

    const int vers = serverversion(mytcol(), mytserv());
    const tservrec *rec = serverrecord(mytcol(), serverindexbyname(mytcol(), mytserv()));
    const bool os390 = rec && rec->os390;
    auto setting = [&set](int nn) { return set && nn >= 1 && nn <= tsetrec::nint ? int(set->intv(nn - 1)) : 0; };

    struct tjob
    {
        size_t pane;
        QString kind, text;
        bool exclude = false;
    };
    std::vector<tjob> plain;
    std::vector<std::pair<size_t, QString>> special;
    const std::span<const twarningdef> defs = warningdefs();
    int unread = 0;
    for (int slot = 0; slot < warningslots; ++slot) {
        const twarningdef &d = defs[size_t(slot)];
        if (!warningshown(d, vers, os390)) continue;
        const twarntexts t = warningtexts(d, setting);
        if (t.command.isEmpty()) continue;
        panes_.push_back(makepane(slot, t.title, d));
        tpane &p = panes_.back();
        p.result = active_.at(slot) == u'1' ? 0 : -1;
        if (p.result < 0) continue;
        if (needssettings(d) && !set) {
            ++unread;  // no thresholds: nothing sensible to ask
            continue;
        }
        const size_t at = panes_.size() - 1;
        if (d.flag < 2)
            // the query commands go as commands, the rest as selects
            plain.push_back({at,
                             t.command.startsWith(QStringLiteral("select "), Qt::CaseInsensitive) ? QStringLiteral("S")
                                                                                                  : QStringLiteral("C"),
                             t.command});
        else if (t.command.startsWith(u'3'))
            plain.push_back({at, QStringLiteral("S"), t.command.mid(1), true});
        else
            special.emplace_back(at, t.command);
    }

    // the plain ones in rounds of as many parallel requests as the window has
    std::vector<tgrid> grids(panes_.size());
    for (size_t i = 0; i < plain.size(); i += parslots) {
        const size_t end = std::min(plain.size(), i + size_t(parslots));
        for (size_t k = i; k < end; ++k)
            mydoparcmd(tmultireq{plain[k].kind, plain[k].text, {}, {}, {}}, grids[plain[k].pane]);
        waitformydoparcmd();
    }
    for (const tjob &j : plain)
        if (j.exclude) grids[j.pane] = dropexcluded(grids[j.pane], excluded);

    auto select = [this](const QString &sql, tgrid &out) {
        out.clear();
        mydocmd(QStringLiteral("S"), sql, {}, {}, {}, out);
        return lastrc == 0 || lastrc == 11;
    };
    for (const auto &[at, cmd] : special) {
        const int limit = cmd.mid(1).toInt();
        grids[at] = cmd.startsWith(u'1') ? poolscratchuse(limit, select) : libraryscratch(limit, select);
    }

    int fired = 0;
    for (size_t i = 0; i < panes_.size(); ++i) {
        tpane &p = panes_[i];
        showresult(p, grids[i], defs[size_t(p.slot)]);
        fired += p.result > 0;
        // what was found is what the administrator came for
        setexpanded(p.slot, p.result > 0);
    }
    QString st = QStringLiteral("%1 of %2 warnings found something").arg(fired).arg(panes_.size());
    if (unread > 0)
        st += QStringLiteral("; the global settings could not be read, %1 warnings that use them were not run")
                  .arg(unread);
    setstatus(st);
    endbuild();
    building_ = false;
}

bool Twarnings_f::localclosequery()
{
    if (building_) return false;
    active_ = activenow();
    registry().writestring(warningsvalue, active_);
    return true;
}

Tjform *openwarnings(const QString &serv, int col)
{
    return showontarget(newinslot<Twarnings_f>([] { return new Twarnings_f; }), serv, col);
}
