/*
 * Builds the parameter text of commands from dialog fields and holds small text helpers. addparm
 * and addparm2 trim the field, ask cmdoperand to quote it (single quotes and double quotes
 * respectively), and return either " name=value" or an error to show. Each step is traced through
 * a replaceable sink, and password values appear there only as *****. The trace sink and the
 * OS/390 query are function-local statics; their set functions swap in a new one and return the
 * old.
 */
#include "textutil.h"
#include "ask.h"
#include "debuglog.h"
#include "globmod.h"
#include "quoting.h"

namespace {
ttracesink &tracesink()
{
    static ttracesink sink = [](const QString &line) { logline(line); };
    return sink;
}

void trace(const QString &line)
{
    // An empty sink turns tracing off.
    if (const ttracesink &s = tracesink()) s(line);
}

tos390query &os390query()
{
    static tos390query q;
    return q;
}

const QString masked = QStringLiteral("*****");

QString unsafe(const tfield &f, const QString &why)
{
    return QStringLiteral("The value of parameter %1 cannot be sent safely: %2.").arg(f.name, why);
}
}  // namespace

ttracesink settextutiltrace(ttracesink sink)
{
    ttracesink old = std::move(tracesink());
    tracesink() = std::move(sink);
    return old;
}

tparm addparm(const tfield &f, bool quotecheck)
{
    // Traces the untrimmed text, except that a password shows as the mask.
    trace(QStringLiteral("addparm before : ") + (f.password ? masked : f.text));
    const QString value = f.text.trimmed();
    tparm r;
    if (quotecheck) {
        // Counted on the trimmed value: "it's" has one single quote and is refused.
        const qsizetype singles = value.count(u'\''), doubles = value.count(u'"');
        QStringList errors;
        if (singles % 2)
            errors << QStringLiteral("There is an uneven number of single quotes in this parameter : ") + f.name;
        if (doubles % 2)
            errors << QStringLiteral("There is an uneven number of double quotes in this parameter : ") + f.name;
        if (!errors.isEmpty()) {
            r.error = errors.join(u'\n');
            trace(QStringLiteral("addparm refused : ") + f.name);
            return r;
        }
    }
    // An optional field that is empty gives empty text and no error.
    if (f.tag < 1 && value.isEmpty()) {
        trace(QStringLiteral("addparm result : "));
        return r;
    }
    // Required fields and edit fields are always quoted; optional list and other fields are quoted
    // only when needed.
    const tquote mode = f.tag >= 1 || f.type == tfield::edit ? tquote::always : tquote::asneeded;
    QString why;
    const auto operand = cmdoperand(value, mode, u'\'', &why);
    if (!operand) {
        r.error = unsafe(f, why);
        trace(QStringLiteral("addparm refused : ") + f.name);
        return r;
    }
    r.text = u' ' + f.name + u'=' + *operand;
    trace(QStringLiteral("addparm result : ") + (f.password ? u' ' + f.name + u'=' + masked : r.text));
    return r;
}

tparm addparm2(const tfield &f)
{
    tparm r;
    // Only edit and list fields take part; any other kind gives empty text and no error.
    if (f.type != tfield::edit && f.type != tfield::list) return r;
    const QString value = f.text.trimmed();
    trace(QStringLiteral("addparm2 before : ") + (f.password ? masked : value));
    // A required field is sent even when empty.
    if (f.tag > 0 || !value.isEmpty()) {
        QString why;
        const auto operand = cmdoperand(value, tquote::asneeded, u'"', &why);
        if (!operand) {
            r.error = unsafe(f, why);
            trace(QStringLiteral("addparm2 refused : ") + f.name);
            return r;
        }
        r.text = u' ' + f.name + u'=' + *operand;
    }
    trace(QStringLiteral("addparm2 result : ") +
          (f.password && !r.text.isEmpty() ? u' ' + f.name + u'=' + masked : r.text));
    return r;
}

// A plain quote becomes \" ; a quote right after a backslash gets one more backslash, so a\"b
// becomes a\\\"b.
QString escapedq(QStringView text)
{
    QString r;
    r.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            r += i > 0 && text[i - 1] == u'\\' ? QStringLiteral("\\\\\"") : QStringLiteral("\\\"");
        else
            r += c;
    }
    return r;
}

// Without a start mark the text starts at the beginning; a start mark that is not found gives
// empty text. The end mark is searched only after the start mark, and when it is missing the
// result runs to the end. Example: "x[ab]y" with "[" and "]" gives start 2, from 3, end 5, so
// mid(2, 2) = "ab".
QString textbetween(QStringView text, QStringView startmark, QStringView endmark)
{
    // 1-based positions, as the callers' marks were written for
    qsizetype start = 1;
    if (!startmark.isEmpty()) {
        const qsizetype i = text.indexOf(startmark);
        start = i < 0 ? 0 : i + 1;
    }
    if (start == 0) return {};
    const qsizetype from = start + startmark.size();
    qsizetype end = text.size() + 1;
    if (!endmark.isEmpty()) {
        const qsizetype i = text.indexOf(endmark, from - 1);
        if (i >= 0) end = i + 1;
    }
    if (start >= end || end < from) return {};
    return text.mid(from - 1, end - from).toString();
}

QString stripext(QStringView text)
{
    // Cuts at the last dot: "a.b.c" gives "a.b"; text without a dot comes back unchanged.
    const qsizetype i = text.lastIndexOf(u'.');
    return (i < 0 ? text : text.left(i)).toString();
}

QString removechar(QStringView text, QChar c)
{
    QString r;
    r.reserve(text.size());
    for (QChar x : text)
        if (x != c) r += x;
    return r;
}

QString dropbackslash(QStringView text) { return (text.endsWith(u'\\') ? text.chopped(1) : text).toString(); }

// A leading '-' inverts the result. "*x*" tests containment, "*x" the ending (only the first 50
// characters after '*' are compared), "x*" the beginning, and anything else equality; case is
// ignored throughout. A lone "*" takes the ending branch with an empty suffix and matches
// everything.
bool wildmatch(QStringView pattern, QStringView text)
{
    bool negate = false;
    if (pattern.startsWith(u'-')) {
        negate = true;
        pattern = pattern.mid(1);
    }
    bool hit;
    if (pattern.size() >= 2 && pattern.startsWith(u'*') && pattern.endsWith(u'*'))
        hit = text.contains(pattern.mid(1, pattern.size() - 2), Qt::CaseInsensitive);
    else if (pattern.startsWith(u'*'))
        hit = text.endsWith(pattern.mid(1).left(50), Qt::CaseInsensitive);
    else if (pattern.endsWith(u'*'))
        hit = text.startsWith(pattern.chopped(1), Qt::CaseInsensitive);
    else
        hit = text.compare(pattern, Qt::CaseInsensitive) == 0;
    return negate ? !hit : hit;
}

bool isvalidfilename(QStringView text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u' ' ||
                        u == u'-' || u == u'_';
        if (!ok) return false;
    }
    return true;
}

bool validfilename(QStringView text)
{
    if (isvalidfilename(text)) return true;
    msgbox(QStringLiteral("Sorry, this is not a valid filename"), QStringLiteral("Error"));
    return false;
}

std::optional<QString> inlist(QStringView selection, QString *why)
{
    // The first element is the mode letter and is skipped. Surrounding double quotes are removed,
    // empty elements are ignored, and one element that sqlstring refuses fails the whole list.
    const auto parts = selection.split(u',');
    QStringList items;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QStringView e = parts[i].trimmed();
        if (e.size() >= 2 && e.startsWith(u'"') && e.endsWith(u'"')) e = e.mid(1, e.size() - 2);
        if (e.isEmpty()) continue;
        QString reason;
        const auto lit = sqlstring(e, &reason);
        if (!lit) {
            if (why) *why = QStringLiteral("The name %1 cannot be used: %2.").arg(e.toString(), reason);
            return std::nullopt;
        }
        items << *lit;
    }
    if (items.isEmpty()) {
        if (why) *why = QStringLiteral("The selection holds no names after its mode letter.");
        return std::nullopt;
    }
    return u'(' + items.join(u',') + u')';
}

tos390query setos390query(tos390query q)
{
    tos390query old = std::move(os390query());
    os390query() = std::move(q);
    return old;
}

bool servos390(int servindex)
{
    const tos390query &q = os390query();
    // A negative index, or no installed query, counts as not OS/390.
    return servindex >= 0 && q && q(servindex);
}

bool os390guard()
{
    if (!servos390(glob().servnum)) return false;
    msgbox(QStringLiteral("This function does not work for OS/390 servers"), QStringLiteral("Info"));
    return true;
}
