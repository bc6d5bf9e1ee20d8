#include "ldap.h"
#include "catalogue/tablewindow.h"
#include "core/debuglog.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "core/request.h"
#include "defs/windowcatalogue.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

std::optional<QString> ldapusercommand(const QString &user, QString *why)
{
    const auto v = cmdoperand(user.trimmed(), tquote::always, u'"', why);
    if (!v) return std::nullopt;
    return QStringLiteral("set ldapuser ") + *v;
}

std::optional<QString> ldappasswordcommand(const QString &password, QString *why)
{
    if (password.isEmpty()) {
        if (why) *why = QStringLiteral("Enter the password first");
        return std::nullopt;
    }
    const auto v = cmdoperand(password, tquote::asneeded, u'\'', why);
    if (!v) return std::nullopt;
    return QStringLiteral("set ldapp ") + *v;
}

std::optional<QString> ldapcachecommand(const QString &minutes, QString *why)
{
    bool ok = false;
    const int m = minutes.trimmed().toInt(&ok);
    if (!ok || m < 0 || m > 9999) {
        if (why) *why = QStringLiteral("The cache duration must be a number of minutes");
        return std::nullopt;
    }
    return QStringLiteral("setopt ldapcacheduration ") + QString::number(m);
}

std::optional<QString> defaultauthcommand(const QString &choice, QString *why)
{
    if (choice.compare(QLatin1StringView("Local"), Qt::CaseInsensitive) != 0 &&
        choice.compare(QLatin1StringView("LDAP"), Qt::CaseInsensitive) != 0) {
        if (why) *why = QStringLiteral("Choose Local or LDAP");
        return std::nullopt;
    }
    return QStringLiteral("set defaultauth ") + choice;
}

QString ldapauditcommand(bool fix)
{
    return QStringLiteral("audit ldapd wait=y fix=") + (fix ? QStringLiteral("Yes") : QStringLiteral("No"));
}

QString authshown(const QString &server)
{
    const QString t = server.trimmed();
    return t.compare(QLatin1StringView("LOCAL"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Local") : t;
}

namespace {
class Tldap_f final : public Tjtform
{
public:
    Tldap_f()
        : Tjtform(200, QString::fromUtf8(formdescriptor(200)->caption), QString::fromUtf8(formdescriptor(200)->cls),
                  false)
    {
        auto *g = new QGridLayout;
        int row = 0;
        url = new QLabel;
        url->setObjectName(QStringLiteral("url"));
        g->addWidget(new QLabel(QStringLiteral("LDAP URL :")), row, 0);
        g->addWidget(url, row++, 1, 1, 2);
        user = new QLineEdit;
        user->setObjectName(QStringLiteral("user"));
        g->addWidget(new QLabel(QStringLiteral("LDAP user :")), row, 0);
        g->addWidget(user, row, 1);
        g->addWidget(setbutton([this] { return ldapusercommand(user->text(), &why); }, "User has been set"), row++, 2);
        password = new QLineEdit;
        password->setObjectName(QStringLiteral("password"));
        password->setEchoMode(QLineEdit::Password);
        g->addWidget(new QLabel(QStringLiteral("LDAP password :")), row, 0);
        g->addWidget(password, row, 1);
        auto *pwset = new QPushButton(QStringLiteral("Set"));
        connect(pwset, &QPushButton::clicked, this, [this] { setpassword(); });
        g->addWidget(pwset, row++, 2);
        passset = new QLabel;
        passset->setObjectName(QStringLiteral("passset"));
        g->addWidget(passset, row++, 1, 1, 2);
        cache = new QLineEdit;
        cache->setObjectName(QStringLiteral("cache"));
        g->addWidget(new QLabel(QStringLiteral("Cache duration (minutes) :")), row, 0);
        g->addWidget(cache, row, 1);
        g->addWidget(setbutton([this] { return ldapcachecommand(cache->text(), &why); }, "Cache duration has been set"),
                     row++, 2);
        auth = new QComboBox;
        auth->setObjectName(QStringLiteral("auth"));
        auth->addItems({QStringLiteral("Local"), QStringLiteral("LDAP")});
        g->addWidget(new QLabel(QStringLiteral("Default authentication :")), row, 0);
        g->addWidget(auth, row, 1);
        g->addWidget(setbutton([this] { return defaultauthcommand(auth->currentText(), &why); },
                               "Authentication has been set"),
                     row++, 2);
        fix = new QComboBox;
        fix->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
        auto *audit = new QPushButton(QStringLiteral("Audit LDAP directory"));
        connect(audit, &QPushButton::clicked, this, [this] {
            int rc = 0;
            const QString out = textanswer(QStringLiteral("O"), ldapauditcommand(fix->currentIndex() == 1), mytserv(),
                                           mytcol(), &rc);
            prompter().msgbox(out.trimmed(), QStringLiteral("Audit LDAP directory"));
        });
        g->addWidget(new QLabel(QStringLiteral("Fix :")), row, 0);
        g->addWidget(fix, row, 1);
        g->addWidget(audit, row++, 2);
        bodylayout->addLayout(g);
        bodylayout->addStretch(1);
        resize(560, 320);
    }

    void buildcontent() override
    {
        if (gettingdata) return;
        startbuild();
        tgrid u, s, c;
        mydocmd(QStringLiteral("S"), QStringLiteral("select option_value from options where option_name='LDAP URL'"),
                {}, {}, {}, u);
        url->setText(u.cell(0, 0).trimmed());
        mydocmd(QStringLiteral("S"), QStringLiteral("select ldap_user,ldap_passset,default_authentication from status"),
                {}, {}, {}, s);
        user->setText(s.cell(0, 0).trimmed());
        passset->setText(QStringLiteral("Password set : ") + s.cell(1, 0).trimmed());
        auth->setCurrentIndex(authshown(s.cell(2, 0)) == u"LDAP" ? 1 : 0);
        mydocmd(QStringLiteral("S"),
                QStringLiteral("select option_value from options where upper(option_name)='LDAP CACHE DURATION'"), {},
                {}, {}, c);
        cache->setText(c.cell(0, 0).trimmed());
        endbuild();
    }

    QLabel *url = nullptr, *passset = nullptr;
    QLineEdit *user = nullptr, *password = nullptr, *cache = nullptr;
    QComboBox *auth = nullptr, *fix = nullptr;

private:
    QString why;

    template <class F> QPushButton *setbutton(F make, const char *ok)
    {
        auto *b = new QPushButton(QStringLiteral("Set"));
        connect(b, &QPushButton::clicked, this, [this, make, ok] {
            const auto cmd = make();
            if (!cmd) {
                prompter().msgbox(why, QStringLiteral("Error"));
                return;
            }
            if (myperformcmd(*cmd, QString::fromUtf8(ok))) buildcontent();
        });
        return b;
    }

    void setpassword()
    {
        const QString pw = password->text();
        const auto cmd = ldappasswordcommand(pw, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        // whatever logs the command or its failure writes the mask instead
        registersecret(pw);
        const bool ok = myperformcmd(*cmd, QStringLiteral("Password has been set"));
        password->clear();
        if (ok) buildcontent();
    }
};
}  // namespace

extern const tspecialwindow spc_ldap{200, [](const ttabledef *) -> Tjtform * { return new Tldap_f; }};
