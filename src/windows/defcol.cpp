/*
 * A dialog that adds or edits one collector record in glob().colarr. The constructor fills the
 * fields from the edited slot. "Test connection" copies the entered host, port, address family and
 * TLS choice into the scratch slot and sends a test command through it. OK writes the chosen slot,
 * saves the array to disk and only then stores the TLS choice. Both buttons first pass
 * checkcollector, whose message is shown in the status label. When OK succeeds, storedslot names
 * the slot written and the dialog is accepted.
 */
#include "defcol.h"
#include "core/colarr.h"
#include "core/globmod.h"
#include "core/request.h"
#include "core/servers.h"
#include "core/tlslink.h"
#include "core/version.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// A slot outside 0..userslots-1 is treated as -1, so the dialog adds a collector instead of
// editing.
Tdefcol_f::Tdefcol_f(int slot, QWidget *parent) : QDialog(parent), slot_(slot >= 0 && slot < userslots ? slot : -1)
{
    setWindowTitle(slot_ < 0 ? QStringLiteral("Add a data collector") : QStringLiteral("Edit data collector"));
    auto *lay = new QGridLayout(this);
    nameedit = new QLineEdit(this);
    nameedit->setMaxLength(80);
    hostedit = new QLineEdit(this);
    hostedit->setMaxLength(80);
    instancebox = new QComboBox(this);
    // each entry carries its port
    instancebox->addItem(QStringLiteral("Instance 1 (port 1955)"), instanceports[0]);
    instancebox->addItem(QStringLiteral("Instance 2 ( port 1954)"), instanceports[1]);
    instancebox->addItem(QStringLiteral("Instance 3 (port 1953)"), instanceports[2]);
    ipv4but = new QRadioButton(QStringLiteral("IPv4"), this);
    ipv6but = new QRadioButton(QStringLiteral("IPv6"), this);
    ipv4but->setChecked(true);
    tlsbox = new QCheckBox(QStringLiteral("Use TLS"), this);
    statuslabel = new QLabel(this);
    statuslabel->setWordWrap(true);
    testbut = new QPushButton(QStringLiteral("Test connection"), this);
    okbut = new QPushButton(QStringLiteral("OK"), this);
    cancelbut = new QPushButton(QStringLiteral("Cancel"), this);
    okbut->setDefault(true);

    lay->addWidget(new QLabel(QStringLiteral("User friendly name of the collector :"), this), 0, 0);
    lay->addWidget(nameedit, 0, 1);
    lay->addWidget(
        new QLabel(QStringLiteral("Hostname or IP address of the server where the collector is installed :"), this), 1,
        0);
    lay->addWidget(hostedit, 1, 1);
    lay->addWidget(new QLabel(QStringLiteral("Select which instance of the collector installation :"), this), 2, 0);
    lay->addWidget(instancebox, 2, 1);
    auto *ip = new QHBoxLayout;
    ip->addWidget(ipv4but);
    ip->addWidget(ipv6but);
    ip->addStretch();
    ip->addWidget(tlsbox);
    lay->addLayout(ip, 3, 1);
    lay->addWidget(statuslabel, 4, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(testbut);
    buttons->addStretch();
    buttons->addWidget(okbut);
    buttons->addWidget(cancelbut);
    lay->addLayout(buttons, 5, 0, 1, 2);

    if (slot_ >= 0) {
        const tcolrec &c = glob().colarr[size_t(slot_)];
        nameedit->setText(c.name);
        hostedit->setText(c.host);
        // portinstance turns the stored port back into the combo index whose item data carries
        // that port.
        instancebox->setCurrentIndex(portinstance(c.port));
        (c.ipv6 ? ipv6but : ipv4but)->setChecked(true);
        tlsbox->setChecked(usetls(slot_));
    }
    connect(testbut, &QPushButton::clicked, this, &Tdefcol_f::testbutClick);
    connect(okbut, &QPushButton::clicked, this, &Tdefcol_f::okbutClick);
    connect(cancelbut, &QPushButton::clicked, this, &QDialog::reject);
}

int Tdefcol_f::chosenport() const
{
    const QVariant v = instancebox->currentData();
    // With no current item the data is invalid, and the first instance's port is used.
    return v.isValid() ? v.toInt() : instanceports[0];
}

bool Tdefcol_f::checked()
{
    // An empty message means the entries passed. Any other message is left in the status label and
    // stops the calling action.
    const QString msg = checkcollector(slot_, nameedit->text(), hostedit->text());
    statuslabel->setText(msg);
    return msg.isEmpty();
}

void Tdefcol_f::testbutClick()
{
    if (!checked()) return;
    statuslabel->setText(QStringLiteral("Testing the communication..."));
    // The test writes only into the scratch slot, so a stored collector is never changed by
    // testing.
    tcolrec &scratch = glob().colarr[scratchcol];
    scratch.host = hostedit->text().trimmed();
    scratch.port = chosenport();
    scratch.ipv6 = ipv6but->isChecked();
    setusetls(scratchcol, tlsbox->isChecked());
    tlsaskagain(scratch.host, scratch.port);  // a certificate refused before is asked about here again
    tgrid grid;
    int rc = 0;
    // The dialog is disabled while testcmd runs, so no second click can start another test or save
    // meanwhile.
    setEnabled(false);
    const int rows = testcmd(QStringLiteral("O"), QStringLiteral("L"), QString(), QString(), QString(), QString(), grid,
                             scratchcol, rc, nullptr, 0);
    setEnabled(true);
    // Fewer than one answer row or a nonzero rc counts as no connection. Otherwise the first three
    // characters of the first cell are compared with shortversion().
    if (rows < 1 || rc != 0)
        statuslabel->setText(QStringLiteral("There is NO connection to the collector"));
    else if (grid.cell(0, 0).left(3) != shortversion())
        statuslabel->setText(QStringLiteral("Connection is OK, but the versions of viewer and collector do not match"));
    else
        statuslabel->setText(QStringLiteral("Connection is OK"));
}

void Tdefcol_f::okbutClick()
{
    if (!checked()) return;
    // A new collector takes the first free slot, and -1 means every slot is taken.
    const int slot = slot_ >= 0 ? slot_ : firstfreeslot();
    if (slot < 0) {
        statuslabel->setText(QStringLiteral("There is no room for any more collectors"));
        return;
    }
    tcolrec &c = glob().colarr[size_t(slot)];
    // A full copy of the slot is kept so that a failed save can put it back unchanged.
    const tcolrec before = c;
    c.inuse = true;
    c.name = nameedit->text().trimmed();
    c.host = hostedit->text().trimmed();
    c.ipv6 = ipv6but->isChecked();
    c.port = chosenport();
    // Only a new collector has online and lastserv reset; an edit keeps their stored values.
    if (slot_ < 0) {
        c.online = true;
        c.lastserv = 0;
    }
    try {
        savecolarr();
    } catch (const std::exception &e) {
        // a slot that is not on disk is not stored
        c = before;
        statuslabel->setText(QString::fromStdString(e.what()));
        return;
    }
    // The TLS setting is changed only after the disk save succeeded, so a failed save leaves it as
    // it was.
    const bool hadtls = slot_ >= 0 && usetls(slot);
    setusetls(slot, tlsbox->isChecked());
    // When TLS is switched off for an edited slot, pinfingerprint gets an empty fingerprint for
    // the old host and port.
    if (hadtls && !tlsbox->isChecked()) pinfingerprint(before.host, before.port, QString());
    storedslot = slot;
    accept();
}
