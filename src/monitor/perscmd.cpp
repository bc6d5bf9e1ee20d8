#include "perscmd.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/stringlists.h"
#include "windows/topbar.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <numeric>

Tperscmd_f::Tperscmd_f(QWidget *parent)
    : Tjform(63, QStringLiteral("Maintenance of personal commands"), QStringLiteral("Tperscmd_f"), false, parent)
{
    topbar->hide();
    setWindowTitle(capsave);
    auto *row = new QHBoxLayout;
    names = new QListWidget(body);
    names->setObjectName(QStringLiteral("names"));
    row->addWidget(names, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Name"), body));
    namefield = new QLineEdit(body);
    namefield->setObjectName(QStringLiteral("namefield"));
    right->addWidget(namefield);
    right->addWidget(new QLabel(QStringLiteral("Command"), body));
    cmdfield = new QLineEdit(body);
    cmdfield->setObjectName(QStringLiteral("cmdfield"));
    right->addWidget(cmdfield);
    right->addWidget(
        new QLabel(QStringLiteral("When entering the command, do not use carriage returns, just keep typing."), body));
    auto *buttons = new QGridLayout;
    const struct
    {
        const char *text;
        std::function<void(Tperscmd_f *)> act;
    } acts[] = {
        {"New command", [](Tperscmd_f *w) { w->newcommand(); }},
        {"Save this command", [](Tperscmd_f *w) { w->savecommand(); }},
        {"Delete command", [](Tperscmd_f *w) { w->deletecommand(); }},
        {"Move up", [](Tperscmd_f *w) { w->move(-1); }},
        {"Move down", [](Tperscmd_f *w) { w->move(1); }},
        {"Sort alphabetically", [](Tperscmd_f *w) { w->sortalpha(); }},
        {"Save sequence", [](Tperscmd_f *w) { w->savesequence(); }},
    };
    int n = 0;
    for (const auto &a : acts) {
        auto *b = new QPushButton(QString::fromLatin1(a.text), body);
        auto f = a.act;
        connect(b, &QPushButton::clicked, this, [this, f] { f(this); });
        buttons->addWidget(b, n / 3, n % 3);
        if (n == 6) seqbut = b;
        ++n;
    }
    seqbut->setEnabled(false);
    right->addLayout(buttons);
    right->addStretch(1);
    row->addLayout(right, 2);
    bodylayout->addLayout(row, 1);
    connect(names, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r < 0 || r >= shownnames.size()) return;
        namefield->setText(shownnames.at(r));
        cmdfield->setText(showncmds.value(r));
    });
    shownnames = glob().perscmd1;
    showncmds = glob().perscmd2;
    while (showncmds.size() < shownnames.size()) showncmds << QString();
    fill(-1);
}

void Tperscmd_f::fill(int select)
{
    names->clear();
    names->addItems(shownnames);
    if (select >= 0) names->setCurrentRow(select);
}

bool Tperscmd_f::writefiles()
{
    glob().perscmd1 = shownnames;
    glob().perscmd2 = showncmds;
    const bool ok = savelist(userdir() + QStringLiteral("perscmd1.dat"), shownnames) &&
                    savelist(userdir() + QStringLiteral("perscmd2.dat"), showncmds);
    if (!ok) prompter().msgbox(QStringLiteral("The personal commands could not be saved"), QStringLiteral("Error"));
    return ok;
}

void Tperscmd_f::newcommand()
{
    namefield->clear();
    cmdfield->clear();
    names->clearSelection();
}

bool Tperscmd_f::savecommand()
{
    const QString name = namefield->text().trimmed();
    // one line per entry in both files
    const QString cmd = cmdfield->text().simplified();
    if (name.isEmpty() || cmd.isEmpty()) return false;
    int at = int(shownnames.indexOf(name));
    if (at >= 0) {
        showncmds[at] = cmd;
    } else {
        shownnames << name;
        showncmds << cmd;
        at = int(shownnames.size()) - 1;
    }
    fill(at);
    return writefiles();
}

void Tperscmd_f::deletecommand()
{
    const int r = names->currentRow();
    if (r < 0 || r >= shownnames.size()) return;
    shownnames.removeAt(r);
    showncmds.removeAt(r);
    fill(std::min(r, int(shownnames.size()) - 1));
    writefiles();
}

void Tperscmd_f::move(int by)
{
    const int r = names->currentRow();
    const int to = r + by;
    if (r < 0 || to < 0 || to >= shownnames.size()) return;
    shownnames.swapItemsAt(r, to);
    showncmds.swapItemsAt(r, to);
    fill(to);
    seqbut->setEnabled(true);
}

void Tperscmd_f::sortalpha()
{
    std::vector<int> order(size_t(shownnames.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return shownnames.at(a).compare(shownnames.at(b), Qt::CaseInsensitive) < 0;
    });
    QStringList n, c;
    for (int i : order) {
        n << shownnames.at(i);
        c << showncmds.at(i);
    }
    shownnames = n;
    showncmds = c;
    fill(-1);
    seqbut->setEnabled(true);
}

bool Tperscmd_f::savesequence()
{
    seqbut->setEnabled(false);
    return writefiles();
}

Tjform *openperscmd()
{
    auto *w = newinslot<Tperscmd_f>([] { return new Tperscmd_f; });
    if (!w) return nullptr;
    if (windowhooks().addentry) windowhooks().addentry(w->mywinslot, w->capsave, w);
    w->show();
    w->onscreen = true;
    return w;
}
