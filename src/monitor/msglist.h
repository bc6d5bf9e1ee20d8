#pragma once
// The console's line lists: a list model over plain strings and the delegate
// that paints them, so that 50,000 lines cost one row each and only the rows
// on screen are drawn.
#include <QAbstractListModel>
#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <deque>
#include <functional>

class tmsgmodel final : public QAbstractListModel
{
    Q_OBJECT
public:
    // console: lines carry a band marker in their first character ('H' the
    // command's header line, '0' white band, '1' grey band).
    explicit tmsgmodel(bool console, QObject *parent = nullptr) : QAbstractListModel(parent), console_(console) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    bool console() const { return console_; }
    int count() const { return int(lines_.size()); }
    const QString &line(int i) const { return lines_[size_t(i)]; }
    void append(const QStringList &lines);
    void append(const QString &line) { append(QStringList{line}); }
    void dropoldest(int n);
    void clear();

    // The line found by the last search, -1 none; how it is drawn.
    int found = -1;
    bool foundblack = true;  // black with white text, else #FFFF80

private:
    bool console_;
    std::deque<QString> lines_;
};

// Lines drawn on one colour, each in the colour its rule gives (0xRRGGBB),
// the message text word-wrapped in a column of its own: the background
// overview's list. The console's lists leave it unset.
struct tmsgcolours
{
    std::function<unsigned(const QString &line)> text;
    std::function<unsigned()> back;
};

class tmsgdelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &index) const override;

    // Wrapped, coloured drawing; the rows then differ in height (the view
    // must not ask for uniform sizes).
    void setcolours(tmsgcolours c) { colours_ = std::move(c); }
    bool coloured() const { return bool(colours_.text); }
    // The message-id column: where the id starts in the first line that has
    // one (leadpos) and the pixel width of the text before it (leadin); the
    // message text of every line starts leadin pixels right. 0 / -1 until a
    // line with an id was measured.
    mutable int leadin = 0, leadpos = -1;
    void resetlead()
    {
        leadin = 0;
        leadpos = -1;
    }

private:
    void paintcoloured(QPainter *p, const QStyleOptionViewItem &opt, const QString &raw) const;
    // The two columns of a line: the head up to the id (empty for a line
    // without one) and the text drawn from x.
    struct tcolumns
    {
        QString head, text;
        int x = 0;
    };
    tcolumns columns(const QString &raw, const QFontMetrics &fm) const;
    int textwidth(const QStyleOptionViewItem &opt) const;

    tmsgcolours colours_;
};
