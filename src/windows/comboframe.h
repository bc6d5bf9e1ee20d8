#pragma once
// A drop-down whose entries can each be ticked: the face shows how many are
// ticked, the drop button opens a list with a tick box before every entry.
// The ticks made in the open list are taken over when the button is pressed
// again, the frame loses the focus or goes away.
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;
class QListWidget;
class QToolButton;

class Tcomboframelist_f : public QWidget
{
    Q_OBJECT
public:
    explicit Tcomboframelist_f(QWidget *parent = nullptr);
    QListWidget *list;

protected:
    bool event(QEvent *e) override;
};

class Tcomboframe_f : public QWidget
{
    Q_OBJECT
public:
    explicit Tcomboframe_f(QWidget *parent = nullptr);
    ~Tcomboframe_f() override;

    int count() const { return int(mylist.size()); }
    QString item(int index) const;
    void additem(const QString &caption, bool ticked);
    bool getchecked(int index) const;
    void setchecked(int index, bool value);
    void check(const QString &caption, bool value);
    void uncheckall();
    void fillfromlist(const QStringList &list);
    void checkcommastring(const QString &text);
    QString getcommastring() const;
    void updatecount();

    // The drop button's press: opens the list, or takes it over and closes it.
    void dropclick();
    bool liston = false;
    QPointer<Tcomboframelist_f> listwin;
    int checkcount = 0;

Q_SIGNALS:
    void changed();

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    void takeover();
    struct tentry
    {
        QString caption;
        bool ticked = false;
    };
    std::vector<tentry> mylist;
    QLabel *head;
    QToolButton *dropbut;
};
