// Server administration windows: profile associations, server groups and
// the directory settings, their commands and the cases they refuse.
#include "catalogue/special/ldap.h"
#include "catalogue/special/profiles.h"
#include "catalogue/special/servgroup.h"
#include "catalogue/tablewindow.h"
#include "common/democollector.h"
#include "common/recording.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/prompts.h"
#include "defs/dialogdef.h"
#include "windows/editform.h"
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
class asker : public tprompter
{
public:
    bool answer = false;
    QStringList boxes, questions;
    void msgbox(const QString &text, const QString &caption) override { boxes << caption + u'|' + text; }
    bool question(const QString &text, const QString &caption) override
    {
        questions << caption + u'|' + text;
        return answer;
    }
};

// An item of one of the window's context menus.
QAction *menuitem(QWidget *w, const QString &text)
{
    for (QMenu *m : w->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            if (a->text() == text) return a;
    return nullptr;
}

QPushButton *button(QWidget *w, const QString &text)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == text) return b;
    return nullptr;
}
}  // namespace

class tst_servadmin : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    asker ask;
    QStringList servers;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&ask);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        QVERIFY(servers.contains(QStringLiteral("VEGA")));
    }
    void cleanupTestCase() { setprompter(nullptr); }
    void init()
    {
        ask.boxes.clear();
        ask.questions.clear();
        ask.answer = false;
    }

    // The keyword of an association by the first characters of its type.
    void keyword_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("admin schedule") << "ADMIN_SCHEDULE" << "adsch";
        QTest::newRow("administrator") << "ADMINISTRATOR" << "adm";
        QTest::newRow("domain") << "DOMAIN" << "do";
        QTest::newRow("script") << "SCRIPT" << "scr";
        QTest::newRow("option set") << "OPTIONSET" << "clo";
        QTest::newRow("server group") << "SERVERGROUP" << "serverg";
        QTest::newRow("server") << "SERVER" << "serv";
        QTest::newRow("lower case") << "admin_sched" << "adsch";
        QTest::newRow("unknown") << "NODE" << "";
    }
    void keyword()
    {
        QFETCH(QString, type);
        QFETCH(QString, keyword);
        QCOMPARE(assockeyword(type), keyword);
    }

    void assoccommands()
    {
        QCOMPARE(*delassoccommand(QStringLiteral("STD_POLICY"), QStringLiteral("ADMIN_SCHEDULE"), QStringLiteral("EXPIRE")),
                 QStringLiteral("del profassoc STD_POLICY adsch=EXPIRE"));
        QCOMPARE(*delassoccommand(QStringLiteral("ADMINS"), QStringLiteral("ADMINISTRATOR"), QStringLiteral("*")),
                 QStringLiteral("del profassoc ADMINS adm=*"));
        QCOMPARE(*defassoccommand(QStringLiteral("P1"), QStringLiteral("scr"), QStringLiteral("S1,S2")),
                 QStringLiteral("def profassoc P1 scr=S1,S2"));
        QString why;
        QVERIFY(!delassoccommand(QStringLiteral("P1"), QStringLiteral("NODE"), QStringLiteral("X"), &why));
        // a value that would add an operand is quoted, one with a line break refused
        QCOMPARE(*delassoccommand(QStringLiteral("P1"), QStringLiteral("SCRIPT"), QStringLiteral("A wait=no")),
                 QStringLiteral("del profassoc P1 scr='A wait=no'"));
        QVERIFY(!delassoccommand(QStringLiteral("P1"), QStringLiteral("SCRIPT"), QStringLiteral("A\nhalt")));
        QCOMPARE(*assocquery(QStringLiteral("O'P")),
                 QStringLiteral("select assoc_object,object_name from prof_associations where profile_name='O''P'"));
    }

    void groupcommands()
    {
        QString why;
        QCOMPARE(*grpmemcommand(true, QStringLiteral("G1"), {QStringLiteral("LYRA"), QStringLiteral("ALTAIR")}),
                 QStringLiteral("def grpmem G1 LYRA,ALTAIR"));
        QCOMPARE(*grpmemcommand(false, QStringLiteral("G1"), {QStringLiteral("LYRA")}),
                 QStringLiteral("del grpmem G1 LYRA"));
        QVERIFY(!grpmemcommand(true, QStringLiteral("G1"), {}, &why));
        QVERIFY(!delgroupcommand(QStringLiteral("G1"), 2, &why));
        QCOMPARE(why, QStringLiteral("You must first empty the group"));
        QCOMPARE(*delgroupcommand(QStringLiteral("G1"), 0), QStringLiteral("del servergroup G1"));
        QCOMPARE(*groupdesccommand(QStringLiteral("G1"), QStringLiteral("Site A's servers")),
                 QStringLiteral("upd servergr G1 desc=\"Site A's servers\""));
        QCOMPARE(*nonmembersquery(QStringLiteral("G1")),
                 QStringLiteral("select server_name from servers where server_name not in (select member_name from "
                                "group_member where group_name='G1') order by server_name"));
    }

    // A group with members is not deleted: the error box, no question, nothing sent.
    void deletegroup()
    {
        std::unique_ptr<QWidget> w(opentablewindow(153, 0, QStringLiteral("VEGA")));
        QVERIFY(w);
        auto *groups = w->findChild<QListWidget *>(QStringLiteral("groups"));
        auto *members = w->findChild<QListWidget *>(QStringLiteral("members"));
        QVERIFY(groups && members);
        const auto all = groups->findItems(QStringLiteral("ALLSRV"), Qt::MatchExactly);
        QVERIFY(!all.isEmpty());
        groups->setCurrentItem(all.first());
        QCOMPARE(members->count(), 3);
        ask.answer = true;
        button(w.get(), QStringLiteral("Delete group"))->click();
        QCOMPARE(ask.boxes, QStringList{QStringLiteral("Error|You must first empty the group")});
        QVERIFY(ask.questions.isEmpty());
        QCOMPARE(collector.run(QStringLiteral("VEGA"), QStringLiteral("select member_name from group_member where "
                                                                      "group_name='ALLSRV'"))
                     .size(),
                 3);

        // an empty one is, after the question
        ask.boxes.clear();
        groups->setCurrentItem(groups->findItems(QStringLiteral("NEWSITE"), Qt::MatchExactly).first());
        QCOMPARE(members->count(), 0);
        button(w.get(), QStringLiteral("Delete group"))->click();
        QCOMPARE(ask.questions, QStringList{QStringLiteral("Attention|Are you sure you want to delete NEWSITE ?")});
        QVERIFY(collector.run(QStringLiteral("VEGA"),
                              QStringLiteral("select group_name from server_group where group_name='NEWSITE'"))
                    .isEmpty());
        QVERIFY(groups->findItems(QStringLiteral("NEWSITE"), Qt::MatchExactly).isEmpty());
    }

    void profilewindow()
    {
        std::unique_ptr<QWidget> w(opentablewindow(96, 0, QStringLiteral("VEGA")));
        QVERIFY(w);
        auto *profiles = w->findChild<QTableWidget *>(QStringLiteral("profiles"));
        auto *assocs = w->findChild<QTableWidget *>(QStringLiteral("associations"));
        auto *subs = w->findChild<QTableWidget *>(QStringLiteral("subscribers"));
        QCOMPARE(profiles->rowCount(),
                 collector.run(QStringLiteral("VEGA"), QStringLiteral("select profile_name from profiles")).size());
        int std = -1;
        for (int r = 0; r < profiles->rowCount(); ++r)
            if (profiles->item(r, 1)->text() == u"STD_POLICY") std = r;
        QVERIFY(std >= 0);
        profiles->setCurrentCell(std, 1);
        QVERIFY(assocs->rowCount() > 0);
        QVERIFY(subs->rowCount() > 0);
    }

    // The profile menu on the configuration manager: a new profile from its
    // dialog, locked and unlocked, its subscribers notified; each shows in the lists.
    void profileactions()
    {
        std::unique_ptr<QWidget> w(opentablewindow(96, 0, QStringLiteral("VEGA")));
        QVERIFY(w);
        auto *profiles = w->findChild<QTableWidget *>(QStringLiteral("profiles"));
        auto *subs = w->findChild<QTableWidget *>(QStringLiteral("subscribers"));
        auto rowof = [&](const QString &name) {
            for (int r = 0; r < profiles->rowCount(); ++r)
                if (profiles->item(r, 1)->text() == name) return r;
            return -1;
        };
        QString sent;
        const auto old = Teditform::setrunner([&](Teditform &f) {
            for (size_t i = 0; i < fieldcount(f.def); ++i) {
                if (fieldat(f.def, i).pos == 1) f.setvalue(i, QStringLiteral("WINPROF"));
                if (qstrcmp(fieldat(f.def, i).key, "desc") == 0) f.setvalue(i, QStringLiteral("Made in the window"));
            }
            sent = QString::fromUtf8(f.def.cls);
            return f.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        QAction *define = menuitem(w.get(), QStringLiteral("Define new profile"));
        QVERIFY(define);
        define->trigger();
        Teditform::setrunner(old);
        QCOMPARE(sent, QStringLiteral("Tdefprofile_f"));
        QVERIFY(rowof(QStringLiteral("WINPROF")) >= 0);
        QCOMPARE(profiles->item(rowof(QStringLiteral("WINPROF")), 3)->text(), QStringLiteral("Made in the window"));
        QCOMPARE(profiles->item(rowof(QStringLiteral("WINPROF")), 0)->text(), QStringLiteral("VEGA"));

        profiles->setCurrentCell(rowof(QStringLiteral("STD_POLICY")), 1);
        menuitem(w.get(), QStringLiteral("Lock profile"))->trigger();
        QCOMPARE(profiles->item(rowof(QStringLiteral("STD_POLICY")), 2)->text(), QStringLiteral("YES"));
        w->show();
        saveshot(w.get(), QStringLiteral("profiles_locked.png"));
        // a locked profile is not distributed: its subscribers stay as they were
        const QStringList before = collector.run(QStringLiteral("VEGA"),
            QStringLiteral("select subscriber, is_current from subscriptions where profile_name='STD_POLICY' order by 1"));
        menuitem(w.get(), QStringLiteral("Notify subscribers"))->trigger();
        QCOMPARE(collector.run(QStringLiteral("VEGA"),
            QStringLiteral("select subscriber, is_current from subscriptions where profile_name='STD_POLICY' order by 1")),
                 before);
        menuitem(w.get(), QStringLiteral("Unlock profile"))->trigger();
        QCOMPARE(profiles->item(rowof(QStringLiteral("STD_POLICY")), 2)->text(), QStringLiteral("NO"));
        menuitem(w.get(), QStringLiteral("Notify subscribers"))->trigger();
        QVERIFY(subs->rowCount() > 0);
        for (int r = 0; r < subs->rowCount(); ++r) QCOMPARE(subs->item(r, 1)->text(), QStringLiteral("YES"));
    }

    void ldapcommands()
    {
        QString why;
        QCOMPARE(*ldapusercommand(QStringLiteral("cn=isp admin,dc=example")),
                 QStringLiteral("set ldapuser \"cn=isp admin,dc=example\""));
        QCOMPARE(*ldappasswordcommand(QStringLiteral("Secr3t")), QStringLiteral("set ldapp Secr3t"));
        QVERIFY(!ldappasswordcommand(QString(), &why));
        QVERIFY(!ldappasswordcommand(QStringLiteral("a\nb"), &why));
        QCOMPARE(*ldapcachecommand(QStringLiteral("240")), QStringLiteral("setopt ldapcacheduration 240"));
        QVERIFY(!ldapcachecommand(QStringLiteral("2 wait"), &why));
        QCOMPARE(*defaultauthcommand(QStringLiteral("LDAP")), QStringLiteral("set defaultauth LDAP"));
        QVERIFY(!defaultauthcommand(QStringLiteral("LDAP; q"), &why));
        QCOMPARE(ldapauditcommand(true), QStringLiteral("audit ldapd wait=y fix=Yes"));
        QCOMPARE(authshown(QStringLiteral("LOCAL")), QStringLiteral("Local"));
    }

    // The password is typed masked, never shown, and what reaches the log or a box is masked.
    void ldappassword()
    {
        startdebuglog();
        std::unique_ptr<QWidget> w(opentablewindow(200, 0, QStringLiteral("LYRA")));
        QVERIFY(w);
        auto *pw = w->findChild<QLineEdit *>(QStringLiteral("password"));
        QVERIFY(pw);
        QCOMPARE(pw->echoMode(), QLineEdit::Password);
        QVERIFY(pw->text().isEmpty());
        QVERIFY(w->findChild<QLineEdit *>(QStringLiteral("user"))->text().startsWith(QStringLiteral("cn=")));
        const QString secret = QStringLiteral("Dir-Pass-7781");
        pw->setText(secret);
        // the "Set" buttons in grid order: user, password, cache, authentication
        QList<QPushButton *> sets;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == u"Set") sets << b;
        QCOMPARE(sets.size(), 4);
        sets[1]->click();
        QVERIFY(pw->text().isEmpty());
        stopdebuglog();
        QFile log(userdir() + QStringLiteral("KRVL_viewer.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // the command went by, masked
        QVERIFY2(text.contains("ldapp"), text.right(2000).constData());
        QVERIFY(!text.contains(secret.toUtf8()));
        for (const QString &b : ask.boxes) QVERIFY2(!b.contains(secret), qPrintable(b));
    }
};

QTEST_MAIN(tst_servadmin)
#include "tst_servadmin.moc"
