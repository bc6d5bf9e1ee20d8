#pragma once
// The help panel's markup: "¤" (code 164) + a letter + one more character
// switches colour, weight, margin or font for the text that follows.
#include <QColor>
#include <QString>
#include <vector>

inline constexpr QChar hintmarker{0x00A4};
inline const QString hintoptionfont = QStringLiteral("Arial");
inline const QString hintdetailfont = QStringLiteral("Lucida Console");

struct thintblock
{
    QString text;
    QColor colour;
    bool bold = false;
    int margin = 5;         // left margin in pixels
    QString font;           // family
    bool sameline = false;  // continues on the line of the block before
    bool operator==(const thintblock &) const = default;
};

// The blocks of a marked-up text, in drawing order; blank blocks are left out.
std::vector<thintblock> hintblocks(const QString &text, const QString &font = hintoptionfont);
// A command's help text as the panel shows it: blank lines and lines
// carrying "ANS800" dropped.
QString hintdetailtext(const QString &text);
// The text without its markers, as a reader would copy it.
QString hintplaintext(const QString &text);
