// The command dialogs' help panel: the blocks each marker gives, the
// command help text's clean-up, the line layout, and the panel itself.
#include "windows/editform.h"
#include "windows/hintbody.h"
#include "windows/hintmarkup.h"
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

using tblocks = std::vector<thintblock>;
Q_DECLARE_METATYPE(tblocks)

namespace {
const QString mark = QString(QChar(0x00A4));
const QColor black(0, 0, 0), red(255, 0, 0), green(0, 128, 0), navy(0, 0, 128);
const QString arial = QStringLiteral("Arial"), lucida = QStringLiteral("Lucida Console");

QString showblocks(const tblocks &b)
{
    QStringList out;
    for (const thintblock &x : b)
        out << QStringLiteral("[%1|%2|%3|%4|%5|%6]")
                   .arg(x.text, x.colour.name())
                   .arg(int(x.bold))
                   .arg(x.margin)
                   .arg(x.font)
                   .arg(int(x.sameline));
    return out.join(u' ');
}
}  // namespace

class tst_hintmarkup : public QObject
{
    Q_OBJECT
private slots:
    void blocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<tblocks>("want");
        QTest::newRow("plain") << "Just words." << tblocks{{"Just words.", black, false, 5, arial}};
        QTest::newRow("A: bold red word, red text at 20")
            << mark + "A Caution the volume is erased."
            << tblocks{{"Caution", red, true, 5, arial}, {"the volume is erased.", red, false, 20, arial}};
        QTest::newRow("N: the same in green")
            << mark + "N Default YES keeps it."
            << tblocks{{"Default", green, true, 5, arial}, {"YES keeps it.", green, false, 20, arial}};
        QTest::newRow("O: navy word, then black")
            << mark + "O NONE nothing is kept."
            << tblocks{{"NONE", navy, true, 5, arial}, {"nothing is kept.", black, false, 20, arial}};
        QTest::newRow("S: green word at 20, text on its line from 35")
            << mark + "S Y yes, keep it"
            << tblocks{{"Y", green, false, 20, arial}, {"yes, keep it", green, false, 35, arial, true}};
        QTest::newRow("F: the fixed font from then on")
            << "Syntax:" + mark + "F upd stg POOL" + mark + "A Note mind it"
            << tblocks{{"Syntax:", black, false, 5, arial},
                       {"upd stg POOL", black, false, 5, lucida},
                       {"Note", red, true, 5, lucida},
                       {"mind it", red, false, 20, lucida}};
        QTest::newRow("R: back to black at 5")
            << mark + "A Stop now" + mark + "R then go on"
            << tblocks{{"Stop", red, true, 5, arial}, {"now", red, false, 20, arial}, {"then go on", black, false, 5, arial}};
        QTest::newRow("the marker's third character is dropped")
            << mark + "Rxkept" << tblocks{{"kept", black, false, 5, arial}};
        QTest::newRow("text before the first marker is black")
            << "Values:\n" + mark + "S A all" + mark + "S N none"
            << tblocks{{"Values:", black, false, 5, arial},
                       {"A", green, false, 20, arial},
                       {"all", green, false, 35, arial, true},
                       {"N", green, false, 20, arial},
                       {"none", green, false, 35, arial, true}};
        QTest::newRow("a marker at the end") << "End." + mark + "A" << tblocks{{"End.", black, false, 5, arial}};
    }
    void blocks()
    {
        QFETCH(QString, text);
        QFETCH(tblocks, want);
        const tblocks got = hintblocks(text);
        QCOMPARE(showblocks(got), showblocks(want));
    }

    void detailtext()
    {
        const QString in = QStringLiteral("Storage Pool Name: DISKPOOL\r\n\r\n   \nANS8002I Highest return code was 0.\n"
                                          "Pool Type: Primary\nANS8000I Server command: 'q stg'\n");
        QCOMPARE(hintdetailtext(in), QStringLiteral("Storage Pool Name: DISKPOOL\nPool Type: Primary"));
    }

    void plaintextdropsthemarkers()
    {
        QCOMPARE(hintplaintext(mark + "A Caution here" + mark + "R more"), QStringLiteral("Caution heremore"));
    }

    void layoutstacksblocks()
    {
        const tblocks b = hintblocks(mark + "A Caution text one" + mark + "S Y yes" + mark + "R last");
        int height = 0;
        const auto lines = hintlayout(b, 400, &height);
        QCOMPARE(int(lines.size()), 5);
        // each block below the one before, at its margin
        QCOMPARE(lines[0].at.x(), 5.0);
        QCOMPARE(lines[1].at.x(), 20.0);
        QVERIFY(lines[1].at.y() > lines[0].at.y());
        QCOMPARE(lines[2].at.x(), 20.0);
        QVERIFY(lines[2].at.y() > lines[1].at.y());
        // the "S" text shares the word's line, from 35 at the least
        QCOMPARE(lines[3].at.y(), lines[2].at.y());
        QVERIFY(lines[3].at.x() >= 35.0);
        QCOMPARE(lines[4].at.x(), 5.0);
        QVERIFY(lines[4].at.y() > lines[3].at.y());
        QVERIFY(height > lines[4].at.y());
    }

    void layoutwraps()
    {
        const QString words = QStringLiteral("word ").repeated(60);
        const auto lines = hintlayout({{words, black, false, 20, arial}}, 200);
        QVERIFY(lines.size() > 3);
        for (const tplacedline &l : lines) QCOMPARE(l.at.x(), 20.0);
    }

    void panelshowsandscrolls()
    {
        Thintdisp_f p;
        p.resize(260, 120);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        p.showtext(QStringLiteral("Threshold"), mark + "A Caution " + QStringLiteral("long text ").repeated(80));
        QCOMPARE(p.heading->text(), QStringLiteral("Threshold"));
        QCOMPARE(int(p.body->blocks().size()), 2);
        QVERIFY(p.body->toPlainText().startsWith(QStringLiteral("Caution long")));
        QScrollBar *sb = p.body->verticalScrollBar();
        QVERIFY(sb->maximum() > 20);
        QCOMPARE(sb->value(), 0);
        const QPoint at(20, 20);
        QWheelEvent down(at, p.body->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(p.body->viewport(), &down);
        QCOMPARE(sb->value(), 10);
        QApplication::sendEvent(p.body->viewport(), &down);
        QCOMPARE(sb->value(), 20);
        // a new text starts at the top again
        p.showdetail(QString(), QStringLiteral("Name: X\n\nANS8001I Return code 0.\nType: Y"));
        QCOMPARE(sb->value(), 0);
        QCOMPARE(p.body->toPlainText(), QStringLiteral("Name: X\nType: Y"));
        QCOMPARE(p.body->blocks().front().font, lucida);
        p.clear();
        QVERIFY(p.heading->text().isEmpty());
        QVERIFY(p.body->blocks().empty());
        QVERIFY(p.grab().width() > 0);  // paints
    }
};

QTEST_MAIN(tst_hintmarkup)
#include "tst_hintmarkup.moc"
