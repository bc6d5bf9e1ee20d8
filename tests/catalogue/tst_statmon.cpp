// The server's own status monitoring windows: the settings turned into one
// row per setting by version, the threshold conditions in words, the alert
// triggers joined per message, the commands they send (names needing quotes
// included), and the windows run against the demo site.
#include "catalogue/special/statmon.h"
#include "catalogue/tablewindow.h"
#include "common/democollector.h"
#include "core/prompts.h"
#include "core/requesthooks.h"
#include "defs/cellbindings.h"
#include "defs/dialogdef.h"
#include "defs/tabledef.h"
#include "defs/windowcatalogue.h"
#include "windows/editform.h"
#include "windows/headgrid.h"
#include "windows/topbar.h"
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using trows = QList<QStringList>;

class asker : public tprompter
{
public:
    QStringList boxes, questions;
    QString answer;
    void msgbox(const QString &text, const QString &caption) override { boxes << caption + u'|' + text; }
    bool question(const QString &text, const QString &caption) override
    {
        questions << caption + u'|' + text;
        return true;
    }
    std::optional<QString> asktext(const QString &, const QString &) override { return answer; }
};

// The server's answers to refused commands, as the log window would show them.
class recordingui : public trequestui
{
public:
    QStringList lines;
    std::unique_ptr<twaitview> countdownview(const QString &) override { return nullptr; }
    void problem61(const QStringList &) override {}
    void showlog(const QString &, const QStringList &l) override { lines << l; }
};

// The values of a settings answer: the setting's own column name, or '' where
// the version lacks it.
QStringList values(int vers)
{
    QStringList v;
    for (const tmonsetting &s : monsettings()) v << (s.vers <= vers ? QString::fromLatin1(s.column) : QString());
    return v;
}

QAction *action(Ttablewindow *w, const QString &caption)
{
    for (QAction *a : w->pop1->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

int findrow(Theadgrid_f *hg, int col, const QString &text)
{
    for (int r = 0; r < hg->model()->visiblerows(); ++r)
        if (hg->model()->rawtext(col, r) == text) return r;
    return -1;
}
}  // namespace

class tst_statmon : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    asker ask;
    recordingui ui;

    std::unique_ptr<Ttablewindow> open(int tag, const QString &server)
    {
        std::unique_ptr<Ttablewindow> w(qobject_cast<Ttablewindow *>(opentablewindow(tag, 0, server)));
        if (w) (void)QTest::qWaitFor([&] { return w->lastcount > 0; }, 10000);
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&ask);
        setrequestui(&ui);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        const QStringList servers = collector.viewerlogon(home.path());
        QVERIFY(servers.contains(QStringLiteral("ALTAIR")));
    }
    void cleanupTestCase()
    {
        setprompter(nullptr);
        setrequestui(nullptr);
    }
    void init()
    {
        ask.boxes.clear();
        ask.questions.clear();
        ask.answer.clear();
    }

    // A 7.1.7 server has no deployment settings, 8.1.9 has all 25; every
    // row shows its own column's value.
    void settingsbyversion_data()
    {
        QTest::addColumn<int>("vers");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("last");
        QTest::newRow("7.1.7") << 717 << 22 << "Skipped files as At-Risk for systems";
        QTest::newRow("8.1.2") << 812 << 22 << "Skipped files as At-Risk for systems";
        QTest::newRow("8.1.3") << 813 << 25 << "Deploy package manager";
        QTest::newRow("8.1.9") << 819 << 25 << "Deploy package manager";
    }
    void settingsbyversion()
    {
        QFETCH(int, vers);
        QFETCH(int, count);
        QFETCH(QString, last);
        const tgrid g = monsettingrows(QStringLiteral("LYRA"), values(vers), vers);
        QCOMPARE(g.rows(), count);
        QCOMPARE(g.row(0), (QStringList{"LYRA", "Monitor status", "monitor_status"}));
        QCOMPARE(g.row(15), (QStringList{"LYRA", "Monitored servers (Not editable)", "mon_servers"}));
        QCOMPARE(g.cell(1, count - 1), last);
        for (int r = 0; r < g.rows(); ++r) QVERIFY(!g.cell(2, r).isEmpty());
    }

    // The definition selects the same columns, with the same versions.
    void definitionmatches()
    {
        const ttabledef *d = tabledef(74);
        QVERIFY(d);
        QCOMPARE(d->selcols.size(), monsettings().size());
        for (size_t i = 0; i < d->selcols.size(); ++i) {
            QCOMPARE(QString::fromLatin1(d->selcols[i].name), QString::fromLatin1(monsettings()[i].column));
            QCOMPARE(d->selcols[i].vers, monsettings()[i].vers);
        }
        QCOMPARE(requesttext(*d, 717).count(QStringLiteral("''")), 3);
        QVERIFY(requesttext(*d, 819).startsWith(QLatin1String("select monitor_status,status_interval,")));
        QVERIFY(requesttext(*d, 819).endsWith(QLatin1String("deploy_mgrstatus from tsm_mon_settings")));
        // the value column is the window's own binding; the catalogue asks 7.1
        QCOMPARE(QString::fromLatin1(findcmdrec(74, 0, 1)->cmd), QStringLiteral("ABC"));
        for (int id : {74, 117, 118, 119, 197}) QCOMPARE(formdescriptor(id)->needs, 710);
    }

    void settingcommands_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("command");  // empty: not editable or refused
        QTest::newRow("monitor") << "Monitor status" << "OFF" << "set statusmonitor 'OFF'";
        QTest::newRow("interval") << "Alert update interval (Minutes)" << "30" << "set alertupdateinterval '30'";
        QTest::newRow("retention has none") << "Status retention (Hours)" << "48" << "";
        QTest::newRow("monitored servers have none") << "Monitored servers (Not editable)" << "X" << "";
        QTest::newRow("at-risk bare") << "At-Risk interval for Virtual Machines" << "36"
                                      << "set statusatriskinterval type=vm in=36";
        QTest::newRow("skipped files") << "Skipped files as At-Risk for systems" << "Yes"
                                       << "set statusskipasfailure 'Yes' type=sy";
        QTest::newRow("deployment") << "Maximum deployment packages" << "2" << "set deploymaxpkgs '2'";
        // a value never adds an operand
        QTest::newRow("quote ends the value") << "Alert SMTP host" << "x' port='1" << "";
        QTest::newRow("bare value with blank") << "At-Risk interval for systems" << "24 type=vm"
                                               << "set statusatriskinterval type=sy in='24 type=vm'";
        QTest::newRow("line break") << "Monitoring admin" << "A\nset statusmonitor off" << "";
    }
    void settingcommands()
    {
        QFETCH(QString, shown);
        QFETCH(QString, value);
        QFETCH(QString, command);
        const QString tmpl = monsettemplate(shown);
        const auto got = tmpl.isEmpty() ? std::nullopt
                                        : fillcmdtemplate(tmpl, tfillto::command, [](int) { return QString(); }, value);
        QCOMPARE(got.value_or(QString()), command);
    }

    // The condition number in words; anything else reads "error".
    void condition_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("word");
        QTest::newRow("0") << "0" << ">" << "GT";
        QTest::newRow("1") << "1" << ">=" << "GE";
        QTest::newRow("2") << "2" << "<" << "LT";
        QTest::newRow("3, blanks around") << " 3 " << "<=" << "LE";
        QTest::newRow("4") << "4" << "=" << "EQUAL";
        QTest::newRow("5") << "5" << "Exists" << "EXISTS";
        QTest::newRow("6") << "6" << "error" << "";
        QTest::newRow("negative") << "-1" << "error" << "";
        QTest::newRow("text") << "GT" << "error" << "";
        QTest::newRow("empty") << "" << "error" << "";
        QTest::newRow("fraction") << "1.5" << "error" << "";
    }
    void condition()
    {
        QFETCH(QString, cell);
        QFETCH(QString, shown);
        QFETCH(QString, word);
        QCOMPARE(conditiontext(cell), shown);
        QCOMPARE(conditionword(cell), word);
    }

    void merging_data()
    {
        QTest::addColumn<trows>("in");
        QTest::addColumn<trows>("out");
        QTest::newRow("two admins, one row")
            << trows{{"LYRA", "ANR0525W", "SERVER", "ADMIN"}, {"LYRA", "ANR0525W", "SERVER", "STORAGEADM"}}
            << trows{{"LYRA", "ANR0525W", "SERVER", "ADMIN,STORAGEADM"}};
        QTest::newRow("no admin, then others")
            << trows{{"LYRA", "ANR8447E", "DEVICE", ""}, {"LYRA", "ANR8447E", "DEVICE", "OPS"},
                     {"LYRA", "ANR9999D", "SERVER", ""}}
            << trows{{"LYRA", "ANR8447E", "DEVICE", "OPS"}, {"LYRA", "ANR9999D", "SERVER", ""}};
        QTest::newRow("same message on two servers stays two")
            << trows{{"LYRA", "ANR0525W", "SERVER", "A"}, {"ALTAIR", "ANR0525W", "SERVER", "B"}}
            << trows{{"LYRA", "ANR0525W", "SERVER", "A"}, {"ALTAIR", "ANR0525W", "SERVER", "B"}};
        QTest::newRow("only consecutive rows")
            << trows{{"LYRA", "ANR1", "SERVER", "A"}, {"LYRA", "ANR2", "SERVER", "B"}, {"LYRA", "ANR1", "SERVER", "C"}}
            << trows{{"LYRA", "ANR1", "SERVER", "A"}, {"LYRA", "ANR2", "SERVER", "B"}, {"LYRA", "ANR1", "SERVER", "C"}};
        QTest::newRow("nothing") << trows{} << trows{};
    }
    void merging()
    {
        QFETCH(trows, in);
        QFETCH(trows, out);
        tgrid g;
        std::vector<tservref> serv;
        for (int i = 0; i < in.size(); ++i) {
            g.appendrow(in[i]);
            serv.push_back({0, i});
        }
        mergetriggers(g, serv);
        QCOMPARE(g.rows(), out.size());
        QCOMPARE(int(serv.size()), out.size());
        for (int r = 0; r < g.rows(); ++r) QCOMPARE(g.row(r), out[r]);
    }

    // The names in double quotes, the other kind when a name holds one.
    void commands()
    {
        QCOMPARE(*deltriggercmd(QStringLiteral("ANR0525W")), QStringLiteral("del alerttrigger \"ANR0525W\""));
        QCOMPARE(*deltriggercmd(QStringLiteral("ANR 1 x=y")), QStringLiteral("del alerttrigger \"ANR 1 x=y\""));
        QCOMPARE(*deltriggercmd(QStringLiteral("A\"B")), QStringLiteral("del alerttrigger 'A\"B'"));
        QString why;
        QVERIFY(!deltriggercmd(QStringLiteral("A\"B'C"), &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(*triggeradmincmd(QStringLiteral("ANR0525W"), QStringLiteral("helpdesk"), true),
                 QStringLiteral("upd alerttrigger \"ANR0525W\" add=HELPDESK"));
        QCOMPARE(*triggeradmincmd(QStringLiteral("ANR 0525W"), QStringLiteral(" ops "), false),
                 QStringLiteral("upd alerttrigger \"ANR 0525W\" del=OPS"));
        // a typed name never adds an operand
        QCOMPARE(*triggeradmincmd(QStringLiteral("ANR0525W"), QStringLiteral("a del=admin"), true),
                 QStringLiteral("upd alerttrigger \"ANR0525W\" add='A DEL=ADMIN'"));
        QVERIFY(!triggeradmincmd(QStringLiteral("ANR0525W"), QStringLiteral("a\nhalt"), true));
        QVERIFY(!triggeradmincmd(QStringLiteral("ANR0525W"), QStringLiteral("a'\"b"), false));
        QCOMPARE(*delthresholdcmd(QStringLiteral("DB UTIL")), QStringLiteral("del statusthreshold \"DB UTIL\""));
        QVERIFY(!delthresholdcmd(QStringLiteral("X\nY")));
    }

    // Settings: the version decides the rows; a value edited in place goes
    // to the server, a row without a command is not edited, a refused value
    // changes nothing.
    void settingswindow()
    {
        const auto lyra = open(74, QStringLiteral("LYRA"));
        QVERIFY(lyra);
        QCOMPARE(lyra->lastcount, 22);
        QCOMPARE(findrow(lyra->myhg, 1, QStringLiteral("Deployment repository")), -1);
        const auto w = open(74, QStringLiteral("ALTAIR"));
        QVERIFY(w);
        QCOMPARE(w->lastcount, 25);
        Theadgrid_f *hg = w->myhg;
        QCOMPARE(hg->model()->rawtext(2, findrow(hg, 1, QStringLiteral("Maximum deployment packages"))),
                 QStringLiteral("4"));

        int asked = 0;
        QString give;
        hg->chooser = [&](int, int, const QString &, const QStringList &) -> std::optional<QString> {
            ++asked;
            return give;
        };
        QVERIFY(!hg->inplaceedit(2, findrow(hg, 1, QStringLiteral("Status retention (Hours)"))));
        QCOMPARE(asked, 0);

        QSignalSpy built(w.get(), &Ttablewindow::built);
        give = QStringLiteral("30");
        QVERIFY(hg->inplaceedit(2, findrow(hg, 1, QStringLiteral("Alert update interval (Minutes)"))));
        QCOMPARE(collector.run(QStringLiteral("ALTAIR"), QStringLiteral("select alert_interval from tsm_mon_settings")),
                 QStringList{QStringLiteral("30")});
        QTRY_VERIFY_WITH_TIMEOUT(built.count() >= 1, 10000);
        QCOMPARE(hg->model()->rawtext(2, findrow(hg, 1, QStringLiteral("Alert update interval (Minutes)"))),
                 QStringLiteral("30"));

        give = QStringLiteral("5");
        QVERIFY(!hg->inplaceedit(2, findrow(hg, 1, QStringLiteral("Maximum deployment packages"))));
        QVERIFY2((ask.boxes + ui.lines).join(u'\n').contains(QLatin1String("ANR2020E")),
                 qPrintable((ask.boxes + ui.lines).join(u'\n')));
        QCOMPARE(collector.run(QStringLiteral("ALTAIR"), QStringLiteral("select deploy_maxpkgs from tsm_mon_settings")),
                 QStringList{QStringLiteral("4")});
        give = QStringLiteral("168");
        QVERIFY(hg->inplaceedit(2, findrow(hg, 1, QStringLiteral("At-Risk interval for applications"))));
        QCOMPARE(collector.run(QStringLiteral("ALTAIR"), QStringLiteral("select int_atrisk_app from tsm_mon_settings")),
                 QStringList{QStringLiteral("168")});
    }

    // Thresholds: the condition in words, the value edited through the
    // window's command, the update dialog filled from the threshold, the
    // delete asked first and told on the window bar.
    void thresholdswindow()
    {
        const auto w = open(117, QStringLiteral("ALTAIR"));
        QVERIFY(w);
        Theadgrid_f *hg = w->myhg;
        const int row = findrow(hg, 1, QStringLiteral("DBUTIL_WARN"));
        QVERIFY(row >= 0);
        QCOMPARE(hg->model()->rawtext(3, row), QStringLiteral(">="));
        QCOMPARE(hg->model()->rawtext(3, findrow(hg, 1, QStringLiteral("DBFREE_ERROR"))), QStringLiteral("<"));

        hg->chooser = [](int, int, const QString &, const QStringList &) -> std::optional<QString> {
            return QStringLiteral("75");
        };
        QSignalSpy built(w.get(), &Ttablewindow::built);
        QVERIFY(hg->inplaceedit(4, row));
        QCOMPARE(collector.run(QStringLiteral("ALTAIR"),
                               QStringLiteral("select value from tsm_mon_thresholds where name='DBUTIL_WARN'")),
                 QStringList{QStringLiteral("75")});
        QTRY_VERIFY_WITH_TIMEOUT(built.count() >= 1, 10000);

        // the update dialog shows the threshold as it is, then sends the change
        QStringList shown;
        const auto old = Teditform::setrunner([&](Teditform &f) {
            for (size_t i = 0; i < fieldcount(f.def); ++i) shown << f.value(i);
            for (size_t i = 0; i < fieldcount(f.def); ++i)
                if (qstrcmp(fieldat(f.def, i).key, "c") == 0) f.setvalue(i, QStringLiteral("GT"));
            return f.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        hg->selectrows(findrow(hg, 1, QStringLiteral("DBUTIL_WARN")), findrow(hg, 1, QStringLiteral("DBUTIL_WARN")));
        action(w.get(), QStringLiteral("Update statusthreshold"))->trigger();
        Teditform::setrunner(old);
        QCOMPARE(shown, (QStringList{"DBUTIL", "GE", "75", "WARNING"}));
        QCOMPARE(collector.run(QStringLiteral("ALTAIR"),
                               QStringLiteral("select condition from tsm_mon_thresholds where name='DBUTIL_WARN'")),
                 QStringList{QStringLiteral("0")});
        QTRY_COMPARE_WITH_TIMEOUT(hg->model()->rawtext(3, findrow(hg, 1, QStringLiteral("DBUTIL_WARN"))),
                                  QStringLiteral(">"), 10000);

        const int del = findrow(hg, 1, QStringLiteral("POOLUTIL_WARN"));
        hg->selectrows(del, del);
        action(w.get(), QStringLiteral("Delete statusthreshold"))->trigger();
        QCOMPARE(ask.questions, QStringList{"Attention|Are you sure you want to delete this threshold?"});
        QTRY_COMPARE_WITH_TIMEOUT(findrow(hg, 1, QStringLiteral("POOLUTIL_WARN")), -1, 10000);
        QCOMPARE(w->topbar->msglabel->text(),
                 QStringLiteral("Threshold has been deleted..."));
    }

    // Alert triggers against the demo site: one row per message, a trigger
    // defined, an administrator added and removed, the trigger deleted.
    void triggerswindow()
    {
        const auto w = open(197, QStringLiteral("ALTAIR"));
        QVERIFY(w);
        Theadgrid_f *hg = w->myhg;
        const int two = findrow(hg, 1, QStringLiteral("ANR2578W"));
        QVERIFY(two >= 0);
        QCOMPARE(hg->model()->rawtext(3, two), QStringLiteral("ADMIN,HELPDESK"));
        QCOMPARE(hg->model()->rawtext(3, findrow(hg, 1, QStringLiteral("ANR0525W"))), QStringLiteral("ADMIN,STORAGEADM"));

        const auto old = Teditform::setrunner([](Teditform &f) {
            for (size_t i = 0; i < fieldcount(f.def); ++i) {
                const QByteArray key = fieldat(f.def, i).key;
                if (fieldat(f.def, i).pos == 1) f.setvalue(i, QStringLiteral("ANR0987W"));
                if (key == "cat") f.setvalue(i, QStringLiteral("DEVICE"));
                if (key == "admin") f.setvalue(i, QStringLiteral("ADMIN"));
            }
            return f.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        action(w.get(), QStringLiteral("Define alert trigger"))->trigger();
        Teditform::setrunner(old);
        QTRY_VERIFY_WITH_TIMEOUT(findrow(hg, 1, QStringLiteral("ANR0987W")) >= 0, 10000);

        auto select = [&] {
            const int r = findrow(hg, 1, QStringLiteral("ANR0987W"));
            hg->selectrows(r, r);
            return r;
        };
        select();
        ask.answer = QStringLiteral("operator");
        action(w.get(), QStringLiteral("Add admin ..."))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(hg->model()->rawtext(3, select()), QStringLiteral("ADMIN,OPERATOR"), 10000);
        // an empty answer sends nothing
        ask.answer = QString();
        action(w.get(), QStringLiteral("Remove admin ..."))->trigger();
        ask.answer = QStringLiteral("admin");
        action(w.get(), QStringLiteral("Remove admin ..."))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(hg->model()->rawtext(3, select()), QStringLiteral("OPERATOR"), 10000);
        QCOMPARE(collector.run(QStringLiteral("ALTAIR"),
                               QStringLiteral("select admin from tsm_mon_alerttrig where msgname='ANR0987W'")),
                 QStringList{QStringLiteral("OPERATOR")});

        action(w.get(), QStringLiteral("Delete alert trigger"))->trigger();
        QCOMPARE(ask.questions, QStringList{"Attention|Are you sure you want to delete this trigger?"});
        QCOMPARE(w->topbar->msglabel->text(), QStringLiteral("Trigger has been deleted..."));
        QTRY_COMPARE_WITH_TIMEOUT(findrow(hg, 1, QStringLiteral("ANR0987W")), -1, 10000);
        QVERIFY(collector.run(QStringLiteral("ALTAIR"),
                              QStringLiteral("select admin from tsm_mon_alerttrig where msgname='ANR0987W'"))
                    .isEmpty());
        QVERIFY(ask.boxes.isEmpty() || !ask.boxes.join(u'\n').contains(QLatin1String("Error")));
    }

    // The plain windows: what is not normal, and the alerts.
    void plainwindows()
    {
        const auto status = open(118, QStringLiteral("ALTAIR"));
        QVERIFY(status);
        for (int r = 0; r < status->myhg->model()->visiblerows(); ++r)
            QVERIFY(status->myhg->model()->rawtext(2, r) != QLatin1String("NORMAL"));
        QVERIFY(status->lastcount >= 3);
        const auto alerts = open(119, QStringLiteral("LYRA"));
        QVERIFY(alerts);
        QVERIFY(alerts->lastcount >= 3);
    }
};

QTEST_MAIN(tst_statmon)
#include "tst_statmon.moc"
