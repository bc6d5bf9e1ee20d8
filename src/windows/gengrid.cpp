/*
 * Describes a few fixed tables as data, each with a caption, a command and column descriptions,
 * and shows them in one shared generic grid window. display finds the kind, builds its command
 * from the opener's text, sets the columns, runs the command and shows the answer. displaygrid
 * does the same with rows the caller supplies. showcolumns and showrows are shared by both paths.
 * gengrid_f creates the window lazily and creates it again after it has been deleted.
 */
#include "gengrid.h"
#include "core/format.h"
#include "headgrid.h"
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>

namespace {
// clang-format off
constexpr tgengridcol dirspacecols[] = {
    {"Device class", 100}, {"Directory", 180}, {"Est. Capacity", 100}, {"Est. available", 100}, {"File space name", 100},
};
// Each entry is title, width, textsort and code; a zero width is computed from the title, and size
// columns carry code 3.
constexpr tgengridcol shredcols[] = {
    {"Shredding active", 0}, {"Objects awaiting shred", 0}, {"Occupied space", 0, false, 3}, {"Data left to shred", 0, false, 3},
};
constexpr tgengridcol toccols[] = {
    {"Name", 100}, {"Hexadecimal", 100}, {"Type", 60}, {"Size", 0, false, 3}, {"Last changed", 120},
};
constexpr tgengridcol volusedcols[] = {
    {"Node", 100}, {"Volume", 150}, {"Storage pool", 100}, {"Space occupied", 0, false, 3},
};
constexpr tgengridcol replcols[] = {
    {"Node", 100}, {"Type", 80}, {"Filespace", 100}, {"FSID", 50}, {"Files on source", 0, false},
    {"Target server", 100}, {"Files on target", 0, false},
};
constexpr tgengridcol checkoutcols[] = {
    {"Volume", 80}, {"Source", 120}, {"Last change", 120, true, 8}, {"Status/Backup series", 120},
    {"% Utilized/Sequence", 120, false},
};

// The server's QUERY DIRSPACE knows no FORMAT operand: it is not sent.
constexpr tgengridkind kinds[] = {
    {1, "Directory space", "q dirspace %s", dirspacecols},
    {2, "Shredding status", "q shredstatus f=d", shredcols},
    {3, "NAS backup image, table of contents", "", toccols},
    {4, "Volumes used", "", volusedcols, 3},
    {5, "Replication info for %s", "q repln %s", replcols},
};
constexpr tgengridkind gridkinds[] = {
    {1, "Volumes eligible for checkout", "", checkoutcols},
};
// clang-format on

const tgengridkind *findkind(std::span<const tgengridkind> ks, int kind)
{
    // Linear search; the first entry with a matching kind wins, and nullptr means unknown.
    for (const tgengridkind &k : ks)
        if (k.kind == kind) return &k;
    return nullptr;
}
}  // namespace

std::span<const tgengridkind> gengridkinds() { return kinds; }
std::span<const tgengridkind> gengridgridkinds() { return gridkinds; }

Tgengrid_f::Tgengrid_f(QWidget *parent) : Tjtform(0, QStringLiteral("Generic grid"), QStringLiteral("Tgengrid_f"), false, parent)
{
    addheadgrid();
    makepop1();
    initcols();
}

std::optional<QString> Tgengrid_f::commandof(const tgengridkind &k, const QString &text)
{
    // Without a command the text itself is the command, refused only when blank.
    if (!*k.command) return text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text);
    QString t = QString::fromUtf8(k.command);
    // A command without "%s" ignores the text.
    if (!t.contains(QLatin1String("%s"))) return t;
    // the opener's text is one name (or pattern): it may not carry operands of its own
    const QString v = text.trimmed();
    for (QChar c : v)
        if (c.isSpace() || c == u'=' || c == u'"' || c == u'\'' || c.unicode() < 0x20) return std::nullopt;
    return t.replace(QLatin1String("%s"), v).trimmed();
}

void Tgengrid_f::showcolumns(const tgengridkind &k)
{
    const QFontMetrics fm(font());
    std::vector<tgridcolumn> cols;
    for (const tgengridcol &c : k.cols) {
        tgridcolumn g;
        g.title = QString::fromUtf8(c.title);
        // A zero width is the title plus "MMM" measured in the window's current font.
        g.width = c.width > 0 ? c.width : fm.horizontalAdvance(g.title + QStringLiteral("MMM"));
        g.textsort = c.textsort;
        // Codes are stored negated in the grid model.
        g.code = -c.code;
        g.centred = true;
        cols.push_back(g);
    }
    myhg->setcolumns(std::move(cols));
    // Clearing here means a kind whose command returns no rows shows an empty table rather than
    // the previous kind's rows.
    myhg->clear();
}

void Tgengrid_f::showrows(tgrid grid, const tgengridkind &k)
{
    const int n = grid.rows();
    if (k.sizecol >= 0)
        for (int r = 0; r < n; ++r) grid.setcell(k.sizecol, r, sizetobytes(grid.cell(k.sizecol, r)));
    if (n > 0) {
        // The grid is widened to at least the kind's column count before it is handed to the
        // model.
        grid.setcols(std::max<int>(grid.cols(), int(k.cols.size())));
        tgriddata d;
        d.addblock(std::make_shared<tgrid>(std::move(grid)), pmytcol);
        myhg->setrows(std::move(d));
    }
    myhg->adjustgrid();
    int w = 0;
    for (int c = 0; c < myhg->header->count(); ++c) w += myhg->header->sectionSize(c);
    // The window is sized to the sum of its header sections plus 40 pixels, and never below its
    // minimum width.
    resize(std::max(w + 40, minimumWidth()), height());
    setstatus(QString::number(n) + QStringLiteral(" lines"));
    show();
    raise();
}

bool Tgengrid_f::display(int kind_, const QString &text, int colslot, const QString &server)
{
    const tgengridkind *k = findkind(kinds, kind_);
    if (!k) return false;
    const std::optional<QString> cmd = commandof(*k, text);
    if (!cmd) return false;
    kind = kind_;
    pmytcol = colslot;
    pmytserv = server;
    mycontent = server;
    // The caption's "%s" gets the trimmed opener's text.
    capsave = QString::fromUtf8(k->caption).replace(QLatin1String("%s"), text.trimmed());
    setWindowTitle(capsave);
    showcolumns(*k);
    startbuild();
    tgrid grid;
    mydocmd(QStringLiteral("C"), *cmd, QString(), QString(), QString(), grid);
    // an answer that is only the server's message holds no rows
    if (grid.cols() < 2) grid = tgrid();
    showrows(std::move(grid), *k);
    endbuild();
    return true;
}

// Unlike display, no command runs, no build bracket is opened, and the server fields keep their
// previous values.
bool Tgengrid_f::displaygrid(int kind_, const tgrid &grid)
{
    const tgengridkind *k = findkind(gridkinds, kind_);
    if (!k) return false;
    kind = kind_;
    capsave = QString::fromUtf8(k->caption);
    setWindowTitle(capsave);
    showcolumns(*k);
    showrows(grid, *k);
    return true;
}

Tgengrid_f *gengrid_f()
{
    // QPointer turns null when the window is deleted, so the next call makes a new one.
    static QPointer<Tgengrid_f> w;
    if (!w) w = new Tgengrid_f;
    return w;
}
