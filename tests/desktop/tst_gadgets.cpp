// The gadget column and its settings: the records file byte for byte, the
// schedule pie's shares, the settings window's list, and the gadgets against
// the stand-in collector's demonstration site.
#include "collector/gadgets.h"
#include "common/democollector.h"
#include "core/folders.h"
#include "core/gadgetarr.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/request.h"
#include "core/servers.h"
#include "main/gadgetcontrol.h"
#include "main/gadgets.h"
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {
class pickprompter : public tprompter
{
public:
    QStringList boxes;
    std::optional<QString> pick;
    int asked = 0;
    QStringList items;
    void msgbox(const QString &text, const QString &caption) override { boxes << caption + u'|' + text; }
    bool question(const QString &, const QString &) override { return true; }
    std::optional<QString> asklist(const QString &caption, const QStringList &l) override
    {
        ++asked;
        items = QStringList{caption} + l;
        return pick;
    }
};

Tgadgetrec gadget(int serv, int col, int kind)
{
    Tgadgetrec r;
    r.makefree();
    r.ints[0] = serv;
    r.ints[1] = col;
    r.ints[2] = kind;
    r.bol[0] = 1;
    return r;
}

QStringList lines(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

int heightof(const Tgadget_f &g, size_t i)
{
    if (i >= g.pans.size()) return -1;
    const QFrame *p = g.pans[i];
    return p && !p->isHidden() ? p->height() : 0;
}
}  // namespace

class tst_gadgets : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    pickprompter asker;
    QStringList servers;

    void setrecs(const std::vector<Tgadgetrec> &recs)
    {
        Tgadgetarr a = freegadgets();
        for (size_t i = 0; i < recs.size(); ++i) a[i] = recs[i];
        gadgetrecs() = a;
        // a new column reads the file
        QVERIFY(savegadgets(gadgetpath(), a));
    }

    // What the server itself answers: "number - description" and "drive - volume".
    QStringList processlines(const QString &server)
    {
        const QStringList nums = collector.run(server, QStringLiteral("select process_num from processes order by process_num"));
        const QStringList descs = collector.run(server, QStringLiteral("select process from processes order by process_num"));
        QStringList out;
        for (int i = 0; i < nums.size() && i < descs.size(); ++i) out << nums[i] + QStringLiteral(" - ") + descs[i];
        return out;
    }
    QStringList mountlines(const QString &server)
    {
        QStringList out;
        for (const QString &m : collector.run(server, QStringLiteral("q mount")))
            if (const auto c = mountcells(m)) out << (*c)[0] + QStringLiteral(" - ") + (*c)[1];
        return out;
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        collector.checkhealth();
        servers = collector.viewerlogon(home.path());
        QCOMPARE(servers.size(), 4);
        setprompter(&asker);
        logon().loggedon = true;
        logon().systempriv = true;
        selectserv(logon().servindex.first());
    }

    void cleanupTestCase() { setprompter(nullptr); }

    // ---- the file ----

    void freerecordsfillthefile()
    {
        const QByteArray b = encodegadgets(freegadgets());
        QCOMPARE(b.size(), 9516);
        for (int rec = 0; rec < 61; ++rec) {
            const int at = rec * 156;
            QCOMPARE(b.mid(at, 124), QByteArray(124, '\0'));
            QCOMPARE(b.mid(at + 124, 16), QByteArray(16, '\0'));  // bol[0..15] false
            QCOMPARE(b.mid(at + 140, 15), QByteArray(15, '\1'));  // bol[16..30] true
        }
        // a missing file: every record free
        const Tgadgetarr a = loadgadgets(home.filePath(QStringLiteral("nosuchfile.dat")));
        QCOMPARE(encodegadgets(a), b);
    }

    void recordsarelittleendianattheiroffsets()
    {
        Tgadgetarr a = freegadgets();
        a[0] = gadget(-1, -1, gadmount);
        a[1] = gadget(0x01020304, 2, gadvault);
        a[1].bol[31] = 7;
        const QByteArray b = encodegadgets(a);
        QCOMPARE(b.mid(0, 12), QByteArray::fromHex("ffffffff" "ffffffff" "03000000"));
        QCOMPARE(b.at(124), '\1');
        QCOMPARE(b.mid(156, 8), QByteArray::fromHex("04030201" "02000000"));
        QCOMPARE(b.at(156 + 155), '\7');
        const QString path = home.filePath(QStringLiteral("round.dat"));
        QVERIFY(savegadgets(path, a));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), b);
        const Tgadgetarr back = loadgadgets(path);
        QCOMPARE(back[1].server(), 0x01020304);
        QVERIFY(back[0].inuse() && back[0].current());
        QCOMPARE(encodegadgets(back), b);
    }

    void anybytessurvivearoundtrip()
    {
        QByteArray b(9516, '\0');
        QRandomGenerator rng(19);
        for (char &c : b) c = char(rng.bounded(256));
        const auto a = decodegadgets(b);
        QVERIFY(a);
        QCOMPARE(encodegadgets(*a), b);
        QVERIFY(!decodegadgets(b.left(9515)));
        QVERIFY(!decodegadgets(b + 'x'));
    }

    // ---- the pie ----

    void pieshares_data()
    {
        QTest::addColumn<int>("completed");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("missed");
        QTest::addColumn<QList<int>>("shares");
        QTest::newRow("thirds: completed made up") << 1 << 1 << 1 << QList<int>{34, 33, 33};
        QTest::newRow("no missed") << 2 << 1 << 0 << QList<int>{67, 33, 0};
        // 12.5 and 37.5: halves go to the even neighbour (12, 38), completed 50
        QTest::newRow("halves to even") << 4 << 1 << 3 << QList<int>{50, 12, 38};
        QTest::newRow("completed lowered") << 1 << 2 << 2 << QList<int>{20, 40, 40};
        QTest::newRow("two thirds failed") << 1 << 2 << 0 << QList<int>{33, 67, 0};
        QTest::newRow("all completed") << 5 << 0 << 0 << QList<int>{100, 0, 0};
        QTest::newRow("nothing yet") << 0 << 0 << 0 << QList<int>{};
    }

    void pieshares()
    {
        QFETCH(int, completed);
        QFETCH(int, failed);
        QFETCH(int, missed);
        QFETCH(QList<int>, shares);
        const auto p = schedpercents(completed, failed, missed);
        if (shares.isEmpty()) {
            QVERIFY(!p);
            return;
        }
        QVERIFY(p);
        QCOMPARE((QList<int>{(*p)[0], (*p)[1], (*p)[2]}), shares);
    }

    void schedulegadgetlabelsitsslices()
    {
        const int slot = logon().servindex.first();
        tservrec &r = logon().tables[0][size_t(slot)];
        const tservrec keep = r;
        Tgadget_sched_f g;
        g.ms = slot;
        g.mc = 0;
        r.genint[1] = 2;
        r.genint[2] = 1;
        r.genint[3] = 0;
        QCOMPARE(g.doupdate(), 90);
        QCOMPARE(g.legend[0]->text(), QStringLiteral("Completed 67 %"));
        QCOMPARE(g.legend[1]->text(), QStringLiteral("Failed 33 %"));
        QCOMPARE(g.legend[2]->text(), QString());
        QVERIFY(g.text->text().startsWith(QStringLiteral("Schedule stats. since ")));
        QCOMPARE(g.servlabel->text(), r.con[conname].toUpper());
        r.genint[1] = r.genint[2] = r.genint[3] = 0;
        g.doupdate();
        QCOMPARE(g.text->text(), QStringLiteral("No schedule data has been collected yet"));
        QVERIFY(g.pie->isHidden());
        r = keep;
    }

    // ---- the settings window ----

    void saveandexitwritesthelistorder()
    {
        setrecs({gadget(-1, -1, gadsched), gadget(logon().servindex.at(1), 0, gadproc), gadget(-1, -1, gadmount)});
        Tgadgetcontrol_f w;
        w.buildcontent();
        const QString second = serverrecord(0, logon().servindex.at(1))->con[conname];
        QCOMPARE(lines(w.gadgetlist), (QStringList{QStringLiteral("Schedule completion statistics (Current server)"),
                                                   QStringLiteral("Running processes (") + second + u')',
                                                   QStringLiteral("Mounts (Current server)")}));
        QCOMPARE(w.gadgetlist->currentRow(), 0);
        // the mounts first, the schedule gadget gone, the processes gadget made a vaulting one
        w.gadgetlist->setCurrentRow(2);
        w.move(-1);
        w.move(-1);
        w.gadgetlist->setCurrentRow(1);
        w.deletegadget();
        w.gadgetlist->setCurrentRow(1);
        w.typelist->setCurrentRow(gadvault);
        w.rewriteselected();
        QCOMPARE(lines(w.gadgetlist), (QStringList{QStringLiteral("Mounts (Current server)"),
                                                   QStringLiteral("Vaulting information (") + second + u')'}));
        w.saveandexit();
        QFile f(userdir() + QStringLiteral("gadgetarr.dat"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        QCOMPARE(b.size(), 9516);
        const auto a = decodegadgets(b);
        QVERIFY(a);
        QCOMPARE((*a)[0].kind(), int(gadmount));
        QVERIFY((*a)[0].current() && (*a)[0].collector() == -1);
        QCOMPARE((*a)[1].kind(), int(gadvault));
        QCOMPARE((*a)[1].server(), logon().servindex.at(1));
        QCOMPARE((*a)[1].collector(), 0);
        for (int i = 2; i < 61; ++i) QVERIFY(!(*a)[size_t(i)].inuse());
        QCOMPARE(encodegadgets(gadgetrecs()), b);
    }

    void newasksforthetype_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("line");
        QTest::newRow("mounts") << QStringLiteral("Mounts") << QStringLiteral("Mounts (Current server)");
        QTest::newRow("processes") << QStringLiteral("Running processes")
                                   << QStringLiteral("Running processes (Current server)");
        QTest::newRow("vaulting") << QStringLiteral("Vaulting info") << QStringLiteral("Vaulting information (Current server)");
        QTest::newRow("other") << QStringLiteral("Schedule stats")
                               << QStringLiteral("Schedule completion statistics (Current server)");
        QTest::newRow("cancelled") << QString() << QString();
    }

    void newasksforthetype()
    {
        QFETCH(QString, answer);
        QFETCH(QString, line);
        setrecs({});
        Tgadgetcontrol_f w;
        w.buildcontent();
        asker.pick = answer;
        w.newgadget();
        QCOMPARE(asker.items, (QStringList{QStringLiteral("Which type of gadget do you want to create ?"),
                                          QStringLiteral("Schedule stats"), QStringLiteral("Vaulting info"),
                                          QStringLiteral("Running processes"), QStringLiteral("Mounts")}));
        QCOMPARE(lines(w.gadgetlist), line.isEmpty() ? QStringList{} : QStringList{line});
    }

    void newwithallrecordsinusedoesnothing()
    {
        setrecs(std::vector<Tgadgetrec>(61, gadget(-1, -1, gadsched)));
        Tgadgetcontrol_f w;
        w.buildcontent();
        QCOMPARE(w.gadgetlist->count(), 61);
        asker.pick = QStringLiteral("Mounts");
        asker.asked = 0;
        w.newgadget();
        QCOMPARE(asker.asked, 0);
        QCOMPARE(w.gadgetlist->count(), 61);
        QCOMPARE(w.order.size(), size_t(61));
    }

    // ---- against the stand-in ----

    void collectortellsitsversion()
    {
        const tservrec *v = serverrecord(0, 30);
        QVERIFY(v);
        QVERIFY(v->genint[1] >= 6212);
    }

    void processandmountgadgetsshowtheserversrows()
    {
        std::vector<Tgadgetrec> recs;
        for (const auto &s : serversinuse(0)) {
            recs.push_back(gadget(s.second, 0, gadproc));
            recs.push_back(gadget(s.second, 0, gadmount));
        }
        setrecs(recs);
        Tgadget_f g;
        g.setownrefresh(false);
        g.resize(230, 900);
        QCOMPARE(g.docks.size(), recs.size());
        g.updatechildren();
        QVERIFY(g.shared.rows() > 0);  // one summary for the collector
        int shown = 0;
        for (size_t i = 0; i < g.docks.size(); ++i) {
            auto *d = qobject_cast<Tgadget_list_f *>(g.docks[i].data());
            QVERIFY(d);
            const QString name = serverrecord(0, d->ms)->con[conname];
            const QStringList want = d->kind == gadproc ? processlines(name) : mountlines(name);
            QCOMPARE(lines(d->list), want);
            QCOMPARE(heightof(g, i), want.size() * 13 + 20);
            shown += int(want.size());
        }
        QVERIFY(shown > 0);

        // an older collector: each gadget asks for its own rows
        tservrec &v = logon().tables[0][30];
        const int32_t keep = v.genint[1];
        v.genint[1] = 6211;
        for (auto &d : g.docks) qobject_cast<Tgadget_list_f *>(d.data())->list->clear();
        g.updatechildren();
        QCOMPARE(g.shared.rows(), 0);
        for (auto &d : g.docks) {
            auto *l = qobject_cast<Tgadget_list_f *>(d.data());
            const QString name = serverrecord(0, l->ms)->con[conname];
            QCOMPARE(lines(l->list), l->kind == gadproc ? processlines(name) : mountlines(name));
        }
        v.genint[1] = keep;
    }

    void aserversetofflinehidesitsgadgets()
    {
        const auto inuse = serversinuse(0);
        setrecs({gadget(inuse.at(0).second, 0, gadsched), gadget(inuse.at(1).second, 0, gadsched)});
        Tgadget_f g;
        g.setownrefresh(false);
        g.resize(230, 600);
        g.updatechildren();
        QCOMPARE(heightof(g, 0), 90);
        QCOMPARE(heightof(g, 1), 90);
        QCOMPARE(g.pans[1]->y(), 90);
        int rc = 0;
        tgrid out;
        testcmd(QStringLiteral("T"), QStringLiteral("F"), {}, {}, {}, inuse.at(0).first, out, 0, rc);
        QCOMPARE(rc, 0);
        QVERIFY(fetchservertable(0));
        g.updatechildren();
        QCOMPARE(g.docks[0]->myhei, 0);
        QVERIFY(g.pans[0]->isHidden());
        QCOMPARE(g.pans[1]->y(), 0);  // the next one moves up
        testcmd(QStringLiteral("T"), QStringLiteral("O"), {}, {}, {}, inuse.at(0).first, out, 0, rc);
        QCOMPARE(rc, 0);
        QVERIFY(fetchservertable(0));
        g.updatechildren();
        QCOMPARE(heightof(g, 0), 90);
    }

    void acurrentservergadgetfollowstheserver()
    {
        setrecs({gadget(-1, -1, gadproc)});
        Tgadget_f g;
        g.setownrefresh(false);
        for (const auto &s : serversinuse(0)) {
            selectserv(s.second);
            g.updatechildren();
            auto *d = qobject_cast<Tgadget_list_f *>(g.docks[0].data());
            QCOMPARE(d->ms, s.second);
            QCOMPARE(d->servlabel->text(), s.first.toUpper());
            QCOMPARE(lines(d->list), processlines(s.first));
        }
        selectserv(logon().servindex.first());
    }

    void vaultgadgetshowsthecollectorsrecord()
    {
        setrecs({gadget(logon().servindex.first(), 0, gadvault)});
        Tgadget_f g;
        g.setownrefresh(false);
        g.updatechildren();
        auto *v = qobject_cast<Tgadget_vault_f *>(g.docks[0].data());
        QCOMPARE(v->myhei, 130);
        QCOMPARE(v->outhead->text(), QStringLiteral("Vaulting checkout"));
        QCOMPARE(v->inhead->text(), QStringLiteral("Vaulting checkin"));
        QVERIFY(v->outtotal->isHidden());
        QVERIFY(!v->outstatus->text().isEmpty());
        tvaultstatrec r;
        r.ints[0] = 1;
        r.ints[2] = 14;
        r.str[0] = QStringLiteral("Checking out");
        v->showrecord(r);
        QCOMPARE(v->outhead->text(), QStringLiteral("Vaulting checkout  (running)"));
        QCOMPARE(v->outtotal->text(), QStringLiteral("Total volumes to be checked out : 14"));
        QVERIFY(!v->outtotal->isHidden());
        QCOMPARE(tvaultstatrec::decode(r.encode())->str[0], QStringLiteral("Checking out"));
        QCOMPARE(r.encode().size(), 2152);
    }

    void resetstartsanewperiod()
    {
        const int slot = logon().servindex.first();
        const double before = serverrecord(0, slot)->d1;
        setrecs({gadget(slot, 0, gadsched)});
        Tgadget_f g;
        g.setownrefresh(false);
        g.updatechildren();
        auto *s = qobject_cast<Tgadget_sched_f *>(g.docks[0].data());
        QVERIFY(s);
        s->resetstats();
        const tservrec *r = serverrecord(0, slot);
        QVERIFY(r->d1 > before);
        QCOMPARE(r->genint[1] + r->genint[2] + r->genint[3], 0);
        QCOMPARE(s->text->text(), QStringLiteral("No schedule data has been collected yet"));
        // the next check counts from the new start: nothing has run since
        collector.checkhealth();
        QVERIFY(fetchservertable(0));
        QCOMPARE(serverrecord(0, slot)->genint[1] + serverrecord(0, slot)->genint[2] + serverrecord(0, slot)->genint[3], 0);
    }

    void mountmessagesbecomecells_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("library drive") << QStringLiteral("ANR8330I LTO volume A00012L6 is mounted R/W in drive DRIVE1 (/dev/rmt1), status: IN USE.")
                                       << QStringList{QStringLiteral("DRIVE1"), QStringLiteral("A00012L6")};
        QTest::newRow("os390") << QStringLiteral("ANR8330I 3590 Volume T00001 (0B80) is mounted R/W on drive, status: IN USE.")
                               << QStringList{QStringLiteral("3590"), QStringLiteral("T00001")};
        QTest::newRow("count line") << QStringLiteral("ANR8334I 2 matches found.") << QStringList{};
    }

    void mountmessagesbecomecells()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, cells);
        const auto c = mountcells(message);
        const QStringList got = c ? QStringList{(*c)[0], (*c)[1]} : QStringList{};
        QCOMPARE(got, cells);
    }

    void detailcommandsaresafe_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("cmd");
        QTest::newRow("process") << int(gadproc) << QStringLiteral("12 - MIGRATION") << QStringLiteral("q pr 12");
        QTest::newRow("process not a number") << int(gadproc) << QStringLiteral("12;x - MIGRATION") << QString();
        QTest::newRow("mount") << int(gadmount) << QStringLiteral("DRIVE1 - A00012L6") << QStringLiteral("q mo A00012L6");
        QTest::newRow("mount with blank") << int(gadmount) << QStringLiteral("D - A B") << QStringLiteral("q mo 'A B'");
        QTest::newRow("mount control char") << int(gadmount) << QStringLiteral("D - A\x07") << QString();
    }

    void detailcommandsaresafe()
    {
        QFETCH(int, kind);
        QFETCH(QString, line);
        QFETCH(QString, cmd);
        QCOMPARE(gadgetdetailcmd(kind, line).value_or(QString()), cmd);
    }
};

QTEST_MAIN(tst_gadgets)
#include "tst_gadgets.moc"
