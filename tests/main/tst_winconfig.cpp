// Window configurations: the file layouts (current, older, the ambiguous size,
// refused sizes), the names the user may give, saving from open windows and
// opening a configuration.
#include "common/temphome.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "main/startwindow.h"
#include "main/winconfig.h"
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

Q_DECLARE_METATYPE(std::optional<twndlayout>)

namespace {
struct trecorder : tprompter
{
    QStringList shown;
    void msgbox(const QString &text, const QString &caption) override { shown << caption + u'|' + text; }
    bool question(const QString &, const QString &) override { return false; }
};

class testwindow : public Tjform
{
public:
    explicit testwindow(int tag) : Tjform(tag, QStringLiteral("Test window"), QStringLiteral("Ttest_f"), true) {}
};

// An older-layout record written field by field at its own offsets.
QByteArray oldrec(int32_t left, int32_t top, int32_t w, int32_t h, int32_t tag, int32_t col, const QByteArray &name)
{
    QByteArray r(oldwindowrecsize, '\x5a');  // filler that must not leak into the converted record
    const int32_t ints[] = {left, top, w, h, tag, col};
    for (int i = 0; i < 6; ++i) qToLittleEndian<int32_t>(ints[i], r.data() + 4 * i);
    r[24] = char(name.size());
    for (int i = 0; i < 80; ++i) r[25 + i] = i < name.size() ? name[i] : '\0';
    return r;
}

twindowrec rec(int tag, int col, const QString &content, int viewcol = -1, int viewserv = -1)
{
    twindowrec r{10 * tag, -5 * tag, 300 + tag, 200 + tag, tag, col, content, {}};
    if (viewcol >= 0) r.view[size_t(viewcol)][size_t(viewserv)] = true;
    return r;
}

QByteArray readall(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeall(const QString &path, const QByteArray &b)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

bool sameview(const tservview &a, const tservview &b) { return a == b; }
}  // namespace

class tst_winconfig : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    trecorder rec_;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        usetemphome(home.path());
        initfolders();
        QVERIFY(QDir().mkpath(userdir()));
        setprompter(&rec_);
    }
    void cleanupTestCase() { setprompter(nullptr); }
    void init()
    {
        rec_.shown.clear();
        resetglob();
        for (const QString &f : QDir(userdir()).entryList({QStringLiteral("*.wnd")}, QDir::Files))
            QFile::remove(userdir() + f);
    }

    void layouts_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("layout");  // 0 current, 1 older, -1 refused
        QTest::newRow("empty") << qint64(0) << 0;
        QTest::newRow("one record") << qint64(760) << 0;
        QTest::newRow("one old record") << qint64(108) << 1;
        QTest::newRow("two old records") << qint64(216) << 1;
        QTest::newRow("27 records, a multiple of both") << qint64(27 * 760) << 0;
        QTest::newRow("one byte short") << qint64(759) << -1;
        QTest::newRow("one byte over") << qint64(761) << -1;
        QTest::newRow("50 records") << qint64(50 * 760) << 0;
        QTest::newRow("51 records") << qint64(51 * 760) << -1;
        QTest::newRow("51 old records") << qint64(51 * 108) << -1;
    }
    void layouts()
    {
        QFETCH(qint64, size);
        QFETCH(int, layout);
        QString why;
        const std::optional<twndlayout> l = wndlayout(size, &why);
        QCOMPARE(l ? (*l == twndlayout::current ? 0 : 1) : -1, layout);
        QCOMPARE(why.isEmpty(), layout >= 0);
    }

    // An older file is converted, written back in the current layout and
    // reads the same the second time.
    void olderlayoutconverted()
    {
        const QString path = wndpath(QStringLiteral("old"));
        const QByteArray name = QByteArray("SERV\xc9", 5);  // Windows-1252 E acute
        QByteArray overlong = oldrec(5, 6, 7, 8, 16, 2, QByteArray(80, 'L'));
        overlong[24] = char(200);  // a length past the string's room
        QVERIFY(writeall(path, oldrec(-20, 30, 640, 480, 9, 0, name) + oldrec(1, 2, 3, 4, 51, 3, "OTHER") + overlong));
        QString why;
        const auto recs = readwndfile(path, &why);
        QVERIFY2(recs, qPrintable(why));
        QCOMPARE(recs->size(), size_t(3));
        const twindowrec &a = recs->at(0);
        QCOMPARE(QList<int>({a.left, a.top, a.width, a.height, a.tag, a.col}), QList<int>({-20, 30, 640, 480, 9, 0}));
        QCOMPARE(a.content, QStringLiteral("SERV\u00c9"));
        QVERIFY(sameview(a.view, tservview{}));
        QCOMPARE(recs->at(1).tag, 51);
        QCOMPARE(recs->at(1).content, QStringLiteral("OTHER"));
        QCOMPARE(recs->at(2).content, QString(80, u'L'));
        QVERIFY(convertoldwindowrec(QByteArray(107, '\0')).isEmpty());

        const QByteArray now = readall(path);
        QCOMPARE(now.size(), 3 * windowrecsize);
        QCOMPARE(uint8_t(now[2 * windowrecsize + 28]), uint8_t(80));
        QCOMPARE(now.mid(24, 4), QByteArray(4, '\0'));
        QCOMPARE(now.mid(28, 6), QByteArray("\x05SERV\xc9", 6));
        QCOMPARE(now.mid(109, servviewsize), QByteArray(servviewsize, '\0'));
        const auto again = readwndfile(path, &why);
        QVERIFY(again);
        QCOMPARE(again->at(0).content, a.content);
        QCOMPARE(readall(path), now);
    }

    // 27 current records also make a multiple of 108: read as they are.
    void ambiguoussizeiscurrent()
    {
        std::vector<twindowrec> in;
        for (int i = 1; i <= 27; ++i) in.push_back(rec(i, i % 20, QStringLiteral("S%1").arg(i), i % 21, i % 31));
        const QString path = wndpath(QStringLiteral("many"));
        QVERIFY(writewndfile(path, in));
        const QByteArray before = readall(path);
        QCOMPARE(before.size(), 20520);
        QCOMPARE(before.size() % oldwindowrecsize, 0);
        const auto out = readwndfile(path);
        QVERIFY(out);
        QCOMPARE(out->size(), in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            QCOMPARE(out->at(i).tag, in[i].tag);
            QCOMPARE(out->at(i).content, in[i].content);
            QVERIFY(sameview(out->at(i).view, in[i].view));
        }
        QCOMPARE(readall(path), before);
    }

    void roundtrip()
    {
        const std::vector<twindowrec> in{rec(9, 0, QStringLiteral("ALPHA")),
                                         rec(81, -2, QStringLiteral("3 server(s)"), 20, 30)};
        const QString path = wndpath(QStringLiteral("pair"));
        QVERIFY(writewndfile(path, in));
        const auto out = readwndfile(path);
        QVERIFY(out);
        QCOMPARE(out->at(1).col, -2);
        QCOMPARE(out->at(1).content, QStringLiteral("3 server(s)"));
        QCOMPARE(out->at(0).top, -45);
        QVERIFY(out->at(1).view[20][30]);
        QCOMPARE(encodewndfile(*out), readall(path));
    }

    void refusedfiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("neither size") << QByteArray(761, '\1') << "multiple of neither";
        QTest::newRow("truncated old") << QByteArray(107, '\1') << "multiple of neither";
        QTest::newRow("too many") << QByteArray(51 * 760, '\0') << "at most 50";
    }
    void refusedfiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = wndpath(QStringLiteral("bad"));
        QVERIFY(writeall(path, bytes));
        QString why;
        QVERIFY(!readwndfile(path, &why));
        QVERIFY2(why.contains(reason), qPrintable(why));
        QCOMPARE(readall(path), bytes);  // never rewritten
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "Morning" << true;
        QTest::newRow("with blanks") << "night shift 2" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("escape") << "../../etc/x" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("drive") << "c:x" << false;
        QTest::newRow("dot, never chosen again") << "v1.2" << false;
        QTest::newRow("control") << "a\tb" << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QString why;
        QCOMPARE(validwndname(name, &why), ok);
        QCOMPARE(why.isEmpty(), ok);
        QCOMPARE(wndpath(name).isEmpty(), !ok);
        if (ok) QCOMPARE(QFileInfo(wndpath(name)).absolutePath(), QFileInfo(userdir() + u'x').absolutePath());
        QCOMPARE(savewindows(name, {}), ok);
    }

    void selectornames()
    {
        for (const char *f : {"beta.wnd", "Alpha.wnd", "gamma.old.wnd", "gamma.wnd", "notes.txt"})
            QVERIFY(writeall(userdir() + QLatin1String(f), {}));
        QVERIFY(QDir(userdir()).mkpath(QStringLiteral("folder.wnd")));
        QCOMPARE(wndnames(userdir()), QStringList({"Alpha", "beta", "gamma"}));
    }

    // Windows write their records in slot order; maximised, minimised and
    // id-less windows and empty slots write none.
    void savefromwindows()
    {
        testwindow a(9), none(0), mini(16), maxi(17), b(81);
        a.setGeometry(40, 50, 500, 300);
        a.pmytserv = QStringLiteral("ALPHA");
        a.pmytcol = 1;
        b.setGeometry(60, 70, 510, 310);
        b.crossmode = true;
        b.mycontent = QStringLiteral("2 server(s)");
        b.myview[0][4] = true;
        mini.setWindowState(Qt::WindowMinimized);
        maxi.setWindowState(Qt::WindowMaximized);
        QString why;
        QVERIFY2(savewindows(QStringLiteral("desk"), {&b, nullptr, &none, &mini, &maxi, &a}, &why), qPrintable(why));
        const auto recs = readwndfile(wndpath(QStringLiteral("desk")));
        QVERIFY(recs);
        QCOMPARE(recs->size(), size_t(2));
        const twindowrec &first = recs->at(0), &second = recs->at(1);
        QCOMPARE(QList<int>({first.tag, first.col, first.left, first.top, first.width, first.height}),
                 QList<int>({81, -2, 60, 70, 510, 310}));
        QCOMPARE(first.content, QStringLiteral("2 server(s)"));
        QVERIFY(first.view[0][4]);
        QCOMPARE(QList<int>({second.tag, second.col}), QList<int>({9, 1}));
        QCOMPARE(second.content, QStringLiteral("ALPHA"));
        QVERIFY(glob().winpos.at(9)->stored());
    }

    void targets_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("opencol");
        QTest::newRow("one server") << 3 << "ALPHA" << 3;
        QTest::newRow("current collector") << -1 << "ALPHA" << -1;
        QTest::newRow("all servers") << -2 << "All servers" << -2;
        QTest::newRow("a view that exists") << -2 << "nightly" << -2;
        QTest::newRow("a view that is gone") << -2 << "weekly" << -3;
        QTest::newRow("a hand-made selection") << -2 << "3 server(s)" << -3;
        QTest::newRow("a name reaching out") << -2 << "../nightly" << -3;
    }
    void targets()
    {
        QFETCH(int, col);
        QFETCH(QString, content);
        QFETCH(int, opencol);
        QVERIFY(writeservview(QStringLiteral("nightly"), tservview{}));
        const twndtarget t = wndtarget(rec(9, col, content));
        QCOMPARE(t.col, opencol);
        QCOMPARE(t.serv, content);
    }

    // Each record's bounds and selection are in force when its window opens,
    // in file order; a missing file opens nothing.
    void loadopens()
    {
        std::vector<twindowrec> in{rec(9, 0, QStringLiteral("ALPHA"), 0, 1),
                                   rec(81, -2, QStringLiteral("2 server(s)"), 3, 7),
                                   rec(33, 1, QStringLiteral("BETA"))};
        QVERIFY(writewndfile(wndpath(QStringLiteral("three")), in));
        struct seen
        {
            int tag;
            QString content;
            int col;
            tservview view;
            QRect bounds;
        };
        std::vector<seen> opened;
        auto open = [&opened](const twindowrec &r) {
            const twinposrec *p = glob().winpos.at(r.tag);
            opened.push_back({r.tag, r.content, r.col, curview(),
                              p && p->stored() ? QRect(p->left, p->top, p->width, p->height) : QRect()});
        };
        QCOMPARE(loadwindows(QStringLiteral("missing"), false, open), 0);
        QVERIFY(opened.empty());
        QCOMPARE(loadwindows(QStringLiteral("three"), false, open), 3);
        QCOMPARE(opened.size(), size_t(3));
        for (size_t i = 0; i < in.size(); ++i) {
            QCOMPARE(opened[i].tag, in[i].tag);
            QCOMPARE(opened[i].content, in[i].content);
            QCOMPARE(opened[i].col, in[i].col);
            QVERIFY(sameview(opened[i].view, in[i].view));
            QCOMPARE(opened[i].bounds, QRect(in[i].left, in[i].top, in[i].width, in[i].height));
        }
        QVERIFY(rec_.shown.isEmpty());
    }

    // Through startwindow itself: a window that is refused does not keep the
    // others from opening, and each opens on its record's target.
    void loadthroughstartwindow()
    {
        QVERIFY(writewndfile(wndpath(QStringLiteral("mixed")),
                             {rec(9, -2, allserverstext), rec(16, 0, QStringLiteral("NOSUCH")),
                              rec(75, 0, QStringLiteral("X")), rec(16, -2, QStringLiteral("2 server(s)"))}));
        QStringList opened;
        const twindowopener standin = [&opened](int id, bool, const QString &serv, int col,
                                                const QString &) -> Tjform * {
            opened << QStringLiteral("%1 %2 %3").arg(id).arg(serv).arg(col);
            return nullptr;
        };
        replacewindowopener(9, standin);
        replacewindowopener(16, standin);
        QCOMPARE(loadwindows(QStringLiteral("mixed"), false), 4);
        replacewindowopener(9, {});
        replacewindowopener(16, {});
        QCOMPARE(opened, QStringList({"9 All servers -2", "16 2 server(s) -3"}));
        QCOMPARE(rec_.shown.size(), 1);
        QVERIFY2(rec_.shown.first().contains(QStringLiteral("NOSUCH")), qPrintable(rec_.shown.first()));
    }

    // Closing the open windows first is asked for; a refused file closes
    // nothing, opens nothing and says why.
    void loadclosesfirst()
    {
        QVERIFY(writewndfile(wndpath(QStringLiteral("one")), {rec(9, 0, QStringLiteral("ALPHA"))}));
        QVERIFY(writeall(wndpath(QStringLiteral("broken")), QByteArray(100, '\0')));
        QPointer<testwindow> w = new testwindow(16);
        w->mywinslot = 1;
        glob().openwins[0] = topenwin{true, w.data()};
        w->show();
        int opens = 0;
        auto open = [&opens](const twindowrec &) { ++opens; };

        QCOMPARE(loadwindows(QStringLiteral("broken"), true, open), -1);
        QCOMPARE(opens, 0);
        QVERIFY(glob().openwins[0].used);
        QCOMPARE(rec_.shown.size(), 1);
        QVERIFY2(rec_.shown.first().startsWith(QStringLiteral("Error|The windows configuration broken")),
                 qPrintable(rec_.shown.first()));

        QCOMPARE(loadwindows(QStringLiteral("one"), false, open), 1);
        QVERIFY(glob().openwins[0].used);
        QCOMPARE(loadwindows(QStringLiteral("one"), true, open), 1);
        QCOMPARE(opens, 2);
        QVERIFY(!glob().openwins[0].used);
        QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 5000);
    }
};

QTEST_MAIN(tst_winconfig)
#include "tst_winconfig.moc"
