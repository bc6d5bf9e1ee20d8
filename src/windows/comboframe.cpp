/*
 * A drop-down of tickable entries. The frame keeps the entries and their ticks in mylist and shows
 * how many are ticked on the head label. dropclick builds a separate tool window whose list holds
 * a copy of every entry with its tick. Ticks made there stay in that window until takeover copies
 * them back by position, deletes the window and recounts. A second press of the drop button and
 * focusOutEvent both lead to takeover. updatecount recomputes checkcount and emits changed, so
 * each setter that calls it signals.
 */
#include "comboframe.h"
#include "core/commatext.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

// A frameless tool window that holds only the list, with no margins so the list fills it.
Tcomboframelist_f::Tcomboframelist_f(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    list = new QListWidget(this);
    lay->addWidget(list);
}

// The window is not deleted here, so takeover can still read the ticks from the hidden list on the
// next drop press or loss of focus.
bool Tcomboframelist_f::event(QEvent *e)
{
    // losing the activation only hides it; the frame takes the ticks over later
    if (e->type() == QEvent::WindowDeactivate) hide();
    return QWidget::event(e);
}

Tcomboframe_f::Tcomboframe_f(QWidget *parent) : QWidget(parent)
{
    // StrongFocus lets the frame take the focus, which is what makes focusOutEvent fire at all.
    setFocusPolicy(Qt::StrongFocus);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    head = new QLabel(this);
    head->setAutoFillBackground(true);
    head->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray; padding-left: 3px"));
    dropbut = new QToolButton(this);
    dropbut->setArrowType(Qt::DownArrow);
    dropbut->setFixedWidth(17);
    lay->addWidget(head, 1);
    lay->addWidget(dropbut);
    resize(163, 20);
    connect(dropbut, &QToolButton::clicked, this, &Tcomboframe_f::dropclick);
    updatecount();
}

// listwin is a QPointer, so after takeover has deleted the window it is null and this delete does
// nothing.
Tcomboframe_f::~Tcomboframe_f() { delete listwin; }

QString Tcomboframe_f::item(int index) const
{
    // An index outside 0..count()-1 gives an empty string instead of failing.
    return index >= 0 && index < count() ? mylist[size_t(index)].caption : QString();
}

void Tcomboframe_f::additem(const QString &caption, bool ticked)
{
    mylist.push_back({caption, ticked});
    // Only a ticked entry changes the count, so an unticked one neither recounts nor emits
    // changed.
    if (ticked) updatecount();
}

bool Tcomboframe_f::getchecked(int index) const
{
    // An out-of-range index reads as unticked.
    return index >= 0 && index < count() && mylist[size_t(index)].ticked;
}

void Tcomboframe_f::setchecked(int index, bool value)
{
    // An out-of-range index is ignored and emits nothing.
    if (index < 0 || index >= count()) return;
    mylist[size_t(index)].ticked = value;
    updatecount();
}

void Tcomboframe_f::check(const QString &caption, bool value)
{
    // The caption comparison is exact and case-sensitive. Only the first matching entry is set,
    // and an unknown caption does nothing.
    for (int i = 0; i < count(); ++i)
        if (mylist[size_t(i)].caption == caption) {
            setchecked(i, value);
            return;
        }
}

void Tcomboframe_f::uncheckall()
{
    for (tentry &e : mylist) e.ticked = false;
    updatecount();
}

void Tcomboframe_f::fillfromlist(const QStringList &list)
{
    // All entries are replaced and start unticked. An open list window keeps its old items, and
    // takeover copies ticks only up to the smaller of the two counts.
    mylist.clear();
    for (const QString &s : list) mylist.push_back({s, false});
    updatecount();
}

void Tcomboframe_f::checkcommastring(const QString &text)
{
    // Only ticks are added, and other entries are never unticked. Each found name goes through
    // setchecked, so changed is emitted once per name.
    for (const QString &s : fromcommatext(text)) check(s, true);
}

QString Tcomboframe_f::getcommastring() const
{
    // The ticked captions are collected in list order, so the text round-trips through
    // checkcommastring.
    QStringList ticked;
    for (const tentry &e : mylist)
        if (e.ticked) ticked << e.caption;
    return tocommatext(ticked);
}

void Tcomboframe_f::updatecount()
{
    // The count is recounted from scratch, and changed is emitted even when the count did not
    // change.
    checkcount = 0;
    for (const tentry &e : mylist) checkcount += e.ticked ? 1 : 0;
    head->setText(QString::number(checkcount) + QStringLiteral(" selected"));
    emit changed();
}

void Tcomboframe_f::takeover()
{
    if (!listwin) return;
    // Ticks are matched by row index. For example, with 5 entries and a 5-row list, row 3's check
    // state becomes entry 3's tick.
    for (int i = 0; i < listwin->list->count() && i < count(); ++i)
        mylist[size_t(i)].ticked = listwin->list->item(i)->checkState() == Qt::Checked;
    // Deleting the window clears the QPointer, so the destructor and later checks see null.
    delete listwin;
    liston = false;
    updatecount();
}

void Tcomboframe_f::dropclick()
{
    if (liston) {
        takeover();
        return;
    }
    int w = width();
    // A frame narrower than 400 pixels gets a 300-pixel list. For example, width 163 gives 300 and
    // width 450 keeps 450.
    if (w < 400) w = 300;
    auto *lw = new Tcomboframelist_f(this);
    for (const tentry &e : mylist) {
        auto *it = new QListWidgetItem(e.caption, lw->list);
        it->setFlags(Qt::ItemIsEnabled);  // the click handler below toggles
        it->setCheckState(e.ticked ? Qt::Checked : Qt::Unchecked);
        it->setSizeHint(QSize(w, 16));
    }
    // a click anywhere on the entry toggles it, not only on the box
    connect(lw->list, &QListWidget::itemClicked, lw, [](QListWidgetItem *it) {
        it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    // The list's top-right corner is placed at the drop button's bottom-right. With the corner at
    // (500, 300) and w 300, the list covers x 200..500 from y 300, and it is 200 pixels tall.
    const QPoint corner = dropbut->mapToGlobal(QPoint(dropbut->width(), dropbut->height()));
    lw->setGeometry(corner.x() - w, corner.y(), w, 200);
    listwin = lw;
    lw->show();
    liston = true;
}

void Tcomboframe_f::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    // the list itself taking the focus is not leaving the frame
    if (listwin && (listwin->isActiveWindow() || listwin->list->hasFocus())) return;
    // Ticks are taken over only while a list is open. Otherwise losing the focus changes nothing.
    if (liston) takeover();
}
