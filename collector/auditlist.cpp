// The audit lists (kind O "E" names the archived lists, one a line; kind Q
// "C" gives the current list, Q "B" the archived list named in parameter 2).
// Collector-wide items: "auditcurrent.txt" and, per archived stretch,
// "audit" + first date + "_" + last date + ".txt"; one command a line, time,
// administrator, server and command split by tabs.
#include "auditlist.h"
#include "core/cp1252.h"
#include "core/protocol.h"
#include "dispatch.h"
#include "site.h"
#include <QMutex>
#include <QRegularExpression>

namespace {
// Item name of the current list; auditrecord and handle_auditlist read it from the collector-wide
// store (server -1), not from a server's own items.
const QString currentname = QStringLiteral("auditcurrent.txt");
const QString tsformat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// Serializes auditrecord's read, archive and rewrite of the current list against
// handle_auditlist's read, so a reader never sees a half-archived list.
QMutex auditlock;

// Only names of the form audit<date>_<date>.txt pass, so parameter 2 of Q "B" cannot reach any
// other stored item.
bool archivename(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^audit\\d{4}-\\d\\d-\\d\\d_\\d{4}-\\d\\d-\\d\\d\\.txt$"));
    return re.match(name).hasMatch();
}

// Each line gives exactly four cells: short lines are padded with empty cells and fields past the
// fourth are dropped.
tgrid lines(const QByteArray &bytes)
{
    tgrid g;
    for (const QString &line : fromcp1252(bytes).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList f = line.split(u'\t');
        while (f.size() < 4) f << QString();
        g.appendrow(f.mid(0, 4));
    }
    return g;
}
}  // namespace

// "Q NODE", "SELECT ..." and "que node" give false, because "que" is a prefix of "query"; "UPDATE
// NODE" gives true; an empty or blank command gives false.
bool auditworthy(const QString &command)
{
    const QString first = command.trimmed().section(u' ', 0, 0).toLower();
    if (first.isEmpty()) return false;
    for (const char *w : {"q", "query", "select", "show", "help"})
        if (first == QLatin1String(w)) return false;
    // abbreviations of query down to "q"
    return !(first.size() >= 1 && QStringLiteral("query").startsWith(first));
}

void auditrecord(tsite &site, const QString &server, const QString &admin, const QString &command, const QDateTime &now)
{
    if (!auditworthy(command)) return;
    QString cmd = command.trimmed();
    cmd.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    QMutexLocker lock(&auditlock);
    // A missing current list reads as empty, so the first command starts it.
    QByteArray current = site.store().readitem(-1, currentname).value_or(QByteArray());
    const tgrid old = lines(current);
    // The list is archived when its first line is from another month than now; its last line gives
    // the second date of the archive name.
    if (old.rows() > 0) {
        const QDateTime first = QDateTime::fromString(old.cell(0, 0), tsformat);
        const QDateTime last = QDateTime::fromString(old.cell(0, old.rows() - 1), tsformat);
        if (first.isValid() && last.isValid() &&
            (first.date().year() != now.date().year() || first.date().month() != now.date().month())) {
            const QString name = QStringLiteral("audit%1_%2.txt")
                                     .arg(first.date().toString(QStringLiteral("yyyy-MM-dd")),
                                          last.date().toString(QStringLiteral("yyyy-MM-dd")));
            // The current list is only emptied when the archive write succeeds; otherwise the new
            // line is added to the old list.
            if (site.store().writeitem(-1, name, current)) current.clear();
        }
    }
    // Tabs and line breaks in the command were replaced above, so each record stays one line of
    // four fields.
    current += tocp1252(QStringList{now.toString(tsformat), admin.toUpper(), server, cmd}.join(u'\t') + u'\n');
    site.store().writeitem(-1, currentname, current);
}

treply handle_auditnames(tcall &c)
{
    QStringList names;
    for (const QString &n : c.site.store().listitems(-1))
        if (archivename(n)) names << n.chopped(4);
    names.sort();
    return {rc::ok, encoderow({names.join(u'\n')}), {}};
}

treply handle_auditlist(tcall &c)
{
    QString name = currentname;
    if (c.d.req.p1.startsWith(u'B')) {
        name = c.d.req.p2.trimmed();
        if (!archivename(name)) return {rc::refused, {}, QStringLiteral("not an audit list name")};
    }
    QByteArray bytes;
    {
        QMutexLocker lock(&auditlock);
        bytes = c.site.store().readitem(-1, name).value_or(QByteArray());
    }
    const tgrid g = lines(bytes);
    // An empty or missing list answers with return code 11 and an empty table.
    return {g.rows() ? rc::ok : 11, encodetable(g), {}};
}
