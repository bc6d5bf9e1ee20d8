/*
 * Lets the user switch to another administrator after a refused request. The current administrator
 * and password are saved when the dialog is built; a successful check makes the new logon current
 * and reports it through the caption hook, while a failed check or Cancel puts the saved pair back
 * into the globals.
 */
#include "newlogon.h"
#include "core/globmod.h"
#include "core/servers.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// One hook shared by every dialog; while it is empty the caption is simply not updated.
std::function<void(const QString &)> &captionhook()
{
    static std::function<void(const QString &)> h;
    return h;
}
}  // namespace

void setnewlogoncaptionhook(std::function<void(const QString &)> hook) { captionhook() = std::move(hook); }

Tnewlogon_f::Tnewlogon_f(int colslot, const QString &server, const QString &line, QWidget *parent)
    : QDialog(parent), colslot_(colslot), server_(server)
{
    setWindowTitle(QStringLiteral("New logon"));
    auto *lay = new QGridLayout(this);
    messagelabel = new QLabel(line, this);
    messagelabel->setWordWrap(true);
    useredit = new QLineEdit(this);
    passedit = new QLineEdit(this);
    passedit->setEchoMode(QLineEdit::Password);
    okbut = new QPushButton(QStringLiteral("OK"), this);
    cancelbut = new QPushButton(QStringLiteral("Cancel"), this);
    okbut->setDefault(true);
    lay->addWidget(messagelabel, 0, 0, 1, 2);
    lay->addWidget(
        new QLabel(QStringLiteral("If you wish to change your logon, fill out the fields below and click OK"), this), 1,
        0, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("New admin user :"), this), 2, 0);
    lay->addWidget(useredit, 2, 1);
    lay->addWidget(new QLabel(QStringLiteral("Password :"), this), 3, 0);
    lay->addWidget(passedit, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(okbut);
    buttons->addWidget(cancelbut);
    lay->addLayout(buttons, 4, 0, 1, 2);
    connect(okbut, &QPushButton::clicked, this, &Tnewlogon_f::okbutClick);
    connect(cancelbut, &QPushButton::clicked, this, &Tnewlogon_f::reject);

    oldadmin_ = glob().curadmin;
    oldpasswd_ = glob().curpasswd;
}

void Tnewlogon_f::okbutClick()
{
    const QString user = useredit->text();
    if (user.isEmpty() || passedit->text().isEmpty()) return;
    // Read before checklogon so the histories can be given the administrator from before this
    // check.
    const QString oldadmin = glob().curadmin;
    const tlogoncheck c = checklogon(colslot_, server_, user, passedit->text(), true);
    // Success needs both an empty refusal and rc 0.
    if (c.refused.isEmpty() && c.rc == 0) {
        // the histories still belong to the administrator before this one
        if (glob().histories.admin.isEmpty()) glob().histories.admin = oldadmin;
        acceptnewlogon(c);
        if (captionhook()) captionhook()(QStringLiteral(" --- ") + user + QStringLiteral(" is logged on"));
        passedit->clear();
        accept();
        return;
    }
    // the refused administrator does not stay current
    glob().curadmin = oldadmin_;
    glob().curpasswd = oldpasswd_;
    // Three return codes get a message naming the user; any other result uses the shared status
    // text, and the dialog stays open for another try.
    switch (c.rc) {
    case 52: messagelabel->setText(QStringLiteral("The password for this administrator has expired : ") + user); break;
    case 53: messagelabel->setText(QStringLiteral("The server does not recognize this administrator : ") + user); break;
    case 137:
        messagelabel->setText(QStringLiteral("The password for this administrator is not valid : ") + user);
        break;
    default: messagelabel->setText(logonstatustext(c)); break;
    }
}

void Tnewlogon_f::reject()
{
    glob().curadmin = oldadmin_;
    glob().curpasswd = oldpasswd_;
    // Cleared here too, so a cancelled password does not remain in the field.
    passedit->clear();
    QDialog::reject();
}
