/*
 * Writes outside values into the text the storage server parses, or returns nullopt with a reason
 * instead of an altered value. The three quoting helpers first refuse control characters through
 * hascontrol and then apply their own form: sqlstring doubles single quotes, cmdoperand chooses a
 * bare or quoted operand, and escapedquoted wraps the value in backslash-quote pairs. filltemplate
 * walks a row command and passes each %s value through cmdoperand. No state is kept between calls.
 */
#include "quoting.h"

namespace {
bool hascontrol(QStringView v)
{
    // Tests UTF-16 code units, so only C0 controls and DEL are refused; any other character
    // passes.
    for (QChar c : v)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    return false;
}

const char *const controlwhy = "it contains a line break, tab or other control character";
}  // namespace

std::optional<QString> sqlstring(QStringView value, QString *why)
{
    if (hascontrol(value)) {
        if (why) *why = QLatin1StringView(controlwhy);
        return std::nullopt;
    }
    QString r;
    // The extra 4 covers the two enclosing quotes and a few doubled quotes; more doubling just
    // grows the string.
    r.reserve(value.size() + 4);
    r += u'\'';
    for (QChar c : value) {
        // Example: O'Brien becomes 'O''Brien'.
        if (c == u'\'') r += u'\'';
        r += c;
    }
    r += u'\'';
    return r;
}

std::optional<QString> cmdoperand(QStringView value, tquote mode, QChar prefer, QString *why)
{
    if (hascontrol(value)) {
        if (why) *why = QLatin1StringView(controlwhy);
        return std::nullopt;
    }
    // Handled before the scan, so an empty value is '' in both modes and whatever quote is
    // preferred.
    if (value.isEmpty()) return QStringLiteral("''");
    // special marks characters that would end or redirect a bare operand; a quote of either kind
    // also forces enclosing.
    bool single = false, dbl = false, special = false;
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'\'': single = true; break;
        case u'"': dbl = true; break;
        case u' ':
        case u'=':
        case u'<':
        case u'>': special = true; break;
        default: break;
        }
    }
    // Example in asneeded mode: NODE1 comes back bare, while A B becomes 'A B'.
    if (mode == tquote::asneeded && !single && !dbl && !special) return value.toString();
    if (single && dbl) {
        if (why) *why = QStringLiteral("it contains both single and double quotes");
        return std::nullopt;
    }
    // Any preferred character other than a double quote falls back to the single quote.
    if (prefer != u'"') prefer = u'\'';
    // The other quote is used only when the value holds the preferred one: with prefer ' the value
    // it's is enclosed in double quotes.
    const QChar q = (prefer == u'\'' ? single : dbl) ? (prefer == u'\'' ? QChar(u'"') : QChar(u'\'')) : prefer;
    QString r;
    r.reserve(value.size() + 2);
    r += q;
    r += value;
    r += q;
    return r;
}

std::optional<QString> escapedquoted(QStringView value, QString *why)
{
    if (hascontrol(value)) {
        if (why) *why = QLatin1StringView(controlwhy);
        return std::nullopt;
    }
    if (value.isEmpty()) {
        if (why) *why = QStringLiteral("it is empty");
        return std::nullopt;
    }
    // The checks run in order, so a value with both a control character and a quote reports the
    // control-character reason.
    if (value.contains(u'"') || value.contains(u'\\')) {
        if (why) *why = QStringLiteral("it contains a double quote or a backslash");
        return std::nullopt;
    }
    // Example: abc becomes backslash, quote, abc, backslash, quote.
    return QStringLiteral("\\\"") + value.toString() + QStringLiteral("\\\"");
}

std::optional<QString> filltemplate(const QString &tmpl, const QString &key, const QString *second, QString *why)
{
    QString out;
    // used counts the values put in so far: the first %s takes key, the second takes second, and a
    // third finds nothing.
    int used = 0;
    for (qsizetype i = 0; i < tmpl.size(); ++i) {
        const QChar ch = tmpl.at(i);
        // A lone % as the last character is copied as it is.
        if (ch != u'%' || i + 1 >= tmpl.size()) {
            out += ch;
            continue;
        }
        const QChar nx = tmpl.at(i + 1);
        if (nx == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // A % followed by anything other than s or % is copied as text, and the next character is
        // handled on the following pass.
        if (nx != u's') {
            out += ch;
            continue;
        }
        // second may be null, and then a template with two %s is refused.
        const QString *v = used == 0 ? &key : (used == 1 ? second : nullptr);
        if (!v) {
            if (why) *why = QStringLiteral("The command needs more values than the row gives : ") + tmpl;
            return std::nullopt;
        }
        QString reason;
        // Always asneeded with single quotes preferred, so a plain key goes in bare: upd node %s
        // with key NODE1 gives upd node NODE1.
        const auto q = cmdoperand(*v, tquote::asneeded, u'\'', &reason);
        if (!q) {
            if (why)
                *why = QStringLiteral("The value ") + *v + QStringLiteral(" cannot be put into a command: ") + reason;
            return std::nullopt;
        }
        out += *q;
        ++used;
        // Skips the s that follows the %.
        ++i;
    }
    return out;
}
