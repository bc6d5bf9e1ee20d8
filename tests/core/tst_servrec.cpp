// The server record and the locale block: byte-exact codecs.
#include "core/localeblock.h"
#include "core/servrec.h"
#include <QRandomGenerator>
#include <QtTest>
#include <cstring>

namespace {
int32_t int32at(const QByteArray &b, int off)
{
    int32_t v;
    // memcpy reads the four bytes at any offset without needing alignment.
    std::memcpy(&v, b.constData() + off, 4);
    return v;  // the build machines are little-endian, like the wire
}
}  // namespace

class tst_servrec : public QObject
{
    Q_OBJECT
private slots:
    void layout()
    {
        tservrec r;
        r.inuse = true;
        r.os390 = true;
        r.badlogon = true;
        r.con[conhost] = QStringLiteral("tsm1.example");
        r.con[conname] = QStringLiteral("SERVER1");
        r.con[conadmin] = QStringLiteral("COLL");
        r.con[conpasswd] = QStringLiteral("pw");
        r.port = QStringLiteral("1500");
        r.plat = QStringLiteral("AIX");
        r.desc = QStringLiteral("Caf\u00e9");
        r.d1 = 45000.5;
        r.index = 7;
        r.yellowalert = 3;
        r.tsmvers = 817;
        r.genbol[genbolcross] = true;
        r.genint[0] = 5;
        r.genint[51] = -2;
        // The record always encodes to exactly servrecsize bytes.
        const QByteArray b = r.encode();
        QCOMPARE(b.size(), servrecsize);
        // The three flags set above each take one byte, at offsets 0, 4 and 5.
        QCOMPARE(b[0], '\1');
        QCOMPARE(b[4], '\1');
        QCOMPARE(b[5], '\1');
        // Strings are a length byte followed by the text. The connection fields are 81 bytes each
        // (one length byte and 80 characters), so they start at 6, 87, 168 and 249. The port then
        // starts at 330 with 40 bytes, the platform at 370 with 41 bytes, and the description at
        // 411.
        QCOMPARE(b.mid(6, 13), QByteArray("\x0ctsm1.example"));
        QCOMPARE(b.mid(87, 8), QByteArray("\x07SERVER1"));
        QCOMPARE(b.mid(168, 5), QByteArray("\x04"
                                           "COLL"));
        QCOMPARE(b.mid(249, 3), QByteArray("\x02pw"));
        QCOMPARE(b.mid(330, 5), QByteArray("\x04"
                                           "1500"));
        QCOMPARE(b.mid(370, 4), QByteArray("\x03"
                                           "AIX"));
        QCOMPARE(b.mid(411, 5), QByteArray("\x04"
                                           "Caf\xe9"));  // Windows-1252 on the wire
        // d1 is a raw 8-byte double at offset 576.
        double d1;
        std::memcpy(&d1, b.constData() + 576, 8);
        QCOMPARE(d1, 45000.5);
        QCOMPARE(int32at(b, 600), 7);
        QCOMPARE(int32at(b, 608), 3);
        QCOMPARE(int32at(b, 612), 817);
        // genbol has one byte per entry from offset 616, so entry genbolcross is checked at 616 +
        // 11.
        QCOMPARE(b[616 + 11], '\1');
        QCOMPARE(int32at(b, 640), 5);
        // genint holds 4-byte integers from 640. Entry 51 sits at 844..847, the last four of the
        // 848 bytes.
        QCOMPARE(int32at(b, 640 + 51 * 4), -2);

        tservrec back = *tservrec::decode(b);
        QCOMPARE(back.con, r.con);
        QCOMPARE(back.desc, r.desc);
        QCOMPARE(back.genint, r.genint);
        QCOMPARE(back.genbol, r.genbol);
        // Decoding and then encoding again gives the very same bytes.
        QCOMPARE(back.encode(), b);
    }

    void unknownbytessurvive()
    {
        // any 848 bytes come back unchanged: padding, bytes after the
        // strings, odd flag values, NaN dates, over-long length bytes
        QByteArray b(servrecsize, '\0');
        QRandomGenerator gen(42);
        for (char &c : b) c = char(gen.bounded(256));
        // 200 is more than the 80 characters the field holds. The decoded name stops at 80, yet
        // encode writes the byte 200 back unchanged.
        b[87] = char(200);  // a length byte beyond the field
        tservrec r = *tservrec::decode(b);
        QCOMPARE(r.con[conname].size(), 80);
        QCOMPARE(r.encode(), b);

        // changing one field touches that field only
        r.tsmvers = 999;
        // The perm flag is byte 1 and tsmvers is bytes 612..615. The loop checks that every other
        // byte is still the random input.
        r.perm = !r.perm;
        QByteArray c = r.encode();
        QCOMPARE(int32at(c, 612), 999);
        for (int i = 0; i < servrecsize; ++i)
            if (i != 1 && (i < 612 || i >= 616)) QVERIFY2(c[i] == b[i], qPrintable(QString::number(i)));
    }

    void blankclearsthewholefield()
    {
        tservrec r;
        r.con[conpasswd] = QStringLiteral("longsecretpassword");
        tservrec back = *tservrec::decode(r.encode());
        back.con[conpasswd] = QStringLiteral("x");  // shorter text: the tail must not keep the old one
        // Encoding rewrites the whole field, so no part of the longer old password is left behind
        // the new one.
        QVERIFY(!back.encode().contains("secret"));
        back.blank(conpasswd);
        // blank zeroes all 81 bytes of the field, the length byte included.
        QCOMPARE(back.encode().mid(249, 81), QByteArray(81, '\0'));
    }

    void wrongsize_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("short") << servrecsize - 1;
        QTest::newRow("long") << servrecsize + 1;
    }
    void wrongsize()
    {
        QFETCH(int, size);
        QString why;
        // Decoding fails for 0, 847 and 849 bytes, and the reason it gives quotes that size.
        QVERIFY(!tservrec::decode(QByteArray(size, '\0'), &why));
        QVERIFY(why.contains(QString::number(size)));
        // The locale block sizes tried are 0 % 54 = 0, 847 % 54 = 37, and 55 for the long case.
        // None of them is a valid block size.
        QVERIFY(!tlocaleblock::decode(QByteArray(size == servrecsize + 1 ? 55 : size % 54, '\0'), &why));
        QVERIFY(!why.isEmpty());
    }

    void localeblock()
    {
        tlocaleblock l;
        l.shortdateformat = QStringLiteral("dd.mm.yyyy");
        l.longtimeformat = QStringLiteral("hh:nn:ss");
        l.dateseparator = u'.';
        l.timeseparator = u':';
        QByteArray b = l.encode();
        QCOMPARE(b.size(), localeblocksize);
        // The short date format is length-prefixed at offset 0, the long time format at 26, and
        // the two separators are single bytes at 52 and 53.
        QCOMPARE(b.left(11), QByteArray("\x0a"
                                        "dd.mm.yyyy"));
        QCOMPARE(b.mid(26, 9), QByteArray("\x08hh:nn:ss"));
        QCOMPARE(b[52], '.');
        QCOMPARE(b[53], ':');
        tlocaleblock back = *tlocaleblock::decode(b);
        QCOMPARE(back.shortdateformat, l.shortdateformat);
        QCOMPARE(back.longtimeformat, l.longtimeformat);
        QCOMPARE(back.dateseparator, l.dateseparator);
        QCOMPARE(back.timeseparator, l.timeseparator);

        QByteArray noisy(localeblocksize, '\0');
        QRandomGenerator gen(7);
        for (char &c : noisy) c = char(gen.bounded(256));
        // Random bytes come back unchanged through decode and encode, as with the server record.
        QCOMPARE(tlocaleblock::decode(noisy)->encode(), noisy);
    }
};

QTEST_GUILESS_MAIN(tst_servrec)
#include "tst_servrec.moc"
