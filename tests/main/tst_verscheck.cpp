// The version check: versioninfo.txt read, versions compared part by part,
// the report's lines for each outcome, and the refusal of anything but
// https:// addresses. The text comes from a fixture, never the network.
#include "core/globmod.h"
#include "main/verscheck.h"
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QtTest>

namespace {
class tfixture : public tversionsource
{
public:
    tfetched answer;
    QStringList asked;
    tfetched fetch(const QString &address) override
    {
        asked << address;
        return answer;
    }
};

const QString info = QStringLiteral("DD=5\r\nMM=3\r\nYY=26\r\nCOL=7.2.0.0\r\nVIEW=6.4.0.0\r\n");
const QString address = QStringLiteral("https://updates.example.org/versioninfo.txt");
}  // namespace

class tst_verscheck : public QObject
{
    Q_OBJECT
private slots:
    void parses()
    {
        const auto v = parseversioninfo(info);
        QVERIFY(v);
        QCOMPARE(v->date, QDate(2026, 3, 5));
        QCOMPARE(v->col, QStringLiteral("7.2.0.0"));
        QCOMPARE(v->view, QStringLiteral("6.4.0.0"));
        // names in any case and order, blanks around, a four-digit year
        const auto w = parseversioninfo(QStringLiteral("view = 6.5\n yy=2027\nmm=12\ndd=31\ncol=8"));
        QVERIFY(w);
        QCOMPARE(w->date, QDate(2027, 12, 31));
        QCOMPARE(w->view, QStringLiteral("6.5"));
        QCOMPARE(w->col, QStringLiteral("8"));
    }

    void malformeddate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no such day") << "DD=30\nMM=2\nYY=26\nCOL=1\nVIEW=1";
        QTest::newRow("month 13") << "DD=1\nMM=13\nYY=26\nCOL=1\nVIEW=1";
        QTest::newRow("day not a number") << "DD=first\nMM=2\nYY=26\nCOL=1\nVIEW=1";
        QTest::newRow("year missing") << "DD=1\nMM=2\nCOL=1\nVIEW=1";
        QTest::newRow("empty") << "";
        QTest::newRow("an error page") << "<html><body>404 Not Found</body></html>";
    }
    void malformeddate()
    {
        QFETCH(QString, text);
        QVERIFY(!parseversioninfo(text));
    }

    void compares_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("second part 10 below first part 2") << "1.10.0.0" << "2.0.0.0" << -1;
        QTest::newRow("second part 10 above 9 whatever follows") << "2.10.0.0" << "2.9.9.9" << 1;
        QTest::newRow("fourth part 10 above 9") << "6.3.0.10" << "6.3.0.9" << 1;
        QTest::newRow("third part beyond 9") << "6.3.12.0" << "6.4.0.0" << -1;
        QTest::newRow("equal") << "6.3.0.1" << "6.3.0.1" << 0;
        QTest::newRow("missing parts count 0") << "6.3" << "6.3.0.0" << 0;
        QTest::newRow("missing part below a set one") << "6.3" << "6.3.0.1" << -1;
        QTest::newRow("non-numeric part counts 0") << "6.3.x.1" << "6.3.0.1" << 0;
        QTest::newRow("one number is the first part") << "7" << "6.9.9.9" << 1;
        QTest::newRow("empty") << "" << "0.0.0.0" << 0;
        QTest::newRow("blanks around") << " 6.3.0.2 " << "6.3.0.1" << 1;
    }
    void compares()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(compareversions(a, b), order);
        QCOMPARE(compareversions(b, a), -order);
    }

    void noaddressnoconnection()
    {
        tfixture src;
        const tcheckresult r = checkfornew(QString(), src, {}, QStringLiteral("6.3.0.1"));
        QVERIFY(src.asked.isEmpty());
        QCOMPARE(r.lines, QStringList({"Connecting...",
                                       "No address is set for the version information (setting versioncheckurl)"}));
        QVERIFY(!r.show);
    }

    void failedfetch()
    {
        tfixture src;
        src.answer = {false, {}, QStringLiteral("Host updates.example.org not found")};
        const tcheckresult r = checkfornew(address, src, {}, QStringLiteral("6.3.0.1"));
        QCOMPARE(src.asked, QStringList{address});
        QCOMPARE(r.lines, QStringList({"Connecting...", "No connection",
                                       "Connection exception: Host updates.example.org not found"}));
        QVERIFY(!r.show);
    }

    void baddata()
    {
        tfixture src;
        src.answer = {true, QStringLiteral("DD=40\nMM=1\nYY=26\nCOL=7\nVIEW=7"), {}};
        const tcheckresult r = checkfornew(address, src, {}, QStringLiteral("6.3.0.1"));
        QCOMPARE(r.lines, QStringList({"Connecting...", "Some error in receiving data"}));
        QVERIFY(!r.show);
    }

    void fullreport()
    {
        tfixture src;
        src.answer = {true, info, {}};
        const std::vector<tcollectorversion> cols = {
            {QStringLiteral("Main site"), true, QStringLiteral("7.1.9.0")},
            {QStringLiteral("Vault"), false, {}},
            {QStringLiteral("Lab"), true, QStringLiteral("7.10.0.0")},
            {QStringLiteral("Branch"), true, {}},
        };
        const tcheckresult r = checkfornew(address, src, cols, QStringLiteral("6.4.0.0"));
        QCOMPARE(r.lines, QStringList({
                              "Connecting...",
                              "Data received",
                              "",
                              "Available version : 7.2.0.0 (5 Mar 2026)",
                              "--------------- Main site ---------------",
                              "Current version installed : 7.1.9.0",
                              "We suggest that you upgrade your collector code.",
                              "--------------- Vault ---------------",
                              "Not online and cannot be checked",
                              "--------------- Lab ---------------",
                              "Current version installed : 7.10.0.0",
                              "You have the latest level installed, there is no need to upgrade.",
                              "--------------- Branch ---------------",
                              "No connection",
                              "",
                              "Current version installed : 6.4.0.0",
                              "Available version : 6.4.0.0 (5 Mar 2026)",
                              "You have the latest level installed, there is no need to upgrade.",
                          }));
        QVERIFY(r.show);  // the main site's collector
    }

    void viewerbehind()
    {
        tfixture src;
        src.answer = {true, info, {}};
        const tcheckresult r =
            checkfornew(address, src, {{QStringLiteral("Main site"), true, QStringLiteral("7.2.0.0")}},
                        QStringLiteral("6.3.9.9"));
        QVERIFY(r.lines.contains(QStringLiteral("You have the latest level installed, there is no need to upgrade.")));
        QCOMPARE(r.lines.last(), QStringLiteral("We suggest that you upgrade your viewer code."));
        QVERIFY(r.show);
        // nothing behind: nothing to show
        const tcheckresult s = checkfornew(address, src, {{QStringLiteral("Main site"), true, QStringLiteral("7.2.0.0")}},
                                           QStringLiteral("6.4.0.0"));
        QVERIFY(!s.show);
    }

    void onlyhttps_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("http") << "http://updates.example.org/versioninfo.txt";
        QTest::newRow("ftp") << "ftp://updates.example.org/www/download/versioninfo.txt";
        QTest::newRow("a file") << "file:///etc/passwd";
        QTest::newRow("no scheme") << "updates.example.org/versioninfo.txt";
        QTest::newRow("no host") << "https:///versioninfo.txt";
    }
    void onlyhttps()
    {
        QFETCH(QString, url);
        const tfetched f = httpsversionsource(1000)->fetch(url);
        QVERIFY(!f.ok);
        QCOMPARE(f.error, QStringLiteral("only https:// addresses are accepted"));
    }

    void windowkeepstheautomaticchoice()
    {
        glob().autoverscheck = false;
        Tverscheck_f w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Version checking"));
        QVERIFY(!w.autocheck->isChecked());  // off until the user sets it
        tfixture src;
        QVERIFY(!w.check(&src));
        QVERIFY(src.asked.isEmpty());  // no address set
        QVERIFY(w.report->toPlainText().startsWith(QStringLiteral("Connecting...\nNo address is set")));
        w.autocheck->setChecked(true);
        w.accept();
        QVERIFY(glob().autoverscheck);
        glob().autoverscheck = false;
    }
};

QTEST_MAIN(tst_verscheck)
#include "tst_verscheck.moc"
