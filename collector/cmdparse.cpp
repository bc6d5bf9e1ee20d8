#include "cmdparse.h"
#include "simdb.h"

bool matches(const QString &typed, const tword &w)
{
    const QString name = QLatin1String(w.name);
    return typed.size() >= w.minlen && typed.size() <= name.size() && name.startsWith(typed, Qt::CaseInsensitive);
}

// Splits the operands; quotes group blanks, a backslash before a quote is dropped.
QStringList words(const QString &cmd)
{
    QStringList out;
    QString cur;
    QChar quote;
    bool have = false;
    for (int i = 0; i < cmd.size(); ++i) {
        const QChar c = cmd.at(i);
        if (c == '\\' && i + 1 < cmd.size() && (cmd.at(i + 1) == '"' || cmd.at(i + 1) == '\'')) continue;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                cur += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            have = true;
            continue;
        }
        if (c.isSpace()) {
            if (have || !cur.isEmpty()) out << cur;
            cur.clear();
            have = false;
            continue;
        }
        cur += c;
    }
    if (have || !cur.isEmpty()) out << cur;
    return out;
}

tparsedcmd operands(const QStringList &w, int from)
{
    tparsedcmd p;
    for (int i = from; i < w.size(); ++i) {
        const int eq = w[i].indexOf('=');
        if (eq > 0)
            p.params.append({w[i].left(eq).toUpper(), w[i].mid(eq + 1)});
        else
            p.positional << w[i];
    }
    return p;
}

tsimresult fail(int rc, const QString &line)
{
    tout o;
    o.message(line);
    o.r.rc = rc;
    return o.r;
}

QString nomatch(const QString &what)
{
    return QStringLiteral("ANR2034E %1: No match found using this criteria.").arg(what);
}

QString shown(const QDateTime &t) { return t.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")); }
// Rearranged as text: a date-time here is the server's wall clock, and going
// through the local time zone costs a zone lookup per cell on long answers.
QString shown(const QString &ts)
{
    if (ts.size() < 19 || ts[4] != u'-' || ts[7] != u'-' || ts[13] != u':' || ts[16] != u':') return {};
    const auto num = [&](int at, int n) { return QStringView(ts).mid(at, n).toInt(); };
    if (!QDate(num(0, 4), num(5, 2), num(8, 2)).isValid() || !QTime(num(11, 2), num(14, 2), num(17, 2)).isValid())
        return {};
    return ts.mid(5, 2) + u'/' + ts.mid(8, 2) + u'/' + ts.left(4) + u' ' + ts.mid(11, 8);
}

QString sizetext(qint64 v)
{
    if (v < 1024) return QString::number(v);
    const char *units = "KMGT";
    double d = double(v);
    int u = -1;
    while (d >= 1024 && u < 3) {
        d /= 1024;
        ++u;
    }
    return QStringLiteral("%1 %2").arg(QString::number(d, 'f', 1)).arg(QChar(units[u]));
}

QString waittext(int secs)
{
    if (secs < 60) return QStringLiteral("%1 S").arg(secs);
    if (secs < 3600) return QStringLiteral("%1 M").arg(secs / 60);
    return QStringLiteral("%1 H").arg(QString::number(secs / 3600.0, 'f', 1));
}

// Wildcards of the server's name patterns: * and ?.
QRegularExpression pattern(const QString &p)
{
    QString rx;
    for (const QChar c : p.toUpper()) {
        if (c == '*')
            rx += QStringLiteral(".*");
        else if (c == '?')
            rx += '.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression('^' + rx + '$');
}

// Dates and times as the query commands take them.
bool parsedate(const QString &text, const QDate &today, QDate &out)
{
    QString t = text.toUpper();
    if (t.startsWith(QLatin1String("TODAY"))) t = t.mid(5);
    if (t.isEmpty()) {
        out = today;
        return true;
    }
    if (t.startsWith('-') || t.startsWith('+')) {
        bool ok = false;
        const int n = t.mid(1).toInt(&ok);
        if (!ok) return false;
        out = today.addDays(t.startsWith('-') ? -n : n);
        return true;
    }
    out = QDate::fromString(t, QStringLiteral("MM/dd/yyyy"));
    if (!out.isValid()) out = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    if (!out.isValid()) out = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return out.isValid();
}

bool parsetime(const QString &text, ttime &out)
{
    QString t = text.toUpper();
    if (t.startsWith(QLatin1String("NOW"))) {
        t = t.mid(3);
        out.relative = true;
        if (t.isEmpty()) return true;
    }
    if (t.startsWith('-') || t.startsWith('+')) {
        const QStringList parts = t.mid(1).split(':');
        bool ok1 = false, ok2 = true;
        const int h = parts.value(0).toInt(&ok1);
        const int m = parts.size() > 1 ? parts[1].toInt(&ok2) : 0;
        if (!ok1 || !ok2) return false;
        out.relative = true;
        out.offset = (qint64(h) * 3600 + m * 60) * (t.startsWith('-') ? -1 : 1);
        return true;
    }
    if (out.relative) return false;
    out.clock = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
    if (!out.clock.isValid()) out.clock = QTime::fromString(t, QStringLiteral("H:mm:ss"));
    if (!out.clock.isValid()) out.clock = QTime::fromString(t, QStringLiteral("HH:mm"));
    if (!out.clock.isValid()) out.clock = QTime::fromString(t, QStringLiteral("H:mm"));
    return out.clock.isValid();
}

// Combines a date option and a time option into a point in time.
bool pointintime(const QString &date, const QString &time, const QDateTime &now, const QDate &defdate,
                 const QTime &deftime, QDateTime &out)
{
    QDate d = defdate;
    if (!date.isEmpty() && !parsedate(date, now.date(), d)) return false;
    ttime t;
    if (!time.isEmpty() && !parsetime(time, t)) return false;
    if (time.isEmpty()) {
        out = QDateTime(d, deftime);
        return true;
    }
    if (t.relative) {
        const QDateTime rel = now.addSecs(t.offset);
        out = date.isEmpty() ? rel : QDateTime(d, rel.time());
        return true;
    }
    out = QDateTime(d, t.clock);
    return true;
}
