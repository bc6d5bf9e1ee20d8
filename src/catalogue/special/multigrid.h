#pragma once
// Shared by the windows of this folder that show several grids of one
// server: the grid the user last touched is the one the popup, printing and
// export act on.
#include "core/grid.h"
#include "windows/gridmodel.h"
#include "windows/headgrid.h"
#include "windows/jtform.h"
#include <QMenu>
#include <QTableView>
#include <initializer_list>
#include <memory>
#include <vector>

struct tcolspec
{
    const char *title;
    int code;
    int width;
};

inline std::vector<tgridcolumn> gridcolumns(std::initializer_list<tcolspec> cols)
{
    std::vector<tgridcolumn> out;
    for (const tcolspec &c : cols) {
        tgridcolumn g;
        g.title = QString::fromUtf8(c.title);
        g.code = -c.code;
        g.width = c.width;
        out.push_back(g);
    }
    return out;
}

// Shows rows (no server column) in hg.
inline void showrows(Theadgrid_f *hg, const tgrid &rows)
{
    if (rows.rows() == 0) {
        hg->clear();
    } else {
        auto g = std::make_shared<tgrid>(rows);
        g->setcols(std::max<int>(g->cols(), int(hg->model()->columns().size())));
        tgriddata d;
        d.addblock(g, -1, std::vector<int>(size_t(rows.rows()), -1));
        hg->setrows(std::move(d));
    }
    hg->adjustgrid();
}

// One server's answer without the server column.
inline tgrid askrows(Tjform *w, const QString &kind, const QString &text)
{
    tgrid raw, out;
    std::vector<tservref> rs;
    w->mydomulticmd(tmultireq{kind, text, {}, {}, {}}, raw, rs);
    for (int r = 0; r < raw.rows(); ++r) out.appendrow(raw.row(r).mid(1));
    return out;
}

// Every grid opens the window's popup, becoming the window's current grid
// first; call after initcols.
inline void popupforgrids(Tjtform *w, std::initializer_list<Theadgrid_f *> grids)
{
    for (Theadgrid_f *hg : grids) {
        QObject::disconnect(hg->localgrid, &QWidget::customContextMenuRequested, w, nullptr);
        hg->localgrid->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(hg->localgrid, &QWidget::customContextMenuRequested, w, [w, hg](const QPoint &p) {
            w->myhg = hg;
            w->adjustpopup(w->pop1);
            hg->multiadjust(w->pop1);
            w->pop1->popup(hg->localgrid->viewport()->mapToGlobal(p));
        });
        QObject::connect(hg->localgrid, &QAbstractItemView::pressed, w, [w, hg] { w->myhg = hg; });
    }
}
