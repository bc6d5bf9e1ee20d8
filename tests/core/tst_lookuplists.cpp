/*
 * Checks the routines that fill pick lists from server queries: the exact SQL each builder
 * produces, how a filter value is quoted or refused, how a head entry is applied, and how reply
 * rows become list entries. Before each test, init installs a fakeserver runner that records every
 * request and answers from a table keyed by statement text. It also installs a silentprompter, so
 * refusals are recorded instead of shown. initTestCase keeps the runner that was in force so
 * through_the_collector can reinstate it against a loopback peer. cleanup clears the runner and
 * the prompter after every test, so no fake carries over into the next test.
 */
#include "common/loopbackpeer.h"
#include "common/temphome.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/lookuplists.h"
#include "core/prompts.h"
#include "core/protocol.h"
#include "core/quoting.h"
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <functional>

// Records each message box as "caption|text" in shown and answers every question with no, so a
// test can check what would have been displayed without any window opening.
class silentprompter : public tprompter
{
public:
    QStringList shown;
    void msgbox(const QString &text, const QString &caption) override { shown << caption + u'|' + text; }
    bool question(const QString &, const QString &) override { return false; }
};

// A collector stand-in for the list routines: answers by statement, records
// what was asked.
struct fakeserver
{
    // One recorded call: the request, the server name and the collector slot, kept so a test can
    // check all three arguments a routine passed on.
    struct asked
    {
        tlookupreq req;
        QString server;
        int colslot;
    };
    QList<asked> log;
    // Keyed by exact statement text; a statement with no entry gets no rows, which is how a test
    // notices a statement built differently from what it expects.
    QHash<QString, QList<QStringList>> answers;  // statement -> rows
    // Return code handed back to the routine. Any nonzero value makes the runner return 0 even
    // though the matching rows were still appended to the grid, so the routine must ignore the
    // grid on failure.
    int rc = 0;

    // The closure captures this, so it reads answers and rc when it is called, not when runner()
    // was called; tests fill answers after init has already installed it.
    tlookuprunner runner()
    {
        return [this](const tlookupreq &req, const QString &server, int colslot, tgrid &into, int &code) {
            log << asked{req, server, colslot};
            code = rc;
            for (const QStringList &row : answers.value(req.text)) into.appendrow(row);
            return rc ? 0 : into.rows();
        };
    }
};

using builder = std::function<std::optional<QString>(const QString &value)>;

// Pairs a label with every builder that takes one user-supplied filter, so hostile_filters runs
// the same checks over all of them. vfsfilespaces returns two statements, joined with '|' to fit
// the same signature. mgmtclasses appears twice so that both its domain argument and its set
// argument are exercised.
static QList<QPair<QString, builder>> filtered()
{
    return {
        {"filespaces", [](const QString &v) { return mylist_filespaces_sql(v); }},
        {"policysets", [](const QString &v) { return mylist_policysets_sql(v, false); }},
        {"mgmtclasses domain", [](const QString &v) { return mylist_mgmtclasses_sql(v, {}); }},
        {"mgmtclasses set", [](const QString &v) { return mylist_mgmtclasses_sql("STANDARD", v); }},
        {"activeclasses", [](const QString &v) { return mylist_activeclasses_sql(v); }},
        {"clientscheds", [](const QString &v) { return mylist_clientscheds_sql(v); }},
        {"nodes", [](const QString &v) { return mylist_nodes_sql(v); }},
        {"vfsfilespaces",
         [](const QString &v) -> std::optional<QString> {
             const auto s = mylist_vfsfilespaces_sql(v);
             // A refused filter refuses the pair as a whole, giving nullopt rather than one
             // statement.
             return s ? std::optional<QString>(s->join(u'|')) : std::nullopt;
         }},
        {"pooldirs", [](const QString &v) { return mylist_pooldirs_sql(v); }},
        {"proxynodes", [](const QString &v) { return mylist_proxynodes_sql(v); }},
        {"nodetypes", [](const QString &v) { return mylist_nodetypes_sql(v); }},
    };
}

// Fixture: fake is rebuilt by init before each test, prompts collects messages, collector keeps
// the runner found at start-up, and home is a temporary directory used as the home and user
// folder.
class tst_lookuplists : public QObject
{
    Q_OBJECT
    fakeserver fake;
    silentprompter prompts;
    tlookuprunner collector;  // the one in force before the tests replace it
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // For the whole run, both the home and the user folder point into the temporary directory.
        usetemphome(home.path());
        folders().userdir = withslash(home.path());
        // Clearing the runner returns the one installed before it; that runner is kept for
        // through_the_collector, and QVERIFY confirms that one existed.
        collector = setlookuprunner({});
        QVERIFY(collector);
    }

    void init()
    {
        // Assigning a fresh fakeserver drops the previous test's log, answers and rc before the
        // runner is installed again.
        fake = fakeserver();
        prompts.shown.clear();
        setlookuprunner(fake.runner());
        setprompter(&prompts);
    }
    void cleanup()
    {
        // After each test the runner is empty and the prompter null, so a test that needs the real
        // runner must install it itself, as through_the_collector does.
        setlookuprunner({});
        setprompter(nullptr);
    }

    // Each row pairs a builder's output with its exact expected text, including which clauses
    // disappear for an empty filter. For example, nodes with no domain loses its where clause, and
    // passing true to policysets drops set_name<>'ACTIVE'. The builders returning optional are
    // dereferenced, so every filter used here must be accepted.
    void statements_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nodes of a domain")
            << *mylist_nodes_sql("STANDARD")
            << "select node_name from nodes where domain_name='STANDARD' order by node_name";
        QTest::newRow("all nodes") << *mylist_nodes_sql({}) << "select node_name from nodes order by node_name";
        QTest::newRow("policysets bare") << *mylist_policysets_sql({}, false)
                                         << "select distinct set_name from policysets where set_name<>'ACTIVE'";
        QTest::newRow("policysets with active")
            << *mylist_policysets_sql({}, true) << "select distinct set_name from policysets";
        QTest::newRow("policysets of domain")
            << *mylist_policysets_sql("D1", false)
            << "select distinct set_name from policysets where domain_name='D1' and set_name<>'ACTIVE'";
        QTest::newRow("policysets of domain with active")
            << *mylist_policysets_sql("D1", true) << "select distinct set_name from policysets where domain_name='D1'";
        QTest::newRow("mgmtclasses all") << *mylist_mgmtclasses_sql({}, {}) << "select class_name from mgmtclasses";
        QTest::newRow("mgmtclasses domain only")
            << *mylist_mgmtclasses_sql("D1", {}) << "select class_name from mgmtclasses where domain_name='D1'";
        QTest::newRow("mgmtclasses both")
            << *mylist_mgmtclasses_sql("D1", "S1")
            << "select class_name from mgmtclasses where domain_name='D1' and set_name='S1'";
        QTest::newRow("activeclasses")
            << *mylist_activeclasses_sql("D1")
            << "select class_name from mgmtclasses where set_name='ACTIVE' and domain_name='D1'";
        QTest::newRow("activeclasses all")
            << *mylist_activeclasses_sql({}) << "select class_name from mgmtclasses where set_name='ACTIVE'";
        QTest::newRow("clientscheds") << *mylist_clientscheds_sql("D1")
                                      << "select schedule_name from client_schedules where domain_name='D1'";
        QTest::newRow("filespaces")
            << *mylist_filespaces_sql("N1")
            << "select filespace_name from filespaces where node_name='N1' order by filespace_name";
        QTest::newRow("pooldirs") << *mylist_pooldirs_sql("P1")
                                  << "select dir_name from stgpool_dirs where stgpool_name='P1'";
        QTest::newRow("proxynodes of domain")
            << *mylist_proxynodes_sql("D1")
            << "select node_name,proxy_agent from nodes where domain_name='D1' order by node_name";
        QTest::newRow("nodetypes") << *mylist_nodetypes_sql({})
                                   << "select node_name,nodetype from nodes order by node_name";
        // Two-statement builders are joined with '|' so the pair compares as one string; the order
        // of the two statements is part of what is checked.
        QTest::newRow("vfs") << mylist_vfsfilespaces_sql("N1")->join(u'|')
                             << "select virtual_fs_name from vfsmappings where node_name='N1'|"
                                "select filespace_name from filespaces where node_name='N1'";
        QTest::newRow("movers") << mylist_movers_sql().join(u'|')
                                << "select server_name from servers order by server_name|"
                                   "select mover_name from datamovers order by mover_name";
        QTest::newRow("domscheds") << mylist_domscheds_sql()
                                   << "select domain_name,schedule_name from client_schedules";
        QTest::newRow("stgpools") << mylist_stgpools_sql() << "select stgpool_name from stgpools order by stgpool_name";
        QTest::newRow("diskfilepools")
            << mylist_diskfilepools_sql()
            << "select stgpool_name from stgpools st,devclasses r where st.devclass=r.devclass_name and "
               "(st.devclass='DISK' or r.devtype='FILE') order by stgpool_name";
        QTest::newRow("seqdevclasses") << mylist_seqdevclasses_sql()
                                       << "select devclass_name from devclasses where devtype<>'FILE' and "
                                          "upper(access_strategy)='SEQUENTIAL' order by devclass_name";
        QTest::newRow("owners") << mylist_owners_sql() << "select distinct owner from libvolumes order by owner";
    }
    void statements()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    // Every filter goes in as one SQL literal, whatever it holds.
    void hostile_filters()
    {
        const QStringList values = {"X' or '1'='1", "O'BRIEN", "a b", "x=y", "\"q\"", "''"};
        for (const auto &[name, build] : filtered()) {
            // The run with PLACEHOLDER fixes where the quoted literal sits in each builder's text;
            // every later value may change only that literal.
            const QString plain = *build(QStringLiteral("PLACEHOLDER"));
            QVERIFY2(plain.contains("'PLACEHOLDER'"), qPrintable(name));
            for (const QString &v : values) {
                const auto s = build(v);
                QVERIFY2(s, qPrintable(name + ": " + v));
                // Example: O'BRIEN must appear exactly as sqlstring quotes it, which
                // quoted_filter_reaches_server shows as 'O''BRIEN', so the statement keeps its
                // shape whatever the value holds.
                QCOMPARE(*s, QString(plain).replace("'PLACEHOLDER'", *sqlstring(v)));
            }
            // A newline or another control character makes every builder return nullopt instead of
            // a statement.
            QVERIFY2(!build(QStringLiteral("A\nB")), qPrintable(name));
            QVERIFY2(!build(QStringLiteral("A\x07"
                                           "B")),
                     qPrintable(name));
        }
    }

    // The three outcomes of applyhead: appendhead leaves the list alone, any other non-empty head
    // replaces the whole list with just that head, and an empty head empties it. mylist_fills
    // shows the same three outcomes followed by the fetched names.
    void head_rule()
    {
        QStringList l{"old"};
        applyhead(l, appendhead);
        QCOMPARE(l, QStringList{"old"});
        applyhead(l, " ");
        QCOMPARE(l, QStringList{" "});
        applyhead(l, {});
        QVERIFY(l.isEmpty());
    }

    void mylist_fills_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("append") << appendhead << QStringList{"old", "D1", "D2"};
        QTest::newRow("blank head") << " " << QStringList{" ", "D1", "D2"};
        QTest::newRow("no head") << "" << QStringList{"D1", "D2"};
    }
    // Domain rows carry two columns, yet only the first column becomes a list entry and the count
    // returned is 2. The request must have the time limit 20, and the server and collector slot
    // arguments must be passed through unchanged.
    void mylist_fills()
    {
        QFETCH(QString, head);
        QFETCH(QStringList, expected);
        fake.answers[mylist_domains_sql()] = {{"D1", "x"}, {"D2", "y"}};
        QStringList l{"old"};
        QCOMPARE(mylist_domains(l, head, "SRV2", 4), 2);
        QCOMPARE(l, expected);
        QCOMPARE(fake.log.size(), 1);
        QCOMPARE(fake.log[0].req, (tlookupreq{"s", mylist_domains_sql(), 20}));
        QCOMPARE(fake.log[0].server, QStringLiteral("SRV2"));
        QCOMPARE(fake.log[0].colslot, 4);
    }

    // With rc 9993 the fake appends D1 yet returns 0, so only the head "(all)" may remain. With
    // the runner cleared the routine still returns 0 and applies the head; here appendhead keeps
    // old.
    void failed_request_keeps_head_only()
    {
        fake.answers[mylist_domains_sql()] = {{"D1"}};
        fake.rc = 9993;
        QStringList l{"old"};
        QCOMPARE(mylist_domains(l, "(all)"), 0);
        QCOMPARE(l, QStringList{"(all)"});
        setlookuprunner({});
        l = {"old"};
        QCOMPARE(mylist_domains(l, appendhead), 0);
        QCOMPARE(l, QStringList{"old"});
    }

    // These routines choose their own head rule, whatever the caller passes or omits.
    void fixed_heads()
    {
        fake.answers[mylist_containers_sql()] = {{"C1"}};
        fake.answers[*mylist_clientscheds_sql("D1")] = {{"S1"}};
        QStringList l{"old"};
        mylist_containers(l, " ");
        QCOMPARE(l, (QStringList{"old", "C1"}));  // always appends
        l = {"old"};
        mylist_clientscheds(l, "D1");
        QCOMPARE(l, QStringList{"S1"});  // head always empty
    }

    // A list built from two statements sends both and concatenates their rows in statement order;
    // the count is the total, 1 + 2 = 3 for movers. The vfs call passes an empty head, so the
    // movers entries are cleared before /vfs and /home are added.
    void two_statement_lists()
    {
        fake.answers[mylist_movers_sql().at(0)] = {{"SRV1"}};
        fake.answers[mylist_movers_sql().at(1)] = {{"MOVER1"}, {"MOVER2"}};
        QStringList l{"old"};
        QCOMPARE(mylist_movers(l, " "), 3);
        QCOMPARE(l, (QStringList{" ", "SRV1", "MOVER1", "MOVER2"}));
        const QStringList vfs = *mylist_vfsfilespaces_sql("N1");
        fake.answers[vfs.at(0)] = {{"/vfs"}};
        fake.answers[vfs.at(1)] = {{"/home"}};
        QCOMPARE(mylist_vfsfilespaces(l, {}, "N1"), 2);
        QCOMPARE(l, (QStringList{"/vfs", "/home"}));
    }

    // A filter containing a newline is refused before any request is made: the head is applied,
    // the fake logs nothing, and exactly one Error message goes through the prompter.
    void refused_filter_sends_nothing()
    {
        QStringList l{"old"};
        QCOMPARE(mylist_nodes(l, " ", "A\nB"), 0);
        QCOMPARE(l, QStringList{" "});
        QVERIFY(fake.log.isEmpty());
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(prompts.shown[0].startsWith("Error|The domain name cannot be used"));
    }

    // Shows the quoting end to end: the apostrophe in O'BRIEN is doubled inside the literal that
    // the runner receives.
    void quoted_filter_reaches_server()
    {
        QStringList l;
        mylist_nodes(l, {}, "O'BRIEN");
        QCOMPARE(fake.log.size(), 1);
        QCOMPARE(fake.log[0].req.text,
                 QStringLiteral("select node_name from nodes where domain_name='O''BRIEN' order by node_name"));
    }

    // Each two-column row becomes the first cell, three blanks, then the second cell, so D1 and
    // NIGHTLY give "D1   NIGHTLY". This request carries time limit 0.
    void domscheds_entries()
    {
        fake.answers[mylist_domscheds_sql()] = {{"D1", "NIGHTLY"}, {"D2", "WEEKLY"}};
        QStringList l{"old"};
        QCOMPARE(mylist_domscheds(l, "all"), 2);
        QCOMPARE(l, (QStringList{"all", "D1   NIGHTLY", "D2   WEEKLY"}));
        QCOMPARE(fake.log[0].req.timelimit, 0);
    }

    // The proxy_agent cell "A1, A2" yields one "node (agent)" entry per agent, with the blanks
    // after the commas gone, placed after the node itself. An empty cell adds nothing, so N2
    // stands alone. The count is 2 rows, not 4 entries.
    void proxynodes_expand_agents()
    {
        fake.answers[*mylist_proxynodes_sql("D1")] = {{"N1", "A1, A2"}, {"N2", ""}};
        QStringList l;
        QCOMPARE(mylist_proxynodes(l, {}, "D1"), 2);
        QCOMPARE(l, (QStringList{"N1", "N1 (A1)", "N1 (A2)", "N2"}));
        QCOMPARE(fake.log[0].req, (tlookupreq{"S", *mylist_proxynodes_sql("D1"), 10}));
    }

    // Names and kinds fill parallel lists of equal length: the head with 0, then CLIENT, NAS and
    // SERVER with 1, 2 and 3. The OBJECTCLIENT row is left out of both lists yet still counted in
    // the returned 4.
    void nodetypes_kinds()
    {
        fake.answers[*mylist_nodetypes_sql({})] = {
            {"C1", "CLIENT"}, {"NAS1", "NAS"}, {"S1", "SERVER"}, {"O1", "OBJECTCLIENT"}};
        ttypedlist l;
        QCOMPARE(mylist_nodetypes(l, " ", {}), 4);
        QCOMPARE(l.names, (QStringList{" ", "C1", "NAS1", "S1"}));
        QCOMPARE(l.types, (QList<int>{0, 1, 2, 3}));
    }

    // The statement is the literal "B" with request field "N" and limit 20. The first row is a
    // heading and is dropped, the rest are upper-cased, yet the return value of 3 still counts the
    // heading row.
    void vms_skip_heading_row()
    {
        fake.answers["B"] = {{"VM name"}, {"vm01"}, {"Vm02"}};
        QStringList l;
        QCOMPARE(mylist_vms(l, " "), 3);
        QCOMPARE(l, (QStringList{" ", "VM01", "VM02"}));
        QCOMPARE(fake.log[0].req, (tlookupreq{"N", "B", 20}));
    }

    // The routines' default way out is the collector request layer.
    void through_the_collector()
    {
        // A loopback peer stands in for the collector. Its plan answers each decoded request with
        // rc and, on success, a two-row table body; rc is captured by reference so the second half
        // can turn it into a failure.
        tloopbackpeer peer;
        QVERIFY(peer.server.isListening());
        int rc = 0;
        peer.plan = [&rc](const tdecodedrequest &) {
            return tplan{0, rc, rc ? QByteArray() : tablebody({{"DOM_A"}, {"DOM_B"}})};
        };
        // Collector 0 is pointed at the peer's address and port, and SERVER1 with an admin and
        // password is made the current server, so the request reaches the peer and names SERVER1.
        tglobals &g = glob();
        g.curcol = 0;
        g.colarr[0].host = QStringLiteral("127.0.0.1");
        g.colarr[0].port = peer.server.serverPort();
        g.servlist = QStringList{QStringLiteral("SERVER1")};
        g.curservpos = 0;
        g.servnum = 0;
        g.curadmin = QStringLiteral("ADMIN");
        g.curpasswd = QStringLiteral("pw");
        // Reinstates the runner saved in initTestCase; cleanup clears it again afterwards.
        setlookuprunner(collector);

        QStringList l{"old"};
        QCOMPARE(mylist_nodes(l, " ", "O'BRIEN"), 2);
        QCOMPARE(l, (QStringList{" ", "DOM_A", "DOM_B"}));
        QCOMPARE(peer.seen.size(), 1);
        QCOMPARE(peer.seen[0].req.kind, 'S');
        QCOMPARE(peer.seen[0].req.server, QStringLiteral("SERVER1"));
        // The peer must receive kind 'S' and the built statement as its first parameter, so the
        // quoting survives the trip over the socket.
        QCOMPARE(peer.seen[0].req.p1, *mylist_nodes_sql("O'BRIEN"));

        // With rc 9995 the plan sends no body, and the routine gives 0 names and keeps only the
        // head.
        rc = 9995;  // unknown server: no names, the head stays
        l = QStringList{"old"};
        QCOMPARE(mylist_domains(l, "(all)"), 0);
        QCOMPARE(l, QStringList{"(all)"});
    }

    // fillmerged takes the second cell of each merged row and keeps duplicates from different
    // servers, so OWNER1 appears twice; the head " " replaces old.
    void merged_rows_of_several_servers()
    {
        tgrid g;
        g.appendrow({"SRV1", "OWNER1"});
        g.appendrow({"SRV2", "OWNER1"});
        g.appendrow({"SRV2", "OWNER2"});
        QStringList l{"old"};
        QCOMPARE(fillmerged(l, g, " "), 3);
        QCOMPARE(l, (QStringList{" ", "OWNER1", "OWNER1", "OWNER2"}));
    }
};

QTEST_GUILESS_MAIN(tst_lookuplists)
#include "tst_lookuplists.moc"
