#include "changepw.h"
#include "core/globmod.h"
#include "core/servers.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tchangepw_f::Tchangepw_f(int colslot, const QString &server, const QString &admin, QWidget *parent)
    : QDialog(parent), colslot_(colslot), server_(server), admin_(admin)
{
    setWindowTitle(QStringLiteral("Change password"));
    auto *lay = new QGridLayout(this);
    newedit = new QLineEdit(this);
    confirmedit = new QLineEdit(this);
    newedit->setEchoMode(QLineEdit::Password);
    confirmedit->setEchoMode(QLineEdit::Password);
    messagelabel = new QLabel(this);
    messagelabel->setWordWrap(true);
    changebut = new QPushButton(QStringLiteral("Change"), this);
    cancelbut = new QPushButton(QStringLiteral("Cancel"), this);
    changebut->setDefault(true);
    lay->addWidget(new QLabel(QStringLiteral("Enter your new password :"), this), 0, 0);
    lay->addWidget(newedit, 0, 1);
    lay->addWidget(new QLabel(QStringLiteral("Reenter the new password for confirmation :"), this), 1, 0);
    lay->addWidget(confirmedit, 1, 1);
    lay->addWidget(messagelabel, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(changebut);
    buttons->addWidget(cancelbut);
    lay->addLayout(buttons, 3, 0, 1, 2);
    connect(changebut, &QPushButton::clicked, this, &Tchangepw_f::changebutClick);
    connect(cancelbut, &QPushButton::clicked, this, &QDialog::reject);
}

void Tchangepw_f::changebutClick()
{
    if (newedit->text() != confirmedit->text()) {
        messagelabel->setText(QStringLiteral("The two passwords are not the same"));
        return;
    }
    messagelabel->clear();
    QString why;
    const int rc = changepassword(colslot_, server_, admin_, newedit->text(), &why);
    if (rc == 0) {
        glob().curpasswd = newedit->text();
        accept();
        return;
    }
    messagelabel->setText(rc == -2 ? QStringLiteral("The new password cannot be sent: ") + why : changepwtext(rc));
}

void Tchangepw_f::done(int r)
{
    newedit->clear();
    confirmedit->clear();
    QDialog::done(r);
}
