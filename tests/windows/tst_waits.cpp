/*
 * Qt Test cases that drive the wait, log and problem windows through their widgets and check
 * titles, label texts, counter values and visibility. The countdown window, the embedded frame and
 * the local window are all used as a twaitview: the test sets counter, calls refresh and appear,
 * and a cancel click must leave counter at twaitview::cancelwait. The last two cases install the
 * request UI hooks and rely on nested event loops. A zero-delay or polling timer inspects the
 * visible top-level window while a blocking call runs, then closes or cancels it. Both cases reset
 * the request UI, and the last also the prompter, to nullptr when they finish.
 */
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/request.h"
#include "core/requesthooks.h"
#include "windows/loglist.h"
#include "windows/problem61.h"
#include "windows/requestui.h"
#include "windows/waitframe.h"
#include "windows/waitstat.h"
#include "windows/waitstatlocal.h"
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {
// Prompter that stores each message box text in boxes instead of showing it and answers every
// question with false, so prompts raised during a request can be checked afterwards without
// blocking the test.
class trecorder final : public tprompter
{
public:
    QStringList boxes;
    void msgbox(const QString &text, const QString &) override { boxes << text; }
    bool question(const QString &, const QString &) override { return false; }
};

// Returns the first visible top-level widget of type T, or nullptr. The visibility check skips
// hidden instances, and the helper lets timer callbacks reach a window opened by a call that is
// still blocking.
template <class T> T *topwindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible()) return t;
    return nullptr;
}
}  // namespace

class tst_waits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countdown_window()
    {
        Twaitstat_f w(QStringLiteral("SERVER1"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Waiting for a reply from SERVER1"));
        QCOMPARE(w.timelabel->text(), QStringLiteral("Time to timeout :"));
        QCOMPARE(w.cancelbut->text(), QStringLiteral("Cancel wait"));
        // The countdown starts at 100 seconds.
        QCOMPARE(w.counter, 100);
        w.counter = 37;
        w.refresh();
        QCOMPARE(w.countlabel->text(), QStringLiteral("37 seconds"));
        // The gauge shows the elapsed part: 100 - 37 = 63.
        QCOMPARE(w.gauge->value(), 63);
        QVERIFY(!w.isVisible());
        w.appear();
        QVERIFY(w.isVisible());
        w.cancelbut->click();
        // The cancel button writes the cancelwait marker into counter.
        QCOMPARE(w.counter, twaitview::cancelwait);
    }

    // Each row runs elapsed_views once: with the frame embedded in a parent window, and with the
    // separate local window.
    void elapsed_views_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::addRow("frame") << true;
        QTest::addRow("local window") << false;
    }
    void elapsed_views()
    {
        QFETCH(bool, embedded);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Sessions running"));
        window.resize(600, 400);
        window.show();
        Twaitframe_f frame(&window);
        Twaitstatlocal_f local(window.windowTitle(), QStringLiteral("SERVER1"));
        // The conditional picks one object per row, so the checks below run unchanged on both. The
        // static_cast gives both arms of each conditional the same reference type.
        twaitview &view = embedded ? static_cast<twaitview &>(frame) : local;
        QWidget &shown = embedded ? static_cast<QWidget &>(frame) : local;
        QLabel *label = embedded ? frame.timelabel : local.timelabel;
        QPushButton *cancel = embedded ? frame.cancelbut : local.cancelbut;
        if (embedded) {
            frame.start(QStringLiteral("SERVER1"));
            QCOMPARE(frame.waitlabel->text(), QStringLiteral("Waiting for a reply from SERVER1"));
            // start must place the frame inside its parent: its centre lies within the window's
            // rect.
            QVERIFY(window.rect().contains(frame.geometry().center()));
        } else {
            QCOMPARE(local.windowTitle(), QStringLiteral("Local waiting for answer from the TSM server"));
            QCOMPARE(local.waitlabel->text(), QStringLiteral("Creating : Sessions running for SERVER1"));
        }
        QCOMPARE(cancel->text(), QStringLiteral("Cancel the wait"));
        QVERIFY(!shown.isVisible());
        view.counter = 65;
        view.refresh();
        // Here counter holds elapsed seconds, shown as minutes and seconds: 65 = 1 × 60 + 5 gives
        // "01 : 05".
        QCOMPARE(label->text(), QStringLiteral("Waited : 01 : 05"));
        view.appear();
        QVERIFY(shown.isVisible());
        cancel->click();
        QCOMPARE(view.counter, twaitview::cancelwait);
        // finished hides the view again after a cancel.
        view.finished();
        QVERIFY(!shown.isVisible());
    }

    void log_window()
    {
        Tloglist_f w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Detail"));
        QCOMPARE(w.copybut->text(), QStringLiteral("Copy all text to the clipboard"));
        QCOMPARE(w.okbut->text(), QStringLiteral("OK"));
        // The lines are joined with newlines, and the empty entry becomes a blank line.
        w.showlines(QStringLiteral("Error"), {"This command was issued on S1:", "q x", "", "ANR1"});
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Error"));
        QCOMPARE(w.memo->toPlainText(), QStringLiteral("This command was issued on S1:\nq x\n\nANR1"));
        w.copybut->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), w.memo->toPlainText());
        w.okbut->click();
        QVERIFY(!w.isVisible());
    }

    void problem_window_is_modal_with_its_text()
    {
        installrequestui();
        bool seen = false;
        // The zero-delay timer fires inside the modal event loop that problem61 starts below. The
        // lambda therefore sees the open window, and clicking Close lets problem61 return. A
        // failing QVERIFY here only leaves the lambda, so seen records that the checks ran.
        QTimer::singleShot(0, this, [&] {
            auto *w = topwindow<Tproblem61_f>();
            QVERIFY(w);
            seen = true;
            QVERIFY(w->isModal());
            QCOMPARE(w->windowTitle(), QStringLiteral("Problem with TSM 6.1"));
            const QStringList fixed = w->info->text().split(u'\n');
            QCOMPARE(fixed.size(), 5);
            QCOMPARE(fixed[0],
                     QStringLiteral("Korvala has issued a select statement to your TSM server which is version 6.1."));
            QVERIFY(fixed[1].endsWith(QStringLiteral("has not worked properly with this select.")));
            QCOMPARE(fixed[3], QString());
            QVERIFY(fixed[4].endsWith(QStringLiteral("send it to Tivoli for correction.")));
            QCOMPARE(w->memo->toPlainText(), QStringLiteral("select 1\nANR2034E"));
            QCOMPARE(w->closebut->text(), QStringLiteral("Close"));
            w->closebut->click();
        });
        requestui()->problem61({"select 1", "ANR2034E"});
        QVERIFY(seen);
        setrequestui(nullptr);
    }

    // The real window through the installed hooks: it appears after 4 seconds
    // on a silent collector, and "Cancel wait" ends the request with 9992.
    void cancel_wait_on_a_silent_collector()
    {
        // Port 0 picks a free port. The server accepts connections but never writes, and held
        // keeps the accepted sockets so each connection stays open.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, this, [&] { held << silent.nextPendingConnection(); });
        tglobals &g = glob();
        // Points the current collector and server at the silent local listener.
        g.curcol = 0;
        g.colarr[0].host = QStringLiteral("127.0.0.1");
        g.colarr[0].port = silent.serverPort();
        g.servlist = QStringList{QStringLiteral("SERVER1")};
        g.curservpos = 0;
        trecorder rec;
        setprompter(&rec);
        installrequestui();
        bool clicked = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *w = topwindow<Twaitstat_f>(); w && !clicked) {
                clicked = true;
                QCOMPARE(w->windowTitle(), QStringLiteral("Waiting for a reply from SERVER1"));
                const QString left = w->countlabel->text();  // shown at 4 s: 96 seconds left
                QVERIFY2(left == QStringLiteral("96 seconds") || left == QStringLiteral("95 seconds"),
                         qPrintable(left));
                w->cancelbut->click();
            }
        });
        // testcmd blocks and the window appears only after a delay, so the window is polled every
        // 100 ms. The clicked flag stops a second click on later ticks.
        poll.start(100);
        tgrid grid;
        int rc = 0;
        // Returns only after the cancel. Then rc must be 9992, and exactly one error text must
        // have gone to the recording prompter.
        testcmd("S", "select 1", "", "", "", "", grid, -1, rc);
        QVERIFY(clicked);
        QCOMPARE(rc, 9992);
        QCOMPARE(rec.boxes, QStringList{"Unknown communicaton error with the collector"});
        setprompter(nullptr);
        setrequestui(nullptr);
    }
};

// QTEST_MAIN creates the QApplication that the widgets, timers and clipboard need.
QTEST_MAIN(tst_waits)
#include "tst_waits.moc"
