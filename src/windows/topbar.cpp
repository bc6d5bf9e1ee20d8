/*
 * Builds the button strip of a data window and forwards its clicks to the owning Tjform, which
 * holds the state the buttons test (gettingdata, doingmulti, crossmode, tag). Two timers drive it.
 * timerupdate ticks every 5 seconds to count a 60-second automatic update down, and timertext
 * clears the message label 10 seconds after the last display() call. Related windows, server
 * choice and new windows go through windowhooks(), each hook checked before use. choosefromlist()
 * picks the server when no chooseserver hook is set.
 */
#include "topbar.h"
#include "core/colarr.h"
#include "core/debuglog.h"
#include "core/prompts.h"
#include "core/servers.h"
#include "jform.h"
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

Ttopbar_f::Ttopbar_f(Tjform *owner) : QFrame(owner), owner_(owner)
{
    setObjectName(QStringLiteral("topbar"));
    setFixedHeight(25);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 1, 2, 1);
    lay->setSpacing(2);
    auto button = [&](const QString &text) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setAutoRaise(true);
        lay->addWidget(b);
        return b;
    };
    // A window that can span several servers says so on its button.
    serverbut = button(owner->crosscapable ? QStringLiteral("Server(s)...") : QStringLiteral("Server..."));
    printbut = button(QStringLiteral("Print.."));
    savebut = button(QStringLiteral("Save.."));
    updatebut = button(QStringLiteral("Update"));
    newwinbut = button(QStringLiteral("New win."));
    timerbut = button(QStringLiteral("Timer"));
    timerbut->setCheckable(true);
    msglabel = new QLabel(this);
    lay->addWidget(msglabel, 1);
    wincombo = new QComboBox(this);
    wincombo->setMaxVisibleItems(15);
    wincombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    wincombo->hide();
    lay->addWidget(wincombo);

    timerupdate = new QTimer(this);
    timerupdate->setInterval(5000);
    timertext = new QTimer(this);
    timertext->setInterval(10000);
    timertext->setSingleShot(true);

    connect(printbut, &QToolButton::clicked, owner, [owner] { owner->PrintClick(); });
    connect(savebut, &QToolButton::clicked, owner, [owner] { owner->savetofile(); });
    connect(updatebut, &QToolButton::clicked, owner, [owner] {
        // Update is ignored while a request or a multi-server run is in progress, so one build is
        // not started over another.
        if (!owner->gettingdata && !owner->doingmulti) owner->updatecontent();
    });
    connect(newwinbut, &QToolButton::clicked, this, &Ttopbar_f::newwinbutClick);
    connect(serverbut, &QToolButton::clicked, this, &Ttopbar_f::serverbutClick);
    // The button and starttimer()/stoptimer() both change the timer state, and the toggled signal
    // keeps them in step.
    connect(timerbut, &QToolButton::toggled, this, [this](bool down) { down ? starttimer() : stoptimer(); });
    connect(timerupdate, &QTimer::timeout, this, &Ttopbar_f::tick);
    connect(timertext, &QTimer::timeout, msglabel, &QLabel::clear);
    connect(wincombo, &QComboBox::activated, this, &Ttopbar_f::wincomboChange);

    // The related list is filled here only when the hook is set; otherwise the combo stays hidden.
    if (windowhooks().related) setrelated(windowhooks().related(owner->tag));
}

void Ttopbar_f::display(const QString &text, int mode)
{
    msglabel->setStyleSheet(mode == 1 ? QStringLiteral("color: red") : QStringLiteral("color: black"));
    msglabel->setText(text);
    // Restarting the single-shot timer makes the label clear 10 seconds after the latest message,
    // not the first.
    timertext->start();
}

void Ttopbar_f::starttimer()
{
    // Called while the button is up, this checks the button instead. toggled then calls
    // starttimer() again with the button down, so the countdown starts once.
    if (!timerbut->isChecked()) {
        timerbut->setChecked(true);  // comes back here through toggled
        return;
    }
    tcount = 60;
    timerupdate->start();
    display(QStringLiteral("Update in 60 seconds."));
}

void Ttopbar_f::stoptimer()
{
    timerupdate->stop();
    display(QStringLiteral("Updating stopped."));
}

void Ttopbar_f::tick()
{
    // Example: from 60 the ticks show 55, 50 and on down to 5. The twelfth tick reaches 0, starts
    // the update and restarts at 60.
    tcount -= 5;
    if (tcount > 0) {
        display(QStringLiteral("Update in ") + QString::number(tcount) + QStringLiteral(" seconds."));
        return;
    }
    // a build still waiting for its reply is not started again
    if (!owner_->gettingdata && !owner_->doingmulti) owner_->updatecontent();
    tcount = 60;
    display(QStringLiteral("Update in 60 seconds."));
}

void Ttopbar_f::disableserverbut() { serverbut->setEnabled(false); }

void Ttopbar_f::disableprintandsavebut()
{
    printbut->setEnabled(false);
    savebut->setEnabled(false);
}

void Ttopbar_f::setrelated(std::vector<std::pair<QString, int>> entries)
{
    // The owner's own tag is dropped. The placeholder added below carries 0 and opens nothing.
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [this](const auto &e) { return e.second == owner_->tag; }),
        entries.end());
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    wincombo->clear();
    wincombo->addItem(QStringLiteral("Select related windows..."), 0);
    for (const auto &e : entries) wincombo->addItem(e.first, e.second);
    wincombo->setCurrentIndex(0);
    // The combo shows only when at least one related window follows the placeholder.
    wincombo->setVisible(wincombo->count() > 1);
}

void Ttopbar_f::wincomboChange(int index)
{
    // Index 0 is the placeholder.
    if (index <= 0) return;
    const int t = wincombo->itemData(index).toInt();
    // Going back to the placeholder shows the prompt again after each pick.
    wincombo->setCurrentIndex(0);
    if (windowhooks().startwindow) windowhooks().startwindow(t, owner_->mytserv(), owner_->mytcol(), QString());
}

void Ttopbar_f::newwinbutClick()
{
    owner_->savebounds(nullptr, 15);
    if (!windowhooks().startwindow) return;
    // A multi-server window opens its copy with col -2 and its content in place of a server, the
    // same -2 that choosefromlist gives to all servers.
    const int col = owner_->crossmode ? -2 : owner_->pmytcol;
    windowhooks().startwindow(owner_->tag, owner_->crossmode ? owner_->mycontent : owner_->pmytserv, col, QString());
}

void Ttopbar_f::serverbutClick()
{
    twindowhooks &h = windowhooks();
    if (h.statuscyclebusy) {
        // Waits for the status cycle in 100 ms steps with a nested event loop, so events keep
        // being processed. After 50 steps, about 5 seconds, the click is dropped.
        for (int i = 0; h.statuscyclebusy(); ++i) {
            if (i >= 50) return;  // gives up without a word, as the status cycle is still busy
            QEventLoop loop;
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    QString serv;
    int col = -1;
    // An installed chooser is used instead of the plain list, and the target changes only when a
    // choice was made.
    if (h.chooseserver ? h.chooseserver(owner_, minlevel, owner_->crosscapable, serv, col)
                       : choosefromlist(minlevel, owner_->crosscapable, serv, col))
        owner_->settarget(serv, col);
}

bool choosefromlist(int minlevel, bool crosscap, QString &serv, int &col)
{
    // Until the server selection dialog lands: a plain list of the servers
    // of the collectors in use, then the views for a multi-server window.
    QStringList items;
    std::vector<std::pair<QString, int>> targets;
    int used = 0;
    // The count comes first so that, with two or more collectors in use, each server name carries
    // its collector's name in brackets.
    for (int c = 0; c < userslots; ++c) used += glob().colarr[size_t(c)].inuse ? 1 : 0;
    for (int c = 0; c < userslots; ++c) {
        if (!glob().colarr[size_t(c)].inuse) continue;
        QList<std::pair<QString, int>> servs = serversinuse(c);
        std::sort(servs.begin(), servs.end(),
                  [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
        for (const auto &s : servs) {
            const tservrec *r = serverrecord(c, s.second);
            // With a minimum level set, a server whose record is known and older than
            // normvers(minlevel) is left out. A server without a record stays listed.
            if (minlevel > 0 && r && r->tsmvers < normvers(minlevel)) continue;
            items << (used > 1 ? s.first + QStringLiteral(" (") + glob().colarr[size_t(c)].name + u')' : s.first);
            // targets runs parallel to items, so an item's index finds its server and collector.
            targets.emplace_back(s.first, c);
        }
    }
    if (crosscap) {
        items << allserverstext;
        // -2 marks all servers and -4 a named view, in place of a collector number.
        targets.emplace_back(allserverstext, -2);
        for (const QString &v : glob().servviews) {
            items << v;
            targets.emplace_back(v, -4);
        }
    }
    if (items.isEmpty()) return false;
    const auto pick = prompter().asklist(QStringLiteral("Select a server"), items);
    if (!pick) return false;
    // The picked text is looked up again; if two items read the same, the first one's target is
    // used.
    const qsizetype i = items.indexOf(*pick);
    if (i < 0) return false;
    serv = targets[size_t(i)].first;
    col = targets[size_t(i)].second;
    return true;
}
