#include "eventhandling.h"
#include "catalogue/tablewindow.h"
#include "core/lookuplists.h"
#include "defs/windowcatalogue.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

QString eventreceivertext(const teventchoice &c)
{
    if (c.receivers[0]) return QStringLiteral("all ");
    QStringList on;
    for (int i = 1; i < eventreceiverboxes; ++i)
        if (c.receivers[size_t(i)]) on << QString::fromUtf8(eventreceivertitles[size_t(i)]).toLower();
    return on.join(u',') + u' ';
}

QString eventselection(const teventchoice &c)
{
    if (!c.server.isEmpty()) return QStringLiteral("serv=") + c.server;
    if (!c.node.isEmpty()) return QStringLiteral("node=") + c.node;
    return {};
}

std::optional<QString> eventcommand(teventbutton b, const teventchoice &c, QString *refusal)
{
    const QString recv = eventreceivertext(c), sel = eventselection(c);
    const auto refuse = [refusal](const char *text) -> std::optional<QString> {
        if (refusal) *refusal = QString::fromUtf8(text);
        return std::nullopt;
    };
    switch (b) {
    case teventbutton::defineserver:
        if (c.eventserver.isEmpty()) return refuse("Select a server to define as eventserver first");
        return QStringLiteral("define eventserver ") + c.eventserver;
    case teventbutton::queryserver: return QStringLiteral("query eventserver");
    case teventbutton::deleteserver: return QStringLiteral("delete eventserver");
    case teventbutton::beginlogging: return QStringLiteral("begin eventlogging ") + recv;
    case teventbutton::endlogging: return QStringLiteral("end eventlogging ") + recv;
    case teventbutton::queryenabled: {
        int checked = 0;
        for (bool on : c.receivers) checked += on ? 1 : 0;
        if (c.receivers[0] || checked > 1) return refuse("Only one receiver can be selected for this command");
        return QStringLiteral("query enabled ") + recv + sel;
    }
    case teventbutton::queryrules:
        return QStringLiteral("query eventrules ") + (c.receivers[0] ? QStringLiteral("* ") : recv) + sel;
    case teventbutton::enable: return QStringLiteral("enable events ") + recv + c.eventclass + u' ' + sel;
    case teventbutton::disable: return QStringLiteral("disable events ") + recv + c.eventclass + u' ' + sel;
    }
    return std::nullopt;
}

QString eventanswertext(const QString &command, const tgrid &answer)
{
    QStringList lines{QStringLiteral("Command = ") + command};
    for (int r = 0; r < answer.rows(); ++r) {
        QString line;
        for (const QString &cell : answer.row(r)) line += u' ' + cell;
        lines << line;
    }
    return lines.join(u'\n');
}

namespace {
class Teventhandling_f final : public Tjtform
{
public:
    Teventhandling_f()
        : Tjtform(158, QString::fromUtf8(formdescriptor(158)->caption), QString::fromUtf8(formdescriptor(158)->cls),
                  false)
    {
        auto *top = new QHBoxLayout;
        auto *recvbox = new QGroupBox(QStringLiteral("Receivers"));
        auto *rl = new QGridLayout(recvbox);
        for (int i = 0; i < eventreceiverboxes; ++i) {
            boxes[size_t(i)] = new QCheckBox(QString::fromUtf8(eventreceivertitles[size_t(i)]));
            boxes[size_t(i)]->setObjectName(QStringLiteral("recv%1").arg(i));
            rl->addWidget(boxes[size_t(i)], i % 5, i / 5);
        }
        top->addWidget(recvbox);

        auto *sel = new QGridLayout;
        const auto combo = [](const char *name) {
            auto *cb = new QComboBox;
            cb->setObjectName(QLatin1String(name));
            cb->setMinimumContentsLength(16);
            return cb;
        };
        nodes = combo("nodes");
        servers = combo("servers");
        evserver = combo("eventserver");
        evclass = combo("eventclass");
        for (const char *c : eventclasses) evclass->addItem(QString::fromUtf8(c));
        sel->addWidget(new QLabel(QStringLiteral("Node(s) :")), 0, 0);
        sel->addWidget(nodes, 0, 1);
        sel->addWidget(new QLabel(QStringLiteral("Server(s) :")), 1, 0);
        sel->addWidget(servers, 1, 1);
        sel->addWidget(new QLabel(QStringLiteral("Event class :")), 2, 0);
        sel->addWidget(evclass, 2, 1);
        top->addLayout(sel);

        auto *buttons = new QGridLayout;
        for (int i = 0; i < int(eventbuttontitles.size()); ++i) {
            auto *b = new QPushButton(QString::fromUtf8(eventbuttontitles[size_t(i)]));
            b->setObjectName(QStringLiteral("button%1").arg(i));
            connect(b, &QPushButton::clicked, this, [this, i] { press(teventbutton(i)); });
            if (i == 0) {
                buttons->addWidget(b, 0, 0);
                buttons->addWidget(evserver, 0, 1);
            } else {
                buttons->addWidget(b, 1 + (i - 1) / 2, (i - 1) % 2);
            }
        }
        top->addLayout(buttons);
        bodylayout->addLayout(top);
        answer = new QPlainTextEdit;
        answer->setObjectName(QStringLiteral("answer"));
        answer->setReadOnly(true);
        answer->setFont(QFont(QStringLiteral("Courier New"), 9));
        answer->setLineWrapMode(QPlainTextEdit::NoWrap);
        bodylayout->addWidget(answer, 1);
        resize(820, 520);
    }

    void buildcontent() override
    {
        startbuild();
        QStringList n, s;
        mylist_nodes(n, QString(), QString(), mytserv(), mytcol());
        mylist_servers(s, QString(), mytserv(), mytcol());
        fill(nodes, n);
        fill(servers, s);
        fill(evserver, s);
        endbuild();
    }

    teventchoice choice() const
    {
        teventchoice c;
        for (int i = 0; i < eventreceiverboxes; ++i) c.receivers[size_t(i)] = boxes[size_t(i)]->isChecked();
        c.node = nodes->currentText().trimmed();
        c.server = servers->currentText().trimmed();
        c.eventserver = evserver->currentText().trimmed();
        c.eventclass = evclass->currentText();
        return c;
    }

    void press(teventbutton b)
    {
        QString refusal;
        const std::optional<QString> cmd = eventcommand(b, choice(), &refusal);
        if (!cmd) {
            answer->setPlainText(refusal);
            return;
        }
        tgrid g;
        mydocmd(QStringLiteral("c"), *cmd, QString(), QString(), QString(), g);
        answer->setPlainText(eventanswertext(*cmd, g));
    }

private:
    static void fill(QComboBox *cb, const QStringList &items)
    {
        const QString was = cb->currentText();
        cb->clear();
        cb->addItem(QString());  // none chosen
        cb->addItems(items);
        cb->setCurrentIndex(std::max(0, cb->findText(was)));
    }

    std::array<QCheckBox *, eventreceiverboxes> boxes{};
    QComboBox *nodes = nullptr, *servers = nullptr, *evserver = nullptr, *evclass = nullptr;
    QPlainTextEdit *answer = nullptr;
};
}  // namespace

extern const tspecialwindow spc_eventhandling{158, [](const ttabledef *) -> Tjtform * { return new Teventhandling_f; }};
