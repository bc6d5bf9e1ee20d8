/*
 * Runs the frame that shows a header grid with its filter bar, advanced-filter panel, column
 * chooser and per-row commands. Rows handed to setrows wait in pending_ until adjustgrid installs
 * them in the tgridmodel. Every later sort or filter goes through rebuild, which computes order,
 * match flags and visible rows either inline or, for large grids, on a separate thread while a
 * local event loop keeps painting and busy_ blocks input. Column widths and visibility live in
 * colw and colonoff, are reapplied after each model reset and are stored as binary registry
 * records. Presses are hit-tested on press and acted on at release, and docommand runs a command
 * template per selected row on a shared pool, posting results back to the user-interface thread.
 */
#include "headgrid.h"
#include "core/ask.h"
#include "core/debuglog.h"
#include "core/formatsettings.h"
#include "core/multiserver.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "core/registry.h"
#include "core/request.h"
#include "defs/cellbindings.h"
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRunnable>
#include <QScrollBar>
#include <QTableView>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtEndian>
#include <array>
#include <atomic>
#include <exception>

namespace {
// Each stored width takes two bytes, so a width record is exactly 202 bytes.
constexpr int widthslots = 101;
// The shortest visibility record initcols accepts and savecolinfo writes.
constexpr int oldvisibility = 36;

// One pool for every Theadgrid_f of the process: at most 51 row-command
// threads run; a further batch waits for one to end instead of being lost.
QThreadPool &cmdpool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;  // lives as long as the process
        p->setMaxThreadCount(cmdthreadslots);
        // Idle pool threads end after 30 seconds.
        p->setExpiryTimeout(30000);
        return p;
    }();
    return *pool;
}
// The pool hands out at most as many threads as there are slots, so a
// running batch always finds one.
tthreadslots &cmdslots()
{
    static tthreadslots taken(cmdthreadslots);
    return taken;
}

tcmdoutcome runonserver(const QString &cmd, const QString &server, int col)
{
    tgrid g;
    int rc = 0;
    testcmd(QStringLiteral("C"), cmd, QString(), QString(), QString(), server, g, col, rc, nullptr, 60);
    // rc 0 counts as success. The first cell of the reply, with credentials masked, is the answer
    // shown when a command fails.
    return {rc == 0, maskcredentials(g.cell(0, 0))};
}

// Runs on the user-interface thread.
void post(std::function<void()> f)
{
    // The queued call runs on the thread of the application object. Without an application
    // instance the function is dropped.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

const char *helptext = "1. Select the column to use for filtering.\n"
                       "2. Enter a mask, possible patterns :\n"
                       "    abc    *abc    abc*    *abc*  or blank to include these rows\n"
                       "   -abc    -*abc  -abc*   -*abc*  to exclude these rows\n"
                       "3. Click \"Filter now\"";
}  // namespace

Theadgrid_f::Theadgrid_f(QWidget *parent, theadgridowner *owner) : QFrame(parent), myparent(owner)
{
    model_ = new tgridmodel(this);
    localgrid = new QTableView(this);
    localgrid->setObjectName(QStringLiteral("localgrid"));
    localgrid->setModel(model_);
    delegate_ = new tgriddelegate(model_, this);
    // Colours come from the owning window. Without an owner, the delegate keeps its own default.
    delegate_->gethgcolor = [this](int c, int r, QColor d) { return myparent ? myparent->gethgcolor(c, r, d) : d; };
    localgrid->setItemDelegate(delegate_);
    localgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    localgrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    localgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    localgrid->setShowGrid(true);
    localgrid->setWordWrap(false);
    localgrid->verticalHeader()->hide();
    localgrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    localgrid->verticalHeader()->setMinimumSectionSize(18);
    localgrid->verticalHeader()->setDefaultSectionSize(18);
    localgrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    header = localgrid->horizontalHeader();
    header->setObjectName(QStringLiteral("header"));
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(0);
    // The viewport filter receives mouse and wheel events, and the view's own filter receives key
    // presses.
    localgrid->viewport()->installEventFilter(this);
    localgrid->installEventFilter(this);

    connect(header, &QHeaderView::sectionClicked, this, &Theadgrid_f::sortclick);
    connect(header, &QHeaderView::sectionResized, this, [this](int c, int, int w) {
        // Resizes made by applywidths (settingwidths_) are ignored, and so are widths of 10 or
        // less, which include sections being hidden. Neither overwrites a remembered width or
        // triggers a save.
        if (settingwidths_ || c < 0 || c >= int(colw.size()) || w <= 10) return;
        widthdragged(c, w);
    });
    // A reset forgets the header's sections: give them back their widths.
    connect(model_, &QAbstractItemModel::modelReset, this, &Theadgrid_f::applywidths);
    connect(localgrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const auto rows = selectedrows();
        // sel1 and sel2 are the first and last selected view rows. With a non-contiguous
        // selection, rows between them may be unselected.
        sel1 = rows.empty() ? -1 : rows.front();
        sel2 = rows.empty() ? -1 : rows.back();
        setstatlabel();
    });

    buildbar();
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(localgrid, 1);
    lay->addWidget(helplabel);
    lay->addWidget(advpanel);
    lay->addWidget(colpanel);
    auto *bar = new QWidget(this);
    bar_ = bar;
    auto *bl = new QHBoxLayout(bar);
    bl->setContentsMargins(2, 2, 2, 2);
    bl->addWidget(filtercol);
    bl->addWidget(filtermask);
    bl->addWidget(filterbut);
    bl->addWidget(definebut);
    bl->addWidget(clearbut);
    bl->addWidget(advbut);
    bl->addWidget(helpbut);
    bl->addWidget(colsbut);
    bl->addWidget(statlabel, 1);
    lay->addWidget(bar);
    setstatlabel();
}

Theadgrid_f::~Theadgrid_f() = default;

void Theadgrid_f::buildbar()
{
    filtercol = new QComboBox(this);
    filtermask = new QLineEdit(this);
    filtermask->setObjectName(QStringLiteral("filtermask"));
    filterbut = new QPushButton(QStringLiteral("Filter now"), this);
    advbut = new QPushButton(QStringLiteral("Advanced"), this);
    definebut = new QPushButton(QStringLiteral("Define..."), this);
    clearbut = new QPushButton(QStringLiteral("Clear filtering"), this);
    helpbut = new QPushButton(QStringLiteral("?"), this);
    colsbut = new QPushButton(QStringLiteral("Columns..."), this);
    statlabel = new QLabel(this);
    definebut->hide();
    clearbut->hide();

    helplabel = new QLabel(QString::fromLatin1(helptext), this);
    helplabel->setAutoFillBackground(true);
    helplabel->hide();
    helplabel->installEventFilter(this);

    advpanel = new QFrame(this);
    advpanel->setFrameShape(QFrame::StyledPanel);
    auto *al = new QVBoxLayout(advpanel);
    al->addWidget(new QLabel(QStringLiteral("Advanced filtering"), advpanel));
    advcol1 = new QComboBox(advpanel);
    advcol2 = new QComboBox(advpanel);
    advmask1 = new QLineEdit(advpanel);
    advmask2 = new QLineEdit(advpanel);
    andbut = new QRadioButton(QStringLiteral("AND"), advpanel);
    orbut = new QRadioButton(QStringLiteral("OR"), advpanel);
    andbut->setChecked(true);
    auto *r1 = new QHBoxLayout;
    r1->addWidget(advcol1);
    r1->addWidget(advmask1);
    auto *r2 = new QHBoxLayout;
    r2->addWidget(andbut);
    r2->addWidget(orbut);
    auto *r3 = new QHBoxLayout;
    r3->addWidget(advcol2);
    r3->addWidget(advmask2);
    advmsg = new QLabel(advpanel);
    auto *advfilterbut = new QPushButton(QStringLiteral("Filter now"), advpanel);
    al->addLayout(r1);
    al->addLayout(r2);
    al->addLayout(r3);
    al->addWidget(advmsg);
    al->addWidget(advfilterbut);
    advpanel->hide();

    colpanel = new QFrame(this);
    colpanel->setFrameShape(QFrame::StyledPanel);
    auto *cl = new QVBoxLayout(colpanel);
    auto *ct = new QHBoxLayout;
    ct->addWidget(new QLabel(QStringLiteral("Select the columns to display"), colpanel), 1);
    auto *closebut = new QPushButton(QStringLiteral("X"), colpanel);
    ct->addWidget(closebut);
    collist = new QListWidget(colpanel);
    cl->addLayout(ct);
    cl->addWidget(collist);
    colpanel->hide();

    connect(filterbut, &QPushButton::clicked, this, &Theadgrid_f::dofilter);
    connect(filtermask, &QLineEdit::returnPressed, this, &Theadgrid_f::dofilter);
    // Choosing "No filtering" filters at once, which shows every row again. Other columns wait for
    // "Filter now" or Return.
    connect(filtercol, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && filtercol->itemData(i).toInt() == nofiltering) dofilter();
    });
    connect(advbut, &QPushButton::clicked, this, [this] {
        advfilter = !advfilter;
        advbut->setText(advfilter ? QStringLiteral("Simple") : QStringLiteral("Advanced"));
        // The simple controls and the advanced buttons swap visibility. Leaving advanced mode also
        // closes the panel.
        for (QWidget *w :
             {static_cast<QWidget *>(filtercol), static_cast<QWidget *>(filtermask), static_cast<QWidget *>(filterbut)})
            w->setVisible(!advfilter);
        definebut->setVisible(advfilter);
        clearbut->setVisible(advfilter);
        if (!advfilter) advpanel->hide();
    });
    connect(definebut, &QPushButton::clicked, this, [this] {
        advmsg->clear();
        advpanel->setVisible(!advpanel->isVisible());
    });
    connect(advfilterbut, &QPushButton::clicked, this, [this] {
        // Both masks must be filled in. An empty mask would otherwise be an exact test for empty
        // cells.
        if (advmask1->text().isEmpty() || advmask2->text().isEmpty()) {
            advmsg->setText(QStringLiteral("You must specify both patterns"));
            return;
        }
        advpanel->hide();
        dofilter();
    });
    connect(clearbut, &QPushButton::clicked, this, [this] {
        // With signals blocked, resetting the combo does not call dofilter itself. advbut's own
        // handler leaves advanced mode, and then a single dofilter runs on the simple, unfiltered
        // settings.
        const QSignalBlocker b(filtercol);
        filtercol->setCurrentIndex(0);
        advpanel->hide();
        if (advfilter) advbut->click();
        dofilter();
    });
    connect(helpbut, &QPushButton::clicked, this, [this] { helplabel->setVisible(!helplabel->isVisible()); });
    connect(colsbut, &QPushButton::clicked, this, [this] { colpanel->setVisible(!colpanel->isVisible()); });
    connect(closebut, &QPushButton::clicked, this, &Theadgrid_f::columnschosen);
}

void Theadgrid_f::setcolumns(std::vector<tgridcolumn> cols)
{
    // Widths start from the column definitions with every column visible. initcols later overlays
    // the stored layout.
    colw.clear();
    for (const auto &c : cols) colw.push_back(c.width);
    colonoff.assign(cols.size(), true);
    model_->setcolumns(std::move(cols));
    fillfilterlists();
}

QString Theadgrid_f::layoutname(int wintag, const char *suffix) const
{
    // Example: wintag 12, frametag 3 and "_cols5" give the key "123_cols5".
    return QString::number(wintag) + QString::number(frametag) + QLatin1String(suffix);
}

void Theadgrid_f::initcols(int wintag)
{
    wintag_ = wintag;
    const bool cross = myparent && myparent->crosscapable();
    // The default sort column is headertag, shifted one to the right when the owner can show the
    // cross-server column.
    sortcol = (cross ? 1 : 0) + headertag;
    const auto &cols = model_->columns();
    const size_t n = cols.size();
    colw.resize(n);
    for (size_t c = 0; c < n; ++c) colw[c] = cols[c].width;
    colonoff.assign(n, true);

    tregistry &reg = store ? *store : registry();
    if (reg.isopen()) {
        if (auto b = reg.readbinary(layoutname(wintag, "_cols5"))) {
            // Only a record of exactly 202 bytes is read. Stored widths of 10 or less keep the
            // definition's width, and widths over 2000 become 120. Example: 2500 becomes 120, and
            // 8 keeps the definition width.
            if (b->size() == widthslots * 2) {
                for (size_t c = 0; c < n && c < size_t(widthslots); ++c) {
                    const int w = qFromLittleEndian<qint16>(b->constData() + 2 * c);
                    if (w > 10) colw[c] = w > 2000 ? 120 : w;
                }
            } else {
                logline(QStringLiteral("column widths ") + layoutname(wintag, "_cols5") + QStringLiteral(" ignored: ") +
                        QString::number(b->size()) + QStringLiteral(" bytes instead of 202"));
            }
        }
        if (auto b = reg.readbinary(layoutname(wintag, "_colonoff5"))) {
            // Records of 36 to 101 bytes are read. Columns past the record's end stay visible.
            if (b->size() >= oldvisibility && b->size() <= widthslots) {
                for (size_t c = 0; c < n && c < size_t(b->size()); ++c) colonoff[c] = b->at(qsizetype(c)) != 0;
            } else {
                logline(QStringLiteral("visible columns ") + layoutname(wintag, "_colonoff5") +
                        QStringLiteral(" ignored: ") + QString::number(b->size()) + QStringLiteral(" bytes"));
            }
        }
    }

    // The chooser, header and filter lists are filled only after colonoff holds the stored
    // visibility.
    fillchooser();
    applywidths();
    fillfilterlists();
}

void Theadgrid_f::widthdragged(int col, int w)
{
    colw[size_t(col)] = w;
    // Every drag stores the whole layout at once.
    savecolinfo(wintag_);
}

void Theadgrid_f::notifyclick()
{
    notifyclick();
}

bool Theadgrid_f::filterable(int col) const
{
    const tgridcolumn &c = model_->columns()[size_t(col)];
    // Only text-sorted columns and columns of format 1 can be filtered. The filter tests raw cell
    // bytes, not the formatted display.
    return c.textsort || decodecolcode(c.code).format == 1;
}

tregistry &Theadgrid_f::layoutstore() const { return store ? *store : registry(); }

void Theadgrid_f::fillchooser()
{
    const auto &cols = model_->columns();
    collist->clear();
    for (size_t c = 0; c < cols.size() && c < colonoff.size(); ++c) {
        // Columns that choosable rejects are left out of the list, so columnschosen never changes
        // their visibility.
        if (!choosable(int(c))) continue;
        auto *it = new QListWidgetItem(cols[c].title, collist);
        it->setData(Qt::UserRole, int(c));
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(colonoff[c] ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<int> Theadgrid_f::showncolumns() const
{
    std::vector<int> cs;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (size_t(c) >= colonoff.size() || colonoff[size_t(c)]) cs.push_back(c);
    return cs;
}

void Theadgrid_f::fillfilterlists()
{
    // Signals are blocked so refilling does not fire currentIndexChanged and start a filter. Index
    // 0 is "No filtering" in filtercol and "All columns" in the advanced lists.
    const QSignalBlocker b0(filtercol), b1(advcol1), b2(advcol2);
    filtercol->clear();
    advcol1->clear();
    advcol2->clear();
    filtercol->addItem(QStringLiteral("No filtering"), nofiltering);
    for (QComboBox *cb : {filtercol, advcol1, advcol2}) cb->addItem(QStringLiteral("All columns"), allcolumns);
    const auto &cols = model_->columns();
    for (size_t c = 0; c < cols.size(); ++c) {
        if (!filterable(int(c))) continue;
        for (QComboBox *cb : {filtercol, advcol1, advcol2}) cb->addItem(cols[c].title, int(c));
    }
    for (QComboBox *cb : {filtercol, advcol1, advcol2}) cb->setCurrentIndex(0);
}

void Theadgrid_f::applywidths()
{
    settingwidths_ = true;
    // Column 0 is hidden while the owner can show the cross-server column but is not in that mode.
    const bool hidezero = myparent && myparent->crosscapable() && !myparent->crossmode();
    for (int c = 0; c < int(colw.size()) && c < header->count(); ++c) {
        const bool show = colonoff[size_t(c)] && !(c == 0 && hidezero);
        header->setSectionHidden(c, !show);
        if (show) header->resizeSection(c, colw[size_t(c)]);
    }
    // applywidths also runs on every modelReset, since a reset forgets section sizes and hidden
    // states.
    settingwidths_ = false;
}

void Theadgrid_f::setcolvisible(int col, bool on)
{
    if (col < 0 || col >= int(colonoff.size())) return;
    for (int i = 0; i < collist->count(); ++i)
        if (collist->item(i)->data(Qt::UserRole).toInt() == col)
            collist->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    columnschosen();
}

void Theadgrid_f::columnschosen()
{
    for (int i = 0; i < collist->count(); ++i) {
        const int c = collist->item(i)->data(Qt::UserRole).toInt();
        if (c >= 0 && c < int(colonoff.size())) colonoff[size_t(c)] = collist->item(i)->checkState() == Qt::Checked;
    }
    colpanel->hide();
    applywidths();
}

void Theadgrid_f::savecolinfo(int wintag)
{
    tregistry &reg = layoutstore();
    if (!reg.isopen()) return;
    const int n = int(colw.size());
    QByteArray widths(widthslots * 2, '\0');
    for (int c = 0; c < n && c < widthslots; ++c) {
        // A hidden section stores its remembered width. A width under 11 falls back to the
        // remembered width as well.
        int w = header->isSectionHidden(c) ? colw[size_t(c)] : header->sectionSize(c);
        if (w < 11) w = colw[size_t(c)];
        qToLittleEndian<qint16>(qint16(std::clamp(w, 0, 32767)), widths.data() + 2 * c);
    }
    // The visibility record has one byte per column, at least 36 and at most 101 bytes, with
    // padding marked visible. Example: 5 columns give 36 bytes, the first 5 taken from colonoff
    // and the rest set to 1.
    QByteArray vis(std::clamp(n, oldvisibility, widthslots), '\1');
    for (int c = 0; c < n && c < widthslots; ++c) vis[c] = colonoff[size_t(c)] ? 1 : 0;
    reg.writebinary(layoutname(wintag, "_cols5"), widths);
    reg.writebinary(layoutname(wintag, "_colonoff5"), vis);
}

void Theadgrid_f::clear()
{
    // Rows handed in but not yet shown are dropped too, so a later adjustgrid does not bring them
    // back.
    pending_ = tgriddata();
    havepending_ = false;
    model_->setdata(tgriddata());
    sel1 = sel2 = -1;
    setstatlabel();
}

void Theadgrid_f::setrows(tgriddata d)
{
    // The rows are only stored. The grid shows them at the next adjustgrid.
    pending_ = std::move(d);
    havepending_ = true;
}

void Theadgrid_f::adjustgrid()
{
    if (busy_) {
        // a sort of the previous rows is still running: adjust once it is in
        againadjust_ = true;
        return;
    }
    logline(QStringLiteral("headgrid adjustgrid"));
    if (havepending_) {
        // large grids get their order on the sorting thread below
        const bool arrange = pending_.rows() < asyncrows;
        model_->setdata(std::move(pending_), arrange);
        pending_ = tgriddata();
        havepending_ = false;
    }
    applywidths();
    const bool dosort = sortedgrid && sortcol >= 0 && sortcol < model_->columnCount();
    // false means the frame was destroyed while a large sort ran, so nothing more of it may be
    // touched.
    if (!rebuild(dosort, sortcol, lastdir_, true)) return;
    // The delegate shades the sort column only when shadesort allows it.
    delegate_->sortcol = shadesort() ? sortcol : -1;
    fitrows();
    donefilter();
    // The row last clicked is selected again if it still exists after sorting and filtering.
    if (lastrow >= 0 && lastrow < model_->visiblerows()) {
        selectrows(lastrow, lastrow);
        localgrid->scrollTo(model_->index(lastrow, 0));
    }
    // A call that arrived during the sort now runs on the rows installed since.
    if (againadjust_) {
        againadjust_ = false;
        adjustgrid();
    }
}

bool Theadgrid_f::rebuild(bool dosort, int col, bool ascending, bool dofilt)
{
    struct tjob
    {
        tgriddata data;
        std::vector<uint32_t> order;
        std::optional<std::vector<uint8_t>> match;
        std::vector<uint32_t> visible;
    };
    auto job = std::make_shared<tjob>();
    job->data = model_->griddata();  // shares the reply grids
    const bool large = job->data.rows() >= asyncrows;
    // Small grids copy the order here. Large ones leave it empty, so the worker thread makes the
    // copy.
    if (!large) job->order = model_->order();
    const bool textsort = dosort && model_->columns()[size_t(col)].textsort;
    const char dec = viewerformat().decimalseparator.toLatin1();
    const tfilter f = currentfilter();
    const tgridmodel *model = model_;
    auto work = [job, model, dosort, col, textsort, ascending, dec, dofilt, f] {
        // the model does not change while busy_ holds off every caller
        if (job->order.size() != job->data.rows()) {
            job->order = model->order();
            if (job->order.size() != job->data.rows()) {
                job->order.resize(job->data.rows());
                for (uint32_t i = 0; i < job->order.size(); ++i) job->order[i] = i;
            }
        }
        if (dosort) job->order = sortedorder(job->data, col, textsort, ascending, std::move(job->order), dec);
        if (dofilt) job->match = filterrows(job->data, f);
        // When no new filter is computed, the model's existing flags are applied to the new order.
        job->visible = filteredorder(job->order, job->match ? *job->match : model->matches());
    };
    if (!large) {
        work();
    } else {
        // Large grids sort on a thread of their own; the window keeps painting
        // and input to the grid waits (busy_).
        QPointer<Theadgrid_f> self(this);
        // busy_ makes adjustgrid defer, dofilter and sortclick return, and the viewport swallow
        // mouse buttons until the worker ends.
        busy_ = true;
        QEventLoop loop;
        QThread *th = QThread::create(work);
        // The queued connection delivers the quit to this local loop after the thread ends. The
        // thread object deletes itself once finished.
        connect(th, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        connect(th, &QThread::finished, th, &QObject::deleteLater);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        th->start();
        loop.exec();
        QApplication::restoreOverrideCursor();
        // The frame may have been deleted while the local loop ran events. In that case busy_ and
        // the model are left untouched.
        if (!self) return false;
        busy_ = false;
    }
    // Without a sort, the model keeps its sort column. match stays unset without filtering, so
    // setview keeps match_.
    model_->setview(std::move(job->order), dosort ? col : model_->sortcol(), std::move(job->match),
                    std::move(job->visible));
    return true;
}

tfilter Theadgrid_f::currentfilter() const
{
    tfilter f;
    f.advanced = advfilter;
    if (!advfilter) {
        // A combo without a selected item falls back to "No filtering" in simple mode and to "All
        // columns" in advanced mode.
        f.c1 = {filtercol->currentData().isValid() ? filtercol->currentData().toInt() : nofiltering,
                filtermask->text()};
    } else {
        f.c1 = {advcol1->currentData().isValid() ? advcol1->currentData().toInt() : allcolumns, advmask1->text()};
        f.c2 = {advcol2->currentData().isValid() ? advcol2->currentData().toInt() : allcolumns, advmask2->text()};
        f.andfunc = andbut->isChecked();
    }
    return f;
}

void Theadgrid_f::dofilter()
{
    if (busy_) return;
    if (!rebuild(false, -1, true, true)) return;
    fitrows();
    donefilter();
}

void Theadgrid_f::fitrows()
{
    // Wrapped text (format 11) makes rows as tall as their text; measuring
    // every row is only affordable for lists of normal size.
    bool wrap = false;
    // Row heights are measured only when some column has format 11.
    for (const auto &c : model_->columns()) wrap = wrap || decodecolcode(c.code).format == 11;
    // (every rebuild resets the model, which gives all rows the default height)
    if (wrap && model_->visiblerows() <= 5000) localgrid->resizeRowsToContents();
}

void Theadgrid_f::donefilter()
{
    const tfilter f = currentfilter();
    andfunc = f.andfunc;
    // The frame counts as filtered only when the first condition names a real column. "All
    // columns" does not set it.
    filtered = f.filtered();
    sel1 = sel2 = -1;
    setstatlabel();
    // The selection is reset because the rows it named may have moved or been filtered out.
    if (myparent) myparent->donefiltering(this);
}

void Theadgrid_f::setstatlabel()
{
    QString t = QStringLiteral("Lines : ") + QString::number(model_->visiblerows());
    if (filtered) t += QStringLiteral(" (filtered)");
    // The selected count appears only when several rows are selected.
    if (sel1 >= 0 && sel2 > sel1) t += QStringLiteral("   Selected : ") + QString::number(selectedrows().size());
    statlabel->setText(t);
}

void Theadgrid_f::sortclick(int col)
{
    if (!sortedgrid) {
        prompter().msgbox(QStringLiteral("This list is not sortable"), QStringLiteral("Info"));
        return;
    }
    if (busy_ || col < 0 || col >= model_->columnCount()) return;
    sortcol = col;
    // The sort uses sortorder as it was before the toggle, and lastdir_ keeps it so adjustgrid
    // re-sorts in the same direction. Clicking the same column again therefore reverses the order.
    lastdir_ = sortorder;
    if (!rebuild(true, col, sortorder, false)) return;
    sortorder = !sortorder;
    delegate_->sortcol = sortcol;
    sel1 = sel2 = -1;
    setstatlabel();
}

std::vector<int> Theadgrid_f::selectedrows() const
{
    std::vector<int> out;
    const QItemSelection s = localgrid->selectionModel()->selection();
    // Ranges may overlap or arrive out of order, so rows are sorted and duplicates removed.
    for (const QItemSelectionRange &r : s)
        for (int row = r.top(); row <= r.bottom(); ++row) out.push_back(row);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void Theadgrid_f::selectrows(int first, int last)
{
    if (first < 0 || last < first || last >= model_->visiblerows() || model_->columnCount() == 0) return;
    const QItemSelection s(model_->index(first, 0), model_->index(last, model_->columnCount() - 1));
    localgrid->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The current index moves to the first row without changing the selection just made.
    localgrid->selectionModel()->setCurrentIndex(model_->index(first, 0), QItemSelectionModel::NoUpdate);
}

// Reads the first selected row. With nothing selected, sel1 is -1 and the text is empty.
QString Theadgrid_f::cell(int col) const { return model_->rawtext(col, sel1); }

int Theadgrid_f::obj_as_int(int col) const
{
    // Only column 0 carries an object. Any other column, or no selection, gives -1.
    if (col != 0 || sel1 < 0 || sel1 >= model_->visiblerows()) return -1;
    return model_->rowobj(sel1);
}

bool Theadgrid_f::cellchecked(int col, int row) const { return model_->rawtext(col, row) == QLatin1String("1"); }

int Theadgrid_f::getmytcol() const { return cell(0).isEmpty() ? -1 : obj_as_int(0); }
QString Theadgrid_f::getmytserv() const { return cell(0); }

bool Theadgrid_f::multiselect() const { return sel1 >= 0 && sel2 > sel1; }

void Theadgrid_f::multiadjust(QMenu *popup)
{
    if (!popup) return;
    const bool multi = multiselect();
    for (QAction *a : popup->actions()) {
        // In a multi-row selection, only actions tagged above 0 stay enabled. Each action still
        // enabled then needs the owner's version check.
        bool on = !multi || a->property("tag").toInt() > 0;
        if (on && myparent) on = myparent->checkvers(a->property("minvers").toInt());
        a->setEnabled(on);
    }
}

bool Theadgrid_f::docommand(const QString &tmpl, int keycol, int col2)
{
    logline(QStringLiteral("docommand start"));
    struct trow
    {
        QString key, second, server;
        int col = -1;
    };
    // Keys, second values and targets are copied here on the user-interface thread, so the worker
    // never reads the model.
    std::vector<trow> rows;
    for (int r : selectedrows()) {
        trow t;
        t.key = model_->rawtext(keycol, r);
        if (col2 >= 0) t.second = model_->rawtext(col2, r);
        std::tie(t.server, t.col) = rowtarget(r);
        rows.push_back(std::move(t));
    }
    if (rows.empty()) return false;
    // A full pool is only logged. The batch waits in the pool's queue until a thread frees.
    if (cmdpool().activeThreadCount() >= cmdthreadslots)
        logline(QStringLiteral("No free commandthreads, the commands wait for one"));

    // runner replaces the real server call when set.
    tcmdrunner run = runner ? runner : tcmdrunner(runonserver);
    QPointer<Theadgrid_f> self(this);
    const bool hassecond = col2 >= 0;
    cmdpool().start([rows = std::move(rows), run, tmpl, hassecond, self] {
        const int id = cmdslots().tryclaim();
        logline(QStringLiteral("Commandthread started : ") + tmpl + QStringLiteral(" number of parms : ") +
                QString::number(rows.size()) + QStringLiteral(" id=") + QString::number(id));
        int ok = 0, failed = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const trow &t = rows[i];
            logline(QStringLiteral("Commandthread executing command ") + QString::number(i) + QStringLiteral(" id=") +
                    QString::number(id) + QStringLiteral(" server=") + t.server);
            try {
                QString why;
                // A template that cannot be filled fails that row with the reason filltemplate
                // gave, and the batch goes on.
                const auto cmd = filltemplate(tmpl, t.key, hassecond ? &t.second : nullptr, &why);
                const tcmdoutcome res = cmd ? run(*cmd, t.server, t.col) : tcmdoutcome{false, why};
                if (res.ok) {
                    ++ok;
                } else {
                    ++failed;
                    // Only the first line of a failed answer is shown, in a message box posted to
                    // the user-interface thread.
                    const QString text = res.answer.section(u'\n', 0, 0);
                    const QString server = t.server;
                    post([text, server] {
                        prompter().msgbox(text, QStringLiteral("Error executing command on ") + server);
                    });
                }
            } catch (const std::exception &e) {
                // An exception fails only its own row, which is logged rather than shown.
                ++failed;
                logline(QStringLiteral("Commandthread exception , id=") + QString::number(id) + u' ' +
                        QString::fromLocal8Bit(e.what()));
            }
        }
        cmdslots().release(id);
        logline(QStringLiteral("Commandthread ended, id=") + QString::number(id));
        // The totals reach the window on the user-interface thread, and only if the frame still
        // exists.
        post([self, ok, failed] {
            if (self) emit self->commandsdone(ok, failed);
        });
    });
    logline(QStringLiteral("docommand ended"));
    return true;
}

void Theadgrid_f::locate(int col, const QString &prompt)
{
    const std::optional<QString> t = asker ? asker(prompt) : asktext(prompt, QString());
    if (!t) return;
    // The answer is capitalised and compared for equality with the raw cell text of each visible
    // row. The first match is selected.
    const QString up = t->toUpper();
    const int row = model_->findrow(col, up);
    if (row < 0) {
        prompter().msgbox(up + QStringLiteral(" was not found"), QStringLiteral("Error"));
        return;
    }
    selectrows(row, row);
    localgrid->scrollTo(model_->index(row, col));
}

bool Theadgrid_f::eventFilter(QObject *o, QEvent *e)
{
    if (o == helplabel && e->type() == QEvent::MouseButtonPress) {
        helplabel->hide();
        // Any press on the help text hides it and is consumed.
        return true;
    }
    if (o == localgrid && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Return or Enter in the grid runs the filter and is consumed.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            dofilter();
            return true;
        }
    }
    if (o == localgrid->viewport()) {
        // Presses, releases and double clicks are swallowed while a large sort runs.
        if (busy_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
                      e->type() == QEvent::MouseButtonDblClick))
            return true;  // the rows are being sorted on another thread
        if (e->type() == QEvent::Wheel) {
            // one row per notch
            auto *w = static_cast<QWheelEvent *>(e);
            // Deltas accumulate, so each full 120 moves one row and the remainder waits. Example:
            // two events of 60 scroll one row up.
            wheelrest_ += w->angleDelta().y();
            const int notches = wheelrest_ / 120;
            wheelrest_ -= notches * 120;
            QScrollBar *sb = localgrid->verticalScrollBar();
            sb->setValue(sb->value() - notches);
            return true;
        }
        if (e->type() == QEvent::MouseButtonPress) {
            auto *m = static_cast<QMouseEvent *>(e);
            const QModelIndex idx = localgrid->indexAt(m->position().toPoint());
            // A plain press inside a multi-row selection is recorded for hit-testing. A left press
            // is then swallowed so the view does not collapse the selection, while other buttons
            // still reach the view.
            if (idx.isValid() && multiselect() && idx.row() >= sel1 && idx.row() <= sel2 &&
                m->modifiers() == Qt::NoModifier) {
                // a press inside a selection of several rows keeps it
                onpress(m->position().toPoint());
                if (m->button() == Qt::LeftButton) return true;
                return false;
            }
            onpress(m->position().toPoint());
        } else if (e->type() == QEvent::MouseButtonRelease) {
            onrelease();
        }
    }
    return QFrame::eventFilter(o, e);
}

void Theadgrid_f::onpress(const QPoint &pos)
{
    // Every hit flag is cleared first, so a press outside any cell leaves no stale click behind.
    clickonbutton = clickoninfo = clickonaction = clickoncheck = false;
    const QModelIndex idx = localgrid->indexAt(pos);
    if (!idx.isValid()) return;
    const bool inside = multiselect() && idx.row() >= sel1 && idx.row() <= sel2;
    clickcol = idx.column();
    clickrow = idx.row();
    const int code = model_->columns()[size_t(idx.column())].code;
    // The hit zones are tested as for a single-row selection only when the press is outside a
    // multi-row selection.
    const thit h = hittest(code, localgrid->visualRect(idx), pos, model_->rawtext(idx.column(), idx.row()), !inside);
    clickonbutton = h == thit::button;
    clickoninfo = h == thit::info;
    clickonaction = h == thit::action;
    clickoncheck = h == thit::check;
}

void Theadgrid_f::onrelease()
{
    if (clickrow < 0 || clickrow >= model_->visiblerows()) return;
    // An info mark on an empty cell does nothing.
    if (clickoninfo && !model_->rawtext(clickcol, clickrow).isEmpty()) {
        emit infoclicked(clickcol, clickrow);
        opendetail(clickcol, clickrow);
    }
    if (clickonaction && myparent) myparent->hgactionclick(clickcol, clickrow);
    onclick();
}

void Theadgrid_f::onclick()
{
    // While a field is changing, the click is ignored and lastrow stays as it was.
    if (fieldchanging) return;
    lastrow = clickrow;
    if (clickoncheck) {
        const QString t = model_->rawtext(clickcol, clickrow);
        // A cell starting with '1' becomes "0", and any other text becomes "1".
        model_->setrawtext(clickcol, clickrow, t.startsWith(u'1') ? QStringLiteral("0") : QStringLiteral("1"));
    }
    if (clickonbutton) {
        // the edit bindings decide; without one the window hears nothing
        emit editclicked(clickcol, clickrow);
        // The signal is always emitted. In-place editing follows only when a command record exists
        // for this window, frame and column, shifted by the owner's binding offset.
        if (!myparent || !findcmdrec(myparent->windowtag(), frametag, clickcol - myparent->bindingshift())) return;
        inplaceedit(clickcol, clickrow);
    }
    if (myparent) myparent->hgclick(this);
}
