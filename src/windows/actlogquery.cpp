#include "actlogquery.h"
#include "defs/dialogengine.h"
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QVBoxLayout>

std::optional<QString> actlogquerytext(const tactlogask &a, QString *why)
{
    QString cmd =
        QStringLiteral("q act begind=%1 endd=%2 begint=%3 endt=%4")
            .arg(a.begind.toString(QStringLiteral("MM/dd/yyyy")), a.endd.toString(QStringLiteral("MM/dd/yyyy")),
                 a.begint.toString(QStringLiteral("hh:mm:ss")), a.endt.toString(QStringLiteral("hh:mm:ss")));
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,10}$"));
    auto add = [&](const char *keyword, const QString &value, bool isnumber) {
        const QString v = value.trimmed();
        if (v.isEmpty()) return true;
        if (isnumber && !number.match(v).hasMatch()) {
            if (why) *why = QStringLiteral("%1 must be a number: %2").arg(QLatin1String(keyword), v);
            return false;
        }
        // a typed text stays one operand, whatever it holds
        const auto w = commandvalue(v, tquote::asneeded, why);
        if (!w) return false;
        cmd += u' ' + QLatin1String(keyword) + u'=' + *w;
        return true;
    };
    if (!add("msgno", a.msgno, true) || !add("search", a.search, false)) return std::nullopt;
    static const char *origins[] = {"All", "Server", "Client"};
    cmd += QStringLiteral(" or=") + QLatin1String(origins[std::clamp(a.origin, 0, 2)]);
    if (a.origin == 2 && !(add("node", a.node, false) && add("owner", a.owner, false) && add("sched", a.sched, false) &&
                           add("domain", a.domain, false) && add("ses", a.ses, true)))
        return std::nullopt;
    return cmd;
}

Tactlogquery_f::Tactlogquery_f(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("actlogquery_f"));
    setWindowTitle(QStringLiteral("Activity log query"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const QDateTime now = QDateTime::currentDateTime();
    begind = new QDateEdit(now.date(), this);
    endd = new QDateEdit(now.date(), this);
    begint = new QTimeEdit(now.addSecs(-3600).time(), this);
    endt = new QTimeEdit(now.time(), this);
    for (QDateEdit *d : {begind, endd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
    for (QTimeEdit *t : {begint, endt}) t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    form->addRow(QStringLiteral("Begin date :"), begind);
    form->addRow(QStringLiteral("Begin time :"), begint);
    form->addRow(QStringLiteral("End date :"), endd);
    form->addRow(QStringLiteral("End time :"), endt);
    msgno = new QLineEdit(this);
    search = new QLineEdit(this);
    origin = new QComboBox(this);
    origin->addItems({QStringLiteral("All"), QStringLiteral("Server"), QStringLiteral("Client")});
    form->addRow(QStringLiteral("Message no. :"), msgno);
    form->addRow(QStringLiteral("Search string :"), search);
    form->addRow(QStringLiteral("Message origin :"), origin);
    const std::pair<QLineEdit **, const char *> client[] = {{&node, "Nodename :"},
                                                            {&owner, "Owner name :"},
                                                            {&sched, "Schedule name :"},
                                                            {&domain, "Domain :"},
                                                            {&ses, "Session number :"}};
    for (const auto &[field, label] : client) {
        *field = new QLineEdit(this);
        (*field)->setEnabled(false);
        form->addRow(QLatin1String(label), *field);
    }
    connect(origin, &QComboBox::currentIndexChanged, this, [this](int i) {
        for (QLineEdit *e : {node, owner, sched, domain, ses}) e->setEnabled(i == 2);
    });
    lay->addLayout(form);
    fault = new QLabel(this);
    fault->setStyleSheet(QStringLiteral("color:red;"));
    lay->addWidget(fault);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Query the activity log"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &Tactlogquery_f::query);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(buttons);
}

tactlogask Tactlogquery_f::asked() const
{
    return {begind->date(),         endd->date(), begint->time(), endt->time(),  msgno->text(),  search->text(),
            origin->currentIndex(), node->text(), owner->text(),  sched->text(), domain->text(), ses->text()};
}

void Tactlogquery_f::query()
{
    QString why;
    const auto cmd = actlogquerytext(asked(), &why);
    if (!cmd) {
        fault->setText(why);
        return;
    }
    actlogquery = *cmd;
    accept();
}
