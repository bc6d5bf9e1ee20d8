/*
 * Three reusable detail windows and the rules that size them. showdetail, showdetailtext and
 * showlist fetch the single window of their kind through single(), set its title and command, and
 * call doactivate. doactivate asks the server, fills the widget and sizes and shows the window.
 * The two-column window splits each answer line with detailrows and sizes itself with detailsize.
 * The list window shows column 0 of a select's rows and sizes with listsize, and the text window
 * shows the answer as it came.
 */
#include "detailwindows.h"
#include "core/cp1252.h"
#include "core/grid.h"
#include "core/request.h"
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The pixel height of every grid row, which the height rules below multiply by the row count.
constexpr int rowheight = 19;
constexpr int maxrows = 25;  // shown without a scroll bar
// 25 rows × 19 pixels, so a window with more than maxrows rows is as tall as 25 rows and scrolls.
constexpr int tallheight = 475;
// The fixed height used when the two columns together are wider than maxwidth.
constexpr int wrapheight = 285;
// The cap on the width of a detail window in pixels.
constexpr int maxwidth = 1000;
// A read-only table without headers or grid lines that fills the whole parent through a
// margin-free layout. Whole rows are selected, and rows alternate white and light grey.
QTableWidget *makegrid(QWidget *parent, int cols)
{
    auto *g = new QTableWidget(0, cols, parent);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setAlternatingRowColors(true);
    QPalette p = g->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xE0, 0xE0, 0xE0));
    g->setPalette(p);
    g->setShowGrid(false);
    g->verticalHeader()->setDefaultSectionSize(rowheight);
    auto *lay = new QVBoxLayout(parent);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(g);
    return g;
}

void placeclient(QDialog *w, const tdetailsize &s)
{
    w->resize(s.width, s.height);
    w->show();
    w->raise();
    w->activateWindow();
}

// Creates the window on first use, or again after it was destroyed. Delete-on-close is switched
// off, so closing only hides it and the next call reuses it.
template <typename W> W *single(QPointer<W> &p)
{
    if (!p) {
        p = new W;
        p->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return p;
}
}  // namespace

std::vector<std::pair<QString, QString>> detailrows(const QString &answer, bool asis)
{
    std::vector<std::pair<QString, QString>> out;
    // Each line is trimmed, so a trailing '\r' of a CRLF answer goes too.
    for (const QString &raw : answer.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("800"))) continue;
        // Only the first colon splits the line, so "Start: 12:30" gives "Start" and "12:30". A
        // line without a colon, or any line with asis, becomes a name with an empty value.
        const qsizetype colon = asis ? -1 : line.indexOf(u':');
        if (colon < 0)
            out.emplace_back(line, QString());
        else
            out.emplace_back(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return out;
}

tdetailsize detailsize(int rows, int a, int b, bool asis)
{
    tdetailsize s;
    // The width is both columns plus 40, capped at maxwidth. wraps is true exactly when a + b
    // exceeds 1000. For example, a 300 and b 800 give total 1000, b is cut to the half of 500,
    // col0 is 310, col1 690 and the height 285. Likewise a 100 and b 200 give total 340, col0 110
    // and col1 230.
    const int total = std::min(a + b + 40, maxwidth);
    const bool wraps = total < a + b;
    if (asis) {
        if (total < a) a = total;
    } else {
        const int half = total / 2;
        if (a > half) a = half;
        if (b > half) b = half;
    }
    s.col0 = a + 10;
    s.col1 = total - s.col0;
    s.width = total;
    if (wraps)
        s.height = wrapheight;
    else if (rows <= maxrows)
        s.height = rows * rowheight;
    else
        s.height = tallheight;
    // Scrolls when the rows need more than the chosen height. For example, 30 rows need 570 pixels
    // and get 475.
    s.scrolls = s.height < rows * rowheight;
    return s;
}

tdetailsize listsize(int rows, int widest)
{
    tdetailsize s;
    // The text width never counts below 100 pixels, plus 10. The window width adds 12 pixels, or
    // 41 when the scroll bar is always shown.
    s.col0 = std::max(widest, 100) + 10;
    if (rows <= maxrows) {
        s.height = rows * rowheight;
        s.width = s.col0 + 12;
    } else {
        s.height = tallheight;
        s.width = s.col0 + 41;
        s.scrolls = true;
    }
    return s;
}

Tdet_gendetail_f::Tdet_gendetail_f(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("det_gendetail_f"));
    grid = makegrid(this, 2);
    grid->setWordWrap(true);
}

void Tdet_gendetail_f::doactivate(int colslot, const QString &server, bool asis)
{
    setWindowTitle(title);
    // The request blocks, so the wait cursor is shown until the answer is in.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto rows =
        detailrows(textanswer(QStringLiteral("B"), QStringLiteral("-displ=list ") + cmd, server, colslot), asis);
    QApplication::restoreOverrideCursor();
    const QFontMetrics fm(grid->font());
    int a = 0, b = 0;
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        a = std::max(a, fm.horizontalAdvance(rows[size_t(r)].first));
        b = std::max(b, fm.horizontalAdvance(rows[size_t(r)].second));
        grid->setItem(r, 0, new QTableWidgetItem(rows[size_t(r)].first));
        grid->setItem(r, 1, new QTableWidgetItem(rows[size_t(r)].second));
    }
    size = detailsize(int(rows.size()), a, b, asis);
    grid->setColumnWidth(0, size.col0);
    grid->setColumnWidth(1, size.col1);
    // a wrapped value makes its row taller
    grid->resizeRowsToContents();
    // resizeRowsToContents can shrink short rows, so every row is brought back to at least
    // rowheight.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->rowHeight(r) < rowheight) grid->setRowHeight(r, rowheight);
    // The scroll bar is forced on whenever the sizing found that the rows do not fit.
    grid->setVerticalScrollBarPolicy(size.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    placeclient(this, size);
}

Tdet_gendetailtext_f::Tdet_gendetailtext_f(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("det_gendetailtext_f"));
    memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setFont(QFont(QStringLiteral("Monospace")));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(memo);
    resize(640, 480);
}

// This window is not resized here; it keeps the 640×480 set at construction or whatever the user
// made of it.
void Tdet_gendetailtext_f::doactivate(int colslot, const QString &server)
{
    setWindowTitle(title);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    memo->setPlainText(textanswer(QStringLiteral("B"), QStringLiteral("-displ=list ") + cmd, server, colslot));
    QApplication::restoreOverrideCursor();
    show();
    raise();
}

Tdet_genlist_f::Tdet_genlist_f(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("det_genlist_f"));
    grid = makegrid(this, 1);
}

void Tdet_genlist_f::doactivate(int colslot, const QString &server)
{
    setWindowTitle(title);
    tgrid answer;
    int rc = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    testcmd(QStringLiteral("s"), cmd, QString(), QString(), QString(), server, answer, colslot, rc);
    QApplication::restoreOverrideCursor();
    const QFontMetrics fm(grid->font());
    int widest = 0;
    // A failed select shows an empty list instead of a partial answer.
    const int n = rc == 0 ? answer.rows() : 0;
    grid->setRowCount(n);
    for (int r = 0; r < n; ++r) {
        const QString t = answer.cell(0, r);
        widest = std::max(widest, fm.horizontalAdvance(t));
        grid->setItem(r, 0, new QTableWidgetItem(t));
    }
    size = listsize(n, widest);
    grid->setColumnWidth(0, size.col0);
    // The list's vertical scroll bar is either always on or always off, matching the extra width
    // listsize gave.
    grid->setVerticalScrollBarPolicy(size.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    placeclient(this, size);
}

// One static QPointer per kind of window holds the single instance for the whole run.
Tdet_gendetail_f *det_gendetail_f()
{
    static QPointer<Tdet_gendetail_f> w;
    return single(w);
}

Tdet_gendetailtext_f *det_gendetailtext_f()
{
    static QPointer<Tdet_gendetailtext_f> w;
    return single(w);
}

Tdet_genlist_f *det_genlist_f()
{
    static QPointer<Tdet_genlist_f> w;
    return single(w);
}

void showdetail(const QString &title, const QString &query, const QString &server, int colslot, bool asis)
{
    Tdet_gendetail_f *w = det_gendetail_f();
    w->title = title;
    w->cmd = query;
    w->doactivate(colslot, server, asis);
}

void showdetailtext(const QString &title, const QString &query, const QString &server, int colslot)
{
    Tdet_gendetailtext_f *w = det_gendetailtext_f();
    w->title = title;
    w->cmd = query;
    w->doactivate(colslot, server);
}

void showlist(const QString &title, const QString &select, const QString &server, int colslot)
{
    Tdet_genlist_f *w = det_genlist_f();
    w->title = title;
    w->cmd = select;
    w->doactivate(colslot, server);
}
