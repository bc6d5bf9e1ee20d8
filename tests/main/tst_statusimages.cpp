// The status and tray pictures: each exists in both sizes, is filled with
// the colour of its code, and the marked ones differ from their plain twins.
#include "main/statusimages.h"
#include "main/statuslogic.h"
#include <QHash>
#include <QPixmap>
#include <QtTest>

namespace {
// The most frequent fully opaque colour, 0xRRGGBB.
unsigned dominant(const QImage &img)
{
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    QHash<unsigned, int> count;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb px = argb.pixel(x, y);
            if (qAlpha(px) == 255) ++count[px & 0xFFFFFFu];
        }
    unsigned best = 0;
    int most = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

QString hex(unsigned c) { return QStringLiteral("#%1").arg(c, 6, 16, QLatin1Char('0')); }
}  // namespace

class tst_statusimages : public QObject
{
    Q_OBJECT
private slots:
    void statuspictures_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<unsigned>("colour");
        QTest::addColumn<int>("plaintwin");  // the same colour without a mark, -1 none
        QTest::newRow("0 manual offline") << 0 << 0x808080u << -1;
        QTest::newRow("1 online") << 1 << 0x80FF80u << -1;
        QTest::newRow("2 online, attention") << 2 << 0x80FF80u << 1;
        QTest::newRow("3 errors pending") << 3 << 0xFFFF80u << -1;
        QTest::newRow("4 errors, attention") << 4 << 0xFFFF80u << 3;
        QTest::newRow("5 logon fails") << 5 << 0x8080FFu << -1;
        QTest::newRow("6 not responding") << 6 << 0xFF8080u << -1;
        QTest::newRow("7 collector lost") << 7 << 0xFF8080u << 6;
    }
    void statuspictures()
    {
        QFETCH(int, code);
        QFETCH(unsigned, colour);
        QFETCH(int, plaintwin);
        for (const int size : {16, 32}) {
            const QImage img = statuspicture(code, size);
            QCOMPARE(img.size(), QSize(size, size));
            QCOMPARE(hex(dominant(img)), hex(colour));
            if (code <= 6) QCOMPARE(hex(dominant(img)), hex(*codecolour(code)));
            if (plaintwin >= 0) QVERIFY(img != statuspicture(plaintwin, size));
        }
        const QIcon icon = statusicon(code);
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    }

    void traypictures_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<unsigned>("colour");
        QTest::newRow("0 all is well") << 0 << 0x80FF80u;
        QTest::newRow("1 errors pending") << 1 << 0xFFFF80u;
        QTest::newRow("2 logon fails") << 2 << 0x8080FFu;
        QTest::newRow("3 server lost") << 3 << 0xFF8080u;
    }
    void traypictures()
    {
        QFETCH(int, index);
        QFETCH(unsigned, colour);
        for (const int size : {16, 32}) {
            const QImage img = traypicture(index, size);
            QCOMPARE(img.size(), QSize(size, size));
            QCOMPARE(hex(dominant(img)), hex(colour));
        }
        QCOMPARE(trayicon(index).availableSizes().size(), 2);
        // The tray image of an overall status has that status's colour.
        for (int e = 1; e <= 6; ++e)
            if (::trayimage(e).index == index) QCOMPARE(hex(trayimagecolour(index)), hex(statusimagecolour(e)));
    }

    void outsidethelists()
    {
        QVERIFY(statuspicture(-1, 16).isNull());
        QVERIFY(statuspicture(statusimagecount, 16).isNull());
        QVERIFY(traypicture(trayimagecount, 16).isNull());
        QVERIFY(statusicon(8).isNull());
    }

    void animation()
    {
        const std::vector<QIcon> frames = trayanimation();
        QCOMPARE(int(frames.size()), trayimagecount);
        for (int i = 0; i < trayimagecount; ++i)
            QCOMPARE(hex(dominant(frames[size_t(i)].pixmap(16).toImage())), hex(trayimagecolour(i)));
    }
};

QTEST_MAIN(tst_statusimages)
#include "tst_statusimages.moc"
