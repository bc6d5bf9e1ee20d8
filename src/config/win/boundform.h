#pragma once
// Controls made from a table of rows (tag, label, kind) and filled and read
// back through their tags: a settings window lists its controls as data and
// has no code per control.
#include "config/setbinding.h"
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <span>

class QWidget;
class QFormLayout;

enum class tctl {
    text,    // line edit over a string
    secret,  // line edit, masked
    number,  // line edit over a number: a text that is not one is refused
    spin,    // spin box from lo to hi
    check,   // check box; the label is its text
    hours,   // drop-down list of the hours 0..23
    list,    // drop-down list of items (";" between them); its value is the position
    label,   // a server's name (read only)
};

struct tctlrow
{
    int tag;
    const char *label;
    tctl kind;
    int lo = 0, hi = 0;
    const char *after = nullptr;  // a note behind the control
    const char *items = nullptr;  // tctl::list
};

class tboundform
{
public:
    // Adds the rows' controls to a form layout.
    void addrows(QFormLayout *form, std::span<const tctlrow> rows, QWidget *parent);
    // One control (for layouts of their own).
    QWidget *make(const tctlrow &row, QWidget *parent);

    QWidget *control(int tag) const;
    // What each bound control shows and keeps: the loader gives the element's
    // value, the storer writes one back (false with why when it cannot).
    void load(const std::function<QVariant(int tag, const tbinding &)> &value);
    // Every control is offered; the reasons of all refused ones come back,
    // each naming its field. Nothing is refused: true.
    bool store(const std::function<bool(int tag, const tbinding &, const QVariant &, QString *why)> &put,
               QStringList *refused);
    // The text of a number box, as the storer sees it.
    static QVariant valueof(QWidget *w, tctl kind);

private:
    struct tentry
    {
        QWidget *w;
        tctlrow row;
    };
    std::map<int, tentry> ctl_;
};

// The hours list's texts ("00:00".."23:00" or, for the history time, the
// half past entries "00:30".."23:30").
QStringList hourtexts(bool halfpast = false);
