// The console's rules without a window: which commands enter the history,
// what is refused, how commands travel, how replies are cut and searched,
// and the command-help menu.
#include "monitor/cmdhelp.h"
#include "monitor/monitorlogic.h"
#include <QtTest>

// Tests the pure functions behind the console. QTEST_APPLESS_MAIN runs them with no application
// object, so none of these calls may need one.
class tst_monitorlogic : public QObject
{
    Q_OBJECT
private slots:
    // A row is refused when it updates an administrator or a node, registers anything, or carries
    // a password word in any case, as 'pass=' shows. Other updates are admitted.
    void admission_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("query") << "q se" << true;
        QTest::newRow("update of an administrator") << "upd admin bob email=bob@x" << false;
        QTest::newRow("update of an administrator, long verb") << "update admin bob contact=x" << false;
        QTest::newRow("update of a node") << "upd node n1 maxnummp=2" << false;
        // 'upd nodegroup' is admitted even though its text begins with 'upd node', so the object
        // word is compared whole.
        QTest::newRow("update of a node group") << "upd nodegroup grp1 desc=x" << true;
        QTest::newRow("update of an alert trigger") << "upd alerttrigger anr1234e cat=server" << true;
        QTest::newRow("update of a storage pool") << "upd stg backuppool hi=80" << true;
        QTest::newRow("registration") << "reg node n9 secret" << false;
        QTest::newRow("registration, any case") << "Register admin a9 x" << false;
        QTest::newRow("a password") << "set minpwlength 8 password" << false;
        QTest::newRow("server password") << "set serverpassword x" << false;
        QTest::newRow("password in lower case") << "def server s2 pass=x" << false;
    }
    void admission()
    {
        QFETCH(QString, cmd);
        QFETCH(bool, admitted);
        // add applies the same rule, so a refused command never reaches the list.
        QCOMPARE(historyadmits(cmd), admitted);
        QStringList list;
        int last = -1;
        // The history works on the caller's list and index, which is why list shows the effect of
        // add afterwards.
        tcmdhistory{list, last}.add(cmd, 20);
        QCOMPARE(list.contains(cmd), admitted);
    }

    void historyshape()
    {
        QStringList list;
        int last = -1;
        tcmdhistory h{list, last};
        // A repeated command is stored once, and the size limit of 3 drops the oldest entries
        // first.
        h.add(QStringLiteral("q se"), 3);
        h.add(QStringLiteral("q se"), 3);
        QCOMPARE(list, QStringList{QStringLiteral("q se")});
        for (const char *c : {"q pr", "q mo", "q req", "q stg"}) h.add(QString::fromLatin1(c), 3);
        // Example: with limit 3, adding q se, q pr, q mo, q req and q stg leaves q mo, q req, q
        // stg, and last points at the newest, index 2.
        QCOMPARE(list, (QStringList{"q mo", "q req", "q stg"}));
        QCOMPARE(last, 2);
        // a refused command still leaves lastcmd on the newest entry
        h.add(QStringLiteral("reg node x y"), 3);
        QCOMPARE(list.size(), 3);
        QCOMPARE(last, 2);
    }

    void arrows()
    {
        QStringList list{"a", "b", "c"};
        int last = -1;
        tcmdhistory h{list, last};
        // up walks from the newest entry towards the oldest and stays at the oldest, while down
        // walks back and stays at the newest.
        QCOMPARE(h.up(false).value(), QStringLiteral("c"));
        QCOMPARE(h.up(false).value(), QStringLiteral("b"));
        QCOMPARE(h.up(false).value(), QStringLiteral("a"));
        QCOMPARE(h.up(false).value(), QStringLiteral("a"));  // not below the oldest
        QCOMPARE(h.down().value(), QStringLiteral("b"));
        QCOMPARE(h.down().value(), QStringLiteral("c"));
        QCOMPARE(h.down().value(), QStringLiteral("c"));  // not beyond the newest
        h.up(false);
        QCOMPARE(h.up(true).value(), QStringLiteral("c"));  // an empty line jumps to the newest
        // An empty history yields an empty optional from both up and down.
        QStringList none;
        int nolast = -1;
        tcmdhistory empty{none, nolast};
        QVERIFY(!empty.up(true));
        QVERIFY(!empty.down());
    }

    // A '>' after a blank counts as redirection whether or not a blank follows it, while 'days>5'
    // does not. Quoting ' > ' still counts, but the quoted 'a >b' does not.
    void redirection_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<bool>("refused");
        QTest::newRow("to a file") << "q se > out.txt" << true;
        QTest::newRow("appended") << "q se >> out.txt" << true;
        QTest::newRow("no blank after") << "q se >out.txt" << true;
        QTest::newRow("quoted blanks") << "q act search=\" > \"" << true;
        QTest::newRow("comparison in a select") << "select * from nodes where days>5" << false;
        QTest::newRow("quoted after a blank") << "q act search=\"a >b\"" << false;
        QTest::newRow("asterisk") << "q vol * acc=unavail" << false;
    }
    void redirection()
    {
        QFETCH(QString, cmd);
        QFETCH(bool, refused);
        QCOMPARE(hasredirection(cmd), refused);
    }

    void escaping_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("sent");
        // escapecommand doubles each % and puts a backslash before each double quote, and both
        // rules apply in one text: "50%" becomes \"50%%\".
        QTest::newRow("plain") << "q ev * *"
                               << "q ev * *";
        QTest::newRow("percent") << "select * from nodes where node_name like 'A%'"
                                 << "select * from nodes where node_name like 'A%%'";
        QTest::newRow("quotes") << "q act search=\"ANR2017I\""
                                << "q act search=\\\"ANR2017I\\\"";
        QTest::newRow("both") << "\"50%\""
                              << "\\\"50%%\\\"";
    }
    void escaping()
    {
        QFETCH(QString, cmd);
        QFETCH(QString, sent);
        QCOMPARE(escapecommand(cmd), sent);
    }

    void fetchreply_data()
    {
        // A fetch reply is the newest id, a \x07 separator, then CRLF-ended lines. Without the
        // separator it is not taken, and the optional is empty.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("new lines") << QByteArray("4711\x07"
                                                 "BA ANR0406I x\r\nDB ANR8359E y\r\n")
                                   << true << 4711 << QStringList{"BA ANR0406I x", "DB ANR8359E y"};
        QTest::newRow("nothing new") << QByteArray("12\x07") << true << 12 << QStringList{};
        // A reply whose only text after the separator is 'B abc' keeps the id but yields no line.
        QTest::newRow("five characters") << QByteArray("12\x07"
                                                       "B abc")
                                         << true << 12 << QStringList{};
        QTest::newRow("no separator") << QByteArray("ANS1017E connection") << false << 0 << QStringList{};
    }
    void fetchreply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, taken);
        QFETCH(int, id);
        QFETCH(QStringList, lines);
        const auto f = parsefetch(reply);
        QCOMPARE(bool(f), taken);
        // The id and lines exist only when the reply was taken.
        if (!f) return;
        QCOMPARE(f->id, id);
        QCOMPARE(f->lines, lines);
    }

    void messageparts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QChar>("cls");
        QTest::addColumn<int>("idpos");
        QTest::addColumn<QChar>("severity");
        // cls is the first character, idpos is where the message id starts, and severity is the
        // letter that ends the id. Here idpos is 21: the class at 0, a 10-character date at 1–10,
        // a blank, an 8-character time at 12–19, and a blank at 20.
        QTest::newRow("information") << "B12/13/2026 20:55:01 ANR0406I Session 4 started" << QChar(u'B') << 21
                                     << QChar(u'I');
        QTest::newRow("error") << "D12/13/2026 20:55:01 ANR8359E Media fault" << QChar(u'D') << 21 << QChar(u'E');
        QTest::newRow("client") << "E12/13/2026 20:55:01 ANE4987E Error" << QChar(u'E') << 21 << QChar(u'E');
        QTest::newRow("no id") << "Bsome text without an id" << QChar(u'B') << -1 << QChar();
        // 'AN' inside a longer word is not taken as an id, so idpos is -1 and severity is a null
        // QChar.
        QTest::newRow("AN inside a word") << "BANDROMEDA lost" << QChar(u'B') << -1 << QChar();
    }
    void messageparts()
    {
        QFETCH(QString, line);
        QFETCH(QChar, cls);
        QFETCH(int, idpos);
        QFETCH(QChar, severity);
        const tmsgparts p = parsemsg(line);
        QCOMPARE(p.cls, cls);
        QCOMPARE(p.idpos, idpos);
        QCOMPARE(p.severity, severity);
    }

    void colours()
    {
        // Each class letter maps to a row colour and each severity letter to a text colour; an
        // unknown class gives 0.
        QCOMPARE(classcolour(u'B'), 0xCCFFCCu);
        QCOMPARE(classcolour(u'C'), 0xFFFFCCu);
        QCOMPARE(classcolour(u'D'), 0xFFBBBBu);
        QCOMPARE(classcolour(u'E'), 0xCCCCFFu);
        QCOMPARE(classcolour(u'A'), 0u);
        QCOMPARE(severitycolour(u'E'), 0xFF0000u);
        QCOMPARE(severitycolour(u'S'), 0xFF00FFu);
        QCOMPARE(severitycolour(u'W'), 0x0000FFu);
        QCOMPARE(severitycolour(u'I'), 0x000000u);
        // 'All servers' maps to an empty filter parameter, while a server name passes through
        // unchanged.
        QCOMPARE(filterparam(QStringLiteral("All servers")), QString());
        QCOMPARE(filterparam(QStringLiteral("SERVER1")), QStringLiteral("SERVER1"));
    }

    void consolecut_data()
    {
        // lastlines keeps at most 50000 trailing lines. consoleplan then clears the list when the
        // kept reply alone fills it, or else drops only enough old lines to make room: 49950 + 100
        // = 50050, so 50 are dropped.
        QTest::addColumn<int>("listcount");
        QTest::addColumn<int>("replylines");
        QTest::addColumn<int>("keptlines");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<int>("dropped");
        QTest::newRow("60000 lines") << 1200 << 60000 << 50000 << true << 0;
        QTest::newRow("exactly 50000") << 10 << 50000 << 50000 << true << 0;
        QTest::newRow("room made") << 49950 << 100 << 100 << false << 50;
        QTest::newRow("room enough") << 10 << 100 << 100 << false << 0;
    }
    void consolecut()
    {
        QFETCH(int, listcount);
        QFETCH(int, replylines);
        QFETCH(int, keptlines);
        QFETCH(bool, clear);
        QFETCH(int, dropped);
        QByteArray reply;
        for (int i = 0; i < replylines; ++i) reply += "line " + QByteArray::number(i) + "\r\n";
        int n = 0;
        const QByteArray kept = lastlines(reply, 50000, &n);
        QCOMPARE(n, keptlines);
        // The int fetched as replylines hides the free function, so the global scope is named to
        // call it.
        const QStringList lines = ::replylines(QString::fromLatin1(kept));
        QCOMPARE(int(lines.size()), keptlines);
        QCOMPARE(lines.last(), QStringLiteral("line %1").arg(replylines - 1));
        QCOMPARE(lines.first(), QStringLiteral("line %1").arg(replylines - keptlines));
        const tconsoleplan p = consoleplan(listcount, n);
        QCOMPARE(p.clear, clear);
        QCOMPARE(p.dropoldest, dropped);
    }

    void replysplit()
    {
        // Empty lines are dropped when a reply is split.
        QCOMPARE(replylines(QStringLiteral("a\r\n\r\nb\r\n")), (QStringList{"a", "b"}));
        int n = 0;
        // Input without a trailing CRLF is returned unchanged and still counts as 2 lines.
        QCOMPARE(lastlines(QByteArray("x\r\ny"), 50000, &n), QByteArray("x\r\ny"));
        QCOMPARE(n, 2);
        // A header is the time, three blanks, the server, ' : ', then the command.
        QCOMPARE(headerline(QStringLiteral("20:55"), QStringLiteral("SERVER1"), QStringLiteral("q se")),
                 QStringLiteral("20:55   SERVER1 : q se"));
    }

    void search()
    {
        const QStringList lines{"alpha ANR0406I", "beta", "Alpha again", "gamma", "ALPHA last"};
        auto at = [&](int i) { return lines.at(i); };
        const QString arg = QStringLiteral("ALPHA");
        // Starting from -1, the search begins at the last line and moves upward, ignoring case,
        // and gives -1 when nothing matches.
        int f = findnext(int(lines.size()), at, -1, arg);
        QCOMPARE(f, 4);  // from the last line upwards
        f = findnext(int(lines.size()), at, f, arg);
        QCOMPARE(f, 2);
        f = findnext(int(lines.size()), at, f, arg);
        QCOMPARE(f, 0);
        // after a match on line 0 the next search finds line 0 again
        QCOMPARE(findnext(int(lines.size()), at, f, arg), 0);
        QCOMPARE(findnext(int(lines.size()), at, -1, QStringLiteral("DELTA")), -1);
        QCOMPARE(findtop(100, 1000), 95);
        QCOMPARE(findtop(3, 1000), 0);
        QCOMPARE(findtop(996, 1000), -1);  // among the last five: to the end
    }

    void commandpartcopy()
    {
        const QString issued =
            QStringLiteral("B12/13/2026 20:55:01 ANR2017I Administrator ADMIN issued command: QUERY SESSION");
        // commandpart returns the text after 'issued command: ' when the selection holds exactly
        // one such line; two such lines, or none, give an empty optional.
        QCOMPARE(commandpart({issued}).value(), QStringLiteral("QUERY SESSION"));
        QCOMPARE(commandpart({issued, QStringLiteral("B other line")}).value(), QStringLiteral("QUERY SESSION"));
        QVERIFY(!commandpart({issued, issued}));
        QVERIFY(!commandpart({QStringLiteral("B ANR0406I x")}));
        // consoletext strips the leading band mark.
        QCOMPARE(consoletext(QStringLiteral("1line")), QStringLiteral("line"));
        QCOMPARE(wrapline(QString(100, u'x')).size(), 2);
        QCOMPARE(wrapline(QString(100, u'x')).first().size(), 78);
    }

    void personalfile()
    {
        QStringList names{"sessions"}, cmds{"q se"};
        // exportpersonal writes name and command pairs one after another, and importpersonal
        // appends those pairs after the existing entries.
        const QStringList file = exportpersonal({"a", "b"}, {"q pr", "q mo"});
        QCOMPARE(file, (QStringList{"a", "q pr", "b", "q mo"}));
        importpersonal(file, names, cmds);
        QCOMPARE(names, (QStringList{"sessions", "a", "b"}));
        QCOMPARE(cmds, (QStringList{"q se", "q pr", "q mo"}));
    }

    void helptree()
    {
        // The help menu has 61 top entries, 25 of which have leaves; 367 counts the top entries
        // plus all their leaves.
        const auto menu = helpmenu();
        QCOMPARE(int(menu.size()), 61);
        int groups = 0, all = 0;
        for (const thelpentry &e : menu) {
            ++all;
            if (!e.leaves.empty()) ++groups;
            all += int(e.leaves.size());
        }
        QCOMPARE(groups, 25);
        QCOMPARE(all, 367);
        QCOMPARE(QString::fromLatin1(menu.front().caption), QStringLiteral("Accept date"));
        QCOMPARE(QString::fromLatin1(menu.back().caption), QStringLiteral("Vary"));
        const auto query = std::find_if(menu.begin(), menu.end(),
                                        [](const thelpentry &e) { return QByteArray(e.caption) == "Query"; });
        QVERIFY(query != menu.end());
        QCOMPARE(int(query->leaves.size()), 70);
        // With a leaf index, helpcommand builds 'help <group> <leaf>'; without one, it builds
        // 'help <caption>'.
        QCOMPARE(helpcommand(*query, 0), QStringLiteral("help Query actlog"));
        QCOMPARE(helpcommand(menu.front()), QStringLiteral("help Accept date"));
        // the one group spelled in lower case keeps its case
        QVERIFY(std::any_of(menu.begin(), menu.end(),
                            [](const thelpentry &e) { return QByteArray(e.caption) == "reset"; }));
    }
};

QTEST_APPLESS_MAIN(tst_monitorlogic)
#include "tst_monitorlogic.moc"
