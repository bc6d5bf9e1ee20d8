/*
 * Read-only detail window: the text box holds the given lines as one text, and a button copies all
 * of it to the clipboard.
 */
#include "loglist.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tloglist_f::Tloglist_f(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Detail"));
    resize(640, 400);
    auto *lay = new QVBoxLayout(this);
    memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    copybut = new QPushButton(QStringLiteral("Copy all text to the clipboard"), this);
    okbut = new QPushButton(QStringLiteral("OK"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(copybut);
    buttons->addStretch();
    buttons->addWidget(okbut);
    lay->addWidget(memo);
    lay->addLayout(buttons);
    connect(copybut, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(memo->toPlainText()); });
    connect(okbut, &QPushButton::clicked, this, &QDialog::accept);
}

// Replaces any earlier text and brings the window to the front without blocking, so one instance
// can be reused for later messages.
void Tloglist_f::showlines(const QString &title, const QStringList &lines)
{
    setWindowTitle(title);
    memo->setPlainText(lines.join(u'\n'));
    show();
    raise();
    activateWindow();
}
