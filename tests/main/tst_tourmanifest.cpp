// The tour's manifest: its header and columns, how an opening is judged, and
// that "not implemented" is recognised by the very text startwindow shows.
#include "app/manifest.h"
#include "core/prompts.h"
#include "main/startwindow.h"
#include <QtTest>

namespace {
class trecording : public tprompter
{
public:
    QStringList texts, captions;
    void msgbox(const QString &text, const QString &caption) override
    {
        texts << text;
        captions << caption;
    }
    bool question(const QString &, const QString &) override { return false; }
};
}  // namespace

class tst_tourmanifest : public QObject
{
    Q_OBJECT
private slots:
    void header()
    {
        QCOMPARE(manifestheader(), QStringLiteral("kind\tid\tclass\tcaption\tserver\tstate\trows\tms\tscreenshot"));
    }

    void lines_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("rows");  // -1: not a table
        QTest::addColumn<QString>("line");
        QTest::newRow("table")
            << QStringLiteral("built") << 3
            << QStringLiteral("window\t9\tTsessions_f\tSessions running\tALTAIR\tbuilt\t3\t42\tinv_0009_altair.png");
        QTest::newRow("empty table")
            << QStringLiteral("built") << 0
            << QStringLiteral("window\t9\tTsessions_f\tSessions running\tALTAIR\tbuilt\t0\t42\tinv_0009_altair.png");
        QTest::newRow("not a table")
            << QStringLiteral("not implemented") << -1
            << QStringLiteral(
                   "window\t9\tTsessions_f\tSessions running\tALTAIR\tnot implemented\t\t42\tinv_0009_altair.png");
        // a message spanning lines or holding a tab stays in its column
        QTest::newRow("multi-line message")
            << QStringLiteral("refused: first line\nsecond\tpart\r\n") << -1
            << QStringLiteral("window\t9\tTsessions_f\tSessions running\tALTAIR\trefused: first line second "
                              "part\t\t42\tinv_0009_altair.png");
    }
    void lines()
    {
        QFETCH(QString, state);
        QFETCH(int, rows);
        QFETCH(QString, line);
        tmanifestrow r;
        r.kind = QStringLiteral("window");
        r.id = 9;
        r.cls = QStringLiteral("Tsessions_f");
        r.caption = QStringLiteral("Sessions running");
        r.server = QStringLiteral("ALTAIR");
        r.state = state;
        if (rows >= 0) r.rows = rows;
        r.ms = 42;
        r.screenshot = QStringLiteral("inv_0009_altair.png");
        const QString got = manifestline(r);
        QCOMPARE(got, line);
        QCOMPARE(got.count(u'\t'), 8);
    }

    void states_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("state");
        QTest::newRow("built") << true << true << QStringList() << QStringLiteral("built");
        QTest::newRow("not implemented") << false << false
                                         << QStringList{QStringLiteral("This function has not been implemented")}
                                         << QStringLiteral("not implemented");
        QTest::newRow("version refused")
            << false << false
            << QStringList{QStringLiteral("You need at least version 8.1.3 of ISP for this function to work")}
            << QStringLiteral("refused: You need at least version 8.1.3 of ISP for this function to work");
        QTest::newRow("os390 refused") << false << false
                                       << QStringList{QStringLiteral("This function does not work for OS/390 servers")}
                                       << QStringLiteral("refused: This function does not work for OS/390 servers");
        QTest::newRow("silent") << false << false << QStringList()
                                << QStringLiteral("failed: nothing opened and nothing said");
        QTest::newRow("box while building")
            << true << true
            << QStringList{QStringLiteral("ANR2034E SELECT: No match found using this criteria."), QStringLiteral("x")}
            << QStringLiteral("failed: ANR2034E SELECT: No match found using this criteria. / x");
        QTest::newRow("never shown") << true << false << QStringList()
                                     << QStringLiteral("failed: no content shown in time");
    }
    void states()
    {
        QFETCH(bool, opened);
        QFETCH(bool, shown);
        QFETCH(QStringList, messages);
        QFETCH(QString, state);
        topening o;
        o.opened = opened;
        o.shown = shown;
        o.messages = messages;
        QCOMPARE(openingstate(o), state);
    }

    // The tour tells "not implemented" from a refusal by this text.
    void notimplementedanswer()
    {
        trecording rec;
        tprompter *before = setprompter(&rec);
        notimplemented();
        setprompter(before);
        QCOMPARE(rec.texts, QStringList{QStringLiteral("This function has not been implemented")});
        QCOMPARE(rec.texts.value(0), notimplementedtext);
    }
};

QTEST_GUILESS_MAIN(tst_tourmanifest)
#include "tst_tourmanifest.moc"
