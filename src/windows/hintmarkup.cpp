#include "hintmarkup.h"
#include <QStringList>

namespace {
const QColor black(0, 0, 0), red(0xFF, 0, 0), green(0, 0x80, 0), navy(0, 0, 0x80);

// The word that opens a block: up to the next blank or line end.
qsizetype wordend(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) != u' ' && s.at(i) != u'\n' && s.at(i) != u'\r' && s.at(i) != u'\t') ++i;
    return i;
}

void add(std::vector<thintblock> &out, thintblock b)
{
    // every block starts on a line of its own: line ends around it add nothing
    b.text = b.text.trimmed();
    if (b.text.isEmpty()) return;
    out.push_back(std::move(b));
}
}  // namespace

std::vector<thintblock> hintblocks(const QString &text, const QString &startfont)
{
    std::vector<thintblock> out;
    QString font = startfont;
    // the text before the first marker is plain
    qsizetype at = text.indexOf(hintmarker);
    add(out, {text.left(at < 0 ? text.size() : at), black, false, 5, font});
    while (at >= 0) {
        const QChar letter = at + 1 < text.size() ? text.at(at + 1) : QChar();
        const qsizetype from = std::min(at + 3, text.size());
        const qsizetype next = text.indexOf(hintmarker, from);
        QString part = text.mid(from, next < 0 ? -1 : next - from);
        at = next;
        const auto word = [&part] {
            const QString w = part.left(wordend(part));
            part = part.mid(w.size()).trimmed();
            return w;
        };
        switch (letter.toUpper().unicode()) {
        case u'A':
        case u'N':
        case u'O': {
            const QColor c = letter.toUpper() == u'A' ? red : letter.toUpper() == u'N' ? green : navy;
            add(out, {word(), c, true, 5, font});
            add(out, {part, letter.toUpper() == u'O' ? black : c, false, 20, font});
            break;
        }
        case u'S': {
            const size_t before = out.size();
            add(out, {word(), green, false, 20, font});
            add(out, {part, green, false, 35, font, out.size() > before});
            break;
        }
        case u'F':
            font = hintdetailfont;
            add(out, {part, black, false, 5, font});
            break;
        default: add(out, {part, black, false, 5, font}); break;
        }
    }
    return out;
}

QString hintdetailtext(const QString &text)
{
    QStringList kept;
    for (const QString &l : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n'))
        if (!l.trimmed().isEmpty() && !l.contains(QStringLiteral("ANS800"))) kept << l;
    return kept.join(u'\n');
}

QString hintplaintext(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == hintmarker) {
            i += 2;
            continue;
        }
        out += text.at(i);
    }
    return out;
}
