#include "gadgetcontrol.h"
#include "core/prompts.h"
#include "core/servers.h"
#include "gadgets.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QString nameof(int col, int serv)
{
    const tservrec *r = serverrecord(col, serv);
    return r ? r->con[conname] : QString();
}
}  // namespace

Tgadgetcontrol_f::Tgadgetcontrol_f(QWidget *parent)
    : Tjform(166, QStringLiteral("Gadgets"), QStringLiteral("Tgadgetcontrol_f"), false, parent)
{
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Gadgets :"), body), 0, 0);
    gadgetlist = new QListWidget(body);
    grid->addWidget(gadgetlist, 1, 0, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("Type :"), body), 0, 1);
    typelist = new QListWidget(body);
    for (int k = gadsched; k <= gadmount; ++k) typelist->addItem(gadgettypename(k));
    typelist->setFixedHeight(4 * typelist->sizeHintForRow(0) + 8);
    grid->addWidget(typelist, 1, 1);
    currentradio = new QRadioButton(QStringLiteral("Currently selected server"), body);
    specificradio = new QRadioButton(QStringLiteral("Specific server :"), body);
    grid->addWidget(currentradio, 2, 1);
    auto *srow = new QHBoxLayout;
    srow->addWidget(specificradio);
    servlabel = new QLabel(body);
    QFont bold = servlabel->font();
    bold.setBold(true);
    servlabel->setFont(bold);
    srow->addWidget(servlabel, 1);
    selectbut = new QPushButton(QStringLiteral("Select..."), body);
    srow->addWidget(selectbut);
    grid->addLayout(srow, 3, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(0, 1);
    bodylayout->addLayout(grid, 1);
    auto *buttons = new QHBoxLayout;
    newbut = new QPushButton(QStringLiteral("New"), body);
    deletebut = new QPushButton(QStringLiteral("Delete"), body);
    upbut = new QPushButton(QStringLiteral("Move up"), body);
    downbut = new QPushButton(QStringLiteral("Move down"), body);
    savebut = new QPushButton(QStringLiteral("Save and exit"), body);
    for (auto *b : {newbut, deletebut, upbut, downbut}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(savebut);
    bodylayout->addLayout(buttons);
    resize(560, 320);

    connect(gadgetlist, &QListWidget::currentRowChanged, this, &Tgadgetcontrol_f::selectgadget);
    connect(typelist, &QListWidget::itemClicked, this, [this] { rewriteselected(); });
    connect(currentradio, &QRadioButton::clicked, this, [this] { rewriteselected(); });
    connect(specificradio, &QRadioButton::clicked, this, [this] { rewriteselected(); });
    connect(selectbut, &QPushButton::clicked, this, &Tgadgetcontrol_f::selectserver);
    connect(newbut, &QPushButton::clicked, this, &Tgadgetcontrol_f::newgadget);
    connect(deletebut, &QPushButton::clicked, this, &Tgadgetcontrol_f::deletegadget);
    connect(upbut, &QPushButton::clicked, this, [this] { move(-1); });
    connect(downbut, &QPushButton::clicked, this, [this] { move(1); });
    connect(savebut, &QPushButton::clicked, this, &Tgadgetcontrol_f::saveandexit);
}

void Tgadgetcontrol_f::buildcontent()
{
    startbuild();
    chosenserv = glob().servnum;
    chosencol = glob().curcol;
    servlabel->setText(nameof(chosencol, chosenserv).toUpper());
    work = gadgetrecs();
    order = gadgetsinuse(work);
    filling_ = true;
    gadgetlist->clear();
    for (int i : order) gadgetlist->addItem(linetext(work[size_t(i)]));
    filling_ = false;
    if (!order.empty()) gadgetlist->setCurrentRow(0);
    selectgadget(gadgetlist->currentRow());
    endbuild();
}

QString Tgadgetcontrol_f::linetext(const Tgadgetrec &r) const
{
    return gadgettypename(r.kind()) + (r.current() ? QStringLiteral(" (Current server)")
                                                   : QStringLiteral(" (") + nameof(r.collector(), r.server()) +
                                                         QStringLiteral(")"));
}

void Tgadgetcontrol_f::relabel(int line)
{
    if (line >= 0 && line < int(order.size()))
        gadgetlist->item(line)->setText(linetext(work[size_t(order[size_t(line)])]));
}

void Tgadgetcontrol_f::selectgadget(int line)
{
    if (filling_ || line < 0 || line >= int(order.size())) return;
    const Tgadgetrec &r = work[size_t(order[size_t(line)])];
    // the label and the choice stay one: a type click must not move the
    // gadget to a server other than the one shown
    if (!r.current()) {
        chosenserv = r.server();
        chosencol = r.collector();
    }
    typelist->setCurrentRow(std::clamp(r.kind(), 0, 3));
    currentradio->setChecked(r.current());
    specificradio->setChecked(!r.current());
    servlabel->setText(r.current() ? glob().server().toUpper() : nameof(r.collector(), r.server()).toUpper());
}

void Tgadgetcontrol_f::rewriteselected()
{
    const int line = gadgetlist->currentRow();
    if (line < 0 || line >= int(order.size())) return;
    Tgadgetrec &r = work[size_t(order[size_t(line)])];
    if (typelist->currentRow() >= 0) r.ints[2] = typelist->currentRow();
    if (currentradio->isChecked()) {
        r.ints[0] = -1;
        r.ints[1] = -1;
    } else if (specificradio->isChecked()) {
        r.ints[0] = chosenserv;
        r.ints[1] = chosencol;
    }
    relabel(line);
}

void Tgadgetcontrol_f::selectserver()
{
    QString serv;
    int col = -1;
    if (!windowhooks().chooseserver || !windowhooks().chooseserver(this, 0, false, serv, col)) return;
    const int index = serverindexbyname(col, serv);
    if (col < 0 || index < 0) return;
    chosencol = col;
    chosenserv = index;
    servlabel->setText(serv.toUpper());
    rewriteselected();
}

void Tgadgetcontrol_f::newgadget()
{
    const int free = firstfreegadget(work);
    if (free < 0) return;
    const std::optional<QString> answer =
        prompter().asklist(QStringLiteral("Which type of gadget do you want to create ?"),
                           {QStringLiteral("Schedule stats"), QStringLiteral("Vaulting info"),
                            QStringLiteral("Running processes"), QStringLiteral("Mounts")});
    if (!answer || answer->isEmpty()) return;
    Tgadgetrec &r = work[size_t(free)];
    r.makefree();
    r.ints[0] = -1;
    r.ints[1] = -1;
    r.ints[2] = gadgetkindofanswer(*answer);
    r.bol[0] = 1;
    order.push_back(free);
    gadgetlist->addItem(linetext(r));
    gadgetlist->setCurrentRow(int(order.size()) - 1);
}

void Tgadgetcontrol_f::deletegadget()
{
    const int line = gadgetlist->currentRow();
    if (line < 0 || line >= int(order.size())) return;
    work[size_t(order[size_t(line)])].bol[0] = 0;
    order.erase(order.begin() + line);
    delete gadgetlist->takeItem(line);
    selectgadget(gadgetlist->currentRow());
}

void Tgadgetcontrol_f::move(int by)
{
    const int line = gadgetlist->currentRow();
    const int to = line + by;
    if (line < 0 || to < 0 || to >= int(order.size())) return;
    std::swap(order[size_t(line)], order[size_t(to)]);
    relabel(line);
    relabel(to);
    gadgetlist->setCurrentRow(to);
}

void Tgadgetcontrol_f::saveandexit()
{
    const Tgadgetarr out = compactgadgets(work, order);
    if (!savegadgets(gadgetpath(), out)) {
        prompter().msgbox(QStringLiteral("The gadget settings could not be written to ") + gadgetpath(),
                          QStringLiteral("Error"));
        return;
    }
    gadgetrecs() = out;
    if (Tgadget_f *g = Tgadget_f::instance()) {
        g->buildchildren();
        g->updatechildren();
    }
    close();
}
