// The settings records: sizes and offsets as the collector lays them out,
// untouched bytes kept through a read and write, the tag binding.
#include "config/setbinding.h"
#include "config/setrec.h"
#include "core/viewopts.h"
#include <QRandomGenerator>
#include <QtTest>
#include <cstring>

namespace {
// memcpy reads the 4 bytes at any offset without needing alignment, in host byte order.
int32_t int32at(const QByteArray &b, int off)
{
    int32_t v;
    std::memcpy(&v, b.constData() + off, 4);
    return v;
}
double doubleat(const QByteArray &b, int off)
{
    double v;
    std::memcpy(&v, b.constData() + off, 8);
    return v;
}
// Fixed seeds make the random blocks repeat from run to run.
QByteArray noise(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b(n, '\0');
    for (char &c : b) c = char(g.bounded(256));
    return b;
}
}  // namespace

class tst_setrec : public QObject
{
    Q_OBJECT
private slots:
    void sizes()
    {
        // The sizes follow from the item records: 672 = 21 × 32 check items and 12060 = 10 × 1206
        // groups.
        QCOMPARE(tsetrec().encode().size(), 2200);
        QCOMPARE(tattitem().encode().size(), 32);
        QCOMPARE(encodeattrec(tattrec{}).size(), 672);
        QCOMPARE(tdreprecitem().encode().size(), 1206);
        QCOMPARE(encodedreprec(tdreprec{}).size(), 12060);
        QCOMPARE(tlocsetrec().encode().size(), 11144);
        QCOMPARE(tviewopts().tobytes().size(), 212);
    }

    void wrongsizerefused_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("size");
        // One byte too few or too many is enough for a refusal.
        QTest::newRow("setrec short") << 0 << 2199;
        QTest::newRow("setrec long") << 0 << 2201;
        QTest::newRow("checks") << 1 << 671;
        QTest::newRow("groups") << 2 << 12061;
        QTest::newRow("server settings") << 3 << 11143;
    }
    void wrongsizerefused()
    {
        QFETCH(int, which);
        QFETCH(int, size);
        const QByteArray b(size, '\0');
        QString why;
        bool got = true;
        switch (which) {
        case 0: got = tsetrec::decode(b, &why).has_value(); break;
        case 1: got = decodeattrec(b, &why).has_value(); break;
        case 2: got = decodedreprec(b, &why).has_value(); break;
        case 3: got = tlocsetrec::decode(b, &why).has_value(); break;
        }
        QVERIFY(!got);
        // The reason quotes the size that was received.
        QVERIFY(why.contains(QString::number(size)));
    }

    // Layout: 20 strings of 81 bytes (a length byte and 80 characters) end at 1620. Then 100 ints
    // end at 2020, and 100 flag bytes run to 2119. The dates start at 2120, eight bytes each, so
    // date 1 is at 2128, date 9 at 2192, and 2120 + 80 = 2200.
    void setreclayout()
    {
        tsetrec r;
        r.setstr(0, QStringLiteral("smtp.example"));
        r.setstr(19, QStringLiteral("last"));
        r.setint(0, 17);
        r.setint(99, -5);
        r.setbol(0, true);
        r.setbol(99, true);
        r.setdt(1, 46000.75);
        r.setdt(9, 2.5);
        const QByteArray b = r.encode();
        // The length byte 12 comes first, then the text without a terminator.
        QCOMPARE(b.mid(0, 13), QByteArray("\x0csmtp.example"));
        QCOMPARE(b.mid(19 * 81, 5), QByteArray("\x04last"));
        QCOMPARE(int32at(b, 1620), 17);
        QCOMPARE(int32at(b, 1620 + 99 * 4), -5);
        QCOMPARE(b[2020], '\1');
        QCOMPARE(b[2119], '\1');
        QCOMPARE(doubleat(b, 2128), 46000.75);
        QCOMPARE(doubleat(b, 2192), 2.5);
        // nothing else was written
        QByteArray rest = b;
        // Zeroing each written range must leave all zeros, which shows nothing else was touched.
        for (auto [off, n] :
             {std::pair{0, 13}, {19 * 81, 5}, {1620, 4}, {1620 + 396, 4}, {2020, 1}, {2119, 1}, {2128, 8}, {2192, 8}})
            rest.replace(off, n, QByteArray(n, '\0'));
        QCOMPARE(rest, QByteArray(2200, '\0'));
    }

    void stringscut()
    {
        tsetrec r;
        // 100 characters are cut to the 80 a field holds, and the length byte says 80.
        r.setstr(3, QString(100, u'x'));
        QCOMPARE(r.str(3), QString(80, u'x'));
        QCOMPARE(uint8_t(r.encode()[3 * 81]), uint8_t(80));
        QCOMPARE(r.encode()[4 * 81], '\0');  // the next string is untouched
    }

    // A record read from the collector and written back keeps every byte it
    // came with, also after the viewer changes some elements and restores them.
    void roundtrips_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("global settings") << 0;
        QTest::newRow("check records") << 1;
        QTest::newRow("report groups") << 2;
        QTest::newRow("server settings") << 3;
    }
    void roundtrips()
    {
        QFETCH(int, which);
        // Each record is filled with random bytes of exactly its size, with a different seed for
        // each record.
        const int sizes[] = {2200, 672, 12060, 11144};
        const QByteArray in = noise(sizes[which], 1000 + which);
        QByteArray out;
        switch (which) {
        case 0: {
            // Every element is set to its own value. The test passes only if setters that receive
            // an unchanged value keep the original bytes, including odd flag bytes and whatever
            // follows a short string.
            tsetrec r = *tsetrec::decode(in);
            for (int i = 0; i < tsetrec::nstr; ++i) r.setstr(i, r.str(i));
            for (int i = 0; i < tsetrec::nint; ++i) r.setint(i, r.intv(i));
            for (int i = 0; i < tsetrec::nbol; ++i) r.setbol(i, r.bol(i));
            for (int i = 0; i < tsetrec::ndt; ++i) r.setdt(i, r.dt(i));
            out = r.encode();
            break;
        }
        case 1: {
            tattrec r = *decodeattrec(in);
            for (tattitem &i : r) {
                i.setperiod(i.period());
                i.setlimit(i.limit());
                i.setmail(i.mail());
            }
            out = encodeattrec(r);
            break;
        }
        case 2: {
            tdreprec r = *decodedreprec(in);
            for (tdreprecitem &g : r) {
                g.setcomment(g.comment());
                g.setrecv(g.recv());
                for (int i = 0; i < tdreprecitem::nbol; ++i) g.setbol(i, g.bol(i));
            }
            out = encodedreprec(r);
            break;
        }
        case 3: {
            tlocsetrec r = *tlocsetrec::decode(in);
            for (int i = 0; i < tlocsetrec::nstr; ++i) r.setstr(i, r.str(i));
            for (int i = 0; i < tlocsetrec::nint; ++i) r.setint(i, r.intv(i));
            for (int i = 0; i < tlocsetrec::nbol; ++i) r.setbol(i, r.bol(i));
            for (int g = 0; g < tlocsetrec::nrecv; ++g) r.setrecv(g, r.recv(g));
            out = r.encode();
            break;
        }
        }
        // The size is compared first, so a length fault is reported before a byte difference.
        QCOMPARE(out.size(), in.size());
        QCOMPARE(out, in);
    }

    // The viewer changes period, threshold and mail flag only; the run times
    // and the padding go back as read.
    void checkrecordlayout()
    {
        // Layout of one 32-byte check item: last run as a double at 0, next run at 8, period int
        // at 16, threshold int at 20, mail byte at 24, and padding from 25 to 31.
        QByteArray in = noise(672, 7);
        tattrec r = *decodeattrec(in);
        r[3].setperiod(15);
        r[3].setlimit(40);
        // Turning the flag off and on again must still leave a nonzero mail byte.
        r[3].setmail(false);
        r[3].setmail(true);
        const QByteArray out = encodeattrec(r);
        const int at = 3 * 32;
        QCOMPARE(int32at(out, at + 16), 15);
        QCOMPARE(int32at(out, at + 20), 40);
        QVERIFY(out[at + 24] != 0);
        QCOMPARE(out.mid(at, 16), in.mid(at, 16));          // last and next run
        QCOMPARE(out.mid(at + 25, 7), in.mid(at + 25, 7));  // padding
        QCOMPARE(out.left(at), in.left(at));                // the other records
        QCOMPARE(out.mid(at + 32), in.mid(at + 32));
        QCOMPARE(r[3].last(), doubleat(in, at));
        QCOMPARE(r[3].next(), doubleat(in, at + 8));
    }

    void grouplayout()
    {
        // Starting from zeros lets the count of 1 bytes below catch any stray write.
        tdreprec r = *decodedreprec(QByteArray(12060, '\0'));
        r[2].setcomment(QStringLiteral("Night"));
        r[2].setrecv(QStringLiteral("a@x.example,b@x.example"));
        r[2].setbol(0, true);
        r[2].setactive(true);
        r[2].setbol(tdreprecitem::serverflagfirst + 30, true);
        const QByteArray b = encodedreprec(r);
        // Group layout: an 81-byte comment at 0 and 1024 bytes of receivers at 81, so the flags
        // start at 81 + 1024 = 1105. Server flag 30 lands at 1105 + 90, which puts serverflagfirst
        // at flag 60.
        const int at = 2 * 1206;
        QCOMPARE(b.mid(at, 6), QByteArray("\x05Night"));
        QCOMPARE(b.mid(at + 81, 24), QByteArray("a@x.example,b@x.example\0", 24));
        QCOMPARE(b[at + 1105], '\1');
        QCOMPARE(b[at + 1105 + 90], '\1');   // server index 30
        QCOMPARE(b[at + 1105 + 100], '\1');  // "This group is active"
        QCOMPARE(b.count('\1'), 3);
        // a receiver text cannot run over its field's terminating zero
        r[2].setrecv(QString(2000, u'r'));
        QCOMPARE(r[2].recv().size(), 1023);
        QCOMPARE(encodedreprec(r)[at + 81 + 1023], '\0');
        // The cut does not spill into flag 0 at 1105.
        QCOMPARE(encodedreprec(r)[at + 1105], '\1');
    }

    void locsetlayout()
    {
        // Server settings layout: 10 strings of 81 bytes end at 810, two padding bytes follow, and
        // the ints start at 812. The flags start at 852 and the receivers at 904. With 1024 bytes
        // each, (11144 - 904) / 1024 gives ten of them.
        tlocsetrec r;
        r.setstr(locel::receiver1, QStringLiteral("ops@x.example"));
        r.setint(locel::libraryscratch, 25);
        r.setint(locel::archivelogspace, 500);
        r.setbol(11, true);
        r.setrecv(9, QStringLiteral("z@x.example"));
        const QByteArray b = r.encode();
        // receiver1 is string 2: 2 × 81 = 162.
        QCOMPARE(b.mid(2 * 81, 14), QByteArray("\x0dops@x.example"));
        // libraryscratch is int 1 and archivelogspace is int 2.
        QCOMPARE(int32at(b, 812 + 4), 25);
        QCOMPARE(int32at(b, 812 + 8), 500);
        QCOMPARE(b[852 + 11], '\1');
        QCOMPARE(b.mid(904 + 9 * 1024, 12), QByteArray("z@x.example\0", 12));
        QCOMPARE(b.mid(810, 2), QByteArray(2, '\0'));  // the padding after the strings
    }

    void viewoptslayout()
    {
        // defaults at their offsets: 20 commands, grey background, flags 226.. on
        const QByteArray b = tviewopts().tobytes();
        QCOMPARE(int32at(b, 4), 20);
        QCOMPARE(int32at(b, 8), 0x808080);
        QCOMPARE(b[40 + 1], '\0');  // tag 202: sounds off
        QCOMPARE(b[65], '\1');      // tag 226: navigator on
        QCOMPARE(b[65 + 9], '\1');  // tag 235: gadget window on
        QCOMPARE(b.mid(90, 2), QByteArray(2, '\0'));
        QCOMPARE(uint32_t(int32at(b, 92)), 0x000080u);       // "Error" 128,0,0
        QCOMPARE(uint32_t(int32at(b, 92 + 4)), 0x800000u);   // "Warning" 0,0,128
        QCOMPARE(uint32_t(int32at(b, 92 + 40)), 0x303030u);  // "Default"
        // a stored block read and written back is the same block
        QByteArray in = noise(212, 3);
        // Offsets 4 and 8 hold the command count and the background colour checked above; the
        // noise there is replaced with the values 7 and 1 before the round trip.
        in.replace(4, 4, QByteArray("\x07\0\0\0", 4));
        in.replace(8, 4, QByteArray("\x01\0\0\0", 4));
        QCOMPARE(tviewopts::overlay(in).tobytes(), in);
    }

    void msgtypes_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("severe");
        // The newer form is 10 + 4 × severe + 2 × warning + error. For example, 13 = 10 + 2 + 1
        // means error and warning.
        QTest::newRow("none") << 10 << false << false << false;
        QTest::newRow("error") << 11 << true << false << false;
        QTest::newRow("warning") << 12 << false << true << false;
        QTest::newRow("error+warning") << 13 << true << true << false;
        QTest::newRow("severe") << 14 << false << false << true;
        QTest::newRow("severe+error") << 15 << true << false << true;
        QTest::newRow("severe+warning") << 16 << false << true << true;
        QTest::newRow("all") << 17 << true << true << true;
        // Values 1 to 3 come from the older form.
        QTest::newRow("old 1: all") << 1 << true << true << true;
        QTest::newRow("old 2: warning and severe") << 2 << false << true << true;
        QTest::newRow("old 3: severe") << 3 << false << false << true;
        // 0, as a record never written holds it, selects nothing.
        QTest::newRow("fresh record") << 0 << false << false << false;
    }
    void msgtypes()
    {
        QFETCH(int, stored);
        QFETCH(bool, error);
        QFETCH(bool, warning);
        QFETCH(bool, severe);
        const tmsgtypes t = msgtypesof(stored);
        QCOMPARE(t.error, error);
        QCOMPARE(t.warning, warning);
        QCOMPARE(t.severe, severe);
        // saved in the newer form
        QCOMPARE(msgtypesvalue(t), 10 + 4 * severe + 2 * warning + error);
    }

    // Warning alone is 10 + 2 = 12.
    void onlywarningstores12() { QCOMPARE(msgtypesvalue({.warning = true}), 12); }

    void folderbackslash()
    {
        // A backslash is added only when the path does not already end in one.
        QCOMPARE(withbackslash(QStringLiteral("C:\\reports")), QStringLiteral("C:\\reports\\"));
        QCOMPARE(withbackslash(QStringLiteral("C:\\reports\\")), QStringLiteral("C:\\reports\\"));
    }

    void receiverlines()
    {
        // Empty lines are dropped and the rest are trimmed and joined with commas.
        QCOMPARE(receiverstext({"a@x.example", "", "", " b@x.example ", ""}),
                 QStringLiteral("a@x.example,b@x.example"));
    }

    void repopts()
    {
        const auto &o = dailyrepopts();
        // 41 lines in all, of which 6 are headings with opt -1. No flag number appears twice among
        // the other lines.
        QCOMPARE(int(o.size()), 41);
        int headers = 0;
        QSet<int> flags;
        for (const tdrepopt &l : o) {
            if (l.header) {
                ++headers;
                QCOMPARE(l.opt, -1);
            } else {
                QVERIFY(!flags.contains(l.opt));
                flags.insert(l.opt);
            }
        }
        QCOMPARE(headers, 6);
        QCOMPARE(QString::fromUtf8(o[36].text), QStringLiteral("Messages"));  // the consolidated list ends before it
        // The first 36 lines form the consolidated report's options.
        QCOMPARE(consolidatedrepopts, 36);
        QCOMPARE(o[10].opt, 33);  // "Failed VM backups"
        QCOMPARE(QString::fromUtf8(o[40].text), QStringLiteral("Error messages"));
        QCOMPARE(o[40].opt, 28);
    }
};

QTEST_GUILESS_MAIN(tst_setrec)
#include "tst_setrec.moc"
