/*
 * Builds a matrix of paths with one row per library and per drive and one column per path source,
 * renders it as grid rows, composes the "upd path"/"del path" commands, and hosts the "Paths"
 * window. pathmatrix makes three passes: it collects the sources from the path answer, lays out
 * each non-FILE library row followed by its drive rows, and then fills the cells. The window's
 * buildcontent queries the server, replaces matrix_ and rebuilds the columns from matrix_.sources,
 * so a grid column minus 2 is a source index. Each menu action maps the current grid cell back to
 * a matrix row and source through current(), sends commands through send() and then rebuilds.
 */
#include "paths.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "defs/dialogdef.h"
#include "windows/editform.h"
#include "windows/headgrid.h"
#include "windows/topbar.h"
#include <QMenu>
#include <algorithm>

// A linear search that returns the first match; a library's own row is found by passing an empty
// drive.
int tpathmatrix::rowof(const QString &library, const QString &drive) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].library == library && rows[i].drive == drive) return int(i);
    return -1;
}

tpathmatrix pathmatrix(const tgrid &libraries, const tgrid &drives, const tgrid &paths)
{
    tpathmatrix m;
    for (int r = 0; r < paths.rows(); ++r) {
        const QString src = paths.cell(2, r).trimmed();
        if (src.isEmpty()) continue;
        // Sources are deduplicated by exact trimmed name and kept in order of first appearance,
        // which follows the query's "order by source_name".
        auto it = std::find_if(m.sources.begin(), m.sources.end(), [&](const tpathsource &s) { return s.name == src; });
        if (it == m.sources.end()) {
            m.sources.push_back({src, false});
            // The iterator is taken again after push_back, because push_back may invalidate the
            // one returned by find_if.
            it = m.sources.end() - 1;
        }
        // a path to a disk can only start at a data mover
        if (paths.cell(7, r).trimmed().toUpper() == u"DATAMOVER" || paths.cell(6, r).trimmed().toUpper() == u"DISK")
            it->datamover = true;
    }
    // Every row gets exactly n cells, so cells[s] always matches sources[s]; pathgrid, pathcells
    // and current() rely on this.
    const size_t n = m.sources.size();
    for (int l = 0; l < libraries.rows(); ++l) {
        const QString lib = libraries.cell(0, l).trimmed();
        // A library with an empty name or of type FILE gets no row, and neither do its drives,
        // because drives are only added here beneath a listed library.
        if (lib.isEmpty() || libraries.cell(1, l).trimmed().toUpper() == u"FILE") continue;
        // The library's own row comes first and its drives follow directly beneath it, in the
        // order of the drive answer; drives whose library is not listed get no row at all.
        m.rows.push_back({lib, QString(), std::vector<tpathcell>(n)});
        for (int d = 0; d < drives.rows(); ++d)
            if (drives.cell(0, d).trimmed() == lib)
                m.rows.push_back({lib, drives.cell(1, d).trimmed(), std::vector<tpathcell>(n)});
    }
    for (int r = 0; r < paths.rows(); ++r) {
        const QString type = paths.cell(6, r).trimmed().toUpper();
        const QString dest = paths.cell(1, r).trimmed();
        // A LIBRARY destination looks up the library row by the destination name, and a DRIVE
        // destination looks up column 0's library with the destination as the drive. Any other
        // type, such as DISK, gives -1, so that path still counts as a source but fills no cell.
        const int row = type == u"LIBRARY" ? m.rowof(dest, QString())
                        : type == u"DRIVE" ? m.rowof(paths.cell(0, r).trimmed(), dest)
                                           : -1;
        if (row < 0) continue;
        const QString src = paths.cell(2, r).trimmed();
        const auto it = std::find_if(m.sources.begin(), m.sources.end(), [&](const tpathsource &s) { return s.name == src; });
        // Only a row with an empty source name misses here, since the first pass added every
        // non-empty one.
        if (it == m.sources.end()) continue;
        tpathcell &c = m.rows[size_t(row)].cells[size_t(it - m.sources.begin())];
        // If two path rows reach the same cell, the later one overwrites the earlier.
        c.exists = true;
        // Online only when the column reads YES in any letter case; anything else counts as
        // offline.
        c.online = paths.cell(5, r).trimmed().toUpper() == u"YES";
        c.device = paths.cell(3, r).trimmed();
        // The device falls back to the directory column, for example a path that has only a
        // directory.
        if (c.device.isEmpty()) c.device = paths.cell(4, r).trimmed();
    }
    return m;
}

tgrid pathgrid(const tpathmatrix &m)
{
    tgrid g;
    for (const tpathrow &r : m.rows) {
        QStringList cells{r.library, r.drive};
        for (const tpathcell &c : r.cells) {
            QString t;
            // For example, device "DRV1" offline gives "DRV1 (offline)", and an online path with
            // neither device nor directory gives "path". A missing path stays "", which gethgcolor
            // leaves in the default colour.
            if (c.exists) t = (c.device.isEmpty() ? QStringLiteral("path") : c.device) + (c.online ? QString() : offlinemark);
            cells << t;
        }
        g.appendrow(cells);
    }
    return g;
}

std::optional<QString> pathcommand(const QString &verb, const tpathsource &source, const QString &library,
                                   const QString &drive, const QString &tail, QString *why)
{
    // Each name goes through cmdoperand; on the first one that cannot be written, the function
    // returns nullopt and leaves the reason from cmdoperand in why.
    const auto src = cmdoperand(source.name, tquote::asneeded, u'\'', why);
    if (!src) return std::nullopt;
    const auto lib = cmdoperand(library, tquote::asneeded, u'\'', why);
    if (!lib) return std::nullopt;
    // the source type goes between the destination and its own keywords
    const QString srct = source.datamover ? QStringLiteral(" srct=datamover") : QStringLiteral(" srct=server");
    // For names that need no quoting, source S1 (a server), library L1 and tail " onl=yes" give
    // "upd path S1 L1 srct=server destt=library onl=yes".
    if (drive.isEmpty()) return verb + u' ' + *src + u' ' + *lib + srct + QStringLiteral(" destt=library") + tail;
    const auto drv = cmdoperand(drive, tquote::asneeded, u'\'', why);
    if (!drv) return std::nullopt;
    // For the drive D1 of L1 the result is "upd path S1 D1 srct=server destt=drive libr=L1
    // onl=yes": the drive is the destination and the library follows as libr=.
    return verb + u' ' + *src + u' ' + *drv + srct + QStringLiteral(" destt=drive libr=") + *lib + tail;
}

std::vector<std::pair<int, int>> pathcells(const tpathmatrix &m, int row, int source)
{
    std::vector<std::pair<int, int>> out;
    for (int r = 0; r < int(m.rows.size()); ++r) {
        // A negative row or source means no filter on that axis. Results come row by row, then by
        // source within each row.
        if (row >= 0 && r != row) continue;
        for (int s = 0; s < int(m.sources.size()); ++s) {
            if (source >= 0 && s != source) continue;
            if (m.rows[size_t(r)].cells[size_t(s)].exists) out.emplace_back(r, s);
        }
    }
    return out;
}

namespace {
class Tpaths_f final : public Tjtform
{
public:
    // The form id 72 matches the spc_paths registration. matrix_ is still empty here, so the first
    // columns() call gives only Library and Drive.
    Tpaths_f() : Tjtform(72, QStringLiteral("Paths"), QStringLiteral("Tpaths_f"), false)
    {
        Theadgrid_f *hg = addheadgrid();
        hg->setcolumns(columns());
        QMenu *pop = makepop1();
        // The add helper connects each caption's triggered signal to its handler on this form.
        const auto add = [this, pop](const char *caption, auto fn) {
            connect(pop->addAction(QString::fromUtf8(caption)), &QAction::triggered, this, fn);
        };
        add("Set path online", [this] { oncell(QStringLiteral(" onl=yes"), QStringLiteral("Path has been set online")); });
        add("Set path offline", [this] { oncell(QStringLiteral(" onl=no"), QStringLiteral("Path has been set offline")); });
        pop->addSeparator();
        // The onall arguments are (byrow, bysource, online): the current row, the current source,
        // or neither for the whole matrix.
        add("Set all paths to this library/drive online", [this] { onall(true, false, true); });
        add("Set all paths to this library/drive offline", [this] { onall(true, false, false); });
        add("Set all paths to this source online", [this] { onall(false, true, true); });
        add("Set all paths to this source offline", [this] { onall(false, true, false); });
        add("Set ALL paths online", [this] { onall(false, false, true); });
        add("Set ALL paths offline", [this] { onall(false, false, false); });
        pop->addSeparator();
        add("Delete path", [this] { deletepath(); });
        pop->addSeparator();
        // The define dialogs open without a selection; the update dialogs are prefilled from the
        // current cell (see opendialog).
        add("Define path to drive", [this] { opendialog("Tdefpath_drive_f", false); });
        add("Define path to library", [this] { opendialog("Tdefpath_library_f", false); });
        add("Update path to drive", [this] { opendialog("Tupdpath_drive_f", true); });
        add("Update path to library", [this] { opendialog("Tupdpath_library_f", true); });
        initcols();
    }

    void buildcontent() override
    {
        // Returns at once while a build, a data fetch or a multi-command is running; the action
        // handlers call buildcontent after sending, and building_ stops nested rebuilds.
        if (building_ || gettingdata || doingmulti) return;
        building_ = true;
        startbuild();
        const auto ask = [this](const char *text) {
            tgrid raw, out;
            std::vector<tservref> rs;
            mydomulticmd(tmultireq{QStringLiteral("S"), QString::fromUtf8(text), {}, {}, {}}, raw, rs);
            // mid(1) drops column 0, the server column, so the grids reach pathmatrix in the
            // layout it reads.
            for (int r = 0; r < raw.rows(); ++r) out.appendrow(raw.row(r).mid(1));
            return out;
        };
        const tgrid libs = ask("select library_name,library_type from libraries ");
        const tgrid drives = ask("select library_name,drive_name from drives order by library_name,drive_name");
        const tgrid paths = ask("select library_name,destination_name,source_name,device,directory,online,"
                                "destination_type,source_type from paths order by source_name");
        matrix_ = pathmatrix(libs, drives, paths);
        // The columns are rebuilt after matrix_, because the set of sources, and so of columns,
        // may change between builds.
        myhg->setcolumns(columns());
        myhg->initcols(tag);
        auto grid = std::make_shared<tgrid>(pathgrid(matrix_));
        const int count = grid->rows();
        if (count == 0) {
            myhg->clear();
        } else {
            // Library, drive and one column per source, so the grid width matches the matrix even
            // when the last cells are empty.
            grid->setcols(int(matrix_.sources.size()) + 2);
            tgriddata d;
            d.addblock(grid, -1, std::vector<int>(size_t(count), -1));
            myhg->setrows(std::move(d));
        }
        myhg->adjustgrid();
        setstatus(QString::number(matrix_.sources.size()) + QStringLiteral(" path sources"));
        adjustpopup(pop1);
        endbuild();
        building_ = false;
    }

    QColor gethgcolor(int col, int row, QColor def) override
    {
        // Only source cells that hold a path are coloured: red when the text ends with
        // offlinemark, otherwise green.
        if (col < 2) return def;
        const QString t = myhg->model()->rawtext(col, row);
        if (t.isEmpty()) return def;
        return t.endsWith(offlinemark) ? QColor(0xF0, 0xA0, 0xA0) : QColor(0xA8, 0xE0, 0xA8);
    }

private:
    std::vector<tgridcolumn> columns() const
    {
        std::vector<tgridcolumn> cols{{QStringLiteral("Library"), -1, true, false, 100},
                                      {QStringLiteral("Drive"), -1, true, false, 100}};
        for (const tpathsource &s : matrix_.sources)
            cols.push_back({s.name + (s.datamover ? QStringLiteral(" (datamover)") : QString()), -12, true, false, 130});
        return cols;
    }

    // The matrix row and source of the selected inner cell, or (-1, -1).
    std::pair<int, int> current() const
    {
        const int col = myhg->localgrid->currentIndex().column();
        // Selecting the Library or Drive column, or a column past the sources, gives no selection.
        if (col < 2 || col - 2 >= int(matrix_.sources.size())) return {-1, -1};
        // The matrix row is found by the library and drive names shown in the current grid row,
        // not by the grid row index.
        const int row = matrix_.rowof(myhg->cell(0), myhg->cell(1));
        return {row, row < 0 ? -1 : col - 2};
    }

    // row and source must be valid matrix indices. An empty okmsg shows nothing, which onall uses
    // so that it shows one message after the loop.
    bool send(const QString &verb, int row, int source, const QString &tail, const QString &okmsg)
    {
        const tpathrow &r = matrix_.rows[size_t(row)];
        QString why;
        const auto cmd = pathcommand(verb, matrix_.sources[size_t(source)], r.library, r.drive, tail, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return false;
        }
        if (!myperformcmd(*cmd, QString())) return false;
        if (!okmsg.isEmpty()) topbar->display(okmsg);
        return true;
    }

    void oncell(const QString &tail, const QString &okmsg)
    {
        const auto [row, source] = current();
        // A cell with no path cannot be updated, so an empty cell counts as no selection.
        if (row < 0 || !matrix_.rows[size_t(row)].cells[size_t(source)].exists) {
            prompter().msgbox(QStringLiteral("Please select a path first."), QStringLiteral("Info"));
            return;
        }
        send(QStringLiteral("upd path"), row, source, tail, okmsg);
        buildcontent();
    }

    void onall(bool byrow, bool bysource, bool online)
    {
        const auto [row, source] = current();
        // The per-row and per-source variants need a selected cell; the whole-matrix variant runs
        // without one.
        if ((byrow || bysource) && row < 0) {
            prompter().msgbox(QStringLiteral("Please select a path first."), QStringLiteral("Info"));
            return;
        }
        const QString tail = online ? QStringLiteral(" onl=yes") : QStringLiteral(" onl=no");
        // The first command that fails ends the loop, and the remaining paths are not sent.
        for (const auto &[r, s] : pathcells(matrix_, byrow ? row : -1, bysource ? source : -1))
            if (!send(QStringLiteral("upd path"), r, s, tail, QString())) break;
        topbar->display(online ? QStringLiteral("Path has been set online") : QStringLiteral("Path has been set offline"));
        buildcontent();
    }

    void deletepath()
    {
        const auto [row, source] = current();
        if (row < 0 || !matrix_.rows[size_t(row)].cells[size_t(source)].exists) {
            prompter().msgbox(QStringLiteral("Please select a path first."), QStringLiteral("Info"));
            return;
        }
        const tpathrow &r = matrix_.rows[size_t(row)];
        // A library's own row names the library as the destination; a drive row names the drive.
        const QString dest = r.drive.isEmpty() ? r.library : r.drive;
        if (!prompter().question(QStringLiteral("Are you sure you want to delete the path from ") +
                                     matrix_.sources[size_t(source)].name + QStringLiteral(" to ") + dest +
                                     QStringLiteral(" ?"),
                                 QStringLiteral("Attention")))
            return;
        send(QStringLiteral("del path"), row, source, QString(), QStringLiteral("Path has been deleted"));
        buildcontent();
    }

    void opendialog(const char *cls, bool forcell)
    {
        const tdialogdef *d = dialogdef(QString::fromUtf8(cls));
        // An unknown dialog class is ignored without a message.
        if (!d) return;
        QString p1, p2;
        if (forcell) {
            const auto [row, source] = current();
            if (row < 0) {
                prompter().msgbox(QStringLiteral("Please select a path first."), QStringLiteral("Info"));
                return;
            }
            const tpathrow &r = matrix_.rows[size_t(row)];
            p1 = matrix_.sources[size_t(source)].name;
            // The dialog gets the source name as its first value and the destination as its
            // second.
            p2 = r.drive.isEmpty() ? r.library : r.drive;
        }
        QString composed;
        // The window rebuilds only when the dialog returns 1.
        if (Teditform::showdialog(*d, p1, p2, QString(), this, &composed) == 1) buildcontent();
    }

    tpathmatrix matrix_;
    bool building_ = false;
};
}  // namespace

// Registers form id 72; the factory ignores the table definition it is given.
extern const tspecialwindow spc_paths{72, [](const ttabledef *) -> Tjtform * { return new Tpaths_f; }};
