/*
 * Trend windows built from a ttrenddef: the constructor lays out selection lists and charts
 * according to sel and kind, localformshow fills the lists from server queries, and each click or
 * radio change runs buildcontent. buildcontent dispatches on kind to routines that fetch
 * fixed-size 365-slot records or a quarter-hour block with testcmd and feed Tmyline_f and
 * Thistdisp_f charts. Shared state ties these together: q365 holds one record per key row, lastcha
 * the row on the detail chart, lastkey the chosen process, perserver_ the per-server records
 * reused by the licensing list, and building_ blocks re-entry while a build runs. Free helpers
 * split process key lists, unpack the library's packed volume counts and add records up per day.
 */
#include "trendwindow.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "defs/windowcatalogue.h"
#include "histdisp.h"
#include "myline.h"
#include "series.h"
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <map>

namespace {
// The definition tables hold UTF-8 char strings; this turns them into QString.
QString qs(const char *s) { return QString::fromUtf8(s); }

// Node lists: the type beside the name, NAS nodes blue and servers green.
constexpr int typerole = Qt::UserRole + 1;
// Only the first non-blank character counts, case-insensitively: " nas" gives N and so
// tnodetype::nas, while an empty or unknown column gives other.
int nodetypeof(const QString &col)
{
    const QChar c = col.trimmed().isEmpty() ? QChar() : col.trimmed().at(0).toUpper();
    return c == u'C'   ? tnodetype::client
           : c == u'N' ? tnodetype::nas
           : c == u'S' ? tnodetype::server
                       : tnodetype::other;
}

// Shared by every selection list: fixed 190-pixel width and the common selected-item colours.
QListWidget *makelist(QWidget *parent, const QString &name)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(name);
    l->setFixedWidth(190);
    // the chosen entry on light yellow
    l->setStyleSheet(QStringLiteral("QListWidget::item:selected { background: #FFFFCC; color: black; }"));
    return l;
}
}  // namespace

// clang-format off
const std::array<tproclist, 6> proclists = {{
    {"miglist",     'M', "MIGRATION#",       ": Migration history : "},
    {"recllist",    'R', "RECLAMATION#",     ": Reclamation history : "},
    {"orecllist",   'O', "ORECLAMATION#",    ": Offsite reclamation history : "},
    {"stgbulist",   'S', "STGPOOL BACKUP#",  ": Storage pool backup history : "},
    {"protstglist", 'P', "PROTECT STGPOOL#", ": Protect storage pool history : "},
    {"otherlist",   0,   "",                 ": Other process history : "},
}};
// clang-format on

std::array<QStringList, 6> processentries(const QStringList &lines)
{
    // Slots follow proclists order; slot 5 gathers the lines without '#'.
    std::array<QStringList, 6> out;
    for (const QString &line : lines) {
        if (line.isEmpty()) continue;
        // A line without '#' goes to the other-process list with its first two characters dropped.
        const qsizetype hash = line.indexOf(u'#');
        if (hash < 0) {
            out[5] << line.mid(2);
            continue;
        }
        // The line's first character picks the list among the five lettered entries, and the entry
        // is the text after '#'; a line with '#' but no matching letter is dropped.
        for (size_t i = 0; i < 5; ++i) {
            if (line.at(0) != QLatin1Char(proclists[i].letter)) continue;
            QString entry = line.mid(hash + 1);
            // reclamations carry more after the pool
            if (proclists[i].letter == 'R' || proclists[i].letter == 'O') entry = entry.section(u' ', 0, 0);
            out[i] << entry;
        }
    }
    return out;
}

std::vector<tfloodpoint> floodpoints(const trec365 &scratch, const trec365 &priv)
{
    // Both records are compacted first and then paired slot by slot by index, so scratch slot i
    // meets packed value i.
    const trec365 s = compact365(scratch), p = compact365(priv);
    std::vector<tfloodpoint> out;
    for (int i = 0; i < s.nextfree; ++i) {
        // A missing or non-positive packed value skips the date. Otherwise it is split by 65536:
        // 196613 (3 * 65536 + 5) gives 5 and 3, stored with the scratch count and date.
        const int32_t v = i < p.nextfree ? p.dat[size_t(i)] : 0;
        if (v <= 0) continue;
        out.push_back({s.dt[size_t(i)], s.dat[size_t(i)], v % 65536, v / 65536});
    }
    return out;
}

std::vector<std::pair<double, qint64>> summedpoints(std::span<const trec365> records)
{
    // Maps a whole day to its position in out, so output follows the order in which days first
    // appear and is not sorted.
    std::map<qint64, size_t> index;
    std::vector<std::pair<double, qint64>> out;
    for (const trec365 &r : records) {
        qint64 prevday = std::numeric_limits<qint64>::min();
        for (int i = 0; i < slots365; ++i) {
            const double dt = r.dt[size_t(i)];
            // Only the first slot of each day in a record counts, and only if its date and value
            // are positive; prevday advances even when that slot is skipped, so later slots of the
            // same day never count.
            const qint64 day = qint64(std::trunc(dt));
            const bool counts = dt > 0 && r.dat[size_t(i)] > 0 && day != prevday;
            prevday = day;
            if (!counts) continue;
            // Totals for the same day add up across records: day 100 with 5 in one record and 7 in
            // another gives (100.0, 12). The sum is qint64, and callers clamp it to INT32_MAX.
            auto [it, isnew] = index.try_emplace(day, out.size());
            if (isnew) out.emplace_back(double(day), 0);
            out[it->second].second += r.dat[size_t(i)];
        }
    }
    return out;
}

// The class name comes from the window catalogue entry for the tag, with Ttrend_f as the fallback.
Ttrendwindow::Ttrendwindow(const ttrenddef &def, const QString &caption, QWidget *parent)
    : Tjgform(def.tag, caption, QString::fromUtf8(formdescriptor(def.tag) ? formdescriptor(def.tag)->cls : "Ttrend_f"),
              parent),
      def_(def)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    bodylayout->addLayout(row, 1);
    // keyindex windows: one pool list for vaulting, or six headed process lists whose clicks all
    // go through chooseprocess with their index.
    if (def.sel == ttrenddef::keyindex) {
        auto *col = new QVBoxLayout;
        const bool process = QByteArray(def.listsql) == "P_";
        static const char *const heads[] = {"Migration",           "Reclamation",          "Offsite reclamation",
                                            "Storage pool backup", "Protect storage pool", "Other processes"};
        for (int i = 0; i < (process ? 6 : 1); ++i) {
            if (process) col->addWidget(new QLabel(QString::fromLatin1(heads[i]), body));
            auto *l = makelist(body, process ? qs(proclists[size_t(i)].name) : QStringLiteral("poollist"));
            col->addWidget(l, 1);
            keylists.push_back(l);
            connect(l, &QListWidget::itemClicked, this, [this, i] { chooseprocess(i); });
        }
        row->addLayout(col);
    } else if (def.sel != ttrenddef::none) {
        auto *col = new QVBoxLayout;
        const bool nodes =
            def.sel == ttrenddef::nodes || def.sel == ttrenddef::filespace || def.sel == ttrenddef::nodepool;
        selectlist = makelist(body, nodes                             ? QStringLiteral("nodelist")
                                    : def.kind == ttrenddef::schedule ? QStringLiteral("schedlist")
                                                                      : QStringLiteral("selectlist"));
        if (def.kind == ttrenddef::schedule)
            selectlist->setStyleSheet(
                QStringLiteral("QListWidget { background: #FFFFCC; } "
                               "QListWidget::item:selected { background: #CCCCFF; color: black; }"));
        col->addWidget(selectlist, 1);
        if (def.sel == ttrenddef::filespace || def.sel == ttrenddef::nodepool) {
            fisplist = makelist(body, def.sel == ttrenddef::filespace ? QStringLiteral("fisplist")
                                                                      : QStringLiteral("poollist"));
            col->addWidget(fisplist, 1);
        }
        row->addLayout(col);
        // A node click in a filespace window first refills the file space list, and fillselect
        // then builds; other windows build at once.
        connect(selectlist, &QListWidget::itemClicked, this, [this] {
            if (def_.sel == ttrenddef::filespace) {
                fillselect();
                return;
            }
            buildcontent();
        });
        if (fisplist) connect(fisplist, &QListWidget::itemClicked, this, [this] { buildcontent(); });
    }
    // Overview windows: one mini chart per key row (none for nodepool), each opening its row on
    // the detail chart when clicked, and the detail display beside them.
    if (def.kind == ttrenddef::overview) {
        const bool minis = def.sel != ttrenddef::nodepool;
        if (minis) {
            auto *col = new QVBoxLayout;
            col->setSpacing(2);
            for (size_t i = 0; i < def.keys.size(); ++i) {
                // the library's packed private volumes have no chart of their own
                auto *m = new Tmyline_f(body);
                m->setObjectName(QStringLiteral("minic%1").arg(i + 1));
                m->setMinimumHeight(70);
                m->pbmain->setProperty("tag", int(i));
                connect(m, &Tmyline_f::clicked, this, [this, i] { fillmaxichart(int(i)); });
                col->addWidget(m, 1);
                minic.push_back(m);
            }
            auto *holder = new QWidget(body);
            holder->setLayout(col);
            holder->setFixedWidth(330);
            row->addWidget(holder);
        }
        q365.resize(def.keys.size());
        hd = new Thistdisp_f(body);
        detail = hd;
        row->addWidget(hd, 1);
        // A separate large chart exists only when a flood row exists; fillmaxichart swaps it with
        // the detail display.
        if (std::any_of(def.keys.begin(), def.keys.end(), [](const tkeyrow &k) { return k.flood; })) {
            mlmax = new Tmyline_f(body);
            mlmax->setObjectName(QStringLiteral("mlmax"));
            mlmax->hide();
            row->addWidget(mlmax, 1);
        }
        // Height grows 95 pixels per key row: 7 rows give 745, while 3 rows give 365 and are
        // raised to 520.
        resize(1200, std::max(520, int(def.keys.size()) * 95 + 80));
    } else {
        if (def.kind == ttrenddef::licensing) {
            auto *left = new QVBoxLayout;
            servlist = makelist(body, QStringLiteral("servlist"));
            left->addWidget(servlist, 1);
            auto *all = new QPushButton(QStringLiteral("Select all"), body);
            auto *none = new QPushButton(QStringLiteral("Deselect all"), body);
            left->addWidget(all);
            left->addWidget(none);
            row->addLayout(left);
            // Each check change raises itemChanged, which redraws through drawlicensing since
            // building_ is false here; checkall then redraws once more.
            auto checkall = [this](bool on) {
                for (int i = 0; i < servlist->count(); ++i)
                    servlist->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
                drawlicensing();
            };
            connect(all, &QPushButton::clicked, this, [checkall] { checkall(true); });
            connect(none, &QPushButton::clicked, this, [checkall] { checkall(false); });
            connect(servlist, &QListWidget::itemChanged, this, [this] {
                if (!building_) drawlicensing();
            });
        }
        auto *col = new QVBoxLayout;
        if (!def.radios.empty()) {
            auto *bar = new QHBoxLayout;
            auto *group = new QButtonGroup(this);
            for (const tradiokey &r : def.radios) {
                auto *b = new QRadioButton(qs(r.text), body);
                group->addButton(b);
                radios.push_back(b);
                bar->addWidget(b);
                // The front radio is checked before ml exists, and the !ml test keeps that first
                // toggle from building. Quarter-hour windows only redraw the cached block; the
                // others fetch again.
                connect(b, &QRadioButton::toggled, this, [this](bool on) {
                    if (!on || building_ || !ml) return;
                    if (def_.kind == ttrenddef::quarterhour)
                        drawqh();
                    else
                        buildcontent();
                });
            }
            radios.front()->setChecked(true);
            bar->addStretch(1);
            col->addLayout(bar);
        }
        ml = new Tmyline_f(body);
        ml->setObjectName(QStringLiteral("ml"));
        // The same chart is also kept in the base form's line member, as hd is kept in detail
        // above.
        line = ml;
        col->addWidget(ml, 1);
        row->addLayout(col, 1);
        resize(1100, 560);
    }
}

// Returns the key for row i, or an empty string when nothing is chosen; fetchseries treats an
// empty key as a failed fetch.
QString Ttrendwindow::keyof(int i) const
{
    const QString base = qs(def_.keys[size_t(i)].key);
    if (def_.sel == ttrenddef::none) return base;
    if (def_.sel == ttrenddef::keyindex) {
        // Process windows stay empty until chooseprocess has set lastkey.
        if (keylists.size() > 1) return lastkey.isEmpty() ? QString() : base + lastkey;
        const QListWidgetItem *v = keylists.front()->currentItem();
        return v ? base + v->text() : QString();
    }
    const QListWidgetItem *a = selectlist ? selectlist->currentItem() : nullptr;
    if (!a) return {};
    if (fisplist) {
        const QListWidgetItem *b = fisplist->currentItem();
        if (!b) return {};
        return base + a->text() + u'#' + b->text();
    }
    return base + a->text();
}

// Resetting lastcha makes the next build show the first row on the detail chart.
void Ttrendwindow::localformshow()
{
    lastcha = 0;
    if (!keylists.empty()) fillkeylists();
    if (!selectlist) return;
    tgrid g;
    mydocmd(QStringLiteral("S"), qs(def_.listsql), QString(), QString(), QString(), g);
    selectlist->clear();
    for (int r = 0; r < g.rows(); ++r) {
        QString name = g.cell(0, r).trimmed();
        // Schedule entries become domain#schedule, the form keyof appends to ev_.
        if (def_.kind == ttrenddef::schedule) name += u'#' + g.cell(1, r).trimmed();
        if (name.isEmpty()) continue;
        auto *it = new QListWidgetItem(name, selectlist);
        if (def_.sel == ttrenddef::nodes) {
            const int t = nodetypeof(g.cell(1, r));
            it->setData(typerole, t);
            if (t == tnodetype::nas) it->setForeground(Qt::blue);
            if (t == tnodetype::server) it->setForeground(QColor(0, 0x80, 0));
        }
    }
    // The first row is chosen unless initselect matches an entry, where the last match wins; plain
    // list windows ignore initselect.
    int pick = selectlist->count() > 0 ? 0 : -1;
    if (!initselect.isEmpty() && def_.sel != ttrenddef::list)
        for (int i = 0; i < selectlist->count(); ++i)
            if (selectlist->item(i)->text() == initselect) pick = i;
    selectlist->setCurrentRow(pick);
    if (def_.sel == ttrenddef::nodepool) {
        tgrid p;
        mydocmd(QStringLiteral("S"), QStringLiteral("select stgpool_name from stgpools order by stgpool_name"),
                QString(), QString(), QString(), p);
        fisplist->clear();
        for (int r = 0; r < p.rows(); ++r)
            if (!p.cell(0, r).trimmed().isEmpty()) fisplist->addItem(p.cell(0, r).trimmed());
        fisplist->setCurrentRow(fisplist->count() > 0 ? 0 : -1);
    }
    if (def_.sel == ttrenddef::filespace) fillselect();
}

// The lists from the collector's key index: the vaulting window's pools (the
// text after the first "_" of each key), or the process lists.
void Ttrendwindow::fillkeylists()
{
    tgrid g;
    // The answer's first cell holds the matching keys, one per line.
    mydocmd(QStringLiteral("U"), QStringLiteral("I"), QStringLiteral("A"), qs(def_.listsql), QString(), g);
    const QStringList lines = g.rows() > 0 ? g.cell(0, 0).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    for (QListWidget *l : keylists) l->clear();
    if (keylists.size() == 1) {
        for (const QString &line : lines) keylists.front()->addItem(line.section(u'_', 1));
        keylists.front()->setCurrentRow(keylists.front()->count() > 0 ? 0 : -1);
        return;
    }
    const std::array<QStringList, 6> entries = processentries(lines);
    // With more than one list there are exactly six, matching the six slots of processentries.
    for (size_t i = 0; i < entries.size(); ++i) keylists[i]->addItems(entries[i]);
}

// An entry chosen in process list i (or the vaulting pool list): the others
// lose their choice, the series of the process are built.
void Ttrendwindow::chooseprocess(int i)
{
    // The vaulting pool list needs no key bookkeeping; keyof reads its current item directly.
    if (keylists.size() == 1) {
        buildcontent();
        return;
    }
    const QListWidgetItem *it = keylists[size_t(i)]->currentItem();
    if (!it) return;
    // Clearing the other lists keeps a single process chosen across the six.
    for (size_t k = 0; k < keylists.size(); ++k)
        if (int(k) != i) keylists[k]->setCurrentRow(-1);
    // lastkey is the list's key head plus the entry, which keyof appends to each row prefix.
    lastkey = qs(proclists[size_t(i)].keyhead) + it->text();
    lastcha = 0;
    buildcontent();
    setWindowTitle(mytserv() + qs(proclists[size_t(i)].caption) + it->text());
}

// The file spaces of the chosen node, the first chosen, and a build.
void Ttrendwindow::fillselect()
{
    fisplist->clear();
    const QListWidgetItem *n = selectlist->currentItem();
    if (n) {
        QString why;
        // The node name is quoted for the SQL text; if quoting fails, the reason is shown and the
        // file space list stays empty.
        if (const std::optional<QString> node = sqlstring(n->text(), &why)) {
            tgrid g;
            mydocmd(QStringLiteral("S"),
                    QStringLiteral("select filespace_name from filespaces where node_name=%1 order by filespace_name")
                        .arg(*node),
                    QString(), QString(), QString(), g);
            for (int r = 0; r < g.rows(); ++r)
                if (!g.cell(0, r).trimmed().isEmpty()) fisplist->addItem(g.cell(0, r).trimmed());
        } else {
            prompter().msgbox(why, QStringLiteral("Error"));
        }
    }
    fisplist->setCurrentRow(fisplist->count() > 0 ? 0 : -1);
    // During localformshow the window is not yet on screen, so no build happens from here.
    if (onscreen) buildcontent();
}

bool Ttrendwindow::fetchseries(const QString &key, trec365 &rec, const QString &server)
{
    // rec is only overwritten on a successful fetch.
    if (key.isEmpty()) return false;
    QByteArray buf;
    int rc = 0;
    gettingdata = true;
    // one byte more than a series: a longer answer is not one
    const int n = testcmd(QStringLiteral("X"), QStringLiteral("D"), key, QString(), QString(),
                          server.isEmpty() ? mytserv() : server, treceiver(buf, rec365size + 1), mytcol(), rc, this);
    gettingdata = false;
    lastrc = rc;
    if (n != rec365size) return false;
    const std::optional<trec365> r = trec365::decode(buf);
    if (!r) return false;
    rec = *r;
    return true;
}

void Ttrendwindow::buildcontent()
{
    // building_ stops re-entry from signals raised while widgets are refilled, such as itemChanged
    // when the server list is rebuilt.
    if (building_) return;
    building_ = true;
    startbuild();
    switch (def_.kind) {
    case ttrenddef::overview: buildoverview(); break;
    case ttrenddef::perserver:
    case ttrenddef::summed: buildmulti(); break;
    case ttrenddef::licensing: buildmulti(); break;
    case ttrenddef::quarterhour: buildqh(); break;
    case ttrenddef::schedule: buildschedule(); break;
    }
    endbuild();
    building_ = false;
}

void Ttrendwindow::applynodetype()
{
    if (def_.sel != ttrenddef::nodes) return;
    const QListWidgetItem *it = selectlist->currentItem();
    // Without a chosen node the type falls back to other.
    nodetype = it ? it->data(typerole).toInt() : tnodetype::other;
    for (size_t i = 0; i < minic.size(); ++i) {
        const int types = def_.keys[i].types;
        minic[i]->setVisible(types == 0 || (types & (1 << nodetype)));
    }
}

void Ttrendwindow::buildoverview()
{
    // A process always opens on its first series.
    if (keylists.size() > 1) lastcha = 0;  // a process shows its first series
    for (size_t i = 0; i < minic.size(); ++i) {
        minic[i]->init(false, def_.keys[i].flood);
        minic[i]->title = qs(def_.keys[i].title);
        minic[i]->clear();
    }
    applynodetype();
    // Nothing chosen: the mini charts were just cleared and stay empty.
    if (keyof(0).isEmpty()) return;  // nothing chosen: the charts stay empty
    for (size_t i = 0; i < q365.size(); ++i) {
        fetchseries(keyof(int(i)), q365[i]);
        // Flood rows are skipped here because they need the previous row's record, which is only
        // complete after the loop; nodepool windows have no mini charts at all.
        if (i >= minic.size() || def_.keys[i].flood) continue;
        for (const tminipoint &p : minipoints(q365[i], def_.keys[i].mb))
            minic[i]->add(QStringLiteral("dummy"), p.value, p.dt);
        minic[i]->shownow();
    }
    for (size_t i = 0; i < minic.size(); ++i)
        if (def_.keys[i].flood && i > 0) fillflood(minic[i], int(i));
    // The remembered detail row is clamped into range: lastcha 5 with 3 rows shows row 2.
    fillmaxichart(std::clamp(lastcha, 0, int(q365.size()) - 1));
}

void Ttrendwindow::fillflood(Tmyline_f *l, int row)
{
    // The large chart gets the first flag, the mini chart does not.
    l->init(l == mlmax, true);
    l->title = qs(def_.keys[size_t(row)].title);
    for (const tfloodpoint &p : floodpoints(q365[size_t(row - 1)], q365[size_t(row)])) {
        // The three lines stack: scratch 10, DB backup 2 and data 30 plot at 10, 12 and 42.
        l->add(QStringLiteral("Scratch"), p.scratch, p.dt);
        l->add(QStringLiteral("DB backup"), p.scratch + p.dbbackup, p.dt);
        l->add(QStringLiteral("Data"), p.scratch + p.dbbackup + p.data, p.dt);
    }
    l->shownow();
}

void Ttrendwindow::fillmaxichart(int ind)
{
    if (ind < 0 || ind >= int(q365.size())) return;
    const tkeyrow &k = def_.keys[size_t(ind)];
    // Remembered so that the next build reopens this row.
    lastcha = ind;
    // A flood row swaps the detail display for the large stacked chart; row 0 never does, since it
    // has no row before it.
    if (k.flood && mlmax && ind > 0) {
        hd->hide();
        mlmax->show();
        fillflood(mlmax, ind);
        return;
    }
    if (mlmax) mlmax->hide();
    hd->show();
    hd->fillmaxichart(q365[size_t(ind)], k.mb, qs(k.detail ? k.detail : k.title));
}

void Ttrendwindow::buildmulti()
{
    ml->init(true, false);
    ml->ylabel = QStringLiteral("Gigabytes");
    tgrid g;
    // The server names arrive as the cells of the answer's first row.
    mydocmd(QStringLiteral("L"), QString(), QString(), QString(), QString(), g);
    QStringList servers;
    for (int c = 0; g.rows() > 0 && c < g.cellsinrow(0); ++c)
        if (!g.cell(c, 0).trimmed().isEmpty()) servers << g.cell(c, 0).trimmed();
    QString key = def_.keys.empty() ? QString() : qs(def_.keys[0].key);
    // A checked radio's key replaces the first key row's key.
    for (size_t i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked()) key = qs(def_.radios[i].key);
    std::vector<trec365> recs;
    perserver_.clear();
    for (const QString &s : servers) {
        trec365 r;
        if (!fetchseries(key, r, s)) continue;
        perserver_.emplace_back(s, r);
        if (def_.kind == ttrenddef::perserver)
            for (const tminipoint &p : minipoints(r, false)) ml->add(s, def_.perk ? p.value / 1024 : p.value, p.dt);
        recs.push_back(r);
    }
    if (def_.kind == ttrenddef::summed)
        for (const auto &[day, total] : summedpoints(recs))
            ml->add(QStringLiteral("dummy"), int32_t(std::min<qint64>(def_.perk ? total / 1024 : total, INT32_MAX)),
                    day);
    // Licensing rebuilds the server list with every server checked while building_ is still set,
    // so itemChanged does not redraw each item, and draws once.
    if (def_.kind == ttrenddef::licensing) {
        servlist->clear();
        for (const auto &[name, r] : perserver_) {
            auto *it = new QListWidgetItem(name, servlist);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Checked);
        }
        drawlicensing();
        return;
    }
    ml->shownow();
}

// The sum over the servers checked in the list, from the records of the last build.
void Ttrendwindow::drawlicensing()
{
    ml->init(true, false);
    ml->ylabel = QStringLiteral("Gigabytes");
    std::vector<trec365> recs;
    // Rows of servlist match perserver_ by index because both were filled in the same order.
    for (int i = 0; i < servlist->count() && i < int(perserver_.size()); ++i)
        if (servlist->item(i)->checkState() == Qt::Checked) recs.push_back(perserver_[size_t(i)].second);
    for (const auto &[day, total] : summedpoints(recs))
        ml->add(QStringLiteral("dummy"), int32_t(std::min<qint64>(total, INT32_MAX)), day);
    ml->shownow();
}

void Ttrendwindow::buildschedule()
{
    ml->init(true, false);
    ml->ylabel = qs(def_.ylabel);
    // Only overview windows size q365 in the constructor, so the schedule window makes room for
    // its one record here.
    if (q365.empty()) q365.resize(1);
    const QString key = keyof(0);
    if (key.isEmpty()) {
        ml->clear();
        return;
    }
    fetchseries(key, q365[0]);
    int count = 0;
    // every dated day, 0 percent too
    for (int slot : tringwalk::forward(q365[0])) {
        ml->add(QStringLiteral("series0"), q365[0].dat[size_t(slot)], q365[0].dt[size_t(slot)]);
        ++count;
    }
    ml->shownow();
    checkforpoints(count);
}

void Ttrendwindow::buildqh()
{
    QByteArray buf;
    int rc = 0;
    gettingdata = true;
    const int n = testcmd(QStringLiteral("X"), QStringLiteral("A"), QString(), QString(), QString(), mytserv(),
                          treceiver(buf, qhblocksize + 1), mytcol(), rc, this);
    gettingdata = false;
    lastrc = rc;
    // qh is replaced only by a full-size block that decodes, otherwise the previous block is drawn
    // again.
    if (n == qhblocksize)
        if (std::unique_ptr<tqhblock> b = tqhblock::decode(buf)) qh = std::move(b);
    drawqh();
}

void Ttrendwindow::drawqh()
{
    // Pool windows after their first draw save the chart's selection and restore it after
    // redrawing, so a radio switch keeps the user's chosen lines.
    const bool keep = def_.gauge == ttrenddef::pools && !firstqh_;
    if (keep) ml->saveselection();
    ml->init(true, false);
    ml->ylabel = qs(def_.ylabel);
    if (def_.gauge == ttrenddef::pools) ml->setyscale(100);
    const bool migratable = !radios.empty() && radios.front()->isChecked();
    if (qh) {
        for (int slot : tringwalk::forward(*qh)) {
            const tqhsample &s = qh->samples[size_t(slot)];
            switch (def_.gauge) {
            case ttrenddef::sessions: ml->add(qs(def_.linename), s.sessions, s.time); break;
            case ttrenddef::logpct: ml->add(qs(def_.linename), s.logpct, s.time); break;
            case ttrenddef::archlogpct: ml->add(qs(def_.linename), s.archlogpct, s.time); break;
            case ttrenddef::pools:
                for (size_t i = 0; i < qh->pools.size(); ++i)
                    if (!qh->pools[i].isEmpty()) ml->add(qh->pools[i], migratable ? s.migr[i] : s.util[i], s.time);
                break;
            }
        }
    }
    ml->shownow();
    if (keep) ml->reloadselection();
    firstqh_ = false;
}

QString Ttrendwindow::getprinthead() const
{
    if (def_.kind != ttrenddef::overview) return Tjgform::getprinthead();
    // The server name, the definition's heading and the current choices: a node window gives
    // server + " - 2 year activity history for node " + node name.
    QString head = mytserv() + qs(def_.printhead);
    if (selectlist && selectlist->currentItem()) head += selectlist->currentItem()->text();
    if (fisplist && fisplist->currentItem()) head += QStringLiteral(" - ") + fisplist->currentItem()->text();
    if (keylists.size() == 1 && keylists.front()->currentItem()) head += keylists.front()->currentItem()->text();
    if (keylists.size() > 1) head += lastkey;
    return head;
}

std::vector<Tjgform::tprintitem> Ttrendwindow::printitems()
{
    if (def_.kind != ttrenddef::overview) return Tjgform::printitems();
    std::vector<tprintitem> out;
    // Only mini charts with a non-zero print position that are visible print, so rows hidden for
    // the node type are left out.
    for (size_t i = 0; i < minic.size(); ++i)
        if (def_.keys[i].printpos != 0 && minic[i]->isVisible()) out.push_back({minic[i], def_.keys[i].printpos});
    // The detail chart prints at detailpos, as the large flood chart when that one is showing.
    out.push_back({mlmax && mlmax->isVisible() ? static_cast<QWidget *>(mlmax) : hd, def_.detailpos});
    return out;
}

Tjform *opentrendwindow(int id, bool, const QString &serv, int col, const QString &initsel)
{
    // Both a definition and a catalogue entry are needed, otherwise no window opens; the shift
    // argument is unused.
    const ttrenddef *def = trenddef(id);
    const tformdescriptor *fd = formdescriptor(id);
    if (!def || !fd) return nullptr;
    return showontarget(newinslot<Ttrendwindow>([&] { return new Ttrendwindow(*def, QString::fromUtf8(fd->caption)); }),
                        serv, col, initsel);
}
