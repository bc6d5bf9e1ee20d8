// The collector slots: the 236-byte record, colarr.dat in both layouts, what
// start-up makes of damaged files and of remembered indexes.
#include "common/temphome.h"
#include "core/colarr.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/prompts.h"
#include "core/registry.h"
#include <QRandomGenerator>
#include <QtTest>
#include <cstring>
#include <memory>

namespace {
// Records the text of each message box and answers no to every question.
struct trecorder final : tprompter
{
    QStringList texts;
    void msgbox(const QString &text, const QString &) override { texts << text; }
    bool question(const QString &, const QString &) override { return false; }
};

// Reads four bytes at `off` in host order; memcpy avoids any alignment requirement.
int32_t int32at(const QByteArray &b, int off)
{
    int32_t v;
    std::memcpy(&v, b.constData() + off, 4);
    return v;
}

// Builds a length-prefixed string of cap + 1 bytes: byte 0 is the length, then the text, then
// zeros. With the default cap, "Main" gives 04 'M' 'a' 'i' 'n' followed by 76 zeros, 81 bytes in
// all.
QByteArray str(const QByteArray &text, int cap = 80)
{
    QByteArray b(cap + 1, '\0');
    b[0] = char(text.size());
    std::memcpy(b.data() + 1, text.constData(), size_t(text.size()));
    return b;
}

// One record of the older 180-byte layout.
QByteArray oldrec(bool inuse, bool online, int32_t status, int32_t last, const QByteArray &host, const QByteArray &name)
{
    // Offsets in the older record: in use at 0, online at 1, status at 4, last server at 8, host
    // at 16, and the name at 97, that is 16 + 81.
    QByteArray b(oldcolrecsize, '\0');
    b[0] = char(inuse);
    b[1] = char(online);
    std::memcpy(b.data() + 4, &status, 4);
    std::memcpy(b.data() + 8, &last, 4);
    b.replace(16, 81, str(host));
    b.replace(97, 81, str(name));
    return b;
}

// A fixed seed gives the same bytes on every run.
QByteArray randombytes(int n, quint32 seed)
{
    QByteArray b(n, '\0');
    QRandomGenerator gen(seed);
    for (char &c : b) c = char(gen.bounded(256));
    return b;
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray readall(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeall(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}
}  // namespace

// init makes a new home for each test, so every test starts with no colarr.dat and a fresh
// registry.
class tst_colarr : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> home;
    trecorder rec;

    QString file() const { return userdir() + QStringLiteral("colarr.dat"); }

    // A current-layout file whose slots in `used` are in use.
    QByteArray filewith(const QList<int> &used)
    {
        // Encoded with empty raw buffers, so unused slots come out as default records; each used
        // slot remembers server index i.
        std::array<tcolrec, colslots> t{};
        std::array<QByteArray, colslots> raw{};
        for (int i : used) {
            t[size_t(i)].inuse = true;
            t[size_t(i)].name = QStringLiteral("col%1").arg(i);
            t[size_t(i)].host = QStringLiteral("host%1").arg(i);
            t[size_t(i)].lastserv = i;
        }
        return encodecolarr(t, raw);
    }

private Q_SLOTS:
    // The steps run in order: a home, then the folders under it, then the user directory and the
    // registry within it. The stored raw bytes are cleared so that one test's bytes cannot be
    // carried into another test's encoding.
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        usetemphome(home->path());
        initfolders(home->filePath(QStringLiteral("prog")));
        QVERIFY(QDir().mkpath(userdir()));
        QVERIFY(registry().open());
        rec = trecorder();
        setprompter(&rec);
        resetglob();
        for (QByteArray &r : colraw()) r.clear();
    }
    void cleanup()
    {
        // The registry is closed before its home directory is removed.
        registry().close();
        setprompter(nullptr);
        home.reset();
    }

    void record_layout()
    {
        tcolrec c;
        c.inuse = true;
        c.online = false;
        c.ipv6 = true;
        c.flags[9] = 4;
        c.reserved[10] = -7;
        c.status = 7;
        c.lastserv = 12;
        c.port = 1954;
        c.host = QStringLiteral("coll.example");
        c.name = QStringLiteral("Caf\u00e9 collector");
        const QByteArray b = encodecolrec(c);
        QCOMPARE(b.size(), colrecsize);
        // Bytes 0 to 2 hold inuse, online and ipv6. The ten flags start at 3, so flags[9] is at
        // 12.
        QCOMPARE(b.left(3), QByteArray("\x01\x00\x01", 3));
        QCOMPARE(b[12], '\x04');
        // The reserved int32 values start at 16, so reserved[10] is at 16 + 40 = 56. Status
        // follows at 60, the last server at 64 and the port at 68.
        QCOMPARE(int32at(b, 56), -7);
        QCOMPARE(int32at(b, 60), 7);
        QCOMPARE(int32at(b, 64), 12);
        QCOMPARE(int32at(b, 68), 1954);
        // The host starts at 72 as an 81-byte length-prefixed string, so the name starts at 153.
        // The é is stored as the single byte 0xE9, which makes the length 14.
        QCOMPARE(b.mid(72, 13), QByteArray("\x0c"
                                           "coll.example"));
        QCOMPARE(b.mid(153, 16), QByteArray("\x0e"
                                            "Caf\xe9 collector\0",
                                            16));
        const tcolrec back = *decodecolrec(b);
        QCOMPARE(back.host, c.host);
        QCOMPARE(back.name, c.name);
        QCOMPARE(back.flags, c.flags);
        QCOMPARE(back.reserved, c.reserved);
        QCOMPARE(back.port, 1954);
        QVERIFY(back.ipv6 && !back.online);
    }

    void record_wrong_size_refused()
    {
        QString why;
        // Only exactly 236 bytes decode; one byte fewer or more is refused, and the reason names
        // 236.
        QVERIFY(!decodecolrec(QByteArray(235, '\0'), nullptr, &why));
        QVERIFY(why.contains(QStringLiteral("236")));
        QVERIFY(!decodecolrec(QByteArray(237, '\0')));
    }

    void current_file_round_trip_keeps_every_byte()
    {
        const QByteArray bytes = randombytes(colarrsize, 7);
        std::array<tcolrec, colslots> t{};
        std::array<QByteArray, colslots> raw{};
        // Any bytes of the current file size decode as the current layout. With raw passed back
        // in, encoding reproduces every byte, including bytes no field holds.
        QCOMPARE(decodecolarr(bytes, t, raw), tcolarrlayout::current);
        QCOMPARE(encodecolarr(t, raw), bytes);
        // a changed field changes only its own bytes
        t[3].port = 1953;
        const QByteArray changed = encodecolarr(t, raw);
        // For slot 3 the port sits at 3 * 236 + 68 = 776. Bytes before 776 and from 780 on stay
        // unchanged.
        QCOMPARE(int32at(changed, 3 * colrecsize + 68), 1953);
        QCOMPARE(changed.left(3 * colrecsize + 68), bytes.left(3 * colrecsize + 68));
        QCOMPARE(changed.mid(3 * colrecsize + 72), bytes.mid(3 * colrecsize + 72));

        writeall(file(), bytes);
        loadcolarr();
        savecolarr();
        // start-up sets every user slot's status to 1; the rest is as read
        QByteArray expect = bytes;
        for (int i = 0; i < userslots; ++i) {
            const int32_t one = 1;
            // Offset 60 is the status field.
            std::memcpy(expect.data() + i * colrecsize + 60, &one, 4);
        }
        QCOMPARE(readall(file()), expect);
    }

    void older_file_converted_and_rewritten()
    {
        QByteArray old;
        // Slot 0 and slot 19, the last user slot, carry real data. Slot 20 is written as in use
        // but is read back as not in use.
        for (int i = 0; i < colslots; ++i)
            old += i == 0    ? oldrec(true, true, 3, 5, "tsmcoll.example", "Main")
                   : i == 19 ? oldrec(true, false, 1, 40, "10.0.0.9", "Offline one")
                   : i == 20 ? oldrec(true, true, 1, 0, "scratch", "scratch")
                             : oldrec(false, true, 0, 0, "", "");
        QCOMPARE(old.size(), oldcolarrsize);
        writeall(file(), old);
        // The registry remembers slot 19, which becomes curcol after loading.
        registry().writeinteger(regval::lastcollector, 19);
        loadcolarr();
        const tglobals &g = glob();
        QCOMPARE(g.colarr[0].host, QStringLiteral("tsmcoll.example"));
        QCOMPARE(g.colarr[0].name, QStringLiteral("Main"));
        QCOMPARE(g.colarr[0].lastserv, 5);
        QCOMPARE(g.colarr[19].name, QStringLiteral("Offline one"));
        QVERIFY(!g.colarr[19].online);
        QVERIFY(!g.colarr[20].inuse);
        for (int i = 0; i < colslots; ++i) {
            // Fields the older layout lacks get port 1955 and zero flags.
            QCOMPARE(g.colarr[size_t(i)].port, 1955);
            QCOMPARE(g.colarr[size_t(i)].flags, (std::array<uint8_t, 10>{}));
        }
        QCOMPARE(g.curcol, 19);
        const QByteArray now = readall(file());
        QCOMPARE(now.size(), colarrsize);
        // The rewritten file is in the current layout: slot 19's name is at 19 * 236 + 153 with
        // length 11.
        QCOMPARE(now.mid(19 * colrecsize + 153, 12), QByteArray("\x0bOffline one"));
        QCOMPARE(int32at(now, 19 * colrecsize + 68), 1955);
    }

    void other_sizes_are_not_read_data()
    {
        QTest::addColumn<int>("size");
        for (int n :
             {0, 1, colrecsize, oldcolarrsize - 1, oldcolarrsize + 1, 4000, colarrsize - 1, colarrsize + 1, 200000})
            QTest::addRow("%d bytes", n) << n;
    }
    void other_sizes_are_not_read()
    {
        QFETCH(int, size);
        // what an interrupted write leaves: the start of a real table
        QByteArray bytes = filewith({0, 1, 2}).leftJustified(size, 'x', true);
        writeall(file(), bytes);
        registry().writeinteger(regval::lastcollector, 1);
        loadcolarr();
        // An unreadable file loads no slot and no collector, leaves one byte-for-byte copy, logs
        // the size, and shows one message.
        for (int i = 0; i < colslots; ++i) QVERIFY(!glob().colarr[size_t(i)].inuse);
        QCOMPARE(glob().curcol, nocollector);
        const QStringList copies = QDir(userdir()).entryList({QStringLiteral("colarr.dat.unreadable-*")});
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readall(userdir() + copies.first()), bytes);
        const QByteArray log = readall(userdir() + QStringLiteral("errorlog.txt"));
        QVERIFY2(log.contains("colarr.dat is " + QByteArray::number(size) + " bytes"), log.constData());
        QCOMPARE(rec.texts.size(), 1);
    }

    void remembered_collector_range_checked_data()
    {
        QTest::addColumn<QVariant>("remembered");
        QTest::addColumn<int>("curcol");
        // A remembered index is used only for an in-use user slot from 0 to 19. Slot 20 is in use
        // in this file yet is still refused, and an absent value gives nocollector.
        QTest::newRow("in use") << QVariant(2) << 2;
        QTest::newRow("last user slot") << QVariant(19) << 19;
        QTest::newRow("not in use") << QVariant(3) << nocollector;
        QTest::newRow("scratch slot") << QVariant(20) << nocollector;
        QTest::newRow("beyond") << QVariant(4000) << nocollector;
        QTest::newRow("negative") << QVariant(-1) << nocollector;
        QTest::newRow("absent") << QVariant() << nocollector;
    }
    void remembered_collector_range_checked()
    {
        QFETCH(QVariant, remembered);
        QFETCH(int, curcol);
        writeall(file(), filewith({0, 2, 19, 20}));
        if (remembered.isValid()) registry().writeinteger(regval::lastcollector, remembered.toInt());
        loadcolarr();
        QCOMPARE(glob().curcol, curcol);
    }

    void last_server_range_checked_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("used");
        // Stored indexes from 0 to 30 are returned as they are; anything else gives -1, as does a
        // slot index outside the table.
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 30 << 30;
        QTest::newRow("one beyond") << 31 << -1;
        QTest::newRow("new-server mark") << 99 << -1;
        QTest::newRow("negative") << -5 << -1;
    }
    void last_server_range_checked()
    {
        QFETCH(int, stored);
        QFETCH(int, used);
        glob().colarr[4].lastserv = stored;
        QCOMPARE(lastservindex(4), used);
        QCOMPARE(lastservindex(21), -1);
        QCOMPARE(lastservindex(-1), -1);
    }

    void no_file_takes_the_legacy_host()
    {
        // The legacy host is trimmed and lower-cased, then used as the name too; slot 0 becomes
        // current and the file is written.
        registry().writestring(regval::collector, QStringLiteral("  TsmColl.Example "));
        loadcolarr();
        const tcolrec &c = glob().colarr[0];
        QVERIFY(c.inuse && c.online);
        QCOMPARE(c.host, QStringLiteral("tsmcoll.example"));
        QCOMPARE(c.name, QStringLiteral("tsmcoll.example"));
        QCOMPARE(c.port, 1955);
        QCOMPARE(glob().curcol, 0);
        QCOMPARE(readall(file()).size(), colarrsize);
    }

    void no_file_and_no_legacy_host()
    {
        loadcolarr();
        // With nothing to load, each user slot is free but online, with status 1 and port 1955.
        for (int i = 0; i < userslots; ++i) {
            const tcolrec &c = glob().colarr[size_t(i)];
            QVERIFY(!c.inuse && c.online && c.host.isEmpty());
            QCOMPARE(c.port, 1955);
            QCOMPARE(c.status, 1);
        }
        QCOMPARE(glob().curcol, nocollector);
        QCOMPARE(readall(file()).size(), colarrsize);
    }

    void dialog_checks_data()
    {
        QTest::addColumn<int>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << -1 << "   "
                                    << "h"
                                    << "You must enter a user friendly name for the collector";
        QTest::newRow("no host") << -1 << "new"
                                 << " "
                                 << "You must enter the location of the collector";
        // Names are compared without regard to case, and only against in-use slots other than the
        // one being edited. -1 means a new collector. Slot 7 is not in use after init, so col7 is
        // free.
        QTest::newRow("other's name, other case") << -1 << "COL2"
                                                  << "h"
                                                  << "The user friendly name must be unique";
        QTest::newRow("editing, other's name") << 5 << "col2"
                                               << "h"
                                               << "The user friendly name must be unique";
        QTest::newRow("editing, own name") << 2 << "Col2"
                                           << "h"
                                           << "";
        QTest::newRow("name of a deleted slot") << -1 << "col7"
                                                << "h"
                                                << "";
        QTest::newRow("fine") << -1 << "new"
                              << "h"
                              << "";
    }
    void dialog_checks()
    {
        QFETCH(int, editing);
        QFETCH(QString, name);
        QFETCH(QString, host);
        QFETCH(QString, message);
        glob().colarr[2].inuse = true;
        glob().colarr[2].name = QStringLiteral("col2");
        glob().colarr[7].name = QStringLiteral("col7");
        QCOMPARE(checkcollector(editing, name, host), message);
    }

    void free_slots_and_ports()
    {
        // The lowest free user slot is returned, or -1 when every user slot is in use.
        QCOMPARE(firstfreeslot(), 0);
        for (int i = 0; i < userslots; ++i) glob().colarr[size_t(i)].inuse = i != 13;
        QCOMPARE(firstfreeslot(), 13);
        glob().colarr[13].inuse = true;
        QCOMPARE(firstfreeslot(), -1);
        // 1955 maps to 0, 1954 to 1 and 1953 to 2; any other port, such as 4711, also maps to 0.
        QCOMPARE(portinstance(1955), 0);
        QCOMPARE(portinstance(1954), 1);
        QCOMPARE(portinstance(1953), 2);
        QCOMPARE(portinstance(4711), 0);
    }
};

QTEST_GUILESS_MAIN(tst_colarr)
#include "tst_colarr.moc"
