#include "core/format.h"
#include "core/grid.h"
#include "core/quoting.h"
#include "core/selcols.h"
#include "core/servref.h"
#include "dialogdef.h"
#include "tabledef.h"
#include "windowcatalogue.h"
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Every file of tables/ defines tbl_<its name>; the build lists them here.
#include "tablelist.inc"

namespace {
int markers(const char *text) { return int(QString::fromUtf8(text).count(QStringLiteral("%f"))); }

// A template's "%s" markers, "%%" not counted.
int valuecount(const QString &tmpl)
{
    int n = 0;
    for (qsizetype i = 0; i + 1 < tmpl.size(); ++i) {
        if (tmpl.at(i) != u'%') continue;
        if (tmpl.at(i + 1) == u's') ++n;
        ++i;
    }
    return n;
}

void checkaction(const ttabledef &d, const tactiondef &a, QStringList &out)
{
    const int ncols = int(d.columns.size());
    const QString where = QStringLiteral("window %1, action \"%2\": ").arg(d.tag).arg(QString::fromUtf8(a.caption));
    const bool usesrow = a.form == tactionform::row || a.form == tactionform::opens ||
                         (a.form == tactionform::prompted && a.keycol >= 0);
    if (a.form == tactionform::dialog && (a.keycol >= ncols || a.choosecol >= ncols))
        out << where + QStringLiteral("a dialog parameter outside the %1 columns").arg(ncols);
    if (usesrow && (a.keycol < 0 || a.keycol >= ncols))
        out << where + QStringLiteral("key column %1 outside the %2 columns").arg(a.keycol).arg(ncols);
    if (a.col2 >= ncols)
        out << where + QStringLiteral("second column %1 outside the %2 columns").arg(a.col2).arg(ncols);
    const bool texts = QString::fromUtf8(a.confirm).contains(QStringLiteral("%s")) ||
                       QString::fromUtf8(a.success).contains(QStringLiteral("%s"));
    if (texts && (a.form != tactionform::row || a.textcol < 0 || a.textcol >= ncols))
        out << where + QStringLiteral("a row value in confirm or success needs a row action with a text column");
    const QString cmd = QString::fromUtf8(a.command);
    const QString sample = QStringLiteral("X1");
    switch (a.form) {
    case tactionform::row:
    case tactionform::prompted: {
        // a row fills one or two markers; a prompted text fills the last one
        const int want = a.form == tactionform::row ? (a.col2 >= 0 ? 2 : 1) : (a.keycol >= 0 ? 2 : 1);
        if (valuecount(cmd) != want)
            out << where +
                       QStringLiteral("the template takes %1 values, it is given %2").arg(valuecount(cmd)).arg(want);
        else if (!filltemplate(cmd, sample, &sample))
            out << where + QStringLiteral("the template does not fill");
        break;
    }
    case tactionform::window:
        if (cmd.isEmpty())
            out << where + QStringLiteral("no command");
        else if (valuecount(cmd) != 0)
            out << where + QStringLiteral("a window command takes no values");
        break;
    case tactionform::opens:
        if (!formdescriptor(a.opentag))
            out << where + QStringLiteral("opens %1, which the catalogue does not know").arg(a.opentag);
        break;
    case tactionform::dialog: {
        const bool choosing = cmd.contains(u'=');
        for (const QString &e : cmd.split(u';', Qt::SkipEmptyParts)) {
            const QString test = e.section(u'=', 0, 0), cls = choosing ? e.section(u'=', 1) : e;
            const int col = test.contains(u':') ? test.section(u':', 0, 0).toInt() : a.choosecol;
            if (choosing && test != u"*" && (col < 0 || col >= ncols))
                out << where + QStringLiteral("a dialog choice needs a column to choose by");
            if (!dialogdef(cls)) out << where + QStringLiteral("opens dialog %1, which is not defined").arg(cls);
        }
        break;
    }
    }
}
}  // namespace

void applyfill(const tfilldef &f, tgrid &rows, const tgrid &answer)
{
    // server, key and second key; the value is the answer's last column
    const bool two = f.keycol2 >= 0;
    QHash<QString, QString> values;
    const QChar sep(u'\x1f');
    for (int r = 0; r < answer.rows(); ++r) {
        const int last = answer.cols() - 1;
        const QString key = answer.cell(0, r) + sep + answer.cell(1, r).trimmed() +
                            (two ? sep + answer.cell(2, r).trimmed() : QString());
        values.insert(key, answer.cell(std::max(last, two ? 3 : 2), r).trimmed());
    }
    for (int r = 0; r < rows.rows(); ++r) {
        const QString key = rows.cell(0, r) + sep + rows.cell(f.keycol, r).trimmed() +
                            (two ? sep + rows.cell(f.keycol2, r).trimmed() : QString());
        const auto it = values.constFind(key);
        rows.setcell(f.target, r, it == values.constEnd() ? QString::fromUtf8(f.none) : *it);
    }
}

QString chosendialog(const tactiondef &a, const std::function<QString(int col)> &cell)
{
    const QString cmd = QString::fromUtf8(a.command);
    if (!cmd.contains(u'=')) return cmd;
    for (const QString &e : cmd.split(u';', Qt::SkipEmptyParts)) {
        QString test = e.section(u'=', 0, 0);
        const QString cls = e.section(u'=', 1);
        if (test == u"*") return cls;
        int col = a.choosecol;
        if (const qsizetype colon = test.indexOf(u':'); colon > 0) {
            col = test.left(colon).toInt();
            test = test.mid(colon + 1);
        }
        if (col >= 0 && cell(col).trimmed().compare(test, Qt::CaseInsensitive) == 0) return cls;
    }
    return QString();
}

QStringList checktabledefs(std::span<const ttabledef *const> defs)
{
    QStringList out;
    QSet<int> seen;
    for (const ttabledef *d : defs) {
        const QString where = QStringLiteral("window %1: ").arg(d->tag);
        if (seen.contains(d->tag)) out << where + QStringLiteral("defined twice");
        seen.insert(d->tag);
        if (!formdescriptor(d->tag)) out << where + QStringLiteral("not in the window catalogue");
        if (d->columns.empty()) out << where + QStringLiteral("no columns");
        const int nf = int(d->filters.size());
        if (markers(d->text) != nf)
            out << where + QStringLiteral("%1 filter markers for %2 filters").arg(markers(d->text)).arg(nf);
        for (const treqvariant &v : d->variants)
            if (markers(v.text) != nf)
                out << where + QStringLiteral("variant %1 has %2 filter markers for %3 filters")
                                   .arg(v.minvers)
                                   .arg(markers(v.text))
                                   .arg(nf);
        const auto periodmarked = [](const char *t) {
            const QString s = QString::fromUtf8(t);
            return s.contains(QStringLiteral("%p")) || s.contains(QStringLiteral("%a"));
        };
        if (*d->text && d->period != periodmarked(d->text))
            out << where + QStringLiteral("a period selector needs a %p or %a in the request, and only then");
        for (const treqvariant &v : d->variants)
            if (d->period != periodmarked(v.text))
                out << where + QStringLiteral("variant %1: a period selector needs a %p or %a, and only then").arg(v.minvers);
        for (const tfilterdef &f : d->filters)
            if (f.items.empty())
                out << where + QStringLiteral("filter \"%1\" has no items").arg(QString::fromUtf8(f.label));
        for (const tactiondef &a : d->actions) checkaction(*d, a, out);
        for (const tstep &s : d->steps)
            if (s.col < 0 || s.col >= int(d->columns.size()))
                out << where + QStringLiteral("a step works on column %1 outside the columns").arg(s.col);
        for (const tfilldef &f : d->fills)
            if (f.target < 1 || f.target >= int(d->columns.size()) || f.keycol < 1 ||
                f.keycol >= int(d->columns.size()) || f.keycol2 >= int(d->columns.size()))
                out << where + QStringLiteral("a filled column or its key outside the columns");
        // the tabbed frame reads its columns in order: the fixed ones, then tab by tab
        if (d->tabs.size() > 4) out << where + QStringLiteral("more than four data tabs");
        int last = 0;
        for (const tcoldef &c : d->columns) {
            if (c.place < last) out << where + QStringLiteral("column \"%1\" out of tab order").arg(c.title);
            if (!d->tabs.empty() && c.place > int(d->tabs.size()) && c.place < 5)
                out << where + QStringLiteral("column \"%1\" on a tab that has no name").arg(c.title);
            if (d->tabs.empty() && c.place != 0)
                out << where + QStringLiteral("column \"%1\" placed without tabs").arg(c.title);
            last = c.place;
        }
        if (d->columns.size() > 51) out << where + QStringLiteral("more than 51 columns");
    }
    return out;
}

std::span<const ttabledef *const> tabledefs()
{
    static const std::vector<const ttabledef *> sorted = [] {
        std::vector<const ttabledef *> v(std::begin(alltables), std::end(alltables));
        std::sort(v.begin(), v.end(), [](const ttabledef *a, const ttabledef *b) { return a->tag < b->tag; });
#ifndef QT_NO_DEBUG
        if (const QStringList faults = checktabledefs(v); !faults.isEmpty()) {
            std::fprintf(stderr, "table definitions:\n%s\n", qPrintable(faults.join(u'\n')));
            std::abort();
        }
#endif
        return v;
    }();
    return sorted;
}

const ttabledef *tabledef(int tag)
{
    const auto defs = tabledefs();
    auto it = std::lower_bound(defs.begin(), defs.end(), tag, [](const ttabledef *d, int t) { return d->tag < t; });
    return it != defs.end() && (*it)->tag == tag ? *it : nullptr;
}

tperiodtext lastdayperiod()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int h = now.time().hour() == 23 ? 23 : now.time().hour() + 1;
    const QDate to = now.date(), from = to.addDays(-1);
    const QString hh = QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    const auto iso = [](QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    const auto us = [](QDate d) { return d.toString(QStringLiteral("MM/dd/yyyy")); };
    return {QStringLiteral(" between '%1 %2:00:00' and '%3 %2:00:00'").arg(iso(from), hh, iso(to)),
            QStringLiteral(" begind=%1 begint=%2:00 endd=%3 endt=%2:00").arg(us(from), hh, us(to))};
}

QString requesttext(const ttabledef &def, int vers, std::span<const int> chosen, const tperiodtext &periodgiven)
{
    QString text = QString::fromUtf8(def.text);
    int best = -1;
    for (const treqvariant &v : def.variants)
        if (checkvers(v.minvers, vers) && normvers(v.minvers) > best) {
            best = normvers(v.minvers);
            text = QString::fromUtf8(v.text);
        }
    if (!def.selcols.empty()) {
        std::vector<tselcoldesc> cols;
        for (const tselcol &c : def.selcols) cols.push_back({QString::fromUtf8(c.name), c.vers});
        text = buildselect(cols, text, vers);
    }
    for (size_t i = 0; i < def.filters.size(); ++i) {
        const int at = int(text.indexOf(QStringLiteral("%f")));
        if (at < 0) break;
        const auto &items = def.filters[i].items;
        const int sel = i < chosen.size() ? std::max(chosen[i], 0) : 0;
        text.replace(at, 2, size_t(sel) < items.size() ? QString::fromUtf8(items[size_t(sel)].clause) : QString());
    }
    if (def.period) {
        const tperiodtext period = periodgiven.select.isEmpty() ? lastdayperiod() : periodgiven;
        text.replace(QStringLiteral("%p"), period.select);
        text.replace(QStringLiteral("%a"), period.command);
    }
    return text;
}

void applysteps(std::span<const tstep> steps, tgrid &grid, std::vector<tservref> &rowserv)
{
    for (const tstep &s : steps) {
        switch (s.kind) {
        case tstepkind::joinlines: joincontinuations(grid, rowserv, s.col); break;
        case tstepkind::formatcell:
            for (int r = 0; r < grid.rows(); ++r)
                if (const QString t = grid.cell(s.col, r); !t.isEmpty()) grid.setcell(s.col, r, fmtcell(s.arg, t));
            break;
        case tstepkind::percentof:
            for (int r = 0; r < grid.rows(); ++r) {
                const QString a = grid.cell(s.arg, r), b = grid.cell(s.arg2, r);
                if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) continue;
                if (s.unlesscol >= 0 && grid.cell(s.unlesscol, r).trimmed() == QLatin1String(s.text)) continue;
                const double v = a.toDouble() * b.toDouble() / 100.0;
                grid.setcell(s.col, r, QString::number(qint64(v)));
            }
            break;
        case tstepkind::privmark:
            for (int r = 0; r < grid.rows(); ++r)
                for (int c = s.col; c <= s.arg; ++c)
                    grid.setcell(c, r,
                                 grid.cell(c, r).trimmed().compare(u"no", Qt::CaseInsensitive) == 0
                                     ? QString()
                                     : QStringLiteral("Y"));
            break;
        case tstepkind::samemark:
            for (int r = 0; r < grid.rows(); ++r)
                grid.setcell(s.col, r,
                             grid.cell(s.col, r).trimmed() == grid.cell(s.arg, r).trimmed() ? QStringLiteral("Yes")
                                                                                            : QStringLiteral("No"));
            break;
        case tstepkind::firstfilled:
            for (int r = 0; r < grid.rows(); ++r)
                for (const int c : {s.arg, s.arg2})
                    if (grid.cell(s.col, r).trimmed().isEmpty()) grid.setcell(s.col, r, grid.cell(c, r));
            break;
        case tstepkind::ratio:
            for (int r = 0; r < grid.rows(); ++r) {
                const double by = grid.cell(s.arg2, r).toDouble();
                grid.setcell(s.col, r,
                             by == 0 ? QStringLiteral("0")
                                     : QString::asprintf("%.1f", grid.cell(s.arg, r).toDouble() / by));
            }
            break;
        case tstepkind::msgfilter:
            filtermessages(grid, rowserv, s.col, QString::fromUtf8(s.text).split(u' ', Qt::SkipEmptyParts));
            break;
        }
    }
}

void joincontinuations(tgrid &grid, std::vector<tservref> &rowserv, int keycol)
{
    const int n = grid.rows();
    if (n == 0) return;
    const int ncols = grid.cols();
    tgrid out;
    std::vector<tservref> refs;
    std::vector<QStringList> rows;
    for (int r = 0; r < n; ++r) {
        const QString key = grid.cell(keycol, r).trimmed();
        const bool cont = !rows.empty() && (key.isEmpty() || !key.at(0).isDigit());
        if (!cont) {
            QStringList cells;
            for (int c = 0; c < ncols; ++c) cells << grid.cell(c, r);
            rows.push_back(cells);
            refs.push_back(size_t(r) < rowserv.size() ? rowserv[size_t(r)] : tservref{});
            continue;
        }
        // the text of a continuation row wherever the answer put it
        QStringList parts;
        for (int c = keycol; c < ncols; ++c)
            if (const QString t = grid.cell(c, r).trimmed(); !t.isEmpty()) parts << t;
        if (parts.isEmpty()) continue;
        QString &last = rows.back()[ncols - 1];
        last = last.isEmpty() ? parts.join(u' ') : last + u' ' + parts.join(u' ');
    }
    for (const QStringList &cells : rows) out.appendrow(cells);
    out.setcols(ncols);
    grid = std::move(out);
    rowserv = std::move(refs);
}

void filtermessages(tgrid &grid, std::vector<tservref> &rowserv, int col, const QStringList &numbers)
{
    const int ncols = std::max(grid.cols(), col + 2);
    tgrid out;
    std::vector<tservref> refs;
    for (int r = 0; r < grid.rows(); ++r) {
        // the client's comma mode split the line at its commas
        QStringList parts;
        for (int c = col; c < grid.cols(); ++c) parts << grid.cell(c, r);
        while (!parts.isEmpty() && parts.constLast().isEmpty()) parts.removeLast();
        const QString line = parts.join(u',');
        if (line.trimmed().isEmpty()) continue;
        if (std::any_of(numbers.begin(), numbers.end(), [&](const QString &n) { return line.contains(n); })) continue;
        const qsizetype colon = line.indexOf(u':');
        QStringList cells;
        for (int c = 0; c < col; ++c) cells << grid.cell(c, r);
        cells << (colon < 0 ? line.mid(9) : line.mid(9, colon - 9)).trimmed();
        cells << (colon < 0 ? QString() : line.mid(colon + 1).trimmed().left(255));
        while (cells.size() < ncols) cells << QString();
        out.appendrow(cells);
        refs.push_back(size_t(r) < rowserv.size() ? rowserv[size_t(r)] : tservref{});
    }
    out.setcols(ncols);
    grid = std::move(out);
    rowserv = std::move(refs);
}
