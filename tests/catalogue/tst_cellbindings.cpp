// Cells edited in place and cells that open the detail behind them: the
// bindings as the windows find them, the commands they compose (hostile
// values included, read back the way the server splits a command line), and
// every binding of a built window against the demo site.
#include "catalogue/tablewindow.h"
#include "collector/cmdparse.h"
#include "common/democollector.h"
#include "core/prompts.h"
#include "core/requesthooks.h"
#include "core/servers.h"
#include "defs/cellbindings.h"
#include "defs/tabledef.h"
#include "defs/windowcatalogue.h"
#include "windows/detailwindows.h"
#include "windows/headgrid.h"
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

namespace {
// The failed command's log window, as text.
class recordingui : public trequestui
{
public:
    QStringList lines;
    std::unique_ptr<twaitview> countdownview(const QString &) override { return nullptr; }
    void problem61(const QStringList &) override {}
    void showlog(const QString &, const QStringList &l) override { lines << l; }
};

class recordingprompter : public tprompter
{
public:
    QStringList boxes, questions;
    void msgbox(const QString &text, const QString &) override { boxes << text; }
    bool question(const QString &text, const QString &) override
    {
        questions << text;
        return true;
    }
};

QString normal(const QString &s)
{
    QString o;
    for (QChar c : s)
        if (c.isLetterOrNumber()) o += c.toLower();
    return o;
}

// A value each keyword takes and shows back as written.
QString samplefor(const QString &tmpl, const QString &current)
{
    if (tmpl.startsWith(QLatin1String("ren"))) return current.left(20) + QStringLiteral("X");
    static const std::map<QString, QString> values{
        {"hi", "85"},
        {"lo", "35"},
        {"rec", "95"},
        {"reclaimpr", "2"},
        {"offsitereclaimlimit", "5"},
        {"reu", "1"},
        {"desc", "Edited in place"},
        {"con", "Storage team"},
        {"emailaddress", "ops@example.com"},
        {"maxnummp", "2"},
        {"maxscr", "25"},
        {"hla", "10.0.0.9"},
        {"mountl", "3"},
        {"mountw", "30"},
        {"mountr", "5"},
        {"per", "2"},
        {"startt", "04:00"},
        {"passexp", "90"},
        {"backret", "40"},
        {"archret", "400"},
        {"elem", "300"},
        {"ret", "400"},
        {"dayofm", "15"},
        {"dur", "2"},
        {"cmd", "q status"},
        {"tierdelay", "5"},
        {"maxpr", "4"},
        {"loc", "Vault B"},
        {"maxcap", "0"},
        {"srcp", "="},
        {"value", "90"},
        {"ass", "ADMIN"},
        {"res", "ADMIN"},
        {"rem", "Disk replaced"},
    };
    // a keyword's value, or a SET command's value ("set passexp \"$$$\" node=...")
    static const QRegularExpression kw(QStringLiteral("(\\w+)=\\\\?\"?\\$\\$\\$|^set (\\w+) \\\\?\"?\\$\\$\\$"));
    const auto m = kw.match(tmpl);
    const QString word = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    const auto it = m.hasMatch() ? values.find(word.toLower()) : values.end();
    return it == values.end() ? QString() : it->second;
}

// The mark a binding needs on its column: the hundreds digit for an edit, the thousands for info.
bool hasmark(int code, bool edit) { return edit ? (code % 1000) / 100 != 0 : code / 1000 != 0; }
}  // namespace

class tst_cellbindings : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    recordingprompter prompts;
    recordingui ui;
    QStringList servers;
    std::map<int, std::unique_ptr<Ttablewindow>> windows;

    // The window open on a server where it has rows, or nullptr.
    Ttablewindow *window(int tag)
    {
        auto &w = windows[tag];
        if (w && w->lastcount > 0) return w.get();
        for (const QString &s : servers) {
            w.reset(qobject_cast<Ttablewindow *>(opentablewindow(tag, 0, s)));
            if (!w) continue;
            (void)QTest::qWaitFor([&] { return w->lastcount > 0; }, 5000);
            if (w->lastcount > 0) return w.get();
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&prompts);
        setrequestui(&ui);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        QVERIFY(servers.size() >= 3);
        // newest first: a window's edits are tried where every keyword exists
        auto vers = [](const QString &s) {
            const tservrec *r = serverrecord(0, serverindexbyname(0, s));
            return r ? r->tsmvers : 0;
        };
        std::stable_sort(servers.begin(), servers.end(),
                         [&](const QString &a, const QString &b) { return vers(a) > vers(b); });
    }
    void cleanupTestCase()
    {
        windows.clear();
        setprompter(nullptr);
        setrequestui(nullptr);
    }

    // First match in table order, by window, frame and column; "any column"
    // only for the plain frame.
    void lookup()
    {
        const tcmdrec *vol = findcmdrec(7, 0, 7);
        QVERIFY(vol);
        QCOMPARE(commachoices(vol->sel), (QStringList{"Readwrite", "Readonly", "Unavailable", "Offsite"}));
        QCOMPARE(QString::fromLatin1(vol->cmd), QStringLiteral("upd vol \\\"#1&\\\" acc=$$$"));
        QVERIFY(!findcmdrec(7, 1, 7));
        // the same window and column on two frames
        QCOMPARE(QString::fromLatin1(findcmdrec(191, 1, 2)->cmd), QStringLiteral("upd no #1& bkreplruledefault=$$$"));
        QCOMPARE(QString::fromLatin1(findcmdrec(191, 2, 2)->cmd), QStringLiteral("ABC"));
        const tdetrec *pool = finddetrec(26, 0, 5, true);
        QVERIFY(pool);
        QCOMPARE(pool->method, 1);
        QCOMPARE((std::array{pool->c1, pool->c2, pool->c3}), (std::array{1005, 0, 2}));
        // a column binding comes before the any-column one of its window
        QCOMPARE(QString::fromLatin1(finddetrec(115, 1, 1, true)->sel), QStringLiteral("q no %1 f=d"));
        QCOMPARE(QString::fromLatin1(finddetrec(115, 1, 7, true)->title), QStringLiteral("Backupset"));
        QVERIFY(!finddetrec(115, 1, 7, false));
        QCOMPARE(cmdrecs().size(), size_t(123));
        QCOMPARE(detrecs().size(), size_t(144));
    }

    // Placeholders filled once, each value written as its place allows.
    void fill_data()
    {
        QTest::addColumn<QString>("tmpl");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");  // empty: refused
        const int cmd = int(tfillto::command), sql = int(tfillto::sql);
        QTest::newRow("list choice, backslashes kept")
            << "upd vol \\\"#1&\\\" acc=$$$" << cmd << QStringList{"LYRA", "A00017L6"} << "Readonly"
            << "upd vol \\\"A00017L6\\\" acc=Readonly";
        QTest::newRow("free text in its quotes")
            << "upd vol \\\"#1&\\\" loc=\\\"$$$\\\"" << cmd << QStringList{"LYRA", "V1"} << "Vault B, shelf 3"
            << "upd vol \\\"V1\\\" loc=\\\"Vault B, shelf 3\\\"";
        QTest::newRow("two cells and a value")
            << "upd sch #1& #2& per=$$$" << cmd << QStringList{"LYRA", "STANDARD", "DAILY"} << "2"
            << "upd sch STANDARD DAILY per=2";
        QTest::newRow("a cell is not read again")
            << "upd scr #1& desc=\"$$$\"" << cmd << QStringList{"LYRA", "#2&", "SECRET"} << "x"
            << "upd scr #2& desc=\"x\"";
        QTest::newRow("select in its quotes") << "select class_name from mgmtclasses where domain_name='#1&'" << sql
                                              << QStringList{"LYRA", "O'HARA"} << ""
                                              << "select class_name from mgmtclasses where domain_name='O''HARA'";
        QTest::newRow("empty choice in quotes")
            << "upd stg #1& next=\\\"$$$\\\"" << cmd << QStringList{"LYRA", "BACKUPPOOL"} << ""
            << "upd stg BACKUPPOOL next=\\\"\\\"";
        QTest::newRow("unknown placeholder stays")
            << "upd dom #1& desc=\"#x $$ %\"" << cmd << QStringList{"LYRA", "STANDARD"} << ""
            << "upd dom STANDARD desc=\"#x $$ %\"";
    }
    void fill()
    {
        QFETCH(QString, tmpl);
        QFETCH(int, to);
        QFETCH(QStringList, cells);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QString why;
        const auto got = fillcmdtemplate(
            tmpl, tfillto(to), [&](int c) { return cells.value(c); }, value, &why);
        QVERIFY2(got, qPrintable(why));
        QCOMPARE(*got, expected);
    }

    // A hostile value either is refused or stays one operand: the command
    // splits as the server splits it into as many operands as with a plain
    // value, and that operand is the value.
    void hostile_data()
    {
        QTest::addColumn<QString>("tmpl");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("keyword added to a number") << "upd stg #1& hi=$$$"
                                                   << "80 next=EVIL" << false;
        QTest::newRow("rename adds an operand") << "rename node #1& $$$"
                                                << "NEW force=yes" << false;
        QTest::newRow("quote ends the description") << "upd stg #1& desc=\\\"$$$\\\""
                                                    << "x\" hi=1 desc=\"y" << true;
        QTest::newRow("backslash quote") << "upd admin #1& con=\\\"$$$\\\""
                                         << "a\\\" pass=x \\\"" << true;
        QTest::newRow("single quote in a bare value") << "upd dom #1& backret=$$$"
                                                      << "1' archret='2" << false;
        QTest::newRow("both quotes bare") << "upd no #1& maxnummp=$$$"
                                          << "1 \"a\" 'b'" << true;
        QTest::newRow("line break") << "upd stg #1& hi=$$$"
                                    << "80\nupd stg X hi=1" << true;
        QTest::newRow("redirection") << "upd dev #1& mountl=$$$"
                                     << "2 > /tmp/x" << false;
        QTest::newRow("cell mark") << "upd scr #1& desc=\\\"$$$\\\"" << QString("a") + QChar(6) + "b" << true;
    }
    void hostile()
    {
        QFETCH(QString, tmpl);
        QFETCH(QString, value);
        QFETCH(bool, refused);
        auto cell = [](int) { return QStringLiteral("OBJ"); };
        QString why;
        const auto got = fillcmdtemplate(tmpl, tfillto::command, cell, value, &why);
        QCOMPARE(!got, refused);
        if (refused) {
            QVERIFY(!why.isEmpty());
            return;
        }
        const QStringList plain = words(*fillcmdtemplate(tmpl, tfillto::command, cell, QStringLiteral("V")));
        const QStringList split = words(*got);
        QCOMPARE(split.size(), plain.size());
        const qsizetype at = plain.indexOf(QRegularExpression(QStringLiteral("(.*=)?V")));
        QVERIFY(at >= 0);
        QCOMPARE(split.at(at), QString(plain.at(at)).replace(QStringLiteral("V"), value));
    }

    void sqlbare()
    {
        const QString parm[3] = {"NODE1", "1 or 1=1", ""};
        QString why;
        QVERIFY(!filldettemplate("select volume_name from volumeusage where node_name='%1' and filespace_id=%2",
                                 tfillto::sql, parm, &why));
        QVERIFY(why.contains(QLatin1String("number")));
        const QString ok[3] = {"NODE1", "3", ""};
        QCOMPARE(*filldettemplate("select volume_name from volumeusage where node_name='%1' and filespace_id=%2",
                                  tfillto::sql, ok),
                 QStringLiteral("select volume_name from volumeusage where node_name='NODE1' and filespace_id=3"));
    }

    // The detail window's sizes.
    void sizes_data()
    {
        QTest::addColumn<bool>("list");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("asis");
        QTest::addColumn<QList<int>>("expected");  // col0, width, height, scrolls
        QTest::newRow("ten pairs") << false << 10 << 150 << 200 << false << QList<int>{160, 390, 190, 0};
        QTest::newRow("thirty pairs") << false << 30 << 150 << 200 << false << QList<int>{160, 390, 475, 1};
        QTest::newRow("long values wrap") << false << 5 << 300 << 1200 << false << QList<int>{310, 1000, 285, 0};
        QTest::newRow("as is, wider than allowed") << false << 5 << 1400 << 0 << true << QList<int>{1010, 1000, 285, 0};
        QTest::newRow("list of 25") << true << 25 << 80 << 0 << false << QList<int>{110, 122, 475, 0};
        QTest::newRow("list of 26") << true << 26 << 180 << 0 << false << QList<int>{190, 231, 475, 1};
    }
    void sizes()
    {
        QFETCH(bool, list);
        QFETCH(int, rows);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(bool, asis);
        QFETCH(QList<int>, expected);
        const tdetailsize s = list ? listsize(rows, a) : detailsize(rows, a, b, asis);
        QCOMPARE((QList<int>{s.col0, s.width, s.height, int(s.scrolls)}), expected);
    }

    void rows()
    {
        const QByteArray answer =
            "  Storage Pool Name: BACKUPPOOL\n\n800 lines follow\nDescription: a: b\nno colon here\n";
        const auto r = detailrows(answer, false);
        QCOMPARE(r.size(), size_t(3));
        QCOMPARE(r[0], (std::pair<QString, QString>{"Storage Pool Name", "BACKUPPOOL"}));
        QCOMPARE(r[1], (std::pair<QString, QString>{"Description", "a: b"}));
        QCOMPARE(r[2], (std::pair<QString, QString>{"no colon here", ""}));
        QCOMPARE(detailrows(answer, true)[1].first, QStringLiteral("Description: a: b"));
    }

    // Every binding of a built window sits on a column with its mark.
    void marks()
    {
        QStringList faults;
        auto check = [&](int tag, int frame, int col, bool edit) {
            const ttabledef *d = tabledef(tag);
            if (!d || d->frame != frame || col < 0) return;
            const tformdescriptor *f = formdescriptor(tag);
            const int grid = col + (f && f->cross ? 0 : 1);
            // a column per storage pool is not built in the volume counts window
            if (grid >= int(d->columns.size()) && tag == 26) return;
            if (grid >= int(d->columns.size()) || !hasmark(d->columns[size_t(grid)].code, edit))
                faults << QStringLiteral("%1 frame %2 column %3 %4")
                              .arg(tag)
                              .arg(frame)
                              .arg(col)
                              .arg(edit ? "edit" : "info");
        };
        for (const tcmdrec &b : cmdrecs()) check(b.ptag, b.gtag, b.gcol, true);
        for (const tdetrec &b : detrecs()) check(b.ptag, b.gtag, b.gcol, false);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Every edit binding of a built window: the value is chosen, the command
    // goes to the server, and the cell shows it after the refresh.
    void edits_data()
    {
        QTest::addColumn<int>("index");
        int i = 0;
        for (const tcmdrec &b : cmdrecs()) {
            const ttabledef *d = tabledef(b.ptag);
            if (d && d->frame == b.gtag && QLatin1StringView(b.cmd) != ownbinding)
                QTest::addRow("%d/%d col %d %s", b.ptag, b.gtag, b.gcol, b.cmd) << i;
            ++i;
        }
    }
    void edits()
    {
        QFETCH(int, index);
        const tcmdrec &b = cmdrecs()[size_t(index)];
        // Where the demo site does not take the edit yet, with the reason.
        static const std::map<std::pair<int, int>, const char *> notyet{
            {{29, 19}, "the first pool is no directory-container pool, the only kind with compression"},
            {{29, 20}, "the first pool is no directory-container pool, the only kind with encryption"},
            {{89, 14}, "the newest demo server no longer has SSLREQUIRED"},
            {{87, 7}, "the stand-in keeps no MAXCAPACITY column"},
            {{217, 4}, "the first rule has no source pool to set again"},
            {{31, 6}, "the owner set does not come back in the library volumes' owner column"},
        };
        const auto it = notyet.find({b.ptag, b.gcol});
        const char *gap = it == notyet.end() ? nullptr : it->second;
        Ttablewindow *w = window(b.ptag);
        if (!w) QSKIP("no demo server has rows for this window");
        Theadgrid_f *hg = w->myhg;
        const int col = b.gcol + w->bindingshift();
        // never the administrator the test is logged on as
        int editrow = 0;
        while (editrow + 1 < hg->model()->visiblerows() && hg->model()->rawtext(1, editrow) == QLatin1String("ADMIN"))
            ++editrow;
        const QString key = hg->model()->rawtext(1, editrow);
        const QString tmpl = QString::fromLatin1(b.cmd);
        QStringList offered;
        QString chosen;
        hg->chooser = [&](int, int, const QString &text, const QStringList &choices) -> std::optional<QString> {
            offered = choices;
            if (choices.isEmpty()) {
                chosen = samplefor(tmpl, text);
                if (chosen == QLatin1String("=")) chosen = text;
            } else {
                // another entry than the cell's, not the empty one
                for (const QString &c : choices)
                    if (!c.isEmpty() && normal(c) != normal(text)) {
                        chosen = c;
                        break;
                    }
            }
            return chosen;
        };
        prompts.boxes.clear();
        prompts.questions.clear();
        ui.lines.clear();
        QSignalSpy rebuilt(w, &Ttablewindow::built);
        QStringList before;
        for (int c = 0; c < hg->model()->columnCount(); ++c) before << hg->model()->rawtext(c, editrow);
        const bool sent = hg->inplaceedit(col, editrow);
        if (b.listtype == 1 || b.listtype == 2) QVERIFY2(!offered.isEmpty(), "the select offered nothing");
        if (b.listtype == 2) QCOMPARE(offered.value(0), QString());
        if (b.listtype == 3) QCOMPARE(offered, commachoices(b.sel));
        QString fault;
        if (chosen.isEmpty())
            fault = QStringLiteral("no sample value for this keyword");
        else if (!sent)
            fault = (prompts.boxes + ui.lines).join(u'\n');
        if (fault.isEmpty()) {
            QCOMPARE(prompts.questions.size(),
                     tmpl.startsWith(QLatin1String("ren")) || tmpl.contains("passexp") ? 1 : 0);
            QTRY_VERIFY_WITH_TIMEOUT(rebuilt.count() >= 1, 20000);
            (void)QTest::qWaitFor([&] { return !hg->busy(); }, 5000);
            // the same object: every cell the template names, the renamed one under its new name
            const bool renamed = tmpl.startsWith(QLatin1String("ren"));
            std::vector<std::pair<int, QString>> keys;
            static const QRegularExpression cellref(QStringLiteral("#(\\d+)&"));
            for (const auto &m : cellref.globalMatch(tmpl)) {
                const int c = m.captured(1).toInt() + w->bindingshift();
                keys.emplace_back(c, renamed && c == col ? chosen : before.value(c));
            }
            int row = -1;
            for (int r = 0; r < hg->model()->visiblerows() && row < 0; ++r)
                if (std::all_of(keys.begin(), keys.end(),
                                [&](const auto &k) { return hg->model()->rawtext(k.first, r) == k.second; }))
                    row = r;
            if (row < 0) fault = QStringLiteral("the object is gone: ") + key;
            // a default class is assigned in a policy set; the window shows the active one's
            else if (!tmpl.startsWith(QLatin1String("as defmg")) &&
                     !normal(hg->model()->rawtext(col, row)).contains(normal(chosen)))
                fault =
                    hg->model()->rawtext(col, row) + QStringLiteral(" shown, ") + chosen + QStringLiteral(" chosen");
        }
        if (gap) QEXPECT_FAIL("", gap, Continue);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Every detail binding of a built window, on each demo server with rows:
    // the query runs and the window shows lines.
    void details_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("server");
        int i = 0;
        for (const tdetrec &b : detrecs()) {
            const ttabledef *d = tabledef(b.ptag);
            if (d && d->frame == b.gtag && b.gcol >= 0 && QLatin1StringView(b.sel) != ownbinding)
                for (const QString &s : servers)
                    QTest::addRow("%d/%d col %d %s", b.ptag, b.gtag, b.gcol, qPrintable(s)) << i << s;
            ++i;
        }
    }
    void details()
    {
        QFETCH(int, index);
        QFETCH(QString, server);
        const tdetrec &b = detrecs()[size_t(index)];
        if (b.ptag == 26 && b.gcol >= 4) QSKIP("the column per storage pool of this window is not built");
        std::unique_ptr<Ttablewindow> w(qobject_cast<Ttablewindow *>(opentablewindow(b.ptag, 0, server)));
        if (!w) QSKIP("the window does not open on this server");
        (void)QTest::qWaitFor([&] { return w->lastcount > 0; }, 5000);
        Theadgrid_f *hg = w->myhg;
        const int col = b.gcol + w->bindingshift();
        // a list wants a row that has some: a count of 0 lists nothing
        auto fits = [&](int r) {
            const QString t = hg->model()->rawtext(col, r);
            return !t.isEmpty() && (b.method == 0 || t != QLatin1String("0"));
        };
        int row = 0;
        while (row < hg->model()->visiblerows() && !fits(row)) ++row;
        if (row >= hg->model()->visiblerows()) QSKIP("no row with this cell on this server");
        QVERIFY(hg->opendetail(col, row));
        if (b.ptag == 29 && b.gcol == 7)
            QEXPECT_FAIL("", "the demo site counts scratch volumes its pools do not list", Continue);
        if (b.method == 1) {
            QVERIFY2(det_genlist_f()->grid->rowCount() > 0, qPrintable(det_genlist_f()->cmd));
            QVERIFY(det_genlist_f()->isVisible());
        } else {
            QVERIFY2(det_gendetail_f()->grid->rowCount() > 1, qPrintable(det_gendetail_f()->cmd));
            QVERIFY(det_gendetail_f()->windowTitle().contains(hg->model()->rawtext(col, row)) || b.c1 != b.gcol);
        }
    }
};

QTEST_MAIN(tst_cellbindings)
#include "tst_cellbindings.moc"
