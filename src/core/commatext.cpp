/*
 * Writes and reads comma text. tocommatext quotes only the items that need it. fromcommatext scans
 * one character at a time, with a quoted flag, building the current item and ending it at a
 * separator.
 */
#include "commatext.h"

QString tocommatext(const QStringList &items)
{
    QStringList out;
    out.reserve(items.size());
    for (const QString &item : items) {
        const bool enclose = item.contains(u' ') || item.contains(u',') || item.contains(u'"');
        if (!enclose) {
            out << item;
            continue;
        }
        QString q = item;
        // Quotation marks inside an item are doubled before the item is enclosed, so a"b becomes
        // "a""b".
        q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        out << u'"' + q + u'"';
    }
    return out.join(u',');
}

QStringList fromcommatext(QStringView text)
{
    QStringList out;
    QString cur;
    bool quoted = false, had = false;
    // had marks an item that opened a quotation, so "" still yields an empty item; an unquoted
    // empty item is dropped.
    auto endone = [&] {
        if (had || !cur.isEmpty()) out << cur;
        cur.clear();
        had = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotation marks, a doubled mark is one literal mark and any single mark
                // closes the quotation.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    cur += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == u'"') {
            quoted = true;
            had = true;
        } else if (c == u',' || c == u' ') {
            // a blank after a comma, or a run of blanks, adds no empty item
            if (c == u',' || had || !cur.isEmpty()) endone();
        } else {
            cur += c;
        }
    }
    endone();
    return out;
}
