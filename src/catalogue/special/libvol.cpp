/*
 * Builds the "Volumes in library" window, with a library filter and an owner filter in front of
 * its filter bar. fetchrows runs the window's request, narrows it by the chosen library and owner,
 * then rewrites cleaner statuses and counts each state. aftershown later shows that count in the
 * status bar. The two combo boxes are filled on the first fetch only, and choosing an entry in
 * either rebuilds the content. spc_libvol registers the window under number 31.
 */
#include "libvol.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

void markcleaners(tgrid &rows)
{
    // Column 3 is the status and column 7 the cleanings left, so a row ("Cleaner", 7) becomes
    // "Cleaner (7 left)". The match is exact after trimming, so a status already rewritten is not
    // matched again.
    for (int r = 0; r < rows.rows(); ++r)
        if (rows.cell(3, r).trimmed().compare(u"Cleaner", Qt::CaseInsensitive) == 0)
            rows.setcell(3, r, QStringLiteral("Cleaner (") + rows.cell(7, r).trimmed() + QStringLiteral(" left)"));
}

QString libvoltotals(const tgrid &rows)
{
    int priv = 0, scr = 0, cln = 0;
    for (int r = 0; r < rows.rows(); ++r) {
        const QString s = rows.cell(3, r).trimmed();
        // startsWith rather than equality, so statuses already rewritten by markcleaners, such as
        // "Cleaner (7 left)", still count as cleaners.
        if (s.startsWith(u"Private", Qt::CaseInsensitive)) ++priv;
        else if (s.startsWith(u"Scratch", Qt::CaseInsensitive)) ++scr;
        else if (s.startsWith(u"Cleaner", Qt::CaseInsensitive)) ++cln;
    }
    return QStringLiteral("Total : %1     Private-%2   Scratch-%3   Cleaner-%4").arg(rows.rows()).arg(priv).arg(scr).arg(cln);
}

namespace {
class Tlibvol_f final : public Ttablewindow
{
public:
    explicit Tlibvol_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *lay = filterbar();
        libraries = new QComboBox;
        owners = new QComboBox;
        lay->insertWidget(0, libraries);
        lay->insertWidget(1, owners);
        connect(libraries, &QComboBox::activated, this, [this] { buildcontent(); });
        connect(owners, &QComboBox::activated, this, [this] { buildcontent(); });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        // The combos are empty only before the first fetch; after it each holds at least its "All"
        // entry, so they are filled once.
        if (libraries->count() == 0) {
            QStringList l, o;
            mylist_anything(QStringLiteral("select library_name from libraries"), l, QString());
            mylist_anything(QStringLiteral("select distinct owner from libvolumes where owner<>''"), o, QString());
            l.removeDuplicates();
            o.removeDuplicates();
            libraries->addItems(QStringList{QStringLiteral("All libraries")} + l);
            owners->addItems(QStringList{QStringLiteral("All owners")} + o);
        }
        QString sql = requesttext(servvers());
        QString why;
        // Index 0 is the "All" entry, so only a real choice adds a condition. A value that
        // sqlstring cannot quote shows the reason and leaves the grid unfilled.
        if (libraries->currentIndex() > 0) {
            const auto lit = sqlstring(libraries->currentText(), &why);
            if (!lit) return prompter().msgbox(why, QStringLiteral("Error"));
            sql += QStringLiteral(" and library_name=") + *lit;
        }
        if (owners->currentIndex() > 0) {
            const auto lit = sqlstring(owners->currentText(), &why);
            if (!lit) return prompter().msgbox(why, QStringLiteral("Error"));
            sql += QStringLiteral(" and owner=") + *lit;
        }
        mydomulticmd(tmultireq{QStringLiteral("S"), sql, {}, {}, {}}, grid, rowserv);
        // Marking runs before counting, and the totals are kept for aftershown because the status
        // is set only after the grid is shown.
        markcleaners(grid);
        totals = libvoltotals(grid);
    }

    void aftershown(int) override { setstatus(totals); }

    QComboBox *libraries = nullptr;
    QComboBox *owners = nullptr;
    QString totals;
};
}  // namespace

extern const tspecialwindow spc_libvol{31, [](const ttabledef *def) -> Tjtform * { return new Tlibvol_f(*def); }};
