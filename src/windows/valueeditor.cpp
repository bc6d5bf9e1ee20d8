/*
 * Shows a frameless popup over a grid cell: either a one-line edit for free text or a list of
 * choices. editcell() runs it modally and returns the accepted value. Return in the edit, or a
 * click, double click, Return or Enter in the list, accepts. Any other way of closing leaves
 * editcell() with nullopt.
 */
#include "valueeditor.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

// At most 8 rows show, each one pixel taller than an entry, plus 10. Example: 3 entries of 16 px
// give 61, and 20 entries give 146.
int optionslistheight(int n, int h) { return std::min(n, 8) * (h + 1) + 10; }

Toptions_ed_f::Toptions_ed_f(const QRect &cell, const QString &text, const QStringList &choices, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Popup)
{
    setObjectName(QStringLiteral("options_ed_f"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    if (choices.isEmpty()) {
        memo = new QLineEdit(text, this);
        memo->selectAll();
        lay->addWidget(memo);
        connect(memo, &QLineEdit::returnPressed, this, &QDialog::accept);
        setGeometry(cell.x(), cell.y(), cell.width(), cell.height() + 2);
        memo->setFocus();
    } else {
        list = new QListWidget(this);
        list->addItems(choices);
        const int at = int(choices.indexOf(text));
        // A text that is not among the choices starts the list on its first entry.
        list->setCurrentRow(at >= 0 ? at : 0);
        lay->addWidget(list);
        // The filter turns Return and Enter in the list into accepting the dialog.
        list->installEventFilter(this);
        connect(list, &QListWidget::itemClicked, this, &QDialog::accept);
        connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
        // The row height falls back to the font's height when the list reports none, and the popup
        // is at least 60 px wide.
        const int h = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : fontMetrics().height();
        setGeometry(cell.x(), cell.y(), std::max(cell.width(), 60), optionslistheight(int(choices.size()), h));
        list->setFocus();
    }
}

bool Toptions_ed_f::eventFilter(QObject *o, QEvent *e)
{
    if (o == list && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

QString Toptions_ed_f::editvalue() const
{
    if (memo) return memo->text();
    return list && list->currentItem() ? list->currentItem()->text() : QString();
}

std::optional<QString> editcell(const QRect &cell, const QString &text, const QStringList &choices, QWidget *parent)
{
    Toptions_ed_f ed(cell, text, choices, parent);
    if (ed.exec() != QDialog::Accepted) return std::nullopt;
    return ed.editvalue();
}
