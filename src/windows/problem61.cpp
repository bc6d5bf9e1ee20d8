/*
 * Shows a modal dialog with a fixed explanation above a read-only box holding the given lines, one
 * per line, ready to be copied. Close accepts the dialog.
 */
#include "problem61.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString Tproblem61_f::fixedtext()
{
    // The paragraphs are joined with newlines, and the empty string between them makes a blank
    // line.
    return QStringList{
        QStringLiteral("Korvala has issued a select statement to your TSM server which is version 6.1."),
        QStringLiteral("Unfortunately, the handling of select statements in TSM 6.1 is not 100 % reliable and has not "
                       "worked properly with this select."),
        QStringLiteral("This means that the function you initiated will probably fail."), QString(),
        QStringLiteral("We strongly suggest that you copy/paste the information below into an error report and send "
                       "it to Tivoli for correction.")}
        .join(u'\n');
}

Tproblem61_f::Tproblem61_f(const QStringList &lines, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Problem with TSM 6.1"));
    setModal(true);
    resize(640, 420);
    auto *lay = new QVBoxLayout(this);
    info = new QLabel(fixedtext(), this);
    info->setWordWrap(true);
    memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    // The box is read-only but still lets the user select and copy the lines.
    memo->setPlainText(lines.join(u'\n'));
    closebut = new QPushButton(QStringLiteral("Close"), this);
    lay->addWidget(info);
    lay->addWidget(memo);
    lay->addWidget(closebut, 0, Qt::AlignRight);
    connect(closebut, &QPushButton::clicked, this, &QDialog::accept);
}
