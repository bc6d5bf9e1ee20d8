/*
 * Builds the logon dialog and fills it on first show: collectors in use, then the servers of the
 * chosen collector, preselected from the command line or from the last logon kept in the registry.
 * Choosing another collector refills the server list. Logon verifies user, password and server
 * through checklogon and accepts only on success; Bypass accepts with bypassed() set. On any close
 * the user name and both list positions are written to the registry and the password field is
 * cleared.
 */
#include "logon.h"
#include "core/colarr.h"
#include "core/debuglog.h"
#include "core/registry.h"
#include "core/servers.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

Tlogon_f::Tlogon_f(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Logon"));
    auto *lay = new QGridLayout(this);
    useredit = new QLineEdit(this);
    passedit = new QLineEdit(this);
    passedit->setEchoMode(QLineEdit::Password);
    collectorbox = new QComboBox(this);
    serverbox = new QComboBox(this);
    statuslabel = new QLabel(this);
    statuslabel->setWordWrap(true);
    logonbut = new QPushButton(QStringLiteral("Logon"), this);
    exitbut = new QPushButton(QStringLiteral("Exit program"), this);
    bypassbut = new QPushButton(QStringLiteral("Bypass logon, gives only limited function"), this);
    logonbut->setDefault(true);

    lay->addWidget(new QLabel(QStringLiteral("Userid :"), this), 0, 0);
    lay->addWidget(useredit, 0, 1);
    lay->addWidget(new QLabel(QStringLiteral("Password :"), this), 1, 0);
    lay->addWidget(passedit, 1, 1);
    lay->addWidget(new QLabel(QStringLiteral("Logon will be verified against :"), this), 2, 0, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("Collector :"), this), 3, 0);
    lay->addWidget(collectorbox, 3, 1);
    lay->addWidget(new QLabel(QStringLiteral("Server :"), this), 4, 0);
    lay->addWidget(serverbox, 4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(logonbut);
    buttons->addWidget(exitbut);
    lay->addLayout(buttons, 5, 0, 1, 2);
    lay->addWidget(bypassbut, 6, 0, 1, 2);
    lay->addWidget(statuslabel, 7, 0, 1, 2);

    connect(logonbut, &QPushButton::clicked, this, &Tlogon_f::logonbutClick);
    connect(exitbut, &QPushButton::clicked, this, &QDialog::reject);
    connect(bypassbut, &QPushButton::clicked, this, [this] {
        // Set before accept so the caller sees it once exec returns.
        bypassed_ = true;
        accept();
    });
    // Each change of collector refills the servers; fillcollectors blocks this while it rebuilds
    // the box.
    connect(collectorbox, &QComboBox::currentIndexChanged, this, [this] { fillservers(); });
}

void Tlogon_f::fillcollectors()
{
    tglobals &g = glob();
    const tcmdlinelogon &cl = cmdlinelogon();
    const QString wanted = cl.collector.toUpper();
    QList<int> listed;
    // In-use slots below userslots are listed; only online ones, or the one named on the command
    // line, have their server table fetched.
    for (int i = 0; i < userslots; ++i) {
        const tcolrec &c = g.colarr[size_t(i)];
        if (!c.inuse) continue;
        listed << i;
        if (c.online || (!wanted.isEmpty() && c.name.toUpper() == wanted)) fetchservertable(i, 5);
    }
    // A lone collector that is offline is switched online and saved so it has servers to offer; a
    // failed save is only logged and the fetch still runs.
    if (listed.size() == 1 && !g.colarr[size_t(listed[0])].online) {
        g.colarr[size_t(listed[0])].online = true;
        try {
            savecolarr();
        } catch (const std::exception &e) {
            logline(QString::fromStdString(e.what()));
        }
        fetchservertable(listed[0], 5);
    }
    // Signals stay blocked to the end of this method, so clear and addItem do not call
    // fillservers; showEvent calls it afterwards.
    const QSignalBlocker quiet(collectorbox);
    collectorbox->clear();
    for (int slot : listed) collectorbox->addItem(g.colarr[size_t(slot)].name, slot);

    int pos = 0;
    // A collector from the command line is matched case-insensitively; with no match the first
    // entry is used.
    if (cl.count >= 1) {
        for (int i = 0; i < collectorbox->count(); ++i)
            if (collectorbox->itemText(i).compare(cl.collector, Qt::CaseInsensitive) == 0) {
                pos = i;
                break;
            }
    } else if (const auto last = registry().readinteger(regval::lastlogoncollector);
               last && *last >= 0 && *last < collectorbox->count()) {
        // The stored index is used only when inside the box's range, e.g. 3 with two entries falls
        // back to 0.
        pos = *last;
    }
    // An empty box gets -1 so no entry is current.
    collectorbox->setCurrentIndex(collectorbox->count() ? pos : -1);
}

void Tlogon_f::fillservers()
{
    serverbox->clear();
    // Item data holds the slot; with no current item -1 is passed to serversinuse.
    const int slot = collectorbox->currentData().isValid() ? collectorbox->currentData().toInt() : -1;
    for (const auto &[name, index] : serversinuse(slot)) serverbox->addItem(name, index);
    if (serverbox->count()) serverbox->setCurrentIndex(0);
}

void Tlogon_f::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Filling happens on the first show only, so hiding and showing again keeps the user's
    // choices.
    if (filled_) return;
    filled_ = true;
    fillcollectors();
    fillservers();
    const tcmdlinelogon &cl = cmdlinelogon();
    // A server from the command line counts only when at least four values were given; an
    // unmatched name falls to the stored index, then to 0.
    int pos = cl.count >= 4 ? serverbox->findText(cl.server, Qt::MatchFixedString) : -1;
    if (pos < 0) {
        const auto last = registry().readinteger(regval::lastlogonserver);
        pos = last && *last >= 0 && *last < serverbox->count() ? *last : 0;
    }
    if (serverbox->count()) serverbox->setCurrentIndex(pos);
    if (const auto admin = registry().readstring(regval::lastadmin); admin && !admin->isEmpty()) {
        useredit->setText(*admin);
        passedit->setFocus();
    }
    if (cl.automatic() && !autodone_) {
        // once, as soon as the window is on screen
        autodone_ = true;
        // A zero timer runs the logon from the event loop after the window is on screen; the
        // command-line password is consumed once.
        QTimer::singleShot(0, this, [this] {
            tcmdlinelogon &c = cmdlinelogon();
            useredit->setText(c.admin);
            passedit->setText(c.password);
            c.password.clear();  // used once; the field holds it now
            logonbutClick();
        });
    }
}

void Tlogon_f::logonbutClick()
{
    // Both fields must be filled, otherwise the click does nothing.
    if (useredit->text().isEmpty() || passedit->text().isEmpty()) return;
    const int slot = collectorbox->currentData().isValid() ? collectorbox->currentData().toInt() : -1;
    const QString server = serverbox->currentText();
    statuslabel->clear();
    // Disabled while checklogon runs so no second click or edit can start.
    setEnabled(false);
    const tlogoncheck c = checklogon(slot, server, useredit->text(), passedit->text(), false);
    setEnabled(true);
    if (c.ok()) {
        acceptlogon(c);
        accept();
        return;
    }
    // On failure the dialog stays open and the status text gives the result.
    statuslabel->setText(logonstatustext(c));
}

void Tlogon_f::done(int r)
{
    tregistry &reg = registry();
    if (!useredit->text().isEmpty()) reg.writestring(regval::lastadmin, useredit->text());
    // Written even after Exit or Bypass, and -1 when a box is empty.
    reg.writeinteger(regval::lastlogoncollector, collectorbox->currentIndex());
    reg.writeinteger(regval::lastlogonserver, serverbox->currentIndex());
    passedit->clear();
    QDialog::done(r);
}
