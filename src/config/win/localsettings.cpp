/*
 * Edits one server's settings at a time. listservers fills the list with the current collector's
 * servers, and choosing a row calls readserver, which fetches that server's settings record and
 * its excluded-node text. saveserver writes both back. The bound rows of form load from and store
 * into loc, the last record read whole, while readok and readwhy decide whether saving is allowed
 * and what the problem label shows.
 */
#include "localsettings.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/servers.h"
#include "core/textutil.h"
#include "settingsio.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each row binds a control to a field of the server record; the two spin rows accept 0 to 5000,
// and 0 turns that check off.
constexpr tctlrow rows[] = {
    {1303, "Receiver-1 :", tctl::text},
    {1304, "Receiver-2 :", tctl::text},
    {1402, "Any library with less than xx scratch volumes left.", tctl::spin, 0, 5000, "(0 = no check)"},
    {1403, "Archive log filespace has less than  xx GB space left", tctl::spin, 0, 5000, "(0 = no check)"},
};
}  // namespace

Tlocalsettings_f::Tlocalsettings_f(QWidget *parent)
    : Tjform(211, QStringLiteral("Individual settings for each server"), QStringLiteral("Tlocalsettings_f"), false,
             parent)
{
    auto *h = new QHBoxLayout;
    bodylayout->addLayout(h);
    servers = new QListWidget(this);
    servers->setMaximumWidth(200);
    h->addWidget(servers);
    auto *v = new QVBoxLayout;
    problem = new QLabel(this);
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("background:#FFBBBB; padding:4px"));
    problem->hide();
    v->addWidget(problem);
    auto *f = new QFormLayout;
    form.addrows(f, rows, this);
    v->addLayout(f);
    v->addWidget(
        new QLabel(QStringLiteral("Nodes left out of reporting (one a line, \"ABC*\" or \"*ABC\" allowed) :"), this));
    excludedbox = new QPlainTextEdit(this);
    v->addWidget(excludedbox, 1);
    auto *b = new QHBoxLayout;
    b->addStretch();
    savebut = new QPushButton(QStringLiteral("Save this server"), this);
    closebut = new QPushButton(QStringLiteral("Close"), this);
    b->addWidget(savebut);
    b->addWidget(closebut);
    v->addLayout(b);
    h->addLayout(v, 1);
    connect(savebut, &QPushButton::clicked, this, [this] {
        if (saveserver()) prompter().msgbox(QStringLiteral("Settings has been saved"), QStringLiteral("Info"));
    });
    connect(closebut, &QPushButton::clicked, this, &QWidget::close);
    connect(servers, &QListWidget::currentRowChanged, this, [this](int row) { readserver(row); });
    // Saving stays off until a server has been read whole.
    savebut->setEnabled(false);
    resize(720, 420);
}

void Tlocalsettings_f::buildcontent()
{
    startbuild();
    listservers();
    endbuild();
}

void Tlocalsettings_f::listservers()
{
    // Clearing and refilling would otherwise fire currentRowChanged and read servers mid-fill;
    // with the signal blocked, the first server has to be read explicitly below.
    const QSignalBlocker block(servers);
    servers->clear();
    for (const auto &[name, index] : serversinuse(glob().curcol)) {
        // Server indexes above 29 are not listed.
        if (index > 29) continue;
        auto *it = new QListWidgetItem(name.toUpper(), servers);
        it->setData(Qt::UserRole, index);
        // The status icon is set only when the hook exists and the current collector lies within
        // the status table.
        if (windowhooks().statusicon && glob().curcol >= 0 && glob().curcol < colslots)
            it->setIcon(windowhooks().statusicon(glob().statcode[size_t(glob().curcol)][size_t(index)]));
    }
    if (servers->count() > 0) {
        servers->setCurrentRow(0);
        readserver(0);
    }
}

bool Tlocalsettings_f::readserver(int row)
{
    // Save is switched off first, so every early or failed return leaves nothing saveable.
    readok = false;
    savebut->setEnabled(false);
    if (row < 0 || row >= servers->count()) return false;
    servindex = servers->item(row)->data(Qt::UserRole).toInt();
    servname = servers->item(row)->text();
    QString why;
    QStringList failed;
    // Both reads are tried even when the first fails, so the message names every part that could
    // not be read.
    const auto b = readsetblock(QStringLiteral("N"), {}, {}, tlocsetrec::size, servname, &why);
    if (b)
        loc = *tlocsetrec::decode(*b);
    else
        failed << QStringLiteral("its settings: ") + why;
    const auto nodes = askcell(QStringLiteral("O"), QStringLiteral("A"), {}, {}, servname, &why);
    if (!nodes) failed << QStringLiteral("its excluded nodes: ") + why;
    readok = failed.isEmpty();
    readwhy = readok ? QString()
                     : QStringLiteral("%1 cannot be saved: these could not be read from the collector: %2")
                           .arg(servname, failed.join(QStringLiteral("; ")));
    // After a failed read the controls keep their previous contents, but the save button stays off
    // and the label shows why.
    if (readok) {
        form.load([this](int, const tbinding &bd) { return loadbound(bd, loc); });
        QString t = *nodes;
        // Carriage returns from the collector's line ends are dropped before display.
        excludedbox->setPlainText(t.remove(u'\r'));
    }
    problem->setText(readwhy);
    problem->setVisible(!readok);
    savebut->setEnabled(readok);
    return readok;
}

bool Tlocalsettings_f::saveserver()
{
    if (!readok) {
        prompter().msgbox(readwhy, QStringLiteral("Error"));
        return false;
    }
    // Values are stored into a copy, so a refused field leaves loc as it was.
    tlocsetrec l = loc;
    QStringList refused;
    form.store([&](int, const tbinding &b, const QVariant &v, QString *why) { return storebound(b, v, l, why); },
               &refused);
    if (!refused.isEmpty()) {
        prompter().msgbox(QStringLiteral("Not saved:\n") + refused.join(u'\n'), QStringLiteral("Error"));
        return false;
    }
    QString why;
    // the header names the chosen server, which need not be the current one
    if (!sendsetblock('F', l.encode(), servindex, servname, &why)) {
        prompter().msgbox(QStringLiteral("The settings of %1 were not saved: %2").arg(servname, why),
                          QStringLiteral("Error"));
        return false;
    }
    // loc follows the collector only once the record was accepted; if the node list then fails,
    // the settings stay saved while false is returned.
    loc = l;
    QStringList nodes;
    // Lines are trimmed and blank ones dropped, so " ABC*\n\n*XYZ" is sent as "ABC*\r\n*XYZ".
    for (const QString &n : excludedbox->toPlainText().split(u'\n'))
        if (!n.trimmed().isEmpty()) nodes << n.trimmed();
    if (!askcell(QStringLiteral("P"), QStringLiteral("A"), nodes.join(QStringLiteral("\r\n")), {}, servname, &why)) {
        prompter().msgbox(QStringLiteral("The excluded nodes of %1 were not saved: %2").arg(servname, why),
                          QStringLiteral("Error"));
        return false;
    }
    return true;
}

bool Tlocalsettings_f::excluded(const QString &node) const
{
    // Matching reads the box as typed rather than what was last saved, and compares upper-cased,
    // so "abc*" leaves out node ABC1.
    for (const QString &p : excludedbox->toPlainText().split(u'\n'))
        if (!p.trimmed().isEmpty() && wildmatch(p.trimmed().toUpper(), node.toUpper())) return true;
    return false;
}
