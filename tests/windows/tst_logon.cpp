// Collector choice, logon, new logon, password change and the collector
// dialog, against the stand-in collector (a process on a free loopback port
// with its demonstration site) and, for codes it never gives, a small peer
// that answers what the case asks for.
#include "common/loopbackpeer.h"
#include "common/temphome.h"
#include "core/colarr.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/protocol.h"
#include "core/registry.h"
#include "core/request.h"
#include "core/requesthooks.h"
#include "core/servers.h"
#include "core/tlslink.h"
#include "core/version.h"
#include "windows/changepw.h"
#include "windows/defcol.h"
#include "windows/logon.h"
#include "windows/newlogon.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
struct trecorder final : tprompter
{
    QStringList texts;
    void msgbox(const QString &text, const QString &) override { texts << text; }
    bool question(const QString &, const QString &) override { return false; }
};

// Records the dialogs the request layer would open and answers Cancel.
struct tfakehooks final : tlogonhooks
{
    QStringList calls;
    bool changepassword(int, const QString &server, const QString &admin) override
    {
        calls << QStringLiteral("change ") + server + u' ' + admin;
        return false;
    }
    bool newlogon(int, const QString &, const QString &line) override
    {
        calls << QStringLiteral("new ") + line;
        return false;
    }
};

// A collector that knows one server, FAKE, greets with `greeting` and answers
// kind C with code crc and the rows `crows`.
class tfakepeer : public tloopbackpeer
{
public:
    int crc = 0;
    QList<QStringList> crows;
    QString greeting = fileversion();

    tfakepeer()
    {
        plan = [this](const tdecodedrequest &d) {
            tplan p;
            if (d.req.kind == 'O') {
                p.body = encoderow({greeting});
            } else if (d.req.kind == 'X' && d.req.p1 == QLatin1String("I")) {
                for (int i = 0; i < servtableslots; ++i) {
                    tservrec r;
                    r.inuse = i == 0;
                    r.index = i;
                    if (i == 0) r.con[conname] = QStringLiteral("FAKE");
                    p.body += r.encode();
                }
            } else if (d.req.kind == 'C') {
                p.body = tablebody(crows);
                p.rc = crc;
            }
            return p;
        };
    }
};

quint16 closedport()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();  // closed again when s goes
}

// Runs act on the first modal dialog of type T that comes up.
template <class T> void whenmodal(std::function<void(T *)> act)
{
    auto *t = new QTimer(qApp);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, act] {
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget())) {
            t->stop();
            t->deleteLater();
            act(d);
        }
    });
    t->start();
}

enum { demoslot = 0, fakeslot = 1, deadslot = 2 };
}  // namespace

class tst_logon : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    QProcess collector;
    quint16 demoport = 0;
    std::unique_ptr<tfakepeer> fake;
    trecorder rec;
    tfakehooks hooks;

    void setslot(int slot, const QString &name, quint16 port)
    {
        tcolrec &c = glob().colarr[size_t(slot)];
        c.inuse = true;
        c.online = true;
        c.name = name;
        c.host = QStringLiteral("127.0.0.1");
        c.port = port;
    }

    // A logon window on screen with the collector of slot and the server chosen.
    void choose(Tlogon_f &w, int slot, const QString &server)
    {
        w.show();
        const int c = w.collectorbox->findData(slot);
        QVERIFY(c >= 0);
        w.collectorbox->setCurrentIndex(c);
        int s = w.serverbox->findText(server);
        if (s < 0) {
            w.serverbox->addItem(server, 30);  // a name the collector does not know
            s = w.serverbox->count() - 1;
        }
        w.serverbox->setCurrentIndex(s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        usetemphome(home.path());
        initfolders(home.filePath(QStringLiteral("prog")));
        QVERIFY(QDir().mkpath(userdir()));
        QVERIFY(registry().open());

        QString bin = qEnvironmentVariable("KORVALA_COLLECTOR_BIN");
        if (bin.isEmpty()) bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/korvala-collector");
        QVERIFY2(QFileInfo(bin).isExecutable(), qPrintable(bin));
        collector.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        collector.start(bin, {QStringLiteral("--data"), home.filePath(QStringLiteral("collector")),
                              QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--bind"),
                              QStringLiteral("127.0.0.1"), QStringLiteral("--demo")});
        QVERIFY(collector.waitForStarted());
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += collector.readAllStandardOutput()).contains("listening on"), 120000);
        const QByteArray line = out.mid(out.indexOf("listening on")).split('\n').first().trimmed();
        demoport = quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());
        QVERIFY(demoport > 0);
        fake = std::make_unique<tfakepeer>();
        QVERIFY(fake->server.isListening());
    }
    void cleanupTestCase()
    {
        collector.terminate();
        if (!collector.waitForFinished(10000)) collector.kill();
        registry().close();
    }
    void init()
    {
        resetglob();
        resetlogon();
        for (QByteArray &r : colraw()) r.clear();
        cmdlinelogon() = tcmdlinelogon();
        selecthooks() = tselecthooks();
        setslot(demoslot, QStringLiteral("Demo"), demoport);
        setslot(fakeslot, QStringLiteral("Fake"), fake->server.serverPort());
        setslot(deadslot, QStringLiteral("Dead"), closedport());
        fake->crc = 0;
        fake->crows = {{QStringLiteral("YES")}};
        fake->greeting = fileversion();
        fake->seen.clear();
        rec = trecorder();
        setprompter(&rec);
        hooks = tfakehooks();
        setlogonhooks(&hooks);
        for (const QString &v : {regval::lastadmin, regval::lastlogoncollector, regval::lastlogonserver})
            registry().deletevalue(v);
    }
    void cleanup()
    {
        setlogonhooks(nullptr);
        setprompter(nullptr);
    }

    void logon_codes_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("fakerc");
        QTest::addColumn<bool>("emptyreply");
        QTest::addColumn<QString>("status");  // empty: logged on
        QTest::addColumn<bool>("system");
        QTest::addColumn<QString>("shown");  // a dialog hook call or a message box
        QTest::newRow("0, system privilege") << int(demoslot) << "ORION"
                                             << "admin"
                                             << "korvala" << 0 << false << "" << true << "";
        QTest::newRow("0, no system privilege") << int(demoslot) << "VEGA"
                                                << "OPERATOR"
                                                << "password1" << 0 << false << "" << false << "";
        QTest::newRow("0, empty reply") << int(fakeslot) << "FAKE"
                                        << "A"
                                        << "p" << 0 << true
                                        << "No connection to the ISP server or the attempt was aborted" << false << "";
        QTest::newRow("52") << int(demoslot) << "ORION"
                            << "AUDITOR"
                            << "password1" << 0 << false << "Password has expired and must be updated" << false
                            << "change ORION AUDITOR";
        QTest::newRow("53") << int(demoslot) << "LYRA"
                            << "NOBODY"
                            << "x" << 0 << false << "The server does not recognize this administrator" << false
                            << "new The server does not recognize this administrator : NOBODY";
        QTest::newRow("61") << int(demoslot) << "LYRA"
                            << "HELPDESK"
                            << "password1" << 0 << false << "The administrator is locked" << false
                            << "The administrator is locked !";
        QTest::newRow("137") << int(demoslot) << "ALTAIR"
                             << "ADMIN"
                             << "wrong" << 0 << false << "Invalid password" << false
                             << "new The password for this administrator is not valid : ADMIN";
        QTest::newRow("9994") << int(fakeslot) << "FAKE"
                              << "A"
                              << "p" << 9994 << false << "The collector and this viewer are at different version levels"
                              << false << "The collector and this viewer are at different version levels";
        QTest::newRow("9995") << int(demoslot) << "GHOST"
                              << "ADMIN"
                              << "korvala" << 0 << false << "The selected server is unknown to the collector" << false
                              << "The selected server is unknown to the collector";
        QTest::newRow("57") << int(fakeslot) << "FAKE"
                            << "A"
                            << "p" << 57 << false << "Session security=strict is specified, but does not work" << false
                            << "";
        QTest::newRow("109") << int(fakeslot) << "FAKE"
                             << "A"
                             << "p" << 109 << false << "There is a bad option in dsm.opt" << false
                             << "There is a bad option in dsm.opt!";
        QTest::newRow("610") << int(fakeslot) << "FAKE"
                             << "A"
                             << "p" << 610 << false
                             << "The collector is missing a file, run the collector installation once more" << false
                             << "";
        QTest::newRow("9999") << int(fakeslot) << "FAKE"
                              << "A"
                              << "p" << 9999 << false << "No connection to the ISP server" << false << "";
        QTest::newRow("other") << int(fakeslot) << "FAKE"
                               << "A"
                               << "p" << 12 << false << "Logon unsuccessful, return code = 12" << false << "";
        QTest::newRow("unreachable") << int(deadslot) << "ANY"
                                     << "ADMIN"
                                     << "korvala" << 0 << false << "Logon unsuccessful, return code = -1" << false
                                     << "";
    }
    void logon_codes()
    {
        QFETCH(int, slot);
        QFETCH(QString, server);
        QFETCH(QString, admin);
        QFETCH(QString, password);
        QFETCH(int, fakerc);
        QFETCH(bool, emptyreply);
        QFETCH(QString, status);
        QFETCH(bool, system);
        QFETCH(QString, shown);
        fake->crc = fakerc;
        if (emptyreply) fake->crows.clear();
        Tlogon_f w;
        choose(w, slot, server);
        w.useredit->setText(admin);
        w.passedit->setText(password);
        w.logonbut->click();
        QCOMPARE(w.statuslabel->text(), status);
        QCOMPARE(w.result() == QDialog::Accepted, status.isEmpty());
        QCOMPARE(logon().loggedon, status.isEmpty());
        QCOMPARE(logon().systempriv, system);
        QCOMPARE(hooks.calls + rec.texts, shown.isEmpty() ? QStringList() : QStringList{shown});
        if (status.isEmpty()) {
            QCOMPARE(glob().histories.admin, admin);
            QVERIFY(!w.isVisible());
        }
    }

    void logon_needs_both_fields()
    {
        Tlogon_f w;
        choose(w, fakeslot, QStringLiteral("FAKE"));
        w.useredit->setText(QStringLiteral("A"));
        w.passedit->clear();
        w.logonbut->click();
        QVERIFY(fake->seen.isEmpty() || fake->seen.last().req.kind != 'C');
        QVERIFY(w.isVisible());
    }

    void logon_remembers_choices()
    {
        {
            Tlogon_f w;
            choose(w, demoslot, QStringLiteral("VEGA"));
            QCOMPARE(w.serverbox->count(), 4);  // table order of the stand-in's servers
            w.useredit->setText(QStringLiteral("ADMIN"));
            w.exitbut->click();
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QVERIFY(!w.bypassed());
        }
        QCOMPARE(registry().readstring(regval::lastadmin), QStringLiteral("ADMIN"));
        Tlogon_f again;
        again.show();
        QCOMPARE(again.collectorbox->currentText(), QStringLiteral("Demo"));
        QCOMPARE(again.serverbox->currentText(), QStringLiteral("VEGA"));
        QCOMPARE(again.useredit->text(), QStringLiteral("ADMIN"));
        again.bypassbut->click();
        QVERIFY(again.bypassed());
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QVERIFY(!logon().loggedon);
    }

    void offline_collector_fetched_only_when_asked()
    {
        glob().colarr[fakeslot].online = false;
        Tlogon_f w;
        w.show();
        QCOMPARE(w.collectorbox->count(), 3);
        w.collectorbox->setCurrentIndex(w.collectorbox->findData(int(fakeslot)));
        QCOMPARE(w.serverbox->count(), 0);
        QVERIFY(fake->seen.isEmpty());
    }

    void offline_collector_fetched_when_named_or_alone()
    {
        glob().colarr[fakeslot].online = false;
        {
            QByteArray a0("korvala"), a1("FAKE");
            char *argv[] = {a0.data(), a1.data(), nullptr};
            takecmdline(2, argv);
            Tlogon_f w;
            w.show();
            QCOMPARE(w.collectorbox->currentText(), QStringLiteral("Fake"));
            QCOMPARE(w.serverbox->currentText(), QStringLiteral("FAKE"));
            QVERIFY(!glob().colarr[fakeslot].online);
        }
        cmdlinelogon() = tcmdlinelogon();
        glob().colarr[demoslot].inuse = false;
        glob().colarr[deadslot].inuse = false;
        Tlogon_f w;
        w.show();
        QCOMPARE(w.collectorbox->count(), 1);
        QCOMPARE(w.serverbox->currentText(), QStringLiteral("FAKE"));
        QVERIFY(glob().colarr[fakeslot].online);
    }

    void command_line_logon()
    {
        QByteArray a0("korvala"), a1("demo"), a2("admin"), a3("korvala"), a4("LYRA");
        char *argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
        takecmdline(5, argv);
        QCOMPARE(a3, QByteArray(7, '\0'));  // the password has left the argument memory
        QCOMPARE(a2, QByteArray("admin"));
        QVERIFY(cmdlinelogon().automatic());
        Tlogon_f w;
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(logon().loggedon, 20000);
        QCOMPARE(w.collectorbox->currentText(), QStringLiteral("Demo"));
        QCOMPARE(w.serverbox->currentText(), QStringLiteral("LYRA"));
        QCOMPARE(glob().curadmin, QStringLiteral("admin"));
        QVERIFY(logon().systempriv);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(cmdlinelogon().password.isEmpty());
    }

    void command_line_variants_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("wiped");
        QTest::newRow("collector only") << QStringList{"Demo"} << 1 << false;
        QTest::newRow("collector and user") << QStringList{"Demo", "ADMIN"} << 2 << false;
        QTest::newRow("no server") << QStringList{"Demo", "ADMIN", "secret"} << 3 << true;
        QTest::newRow("options: no logon") << QStringList{"--tour", "x", "secret", "y"} << 0 << false;
    }
    void command_line_variants()
    {
        QFETCH(QStringList, args);
        QFETCH(int, count);
        QFETCH(bool, wiped);
        QList<QByteArray> store{QByteArray("korvala")};
        for (const QString &s : args) store << s.toLocal8Bit();
        QList<char *> argv;
        for (QByteArray &b : store) argv << b.data();
        takecmdline(int(argv.size()), argv.data());
        QCOMPARE(cmdlinelogon().count, count);
        QCOMPARE(cmdlinelogon().automatic(), count > 2);
        if (store.size() > 3) QCOMPARE(store[3] == QByteArray(6, '\0'), wiped);
        if (count >= 1) QCOMPARE(cmdlinelogon().collector, args[0]);
    }

    void hostile_admin_names_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("sent");  // empty: nothing may be sent
        QTest::newRow("quote") << "o'brien"
                               << "select system_priv from admins where admin_name='O''BRIEN'";
        QTest::newRow("injection") << "x' or '1'='1"
                                   << "select system_priv from admins where admin_name='X'' OR ''1''=''1'";
        QTest::newRow("blanks and =") << "a b=c"
                                      << "select system_priv from admins where admin_name='A B=C'";
        QTest::newRow("newline") << "admin\nq ses"
                                 << "";
        QTest::newRow("cell mark") << QStringLiteral("admin\x07x") << "";
    }
    void hostile_admin_names()
    {
        QFETCH(QString, admin);
        QFETCH(QString, sent);
        Tlogon_f w;
        choose(w, fakeslot, QStringLiteral("FAKE"));
        fake->seen.clear();
        w.useredit->setText(admin);
        w.passedit->setText(QStringLiteral("pw"));
        w.logonbutClick();  // the field itself would drop a newline
        if (sent.isEmpty()) {
            QVERIFY(fake->seen.isEmpty());
            QVERIFY(w.statuslabel->text().startsWith(QStringLiteral("The user id cannot be sent")));
            QVERIFY(!logon().loggedon);
        } else {
            QCOMPARE(fake->seen.size(), 1);
            QCOMPARE(fake->seen[0].req.p1, sent);
        }
    }

    void hostile_name_finds_nothing_on_the_server()
    {
        glob().curadmin = QStringLiteral("ADMIN");
        glob().curpasswd = QStringLiteral("korvala");
        const auto sel = systemprivselect(QStringLiteral("nobody' or admin_name='ADMIN"));
        QVERIFY(sel);
        tgrid g;
        int rc = 0;
        testcmd(QStringLiteral("C"), *sel, QString(), QString(), bypassrc, QStringLiteral("ORION"), g, demoslot, rc);
        for (int r = 0; r < g.rows(); ++r) QVERIFY(g.cell(0, r) != QLatin1String("YES"));
        const auto plain = systemprivselect(QStringLiteral("admin"));
        tgrid y;
        testcmd(QStringLiteral("C"), *plain, QString(), QString(), bypassrc, QStringLiteral("ORION"), y, demoslot, rc);
        QCOMPARE(rc, 0);
        QCOMPARE(y.cell(0, 0), QStringLiteral("YES"));
    }

    void expired_password_changed_and_request_repeated()
    {
        installlogonhooks();
        bool asked = false;
        whenmodal<Tchangepw_f>([&asked](Tchangepw_f *d) {
            asked = true;
            d->newedit->setText(QStringLiteral("fresh123"));
            d->confirmedit->setText(QStringLiteral("fresh123"));
            d->changebut->click();
        });
        Tlogon_f w;
        choose(w, demoslot, QStringLiteral("VEGA"));
        w.useredit->setText(QStringLiteral("AUDITOR"));
        w.passedit->setText(QStringLiteral("password1"));
        w.logonbut->click();
        QVERIFY(asked);
        QVERIFY(logon().loggedon);
        QVERIFY(!logon().systempriv);
        QCOMPARE(glob().curpasswd, QStringLiteral("fresh123"));
    }

    void changepw_data()
    {
        QTest::addColumn<QString>("current");  // logged on as, password1
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("newpw");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::newRow("mismatch") << "STORAGEADM"
                                  << "STORAGEADM"
                                  << "abc123"
                                  << "abc124"
                                  << "The two passwords are not the same";
        QTest::newRow("success") << "STORAGEADM"
                                 << "STORAGEADM"
                                 << "abc123"
                                 << "abc123"
                                 << "";
        QTest::newRow("refused") << "OPERATOR"
                                 << "POLICYADM"
                                 << "abc123"
                                 << "abc123"
                                 << "The update of the password did not work";
        QTest::newRow("blank in password") << "POLICYADM"
                                           << "POLICYADM"
                                           << "a b"
                                           << "a b"
                                           << "The update of the password did not work";
        QTest::newRow("both quotes") << "POLICYADM"
                                     << "POLICYADM"
                                     << "a'b\"c"
                                     << "a'b\"c"
                                     << "The new password cannot be sent: ";
    }
    void changepw()
    {
        QFETCH(QString, current);
        QFETCH(QString, target);
        QFETCH(QString, newpw);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        glob().curadmin = current;
        glob().curpasswd = QStringLiteral("password1");
        Tchangepw_f d(demoslot, QStringLiteral("ALTAIR"), target);
        d.show();
        d.newedit->setText(newpw);
        d.confirmedit->setText(confirm);
        d.changebut->click();
        const QString shown = d.messagelabel->text();
        QVERIFY2(message.isEmpty() ? shown.isEmpty() : shown.startsWith(message), qPrintable(shown));
        QCOMPARE(d.result() == QDialog::Accepted, message.isEmpty());
        if (message.isEmpty()) {
            QCOMPARE(glob().curpasswd, newpw);
            const tlogoncheck c = checklogon(demoslot, QStringLiteral("ALTAIR"), target, newpw, true);
            QVERIFY(c.ok());
        } else {
            QCOMPARE(glob().curpasswd, QStringLiteral("password1"));
        }
    }

    void passwords_stay_out_of_the_trace()
    {
        startdebuglog();
        const tlogoncheck c =
            checklogon(demoslot, QStringLiteral("LYRA"), QStringLiteral("OPERATOR"), QStringLiteral("password1"), true);
        QVERIFY(c.ok());
        const int rc =
            changepassword(demoslot, QStringLiteral("LYRA"), QStringLiteral("OPERATOR"), QStringLiteral("Zq7newpw"));
        QCOMPARE(rc, 0);
        stopdebuglog();
        QFile f(userdir() + QStringLiteral("KRVL_viewer.log"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray log = f.readAll();
        QVERIFY(log.contains("testcmd start"));
        QVERIFY(!log.contains("password1"));
        QVERIFY(!log.contains("Zq7newpw"));
    }

    void new_logon_swaps_histories()
    {
        glob().curadmin = QStringLiteral("OPERATOR");
        glob().curpasswd = QStringLiteral("password1");
        glob().histories.admin = QStringLiteral("OPERATOR");
        glob().histories.commands = QStringList{QStringLiteral("q ses")};
        glob().histories.selects = QStringList{QStringLiteral("select * from nodes")};
        logon().loggedon = true;
        Tnewlogon_f d(demoslot, QStringLiteral("ORION"), QStringLiteral("why"));
        d.show();
        d.useredit->setText(QStringLiteral("NOBODY"));
        d.passedit->setText(QStringLiteral("x"));
        d.okbut->click();
        QCOMPARE(d.messagelabel->text(), QStringLiteral("The server does not recognize this administrator : NOBODY"));
        QVERIFY(d.isVisible());
        QCOMPARE(glob().curadmin, QStringLiteral("OPERATOR"));
        QVERIFY(hooks.calls.isEmpty());  // the check itself opens no dialog
        d.useredit->setText(QStringLiteral("ADMIN"));
        d.passedit->setText(QStringLiteral("wrong"));
        d.okbut->click();
        QCOMPARE(d.messagelabel->text(), QStringLiteral("The password for this administrator is not valid : ADMIN"));
        d.passedit->setText(QStringLiteral("korvala"));
        d.okbut->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(glob().curadmin, QStringLiteral("ADMIN"));
        QVERIFY(logon().systempriv);
        QCOMPARE(glob().histories.admin, QStringLiteral("ADMIN"));
        QVERIFY(glob().histories.commands.isEmpty());
        QFile old(userdir() + QStringLiteral("commandlist_OPERATOR.txt"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QVERIFY(old.readAll().contains("q ses"));
        QVERIFY(QFileInfo::exists(userdir() + QStringLiteral("selectlist_OPERATOR.txt")));
    }

    void new_logon_cancel_and_empty_reply()
    {
        glob().curadmin = QStringLiteral("OLD");
        glob().curpasswd = QStringLiteral("oldpw");
        {
            Tnewlogon_f d(fakeslot, QStringLiteral("FAKE"), QString());
            d.useredit->setText(QStringLiteral("OTHER"));
            d.passedit->setText(QStringLiteral("x"));
            d.cancelbut->click();
            QCOMPARE(glob().curadmin, QStringLiteral("OLD"));
            QCOMPARE(glob().curpasswd, QStringLiteral("oldpw"));
        }
        logon().systempriv = true;
        fake->crows.clear();
        Tnewlogon_f d(fakeslot, QStringLiteral("FAKE"), QString());
        d.useredit->setText(QStringLiteral("OTHER"));
        d.passedit->setText(QStringLiteral("x"));
        d.okbut->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!logon().systempriv);  // an empty reply grants nothing
        QCOMPARE(fake->seen.last().req.p4, bypassrc);
    }

    void select_collector()
    {
        glob().curcol = nocollector;
        glob().colarr[fakeslot].inuse = false;
        glob().colarr[deadslot].inuse = false;
        glob().colarr[demoslot].lastserv = 2;
        QString caption = QStringLiteral("unset");
        selecthooks().setcaption = [&caption](const QString &s) { caption = s; };
        QCOMPARE(selectcollector(-1), tselectresult::ok);
        QCOMPARE(glob().curcol, int(demoslot));
        QCOMPARE(caption, QString());
        QCOMPARE(glob().servlist, (QStringList{"ALTAIR", "LYRA", "ORION", "VEGA"}));
        QCOMPARE(servernum(), 2);
        QCOMPARE(server(), QStringLiteral("LYRA"));
        QCOMPARE(logon().tsmvers, 717);
        QVERIFY(logon().greeting.startsWith(shortversion()));
        QVERIFY(!logon().collectorlocale.shortdateformat.isEmpty());
        QVERIFY(versbetween(2, 71, 72));
        QVERIFY(versbetween(2, 717, 717));
        QVERIFY(!versbetween(2, 718, 999));
        QVERIFY(!versbetween(31, 0, 999));
        setserverversionhook(nullptr);
        QCOMPARE(serverversion(demoslot, QStringLiteral("vega")), 0);
        installserverversionhook();
        QCOMPARE(serverversion(demoslot, QStringLiteral("vega")), 635);

        selectserv(3);  // ALTAIR
        QCOMPARE(server(), QStringLiteral("ALTAIR"));
        QCOMPARE(glob().colarr[demoslot].lastserv, 3);
        selectserv(17);  // no such server
        QCOMPARE(server(), QString());
    }

    void select_collector_failures_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("unreachable") << int(deadslot) << QString() << int(tselectresult::noconnection) << QString();
        QTest::newRow("old collector") << int(fakeslot) << "OK" << int(tselectresult::versionmismatch)
                                       << QStringLiteral(
                                              "This viewer and the collector are at different version levels, "
                                              "collector: 4.2 or less  viewer: ") +
                                              shortversion();
        QTest::newRow("other version") << int(fakeslot) << "5.1.2" << int(tselectresult::versionmismatch)
                                       << QStringLiteral(
                                              "This viewer and the collector (Fake) are at different version levels, "
                                              "collector: 5.1  viewer: ") +
                                              shortversion();
    }
    void select_collector_failures()
    {
        QFETCH(int, slot);
        QFETCH(QString, greeting);
        QFETCH(int, result);
        QFETCH(QString, message);
        fake->greeting = greeting;
        glob().curcol = demoslot;
        QCOMPARE(int(selectcollector(slot)), result);
        QCOMPARE(glob().curcol, int(demoslot));
        QCOMPARE(rec.texts, message.isEmpty() ? QStringList() : QStringList{message});
    }

    void select_collector_without_any()
    {
        for (tcolrec &c : glob().colarr) c.inuse = false;
        glob().curcol = nocollector;
        int asked = 0;
        selecthooks().addcollector = [&asked]() -> std::optional<int> {
            ++asked;
            return std::nullopt;
        };
        QCOMPARE(selectcollector(-1), tselectresult::cancelled);
        QCOMPARE(asked, 1);
        // the first start: the dialog defines the demo collector (whose
        // instance entry is pointed at the port the stand-in listens on)
        installlogonhooks();
        whenmodal<Tdefcol_f>([this](Tdefcol_f *d) {
            d->nameedit->setText(QStringLiteral("Local"));
            d->hostedit->setText(QStringLiteral("127.0.0.1"));
            d->instancebox->setItemData(0, int(demoport));
            d->okbut->click();
        });
        QCOMPARE(selectcollector(-1), tselectresult::ok);
        QCOMPARE(glob().curcol, 0);
        QCOMPARE(glob().colarr[0].name, QStringLiteral("Local"));
        QCOMPARE(glob().servlist.size(), 4);
    }

    void defcol_add_edit_full()
    {
        glob().colarr[deadslot].inuse = false;
        Tdefcol_f add;
        QCOMPARE(add.windowTitle(), QStringLiteral("Add a data collector"));
        add.nameedit->setText(QStringLiteral("  demo "));
        add.hostedit->setText(QStringLiteral("h"));
        add.okbut->click();
        QCOMPARE(add.statuslabel->text(), QStringLiteral("The user friendly name must be unique"));
        add.nameedit->setText(QStringLiteral("Third"));
        add.instancebox->setCurrentIndex(2);
        add.ipv6but->setChecked(true);
        QVERIFY(!add.tlsbox->isChecked());
        add.tlsbox->setChecked(true);
        add.okbut->click();
        QCOMPARE(add.result(), int(QDialog::Accepted));
        QCOMPARE(add.storedslot, int(deadslot));
        const tcolrec &c = glob().colarr[deadslot];
        QVERIFY(c.inuse && c.ipv6);
        QCOMPARE(c.port, 1953);
        QCOMPARE(c.name, QStringLiteral("Third"));
        QFile f(userdir() + QStringLiteral("colarr.dat"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.size(), qint64(colarrsize));
        // "Use TLS" beside the slot, not in its record
        QCOMPARE(registry().readbool(QStringLiteral("usetls%1").arg(deadslot)), std::optional<bool>(true));

        Tdefcol_f edit(deadslot);
        QVERIFY(edit.tlsbox->isChecked());
        edit.tlsbox->setChecked(false);
        QCOMPARE(edit.windowTitle(), QStringLiteral("Edit data collector"));
        QCOMPARE(edit.instancebox->currentIndex(), 2);
        QVERIFY(edit.ipv6but->isChecked());
        edit.nameedit->setText(QStringLiteral("THIRD"));
        edit.okbut->click();
        QCOMPARE(edit.storedslot, int(deadslot));
        QCOMPARE(glob().colarr[deadslot].name, QStringLiteral("THIRD"));
        QVERIFY(!usetls(deadslot));
        QCOMPARE(registry().readbool(QStringLiteral("usetls%1").arg(deadslot)), std::optional<bool>(false));

        for (int i = 0; i < userslots; ++i) {
            glob().colarr[size_t(i)].inuse = true;
            glob().colarr[size_t(i)].name = QStringLiteral("c%1").arg(i);
        }
        const auto before = glob().colarr;
        Tdefcol_f full;
        full.nameedit->setText(QStringLiteral("one more"));
        full.hostedit->setText(QStringLiteral("h"));
        full.okbut->click();
        QCOMPARE(full.statuslabel->text(), QStringLiteral("There is no room for any more collectors"));
        QCOMPARE(full.result(), int(QDialog::Rejected));
        for (int i = 0; i < colslots; ++i) QCOMPARE(glob().colarr[size_t(i)].name, before[size_t(i)].name);
    }

    void defcol_test_connection_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("greeting");  // of the peer; empty: the stand-in
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("status");
        QTest::newRow("stand-in") << "New"
                                  << "" << true << "Connection is OK";
        QTest::newRow("other version") << "New"
                                       << "5.5.0" << true
                                       << "Connection is OK, but the versions of viewer and collector do not match";
        QTest::newRow("nobody there") << "New"
                                      << "" << false << "There is NO connection to the collector";
        QTest::newRow("no name") << ""
                                 << "" << true << "You must enter a user friendly name for the collector";
    }
    void defcol_test_connection()
    {
        QFETCH(QString, name);
        QFETCH(QString, greeting);
        QFETCH(bool, reachable);
        QFETCH(QString, status);
        if (!greeting.isEmpty()) fake->greeting = greeting;
        const quint16 port = !reachable ? closedport() : greeting.isEmpty() ? demoport : fake->server.serverPort();
        const auto before = glob().colarr;
        Tdefcol_f d(fakeslot);
        d.nameedit->setText(name);
        d.hostedit->setText(QStringLiteral("127.0.0.1"));
        d.instancebox->setItemData(1, int(port));
        d.instancebox->setCurrentIndex(1);
        d.testbut->click();
        QCOMPARE(d.statuslabel->text(), status);
        if (!name.isEmpty()) QCOMPARE(glob().colarr[scratchcol].port, int(port));
        for (int i = 0; i < userslots; ++i) {
            QCOMPARE(glob().colarr[size_t(i)].port, before[size_t(i)].port);
            QCOMPARE(glob().colarr[size_t(i)].inuse, before[size_t(i)].inuse);
        }
        QVERIFY(d.isVisible() || !d.result());
    }
};

QTEST_MAIN(tst_logon)
#include "tst_logon.moc"
