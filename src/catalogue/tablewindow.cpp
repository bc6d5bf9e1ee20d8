#include "tablewindow.h"
#include "core/debuglog.h"
#include "core/prompts.h"
#include "defs/dialogdef.h"
#include "defs/windowcatalogue.h"
#include "windows/editform.h"
#include "windows/headgrid2.h"
#include "windows/perselect.h"
#include "windows/topbar.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

// ---- Ttablewindow ---------------------------------------------------------------

namespace {
const tformdescriptor &catalogued(int tag)
{
    static const tformdescriptor none{};
    const tformdescriptor *d = formdescriptor(tag);
    return d ? *d : none;
}
}  // namespace

Ttablewindow::Ttablewindow(const ttabledef &def, QWidget *parent)
    : Tjtform(def.tag, QString::fromUtf8(catalogued(def.tag).caption), QString::fromUtf8(catalogued(def.tag).cls),
              catalogued(def.tag).cross, parent),
      def_(def)
{
    for (const tfilterdef &f : def_.filters) {
        QHBoxLayout *lay = filterbar();
        lay->insertWidget(lay->count() - 1, new QLabel(QString::fromUtf8(f.label)));
        auto *cb = new QComboBox;
        for (const tfilteritem &it : f.items) cb->addItem(QString::fromUtf8(it.shown));
        connect(cb, &QComboBox::activated, this, [this] { buildcontent(); });
        lay->insertWidget(lay->count() - 1, cb);
        filtercombos.push_back(cb);
    }
    if (def_.period) {
        QHBoxLayout *lay = filterbar();
        persel = new Tperselect_f;
        lay->insertWidget(lay->count() - 1, persel);
        auto *go = new QPushButton(QStringLiteral("Go"));
        go->setDefault(true);
        connect(go, &QPushButton::clicked, this, [this] { buildcontent(); });
        lay->insertWidget(lay->count() - 1, go);
    }
    Theadgrid_f *hg = nullptr;
    if (def_.tabs.empty()) {
        hg = addheadgrid();
        std::vector<tgridcolumn> cols;
        for (const tcoldef &c : def_.columns) {
            tgridcolumn g;
            g.title = QString::fromUtf8(c.title);
            g.code = -c.code;
            g.textsort = c.textsort;
            g.width = c.width;
            cols.push_back(g);
        }
        hg->setcolumns(std::move(cols));
    } else {
        Theadgrid2_f *hg2 = addheadgrid2();
        hg = hg2;
        QString names[4];
        for (size_t i = 0; i < def_.tabs.size() && i < 4; ++i) names[i] = QString::fromUtf8(def_.tabs[i]);
        hg2->settabnames(!def_.histories.empty(), names[0], names[1], names[2], names[3]);
        hg2->init(tabdescriptors(def_), int(def_.columns.size()) - 1);
        for (const thistorydef &h : def_.histories)
            hg2->setparms(QString::fromUtf8(h.prefix), QString::fromUtf8(h.title), h.value);
        hg2->preparehistory();
    }
    hg->setframetag(def_.frame);
    connect(hg, &Theadgrid_f::commandsdone, this, [this](int ok, int failed) {
        const QString success = std::exchange(donesuccess_, QString());
        if (ok > 0 && failed == 0 && !success.isEmpty()) {
            if (donesuccessonbar_)
                topbar->display(success);
            else
                prompter().msgbox(success, QStringLiteral("Info"));
        }
        if (!rebuildwhendone_) return;
        rebuildwhendone_ = false;
        buildcontent();
    });

    QMenu *pop = makepop1();
    for (size_t i = 0; i < def_.actions.size(); ++i) {
        QAction *a = pop->addAction(QString::fromUtf8(def_.actions[i].caption));
        a->setProperty("minvers", def_.actions[i].minvers);
        connect(a, &QAction::triggered, this, [this, i] { runaction(int(i)); });
        actions.push_back(a);
        if (def_.actions[i].ondouble)
            connect(hg->localgrid, &QAbstractItemView::doubleClicked, this, [this, i, a] {
                if (a->isEnabled()) runaction(int(i));
            });
    }
    initcols();
}

void Ttablewindow::hgclick2(Theadgrid2_f *frame)
{
    // the history tab charts the selected row's object
    if (frame && !def_.histories.empty() && frame->sel1 >= 0) frame->fillchart(frame->cell(1));
}

std::vector<tcoldesc> tabdescriptors(const ttabledef &def)
{
    std::vector<tcoldesc> out;
    for (const tcoldef &c : def.columns)
        out.push_back({c.place, QString::fromUtf8(c.title), -c.code, c.width, c.textsort});
    return out;
}

QHBoxLayout *Ttablewindow::filterbar()
{
    if (!filterbar_) {
        auto *bar = new QWidget(body);
        filterbar_ = new QHBoxLayout(bar);
        filterbar_->setContentsMargins(0, 0, 0, 0);
        filterbar_->addStretch(1);
        // above the grid, whenever it is made
        bodylayout->insertWidget(0, bar);
    }
    return filterbar_;
}

std::vector<int> Ttablewindow::chosenfilters() const
{
    std::vector<int> out;
    for (const QComboBox *cb : filtercombos) out.push_back(cb->currentIndex());
    return out;
}

QString Ttablewindow::requesttext(int vers) const
{
    tperiodtext period;
    if (persel) period = {persel->period(), persel->periodact()};
    return ::requesttext(def_, vers, chosenfilters(), period);
}

void Ttablewindow::fetchrows(tgrid &grid, std::vector<tservref> &rowserv)
{
    tmultireq req;
    req.cmd = QString(QLatin1Char(def_.kind));
    req.p1 = requesttext(servvers());
    mydomulticmd(req, grid, rowserv);
    applysteps(def_.steps, grid, rowserv);
    for (const tfilldef &f : def_.fills) {
        if (grid.rows() == 0 || !checkvers(f.minvers)) continue;
        tmultireq fill;
        fill.cmd = QStringLiteral("S");
        fill.p1 = QString::fromUtf8(f.text);
        tgrid answer;
        std::vector<tservref> answerserv;
        mydomulticmd(fill, answer, answerserv);
        applyfill(f, grid, answer);
    }
}

void Ttablewindow::buildcontent()
{
    // timers fire while a request waits: one build at a time
    if (building_ || gettingdata || doingmulti) return;
    if (persel && def_.maxperiodhours > 0 && persel->overmaxperiod(def_.maxperiodhours)) return;
    building_ = true;
    startbuild();
    auto grid = std::make_shared<tgrid>();
    std::vector<tservref> rowserv;
    fetchrows(*grid, rowserv);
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
    setstatus(QString::number(count) + QString::fromUtf8(def_.noun));
    adjustpopup(pop1);
    aftershown(count);
    endbuild();
    building_ = false;
    emit built(count);
}

void Ttablewindow::runaction(int i)
{
    if (i < 0 || size_t(i) >= def_.actions.size()) return;
    const tactiondef &a = def_.actions[size_t(i)];
    logline(QStringLiteral("Window ") + name + QStringLiteral(" action ") + QString::fromUtf8(a.caption));
    // a command for "the server" needs a row to tell which one when several are shown
    if (a.form != tactionform::row && crossmode && myhg->getmytserv().isEmpty()) {
        prompter().msgbox(QStringLiteral("Please select a row of the server first."), QStringLiteral("Info"));
        return;
    }
    switch (a.form) {
    case tactionform::row: {
        // the texts name the focused row; the commands go to every selected one
        const QString value = a.textcol >= 0 ? myhg->cell(a.textcol) : QString();
        const auto withvalue = [&value](const char *t) {
            return QString::fromUtf8(t).replace(QStringLiteral("%s"), value);
        };
        if (*a.confirm && !prompter().question(withvalue(a.confirm), QStringLiteral("Attention"))) return;
        if (myhg->docommand(QString::fromUtf8(a.command), a.keycol, a.col2)) {
            rebuildwhendone_ = true;
            donesuccess_ = withvalue(a.success);
            donesuccessonbar_ = a.successonbar;
        }
        return;
    }
    case tactionform::window: {
        if (*a.confirm && !prompter().question(QString::fromUtf8(a.confirm), QStringLiteral("Attention"))) return;
        const QString success = QString::fromUtf8(a.success);
        const bool ok = myperformcmd(QString::fromUtf8(a.command), a.successonbar ? QString() : success);
        if (ok && a.successonbar) topbar->display(success);
        if (ok && a.rebuild) buildcontent();
        return;
    }
    case tactionform::prompted: {
        const auto text = prompter().asktext(QString::fromUtf8(a.prompt), QString());
        if (!text) return;
        QString why;
        const QString key = a.keycol >= 0 ? myhg->cell(a.keycol) : QString();
        const QString tmpl = QString::fromUtf8(a.command);
        const auto cmd =
            a.keycol >= 0 ? filltemplate(tmpl, key, &*text, &why) : filltemplate(tmpl, *text, nullptr, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        const bool ok = myperformcmd(*cmd, QString::fromUtf8(a.success));
        if (ok && a.rebuild) buildcontent();
        return;
    }
    case tactionform::opens:
        if (windowhooks().startwindow) windowhooks().startwindow(a.opentag, mytserv(), mytcol(), myhg->cell(a.keycol));
        return;
    case tactionform::dialog: {
        const QString cls = chosendialog(a, [this](int col) { return myhg->cell(col); });
        const tdialogdef *d = dialogdef(cls);
        if (!d) {
            if (*a.nofit)
                prompter().msgbox(QString::fromUtf8(a.nofit), QStringLiteral("Attention"));
            else
                prompter().msgbox(QStringLiteral("There is no dialog for this kind of object"), QStringLiteral("Info"));
            return;
        }
        const QString p1 = a.keycol >= 0 ? myhg->cell(a.keycol) : QString();
        const QString p2 = a.col2 >= 0 ? myhg->cell(a.col2) : QString();
        QString composed;
        if (Teditform::showdialog(*d, p1, p2, QString(), this, &composed) != 1) return;
        if (d->route == troute::opener) {
            // the dialog's arguments become a row command, "%s" being each selected row's value
            QString args = composed.mid(qsizetype(qstrlen(d->command)));
            args.replace(QStringLiteral("%"), QStringLiteral("%%"));
            if (myhg->docommand(QString::fromUtf8(d->command) + args, a.keycol, -1)) rebuildwhendone_ = true;
            return;
        }
        buildcontent();
        return;
    }
    }
}

#include "speciallist.inc"

const tspecialwindow *specialwindow(int tag)
{
    for (const tspecialwindow *s : allspecials)
        if (s && s->tag == tag) return s;
    return nullptr;
}

std::vector<int> specialtags()
{
    std::vector<int> v;
    for (const tspecialwindow *s : allspecials)
        if (s) v.push_back(s->tag);
    return v;
}

void appendanswerrows(tgrid &grid, std::vector<tservref> &rowserv, const tgrid &part,
                      const std::vector<tservref> &partserv)
{
    for (int r = 0; r < part.rows(); ++r) {
        if (part.cols() < 3 || part.cell(2, r).isEmpty()) continue;
        grid.appendrow(part.row(r));
        rowserv.push_back(partserv[size_t(r)]);
    }
}

QWidget *opentablewindow(int tag, int colslot, const QString &serv, const QString &initsel)
{
    const ttabledef *def = tabledef(tag);
    const tspecialwindow *special = specialwindow(tag);
    if (!def && !special) return nullptr;
    if (colslot <= -2 && !catalogued(tag).cross) return nullptr;
    twindowhooks &h = windowhooks();
    if (!h.startwindow)
        h.startwindow = [](int t, const QString &s, int c, const QString &i) {
            return qobject_cast<Tjform *>(opentablewindow(t, c, s, i));
        };
    if (!h.related) h.related = [](int t) { return relatedwindows(t); };
    Tjtform *w = newinslot<Tjtform>([&] { return special ? special->make(def) : new Ttablewindow(*def); });
    if (w) w->setAttribute(Qt::WA_DeleteOnClose, false);
    return showontarget(w, serv, colslot, initsel);
}
