#pragma once
// The console's line lists: a list model over plain strings and the delegate
// that paints them, so that 50,000 lines cost one row each and only the rows
// on screen are drawn.
#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <deque>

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

class tmsgdelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &index) const override;
};
