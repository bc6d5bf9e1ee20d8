#include "tablewindow.h"
#include "core/debuglog.h"
#include "core/prompts.h"
#include "windows/headgrid.h"
#include "windows/topbar.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

const std::vector<ttabledef> &tabledefs()
{
    static const std::vector<ttabledef> defs = [] {
        std::vector<ttabledef> d{sessionsdef(), processesdef()};
        std::sort(d.begin(), d.end(), [](const ttabledef &a, const ttabledef &b) { return a.tag < b.tag; });
        return d;
    }();
    return defs;
}

const ttabledef *tabledef(int tag)
{
    for (const ttabledef &d : tabledefs())
        if (d.tag == tag) return &d;
    return nullptr;
}

void joincontinuations(tgrid &grid, std::vector<tservref> &rowserv, int keycol)
{
    const int n = grid.rows();
    if (n == 0) return;
    const int ncols = grid.cols();
    tgrid out;
    std::vector<tservref> refs;
    std::vector<QStringList> rows;
    for (int r = 0; r < n; ++r) {
        const QString key = grid.cell(keycol, r).trimmed();
        const bool cont = !rows.empty() && (key.isEmpty() || !key.at(0).isDigit());
        if (!cont) {
            QStringList cells;
            for (int c = 0; c < ncols; ++c) cells << grid.cell(c, r);
            rows.push_back(cells);
            refs.push_back(size_t(r) < rowserv.size() ? rowserv[size_t(r)] : tservref{});
            continue;
        }
        // the text of a continuation row wherever the answer put it
        QStringList parts;
        for (int c = keycol; c < ncols; ++c)
            if (const QString t = grid.cell(c, r).trimmed(); !t.isEmpty()) parts << t;
        if (parts.isEmpty()) continue;
        QString &last = rows.back()[ncols - 1];
        last = last.isEmpty() ? parts.join(u' ') : last + u' ' + parts.join(u' ');
    }
    for (const QStringList &cells : rows) out.appendrow(cells);
    out.setcols(ncols);
    grid = std::move(out);
    rowserv = std::move(refs);
}

// ---- Ttablewindow ---------------------------------------------------------------

Ttablewindow::Ttablewindow(const ttabledef &def, QWidget *parent)
    : Tjtform(def.tag, def.caption, def.classname, def.cross, parent), def_(def)
{
    if (!def_.filters.empty()) {
        auto *bar = new QWidget(body);
        auto *lay = new QHBoxLayout(bar);
        lay->setContentsMargins(0, 0, 0, 0);
        for (const tfilterdef &f : def_.filters) {
            lay->addWidget(new QLabel(f.label, bar));
            auto *cb = new QComboBox(bar);
            for (const auto &it : f.items) cb->addItem(it.first);
            connect(cb, &QComboBox::activated, this, [this] { buildcontent(); });
            lay->addWidget(cb);
            filtercombos.push_back(cb);
        }
        lay->addStretch(1);
        bodylayout->addWidget(bar);
    }
    Theadgrid_f *hg = addheadgrid();
    std::vector<tgridcolumn> cols;
    for (const tcoldef &c : def_.columns) {
        tgridcolumn g;
        g.title = c.title;
        g.code = -c.code;
        g.textsort = c.textsort;
        g.width = c.width;
        cols.push_back(g);
    }
    hg->setcolumns(std::move(cols));
    connect(hg, &Theadgrid_f::commandsdone, this, [this](int, int) {
        if (!rebuildwhendone_) return;
        rebuildwhendone_ = false;
        buildcontent();
    });

    QMenu *pop = makepop1();
    for (size_t i = 0; i < def_.actions.size(); ++i) {
        QAction *a = pop->addAction(def_.actions[i].caption);
        a->setProperty("minvers", def_.actions[i].minvers);
        connect(a, &QAction::triggered, this, [this, i] { runaction(int(i)); });
        actions.push_back(a);
    }
    initcols();
}

QString Ttablewindow::requesttext(int vers) const
{
    QString text = def_.text;
    int best = -1;
    for (const treqvariant &v : def_.variants)
        if (::checkvers(v.minvers, vers) && normvers(v.minvers) > best) {
            best = normvers(v.minvers);
            text = v.text;
        }
    for (size_t i = 0; i < def_.filters.size() && i < filtercombos.size(); ++i) {
        const int at = text.indexOf(QStringLiteral("%f"));
        if (at < 0) break;
        const int sel = std::max(filtercombos[i]->currentIndex(), 0);
        const auto &items = def_.filters[i].items;
        text.replace(at, 2, size_t(sel) < items.size() ? items[size_t(sel)].second : QString());
    }
    return text;
}

void Ttablewindow::buildcontent()
{
    // timers fire while a request waits: one build at a time
    if (building_ || gettingdata || doingmulti) return;
    building_ = true;
    startbuild();
    auto grid = std::make_shared<tgrid>();
    std::vector<tservref> rowserv;
    tmultireq req;
    req.cmd = def_.kind;
    req.p1 = requesttext(servvers());
    mydomulticmd(req, *grid, rowserv);
    if (def_.postprocess) def_.postprocess(*grid, rowserv);
    const int count = grid->rows();
    if (count == 0) {
        myhg->clear();
    } else {
        grid->setcols(std::max<int>(grid->cols(), int(def_.columns.size())));
        std::vector<int> objs;
        objs.reserve(rowserv.size());
        for (const tservref &r : rowserv) objs.push_back(r.col);
        objs.resize(size_t(count), -1);
        tgriddata d;
        d.addblock(grid, -1, std::move(objs));
        myhg->setrows(std::move(d));
    }
    myhg->adjustgrid();
    lastcount = count;
    setstatus(QString::number(count) + def_.noun);
    adjustpopup(pop1);
    endbuild();
    building_ = false;
    emit built(count);
}

void Ttablewindow::runaction(int i)
{
    if (i < 0 || size_t(i) >= def_.actions.size()) return;
    const tactiondef &a = def_.actions[size_t(i)];
    logline(QStringLiteral("Window ") + name + QStringLiteral(" action ") + a.caption);
    // a command for "the server" needs a row to tell which one when several are shown
    if (a.form != tactionform::row && crossmode && myhg->getmytserv().isEmpty()) {
        prompter().msgbox(QStringLiteral("Please select a row of the server first."), QStringLiteral("Info"));
        return;
    }
    switch (a.form) {
    case tactionform::row:
        if (myhg->docommand(a.command, a.keycol, a.col2)) rebuildwhendone_ = true;
        return;
    case tactionform::window: {
        if (!a.confirm.isEmpty() && !prompter().question(a.confirm, QStringLiteral("Attention"))) return;
        const bool ok = myperformcmd(a.command, a.successonbar ? QString() : a.success);
        if (ok && a.successonbar) topbar->display(a.success);
        if (ok && a.rebuild) buildcontent();
        return;
    }
    case tactionform::prompted: {
        const auto text = prompter().asktext(a.prompt, QString());
        if (!text) return;
        QString why;
        const QString key = a.keycol >= 0 ? myhg->cell(a.keycol) : QString();
        const auto cmd = a.keycol >= 0 ? filltemplate(a.command, key, &*text, &why)
                                       : filltemplate(a.command, *text, nullptr, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        const bool ok = myperformcmd(*cmd, a.success);
        if (ok && a.rebuild) buildcontent();
        return;
    }
    case tactionform::opens:
        if (windowhooks().startwindow) {
            if (Tjform *w = windowhooks().startwindow(a.opentag, mytserv(), mytcol()))
                w->initselect = myhg->cell(a.keycol);
        }
        return;
    }
}

QWidget *opentablewindow(int tag, int colslot, const QString &serv)
{
    const ttabledef *def = tabledef(tag);
    if (!def) return nullptr;
    if (colslot <= -2 && !def->cross) return nullptr;
    twindowhooks &h = windowhooks();
    if (!h.startwindow)
        h.startwindow = [](int t, const QString &s, int c) { return qobject_cast<Tjform *>(opentablewindow(t, c, s)); };
    if (!h.related)
        h.related = [](int t) {
            std::vector<std::pair<QString, int>> out;
            const ttabledef *d = tabledef(t);
            if (!d || d->grp <= 0) return out;
            for (const ttabledef &o : tabledefs())
                if (o.grp == d->grp) out.emplace_back(o.grptext, o.tag);
            return out;
        };
    int slot = 0;
    for (int i = 0; i < openwinslots; ++i)
        if (!glob().openwins[size_t(i)].used) {
            slot = i + 1;
            break;
        }
    if (slot == 0) {
        prompter().msgbox(QStringLiteral("Too many windows are open, please close one first."), QStringLiteral("Info"));
        return nullptr;
    }
    auto *w = new Ttablewindow(*def);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->mywinslot = slot;
    glob().openwins[size_t(slot - 1)] = topenwin{true, w};
    if (!w->settarget(serv, colslot)) {
        delete w;
        return nullptr;
    }
    w->show();
    return w;
}
