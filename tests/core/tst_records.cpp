/*
 * Tests the fixed-layout binary records and small stores the viewer keeps on disk. It covers a
 * window-position table of 300 slots of 20 bytes, which decodes and encodes byte for byte and
 * drives placewindow. It also covers a 212-byte view-options record overlaid on defaults, trimming
 * of the command history and naming of its file, and masking of credentials in logged text. le32
 * builds the expected little-endian integers that the byte comparisons use.
 */
#include "core/debuglog.h"
#include "core/histories.h"
#include "core/viewopts.h"
#include "core/winpos.h"
#include <QtEndian>
#include <QtTest>

namespace {
// Returns the four little-endian bytes of v, matching the integer layout of the window and option
// records; le32(-20) gives EC FF FF FF.
QByteArray le32(int32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<int32_t>(v, b.data());
    return b;
}
}  // namespace

class tst_records : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void winpos_roundtrip_keeps_every_byte()
    {
        // Every byte different, padding included: decode then encode is exact.
        QByteArray bytes(twinpostable::filesize, '\0');
        // Neighbouring bytes get different values from the step of 7, so any byte that encode
        // rebuilds instead of keeping, padding included, shows up in the comparison.
        for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7 + 3) & 0xff);
        const auto t = twinpostable::decode(bytes);
        QVERIFY(t);
        QCOMPARE(t->encode(), bytes);

        twinpostable w;
        w.store(1, QRect(-20, 30, 640, 480));
        w.store(300, QRect(5, 6, 7, 8));
        w.store(301, QRect(1, 1, 1, 1));  // beyond the table: ignored
        const QByteArray e = w.encode();
        QCOMPARE(e.size(), 6000);
        // Slot s starts at byte (s - 1) * 20: a flag byte of 1, three zero bytes, then left, top,
        // width and height. QRect(5, 6, 7, 8) is stored with width 7 and height 8, not its right
        // and bottom edges.
        QCOMPARE(e.mid(0, 20), QByteArray("\x01\0\0\0", 4) + le32(-20) + le32(30) + le32(640) + le32(480));
        QCOMPARE(e.mid(299 * 20, 20), QByteArray("\x01\0\0\0", 4) + le32(5) + le32(6) + le32(7) + le32(8));
        // Slots 2 to 299 were never stored, so their bytes stay zero.
        QCOMPARE(e.mid(20, 299 * 20 - 20), QByteArray(299 * 20 - 20, '\0'));
        const auto back = twinpostable::decode(e);
        QVERIFY(back);
        QCOMPARE(back->at(1)->left, -20);
        QCOMPARE(back->at(300)->height, 8);
    }

    void winpos_wrong_size_refused_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        // 5980 bytes is exactly 299 records, so a whole-record count alone is not enough; the size
        // must be 6000.
        QTest::newRow("one record short") << 5980;
        QTest::newRow("one byte short") << 5999;
        QTest::newRow("one byte over") << 6001;
        QTest::newRow("twice") << 12000;
    }
    void winpos_wrong_size_refused()
    {
        QFETCH(int, size);
        QString why;
        QVERIFY(!twinpostable::decode(QByteArray(size, '\x01'), &why));
        // The reason must name the refused size, e.g. "5999".
        QVERIFY2(why.contains(QString::number(size)), qPrintable(why));

        // From a file: nothing half-read, every slot unstored.
        QTemporaryDir d;
        const QString p = d.filePath(QStringLiteral("winpos.dat"));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, '\x01'));
        f.close();
        // load falls back to an empty table instead of decoding part of a wrong-sized file.
        const twinpostable t = twinpostable::load(p);
        for (int s = 1; s <= twinpostable::records; ++s) QVERIFY(!t.at(s)->stored());
    }

    void placement_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("expected");
        const QRect r(100, 50, 400, 300);
        // screen 0,0 1920x1040; design size 800x600, minimum 200x150
        const QRect centred(560, 220, 800, 600);
        QTest::newRow("stored") << 7 << 1 << r << r;
        // A stored size below the minimum is raised to 200x150 while the stored position is kept;
        // negative sizes are raised the same way.
        QTest::newRow("raised to minimum") << 7 << 1 << QRect(10, 20, 50, 60) << QRect(10, 20, 200, 150);
        QTest::newRow("negative size raised") << 7 << 1 << QRect(10, 20, -5, -5) << QRect(10, 20, 200, 150);
        QTest::newRow("not stored") << 7 << 0 << r << centred;
        // A flag of 0xAB is treated like 0, as not stored, so the design size is centred.
        QTest::newRow("garbage flag") << 7 << 0xAB << r << centred;
        // Slots outside 1 to 300 match no record and fall back to centring.
        QTest::newRow("slot 0") << 0 << 1 << r << centred;
        QTest::newRow("slot -3") << -3 << 1 << r << centred;
        QTest::newRow("slot 301") << 301 << 1 << r << centred;
        QTest::newRow("last slot") << 300 << 1 << r << r;
    }
    void placement()
    {
        QFETCH(int, slot);
        QFETCH(int, flag);
        QFETCH(QRect, stored);
        QFETCH(QRect, expected);
        // Build the record through the file form, as a real winpos.dat would.
        QByteArray bytes(twinpostable::filesize, '\0');
        // Out-of-range slots leave the whole file zero, so nothing can be found for them.
        if (slot >= 1 && slot <= 300) {
            const int at = (slot - 1) * 20;
            bytes[at] = char(flag);
            bytes.replace(at + 4, 16,
                          le32(stored.left()) + le32(stored.top()) + le32(stored.width()) + le32(stored.height()));
        }
        const auto t = twinpostable::decode(bytes);
        QVERIFY(t);
        QCOMPARE(placewindow(*t, slot, QSize(800, 600), QSize(200, 150), QRect(0, 0, 1920, 1040)), expected);
    }

    void placement_centres_on_the_given_screen()
    {
        twinpostable t;
        // The 100x100 design size is below the 300x200 minimum, so the size is raised, then
        // centred relative to the screen's corner: (1280 - 300) / 2 = 490 and (1000 - 200) / 2 =
        // 400.
        QCOMPARE(placewindow(t, 5, QSize(100, 100), QSize(300, 200), QRect(1920, 40, 1280, 1000)),
                 QRect(1920 + 490, 40 + 400, 300, 200));
    }

    void viewopts_defaults()
    {
        const tviewopts o;
        QCOMPARE(o.tobytes().size(), 212);
        QCOMPARE(o.optint(1), 0);
        // The history length is the second integer, as the overlay rows show with optint(2).
        QCOMPARE(o.historylength(), 20);
        QCOMPARE(o.optint(3), 0x808080);
        QCOMPARE(o.optint(4), 0);
        for (int tag : {202, 203, 204}) QVERIFY(!o.optflag(tag));  // sounds
        for (int tag : {226, 227, 228, 233, 234, 235}) QVERIFY(o.optflag(tag));
        QCOMPARE(o.colour(1), 0x000080u);  // "Error" 128,0,0 as 0x00BBGGRR
        QCOMPARE(o.colour(3), 0xFF00FFu);
        QCOMPARE(o.colour(5), 0x00C0C0u);  // 192,192,0
        QCOMPARE(o.colour(11), 0x303030u);
        QCOMPARE(o.colour(12), 0u);
        // Bytes 90 and 91 default to zero; the overlay rows write 'p' at 90 to show that such
        // padding is carried over.
        QCOMPARE(o.tobytes().mid(90, 2), QByteArray(2, '\0'));
    }

    void viewopts_overlay_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("int1");
        QTest::addColumn<int>("int2");
        QTest::addColumn<int>("int3");
        QTest::addColumn<bool>("flag226");
        QTest::addColumn<bool>("noted");
        const tviewopts d;
        QTest::newRow("empty") << QByteArray() << 0 << 20 << 0x808080 << true << false;
        QTest::newRow("first integer only") << le32(2) << 2 << 20 << 0x808080 << true << false;
        // Two bytes cover only the low half of the first integer, and over the default of 0 they
        // give 5.
        QTest::newRow("half an integer") << QByteArray("\x05\0", 2) << 5 << 20 << 0x808080 << true << false;
        QTest::newRow("three integers") << le32(1) + le32(35) + le32(0x112233) << 1 << 35 << 0x112233 << true << false;
        // A zero in the second or third integer falls back to its default without a note.
        QTest::newRow("zeros reset") << le32(1) + le32(0) + le32(0) << 1 << 20 << 0x808080 << true << false;
        // A negative history length is replaced by the default 20 and reported in the note.
        QTest::newRow("negative history") << le32(0) + le32(-4) << 0 << 20 << 0x808080 << true << true;
        QByteArray full = d.tobytes();
        // Offsets 4 to 7 hold the history length and byte 65 holds flag 226.
        full.replace(4, 4, le32(7));
        full[65] = 0;  // flag 226 off
        full[90] = 'p';
        QTest::newRow("full") << full << 0 << 7 << 0x808080 << false << false;
        QByteArray big = full + "x";
        // One byte too many discards the whole value: every field keeps its default and a note is
        // made.
        QTest::newRow("oversized") << big << 0 << 20 << 0x808080 << true << true;
        // Zero integers fall back to their defaults, but flag 226 is taken as stored and stays
        // off, with no note.
        QTest::newRow("all zero") << QByteArray(212, '\0') << 0 << 20 << 0x808080 << false << false;
    }
    void viewopts_overlay()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, int1);
        QFETCH(int, int2);
        QFETCH(int, int3);
        QFETCH(bool, flag226);
        QFETCH(bool, noted);
        QString note;
        const tviewopts o = tviewopts::overlay(stored, &note);
        QCOMPARE(o.optint(1), int1);
        QCOMPARE(o.optint(2), int2);
        QCOMPARE(o.optint(3), int3);
        QCOMPARE(o.optflag(226), flag226);
        QCOMPARE(!note.isEmpty(), noted);
        // What a short value does not cover keeps its default.
        const QByteArray defaults = tviewopts().tobytes();
        if (stored.size() <= 212) {
            // Bytes beyond a short stored value keep their defaults.
            QCOMPARE(o.tobytes().mid(stored.size()), defaults.mid(stored.size()));
            // Past the three integers, stored bytes are copied verbatim, whatever their meaning.
            if (stored.size() > 12) QCOMPARE(o.tobytes().mid(12), stored.mid(12));  // padding 'p' survives
        } else {
            QCOMPARE(o.tobytes(), defaults);
        }
    }

    void history_trim_keeps_newest()
    {
        QStringList h;
        for (int i = 1; i <= 25; ++i) h << QStringLiteral("q act %1").arg(i);
        // Keeps the last 20 of 25 entries, so "q act 1" to "q act 5" are dropped.
        const QStringList t = trimhistory(h, 20);
        QCOMPARE(t.size(), 20);
        QCOMPARE(t.first(), QStringLiteral("q act 6"));
        QCOMPARE(t.last(), QStringLiteral("q act 25"));
        // A limit above the size leaves the list unchanged; a limit of 0 empties it.
        QCOMPARE(trimhistory(h, 30), h);
        QVERIFY(trimhistory(h, 0).isEmpty());
    }

    void history_file_stays_in_userdir_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("ADMIN") << QStringLiteral("commandlist_ADMIN.txt");
        // Slashes, backslashes and control characters become underscores while dots are kept, so
        // the admin name cannot climb out of the directory.
        QTest::newRow("slashes") << QStringLiteral("../../etc/x") << QStringLiteral("commandlist_.._.._etc_x.txt");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("commandlist_a_b.txt");
        QTest::newRow("control") << QStringLiteral("a\nb") << QStringLiteral("commandlist_a_b.txt");
    }
    void history_file_stays_in_userdir()
    {
        QFETCH(QString, admin);
        QFETCH(QString, name);
        const QString f = historyfile(QStringLiteral("commandlist"), admin);
        QCOMPARE(QFileInfo(f).fileName(), name);
        // The file must sit in the same directory that a plain admin name gives.
        QCOMPARE(QFileInfo(f).absolutePath() + QLatin1Char('/'),
                 QFileInfo(historyfile(QStringLiteral("commandlist"), QStringLiteral("x"))).absolutePath() +
                     QLatin1Char('/'));
    }

    void masking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("registered secret")
            << QStringLiteral("logon admin with Sekr1t!") << QStringLiteral("logon admin with ********");
        QTest::newRow("shifted form") << QStringLiteral("hdr Tfls2u\"") << QStringLiteral("hdr ********");
        // Without registration, the password is found by position: after the admin or node name in
        // update admin and register node commands, or as the value of a keyword ending in
        // password=.
        QTest::newRow("upd adm") << QStringLiteral("upd adm JOE newpw1") << QStringLiteral("upd adm JOE ********");
        QTest::newRow("update admin") << QStringLiteral("UPDATE ADMIN joe Xy9 forcepwreset=yes")
                                      << QStringLiteral("UPDATE ADMIN joe ******** forcepwreset=yes");
        QTest::newRow("reg node") << QStringLiteral("reg n NODE1 pw1 domain=std")
                                  << QStringLiteral("reg n NODE1 ******** domain=std");
        QTest::newRow("upd node without password")
            << QStringLiteral("upd node N1 domain=std") << QStringLiteral("upd node N1 domain=std");
        QTest::newRow("password=") << QStringLiteral("def server S2 serverpassword=abc hla=1.2.3.4")
                                   << QStringLiteral("def server S2 serverpassword=******** hla=1.2.3.4");
        // A quoted password is replaced whole, quotes and blank included.
        QTest::newRow("quoted") << QStringLiteral("-password=\"a b\" -id=x")
                                << QStringLiteral("-password=******** -id=x");
        QTest::newRow("set serverpassword")
            << QStringLiteral("set serverpa topsecret") << QStringLiteral("set serverpa ********");
        QTest::newRow("innocent") << QStringLiteral("select * from nodes where node_name='REGINA'")
                                  << QStringLiteral("select * from nodes where node_name='REGINA'");
    }
    void masking()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        // Secrets are registered for each row and forgotten afterwards, so rows do not depend on
        // each other.
        registersecret(QStringLiteral("Sekr1t!"));
        registersecret(QStringLiteral("Tfls2u\""));
        QCOMPARE(maskcredentials(text), masked);
        forgetsecret(QStringLiteral("Sekr1t!"));
        forgetsecret(QStringLiteral("Tfls2u\""));
        // Once forgotten, a secret is no longer masked.
        QCOMPARE(maskcredentials(QStringLiteral("x Sekr1t!")), QStringLiteral("x Sekr1t!"));
    }
};

QTEST_GUILESS_MAIN(tst_records)
#include "tst_records.moc"
