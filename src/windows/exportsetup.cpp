/*
 * A dialog that copies one column or one row of a header grid frame to the clipboard. The frame's
 * current cell gives the column and row. Three radio pairs choose column or row, comma or CRLF,
 * and raw or formatted. Each press of "Do it" takes a fresh snapshot, builds the text with
 * exportclip and sets the clipboard, so repeated copies reflect current data until "Exit" accepts
 * the dialog.
 */
#include "exportsetup.h"
#include "gridmodel.h"
#include "headgrid.h"
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

QString exportclip(const ttablesnap &t, int col, int row, const texportchoice &c)
{
    // Column mode joins that column over all rows, shown or raw. Row mode joins the raw row and
    // ignores formatted. No quoting is added, so column values 1, 2, 3 with commas give "1,2,3".
    if (col < 0 || col >= t.cols() || row < 0 || row >= t.rows()) return {};
    QStringList parts;
    if (c.row) {
        parts = t.raw[size_t(row)];
    } else {
        parts.reserve(t.rows());
        for (int r = 0; r < t.rows(); ++r) parts << (c.formatted ? t.shown(col, r) : t.raw[size_t(r)][col]);
    }
    return parts.join(c.crlf ? QStringLiteral("\r\n") : QStringLiteral(","));
}

namespace {
// Two choices in a box, the first one checked.
std::pair<QRadioButton *, QRadioButton *> pair(QWidget *parent, QLayout *into, const QString &a, const QString &b)
{
    // Each pair gets its own box because radio buttons are exclusive only among siblings of one
    // parent.
    auto *box = new QGroupBox(parent);
    auto *lay = new QVBoxLayout(box);
    auto *first = new QRadioButton(a, box);
    auto *second = new QRadioButton(b, box);
    // The first button of each pair starts checked, so the defaults are column, comma and raw.
    first->setChecked(true);
    lay->addWidget(first);
    lay->addWidget(second);
    into->addWidget(box);
    return {first, second};
}
}  // namespace

Texportsetup_f::Texportsetup_f(Theadgrid_f *frame, int col, int row, QWidget *parent)
    : QDialog(parent), frame_(frame), col_(col), row_(row)
{
    setWindowTitle(QStringLiteral("Export data to the clipboard"));
    auto *choices = new QHBoxLayout;
    std::tie(columnbut, rowbut) = pair(this, choices, QStringLiteral("Column"), QStringLiteral("Row"));
    std::tie(commabut, crlfbut) = pair(this, choices, QStringLiteral("Comma"), QStringLiteral("CRLF"));
    std::tie(rawbut, formattedbut) = pair(this, choices, QStringLiteral("Raw data"), QStringLiteral("Formatted data"));
    doitbut = new QPushButton(QStringLiteral("Do it"), this);
    exitbut = new QPushButton(QStringLiteral("Exit"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(doitbut);
    buttons->addWidget(exitbut);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(choices);
    lay->addLayout(buttons);
    connect(doitbut, &QPushButton::clicked, this, [this] { doit(); });
    // Exit accepts, which ends the exec in exportsetup.
    connect(exitbut, &QPushButton::clicked, this, &QDialog::accept);
}

texportchoice Texportsetup_f::choice() const
{
    return {rowbut->isChecked(), crlfbut->isChecked(), formattedbut->isChecked()};
}

QString Texportsetup_f::doit()
{
    if (!frame_) return {};
    // The frame's column in the copy, which keeps every column in order.
    const ttablesnap t = snapshot(frame_, true);
    const QString text = exportclip(t, col_, row_, choice());
    QApplication::clipboard()->setText(text);
    return text;
}

void exportsetup(Theadgrid_f *frame, QWidget *parent)
{
    // Nothing opens without a local grid and a valid current index.
    if (!frame || !frame->localgrid) return;
    const QModelIndex cur = frame->localgrid->currentIndex();
    if (!cur.isValid()) return;
    Texportsetup_f dlg(frame, cur.column(), cur.row(), parent);
    // Modal; the dialog lives on the stack and is gone when exec returns.
    dlg.exec();
}
