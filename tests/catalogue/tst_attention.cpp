// "Periodic check results", "Attention log" and "Event handling": the rows
// made of the collector's answers, the window each kind of check leads to,
// acknowledging against the demonstration site, and the event commands.
#include "catalogue/special/attention.h"
#include "catalogue/special/eventhandling.h"
#include "catalogue/tablewindow.h"
#include "common/democollector.h"
#include "common/recording.h"
#include "windows/gridmodel.h"
#include "windows/headgrid.h"
#include "windows/topbar.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
tgrid reply(const QList<QStringList> &rows)
{
    tgrid g;
    for (const QStringList &r : rows) g.appendrow(r);
    return g;
}
}  // namespace

class tst_attention : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    recordingprompter boxes;
    QStringList servers;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&boxes);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        QVERIFY(servers.size() >= 4);
    }
    void cleanupTestCase() { setprompter(nullptr); }

    // The number between the brackets, modulo 100; anything else is check 0.
    void number_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("number");
        QTest::newRow("0") << "[0]" << 0;
        QTest::newRow("5") << "[5]" << 5;
        QTest::newRow("8") << "[8]" << 8;
        QTest::newRow("103") << "[103]" << 3;
        QTest::newRow("207") << "(207)" << 7;
        QTest::newRow("blanks") << "[ 4 ]" << 4;
        QTest::newRow("not a number") << "[x]" << 0;
        QTest::newRow("empty inside") << "[]" << 0;
        QTest::newRow("one character") << "7" << 0;
        QTest::newRow("nothing") << "" << 0;
    }
    void number()
    {
        QFETCH(QString, field);
        QFETCH(int, number);
        QCOMPARE(checknumber(field), number);
    }

    // What each kind of check leads to; 3, 8 and the unused numbers lead nowhere.
    void action_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tag");
        QTest::newRow("DB") << 0 << "Go to DB handling" << 51;
        QTest::newRow("log") << 1 << "Go to log handling" << 51;
        QTest::newRow("requests") << 2 << "Show requests" << 21;
        QTest::newRow("scratch") << 3 << "" << 0;
        QTest::newRow("sessions") << 4 << "Go to sessions" << 9;
        QTest::newRow("drives") << 5 << "Go to drives" << 93;
        QTest::newRow("paths") << 6 << "Go to paths" << 72;
        QTest::newRow("I/O errors") << 7 << "Show I/O errors" << 175;
        QTest::newRow("archive log") << 8 << "" << 0;
        QTest::newRow("unused") << 9 << "" << 0;
        QTest::newRow("103") << checknumber("[103]") << "" << 0;
    }
    void action()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(int, tag);
        QCOMPARE(QString::fromUtf8(checkaction(number).text), text);
        QCOMPARE(checkaction(number).tag, tag);
    }

    // The collector's columns land where the window shows them.
    void rows()
    {
        const tgrid answer = reply({
            {"2026-12-14 03:00:00", "2026-12-14 03:15:00", "VEGA", "1 outstanding request(s)", "[2]", "", "", "VEGA:2"},
            {"2026-12-14 03:00:00", "2026-12-14 03:15:00", "ORION", "Libraries low", "[103]", "ADMIN",
             "2026-12-13 20:00:00", "ORION:3"},
        });
        tgrid rows;
        std::vector<tservref> rowserv;
        attentionrows(answer, 3, rows, rowserv);
        QCOMPARE(rows.rows(), 2);
        QCOMPARE(rows.row(0), (QStringList{"VEGA", "2026-12-14 03:00:00", "2026-12-14 03:15:00", "Show requests",
                                           "1 outstanding request(s)", "Acknowledge", "", "", "VEGA:2", "2"}));
        QCOMPARE(rows.row(1), (QStringList{"ORION", "2026-12-14 03:00:00", "2026-12-14 03:15:00", "", "Libraries low",
                                           "Acknowledge", "ADMIN", "2026-12-13 20:00:00", "ORION:3", "3"}));
        QCOMPARE(rowserv.size(), size_t(2));
        QCOMPARE(rowserv[0].col, 3);
        QCOMPARE(rowserv[1].col, 3);
    }

    // Against the demo site: the results of every server, the action opens
    // the window of the check for the row's server, acknowledging hides the row.
    void window()
    {
        std::vector<std::tuple<int, QString, int>> opened;
        twindowhooks &h = windowhooks();
        const auto saved = h.startwindow;
        h.startwindow = [&opened](int tag, const QString &serv, int col, const QString &) -> Tjform * {
            opened.emplace_back(tag, serv, col);
            return nullptr;
        };
        std::unique_ptr<QWidget> w(opentablewindow(176, 0, servers.value(0)));
        QVERIFY(w);
        auto *form = qobject_cast<Tjtform *>(w.get());
        auto *hg = w->findChild<Theadgrid_f *>();
        QVERIFY(form && hg);
        QVERIFY(!form->topbar->serverbut->isEnabled());
        tgridmodel *m = hg->model();
        const auto find = [m](const QString &key) {
            for (int r = 0; r < m->visiblerows(); ++r)
                if (m->rawtext(attcol::key, r) == key) return r;
            return -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(find("VEGA:2") >= 0, 20000);
        QVERIFY(find("ALTAIR:1") >= 0);
        QVERIFY(find("LYRA:7") >= 0);

        const int req = find("VEGA:2");
        QCOMPARE(m->rawtext(attcol::action, req), "Show requests");
        form->hgactionclick(attcol::action, req);
        QCOMPARE(opened.size(), size_t(1));
        QCOMPARE(opened[0], std::make_tuple(21, QString("VEGA"), 0));
        form->hgactionclick(attcol::action, find("LYRA:7"));
        QCOMPARE(opened.back(), std::make_tuple(175, QString("LYRA"), 0));

        form->hgactionclick(attcol::acknowledge, find("ALTAIR:1"));
        QCOMPARE(form->topbar->msglabel->text(), acknowledgedtext);
        QCOMPARE(find("ALTAIR:1"), -1);
        QVERIFY(find("VEGA:2") >= 0);
        h.startwindow = saved;

        // the attention log has the acknowledgement
        std::unique_ptr<QWidget> log(opentablewindow(184, 0, servers.value(0)));
        QVERIFY(log);
        auto *lhg = log->findChild<Theadgrid_f *>();
        QVERIFY(lhg);
        bool acked = false;
        for (int r = 0; r < lhg->model()->visiblerows(); ++r)
            acked = acked || (lhg->model()->rawtext(1, r) == "ALTAIR" && lhg->model()->rawtext(3, r) == "ADMIN");
        QVERIFY(acked);
    }

    // The command each button sends, or the text shown instead.
    void eventcommands_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("receivers");  // checked boxes by index
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("eventserver");
        QTest::addColumn<QString>("eventclass");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refusal");
        using b = teventbutton;
        QTest::newRow("define") << int(b::defineserver) << "" << "" << "" << "LYRA" << "All"
                                << "define eventserver LYRA" << "";
        QTest::newRow("define none") << int(b::defineserver) << "" << "" << "" << "" << "All" << ""
                                     << "Select a server to define as eventserver first";
        QTest::newRow("query server") << int(b::queryserver) << "1" << "N1" << "" << "" << "All" << "query eventserver"
                                      << "";
        QTest::newRow("delete server") << int(b::deleteserver) << "" << "" << "" << "" << "All"
                                       << "delete eventserver" << "";
        QTest::newRow("begin all") << int(b::beginlogging) << "0,3" << "" << "" << "" << "All"
                                   << "begin eventlogging all " << "";
        QTest::newRow("begin two") << int(b::beginlogging) << "2,7" << "" << "" << "" << "All"
                                   << "begin eventlogging actlog,syslog " << "";
        QTest::newRow("end") << int(b::endlogging) << "4,5,6,8,9" << "" << "" << "" << "All"
                             << "end eventlogging file,filetext,snmp,tivoli,userexit " << "";
        QTest::newRow("enabled") << int(b::queryenabled) << "1" << "" << "" << "" << "All"
                                 << "query enabled console " << "";
        QTest::newRow("enabled node") << int(b::queryenabled) << "3" << "NODE1" << "" << "" << "All"
                                      << "query enabled eventserver node=NODE1" << "";
        QTest::newRow("enabled two") << int(b::queryenabled) << "1,2" << "" << "" << "" << "All" << ""
                                     << "Only one receiver can be selected for this command";
        QTest::newRow("enabled all") << int(b::queryenabled) << "0" << "" << "" << "" << "All" << ""
                                     << "Only one receiver can be selected for this command";
        QTest::newRow("rules all") << int(b::queryrules) << "0" << "" << "VEGA" << "" << "All"
                                   << "query eventrules * serv=VEGA" << "";
        QTest::newRow("rules two") << int(b::queryrules) << "1,2" << "" << "" << "" << "All"
                                   << "query eventrules console,actlog " << "";
        QTest::newRow("enable both chosen") << int(b::enable) << "1" << "NODE1" << "VEGA" << "" << "Error"
                                            << "enable events console Error serv=VEGA" << "";
        QTest::newRow("enable node") << int(b::enable) << "2" << "NODE1" << "" << "" << "Info"
                                     << "enable events actlog Info node=NODE1" << "";
        QTest::newRow("disable") << int(b::disable) << "1,2" << "" << "" << "" << "Severe"
                                 << "disable events console,actlog Severe " << "";
    }
    void eventcommands()
    {
        QFETCH(int, button);
        QFETCH(QString, receivers);
        QFETCH(QString, node);
        QFETCH(QString, server);
        QFETCH(QString, eventserver);
        QFETCH(QString, eventclass);
        QFETCH(QString, command);
        QFETCH(QString, refusal);
        teventchoice c;
        for (const QString &i : receivers.split(u',', Qt::SkipEmptyParts)) c.receivers[size_t(i.toInt())] = true;
        c.node = node;
        c.server = server;
        c.eventserver = eventserver;
        c.eventclass = eventclass;
        QString why;
        const std::optional<QString> cmd = eventcommand(teventbutton(button), c, &why);
        QCOMPARE(cmd.value_or(QString()), command);
        QCOMPARE(why, refusal);
    }

    void answertext()
    {
        QCOMPARE(eventanswertext("query eventserver", reply({{"ANR1669I Server LYRA is defined as the event server."}})),
                 "Command = query eventserver\n ANR1669I Server LYRA is defined as the event server.");
        // the grid gives the shorter row an empty cell: it is written too
        QCOMPARE(eventanswertext("q", reply({{"a", "b"}, {"c"}})), "Command = q\n a b\n c ");
    }

    // The window sends the command to the server and shows its answer.
    void eventwindow()
    {
        std::unique_ptr<QWidget> w(opentablewindow(158, 0, "VEGA"));
        QVERIFY(w);
        auto *answer = w->findChild<QPlainTextEdit *>("answer");
        QVERIFY(answer);
        w->findChild<QPushButton *>("button1")->click();  // query eventserver
        QVERIFY2(answer->toPlainText().startsWith("Command = query eventserver\n ANR2034E"),
                 qPrintable(answer->toPlainText()));
        w->findChild<QPushButton *>("button0")->click();  // nothing chosen
        QCOMPARE(answer->toPlainText(), "Select a server to define as eventserver first");
    }
};

QTEST_MAIN(tst_attention)
#include "tst_attention.moc"
