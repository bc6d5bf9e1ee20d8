#include "credentials.h"
#include <algorithm>

namespace {
struct ttoken
{
    qsizetype start = 0, end = 0;  // in the text, quotes included
    qsizetype eq = -1;             // position of a keyword's "=" (before any quote), else -1
};

// Where one command ends: a line break, or a field or row separator of a
// request or a reply.
bool boundary(QChar c) { return c == u'\n' || c == u'\r' || c == QChar(7) || c == QChar(6) || c == QChar(0); }

// The server's operands: blanks separate, quotes group blanks into one
// operand, a backslash before a quote makes it an ordinary character.
QList<QList<ttoken>> commands(QStringView text)
{
    QList<QList<ttoken>> out(1);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (boundary(c)) {
            if (!out.last().isEmpty()) out.append(QList<ttoken>());
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        ttoken t;
        t.start = i;
        QChar quote;
        bool quoted = false;
        while (i < n && !boundary(text.at(i))) {
            const QChar d = text.at(i);
            if (!quote.isNull()) {
                if (d == quote) quote = QChar();
                ++i;
                continue;
            }
            if (d.isSpace()) break;
            if (d == u'\\' && i + 1 < n && (text.at(i + 1) == u'"' || text.at(i + 1) == u'\'')) {
                i += 2;
                continue;
            }
            if (d == u'"' || d == u'\'') {
                quote = d;
                quoted = true;
            } else if (d == u'=' && t.eq < 0 && !quoted && i > t.start) {
                t.eq = i;
            }
            ++i;
        }
        t.end = i;
        out.last().append(t);
    }
    return out;
}

// A command word typed as the server accepts it: a prefix of the word at
// least minlen long.
bool is(QStringView typed, QLatin1StringView word, qsizetype minlen)
{
    return typed.size() >= minlen && typed.size() <= word.size() && word.startsWith(typed, Qt::CaseInsensitive);
}

// Keywords whose value is a password: SERVERPASSWORD=, -password=,
// PASSWORD=... (but not PASSEXP=, an expiry in days).
bool passwordkeyword(QStringView key)
{
    QString k = key.toString().toLower();
    while (k.startsWith(u'-')) k.remove(0, 1);
    return k.contains(QLatin1String("pass")) && !k.startsWith(QLatin1String("passe"));
}

void spansof(QStringView text, const QList<ttoken> &w, QList<tcredspan> &out)
{
    auto word = [&](qsizetype i) { return text.mid(w[i].start, w[i].end - w[i].start); };
    auto positional = [&](qsizetype i) { return w[i].eq < 0; };
    for (qsizetype i = 0; i < w.size(); ++i) {
        // keyword=value operands that carry a password, in any command
        if (!positional(i) && passwordkeyword(text.mid(w[i].start, w[i].eq - w[i].start)) && w[i].end > w[i].eq + 1)
            out.append({w[i].eq + 1, w[i].end - w[i].eq - 1});
    }
    for (qsizetype i = 0; i + 2 < w.size(); ++i) {
        const QStringView verb = word(i), object = word(i + 1);
        qsizetype from = -1;
        if ((is(verb, QLatin1StringView("REGISTER"), 3) || is(verb, QLatin1StringView("UPDATE"), 3)) &&
            (is(object, QLatin1StringView("ADMIN"), 1) || is(object, QLatin1StringView("ADMINISTRATOR"), 1) ||
             is(object, QLatin1StringView("NODE"), 1)) &&
            positional(i + 2))
            from = i + 3;  // after the name
        else if (is(verb, QLatin1StringView("SET"), 1) && (is(object, QLatin1StringView("SERVERPASSWORD"), 8) ||
                                                            is(object, QLatin1StringView("LDAPPASSWORD"), 5)))
            from = i + 2;
        if (from < 0) continue;
        for (qsizetype j = from; j < w.size(); ++j)
            if (positional(j)) {
                out.append({w[j].start, w[j].end - w[j].start});
                break;
            }
    }
}
}  // namespace

QList<tcredspan> passwordspans(QStringView text)
{
    QList<tcredspan> out;
    for (const QList<ttoken> &c : commands(text)) spansof(text, c, out);
    std::sort(out.begin(), out.end(), [](const tcredspan &a, const tcredspan &b) { return a.start < b.start; });
    return out;
}

QString maskpasswords(const QString &text, const QString &mask)
{
    const QList<tcredspan> spans = passwordspans(text);
    if (spans.isEmpty()) return text;
    QString out;
    qsizetype from = 0;
    for (const tcredspan &s : spans) {
        if (s.start < from) continue;  // the same operand found twice
        out += QStringView(text).mid(from, s.start - from);
        out += mask;
        from = s.start + s.length;
    }
    out += QStringView(text).mid(from);
    return out;
}
