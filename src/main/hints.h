#pragma once
// Help hints: a widget's "hint" property or tool tip, "#" keys looked up in
// helphints.txt, shown in a speech bubble near the pointer or, for a command
// dialog's own keys, in the dialog's help panel.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

inline const QString nohelptext = QStringLiteral("No help for this item");
inline constexpr int hintvisiblems = 10000;
inline constexpr int hintwrapwidth = 250;

// The help text of key in the hint file's lines: the lines after the key (any
// case) up to the next line beginning with "#", joined with a blank; an empty
// line starts a new paragraph. A key the file lacks gives nohelptext.
QString hinttext(const QStringList &lines, const QString &key);

enum class thintroute { none, dialog, bubble };
struct thintchoice
{
    thintroute route = thintroute::none;
    QString text;  // the key for the dialog, the text for the bubble
};
// What becomes of a hint: dialogactive when the active window is a command
// dialog, hintson the viewer option "Show hints".
thintchoice choosehint(const QString &hint, bool dialogactive, bool hintson, const QStringList &lines);

enum class ttail { topleft, topright, bottomleft, bottomright };
struct thintplace
{
    QRect bounds;  // the bubble on the screen
    ttail tail;
};
// Where a bubble for a text of textsize (wrapped at hintwrapwidth) goes for
// the pointer at pointer on screen.
thintplace placehint(QPoint pointer, const QRect &screen, QSize textsize);
// The body of a bubble of size with its tail (the rest is the tail's strip).
QRect hintbody(QSize size, ttail tail);

// The bubble: frameless, see-through around its outline (in place of a copy
// of the screen beneath), never taking the focus.
class Tmyhint : public QWidget
{
    Q_OBJECT
public:
    explicit Tmyhint(QWidget *parent = nullptr);
    void showat(const thintplace &place, const QString &text);
    QString text() const { return text_; }
    ttail tail() const { return tail_; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString text_;
    ttail tail_ = ttail::topleft;
    class QTimer *hidetimer_;
};

// Installs the hint handler for the whole application (once).
void installhints();
// The bubble the handler shows (created on first use).
Tmyhint *hintwindow();
// The handler's entry, for a widget asking for its hint at a screen position;
// true when the hint was dealt with.
bool showhint(QWidget *w, QPoint globalpos);
