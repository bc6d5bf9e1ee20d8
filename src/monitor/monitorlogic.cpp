/*
 * Implements the console's widget-free decisions as free functions plus the methods of
 * tcmdhistory. parsemsg splits a message line into its class letter and an optional message id,
 * and classcolour and severitycolour turn those letters into colours. Fetch replies are split at
 * the code-7 separator and decoded from CP1252 into non-empty lines by replylines. Typed commands
 * are checked for redirection, escaped, and added to the shared history; add puts its lastcmd
 * cursor on the newest entry, and up and down walk from there. lastlines and consoleplan keep
 * console output within its line limit, and the rest serves finding, copying, printing and
 * personal-command export.
 */
#include "monitorlogic.h"
#include "core/cp1252.h"
#include <QRegularExpression>
#include <algorithm>

QString pagesubkind(tmonpage p)
{
    switch (p) {
    case tmonpage::all: return QStringLiteral("J");
    case tmonpage::errors: return QStringLiteral("K");
    case tmonpage::special: return QStringLiteral("Q");
    default: return {};
    }
}

QString filterparam(const QString &choice) { return choice == QLatin1String("All servers") ? QString() : choice; }

tmsgparts parsemsg(const QString &line)
{
    tmsgparts p;
    if (line.isEmpty()) return p;
    // Column 1 is always the class letter, so the id search below starts at index 1.
    p.cls = line.at(0);
    // an id is "AN", five more letters or digits and the severity
    for (qsizetype i = line.indexOf(QLatin1String("AN"), 1); i >= 0 && i + 8 <= line.size();
         i = line.indexOf(QLatin1String("AN"), i + 1)) {
        bool ok = true;
        // The six characters after "AN" must all be letters or digits. For "BANR2017I text", i is
        // 1, indices 3 to 8 hold R2017I, and the severity is the 'I' at index 8.
        for (qsizetype k = i + 2; k < i + 8; ++k) ok = ok && line.at(k).isLetterOrNumber();
        // The id must end the line or be followed by a blank; otherwise the search moves on to the
        // next "AN".
        if (ok && (i + 8 == line.size() || line.at(i + 8) == u' ')) {
            p.idpos = int(i);
            p.severity = line.at(i + 7);
            break;
        }
    }
    return p;
}

unsigned classcolour(QChar cls)
{
    switch (cls.unicode()) {
    case 'B': return 0xCCFFCC;
    case 'C': return 0xFFFFCC;
    case 'D': return 0xFFBBBB;
    case 'E': return 0xCCCCFF;
    default: return 0;
    }
}

unsigned severitycolour(QChar sev)
{
    switch (sev.unicode()) {
    case 'E': return 0xFF0000;
    case 'S': return 0xFF00FF;
    case 'W': return 0x0000FF;
    default: return 0x000000;
    }
}

std::optional<tfetch> parsefetch(const QByteArray &reply)
{
    const qsizetype sep = reply.indexOf('\x07');
    if (sep < 0) return std::nullopt;
    bool ok = false;
    // The text before the separator, trimmed, must parse as an integer, or the whole reply is
    // rejected.
    const int id = reply.left(sep).trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    tfetch f;
    f.id = id;
    // Lines are decoded only when more than five bytes follow the separator. "42\x07\r\n" gives id
    // 42 and no lines.
    if (reply.size() - sep - 1 > 5) f.lines = replylines(fromcp1252(reply.mid(sep + 1)));
    return f;
}

QString escapecommand(const QString &cmd)
{
    QString out;
    out.reserve(cmd.size() + 8);
    for (QChar c : cmd) {
        if (c == u'"')
            out += QStringLiteral("\\\"");
        else if (c == u'%')
            out += QStringLiteral("%%");
        else
            out += c;
    }
    return out;
}

bool hasredirection(const QString &cmd)
{
    if (cmd.contains(QLatin1String(" > ")) || cmd.contains(QLatin1String(" >> "))) return true;
    bool quoted = false;
    for (qsizetype i = 0; i < cmd.size(); ++i) {
        const QChar c = cmd.at(i);
        if (c == u'"') quoted = !quoted;
        // A '>' counts at the start or after whitespace, but only outside double quotes. So `q act
        // > x` is refused, while a '>' inside a quoted argument passes.
        if (c == u'>' && !quoted && (i == 0 || cmd.at(i - 1).isSpace())) return true;
    }
    return false;
}

bool historyadmits(const QString &cmd)
{
    const QString up = cmd.toUpper();
    if (up.contains(QLatin1String("PASS")) || up.contains(QLatin1String("SERVERPA"))) return false;
    if (up.startsWith(QLatin1String("REG"))) return false;
    // An UPD command whose second word starts with A or N is admitted only when the rest holds
    // "NODEG" or "ALERT".
    if (up.startsWith(QLatin1String("UPD"))) {
        const qsizetype blank = up.indexOf(u' ');
        if (blank >= 0 && blank + 1 < up.size()) {
            const QChar next = up.at(blank + 1);
            if (next == u'A' || next == u'N') {
                const QString rest = up.mid(blank);
                return rest.contains(QLatin1String("NODEG")) || rest.contains(QLatin1String("ALERT"));
            }
        }
    }
    return true;
}

void tcmdhistory::add(const QString &cmd, int limit)
{
    // An immediate repeat of the newest entry is not stored again. A limit of zero or less keeps
    // every entry. lastcmd is reset even when nothing was added.
    if (historyadmits(cmd) && (list.isEmpty() || list.last() != cmd)) list.append(cmd);
    if (limit > 0)
        while (list.size() > limit) list.removeFirst();
    lastcmd = int(list.size()) - 1;
}

std::optional<QString> tcmdhistory::up(bool lineempty)
{
    if (list.isEmpty()) return std::nullopt;
    const int newest = int(list.size()) - 1;
    // An empty line or an out-of-range cursor restarts at the newest entry. Otherwise the cursor
    // steps one older and stops at 0: with three entries and lastcmd 2, it goes to 1.
    if (lastcmd < 0 || lastcmd > newest || lineempty)
        lastcmd = newest;
    else
        lastcmd = std::max(0, lastcmd - 1);
    return list.at(lastcmd);
}

std::optional<QString> tcmdhistory::down()
{
    if (list.isEmpty()) return std::nullopt;
    const int newest = int(list.size()) - 1;
    lastcmd = lastcmd < 0 ? newest : std::min(newest, lastcmd + 1);
    return list.at(lastcmd);
}

QByteArray lastlines(const QByteArray &reply, int maxlines, int *lines)
{
    // the last line's own line feed starts no further line
    const qsizetype end = reply.endsWith('\n') ? reply.size() - 1 : reply.size();
    int feeds = 0;
    for (qsizetype i = end - 1; i >= 0; --i) {
        if (reply.at(i) != '\n') continue;
        // For "a\nb\nc\n" with maxlines 2, feeds are found at indices 3 and 1, so the result is
        // "b\nc\n" and *lines is 2.
        if (++feeds == maxlines) {
            if (lines) *lines = maxlines;
            return reply.mid(i + 1);
        }
    }
    // With fewer feeds than maxlines the whole reply is kept: "a\nb" counts 2 lines and an empty
    // reply counts 0.
    if (lines) *lines = reply.isEmpty() ? 0 : feeds + 1;
    return reply;
}

tconsoleplan consoleplan(int listcount, int replylines, int limit)
{
    tconsoleplan p;
    if (replylines >= limit) {
        p.clear = true;
        return p;
    }
    // With 49 990 lines listed, 20 new lines and a limit of 50 000, the 10 oldest are dropped.
    p.dropoldest = std::max(0, listcount + replylines - limit);
    return p;
}

QStringList replylines(const QString &text)
{
    static const QRegularExpression eol(QStringLiteral("\r\n|\n"));
    QStringList out = text.split(eol);
    // This removes the blank lines of the reply along with the trailing empty piece.
    out.removeAll(QString());
    return out;
}

QString headerline(const QString &time, const QString &server, const QString &cmd)
{
    return time + QStringLiteral("   ") + server + QStringLiteral(" : ") + cmd;
}

int findnext(int count, const std::function<QString(int)> &line, int fline, const QString &findarg)
{
    if (count <= 0 || findarg.isEmpty()) return -1;
    const int start = fline >= 0 ? std::clamp(fline - 1, 0, count - 1) : count - 1;
    for (int i = start; i >= 0; --i)
        if (line(i).toUpper().contains(findarg)) return i;
    return -1;
}

int findtop(int found, int count)
{
    // With count 100, a found line at 96 gives -1, 40 gives 35 and 3 gives 0.
    if (found >= count - mon::findcontext) return -1;
    return std::max(0, found - mon::findcontext);
}

std::optional<QString> commandpart(const QStringList &selected)
{
    const QString *hit = nullptr;
    for (const QString &l : selected)
        if (l.contains(QLatin1String("ANR2017I"))) {
            // A second matching line makes the choice ambiguous, so nothing is copied.
            if (hit) return std::nullopt;
            hit = &l;
        }
    if (!hit) return std::nullopt;
    const qsizetype at = hit->indexOf(QLatin1String("command: "));
    if (at < 0) return std::nullopt;
    // The 9 skips the length of "command: ".
    return hit->mid(at + 9);
}

QString consoletext(const QString &line) { return line.mid(1); }

QStringList wrapline(const QString &line, int width)
{
    QStringList out;
    if (width <= 0 || line.size() <= width) return {line};
    for (qsizetype i = 0; i < line.size(); i += width) out << line.mid(i, width);
    return out;
}

QStringList exportpersonal(const QStringList &names, const QStringList &cmds)
{
    QStringList out;
    // A name with no command exports an empty command line, so the pairs stay aligned.
    for (qsizetype i = 0; i < names.size(); ++i) out << names.at(i) << (i < cmds.size() ? cmds.at(i) : QString());
    return out;
}

void importpersonal(const QStringList &lines, QStringList &names, QStringList &cmds)
{
    // A trailing odd line without a partner is ignored.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        names << lines.at(i);
        cmds << lines.at(i + 1);
    }
}
