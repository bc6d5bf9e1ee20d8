// The settings windows against the stand-in collector: what a window saves
// is what the collector keeps, a window that could not read its record does
// not save, and a field that is not a number is refused with its label.
#include "collector/settings.h"
#include "common/democollector.h"
#include "config/setrec.h"
#include "config/win/globsettings.h"
#include "config/win/localsettings.h"
#include "config/win/vieweropts.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/request.h"
#include "core/servers.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A prompter that never shows anything: each message box is recorded, each question gets `yes` and
// each text request gets `answer`. Once initTestCase installs it, the refusals a window raises can
// be checked through `boxes`.
class recorder final : public tprompter
{
public:
    QStringList boxes;  // "caption: text"
    QString answer;
    bool yes = true;
    void msgbox(const QString &text, const QString &caption) override
    {
        boxes << caption + QStringLiteral(": ") + text;
    }
    bool question(const QString &, const QString &) override { return yes; }
    std::optional<QString> asktext(const QString &, const QString &) override { return answer; }
};

// Sends command X with `sub` and `p2` to the named server, or to the current one when `server` is
// empty. Up to `size` bytes are read into `b`. When rc is not 0 the result is empty, so a
// comparison of a failed read with another failed read would pass; failedread therefore checks
// that its snapshot is not empty.
QByteArray readx(const QString &sub, const QString &p2, int size, const QString &server = {})
{
    QByteArray b;
    int rc = -1;
    testcmd(QStringLiteral("X"), sub, p2, {}, bypassrc, server.isEmpty() ? glob().server() : server, treceiver(b, size),
            glob().curcol, rc);
    return rc == 0 ? b : QByteArray();
}

// Runs a command of the given kind into a grid and returns cell (0,0). A reply with no rows also
// gives an empty string, so an empty stored text and an absent one read the same.
QString cell(const QString &kind, const QString &p1, const QString &server = {})
{
    tgrid g;
    int rc = -1;
    testcmd(kind, p1, {}, {}, bypassrc, server.isEmpty() ? glob().server() : server, g, glob().curcol, rc);
    return g.rows() > 0 ? g.cell(0, 0) : QString();
}

// Reads the whole H record (tsetrec::size bytes) and decodes it. This is the collector's copy of
// the global settings, not the window's.
tsetrec collectorset() { return *tsetrec::decode(readx(QStringLiteral("H"), {}, tsetrec::size)); }

// `tag` is the form's control number, for example 102 for the mail interval and 110 for the web
// port, as the notanumber rows show.
void settext(tboundform &f, int tag, const QString &t) { qobject_cast<QLineEdit *>(f.control(tag))->setText(t); }

// Counts the .eml files under the collector's outbox. buildnowneedsrelay compares this count
// before and after a build to tell whether a mail was written.
int outboxcount(const QString &datadir)
{
    return int(QDir(datadir + QStringLiteral("/outbox")).entryList({QStringLiteral("*.eml")}, QDir::Files).size());
}
}  // namespace

// One demo collector, one home directory and one recorder serve every test. Whatever a test saves
// stays on the collector for the tests after it, which is why tests snapshot the current record
// instead of assuming its values.
class tst_settingswindows : public QObject
{
    Q_OBJECT
    tdemocollector demo;
    QTemporaryDir home;
    recorder rec;
    QStringList servers;

private slots:
    // localsaves needs a second server, hence the check for at least two. The current server is
    // set to the first one in use and the list is refreshed before the recorder takes over
    // prompts.
    void initTestCase()
    {
        QString why;
        QVERIFY2(demo.start(&why), qPrintable(why));
        servers = demo.viewerlogon(home.path());
        QVERIFY(servers.size() >= 2);
        glob().servnum = serversinuse(0).first().second;
        refreshservlist();
        setprompter(&rec);
    }
    void cleanupTestCase() { setprompter(nullptr); }
    // Clearing the boxes makes counts such as rec.boxes.size() == 1 refer to the current test
    // only.
    void init() { rec.boxes.clear(); }

    void globalsaves()
    {
        Tglobsettings_f w;
        QVERIFY2(w.readall(), qPrintable(w.readwhy));
        QVERIFY(w.okbut->isEnabled());
        QVERIFY(w.problem->isHidden());
        // ticking only "Warning" stores 12
        w.errorbox->setChecked(false);
        w.warningbox->setChecked(true);
        w.severebox->setChecked(false);
        // The path is entered without a trailing backslash and is stored with one, as str(11)
        // shows below.
        settext(w.form, 312, QStringLiteral("D:\\krvl\\reports"));
        settext(w.form, 102, QStringLiteral("45"));
        w.filterboxes[0]->setPlainText(QStringLiteral("ANR2001I\nAB\n\nANR0999E"));
        // Each kept filter line is stored with a letter for its box, A for box 0 and C for box 2,
        // and the lines are joined by CRLF. The expected E text is therefore AANR2001I, AANR0999E,
        // CANR1234W.
        w.filterboxes[2]->setPlainText(QStringLiteral("ANR1234W"));
        // On a refusal savedata returns false, and the recorded boxes are printed as the reason.
        QVERIFY2(w.savedata(), qPrintable(rec.boxes.join(u'\n')));
        const tsetrec s = collectorset();
        QCOMPARE(s.intv(0), 12);
        QCOMPARE(s.str(11), QStringLiteral("D:\\krvl\\reports\\"));
        QCOMPARE(s.intv(1), 45);
        // the filter lines of three characters or fewer are dropped
        QCOMPARE(cell(QStringLiteral("E"), {}), QStringLiteral("AANR2001I\r\nAANR0999E\r\nCANR1234W"));

        // shown again: a stored 2 (an older record) ticks Warning and Severe
        tsetrec old = s;
        old.setint(0, 2);
        // Block A writes the whole record straight to the collector without going through a
        // window, so the next window reads the 2.
        QVERIFY(sendblock('A', old.encode()));
        Tglobsettings_f again;
        QVERIFY(again.readall());
        QVERIFY(!again.errorbox->isChecked());
        QVERIFY(again.warningbox->isChecked());
        QVERIFY(again.severebox->isChecked());
        // When read back, box 0 shows only its kept lines, with neither the A prefix nor CRLF.
        QCOMPARE(again.filterboxes[0]->toPlainText(), QStringLiteral("ANR2001I\nANR0999E"));
        QCOMPARE(qobject_cast<QLineEdit *>(again.form.control(102))->text(), QStringLiteral("45"));
    }

    // A number box holding something else is refused with its label and
    // nothing is sent: the collector keeps what it had (not 50, not 10).
    void notanumber_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("label");
        QTest::newRow("mail interval") << 102 << QStringLiteral("Minimum time between sending E-mails (minutes) :");
        QTest::newRow("web port") << 110 << QStringLiteral("Port used for administrative web access :");
        // Tag 600 belongs to the checks, which savechecks saves instead of savedata; notanumber
        // picks the save by tag >= 600.
        QTest::newRow("check threshold") << 600 << QStringLiteral("DB usage higher than");
    }
    void notanumber()
    {
        QFETCH(int, tag);
        QFETCH(QString, label);
        // Both the H record and the Z/D checks record are captured, so whichever save refuses,
        // neither may change.
        const QByteArray before = readx(QStringLiteral("H"), {}, tsetrec::size);
        const QByteArray checksbefore = readx(QStringLiteral("Z"), QStringLiteral("D"), attrecsize);
        Tglobsettings_f w;
        QVERIFY(w.readall());
        settext(w.form, tag, QStringLiteral("fifty"));
        QVERIFY(!(tag >= 600 ? w.savechecks() : w.savedata()));
        // Exactly one box comes back. It is captioned Error and names both the field's label and
        // the text that was rejected.
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY2(rec.boxes[0].startsWith(QStringLiteral("Error: ")), qPrintable(rec.boxes[0]));
        QVERIFY2(rec.boxes[0].contains(label), qPrintable(rec.boxes[0]));
        QVERIFY(rec.boxes[0].contains(QStringLiteral("fifty")));
        QCOMPARE(readx(QStringLiteral("H"), {}, tsetrec::size), before);
        QCOMPARE(readx(QStringLiteral("Z"), QStringLiteral("D"), attrecsize), checksbefore);
    }

    // A failed read: the window says why, its save buttons are off, and a
    // save never sends the controls' design values over the real settings.
    void failedread()
    {
        const QByteArray before = readx(QStringLiteral("H"), {}, tsetrec::size);
        QVERIFY(!before.isEmpty());
        // Slot 0's port is broken only for the read and is restored right away. A later save could
        // therefore reach the collector if the window allowed it, and that makes the unchanged H
        // record at the end meaningful.
        const quint16 port = glob().colarr[0].port;
        glob().colarr[0].port = 1;  // nothing listens there
        Tglobsettings_f w;
        QVERIFY(!w.readall());
        glob().colarr[0].port = port;
        QVERIFY(!w.readwhy.isEmpty());
        QVERIFY(!w.problem->isHidden());
        QCOMPARE(w.problem->text(), w.readwhy);
        // The reason names which read failed.
        QVERIFY(w.readwhy.contains(QStringLiteral("the global settings")));
        QVERIFY(!w.okbut->isEnabled());
        QVERIFY(!w.checksave->isEnabled());
        QVERIFY(!w.daily.save->isEnabled());
        rec.boxes.clear();
        // All five save paths refuse, including adding a web user.
        QVERIFY(!w.savedata());
        QVERIFY(!w.savechecks());
        QVERIFY(!w.savegroup(false));
        QVERIFY(!w.adduser(QStringLiteral("X"), QStringLiteral("p"), servers[0], QStringLiteral("D")));
        QCOMPARE(readx(QStringLiteral("H"), {}, tsetrec::size), before);

        Tlocalsettings_f l;
        // The port is broken only while listservers reads, as above.
        glob().colarr[0].port = 1;
        l.listservers();
        glob().colarr[0].port = port;
        QVERIFY(!l.readok);
        QVERIFY(!l.savebut->isEnabled());
        QVERIFY(!l.problem->isHidden());
        QVERIFY(!l.saveserver());
    }

    void groups()
    {
        Tglobsettings_f w;
        QVERIFY(w.readall());
        // Row 2 is the third group, listed as "Group 3".
        w.daily.list->setCurrentRow(2);
        QCOMPARE(w.daily.current, 2);
        w.daily.comment->setText(QStringLiteral("Night shift"));
        w.daily.active->setChecked(true);
        w.daily.opts->item(1)->setCheckState(Qt::Checked);  // "DB usage"
        // The blank lines and the trailing newline are dropped, and the remaining addresses are
        // joined by commas.
        w.daily.recv->setPlainText(QStringLiteral("a@x.example\n\n\nb@x.example\n"));
        // Local receivers are not stored in the group record; they go to the N record, indexed by
        // the same group number 2.
        w.daily.localrecv->setPlainText(QStringLiteral("\nlocal@x.example"));
        QVERIFY2(w.savegroup(false), qPrintable(rec.boxes.join(u'\n')));
        const tdreprec g = *decodedreprec(readx(QStringLiteral("Z"), QStringLiteral("C"), dreprecsize));
        QCOMPARE(g[2].comment(), QStringLiteral("Night shift"));
        QCOMPARE(g[2].recv(), QStringLiteral("a@x.example,b@x.example"));
        QVERIFY(g[2].active());
        // Ticking options row 1 shows up as bol(0) in the group record.
        QVERIFY(g[2].bol(0));
        QCOMPARE(w.daily.list->item(2)->text(), QStringLiteral("Group 3 (Night shift)"));
        const tlocsetrec l = *tlocsetrec::decode(readx(QStringLiteral("N"), {}, tlocsetrec::size));
        QCOMPARE(l.recv(2), QStringLiteral("local@x.example"));
        // consolidated groups: no messages section
        QCOMPARE(w.cons.opts->count(), 36);
        QCOMPARE(w.daily.opts->count(), 41);
    }

    void buildnowneedsrelay()
    {
        Tglobsettings_f w;
        QVERIFY(w.readall());
        const int before = outboxcount(demo.datadir());
        // Tag 301 is the relay field. With "abc" a build writes no mail and does not save the
        // field; with "relay.example" a mail file appears and the mail log mentions the outbox.
        settext(w.form, 301, QStringLiteral("abc"));
        w.buildnow('Q');
        QCOMPARE(outboxcount(demo.datadir()), before);
        QCOMPARE(collectorset().str(0) == QStringLiteral("abc"), false);  // not even saved
        settext(w.form, 301, QStringLiteral("relay.example"));
        w.buildnow('Q');
        QVERIFY(outboxcount(demo.datadir()) > before);
        QVERIFY(w.maillog->toPlainText().contains(QStringLiteral("outbox")));
    }

    void webusers()
    {
        Tglobsettings_f w;
        QVERIFY(w.readall());
        // The grid may already hold users, so every position is counted from `start`.
        const int start = int(w.webusers.size());
        QVERIFY(w.adduser(QStringLiteral("webadm"), QStringLiteral("Secret1"), servers[0], QStringLiteral("DOM1")));
        QCOMPARE(w.webgrid->rowCount(), start + 1);
        // The name is shown upper-cased.
        QCOMPARE(w.webgrid->item(start, 0)->text(), QStringLiteral("WEBADM"));
        // The password does not appear as plain text in any stored user line.
        QVERIFY(!w.webusers.join(u'\n').contains(QStringLiteral("Secret1")));
        // Names are compared after upper-casing, so WEBADM counts as a duplicate of webadm.
        QVERIFY(!w.adduser(QStringLiteral("WEBADM"), QStringLiteral("x"), servers[0], QStringLiteral("D")));
        QCOMPARE(rec.boxes.last(), QStringLiteral("Error: This user already exists"));
        QVERIFY(w.copyuser(start, QStringLiteral("webadm2")));
        QCOMPARE(w.webgrid->rowCount(), start + 2);
        QCOMPARE(w.webusers[start + 1].section(QStringLiteral("\u00a41"), 1),
                 w.webusers[start].section(QStringLiteral("\u00a41"), 1));
        QVERIFY(!w.copyuser(start, QStringLiteral("WEBADM2")));
        // Deleting row `start` moves the copy up into its place.
        QVERIFY(w.deleteuser(start));
        QCOMPARE(w.webgrid->rowCount(), start + 1);
        QCOMPARE(w.webgrid->item(start, 0)->text(), QStringLiteral("WEBADM2"));
    }

    // The settings of a server other than the current one go to that server.
    void localsaves()
    {
        Tlocalsettings_f w;
        w.listservers();
        QVERIFY(w.servers->count() >= 2);
        // Selecting a row reads that server's record; readok and readwhy report the result.
        w.servers->setCurrentRow(1);
        QVERIFY2(w.readok, qPrintable(w.readwhy));
        const QString other = w.servname;
        QVERIFY(other != glob().server());
        // Surrounding spaces are trimmed before storing.
        settext(w.form, 1303, QStringLiteral("  night@x.example "));
        qobject_cast<QSpinBox *>(w.form.control(1402))->setValue(0);
        qobject_cast<QSpinBox *>(w.form.control(1403))->setValue(250);
        // As with the filters, blank lines are dropped and the rest are joined by CRLF.
        w.excludedbox->setPlainText(QStringLiteral("WEB*\n\n*SQL\nNODE7"));
        QVERIFY2(w.saveserver(), qPrintable(rec.boxes.join(u'\n')));
        const tlocsetrec l = *tlocsetrec::decode(readx(QStringLiteral("N"), {}, tlocsetrec::size, other));
        QCOMPARE(l.str(2), QStringLiteral("night@x.example"));
        QCOMPARE(l.intv(1), 0);
        QCOMPARE(l.intv(2), 250);
        QCOMPARE(cell(QStringLiteral("O"), QStringLiteral("A"), other), QStringLiteral("WEB*\r\n*SQL\r\nNODE7"));
        // the current server's settings were not touched
        const tlocsetrec mine = *tlocsetrec::decode(readx(QStringLiteral("N"), {}, tlocsetrec::size));
        QVERIFY(mine.str(2) != QStringLiteral("night@x.example"));
        // WEB* matches websrv01 regardless of case and *SQL matches MSSQL. NODE7 has no wildcard,
        // so NODE77 is not excluded.
        QVERIFY(w.excluded(QStringLiteral("websrv01")));
        QVERIFY(w.excluded(QStringLiteral("MSSQL")));
        QVERIFY(!w.excluded(QStringLiteral("NODE77")));
        // an empty box stores an empty text
        w.excludedbox->clear();
        QVERIFY(w.saveserver());
        QCOMPARE(cell(QStringLiteral("O"), QStringLiteral("A"), other), QString());
    }

    void addedtexts()
    {
        Tglobsettings_f w;
        QVERIFY(w.readall());
        // There are 15 texts, so the last row is 14.
        QCOMPARE(w.textlist->count(), 15);
        QCOMPARE(w.textlist->item(14)->text(), QStringLiteral("Alerts sent because of failed schedules"));
        w.textlist->setCurrentRow(11);
        QCOMPARE(w.textcurrent, 11);
        w.textedit->setPlainText(QStringLiteral("Checked in today:"));
        // The file is named after the row index, custtext11.txt for row 11.
        QVERIFY(w.savetext());
        QVERIFY(QFile::exists(demo.datadir() + QStringLiteral("/items/custtext11.txt")));
        // Changing rows reloads the editor from that row's text.
        w.textlist->setCurrentRow(0);
        QVERIFY(w.textedit->toPlainText().isEmpty());
        w.textlist->setCurrentRow(11);
        QCOMPARE(w.textedit->toPlainText(), QStringLiteral("Checked in today:"));
        // saved empty: the file is removed
        w.textedit->clear();
        QVERIFY(w.savetext());
        QVERIFY(!QFile::exists(demo.datadir() + QStringLiteral("/items/custtext11.txt")));
    }

    void vieweroptions()
    {
        // Resetting to defaults makes the window open with 20 commands, box 226 ticked and box 202
        // unticked.
        glob().viewopts = tviewopts();
        Tvieweropts_f w;
        QCOMPARE(qobject_cast<QLineEdit *>(w.form.control(102))->text(), QStringLiteral("20"));
        QVERIFY(qobject_cast<QCheckBox *>(w.form.control(226))->isChecked());
        QVERIFY(!qobject_cast<QCheckBox *>(w.form.control(202))->isChecked());
        // an empty number of commands is refused, nothing changes
        settext(w.form, 102, QString());
        qobject_cast<QCheckBox *>(w.form.control(202))->setChecked(true);
        // The refusal keeps every option as it was, including box 202, which was ticked in the
        // same pass.
        QVERIFY(!w.okclick());
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY(rec.boxes[0].contains(QStringLiteral("Number of commands to keep in the  command list :")));
        QCOMPARE(glob().viewopts.optint(2), 20);
        QVERIFY(!glob().viewopts.optflag(202));
        settext(w.form, 102, QStringLiteral("35"));
        qobject_cast<QComboBox *>(w.form.control(304))->setCurrentIndex(3);
        // applied is emitted once, and only on a save that succeeds.
        QSignalSpy applied(&w, &Tvieweropts_f::applied);
        QVERIFY(w.okclick());
        QCOMPARE(applied.count(), 1);
        QCOMPARE(glob().viewopts.optint(2), 35);
        QCOMPARE(glob().viewopts.optint(4), 3);  // "5 minutes"
        QVERIFY(glob().viewopts.optflag(202));
    }
};

QTEST_MAIN(tst_settingswindows)
#include "tst_settingswindows.moc"
