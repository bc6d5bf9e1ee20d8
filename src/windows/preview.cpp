/*
 * Builds and shows a print preview. tbuildthread runs the shared page engine onto a
 * tpicturecanvas. The canvas records each page into current_ and, at each page break and at the
 * end, hands it to finishpage, which appends it to the mutex-guarded page list and emits pagedone.
 * Tpreview_f builds a table window from a snapshot of its grids on the thread, and builds any
 * other window on the calling thread; tpagesview paints two consecutive finished pages at the
 * scroll bar's position. A change of target, paper or font calls rebuild, which first stops the
 * running build, because the page engine serves one build at a time.
 */
#include "preview.h"
#include "canvas.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "headgrid.h"
#include "jtform.h"
#include "printjob.h"
#include "printtable.h"
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

// Draws every page into its own picture.
class tpicturecanvas final : public tcanvas
{
public:
    // Painting into the builder's picture starts here, so the first page is being recorded before
    // newpage is ever called.
    explicit tpicturecanvas(tbuildthread *b) : b_(b) { p_.begin(&b_->current_); }
    ~tpicturecanvas() override { finish(); }
    void finish()
    {
        // The isActive guard lets finish be called both explicitly from build and again from the
        // destructor while each page reaches finishpage only once.
        if (!p_.isActive()) return;
        p_.end();
        // The painter is ended first so that the picture is complete when finishpage copies it
        // into the list.
        b_->finishpage();
    }
    void newpage() override
    {
        finish();
        // A fresh picture is started so the next page is recorded on its own instead of onto the
        // previous page's drawing.
        b_->current_ = QPicture();
        p_.begin(&b_->current_);
    }
    // Measuring against the picture device gives sizes in the same units the page is recorded in.
    int charheight(const QFont &f) override { return QFontMetrics(f, &b_->current_).height(); }
    int textwidth(const QString &t, const QFont &f) override
    {
        return QFontMetrics(f, &b_->current_).horizontalAdvance(t);
    }
    void text(const QRect &box, int align, const QString &t, const QFont &f) override
    {
        p_.setFont(f);
        p_.setPen(Qt::black);
        // Every caller's alignment gets AlignTop and TextSingleLine added, so text starts at the
        // top of its box and is drawn on one line.
        p_.drawText(box, align | Qt::AlignTop | Qt::TextSingleLine, t);
    }
    void line(int x1, int y, int x2, double w) override
    {
        QPen pen(Qt::black);
        pen.setWidthF(w);
        p_.setPen(pen);
        p_.drawLine(x1, y, x2, y);
    }
    void fill(const QRect &r, const QColor &c) override { p_.fillRect(r, c); }
    void vertical(int x, int y, const QString &t, const QFont &f) override
    {
        // save and restore keep the translation and rotation from affecting later drawing on the
        // page.
        p_.save();
        p_.setFont(f);
        p_.translate(x, y);
        // A 270-degree rotation makes the text run upwards from the point x, y.
        p_.rotate(270);
        p_.drawText(0, 0, t);
        p_.restore();
    }
    void image(const QRect &r, const QImage &img) override { p_.drawImage(r, img); }

private:
    tbuildthread *b_;
    QPainter p_;
};

tbuildthread::tbuildthread(std::vector<ttablesnap> tables, tpagegeometry g, QString head, QString font, int size,
                           QObject *parent)
    : QThread(parent), tables_(std::move(tables)), g_(g), head_(std::move(head)), font_(std::move(font)), size_(size)
{}

int tbuildthread::pagecount() const
{
    QMutexLocker l(&lock_);
    return int(pages_.size());
}

QPicture tbuildthread::page(int i) const
{
    QMutexLocker l(&lock_);
    // An index outside the finished pages gives a null picture, which paintEvent skips, so a page
    // not yet built is simply left out.
    return i >= 0 && size_t(i) < pages_.size() ? pages_[size_t(i)] : QPicture();
}

void tbuildthread::finishpage()
{
    int n;
    {
        // The count is read under the lock, but the signal is sent only after the lock is
        // released.
        QMutexLocker l(&lock_);
        pages_.push_back(current_);
        n = int(pages_.size());
    }
    emit pagedone(n);
}

void tbuildthread::build(Tjform *w)
{
    tpageengine &e = pageengine();
    tpicturecanvas canvas(this);
    e.begin(&canvas, g_, head_, font_, size_, QDate::currentDate());
    // With a window, the window prints itself. Otherwise the snapshots print in turn, and the
    // first one that returns false stops the rest (page limit or cancel).
    if (w)
        w->print();
    else
        for (const ttablesnap &t : tables_)
            if (!printtable(e, t)) break;
    // The limit flag is read before end is called on the engine.
    limited_ = e.limitreached();
    e.end();
    // The last page is flushed before done_ is set, so done() is only true once every page is in
    // pages_.
    canvas.finish();
    done_ = true;
}

// The thread is always given no window, so only table snapshots are built off the user-interface
// thread.
void tbuildthread::run() { build(nullptr); }

void tbuildthread::buildhere(Tjform *w) { build(w); }

// Two consecutive pages, scaled to the height or the width of the window.
class tpagesview final : public QWidget
{
public:
    explicit tpagesview(Tpreview_f *p) : QWidget(p), p_(p) { setMinimumSize(300, 200); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(224, 224, 224));
        if (!p_->build_) return;
        const tpagegeometry &g = p_->geo_;
        // The gap around each page is 6 page pixels before scaling.
        const double margin = 6 * g.xscale;
        const double boxw = width() / 2.0;
        // The sheet as it comes out: the printable area inside the paper's margins.
        const int sheetw = g.paperwidthpx > 0 ? g.paperwidthpx : g.widthpx;
        const int sheeth = g.paperheightpx > 0 ? g.paperheightpx : g.heightpx;
        // Full width fits the sheet width into half the window; otherwise the sheet height fits
        // the window height. With a 700-pixel-high view and an A4 sheet of 1122 pixels, the scale
        // is (700 - 2·22.7) / 1122 ≈ 0.58.
        const double scale = p_->fullwidth ? (boxw - 2 * margin) / sheetw : (height() - 2 * margin) / sheeth;
        const int first = p_->firstpage();
        // A small step moves both pages up by a part of a page.
        const double shift =
            double(p_->scroll->value() % Tpreview_f::pageunits) / Tpreview_f::pageunits * sheeth * scale;
        // At a scroll value of 2500, first is page 2 and the shift is half a scaled sheet, so
        // pages 2 and 3 are drawn moved up by half a page.
        for (int i = 0; i < 2; ++i) {
            const QPicture pic = p_->build_->page(first + i);
            if (pic.isNull()) continue;
            p.save();
            // Page i is drawn in the left or the right half of the view.
            p.translate(i * boxw + margin, margin - shift);
            p.scale(scale, scale);
            p.fillRect(QRect(0, 0, sheetw, sheeth), Qt::white);
            // Pictures are recorded in printable-area coordinates, so they are placed at the
            // margin offsets on the white sheet.
            p.drawPicture(g.marginleftpx, g.margintoppx, pic);
            p.restore();
        }
    }
    void wheelEvent(QWheelEvent *e) override
    {
        // One wheel notch reports 120 and moves by smallstep; because of the integer division, a
        // delta below 120 moves nothing.
        p_->scroll->setValue(p_->scroll->value() - e->angleDelta().y() / 120 * Tpreview_f::smallstep);
    }

private:
    Tpreview_f *p_;
};

Tpreview_f::Tpreview_f(Tjform *w, QWidget *parent, const QString &fontoverride) : QDialog(parent), w_(w)
{
    // This is set on the global page engine, so it applies to this preview's builds and to the
    // prints started from it.
    pageengine().fontoverride = fontoverride;
    setWindowTitle(w->getprinthead());
    font_ = registry().isopen() ? registry().readstring(QStringLiteral("previewfont"), QStringLiteral("Arial"))
                                : QStringLiteral("Arial");
    size_ = registry().isopen() ? registry().readinteger(QStringLiteral("previewsize"), 10) : 10;
    // An out-of-range stored size falls back to 10, the same rule fontsize in printjob applies.
    if (size_ < 4 || size_ > 72) size_ = 10;

    auto *bar = new QToolBar(this);
    auto tool = [&](const QString &text) {
        auto *b = new QToolButton(bar);
        b->setText(text);
        bar->addWidget(b);
        return b;
    };
    exitbut = tool(QStringLiteral("Exit"));
    printbut = tool(QStringLiteral("Print"));
    setupbut = tool(QStringLiteral("Setup"));
    fontbut = tool(QStringLiteral("Font"));
    fitbut = tool(QStringLiteral("Full width"));
    printerbut = new QRadioButton(QStringLiteral("Printer"), bar);
    pdfbut = new QRadioButton(QStringLiteral("PDF-file"), bar);
    rtfbut = new QRadioButton(QStringLiteral("RTF-file"), bar);
    // The default target is checked before the toggled connections exist, so this does not trigger
    // a build.
    printerbut->setChecked(true);
    bar->addWidget(printerbut);
    bar->addWidget(pdfbut);
    bar->addWidget(rtfbut);

    view_ = new tpagesview(this);
    // The pages hold the focus, so the arrow keys scroll instead of moving between the target buttons.
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setFocus();
    scroll = new QScrollBar(Qt::Vertical, this);
    // The range stays at 0 until pagedone reports pages.
    scroll->setRange(0, 0);
    scroll->setPageStep(pageunits);
    scroll->setSingleStep(smallstep);
    status = new QLabel(this);
    auto *mid = new QHBoxLayout;
    mid->addWidget(view_, 1);
    mid->addWidget(scroll);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(bar);
    lay->addLayout(mid, 1);
    lay->addWidget(status);
    resize(900, 700);

    connect(exitbut, &QToolButton::clicked, this, &QDialog::close);
    connect(printbut, &QToolButton::clicked, this, &Tpreview_f::doprint);
    connect(setupbut, &QToolButton::clicked, this, &Tpreview_f::setup);
    connect(fontbut, &QToolButton::clicked, this, &Tpreview_f::choosefont);
    // a new target lays the pages out on its own paper
    for (QRadioButton *b : {printerbut, pdfbut, rtfbut})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // toggled fires for both the button turning off and the one turning on; only the one
            // turning on rebuilds, so a switch causes one build.
            if (on) rebuild();
        });
    if (glob().winpos.at(previewslot) && glob().winpos.at(previewslot)->stored()) {
        QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen();
        // Stored bounds are fitted to the screen's available area, with a 1280 by 1024 area when
        // no screen is known.
        const QRect area = scr ? scr->availableGeometry() : QRect(0, 0, 1280, 1024);
        setGeometry(placewindow(glob().winpos, previewslot, size(), minimumSizeHint(), area));
    }
    connect(fitbut, &QToolButton::clicked, this, [this] {
        fullwidth = !fullwidth;
        // The button's text names the mode a click will switch to.
        fitbut->setText(fullwidth ? QStringLiteral("Full height") : QStringLiteral("Full width"));
        view_->update();
    });
    connect(scroll, &QScrollBar::valueChanged, view_, qOverload<>(&QWidget::update));
    rebuild();
}

// A running build is cancelled and waited for before the window and its thread object go away.
Tpreview_f::~Tpreview_f() { stop(); }

void Tpreview_f::showstatus()
{
    QString s = QStringLiteral("Font : ") + font_ + u' ' + QString::number(size_) + QStringLiteral(" point");
    // The page-limit note is shown only once the build has ended.
    if (build_ && build_->done() && build_->limited())
        s += QStringLiteral("   The output stops at page ") + QString::number(maxpages) +
             QStringLiteral(": the rest did not fit.");
    status->setText(s);
}

void Tpreview_f::stop()
{
    if (!build_) return;
    // cancel sets the engine's flag and wait blocks until run returns; for a build done here, wait
    // returns at once because the thread never started.
    build_->cancel();
    build_->wait();
    delete build_;
    build_ = nullptr;
}

void Tpreview_f::rebuild()
{
    stop();
    // the tables are copied here, on this thread, before the build starts
    auto *table = qobject_cast<Tjtform *>(w_);
    std::vector<ttablesnap> tables;
    if (table)
        for (Theadgrid_f *f : table->findChildren<Theadgrid_f *>()) tables.push_back(snapshot(f));
    // stop left the flag set, so it is cleared for the new build.
    pageengine().cancelled = false;
    // The view paints with the same geometry the pages are built with.
    geo_ = pagegeometry();
    build_ = new tbuildthread(std::move(tables), geo_, w_->getprinthead(), font_, size_, this);
    connect(
        build_, &tbuildthread::pagedone, this,
        [this](int n) {
            // With 5 pages the range becomes 0 to 4000, so the last position shows the fifth page
            // on the left.
            scroll->setRange(0, std::max(0, n - 1) * pageunits);
            // Only the first two pages trigger a repaint; later pages appear when the user scrolls
            // to them.
            if (n <= 2) view_->update();
        },
        Qt::QueuedConnection);
    connect(
        build_, &QThread::finished, this, [this] { showstatus(); }, Qt::QueuedConnection);
    scroll->setRange(0, 0);
    showstatus();
    if (table) {
        build_->start();
    } else {
        // other windows print themselves, charts included, here
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The build runs synchronously here. Its queued pagedone signals are handled only when the
        // event loop runs again, which is why the status is shown again afterwards.
        build_->buildhere(w_);
        QApplication::restoreOverrideCursor();
        showstatus();
    }
}

void Tpreview_f::waitbuilt()
{
    if (build_) build_->wait();
    // Delivering the queued pagedone and finished events updates the scroll range and status
    // before the caller goes on.
    QCoreApplication::sendPostedEvents(this);
    showstatus();
}

int Tpreview_f::firstpage() const { return scroll->value() / pageunits; }

int Tpreview_f::pages() const { return build_ ? build_->pagecount() : 0; }

tpagegeometry Tpreview_f::pagegeometry() const
{
    // 2 is RTF, 1 is PDF and 0 is the printer. Documents use the printer's paper inside 10 mm
    // margins; the printer uses its own layout.
    const int target = rtfbut->isChecked() ? 2 : pdfbut->isChecked() ? 1 : 0;
    return target ? documentgeometry(target, printer_.pageLayout()) : layoutgeometry(printer_.pageLayout(), 0);
}

void Tpreview_f::setup()
{
    QPageSetupDialog dlg(&printer_, this);
    if (dlg.exec() == QDialog::Accepted) rebuild();
}

void Tpreview_f::choosefont()
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, QFont(font_, size_), this);
    if (!ok) return;
    font_ = f.family();
    // pointSize is -1 for a font sized in pixels, so it is raised to at least 4.
    size_ = std::max(4, f.pointSize());
    if (registry().isopen()) {
        registry().writestring(QStringLiteral("previewfont"), font_);
        registry().writeinteger(QStringLiteral("previewsize"), size_);
    }
    rebuild();
}

void Tpreview_f::doprint()
{
    // the page engine serves one build at a time
    stop();
    if (pdfbut->isChecked() || rtfbut->isChecked())
        savedocument(w_, this, rtfbut->isChecked() ? 2 : 1, printer_.pageLayout());
    else
        printdialog(w_, &printer_, this);
    // stop discarded the pages, so the preview is built again after the output.
    rebuild();
}

void Tpreview_f::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_PageUp: scroll->setValue(scroll->value() - pageunits); return;
    case Qt::Key_PageDown: scroll->setValue(scroll->value() + pageunits); return;
    case Qt::Key_Up: scroll->setValue(scroll->value() - smallstep); return;
    case Qt::Key_Down: scroll->setValue(scroll->value() + smallstep); return;
    case Qt::Key_Home: scroll->setValue(0); return;
    // End moves to the scroll maximum, where the last page is shown first.
    case Qt::Key_End: scroll->setValue(scroll->maximum()); return;
    default: QDialog::keyPressEvent(e);
    }
}

void Tpreview_f::closeEvent(QCloseEvent *e)
{
    stop();
    // Bounds are stored only in the normal window state.
    if (!isMaximized() && !isMinimized()) glob().winpos.store(previewslot, geometry());
    QDialog::closeEvent(e);
}
