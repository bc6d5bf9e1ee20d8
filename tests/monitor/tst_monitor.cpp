// The console against the stand-in collector's demonstration site: the
// message pages fill from the servers' activity logs, commands run and land
// in their bands, the command line refuses redirection, the notepad is kept.
#include "common/democollector.h"
#include "common/recording.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/protocol.h"
#include "core/request.h"
#include "core/servers.h"
#include "core/stringlists.h"
#include "defs/windowcatalogue.h"
#include "monitor/monitor.h"
#include "monitor/msglist.h"
#include "monitor/perscmd.h"
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Copies every line of a message model in index order, so that a page can be scanned or joined as
// plain text.
QStringList lines(const tmsgmodel *m)
{
    QStringList out;
    for (int i = 0; i < m->count(); ++i) out << m->line(i);
    return out;
}
}  // namespace

// All slots share one temporary home, one demo collector and one recording prompter. Each slot
// opens fresh consoles, but it still sees the collector state and the global histories that
// earlier slots left behind.
class tst_monitor : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    // Installed as the global prompter; the message boxes it records are checked as 'kind|text'
    // strings in its boxes list.
    recordingprompter asker;
    // Server names returned by the viewer logon; index i is the server that the console opened in
    // slot i starts on.
    QStringList servers;

    // openmonitor takes window id firstmonitorid + slot. qobject_cast gives null if the window is
    // not a Tmonitor_f, which callers assert, and the unique_ptr deletes the console when the slot
    // ends.
    std::unique_ptr<Tmonitor_f> open(int slot)
    {
        auto *w = qobject_cast<Tmonitor_f *>(openmonitor(firstmonitorid + slot, 0));
        return std::unique_ptr<Tmonitor_f>(w);
    }

private slots:
    // At least three servers are needed, because later slots open slots 0 to 2 and switch among
    // servers 0, 1 and 2.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&asker);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        QVERIFY(servers.size() >= 3);
    }
    // Clears the global prompter before asker is destroyed along with the fixture.
    void cleanupTestCase() { setprompter(nullptr); }

    void bindsandfills()
    {
        auto w = open(0);
        QVERIFY(w);
        QCOMPARE(w->curserv, servers.at(0));
        QCOMPARE(w->windowTitle(), QStringLiteral("Console for ") + servers.at(0));
        QCOMPARE(w->servlist->count(), int(servers.size()));
        tmsgmodel *all = w->model(tmonpage::all);
        QVERIFY(all->count() > 0);
        // The All page is bounded to 2000 lines, however much activity the servers logged.
        QVERIFY(all->count() <= 2000);
        // msgid[0] holds the id the All page has reached, so it must be positive once the first
        // fetch has run.
        QVERIFY(w->msgid[0] > 0);
        // every line: a class letter, then a message id of the server or a client
        for (const QString &l : lines(all)) {
            // The first character is the message class, one of the letters that classcolour in the
            // logic tests gives colours to.
            QVERIFY2(QStringLiteral("BCDE").contains(l.at(0)), qPrintable(l));
            QVERIFY2(parsemsg(l).idpos > 0, qPrintable(l));
        }
        // a second fetch brings only what is new
        const int before = all->count();
        const int id = w->msgid[0];
        // A second fetch with no new log activity must leave both the count and the id unchanged,
        // so lines already shown are not appended again.
        w->getcondata();
        QCOMPARE(all->count(), before);
        QCOMPARE(w->msgid[0], id);
        saveshot(w.get(), QStringLiteral("monitor_all.png"));
    }

    void errorandspecialpages()
    {
        auto w = open(0);
        w->pages->setCurrentIndex(int(tmonpage::errors));
        QVERIFY(w->model(tmonpage::errors)->count() > 0);
        for (const QString &l : lines(w->model(tmonpage::errors))) {
            const QChar sev = parsemsg(l).severity;
            // The errors page keeps only lines whose id ends in severity E or S.
            QVERIFY2(sev == u'E' || sev == u'S', qPrintable(l));
        }
        w->pages->setCurrentIndex(int(tmonpage::special));
        tmsgmodel *special = w->model(tmonpage::special);
        QVERIFY(special->count() > 0);
        QSet<QString> named;
        // A server counts as named when its upper-case name appears between blanks in a line; the
        // special page must mix lines from more than one server.
        for (const QString &l : lines(special))
            for (const QString &s : servers)
                if (l.contains(u' ' + s.toUpper() + u' ')) named << s;
        QVERIFY2(named.size() > 1, "the special page shows several servers");
        const int before = special->count();
        w->getcondata();
        QCOMPARE(special->count(), before);
        // a filter on one server: its lines only
        const QString one = servers.at(1).toUpper();
        // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand to reach
        // the console's filter handler.
        w->filterbox->setCurrentIndex(w->filterbox->findText(one));
        emit w->filterbox->activated(w->filterbox->currentIndex());
        QVERIFY(special->count() > 0);
        for (const QString &l : lines(special)) QVERIFY2(l.contains(u' ' + one + u' '), qPrintable(l));
        saveshot(w.get(), QStringLiteral("monitor_special.png"));
    }

    void commandinbands()
    {
        auto w = open(0);
        tmsgmodel *con = w->model(tmonpage::console);
        // backg is the band toggle. Each command flips it, and the new value picks the mark, 1 or
        // 0, that starts every reply line of that command.
        const bool band = w->backg;
        w->doit(QStringLiteral("q stg"));
        QCOMPARE(w->pages->currentIndex(), int(tmonpage::console));
        QVERIFY(con->count() > 3);
        QVERIFY(con->line(0).startsWith(u'H'));
        QVERIFY(con->line(0).endsWith(u' ' + servers.at(0) + QStringLiteral(" : q stg")));
        const QString mark = w->backg ? QStringLiteral("1") : QStringLiteral("0");
        QCOMPARE(w->backg, !band);
        for (int i = 1; i < con->count(); ++i) QVERIFY(con->line(i).startsWith(mark));
        // The band ends with a line holding only the mark and a blank.
        QCOMPARE(con->line(con->count() - 1), mark + u' ');
        QVERIFY(lines(con).join(u'\n').contains(QStringLiteral("BACKUPPOOL")));
        // the next command gets the other band
        const int first = con->count();
        w->doit(QStringLiteral("q pr"));
        QVERIFY(con->line(first).startsWith(u'H'));
        // The next command's reply lines carry the other mark, so neighbouring commands alternate
        // bands.
        QVERIFY(con->line(first + 1).startsWith(mark == u"1" ? u'0' : u'1'));
        saveshot(w.get(), QStringLiteral("monitor_console.png"));
        // a command the server refuses shows the server's answer
        asker.boxes.clear();
        // A command the server refuses still writes the server's answer, here ANR2034E, into the
        // console, and it raises no message box.
        w->doit(QStringLiteral("q stg NOSUCHPOOL"));
        QVERIFY(lines(con).join(u'\n').contains(QStringLiteral("ANR2034E")));
        QVERIFY(asker.boxes.isEmpty());
    }

    void printedlines()
    {
        auto w = open(0);
        w->doit(QStringLiteral("q stg"));
        // list3 is the console page's list view. With only the header row selected, printlines
        // returns that single line.
        QListView *v = w->findChild<QListView *>(QStringLiteral("list3"));
        v->selectionModel()->select(w->model(tmonpage::console)->index(0), QItemSelectionModel::Select);
        const QStringList header = w->printlines();
        QCOMPARE(header.size(), 1);  // the header line, without its band mark
        QVERIFY(header.first().endsWith(QStringLiteral(" : q stg")));
        QVERIFY(!header.first().startsWith(u'H'));
        w->pages->setCurrentIndex(int(tmonpage::notepad));
        // On the notepad page, printlines wraps long lines at 78 characters: a 100-character line
        // becomes 78 plus 22, and short lines pass through unchanged.
        w->notepad->setPlainText(QString(100, u'x') + QStringLiteral("\nshort"));
        QCOMPARE(w->printlines(), (QStringList{QString(78, u'x'), QString(22, u'x'), QStringLiteral("short")}));
        w->notepad->document()->setModified(false);
    }

    void percentreachesserverwhole()
    {
        auto w = open(0);
        tmsgmodel *con = w->model(tmonpage::console);
        // The reply must name BACKUPPOOL, so the percent sign of the like pattern reaches the
        // server as typed.
        w->doit(QStringLiteral("select stgpool_name from stgpools where stgpool_name like 'BACKUP%'"));
        QVERIFY(lines(con).join(u'\n').contains(QStringLiteral("BACKUPPOOL")));
        // a quoted operand arrives as typed
        con->clear();
        w->doit(QStringLiteral("q stg \"BACKUPPOOL\""));
        const QString out = lines(con).join(u'\n');
        // COPYPOOL must be absent, showing that the quoted operand arrived intact and narrowed the
        // query to one pool.
        QVERIFY2(out.contains(QStringLiteral("BACKUPPOOL")) && !out.contains(QStringLiteral("COPYPOOL")),
                 qPrintable(out));
    }

    void refreshcontrols()
    {
        auto w = open(0);
        // A new console refreshes every 15000 ms, and its timer is already running.
        QCOMPARE(w->refreshtimer->interval(), 15000);
        QVERIFY(w->refreshtimer->isActive());
        // ratebox index 0 maps to 5000 ms and index 4 to 60000 ms; activated is emitted by hand
        // for the same reason as with the filter box.
        w->ratebox->setCurrentIndex(0);
        emit w->ratebox->activated(0);
        QCOMPARE(w->refreshtimer->interval(), 5000);
        w->ratebox->setCurrentIndex(4);
        emit w->ratebox->activated(4);
        QCOMPARE(w->refreshtimer->interval(), 60000);
        // stopbut toggles freeze, and its caption tells which action the next click performs.
        w->stopbut->click();
        QVERIFY(w->freeze);
        QCOMPARE(w->stopbut->text(), QStringLiteral("Resume refresh"));
        w->stopbut->click();
        QVERIFY(!w->freeze);
        QCOMPARE(w->stopbut->text(), QStringLiteral("Stop refresh"));
    }

    void reseterrorflag()
    {
        // the demo server whose media fail has error messages pending
        collector.checkhealth();
        // fetchservertable(0) reloads logon().tables[0], whose per-slot yellowalert counts pending
        // error messages.
        QVERIFY(fetchservertable(0));
        int slot = -1;
        // Scans each monitor slot from 0 to lastmonitorid - firstmonitorid for one in use with
        // yellowalert above zero; if several match, the last one wins.
        for (int i = 0; i <= lastmonitorid - firstmonitorid; ++i)
            if (logon().tables[0][size_t(i)].inuse && logon().tables[0][size_t(i)].yellowalert > 0) slot = i;
        QVERIFY(slot >= 0);
        // reseterrorandclose closes and destroys the window on its own, so a QPointer, which turns
        // null on destruction, is used instead of unique_ptr.
        QPointer<Tmonitor_f> w(qobject_cast<Tmonitor_f *>(openmonitor(firstmonitorid + slot, 0)));
        QVERIFY(w);
        w->reseterrorandclose();
        // the window goes once the requests' waits have let it
        QTRY_VERIFY(!w);
        QVERIFY(fetchservertable(0));
        // After a fresh fetch, the slot's yellowalert must be back to zero.
        QCOMPARE(int(logon().tables[0][size_t(slot)].yellowalert), 0);
    }

    void commandline()
    {
        auto w = open(0);
        // The command history lives in glob() and is shared by every console, so it is emptied
        // before this slot counts entries.
        glob().histories.commands.clear();
        tmsgmodel *con = w->model(tmonpage::console);
        w->pages->setCurrentIndex(int(tmonpage::console));
        asker.boxes.clear();
        w->cmdline->setText(QStringLiteral("q se > /tmp/out.txt"));
        // A redirected command is refused with an error box, nothing reaches the console, and the
        // history stays empty.
        w->entercommand();
        QCOMPARE(asker.boxes, QStringList{QStringLiteral(
                                  "Error|You are not allowed to use commands with redirection in them, sorry")});
        QCOMPARE(con->count(), 0);
        QVERIFY(glob().histories.commands.isEmpty());
        // Entering the same command twice keeps a single history entry, and the command line is
        // cleared after each run.
        for (int i = 0; i < 2; ++i) {
            w->cmdline->setText(QStringLiteral("q se"));
            w->entercommand();
        }
        QCOMPARE(glob().histories.commands, QStringList{QStringLiteral("q se")});
        QVERIFY(w->cmdline->text().isEmpty());
        w->cmdline->setText(QStringLiteral("upd admin admin contact=x"));
        // An update of an administrator is kept out of the history, following the historyadmits
        // rule.
        w->entercommand();
        QCOMPARE(glob().histories.commands, QStringList{QStringLiteral("q se")});
        // Up brings the newest entry back
        w->cmdline->setFocus();
        QTest::keyClick(w->cmdline, Qt::Key_Up);
        QCOMPARE(w->cmdline->text(), QStringLiteral("q se"));
        // the same history in a second console
        auto other = open(1);
        // The second console reads the same shared history, so Up on an empty line brings back 'q
        // se' there too.
        other->cmdline->setText(QString());
        QTest::keyClick(other->cmdline, Qt::Key_Up);
        QCOMPARE(other->cmdline->text(), QStringLiteral("q se"));
    }

    void historylist()
    {
        auto w = open(0);
        glob().histories.commands = QStringList{"q se", "q pr", "q mo"};
        // lastcmd is the history position, so the list opens with row 1 as its current row.
        w->lastcmd = 1;
        w->pages->setCurrentIndex(int(tmonpage::console));
        w->listbut->click();
        QVERIFY(w->histlist->isVisible());
        QCOMPARE(w->histlist->count(), 3);
        QCOMPARE(w->histlist->currentRow(), 1);
        saveshot(w.get(), QStringLiteral("monitor_history.png"));
        w->cmdline->setText(QStringLiteral("q pr"));
        QTest::keyClick(w->cmdline, Qt::Key_Up);  // one older than lastcmd
        QCOMPARE(w->histlist->currentRow(), 0);
        // Return on the list copies the current row into the command line and hides the list.
        QTest::keyClick(w->cmdline, Qt::Key_Return);
        QCOMPARE(w->cmdline->text(), QStringLiteral("q se"));
        QVERIFY(w->histlist->isHidden());
        QCOMPARE(w->model(tmonpage::console)->count(), 0);  // Enter on the list runs nothing
        // Two clicks of listbut show the list and hide it again.
        w->listbut->click();
        w->listbut->click();
        QVERIFY(w->histlist->isHidden());
    }

    void personalcommands()
    {
        // perscmd1 holds the names and perscmd2 the commands of the personal commands; both are
        // cleared so the counts below start from nothing.
        glob().perscmd1.clear();
        glob().perscmd2.clear();
        auto *m = qobject_cast<Tperscmd_f *>(openperscmd());
        QVERIFY(m);
        std::unique_ptr<Tperscmd_f> owner(m);
        m->namefield->setText(QStringLiteral("Storage pools"));
        m->cmdfield->setText(QString());
        QVERIFY(!m->savecommand());  // a command is needed
        m->cmdfield->setText(QStringLiteral("q stg"));
        QVERIFY(m->savecommand());
        m->newcommand();
        m->namefield->setText(QStringLiteral("Mounts"));
        m->cmdfield->setText(QStringLiteral("q mo"));
        QVERIFY(m->savecommand());
        // the same name replaces its command
        m->namefield->setText(QStringLiteral("Storage pools"));
        m->cmdfield->setText(QStringLiteral("q stg f=d"));
        QVERIFY(m->savecommand());
        // The two files are parallel lists: names in perscmd1.dat and commands in perscmd2.dat,
        // matched by position.
        QCOMPARE(loadlist(userdir() + QStringLiteral("perscmd1.dat")), (QStringList{"Storage pools", "Mounts"}));
        QCOMPARE(loadlist(userdir() + QStringLiteral("perscmd2.dat")), (QStringList{"q stg f=d", "q mo"}));
        // sortalpha reorders the list in the window only and enables seqbut. The files change only
        // when savesequence runs.
        m->sortalpha();
        QVERIFY(m->seqbut->isEnabled());
        // the files keep the old order until the sequence is saved
        QCOMPARE(loadlist(userdir() + QStringLiteral("perscmd1.dat")).first(), QStringLiteral("Storage pools"));
        QVERIFY(m->savesequence());
        QCOMPARE(loadlist(userdir() + QStringLiteral("perscmd1.dat")), (QStringList{"Mounts", "Storage pools"}));
        QCOMPARE(loadlist(userdir() + QStringLiteral("perscmd2.dat")), (QStringList{"q mo", "q stg f=d"}));
        saveshot(m, QStringLiteral("perscmd.png"));

        // a console lists them after its fixed entries and runs the command of the same line
        auto w = open(0);
        // persmenu holds five fixed actions followed by the personal ones, so index 5 is 'Mounts'
        // and index 6 is 'Storage pools', whose trigger runs 'q stg f=d'.
        const QList<QAction *> acts = w->persmenu->actions();
        QCOMPARE(acts.size(), 7);
        QCOMPARE(acts.at(5)->text(), QStringLiteral("Mounts"));
        acts.at(6)->trigger();
        QVERIFY(w->model(tmonpage::console)->line(0).endsWith(QStringLiteral(" : q stg f=d")));
        // After sorting, row 0 is 'Mounts'. Deleting it and rebuilding the menu leaves six actions
        // and only the other command in perscmd2.
        m->names->setCurrentRow(0);
        m->deletecommand();
        w->menuupdate();
        QCOMPARE(w->persmenu->actions().size(), 6);
        QCOMPARE(glob().perscmd2, QStringList{QStringLiteral("q stg f=d")});
    }

    void search()
    {
        auto w = open(0);
        w->doit(QStringLiteral("q stg"));
        asker.boxes.clear();
        // fline keeps one found line per page; index 3 is read here after a search run on the
        // console.
        w->findask(QStringLiteral("backuppool"));
        const int found = w->fline[3];
        QVERIFY(found > 0);
        QVERIFY(w->model(tmonpage::console)->line(found).toUpper().contains(QStringLiteral("BACKUPPOOL")));
        // A search with no match reports 'Info|Not found' through the prompter.
        w->findask(QStringLiteral("no such text anywhere"));
        QCOMPARE(asker.boxes, QStringList{QStringLiteral("Info|Not found")});
    }

    void notepadkept()
    {
        const QString text = QStringLiteral("Tape library serviced on Monday.\nCall the vendor if ANR8359E again.");
        {
            // Slot 2 is used here so the saved notepad text does not mix with the consoles that
            // other slots open on slot 0.
            auto w = open(2);
            w->notepad->setPlainText(text);
            w->notepad->document()->setModified(true);
            QVERIFY(w->close());  // closing saves
        }
        auto w = open(2);
        QCOMPARE(w->notepad->toPlainText(), text);
        // switching server saves too, and shows the other server's notepad
        w->notepad->setPlainText(QStringLiteral("second"));
        w->notepad->document()->setModified(true);
        w->startserver(0, -2);
        // Switching to server 0 saves the modified text and shows server 0's notepad; switching
        // back to server 2 must show the saved 'second'.
        QVERIFY(w->notepad->toPlainText() != QStringLiteral("second"));
        w->startserver(2, -2);
        QCOMPARE(w->notepad->toPlainText(), QStringLiteral("second"));
    }

    void switchesserver()
    {
        auto w = open(0);
        w->startserver(1, -2);
        QCOMPARE(w->curserv, servers.at(1));
        QCOMPARE(w->windowTitle(), QStringLiteral("Console for ") + servers.at(1));
        // A server switch resets every page's found line to -1.
        QCOMPARE(w->fline, (std::array<int, 4>{-1, -1, -1, -1}));
        QVERIFY(w->model(tmonpage::all)->count() > 0);
    }

    void feedsneedlogon()
    {
        // the feeds answer only with valid credentials
        const QString saved = glob().curpasswd;
        // A wrong password is set for one request and restored straight after it, before any
        // assertion, so a failing check cannot leave it wrong for later slots.
        glob().curpasswd = QStringLiteral("wrong");
        QByteArray buf;
        trequestin in;
        in.kind = QStringLiteral("X");
        in.p1 = QStringLiteral("J");
        in.p2 = QStringLiteral("0");
        in.p3 = QStringLiteral("2000");
        in.server = servers.at(0);
        in.colslot = 0;
        in.handlecodes = false;
        const trequestout out = request(in, treceiver(buf, 3000000));
        glob().curpasswd = saved;
        QVERIFY(out.rc != rc::ok);
        // Without a \x07 in buf no fetch reply came back, since parsefetch needs that separator
        // between the id and the lines.
        QVERIFY(!buf.contains('\x07'));
    }
};

QTEST_MAIN(tst_monitor)
#include "tst_monitor.moc"
