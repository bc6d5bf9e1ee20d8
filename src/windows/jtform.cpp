/*
 * Gives table windows their shared behaviour around header grid frames. Each frame gets a towner
 * that forwards its questions and clicks to the window's virtual hooks, so a subclass overrides
 * Tjtform rather than the frames. Once the frames and pop1 exist, initcols must run one time: it
 * records head, grid, myhg and myhg2, loads the layouts and appends Print, Save, Update and Export
 * items to pop1. Close, print and save then walk every frame found with findChildren; on close
 * each frame saves its own widths, while a plain grid's widths are only read. The comment editor
 * and the multi-select list opened by do_comment and picklist live here too.
 */
#include "jtform.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/lookuplists.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "export.h"
#include "exportsetup.h"
#include "headgrid2.h"
#include "pageengine.h"
#include "printjob.h"
#include "printtable.h"
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtEndian>

// What the header grid frames ask of the window they sit in.
class Tjtform::towner final : public theadgridowner
{
public:
    // Every override below forwards to this window, so the frames see whatever a subclass has
    // overridden.
    explicit towner(Tjtform *w) : w_(w) {}
    int windowtag() const override { return w_->tag; }
    bool crosscapable() const override { return w_->crosscapable; }
    bool crossmode() const override { return w_->crossmode; }
    QString ownserver() const override { return w_->pmytserv; }
    // A window without its own column (pmytcol of -1) answers with the global current column; e.g.
    // pmytcol -1 and curcol 3 gives 3.
    int owncol() const override { return w_->pmytcol == -1 ? glob().curcol : w_->pmytcol; }
    bool checkvers(int atleast) const override { return w_->checkvers(atleast); }
    void donefiltering(Theadgrid_f *f) override { w_->donefiltering(f); }
    void hgclick(Theadgrid_f *f) override { w_->hgclick(f); }
    void hgclick2(Theadgrid2_f *f) override { w_->hgclick2(f); }
    void hgactionclick(int col, int row) override { w_->hgactionclick(col, row); }
    QColor gethgcolor(int col, int row, QColor def) override { return w_->gethgcolor(col, row, def); }
    QString getcmd(int col, int row) override { return w_->getcmd(col, row); }
    QString getquery(int frametag, int col) override { return w_->getquery(frametag, col); }
    int bindingshift() const override { return w_->bindingshift(); }
    void updatecontent() override { w_->updatecontent(); }

private:
    Tjtform *w_;
};

// owner_ exists before any frame, because addheadgrid and addheadgrid2 hand its pointer to each
// new frame.
Tjtform::Tjtform(int tag, const QString &caption, const QString &name, bool crosscap, QWidget *parent)
    : Tjform(tag, caption, name, crosscap, parent), owner_(std::make_unique<towner>(this))
{
    // All 101 widths start at 0, then the first 51 are set to 100; applyplaincols may overwrite
    // the whole array from the registry.
    cols.fill(0);
    for (int i = 0; i < 51; ++i) cols[size_t(i)] = 100;
}

Tjtform::~Tjtform()
{
    // the frames hold a pointer to the owner: they go first
    for (Theadgrid_f *f : findChildren<Theadgrid_f *>()) f->myparent = nullptr;
}

Theadgrid_f *Tjtform::addheadgrid()
{
    // The body becomes the frame's Qt parent and deletes it; owner_ is its link back to this
    // window.
    auto *hg = new Theadgrid_f(body, owner_.get());
    hg->setObjectName(QStringLiteral("hg"));
    bodylayout->addWidget(hg, 1);
    return hg;
}

Theadgrid2_f *Tjtform::addheadgrid2()
{
    auto *hg = new Theadgrid2_f(body, owner_.get());
    hg->setObjectName(QStringLiteral("hg2"));
    bodylayout->addWidget(hg, 1);
    return hg;
}

QMenu *Tjtform::makepop1()
{
    // Built once and reused; the object name "pop1" is what initcols tests before appending the
    // shared items.
    if (!pop1) {
        pop1 = new QMenu(this);
        pop1->setObjectName(QStringLiteral("pop1"));
    }
    return pop1;
}

void Tjtform::initcols()
{
    // Walks every descendant of body in tree order; when several match, the last one found wins
    // for head, grid and myhg.
    for (QWidget *w : body->findChildren<QWidget *>()) {
        if (w->objectName() == u"header") head = w;
        // A "localgrid" inside a header grid frame belongs to that frame and is skipped; the
        // frame's own grid is taken below instead.
        if (w->objectName() == u"localgrid" && !qobject_cast<Theadgrid_f *>(w->parentWidget())) grid = w;
        if (auto *hg = qobject_cast<Theadgrid_f *>(w)) {
            myhg = hg;
            // A Theadgrid2_f also passes the cast to Theadgrid_f, so a tabbed frame sets both myhg
            // and myhg2.
            if (auto *hg2 = qobject_cast<Theadgrid2_f *>(w)) {
                myhg2 = hg2;
                // A chart hook already set is kept; only an empty one gets the history chart of
                // the window hooks.
                if (!hg2->chartmaker) hg2->chartmaker = windowhooks().historychart;
            }
            hg->initcols(tag);
            grid = hg->localgrid;
            head = hg->header;
        }
    }
    // Runs after the loop so it sees myhg; any header grid frame makes it return at once.
    applyplaincols();
    // The items are appended on each call, so a second call would add them twice; a popup with
    // another name gets none.
    if (pop1 && pop1->objectName().toUpper() == u"POP1") {
        pop1->addSeparator();
        pop1->addAction(QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P), this, [this] { PrintClick(); });
        QAction *save = pop1->addAction(QStringLiteral("Save to file"), QKeySequence(Qt::CTRL | Qt::Key_S), this,
                                        [this] { savetofile(); });
        // Save is enabled only when a grid or a header was found.
        save->setEnabled(grid || head);
        pop1->addAction(QStringLiteral("Update now"), QKeySequence(Qt::Key_F5), this, [this] {
            // F5 is ignored while a fetch or multi run is in progress, so a rebuild never overlaps
            // one.
            if (!gettingdata && !doingmulti) buildcontent();
        });
        pop1->addAction(QStringLiteral("Export row or column to clipboard"), this, [this] { exporttoclipboard(); });
    }
    // Only the grid of the last frame found gets this popup; the frame adjusts the menu to its
    // state before each showing.
    if (myhg && pop1) {
        myhg->localgrid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(myhg->localgrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
            adjustpopup(pop1);
            myhg->multiadjust(pop1);
            pop1->popup(myhg->localgrid->viewport()->mapToGlobal(p));
        });
    }
}

void Tjtform::applyplaincols()
{
    auto *header = qobject_cast<QHeaderView *>(head);
    auto *table = qobject_cast<QTableWidget *>(grid);
    // Plain grids only: a window with a header grid frame keeps its widths in the frame, and
    // nothing is read without an open registry and a QHeaderView/QTableWidget pair.
    if (myhg || !header || !table || !registry().isopen()) return;
    // read, never written: the layout of such windows is their own
    const auto b = registry().readbinary(QString::number(tag) + QStringLiteral("_cols"));
    if (!b) return;
    // The blob must hold exactly the array, 101 16-bit values = 202 bytes; any other size is
    // logged and the defaults stay.
    if (b->size() != qsizetype(sizeof(cols))) {
        logline(QStringLiteral("column widths %1_cols ignored: %2 bytes").arg(tag).arg(b->size()));
        return;
    }
    // Each width is read as a little-endian int16 at byte 2*i, so the blob reads the same on any
    // host byte order.
    for (size_t i = 0; i < cols.size(); ++i) cols[i] = qFromLittleEndian<int16_t>(b->constData() + 2 * i);
    // Stops at the smallest of column count, header sections and 101; widths of 10 or less leave
    // the header's current width, e.g. a stored 0.
    for (int c = 0; c < table->columnCount() && c < header->count() && c < int(cols.size()); ++c)
        if (cols[size_t(c)] > 10) header->resizeSection(c, cols[size_t(c)]);
}

void Tjtform::savecols()
{
    logline(name + QStringLiteral(" start savecols"));
    for (Theadgrid_f *f : findChildren<Theadgrid_f *>()) f->savecolinfo(tag);
    logline(name + QStringLiteral(" end savecols"));
}

bool Tjtform::FormCloseQuery()
{
    // Refusing keeps the window open while a fetch or multi run still uses it; widths are saved
    // only when the close can go on.
    if (gettingdata || doingmulti) return false;
    savecols();
    return Tjform::FormCloseQuery();
}

void Tjtform::printdata(Theadgrid_f *frame)
{
    // Printed from a copy, so a rebuild of the grid while pages are laid out
    // cannot pull rows away underneath.
    if (pageengine().active()) printtable(pageengine(), snapshot(frame));
}

void Tjtform::print()
{
    // Every frame, nested ones included, is printed in findChildren order.
    for (Theadgrid_f *f : findChildren<Theadgrid_f *>()) printdata(f);
}

void Tjtform::savetofile()
{
    const QString csvfilter = QStringLiteral("Comma delimited text (*.csv)");
    const QString xlsxfilter = QStringLiteral("Excel file (*.xlsx)");
    for (Theadgrid_f *f : findChildren<Theadgrid_f *>()) {
        // Taken before the dialog opens, so the file holds the grid as it was when the save began.
        const ttablesnap t = snapshot(f, false, true);
        QString filter = csvfilter;
        const QString start = QDir(myfilesdir()).filePath(proposedname(getprinthead()));
        // One dialog per frame; cancelling one (empty path) only skips that frame.
        QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save text to file..."), start,
                                                    csvfilter + QStringLiteral(";;") + xlsxfilter, &filter);
        if (path.isEmpty()) continue;
        // The chosen filter or a typed .xlsx ending picks the workbook writer; e.g. "report.XLSX"
        // under the CSV filter is still saved as xlsx.
        const bool xlsx = filter == xlsxfilter || path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
        const QString ext = xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
        // The format's ending is added when missing, e.g. "report" under the CSV filter becomes
        // "report.csv".
        if (!path.endsWith(ext, Qt::CaseInsensitive)) path += ext;
        QString why;
        const bool ok = xlsx ? savexlsxfile(t, path, &why) : savecsvfile(t, path, &why);
        // An xlsx failure on a table with more cells than maxxlsxcells shows as Info, every other
        // failure as Error; rows times cols is multiplied in 64 bits so a large table cannot wrap.
        if (!ok)
            prompter().msgbox(why, xlsx && qint64(t.rows()) * t.cols() > maxxlsxcells ? QStringLiteral("Info")
                                                                                      : QStringLiteral("Error"));
    }
}

void Tjtform::exporttoclipboard()
{
    // Only the last header grid frame found by initcols is offered; without one nothing happens.
    if (myhg) exportsetup(myhg, this);
}

QString commentfile(const QString &nodename, QString *why)
{
    for (QChar c : nodename) {
        if (c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
            c == u'<' || c == u'>' || c == u'|') {
            if (why) *why = QStringLiteral("The node name cannot be part of a file name : ") + nodename;
            return {};
        }
    }
    // A name holding ".." is refused as well, e.g. "a..b", though it has no separator.
    if (nodename.contains(QStringLiteral(".."))) {
        if (why) *why = QStringLiteral("The node name cannot be part of a file name : ") + nodename;
        return {};
    }
    // E.g. "NODE1" becomes "nc_NODE1.txt".
    return QStringLiteral("nc_") + nodename + QStringLiteral(".txt");
}

bool Tjtform::do_comment(const QString &nodename)
{
    // An empty node name opens nothing and returns false without a message.
    if (nodename.isEmpty()) return false;
    QString why;
    const QString file = commentfile(nodename, &why);
    if (file.isEmpty()) {
        prompter().msgbox(why, QStringLiteral("Error"));
        return false;
    }
    Teditor2_f ed(QStringLiteral("Comments for ") + nodename, this);
    tgrid g;
    mydocmd(QStringLiteral("O"), QStringLiteral("U"), file, QString(), QString(), g);
    // Only the first cell is shown, and only when the fetch returned rc 0 with at least one row,
    // so a missing comment opens an empty editor.
    ed.memo->setPlainText(lastrc == 0 && g.rows() > 0 ? g.cell(0, 0) : QString());
    // The editor starts with Save disabled; enabling it here lets the dialog be accepted.
    ed.savebut->setEnabled(true);
    if (ed.exec() != QDialog::Accepted) return false;
    const QString text = ed.memo->toPlainText();
    tgrid answer;
    // Text that is only whitespace is not stored: the second command, without text, is sent for
    // the file instead.
    if (!text.trimmed().isEmpty())
        mydocmd(QStringLiteral("P"), QStringLiteral("N"), file, text, QString(), answer);
    else
        mydocmd(QStringLiteral("Y"), QStringLiteral("C"), file, QString(), QString(), answer);
    // True once the editor was accepted, whichever of the two commands was sent.
    return true;
}

QString Tjtform::picklist(int kind, const QString &domain)
{
    QStringList items;
    const QString serv = mytserv();
    const int col = mytcol();
    switch (kind) {
    case 1: mylist_admins(items, QString(), serv, col); break;
    case 2: mylist_domains(items, QString(), serv, col); break;
    case 3: mylist_adminscheds(items, QString(), serv, col); break;
    case 4: mylist_scripts(items, QString(), serv, col); break;
    case 5: mylist_optionsets(items, QString(), serv, col); break;
    case 6: mylist_servers(items, QString(), serv, col); break;
    case 7: mylist_servergroups(items, QString(), serv, col); break;
    // Only the client schedules list uses domain; the other kinds ignore it.
    case 8: mylist_clientscheds(items, domain, serv, col); break;
    // An unknown kind returns empty without opening the dialog.
    default: return {};
    }
    Tgetsellist_f d(items, this);
    // Cancel gives an empty string, as does OK with nothing ticked.
    return d.exec() == QDialog::Accepted ? d.ticked() : QString();
}

// ---- Teditor2_f -------------------------------------------------------------

namespace {
// Slot in the global window position table where the editor's geometry is kept between openings.
constexpr int editortag = 98;
}

Teditor2_f::Teditor2_f(const QString &title, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("editor2"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Editor") : title);
    auto *lay = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    lay->addWidget(bar);
    memo = new QPlainTextEdit(this);
    // No wrapping and both scroll bars always on, so long comment lines stay whole.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lay->addWidget(memo, 1);
    auto button = [&](const QString &text) {
        auto *b = new QToolButton(this);
        b->setText(text);
        bar->addWidget(b);
        return b;
    };
    undobut = button(QStringLiteral("Undo"));
    cutbut = button(QStringLiteral("Cut"));
    copybut = button(QStringLiteral("Copy"));
    pastebut = button(QStringLiteral("Paste"));
    bar->addSeparator();
    savebut = button(QStringLiteral("Save and exit"));
    quitbut = button(QStringLiteral("Quit"));
    // Off until the caller enables it, so by default the editor can only be left through Quit.
    savebut->setEnabled(false);
    connect(undobut, &QToolButton::clicked, memo, &QPlainTextEdit::undo);
    connect(cutbut, &QToolButton::clicked, memo, &QPlainTextEdit::cut);
    connect(copybut, &QToolButton::clicked, memo, &QPlainTextEdit::copy);
    connect(pastebut, &QToolButton::clicked, memo, &QPlainTextEdit::paste);
    connect(savebut, &QToolButton::clicked, this, &QDialog::accept);
    connect(quitbut, &QToolButton::clicked, this, &QDialog::reject);
    resize(520, 360);
    // A stored position replaces the default 520x360, at least 200 wide and 150 high; e.g. a
    // stored 100x80 opens as 200x150.
    if (const twinposrec *e = glob().winpos.at(editortag); e && e->stored())
        setGeometry(e->left, e->top, std::max(e->width, 200), std::max(e->height, 150));
}

Teditor2_f::~Teditor2_f()
{
    // Only a normal-state geometry is stored, so a maximized or minimized editor does not
    // overwrite the last normal size.
    if (!isMaximized() && !isMinimized()) glob().winpos.store(editortag, geometry());
}

// ---- Tgetsellist_f ------------------------------------------------------------

Tgetsellist_f::Tgetsellist_f(const QStringList &items, QWidget *parent) : QDialog(parent)
{
    // Every item carries a check box and starts unchecked; OK and Cancel map to accept and reject.
    setWindowTitle(QStringLiteral("Select one or more items"));
    auto *lay = new QVBoxLayout(this);
    list = new QListWidget(this);
    for (const QString &s : items) {
        auto *it = new QListWidgetItem(s, list);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    lay->addWidget(list, 1);
    auto *bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(bb, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(bb);
}

QString Tgetsellist_f::ticked() const
{
    // Checked texts are joined with commas in list order, e.g. "A" and "C" ticked gives "A,C";
    // none ticked gives an empty string.
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) out << list->item(i)->text();
    return out.join(u',');
}
