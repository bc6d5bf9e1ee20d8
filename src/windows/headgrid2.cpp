#include "headgrid2.h"
#include "core/debuglog.h"
#include "core/registry.h"
#include "core/request.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionTab>
#include <QVBoxLayout>
#include <QtEndian>
#include <algorithm>

namespace {
const QColor datafaces[4] = {QColor(0xCC, 0xFF, 0xCC), QColor(0xCC, 0xCC, 0xFF), QColor(0xFF, 0xBB, 0xBB),
                             QColor(0xC0, 0xDC, 0xC0)};
const QColor historyface(0xFF, 0xFF, 0xCC);
const QColor customface(0x00, 0xCC, 0xCC);

std::optional<trec365> collectorseries(const QString &key, const QString &server, int col)
{
    QByteArray buf;
    int rc = 0;
    // one byte more than a series: a longer answer is not one
    const int n = testcmd(QStringLiteral("X"), QStringLiteral("D"), key, QString(), QString(), server,
                          treceiver(buf, rec365size + 1), col, rc, nullptr);
    if (n != rec365size) return std::nullopt;
    return trec365::decode(buf);
}
}  // namespace

QByteArray custcolsbytes(const std::vector<int16_t> &list)
{
    QByteArray b(Theadgrid2_f::slotcount * 2, '\0');
    for (int i = 0; i < Theadgrid2_f::slotcount; ++i)
        qToLittleEndian<qint16>(size_t(i) < list.size() ? list[size_t(i)] : qint16(-1), b.data() + 2 * i);
    return b;
}

std::vector<int16_t> custcolsfrom(const QByteArray &b)
{
    std::vector<int16_t> out(Theadgrid2_f::slotcount, -1);
    if (b.size() != Theadgrid2_f::slotcount * 2) return out;
    for (int i = 0; i < Theadgrid2_f::slotcount; ++i) out[size_t(i)] = qFromLittleEndian<qint16>(b.constData() + 2 * i);
    return out;
}

void ttabfaces::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < count(); ++i) {
        QRect r = tabRect(i);
        if (i != currentIndex()) r.adjust(0, 2, 0, 0);  // the chosen tab stands out
        p.fillRect(r.adjusted(1, 1, -1, 0), size_t(i) < faces.size() ? faces[size_t(i)] : palette().button().color());
        p.setPen(palette().dark().color());
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        QFont f = font();
        f.setBold(i == currentIndex());
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, tabText(i));
    }
}

Theadgrid2_f::Theadgrid2_f(QWidget *parent, theadgridowner *owner) : Theadgrid_f(parent, owner)
{
    tabbed = true;
    cols.assign(slotcount, -1);
    custcols.assign(slotcount, -1);
    auto *lay = qobject_cast<QVBoxLayout *>(layout());
    tabs = new ttabfaces(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setExpanding(false);
    tabs->setDrawBase(false);

    // the grid and, on the history tab, the chart beside it
    lay->removeWidget(localgrid);
    auto *row = new QWidget(this);
    auto *rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(2);
    rl->addWidget(localgrid, 1);
    historypanel = new QWidget(row);
    historypanel->setObjectName(QStringLiteral("historypanel"));
    auto *hl = new QVBoxLayout(historypanel);
    hl->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Select history type:"), historypanel));
    histtype = new QComboBox(historypanel);
    histtype->setObjectName(QStringLiteral("histtype"));
    top->addWidget(histtype, 1);
    hl->addLayout(top);
    rl->addWidget(historypanel, 2);
    historypanel->hide();
    lay->insertWidget(0, tabs);
    lay->insertWidget(1, row, 1);

    buildcustpanel();
    lay->insertWidget(2, custpanel);
    custbut = new QPushButton(QStringLiteral("Edit custom columns"), this);
    custbut->setObjectName(QStringLiteral("custbut"));
    custbut->hide();
    if (auto *bl = qobject_cast<QHBoxLayout *>(bar_->layout())) bl->insertWidget(bl->count() - 1, custbut);

    connect(tabs, &QTabBar::currentChanged, this, [this](int i) {
        if (building_ || i < 0) return;
        buildtab(i + 1);
        savelasttab();
    });
    connect(custbut, &QPushButton::clicked, this, &Theadgrid2_f::opencustpanel);
    connect(histtype, &QComboBox::currentIndexChanged, this, [this] {
        if (!curkey.isEmpty()) fillchart(curkey);
    });
}

Theadgrid2_f::~Theadgrid2_f() = default;

void Theadgrid2_f::settabnames(bool history, const QString &tab1, const QString &tab2, const QString &tab3,
                               const QString &tab4)
{
    kinds_.clear();
    names_.clear();
    for (const QString &n : {tab1, tab2, tab3, tab4})
        if (!n.isEmpty()) {
            kinds_.push_back(datatab);
            names_.push_back(n);
        }
    kinds_.push_back(customtab);
    names_.push_back(QStringLiteral("Custom"));
    if (history) {
        kinds_.push_back(historytab);
        names_.push_back(QStringLiteral("History"));
    }
    const QSignalBlocker b(tabs);
    while (tabs->count() > 0) tabs->removeTab(0);
    tabs->faces.clear();
    int data = 0;
    for (size_t i = 0; i < names_.size(); ++i) {
        tabs->addTab(names_[i]);
        tabs->faces.push_back(kinds_[i] == datatab      ? datafaces[std::min(data++, 3)]
                              : kinds_[i] == customtab ? customface
                                                       : historyface);
    }
}

void Theadgrid2_f::init(std::vector<tcoldesc> d, int count)
{
    if (count + 1 < int(d.size())) d.resize(size_t(std::max(count + 1, 0)));
    descs = std::move(d);
    colnum = int(descs.size()) - 1;
    fixed = 0;
    std::fill(std::begin(off), std::end(off), 0);
    std::vector<tgridcolumn> gc;
    for (size_t i = 0; i < descs.size(); ++i) {
        const tcoldesc &c = descs[i];
        if (c.place == 0) ++fixed;
        if (c.place >= 1 && c.place <= 4 && off[c.place] == 0) off[c.place] = int(i);
        tgridcolumn g;
        g.title = c.txt;
        g.code = c.format;
        g.textsort = c.txtsort;
        g.centred = true;
        g.width = c.initwidth;
        gc.push_back(g);
    }
    setcolumns(std::move(gc));
    fillchooser();
}

void Theadgrid2_f::initcols(int wintag)
{
    wintag_ = wintag;
    const bool cross = myparent && myparent->crosscapable();
    sortcol = (cross ? 1 : 0) + headertag;
    const size_t n = descs.size();
    colw.resize(n);
    for (size_t c = 0; c < n; ++c) colw[c] = descs[c].initwidth;
    colonoff.assign(n, true);
    cols.assign(slotcount, -1);
    custcols.assign(slotcount, -1);
    lasttab = 0;
    tregistry &reg = layoutstore();
    if (reg.isopen()) {
        if (auto b = reg.readbinary(layoutname(wintag, "_custcols"))) {
            if (b->size() == slotcount * 2)
                custcols = custcolsfrom(*b);
            else
                logline(QStringLiteral("custom columns ") + layoutname(wintag, "_custcols") + QStringLiteral(" ignored"));
        }
        if (auto b = reg.readbinary(layoutname(wintag, "_cols5")); b && b->size() == slotcount * 2) {
            for (size_t c = 0; c < size_t(slotcount); ++c) cols[c] = qFromLittleEndian<qint16>(b->constData() + 2 * c);
            for (size_t c = 0; c < n && c < size_t(slotcount); ++c) {
                const int w = cols[c];
                if (w > 10) colw[c] = w > 2000 ? 120 : w;
            }
        }
        if (auto b = reg.readbinary(layoutname(wintag, "_colonoff5")); b && b->size() >= 36 && b->size() <= slotcount)
            for (size_t c = 0; c < n && c < size_t(b->size()); ++c) colonoff[c] = b->at(qsizetype(c)) != 0;
        lasttab = reg.readinteger(layoutname(wintag, "_lasttab"), 0);
    }
    if (lasttab < 0 || lasttab >= tabcount()) lasttab = 0;
    curtab = lasttab + 1;
    savetabstore = lasttab < 5 ? lasttab + 1 : 1;
    inited_ = true;
    fillchooser();
    fillfilterlists();
    buildtab(curtab);
}

bool Theadgrid2_f::filterable(int col) const
{
    if (size_t(col) >= descs.size() || descs[size_t(col)].place >= 5) return false;
    const int f = decodecolcode(descs[size_t(col)].format).format;
    return descs[size_t(col)].txtsort || f == 1 || f == 3;
}

bool Theadgrid2_f::choosable(int col) const { return size_t(col) < descs.size() && descs[size_t(col)].place < 5; }

Theadgrid2_f::tabkind Theadgrid2_f::kindof(int tab) const
{
    return tab >= 1 && tab <= tabcount() ? kinds_[size_t(tab - 1)] : datatab;
}

std::vector<int> Theadgrid2_f::tabcolumns(int tab) const
{
    std::vector<int> out;
    const tabkind k = kindof(tab);
    for (size_t i = 0; i < descs.size(); ++i)
        if (descs[i].place == 0 || (k != customtab && descs[i].place == tab)) out.push_back(int(i));
    if (k == customtab)
        for (int16_t c : custcols) {
            if (c < 0) break;
            if (size_t(c) < descs.size() && descs[size_t(c)].place >= 1 && descs[size_t(c)].place <= 4)
                out.push_back(c);
        }
    return out;
}

int Theadgrid2_f::mapcol(int tab, int i) const
{
    const std::vector<int> t = tabcolumns(tab);
    return i >= 0 && size_t(i) < t.size() ? t[size_t(i)] : -1;
}

void Theadgrid2_f::applywidths()
{
    if (!inited_) return;
    settingwidths_ = true;
    const bool hidezero = myparent && myparent->crosscapable() && !myparent->crossmode();
    const std::vector<int> shown = tabcolumns(curtab);
    for (int c = 0; c < header->count(); ++c) header->setSectionHidden(c, true);
    for (size_t v = 0; v < shown.size(); ++v) {
        const int c = shown[v];
        if (c >= header->count()) continue;
        header->moveSection(header->visualIndex(c), int(v));
        const bool show = colonoff[size_t(c)] && !(c == 0 && hidezero);
        header->setSectionHidden(c, !show);
        if (show) header->resizeSection(c, colw[size_t(c)]);
    }
    dispcolnum = int(shown.size());
    settingwidths_ = false;
}

void Theadgrid2_f::widthdragged(int col, int w) { colw[size_t(col)] = w; }

void Theadgrid2_f::notifyclick()
{
    if (myparent) myparent->hgclick2(this);
}

std::vector<int> Theadgrid2_f::showncolumns() const
{
    std::vector<int> out;
    for (int c : tabcolumns(curtab))
        if (c < header->count() && !header->isSectionHidden(c)) out.push_back(c);
    return out;
}

std::vector<int> Theadgrid2_f::savedcolumns() const
{
    std::vector<int> out;
    for (size_t c = 0; c < descs.size(); ++c)
        if (descs[c].place < 5) out.push_back(int(c));
    return out;
}

void Theadgrid2_f::buildtab(int tab)
{
    if (tab < 1 || tab > tabcount()) tab = 1;
    building_ = true;
    curtab = tab;
    savetabstore = tab;
    tabs->setCurrentIndex(tab - 1);
    building_ = false;
    applywidths();
    const tabkind k = kindof(tab);
    historypanel->setVisible(k == historytab);
    custbut->setVisible(k == customtab);
    if (k != customtab) custpanel->hide();
    if (k == historytab && !chart_ && chartmaker) {
        chart_ = chartmaker(historypanel);
        if (chart_) historypanel->layout()->addWidget(chart_->widget());
    }
    // the grid keeps the width of its columns; the chart takes the rest
    if (k == historytab) {
        int w = localgrid->frameWidth() * 2 + 20;
        for (int c : showncolumns()) w += header->sectionSize(c);
        localgrid->setMaximumWidth(w);
    } else {
        localgrid->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    if (myparent) myparent->hgclick2(this);
}

void Theadgrid2_f::matchgridtoheader() { applywidths(); }

void Theadgrid2_f::adjustgrid()
{
    Theadgrid_f::adjustgrid();
    matchgridtoheader();
    buildtab(savetabstore);
}

void Theadgrid2_f::savelasttab()
{
    tregistry &reg = layoutstore();
    if (reg.isopen() && inited_) reg.writeinteger(layoutname(wintag_, "_lasttab"), curtab - 1);
}

void Theadgrid2_f::savecolinfo(int wintag)
{
    Theadgrid_f::savecolinfo(wintag);
    tregistry &reg = layoutstore();
    if (!reg.isopen()) return;
    reg.writebinary(layoutname(wintag, "_custcols"), custcolsbytes(custcols));
    reg.writeinteger(layoutname(wintag, "_lasttab"), curtab - 1);
}

std::vector<int> Theadgrid2_f::customlist() const
{
    std::vector<int> out;
    for (int16_t c : custcols) {
        if (c < 0) break;
        out.push_back(c);
    }
    return out;
}

void Theadgrid2_f::setcustom(const std::vector<int> &list)
{
    custcols.assign(slotcount, -1);
    for (size_t i = 0; i < list.size() && i < size_t(slotcount); ++i) custcols[i] = int16_t(list[i]);
    tregistry &reg = layoutstore();
    if (reg.isopen()) reg.writebinary(layoutname(wintag_, "_custcols"), custcolsbytes(custcols));
    buildtab(curtab);
}

void Theadgrid2_f::buildcustpanel()
{
    custpanel = new QFrame(this);
    custpanel->setObjectName(QStringLiteral("custpanel"));
    custpanel->setFrameShape(QFrame::StyledPanel);
    auto *l = new QHBoxLayout(custpanel);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Available columns"), custpanel));
    availlist = new QListWidget(custpanel);
    availlist->setObjectName(QStringLiteral("availlist"));
    left->addWidget(availlist);
    auto *mid = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Selected columns"), custpanel));
    sellist = new QListWidget(custpanel);
    sellist->setObjectName(QStringLiteral("sellist"));
    right->addWidget(sellist);
    auto button = [&](const char *text, QVBoxLayout *to) {
        auto *b = new QPushButton(QString::fromLatin1(text), custpanel);
        to->addWidget(b);
        return b;
    };
    auto *add = button(">", mid);
    auto *rem = button("<", mid);
    auto *all = button("All>", mid);
    auto *none = button("<All", mid);
    mid->addStretch(1);
    auto *up = button("Move up", mid);
    auto *down = button("Move down", mid);
    auto *save = button("Save", mid);
    auto *cancel = button("Cancel", mid);
    l->addLayout(left, 1);
    l->addLayout(mid);
    l->addLayout(right, 1);
    custpanel->hide();

    auto copyitem = [this](QListWidgetItem *it) {
        auto *n = new QListWidgetItem(it->text(), sellist);
        n->setData(Qt::UserRole, it->data(Qt::UserRole));
    };
    connect(add, &QPushButton::clicked, this, [this, copyitem] {
        if (QListWidgetItem *it = availlist->currentItem()) copyitem(it);
    });
    connect(rem, &QPushButton::clicked, this, [this] { delete sellist->currentItem(); });
    connect(all, &QPushButton::clicked, this, [this, copyitem] {
        for (int i = 0; i < availlist->count(); ++i) copyitem(availlist->item(i));
    });
    connect(none, &QPushButton::clicked, sellist, &QListWidget::clear);
    auto move = [this](int by) {
        const int r = sellist->currentRow();
        if (r < 0 || r + by < 0 || r + by >= sellist->count()) return;
        QListWidgetItem *it = sellist->takeItem(r);
        sellist->insertItem(r + by, it);
        sellist->setCurrentRow(r + by);
    };
    connect(up, &QPushButton::clicked, this, [move] { move(-1); });
    connect(down, &QPushButton::clicked, this, [move] { move(1); });
    connect(save, &QPushButton::clicked, this, [this] {
        std::vector<int> list;
        for (int i = 0; i < sellist->count(); ++i) list.push_back(sellist->item(i)->data(Qt::UserRole).toInt());
        custpanel->hide();
        setcustom(list);
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        custpanel->hide();
        buildtab(curtab);
    });
}

void Theadgrid2_f::opencustpanel()
{
    availlist->clear();
    sellist->clear();
    for (size_t i = 0; i < descs.size(); ++i)
        if (descs[i].place >= 1 && descs[i].place <= 4) {
            auto *it = new QListWidgetItem(descs[i].txt, availlist);
            it->setData(Qt::UserRole, int(i));
        }
    for (int c : customlist())
        if (size_t(c) < descs.size()) {
            auto *it = new QListWidgetItem(descs[size_t(c)].txt, sellist);
            it->setData(Qt::UserRole, c);
        }
    custpanel->show();
}

void Theadgrid2_f::setparms(const QString &prefix, const QString &title, bool value)
{
    hists_.push_back({prefix, title, value});
}

void Theadgrid2_f::preparehistory()
{
    const QSignalBlocker b(histtype);
    histtype->clear();
    for (const thist &h : hists_) histtype->addItem(h.title);
    histtype->setCurrentIndex(hists_.empty() ? -1 : 0);
}

void Theadgrid2_f::fillchart(const QString &key)
{
    if (kindof(curtab) != historytab) return;
    const int k = histtype->currentIndex();
    if (k < 0 || size_t(k) >= hists_.size() || key.isEmpty()) return;
    curkey = key;
    if (!chart_ && chartmaker) {
        chart_ = chartmaker(historypanel);
        if (chart_) historypanel->layout()->addWidget(chart_->widget());
    }
    if (!chart_) return;
    const thist &h = hists_[size_t(k)];
    const auto [server, col] = rowtarget(sel1 >= 0 ? sel1 : 0);
    const std::optional<trec365> s =
        seriesfetch ? seriesfetch(h.prefix + key, server, col) : collectorseries(h.prefix + key, server, col);
    chart_->showseries(s.value_or(trec365{}), h.value, key + QStringLiteral(": ") + h.title);
}
