/*
 * Shows one column per collector that is in use and online, with the collector name in row 0 and
 * that collector's in-use servers below it, sorted by upper-cased name. Each cell carries a number
 * in its data (see carries), so a click maps back to one flag of myview. Clicks flip that flag and
 * repaint. paint only recolours the cells and sets the name label, so buildcontent must have
 * filled the grid first. Saving writes the encoded myview to a file, opening decodes one, and
 * deleting removes the file named by viewname.
 */
#include "servview.h"
#include "core/ask.h"
#include "core/colarr.h"
#include "core/folders.h"
#include "core/servers.h"
#include "core/servview.h"
#include "core/stringlists.h"
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace {
const QString newname = QStringLiteral("New view");
const QColor silver(0xC0, 0xC0, 0xC0), inview(0x80, 0xFF, 0x80), notinview(0xE0, 0xE0, 0xE0);
// A server cell carries slot * 100 + index, e.g. slot 2, index 7 gives 207. paint and toggle split
// it again with / 100 and % 100, which only holds while an index stays below 100.
constexpr int carries = Qt::UserRole;  // heading: the slot; server: slot * 100 + index
}  // namespace

Tservview_f::Tservview_f(QWidget *parent)
    : Tjform(180, QStringLiteral("Server views"), QStringLiteral("Tservview_f"), false, parent)
{
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Click a server to include/exclude"), body));
    top->addWidget(new QLabel(QStringLiteral("it in the view =>"), body));
    namelabel = new QLabel(newname, body);
    QFont bold = namelabel->font();
    bold.setBold(true);
    namelabel->setFont(bold);
    top->addWidget(namelabel);
    top->addStretch();
    bodylayout->addLayout(top);
    grid = new QTableWidget(body);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    bodylayout->addWidget(grid, 1);
    auto *buttons = new QHBoxLayout;
    newbut = new QPushButton(QStringLiteral("New view"), body);
    savebut = new QPushButton(QStringLiteral("Save view as..."), body);
    openbut = new QPushButton(QStringLiteral("Open view..."), body);
    deletebut = new QPushButton(QStringLiteral("Delete view"), body);
    for (auto *b : {newbut, savebut, openbut, deletebut}) buttons->addWidget(b);
    buttons->addStretch();
    bodylayout->addLayout(buttons);
    const QString filter = QStringLiteral("Server views (*.svi)");
    connect(newbut, &QPushButton::clicked, this, &Tservview_f::newview);
    // The save dialog proposes userdir() + viewname + ".svi". An empty result means the dialog was
    // cancelled and nothing is written.
    connect(savebut, &QPushButton::clicked, this, [this, filter] {
        const QString f =
            QFileDialog::getSaveFileName(this, QString(), userdir() + viewname + QStringLiteral(".svi"), filter);
        if (!f.isEmpty()) saveas(f);
    });
    connect(openbut, &QPushButton::clicked, this, [this, filter] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), userdir(), filter);
        if (!f.isEmpty()) openfile(f);
    });
    connect(deletebut, &QPushButton::clicked, this, &Tservview_f::deleteview);
    connect(grid, &QTableWidget::cellClicked, this, &Tservview_f::toggle);
    viewname = newname;
    myview = tservview{};
}

void Tservview_f::buildcontent()
{
    startbuild();
    grid->clear();
    // rows starts at 1 so the heading row exists even when no collector has servers.
    int columns = 0, rows = 1;
    for (int slot = 0; slot < userslots; ++slot) {
        const tcolrec &c = glob().colarr[size_t(slot)];
        // Skipped collectors get no column, so a column number need not equal a slot. That is why
        // each item carries its slot.
        if (!c.inuse || !c.online) continue;
        QList<std::pair<QString, int>> servers;
        for (int i = 0; i < servslots; ++i) {
            const tservrec &r = logon().tables[size_t(slot)][size_t(i)];
            if (r.inuse) servers << std::pair{r.con[conname].toUpper(), i};
        }
        // The pairs sort by name and then by index, so two servers with the same upper-cased name
        // keep a fixed order.
        std::sort(servers.begin(), servers.end());
        grid->setColumnCount(columns + 1);
        // The row count is raised before setItem so the longest column fits. Within this loop it
        // is never lowered.
        grid->setRowCount(std::max(grid->rowCount(), int(1 + servers.size())));
        auto *head = new QTableWidgetItem(c.name);
        head->setData(carries, slot);
        grid->setItem(0, columns, head);
        for (int k = 0; k < servers.size(); ++k) {
            auto *it = new QTableWidgetItem(servers[k].first);
            it->setData(carries, slot * 100 + servers[k].second);
            grid->setItem(k + 1, columns, it);
        }
        rows = std::max(rows, int(1 + servers.size()));
        ++columns;
    }
    grid->setRowCount(rows);
    // Cells left empty in shorter columns get items with no carries data. paint gives them the
    // not-in-view colour and toggle ignores them.
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (!grid->item(r, c)) grid->setItem(r, c, new QTableWidgetItem);
    paint();
    endbuild();
}

void Tservview_f::paint()
{
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            QTableWidgetItem *it = grid->item(r, c);
            if (!it) continue;
            it->setTextAlignment(Qt::AlignCenter);
            if (r == 0) {
                it->setBackground(silver);
                continue;
            }
            const QVariant v = it->data(carries);
            // Only rows below 0 get here, because heading items carry a bare slot that / 100 and %
            // 100 would misread.
            const bool on = v.isValid() && myview[size_t(v.toInt() / 100)][size_t(v.toInt() % 100)];
            it->setBackground(on ? inview : notinview);
        }
    namelabel->setText(viewname);
}

void Tservview_f::toggle(int row, int column)
{
    // Row 0 holds headings. Their data is a slot, not slot * 100 + index.
    if (row < 1) return;
    QTableWidgetItem *it = grid->item(row, column);
    if (!it || !it->data(carries).isValid()) return;
    const int v = it->data(carries).toInt();
    // A reference into myview, so the flip changes the view itself.
    bool &e = myview[size_t(v / 100)][size_t(v % 100)];
    e = !e;
    paint();
}

void Tservview_f::newview()
{
    myview = tservview{};
    viewname = newname;
    paint();
}

bool Tservview_f::saveas(const QString &file)
{
    QFile f(file);
    // The save fails unless exactly servviewsize bytes are written. On failure viewname and the
    // display stay as they were.
    if (!f.open(QIODevice::WriteOnly) || f.write(encodeservview(myview)) != servviewsize) return false;
    f.close();
    // The view name is the file name up to its first dot, e.g. "ab.c.svi" gives "ab".
    viewname = QFileInfo(file).fileName().section(u'.', 0, 0);
    loadservviews();
    paint();
    return true;
}

bool Tservview_f::openfile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // At most servviewsize bytes are read. If decoding gives nullopt, myview and viewname are left
    // unchanged.
    const std::optional<tservview> v = decodeservview(f.read(servviewsize));
    if (!v) return false;
    myview = *v;
    viewname = QFileInfo(file).fileName().section(u'.', 0, 0);
    paint();
    return true;
}

bool Tservview_f::deleteview()
{
    if (!confirm(QStringLiteral("Are you sure you want to delete the view \"%1\"").arg(viewname))) return false;
    const QString path = servviewpath(viewname);
    // When no file exists for viewname (for example an unsaved "New view"), nothing is reset and
    // false is returned.
    if (!QFile::exists(path)) return false;
    QFile::remove(path);
    newview();
    loadservviews();
    return true;
}
