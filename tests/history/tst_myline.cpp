// The line frame: legend and its selection, colours in creation order, the
// scale, fill mode, and what it saves.
#include "history/myline.h"
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class tst_myline : public QObject
{
    Q_OBJECT
private slots:
    void legendOnlyForSeveralLines()
    {
        Tmyline_f f;
        f.resize(600, 300);
        f.show();
        // init(true, ...) selects the full mode, in which the slider panel is shown.
        f.init(true, false);
        f.add(QStringLiteral("ONE"), 10, 45000);
        f.add(QStringLiteral("ONE"), 20, 45001);
        f.shownow();
        // A single line gets no legend panel.
        QVERIFY(!f.panelleft->isVisibleTo(&f));
        QVERIFY(f.panelslider->isVisibleTo(&f));  // full mode
        // Re-initialising clears the lines and switches to the mode without the slider.
        f.init(false, false);
        f.add(QStringLiteral("B"), 1, 45000);
        f.add(QStringLiteral("A"), 2, 45000);
        f.add(QStringLiteral("C"), 37, 45001);
        f.shownow();
        QVERIFY(f.panelleft->isVisibleTo(&f));
        QVERIFY(!f.panelslider->isVisibleTo(&f));
        // sorted by name, colours in creation order: B red, A blue, C green
        QCOMPARE(f.legendlist->count(), 3);
        QCOMPARE(f.legendlist->item(0)->text(), QStringLiteral("A"));
        // linelist is sorted by name too. Index 0 is A, the second created, in blue; B, created
        // first, has red; C, created third, has green.
        QCOMPARE(f.linelist()[0].color, QColor(0, 0, 0xFF));
        QCOMPARE(f.linelist()[1].color, QColor(0xFF, 0, 0));
        QCOMPARE(f.linelist()[2].color, QColor(0, 0x80, 0));
        // the scale rounds the largest value up to its steps: 37 in 10 steps of 5, or 5 of 10
        QCOMPARE(f.step, f.numsteps == 10 ? 5 : 10);
        QCOMPARE(f.maxy, 50);
    }

    void selectionKeptAndRestored()
    {
        Tmyline_f f;
        f.resize(600, 300);
        f.show();
        f.init(true, false);
        for (const char *n : {"A", "B", "C"}) {
            f.add(QString::fromLatin1(n), 1, 45000);
            f.add(QString::fromLatin1(n), 2, 45001);
        }
        f.shownow();
        f.setchecked(1, false);
        f.saveselection();
        // These buttons change every check box but leave the saved selection alone, which
        // reloadselection then puts back.
        f.deselallbut->click();
        QVERIFY(!f.checked(0) && !f.checked(1) && !f.checked(2));
        f.selallbut->click();
        QVERIFY(f.checked(0) && f.checked(1) && f.checked(2));
        f.reloadselection();
        QVERIFY(f.checked(0) && !f.checked(1) && f.checked(2));
    }

    void fillModeKeepsInsertionOrder()
    {
        Tmyline_f f;
        f.resize(600, 300);
        f.show();
        // The second argument turns on fill mode, in which lines keep the order they were added
        // instead of being sorted by name, and the legend can't be used for choosing.
        f.init(false, true);
        f.add(QStringLiteral("Scratch"), 10, 45000);
        f.add(QStringLiteral("DB backup"), 13, 45000);
        f.add(QStringLiteral("Data"), 16, 45000);
        f.shownow();
        QCOMPARE(f.linelist()[0].name, QStringLiteral("Scratch"));
        QCOMPARE(f.linelist()[2].name, QStringLiteral("Data"));
        QVERIFY(!f.legendlist->isEnabled());
        QVERIFY(!f.selallbut->isVisibleTo(&f));
    }

    void fixedScale()
    {
        Tmyline_f f;
        f.resize(600, 300);
        f.show();
        f.init(true, false);
        // A fixed scale set before adding holds even though 250 is above it.
        f.setyscale(100);
        f.add(QStringLiteral("P"), 250, 45000);
        f.add(QStringLiteral("P"), 10, 45001);
        f.shownow();
        QCOMPARE(f.maxy, 100);
        QCOMPARE(f.step * f.numsteps, 100);
    }

    void savesCheckedLines()
    {
        QTemporaryDir dir;
        Tmyline_f f;
        f.resize(600, 300);
        f.show();
        f.init(true, false);
        // Points lie at midday of two days, two per line.
        f.add(QStringLiteral("A"), 5, 45000.5);
        f.add(QStringLiteral("A"), 6, 45001.5);
        f.add(QStringLiteral("B"), 7, 45000.5);
        f.add(QStringLiteral("B"), 8, 45001.5);
        f.shownow();
        f.setchecked(1, false);
        const QString csv = dir.filePath(QStringLiteral("l.csv"));
        // Format 2 writes CSV with CRLF line ends. Only checked lines are written, each as its
        // name line followed by one line per point ending in ;value.
        QVERIFY(f.savetofile(2, csv));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);  // only A: its name and two points
        QCOMPARE(lines[0], QStringLiteral("A"));
        QVERIFY(lines[1].endsWith(QStringLiteral(";5")));
        QVERIFY(lines[2].endsWith(QStringLiteral(";6")));
        // Format 1 writes a bitmap of the chart, wider than the scale panel alone; format 3 writes
        // an xlsx workbook.
        QVERIFY(f.savetofile(1, dir.filePath(QStringLiteral("l.bmp"))));
        QVERIFY(QImage(dir.filePath(QStringLiteral("l.bmp"))).width() > f.pbscale->width());
        QVERIFY(f.savetofile(3, dir.filePath(QStringLiteral("l.xlsx"))));
    }

    void emptyChart()
    {
        Tmyline_f f;
        f.resize(400, 200);
        f.show();
        f.init(false, false);
        f.title = QStringLiteral("Nothing");
        // clear with a title and no lines still paints the plot, and the corner pixel shows the
        // light grey background.
        f.clear();
        const QImage img = f.pbmain->grab().toImage();
        QCOMPARE(img.pixelColor(2, 2), QColor(0xE0, 0xE0, 0xE0));
    }
};

QTEST_MAIN(tst_myline)
#include "tst_myline.moc"
