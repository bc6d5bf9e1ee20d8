// "Node owner groups": the collector's owners.txt read and written back, the
// checks before a group is saved and which nodes a group holds.
#include "catalogue/special/nodeowners.h"
#include <QtTest>

class tst_nodeowners : public QObject
{
    Q_OBJECT
private slots:
    void roundtrip()
    {
        // The fields are title, receivers, flags, rule and values, split at "|". Receivers and
        // values are comma lists.
        const QString text = QStringLiteral("Web team|web@example.org,ops@example.org|1111|Prefix|WEB,WWW\n"
                                            "Databases|dba@example.org|1010|Nodes|DB01,DB02\n"
                                            "\n"
                                            "broken line without fields\n"
                                            "AIX owners|aix@example.org|0001|Platform|AIX\n");
        const QList<townergroup> g = parseowners(text);
        // The blank line and the line without fields are dropped, so five lines give three groups.
        QCOMPARE(g.size(), 3);
        QCOMPARE(g[0].title, QStringLiteral("Web team"));
        QCOMPARE(g[0].receivers, (QStringList{"web@example.org", "ops@example.org"}));
        QCOMPARE(g[0].flags, QStringLiteral("1111"));
        QCOMPARE(g[0].rule, QStringLiteral("Prefix"));
        QCOMPARE(g[1].values, (QStringList{"DB01", "DB02"}));
        // Writing the groups out and parsing the text again must give back equal groups.
        QCOMPARE(parseowners(writeowners(g)), g);
    }

    void fault_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("fault");
        QTest::newRow("fine") << "T|a@b.c|1111|Nodes|N1" << "";
        QTest::newRow("no receiver") << "T||1111|Nodes|N1" << "You must define at least one receiver for the group";
        QTest::newRow("no node") << "T|a@b.c|1111|Nodes|" << "You must define at least one node for the group";
        QTest::newRow("no platform") << "T|a@b.c|1111|Platform|" << "You must select a platform";
        QTest::newRow("not an address") << "T|nobody|1111|Nodes|N1" << "nobody is not a mail address";
    }
    void fault()
    {
        QFETCH(QString, line);
        QFETCH(QString, fault);
        // Each line holds one group. An empty fault means the group may be saved.
        const QList<townergroup> g = parseowners(line);
        QCOMPARE(g.size(), 1);
        QCOMPARE(ownergroupfault(g[0]), fault);
        townergroup untitled = g[0];
        untitled.title.clear();
        // Clearing the title brings up the title message whatever else is wrong, so the title is
        // checked before the other fields.
        QCOMPARE(ownergroupfault(untitled), QStringLiteral("You must have a title for the group"));
        townergroup marked = g[0];
        marked.title = QStringLiteral("A|B");
        // A title holding "|" would split into extra fields once written, so a group that is
        // otherwise fine is refused with it.
        if (fault.isEmpty()) QVERIFY(!ownergroupfault(marked).isEmpty());
    }

    void holds()
    {
        const auto g = parseowners(QStringLiteral("P|a@b.c|1111|Prefix|WEB\nQ|a@b.c|1111|Postfix|_DB\n"
                                                  "R|a@b.c|1111|Domain|SERVERS\nS|a@b.c|1111|Platform|AIX"));
        // Prefix matches at the start of the name in any letter case, so "web01" passes. "XWEB01"
        // fails because WEB is not at the start.
        QVERIFY(ownergroupholds(g[0], QStringLiteral("web01"), {}, {}));
        QVERIFY(!ownergroupholds(g[0], QStringLiteral("XWEB01"), {}, {}));
        // Postfix matches at the end of the name.
        QVERIFY(ownergroupholds(g[1], QStringLiteral("SAP_DB"), {}, {}));
        // Domain rules test the third argument and platform rules test the fourth, not the node
        // name.
        QVERIFY(ownergroupholds(g[2], QStringLiteral("X"), QStringLiteral("SERVERS"), {}));
        QVERIFY(ownergroupholds(g[3], QStringLiteral("X"), {}, QStringLiteral("AIX")));
        QVERIFY(!ownergroupholds(g[3], QStringLiteral("X"), {}, QStringLiteral("Linux")));
    }
};

QTEST_GUILESS_MAIN(tst_nodeowners)
#include "tst_nodeowners.moc"
