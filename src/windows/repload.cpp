/*
 * Builds a modal name picker. The stored names fill a list, and the current list entry is copied
 * into the name field. The dialog accepts on a double click, or on the default button once the
 * field holds a non-blank name. chosen() then reads the field.
 */
#include "repload.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Trepload_f::Trepload_f(const QString &caption, const QString &button, const QStringList &names, const QString &preset,
                       bool editable, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto *lay = new QVBoxLayout(this);
    list = new QListWidget(this);
    list->addItems(names);
    namefield = new QLineEdit(preset, this);
    namefield->setReadOnly(!editable);
    okbut = new QPushButton(button, this);
    okbut->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(okbut);
    row->addWidget(cancel);
    lay->addWidget(list, 1);
    lay->addWidget(namefield);
    lay->addLayout(row);
    connect(list, &QListWidget::currentTextChanged, namefield, &QLineEdit::setText);
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(okbut, &QPushButton::clicked, this, [this] {
        // A blank or all-space name keeps the dialog open, so this button cannot accept an empty
        // name.
        if (!chosen().isEmpty()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 360);
}

// Surrounding spaces are cut, so " old " and "old" name the same entry.
QString Trepload_f::chosen() const { return namefield->text().trimmed(); }
