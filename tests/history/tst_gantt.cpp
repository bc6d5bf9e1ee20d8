// The Gantt frame: overlapping bars on continuation rows, references, clicks
// on bars, the expanded mode and its refused save.
#include "common/recording.h"
#include "core/prompts.h"
#include "history/mygant.h"
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Times are day numbers with a fraction for the time of day, so the span runs from day0 to day0 +
// 1 and hour is one twenty-fourth of a day.
constexpr double day0 = 45000;  // the span: one day from midnight
constexpr double hour = 1.0 / 24;
}  // namespace

class tst_gantt : public QObject
{
    Q_OBJECT
    recordingprompter asker;

private slots:
    // Message boxes go to the recording prompter for the whole test case; it is unset again after
    // the last test.
    void initTestCase() { setprompter(&asker); }
    void cleanupTestCase() { setprompter(nullptr); }

    void overlappingBarsContinue()
    {
        Tmygant_f g;
        g.init(day0, day0 + 1);
        QString r1, r2, r3, r4;
        // Trace: the two 2h–4h bars collide, so the second moves to continuation row DRIVE1¤¤¤1 as
        // index 0 there. The 4h–5h bar only touches the first bar's end and joins DRIVE1 as index
        // 1. The 3h–6h bar overlaps both rows and opens a third, ¤¤¤2, which gives three rows.
        g.add(QStringLiteral("DRIVE1"), Qt::green, day0 + 2 * hour, day0 + 4 * hour, 7, r1);
        g.add(QStringLiteral("DRIVE1"), Qt::green, day0 + 2 * hour, day0 + 4 * hour, 8, r2);  // the same again
        g.add(QStringLiteral("DRIVE1"), Qt::green, day0 + 4 * hour, day0 + 5 * hour, 9, r3);  // touches only
        g.add(QStringLiteral("DRIVE1"), Qt::green, day0 + 3 * hour, day0 + 6 * hour, 10, r4);
        QCOMPARE(r1, QStringLiteral("DRIVE1???0"));
        QCOMPARE(r2, QStringLiteral("DRIVE1\u00A4\u00A4\u00A41???0"));
        QCOMPARE(r3, QStringLiteral("DRIVE1???1"));
        QCOMPARE(r4, QStringLiteral("DRIVE1\u00A4\u00A4\u00A42???0"));
        QCOMPARE(int(g.lines.size()), 3);
        // setbarcolor finds the bar by its reference, so recolouring r2 changes the bar on the
        // continuation row and not the one on DRIVE1.
        g.setbarcolor(r2, Qt::red);
        QCOMPARE(g.lines[QStringLiteral("DRIVE1\u00A4\u00A4\u00A41")][0].color, QColor(Qt::red));
    }

    void barsClippedToTheSpan()
    {
        Tmygant_f g;
        g.init(day0, day0 + 1);
        QString ref;
        // A bar wholly before the span is dropped: the reference stays empty and no row is made.
        g.add(QStringLiteral("A"), Qt::blue, day0 - 1, day0 - 0.5, 1, ref);
        QVERIFY(ref.isEmpty());
        QVERIFY(g.lines.empty());
        // A bar that straddles the span start is kept, with its start clipped to day0.
        g.add(QStringLiteral("A"), Qt::blue, day0 - 1, day0 + hour, 1, ref);
        QCOMPARE(ref, QStringLiteral("A???0"));
        QCOMPARE(g.lines[QStringLiteral("A")][0].start, day0);
    }

    void clickOnABar()
    {
        Tmygant_f g;
        g.resize(800, 300);
        g.show();
        g.init(day0, day0 + 1);
        QString ref;
        g.add(QStringLiteral("A"), Qt::blue, day0 + 6 * hour, day0 + 12 * hour, 41, ref);
        g.add(QStringLiteral("B"), Qt::blue, day0 + 12 * hour, day0 + 18 * hour, 42, ref);
        // The second B bar (14h–20h) overlaps the first (12h–18h), so it lands on a continuation
        // row and lines["B"][0] stays the 12h–18h bar with item 42.
        g.add(QStringLiteral("B"), QColor(0x80, 0xFF, 0x80), day0 + 14 * hour, day0 + 20 * hour, 43, ref);
        QList<int> got;
        g.fonbarselect = [&got](Tmygant_f *f, int32_t item) {
            got << item;
            f->memo->addItem(QStringLiteral("details"));
        };
        g.shownow();
        g.pbmain->grab();  // paints: bars remember where they are
        // drawn is filled only by painting, which is why the grab comes first; an empty rectangle
        // would mean the bar was never drawn.
        const QRect b = g.lines[QStringLiteral("B")][0].drawn;
        QVERIFY(!b.isEmpty());
        // When the environment variable names a directory, a screenshot is written there;
        // otherwise nothing is saved.
        if (const QByteArray shots = qgetenv("KORVALA_SHOTS"); !shots.isEmpty())
            g.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/gantt.png"));
        // The click calls fonbarselect with the bar's item. The memo then holds the close line and
        // the 78-dash rule written by the frame, plus the callback's own line, three in all.
        g.barclick(b.center());
        QCOMPARE(got, QList<int>{42});
        QCOMPARE(g.memo->count(), 3);
        QCOMPARE(g.memo->item(0)->text(), QStringLiteral("[X] Click to close"));
        QCOMPARE(g.memo->item(1)->text(), QString(78, u'-'));
        // beside every bar: nobody is called
        g.barclick(QPoint(b.right() + 20, b.center().y()));
        g.barclick(QPoint(b.center().x(), b.center().y() - g.lineheight));  // row A, after its bar
        QCOMPARE(got, QList<int>{42});
    }

    void expandedSaveRefused()
    {
        QTemporaryDir dir;
        Tmygant_f g;
        g.resize(700, 300);
        g.show();
        g.init(day0, day0 + 1);
        QString ref;
        g.add(QStringLiteral("A"), Qt::blue, day0 + 6 * hour, day0 + 12 * hour, 1, ref);
        g.shownow();
        const QString file = dir.filePath(QStringLiteral("g.bmp"));
        // In compressed mode the save succeeds and writes a bitmap of at least 30 + 17 pixels in
        // height.
        QVERIFY(g.savetofile(file));
        QVERIFY(QImage(file).height() >= 30 + 17);
        // The mode button switches to expanded mode, and its caption then offers compressing back.
        g.modebut->click();
        QCOMPARE(g.modebut->text(), QStringLiteral(">Compress<"));
        QCOMPARE(g.barlength, 2400);  // 100 pixels an hour
        // Clearing first means the comparison below sees only the refusal, recorded as kind|text.
        asker.boxes.clear();
        QVERIFY(!g.savetofile(dir.filePath(QStringLiteral("h.bmp"))));
        QCOMPARE(asker.boxes,
                 QStringList{QStringLiteral("Warning|Saving to file can only be done in compressed mode")});
        // A second click returns to compressed mode and its caption.
        g.modebut->click();
        QCOMPARE(g.modebut->text(), QStringLiteral("<Expand>"));
    }

    void heightFollowsRows()
    {
        Tmygant_f g;
        g.init(day0, day0 + 1);
        // With no rows the height floors at 240.
        g.adjustheight();
        QCOMPARE(g.height(), 240);
        QString ref;
        const int lh = QFontMetrics(g.font()).height();
        const int screenh = QGuiApplication::primaryScreen()->availableGeometry().height();
        // Fifteen distinct names give fifteen rows, each with one one-hour bar.
        for (int i = 0; i < 15; ++i)
            g.add(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')), Qt::red, day0, day0 + hour, i, ref);
        g.adjustheight();
        // The height is rows times line height plus 72, kept between 240 and the screen height
        // less 400; for example, a 16-pixel font gives 15*16+72 = 312.
        QCOMPARE(g.height(), std::max(240, std::min(15 * lh + 72, screenh - 400)));
        // many rows: at most the screen height less 400
        for (int i = 15; i < 200; ++i)
            g.add(QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')), Qt::red, day0, day0 + hour, i, ref);
        // The second loop pads names to three digits (R015 and up), so they never clash with
        // R00..R14, and 200 rows exceed the cap.
        g.adjustheight();
        // The max with 240 keeps the floor even when the screen height less 400 is below it.
        QCOMPARE(g.height(), std::max(240, screenh - 400));
    }
};

QTEST_MAIN(tst_gantt)
#include "tst_gantt.moc"
