// The node and VM selection dialogs against the demo collector: the modes
// and their messages, applying a stored selection, and save, load and delete
// of named selections on the collector.
#include "common/democollector.h"
#include "core/nodeselection.h"
#include "core/prompts.h"
#include "windows/comboframe.h"
#include "windows/nodeselfull.h"
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Records the text of every message box and question. question answers with answer, which each
// test may set.
class scriptedprompter : public tprompter
{
public:
    QStringList boxes, questions;
    bool answer = true;
    void msgbox(const QString &text, const QString &) override { boxes << text; }
    bool question(const QString &text, const QString &) override
    {
        questions << text;
        return answer;
    }
};
}  // namespace

class tst_nodeselfull : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    scriptedprompter prompts;
    QString server;

private slots:
    // The tests below need the demo server VEGA among those the logon returns.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&prompts);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        const QStringList servers = collector.viewerlogon(home.path());
        QVERIFY(servers.contains(QStringLiteral("VEGA")));
        server = QStringLiteral("VEGA");
    }
    void cleanupTestCase()
    {
        setprompter(nullptr);
        // Resets the name picker to an empty function so the lambdas set here do not outlive the
        // test.
        Tselfull::setpicker({});
    }
    // Runs before each test. It clears the records, answers yes, and puts the global selection
    // back to all nodes, so a refused collect can be seen to leave "A,dummy".
    void init()
    {
        prompts.boxes.clear();
        prompts.questions.clear();
        prompts.answer = true;
        nodeselection() = {QStringLiteral("A,dummy"), QStringLiteral("All nodes")};
    }

    // The modes as the dialog collects them, with the three refusals.
    void collect_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selection");    // "" refused
        QTest::addColumn<QString>("description");  // or the message
        // The selection text is the mode letter, a comma and the text. "All" carries "dummy" in
        // place of the text.
        QTest::newRow("all") << "A"
                             << ""
                             << "A,dummy"
                             << "All nodes";
        QTest::newRow("prefix") << "E"
                                << "DB"
                                << "E,DB"
                                << "Nodes prefixed by DB";
        QTest::newRow("postfix") << "O"
                                 << "_SQL"
                                 << "O,_SQL"
                                 << "Nodes postfixed by _SQL";
        // An empty prefix is refused with a message that covers prefix and postfix alike.
        QTest::newRow("prefix empty") << "E"
                                      << ""
                                      << ""
                                      << "You need to specify the prefix or postfix string";
        QTest::newRow("specific, none ticked") << "S"
                                               << ""
                                               << ""
                                               << "You need to specify at least one node";
    }
    void collect()
    {
        QFETCH(QString, mode);
        QFETCH(QString, text);
        QFETCH(QString, selection);
        QFETCH(QString, description);
        Tnodeselfull_f d(server, 0);
        d.localformshow();
        // A mode letter other than A, E or O selects the specific-nodes button.
        QRadioButton *b = mode == u"A"   ? d.rball
                          : mode == u"E" ? d.rbprefix
                          : mode == u"O" ? d.rbpostfix
                                         : d.rbspecific;
        b->setChecked(true);
        d.prepostfix->setText(text);
        // The result is true only when a selection was collected. On refusal exactly one message
        // box is shown.
        QCOMPARE(d.closeifcollected(), !selection.isEmpty());
        if (selection.isEmpty()) {
            QCOMPARE(prompts.boxes, QStringList{description});
            QCOMPARE(nodeselection().text, QStringLiteral("A,dummy"));  // unchanged, still open
        } else {
            QCOMPARE(nodeselection().text, selection);
            QCOMPARE(nodeselection().description, description);
        }
    }

    void specificnodesfromtheserver()
    {
        Tnodeselfull_f d(server, 0);
        d.localformshow();
        QVERIFY(d.listspecific->count() > 2);
        QVERIFY(d.listdomain->count() > 0 && d.listplatform->count() > 0);
        const QString first = d.listspecific->item(0), second = d.listspecific->item(1);
        // a stored selection naming a node that is gone ticks only the ones still there
        d.applyselectionstring(QStringLiteral("S,") + first + QStringLiteral(",GONE_NODE,") + second);
        QVERIFY(d.rbspecific->isChecked());
        QCOMPARE(d.listspecific->checkcount, 2);
        QVERIFY(d.closeifcollected());
        // The stored text keeps only the ticked nodes, and the description counts them.
        QCOMPARE(nodeselection().text, QStringLiteral("S,") + first + u',' + second);
        QCOMPARE(nodeselection().description, QStringLiteral("2 specific nodes"));
    }

    void domainchoice()
    {
        Tnodeselfull_f d(server, 0);
        d.localformshow();
        // Takes the last domain in the list and applies it as a "D," selection.
        const QString domain = d.listdomain->itemText(d.listdomain->count() - 1);
        d.applyselectionstring(QStringLiteral("D,") + domain);
        QVERIFY(d.rbdomain->isChecked());
        QCOMPARE(d.listdomain->currentText(), domain);
        QVERIFY(d.closeifcollected());
        QCOMPARE(nodeselection().description, QStringLiteral("Nodes in domain ") + domain);
    }

    void storedselections()
    {
        QString name = QStringLiteral("Nightly DB");
        // The picker lambda stands in for the name dialog, so saveas and load take name without
        // asking. name is captured by reference, so later changes to it are seen.
        Tselfull::setpicker([&name](int, const QStringList &, const QString &) { return name; });
        Tnodeselfull_f d(server, 0);
        d.localformshow();
        d.rbprefix->setChecked(true);
        d.prepostfix->setText(QStringLiteral("DB"));
        d.saveas();
        // No message box means the save went through.
        QCOMPARE(prompts.boxes, QStringList());
        // loaded into a fresh dialog
        Tnodeselfull_f e(server, 0);
        e.localformshow();
        QVERIFY(e.rball->isChecked());
        e.load();
        // Loading sets the radio buttons and the text, and it also sets the global selection.
        QVERIFY(e.rbprefix->isChecked());
        QCOMPARE(e.prepostfix->text(), QStringLiteral("DB"));
        QCOMPARE(nodeselection().text, QStringLiteral("E,DB"));
        // a VM dialog does not see it
        QStringList vmnames;
        // This picker records the names it is offered. The VM dialog's list must not include the
        // node selection.
        Tselfull::setpicker([&vmnames, &name](int, const QStringList &names, const QString &) {
            vmnames = names;
            return name;
        });
        Tvmselfull_f v(server, 0);
        v.load();
        QVERIFY(!vmnames.contains(name));
        // delete asks, names the kind, and a no keeps it
        Tselfull::setpicker([&name](int, const QStringList &, const QString &) { return name; });
        // On a no, remove asks exactly once, names the kind and the name, and keeps the selection.
        // A load then raises no box.
        prompts.answer = false;
        e.remove();
        QCOMPARE(prompts.questions.size(), 1);
        QVERIFY(prompts.questions.first().contains(QStringLiteral("node selection Nightly DB")));
        prompts.boxes.clear();
        e.load();
        QCOMPARE(prompts.boxes, QStringList());  // still there
        prompts.answer = true;
        // On a yes the selection is removed, so the next load raises one message box.
        e.remove();
        prompts.boxes.clear();
        e.load();
        QCOMPARE(prompts.boxes.size(), 1);  // it is gone
    }

    void hostilenamerefused()
    {
        // A name with "../" path steps is refused with the invalid filename message. No name
        // offered afterwards contains "etc".
        Tselfull::setpicker([](int, const QStringList &, const QString &) { return QStringLiteral("../../etc/x"); });
        QStringList listed;
        Tnodeselfull_f d(server, 0);
        d.localformshow();
        d.saveas();
        QCOMPARE(prompts.boxes, QStringList{QStringLiteral("Sorry, this is not a valid filename")});
        Tselfull::setpicker([&listed](int, const QStringList &names, const QString &) {
            listed = names;
            return QString();
        });
        d.load();
        QVERIFY(!listed.join(u' ').contains(QStringLiteral("etc")));
    }
};

QTEST_MAIN(tst_nodeselfull)
#include "tst_nodeselfull.moc"
