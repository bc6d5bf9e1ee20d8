// "Database Explorer": what its command line lets through, the selects its
// lists build, and the window against the demonstration site.
#include "catalogue/special/dbexpl.h"
#include "catalogue/tablewindow.h"
#include "common/democollector.h"
#include "common/recording.h"
#include "windows/headgrid.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The refusal check returns this exact text for both redirection and password commands; the window
// test expects it after "Error|" in the recorded box.
const QString refused = QStringLiteral("You are not allowed to use commands with redirection in them, sorry");
}

// All slots share one demo collector, one recording prompter and one server list, which
// initTestCase fills before any other slot runs.
class tst_dbexpl : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Started once in initTestCase; window also runs its own selects on it to get the row counts
    // the grid must show.
    tdemocollector collector;
    // Records each message box as a "kind|text" string instead of showing it.
    recordingprompter boxes;
    // window_data indexes entries 0 to 3, so at least four servers are required.
    QStringList servers;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Installed before the collector starts so any box shown during logon is recorded;
        // cleanupTestCase resets it to nullptr so nothing keeps pointing at this member after the
        // tests.
        setprompter(&boxes);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        QVERIFY(servers.size() >= 4);
    }
    void cleanupTestCase() { setprompter(nullptr); }
    // Clearing before every slot means each comparison of boxes sees only what that test produced.
    void init() { boxes.boxes.clear(); }

    // What may be sent; refused texts give their reason, the rest nothing.
    void refusal_data()
    {
        QTest::addColumn<QString>("text");
        const QString oneline = QStringLiteral("Only one line can be sent at a time");
        QTest::addColumn<QString>("why");
        // output redirected to a file on the collector's machine
        QTest::newRow("q no > file") << "q no > /tmp/nodes.txt" << refused;
        QTest::newRow("q no >> file") << "q node >> nodes.txt" << refused;
        QTest::newRow("select > file") << "select * from nodes > out.txt" << refused;
        // The check still refuses when no blank follows >, as in the next row, where nothing at
        // all comes after it.
        QTest::newRow("> without blank after") << "q actlog >x.txt" << refused;
        QTest::newRow("> at the end") << "q no >" << refused;
        // The expected result is the one-line message, not the redirection one, so a tab here is
        // reported as a line problem.
        QTest::newRow("tab before >") << "q no\t> x" << oneline;
        // passwords
        QTest::newRow("register node") << "reg node N1 secret dom=STANDARD" << refused;
        // Upper-case command words are refused just like the lower-case forms in the other rows.
        QTest::newRow("register admin") << "REGISTER ADMIN ZED pass123" << refused;
        QTest::newRow("register license") << "reg lic file=x.lic" << refused;
        QTest::newRow("update admin") << "upd admin ADMIN newpass" << refused;
        // The abbreviated "UPD A" is caught like the full "upd admin".
        QTest::newRow("update admin short") << "UPD A ADMIN newpass" << refused;
        QTest::newRow("update node") << "update node N1 newpass" << refused;
        QTest::newRow("update server") << "upd server LYRA pa=x" << refused;
        QTest::newRow("set serverpassword") << "set serverpa secret" << refused;
        QTest::newRow("define server") << "def server X serverpa=pw hla=h lla=1500" << refused;
        QTest::newRow("password keyword") << "def devc CLOUD devt=cloud password=pw" << refused;
        // The password keyword is caught in any command and in upper case as well.
        QTest::newRow("pa keyword") << "def server X PA=pw" << refused;
        QTest::newRow("set ldappassword") << "set ldappassword secret" << refused;
        QTest::newRow("two lines") << "q status\nupd admin a b" << oneline;
        // Text made only of blanks gets its own message rather than an empty reason.
        QTest::newRow("empty") << "   " << QStringLiteral("Enter a select statement or a command first");
        // what the window is for
        QTest::newRow("select") << "select node_name,domain_name from nodes" << QString();
        // Here > directly follows a column name with no blank before it, unlike every refused
        // redirection row, and it passes.
        QTest::newRow("select comparison") << "select volume_name from volumes where pct_utilized>50" << QString();
        // The words reg and update as column names or quoted values do not set off the register
        // and update refusals.
        QTest::newRow("select reg column") << "select node_name,reg_admin from nodes where reg_admin='ADMIN'" << QString();
        QTest::newRow("select update column") << "select * from summary where activity='UPDATE'" << QString();
        QTest::newRow("catalogue tables") << "select tabname from tables where tabschema='TSMDB1'" << QString();
        QTest::newRow("catalogue columns") << "select colname,typename from columns where tabname='NODES'" << QString();
        QTest::newRow("query") << "q status" << QString();
        QTest::newRow("update stgpool") << "upd stg BACKUPPOOL hi=90" << QString();
        QTest::newRow("update nodegroup") << "upd nodegroup G1 desc=x" << QString();
        // "upd servergr" passes although "upd server" is refused, so the server match does not
        // swallow longer object names.
        QTest::newRow("update servergroup") << "upd servergr G desc=x" << QString();
        // Setting an option that carries no password passes.
        QTest::newRow("set actlogretention") << "set actlogretention 30" << QString();
    }
    void refusal()
    {
        QFETCH(QString, text);
        QFETCH(QString, why);
        QCOMPARE(dbexplrefusal(text), why);
    }

    void numeric_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("number");
        QTest::newRow("INTEGER") << "INTEGER" << true;
        QTest::newRow("SMALLINT") << "SMALLINT" << true;
        QTest::newRow("DECIMAL") << "DECIMAL" << true;
        QTest::newRow("BIGINT") << "BIGINT" << true;
        QTest::newRow("VARCHAR") << "VARCHAR" << false;
        QTest::newRow("TIMESTAMP") << "TIMESTAMP" << false;
    }
    void numeric()
    {
        QFETCH(QString, type);
        QFETCH(bool, number);
        // Integer and decimal column types count as numbers, while character and timestamp types
        // do not.
        QCOMPARE(numerictype(type), number);
    }

    void selects()
    {
        QString why;
        // Ticked columns are joined by commas with no blanks after "select". An empty column list
        // yields nothing and sets why, and a table name or a column entry that is not a plain name
        // yields nothing either.
        QCOMPARE(*dataselect(QStringLiteral("NODES"), {QStringLiteral("NODE_NAME"), QStringLiteral("LOCKED")}),
                 QStringLiteral("select NODE_NAME,LOCKED from NODES"));
        QVERIFY(!dataselect(QStringLiteral("NODES"), {}, &why));
        QCOMPARE(why, QStringLiteral("You must select at least one column"));
        QVERIFY(!dataselect(QStringLiteral("NODES x; upd"), {QStringLiteral("NODE_NAME")}));
        QVERIFY(!dataselect(QStringLiteral("NODES"), {QStringLiteral("1 from admins --")}));
        QCOMPARE(*columnsquery(QStringLiteral("NODES")),
                 QStringLiteral("select distinct colname,typename from columns where tabname='NODES' order by colname"));
        // A quote inside the table name is doubled inside the single-quoted literal.
        QCOMPARE(*columnsquery(QStringLiteral("A'B")),
                 QStringLiteral("select distinct colname,typename from columns where tabname='A''B' order by colname"));
        // Titles are split at commas outside parentheses, so the comma inside substr stays in its
        // title; blanks after commas and a leading distinct are dropped, and * gives no titles.
        QCOMPARE(selecttitles(QStringLiteral("select node_name, count(*),substr(a,1,2) from nodes")),
                 (QStringList{"node_name", "count(*)", "substr(a,1,2)"}));
        QCOMPARE(selecttitles(QStringLiteral("select distinct colname,typename from columns")),
                 (QStringList{"colname", "typename"}));
        QVERIFY(selecttitles(QStringLiteral("select * from nodes")).isEmpty());
    }

    // Every demo server answers the catalogue queries; the window lists the
    // tables and a table's columns with their types and fetches the ticked ones.
    void window_data()
    {
        QTest::addColumn<int>("which");
        // One row for each of the first four servers from logon.
        for (int i = 0; i < 4; ++i) QTest::newRow(qPrintable(QString::number(i))) << i;
    }
    void window()
    {
        QFETCH(int, which);
        const QString serv = servers.at(which);
        // The unique_ptr destroys the window at the end of each row.
        std::unique_ptr<QWidget> w(opentablewindow(69, 0, serv));
        QVERIFY(w);
        auto *tables = w->findChild<QListWidget *>(QStringLiteral("tables"));
        auto *columns = w->findChild<QListWidget *>(QStringLiteral("columns"));
        QVERIFY(tables && columns);
        QVERIFY(!tables->findItems(QStringLiteral("NODES"), Qt::MatchExactly).isEmpty());
        QVERIFY(!tables->findItems(QStringLiteral("ACTLOG"), Qt::MatchExactly).isEmpty());
        // Making NODES current fills the columns list, with each entry shown as the name, two
        // blanks and the type in parentheses.
        tables->setCurrentItem(tables->findItems(QStringLiteral("NODES"), Qt::MatchExactly).first());
        QVERIFY(!columns->findItems(QStringLiteral("NODE_NAME  (VARCHAR)"), Qt::MatchExactly).isEmpty());
        QVERIFY(!columns->findItems(QStringLiteral("PASSEXP  (INTEGER)"), Qt::MatchExactly).isEmpty());

        // Returns the first push button whose text matches exactly, or nullptr when none does.
        auto button = [&w](const char *text) {
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->text() == QLatin1String(text)) return b;
            return static_cast<QPushButton *>(nullptr);
        };
        button("Deselect all")->click();
        // With no column ticked, fetching must only raise the error box.
        button("Get all data")->click();
        QCOMPARE(boxes.boxes, QStringList{QStringLiteral("Error|You must select at least one column")});
        button("Select all")->click();
        for (int i = 0; i < columns->count(); ++i) QCOMPARE(columns->item(i)->checkState(), Qt::Checked);
        // The grid must then hold one row per node; the expected count comes from running a select
        // of the same table on the collector directly.
        button("Get all data")->click();
        auto *hg = w->findChild<Theadgrid_f *>();
        const int nodes = collector.run(serv, QStringLiteral("select node_name from nodes")).size();
        QVERIFY(nodes > 0);
        QCOMPARE(hg->model()->visiblerows(), nodes);
        // Only the third server's window is saved as an image.
        if (which == 2) saveshot(w.get(), QStringLiteral("dbexpl.png"));

        // a redirected command is refused before anything is sent
        auto *line = w->findChild<QLineEdit *>(QStringLiteral("cmdline"));
        boxes.boxes.clear();
        line->setText(QStringLiteral("q node > nodes.txt"));
        // The redirected command is stopped before sending: the error box is recorded and the grid
        // keeps the node rows from before.
        button("Execute")->click();
        QCOMPARE(boxes.boxes, QStringList{QStringLiteral("Error|") + refused});
        QCOMPARE(hg->model()->visiblerows(), nodes);
        line->setText(QStringLiteral("select admin_name from admins"));
        button("Execute")->click();
        // A plain select typed into the command line replaces the grid, and its row count must
        // match the same select run directly, with a filled first cell.
        QCOMPARE(hg->model()->visiblerows(),
                 collector.run(serv, QStringLiteral("select admin_name from admins")).size());
        QCOMPARE(hg->model()->rawtext(0, 0).isEmpty(), false);
    }
};

QTEST_MAIN(tst_dbexpl)
#include "tst_dbexpl.moc"
