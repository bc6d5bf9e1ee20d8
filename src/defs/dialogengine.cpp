/*
 * Runs a command dialog from its constant definition. It decides which fields apply to a server
 * version and to the object read back, builds the select that reads that object, composes the
 * command from the field values, and fills named lookup lists. preloadstatement comes first: its
 * colnum gives each field's column in the result. The caller's grid of that result is then passed
 * as preload to the condition and compose steps. Placeholders are replaced in a single pass, so a
 * parameter containing "%2" is never expanded again.
 */
#include "dialogengine.h"
#include "core/grid.h"
#include "core/lookuplists.h"
#include "core/quoting.h"
#include "core/selcols.h"
#include <QHash>

bool fieldinversion(const tfielddef &f, int vers)
{
    // With no upper limit, only the lower bound is checked.
    return f.upto ? checkversext(f.vers, f.upto, vers) : checkvers(f.vers, vers);
}

bool conditionholds(const tfielddef &f, const tgrid &preload)
{
    if (f.condopr == 0) return true;
    // Row 0 of the preload is tested. Without rows the cell is empty, so "equals" holds only for
    // an empty condstr and "differs" for any other.
    const QString cell = preload.rows() > 0 ? preload.cell(f.condcol, 0) : QString();
    const bool equal = cell == QLatin1String(f.condstr);
    return f.condopr == 1 ? equal : !equal;
}

bool fieldactive(const tfielddef &f, int vers, const tgrid &preload)
{
    return fieldinversion(f, vers) && conditionholds(f, preload);
}

namespace {

// "%1".."%3" replaced in one pass, each value passed through put.
template <typename F> std::optional<QString> substitute(const char *tmpl, const tdialogparms &parms, F put)
{
    const QString t = QString::fromUtf8(tmpl);
    QString out;
    for (int i = 0; i < t.size(); ++i) {
        // Only "%1".."%3" are placeholders; any other "%" is copied as it stands. A value put
        // refuses aborts the whole template.
        if (t.at(i) == u'%' && i + 1 < t.size() && t.at(i + 1) >= u'1' && t.at(i + 1) <= u'3') {
            const auto v = put(parms[size_t(t.at(i + 1).unicode() - '1')]);
            if (!v) return std::nullopt;
            out += *v;
            ++i;
        } else {
            out += t.at(i);
        }
    }
    return out;
}

// Values from these kinds are always written quoted by composecommand.
bool editbox(tfieldkind k) { return k == tfieldkind::text || k == tfieldkind::number || k == tfieldkind::password; }

}  // namespace

std::optional<tpreload> preloadstatement(const tdialogdef &d, int vers, const tdialogparms &parms, QString *why)
{
    tpreload p;
    // One column number per field, -1 for each field not read back. A dialog without a table gets
    // this empty statement.
    p.colnum.assign(fieldcount(d), -1);
    if (!*d.table) return p;
    QString fixed = QString::fromUtf8(d.fixedcols);
    // The fixed columns come first in the result. With fixedcols "nodetype,domain", next starts at
    // 2, so the first read-back field gets column 2.
    int next = fixed.isEmpty() ? 0 : int(fixed.count(u',')) + 1;
    QStringList cols;
    for (size_t i = 0; i < fieldcount(d); ++i) {
        const tfielddef &f = fieldat(d, i);
        // Fields unknown to the target version are neither selected nor given a column.
        if (!*f.col || !fieldinversion(f, vers)) continue;
        cols << QString::fromUtf8(f.col);
        p.colnum[i] = next++;
    }
    // Nothing to read means no statement, and the caller leaves the fields at their defaults.
    if (cols.isEmpty() && fixed.isEmpty()) return p;
    // The condition's parameters become SQL strings; a value that cannot be written so makes the
    // whole preload fail, with the reason in why.
    const auto where = substitute(d.where, parms, [why](const QString &v) { return sqlstring(v, why); });
    if (!where) return std::nullopt;
    QString sel = fixed;
    if (!cols.isEmpty()) sel += (sel.isEmpty() ? QString() : QStringLiteral(",")) + cols.join(u',');
    p.statement = QStringLiteral("select ") + sel + QStringLiteral(" from ") + QString::fromUtf8(d.table);
    if (!where->isEmpty()) p.statement += QStringLiteral(" where ") + *where;
    return p;
}

std::optional<QString> detailrequest(const tdialogdef &d, const tdialogparms &parms, QString *why)
{
    // The parameters are written as command operands, quoted only when they need it.
    return substitute(d.detail, parms, [why](const QString &v) { return cmdoperand(v, tquote::asneeded, u'\'', why); });
}

std::optional<QString> commandvalue(const QString &value, tquote mode, QString *why)
{
    auto w = cmdoperand(value, mode, u'\'', why);
    // a bare double quote inside single quotes would end the argument on the collector's command line
    if (w && w->startsWith(u'\'')) w->replace(QStringLiteral("\""), QStringLiteral("\\\""));
    return w;
}

std::optional<QString> addparm(const QString &keyword, const QString &value, bool quoted, bool always,
                               QStringList *warnings, QString *why)
{
    // An empty value writes nothing unless the field must always be written. Odd quote counts only
    // warn; they do not stop the command.
    const QString v = value.trimmed();
    if (v.isEmpty() && !always) return QString();
    if (warnings) {
        if (v.count(u'\'') % 2)
            *warnings << QStringLiteral("There is an uneven number of single quotes in this parameter : ") + keyword;
        if (v.count(u'"') % 2)
            *warnings << QStringLiteral("There is an uneven number of double quotes in this parameter : ") + keyword;
    }
    const auto written = commandvalue(v, quoted ? tquote::always : tquote::asneeded, why);
    if (!written) {
        if (why) *why = keyword + QStringLiteral(": ") + *why;
        return std::nullopt;
    }
    // The leading blank lets composecommand append the arguments one after another.
    return QStringLiteral(" ") + keyword + u'=' + *written;
}

QString choicevalue(QStringView entry)
{
    // The entry is split at its first "=": "copy=Copy pool" gives the value "copy" and the text
    // "Copy pool". An entry without "=" serves as both.
    const qsizetype eq = entry.indexOf(u'=');
    return (eq < 0 ? entry : entry.left(eq)).toString();
}

QString choiceshown(QStringView entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    return (eq < 0 ? entry : entry.mid(eq + 1)).toString();
}

QStringList choiceentries(const tfielddef &f)
{
    if (f.kind == tfieldkind::yesno) return {QStringLiteral("Yes"), QStringLiteral("No")};
    // Empty parts are dropped, so "A;;B" gives two entries and an empty list none, which
    // checkdialogdefs reports.
    return QString::fromUtf8(f.list).split(u';', Qt::SkipEmptyParts);
}

std::optional<tcomposed> composecommand(const tdialogdef &d, int vers, const tgrid &preload, const QStringList &values,
                                        const tdialogparms &parms, const QStringList *initial, QString *why)
{
    auto refuse = [why](const QString &text) -> std::optional<tcomposed> {
        if (why) *why = text;
        return std::nullopt;
    };
    tcomposed out;
    out.command = QString::fromUtf8(d.command);
    // Opener parameters that are empty or blank are left out, not written as empty operands.
    const auto ops = substitute(d.operands, parms, [why](const QString &v) -> std::optional<QString> {
        if (v.trimmed().isEmpty()) return QString();
        return cmdoperand(v.trimmed(), tquote::asneeded, u'\'', why);
    });
    if (!ops) return std::nullopt;
    if (!ops->trimmed().isEmpty()) out.command += u' ' + ops->trimmed();

    // positional operands in their order, then the keywords in field order
    std::vector<size_t> order;
    // Operands go in operand-number order. The stable sort keeps field order for equal numbers,
    // and the keywords follow in field order.
    for (size_t i = 0; i < fieldcount(d); ++i)
        if (fieldat(d, i).pos > 0) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&d](size_t a, size_t b) { return fieldat(d, a).pos < fieldat(d, b).pos; });
    for (size_t i = 0; i < fieldcount(d); ++i)
        if (fieldat(d, i).pos == 0) order.push_back(i);

    bool fixeddone = false;
    for (size_t i : order) {
        const tfielddef &f = fieldat(d, i);
        // Inactive fields are skipped entirely, even when required.
        if (!fieldactive(f, vers, preload)) continue;
        const QString label = QString::fromUtf8(f.label);
        const QString v = values.value(qsizetype(i)).trimmed();
        if (f.required && v.isEmpty()) return refuse(QStringLiteral("Please enter a value for ") + label);
        if (f.kind == tfieldkind::number && !v.isEmpty()) {
            bool ok = false;
            // With lo 1 and hi 0, the value "0" is refused as "must be a whole number from 1 up".
            const qlonglong n = v.toLongLong(&ok);
            if (!ok || n < f.lo || (f.hi && n > f.hi))
                return refuse(label + QStringLiteral(" must be a whole number from ") + QString::number(f.lo) +
                              (f.hi ? QStringLiteral(" to ") + QString::number(f.hi) : QStringLiteral(" up")));
        }
        if (f.pos > 0) {
            if (v.isEmpty()) continue;
            QString reason;
            const auto w = cmdoperand(v, tquote::asneeded, u'\'', &reason);
            if (!w) return refuse(label + QStringLiteral(": ") + reason);
            out.command += u' ' + *w;
            continue;
        }
        if (!fixeddone) {
            fixeddone = true;
            if (*d.fixedargs) out.command += u' ' + QString::fromUtf8(d.fixedargs);
        }
        // In an update, a keyword whose value equals its starting value is left out unless the
        // field is always written.
        if (initial && f.tag < 1 && v == initial->value(qsizetype(i)).trimmed()) continue;
        // Edit boxes and always-written fields are quoted; drop-down values only as needed.
        const bool quoted = editbox(f.kind) || f.tag >= 1;
        QString reason;
        const auto arg = addparm(QString::fromUtf8(f.key), v, quoted, f.tag >= 1, &out.warnings, &reason);
        if (!arg) return refuse(reason);
        out.args += *arg;
    }
    if (!fixeddone && *d.fixedargs) out.command += u' ' + QString::fromUtf8(d.fixedargs);
    // The keyword arguments are kept apart in args as well and appended last.
    out.command += out.args;
    return out;
}

namespace {

using tfill = int (*)(QStringList &, const QString &, int, const tdialogparms &);

struct tlookupdef
{
    const char *name;
    tfill fill;
};

// Only the name is used: each plain list calls its mylist_ function with no filter.
#define KORVALA_LOOKUP(name, sql, alwaysappend)                                                                        \
    {#name, [](QStringList &l, const QString &s, int c, const tdialogparms &) { return mylist_##name(l, {}, s, c); }},

const tlookupdef lookups[] = {
    KORVALA_PLAINLISTS(KORVALA_LOOKUP)
    // the filtered lists read their filter from the opener's first parameter
    {"nodes",
     [](QStringList &l, const QString &s, int c, const tdialogparms &) { return mylist_nodes(l, {}, {}, s, c); }},
    {"domainnodes",
     [](QStringList &l, const QString &s, int c, const tdialogparms &p) { return mylist_nodes(l, {}, p[0], s, c); }},
    {"policysets", [](QStringList &l, const QString &s, int c,
                      const tdialogparms &p) { return mylist_policysets(l, {}, p[0], false, s, c); }},
    {"mgmtclasses", [](QStringList &l, const QString &s, int c,
                       const tdialogparms &p) { return mylist_mgmtclasses(l, {}, p[0], p[1], s, c); }},
    {"clientscheds",
     [](QStringList &l, const QString &s, int c, const tdialogparms &p) { return mylist_clientscheds(l, p[0], s, c); }},
    {"filespaces", [](QStringList &l, const QString &s, int c,
                      const tdialogparms &p) { return mylist_filespaces(l, {}, p[0], s, c); }},
    {"pooldirs",
     [](QStringList &l, const QString &s, int c, const tdialogparms &p) { return mylist_pooldirs(l, {}, p[0], s, c); }},
    {"movers",
     [](QStringList &l, const QString &s, int c, const tdialogparms &) { return mylist_movers(l, {}, s, c); }},
};
#undef KORVALA_LOOKUP

const tlookupdef *findlookup(QStringView name)
{
    // Exact name match; the first entry wins.
    for (const tlookupdef &l : lookups)
        if (name == QLatin1String(l.name)) return &l;
    return nullptr;
}

}  // namespace

bool knownlookup(QStringView name) { return findlookup(name) != nullptr; }

QStringList lookupnames()
{
    QStringList out;
    for (const tlookupdef &l : lookups) out << QString::fromUtf8(l.name);
    return out;
}

int filllookup(QStringView name, QStringList &list, const QString &server, int colslot, const tdialogparms &parms)
{
    const tlookupdef *l = findlookup(name);
    // The list is cleared first, so an unknown name leaves it empty and gives 0. Otherwise the
    // fill function's result is passed on.
    list.clear();
    return l ? l->fill(list, server, colslot, parms) : 0;
}
