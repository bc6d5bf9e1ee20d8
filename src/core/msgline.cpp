#include "msgline.h"
#include <algorithm>

qsizetype msgnumberoffset(QStringView line)
{
    qsizetype at = line.indexOf(u" ANR");
    if (at < 0) at = line.indexOf(u" ANE");
    return at < 0 ? 0 : at + 1;
}

tmsgparts msgparts(QStringView line)
{
    const qsizetype n = msgnumberoffset(line);
    tmsgparts p;
    p.when = n > 1 ? line.mid(1, n - 1).toString() : QString();
    p.number = line.mid(n, 8).toString();
    p.text = n + 9 < line.size() ? line.mid(n + 9, 256).toString() : QString();
    return p;
}

QChar msgseverity(QStringView line)
{
    const qsizetype n = msgnumberoffset(line) + 7;
    return n < line.size() ? line.at(n) : QChar();
}

namespace {
// A server-side pattern (d m y, h n s, "mm" after an hour for minutes, "/"
// and ":" for the separators) as a Qt date-time format.
QString qtpattern(const QString &pattern, bool istime, QChar sep)
{
    QString out;
    bool afterhour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i).toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == c) ++run;
        QString piece = pattern.mid(i, run);
        if (c == u'/' || c == u':') {
            piece = QString(run, sep);
        } else if (c == u'd' || c == u'y') {
            piece = QString(run, c);
        } else if (c == u'm') {
            piece = QString(run, istime || afterhour ? u'm' : u'M');
        } else if (c == u'n') {
            piece = QString(run, u'm');
        } else if (c == u'h') {
            piece = QString(run, u'h');
            afterhour = true;
            out += piece;
            i += run;
            continue;
        } else if (c == u's') {
            piece = QString(run, u's');
        } else if (c.isLetter()) {
            piece = QLatin1Char('\'') + piece + QLatin1Char('\'');
        }
        if (c != u':' && c != u'/' && !c.isSpace()) afterhour = false;
        out += piece;
        i += run;
    }
    return out;
}
}  // namespace

std::optional<QDateTime> msgtime(QStringView line, const tlocaleparts &conv)
{
    // characters 2 to 26, up to the message number when that comes first
    const qsizetype n = msgnumberoffset(line);
    const QString text = line.mid(1, n > 1 ? std::min<qsizetype>(25, n - 1) : 25).toString().simplified();
    const QString fmt = qtpattern(conv.shortdateformat, false, conv.dateseparator) + u' ' +
                        qtpattern(conv.longtimeformat, true, conv.timeseparator);
    QDateTime t = QDateTime::fromString(text, fmt);
    if (!t.isValid()) return std::nullopt;
    return t;
}

QString actlogaround(const QDateTime &t)
{
    const QDateTime b = t.addSecs(-300), e = t.addSecs(300);
    return QStringLiteral("q act begind=%1 begint=%2 endd=%3 endt=%4")
        .arg(b.toString(QStringLiteral("MM/dd/yyyy")), b.toString(QStringLiteral("hh:mm")),
             e.toString(QStringLiteral("MM/dd/yyyy")), e.toString(QStringLiteral("hh:mm")));
}
