// Pointer hints: the help file's lookup, which hints reach the bubble or a
// command dialog's help panel, where the bubble goes for each quarter of the
// screen, and the application-wide handler end to end.
#include "core/globmod.h"
#include "defs/dialogdef.h"
#include "main/hints.h"
#include "windows/editform.h"
#include "windows/hintbody.h"
#include <QHelpEvent>
#include <QLabel>
#include <QtTest>

Q_DECLARE_METATYPE(thintroute)
Q_DECLARE_METATYPE(ttail)

namespace {
constexpr int flaghints = 228;

const QStringList hintfile = {
    QStringLiteral("Lines before the first key belong to no key"),
    QStringLiteral("#101002"),
    QStringLiteral("The pool the data goes to first."),
    QStringLiteral("  Its migration thresholds apply.  "),
    QStringLiteral("#101003"),
    QStringLiteral("One paragraph."),
    QString(),
    QStringLiteral("Another paragraph."),
    QString(),
    QStringLiteral("#10aBc1"),
    QStringLiteral("Mixed case key."),
    QStringLiteral("#101005"),
    QStringLiteral("#101006"),
    QStringLiteral("Follows a key without text."),
    QStringLiteral("#101009"),
};

// Sends the tool-tip request the platform sends when the pointer rests on w.
void hover(QWidget *w)
{
    const QPoint local(5, 5);
    QHelpEvent e(QEvent::ToolTip, local, w->mapToGlobal(local));
    QApplication::sendEvent(w, &e);
}
}  // namespace

class tst_hints : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        installhints();
        glob().helphints = hintfile;
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("lines joined with a blank, trimmed")
            << "#101002" << "The pool the data goes to first. Its migration thresholds apply.";
        QTest::newRow("an empty line starts a paragraph") << "#101003" << "One paragraph.\nAnother paragraph.";
        QTest::newRow("key in another case") << "#10ABC1" << "Mixed case key.";
        QTest::newRow("key followed by a key") << "#101005" << "";
        QTest::newRow("key on the last line") << "#101009" << "";
        QTest::newRow("key missing") << "#999999" << "No help for this item";
        QTest::newRow("a text line is no key") << "Mixed case key." << "No help for this item";
    }
    void lookup()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(hinttext(hintfile, key), text);
    }

    void route_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("hintson");
        QTest::addColumn<thintroute>("route");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "" << false << true << thintroute::none << "";
        QTest::newRow("empty in a dialog") << "" << true << true << thintroute::none << "";
        QTest::newRow("dialog key in a dialog") << "#200004" << true << true << thintroute::dialog << "#200004";
        QTest::newRow("dialog key in a dialog, hints off")
            << "#200004" << true << false << thintroute::dialog << "#200004";
        QTest::newRow("dialog key elsewhere") << "#200004" << false << true << thintroute::bubble
                                              << "No help for this item";
        QTest::newRow("other key in a dialog")
            << "#101002" << true << true << thintroute::bubble
            << "The pool the data goes to first. Its migration thresholds apply.";
        QTest::newRow("key, hints off") << "#101002" << false << false << thintroute::none << "";
        QTest::newRow("plain text, hints off") << "Shows the server" << false << false << thintroute::bubble
                                               << "Shows the server";
        QTest::newRow("plain text in a dialog") << "Shows the server" << true << true << thintroute::bubble
                                                << "Shows the server";
    }
    void route()
    {
        QFETCH(QString, hint);
        QFETCH(bool, dialog);
        QFETCH(bool, hintson);
        QFETCH(thintroute, route);
        QFETCH(QString, text);
        const thintchoice c = choosehint(hint, dialog, hintson, hintfile);
        QCOMPARE(c.route, route);
        QCOMPARE(c.text, text);
    }

    void placement_data()
    {
        // a 1000 x 800 screen and a text of 100 x 30: the bubble is 140 x 75
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<ttail>("tail");
        QTest::newRow("upper left: below, to the right")
            << QPoint(100, 100) << QRect(80, 100, 140, 75) << ttail::topleft;
        QTest::newRow("upper right") << QPoint(900, 100) << QRect(780, 100, 140, 75) << ttail::topright;
        QTest::newRow("lower left: above") << QPoint(100, 700) << QRect(80, 625, 140, 75) << ttail::bottomleft;
        QTest::newRow("lower right") << QPoint(900, 700) << QRect(780, 625, 140, 75) << ttail::bottomright;
        QTest::newRow("left of the screen counts as x 1")
            << QPoint(-40, 100) << QRect(-19, 100, 140, 75) << ttail::topleft;
        QTest::newRow("left of the screen, lower half")
            << QPoint(-1, 500) << QRect(-19, 425, 140, 75) << ttail::bottomleft;
    }
    void placement()
    {
        QFETCH(QPoint, pointer);
        QFETCH(QRect, bounds);
        QFETCH(ttail, tail);
        const thintplace p = placehint(pointer, QRect(0, 0, 1000, 800), QSize(100, 30));
        QCOMPARE(p.bounds, bounds);
        QCOMPARE(p.tail, tail);
    }

    void bodyleavesthetailstrip()
    {
        QCOMPARE(hintbody(QSize(140, 79), ttail::topleft), QRect(0, 26, 140, 53));
        QCOMPARE(hintbody(QSize(140, 79), ttail::topright), QRect(0, 26, 140, 53));
        QCOMPARE(hintbody(QSize(140, 79), ttail::bottomleft), QRect(0, 0, 140, 53));
        QCOMPARE(hintbody(QSize(140, 79), ttail::bottomright), QRect(0, 0, 140, 53));
    }

    void bubbleisaquietwindow()
    {
        Tmyhint *h = hintwindow();
        QVERIFY(h->testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(h->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(h->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QVERIFY(h->windowFlags() & Qt::FramelessWindowHint);
        h->showat({QRect(10, 20, 140, 75), ttail::bottomright}, QStringLiteral("x"));
        // four pixels taller than asked
        QCOMPARE(h->geometry(), QRect(10, 20, 140, 79));
        QVERIFY(h->isVisible());
        const QTimer *t = h->findChild<QTimer *>();
        QVERIFY(t && t->isActive());
        QCOMPARE(t->interval(), 10000);
        h->hide();
    }

    void handlerfollowstheoption()
    {
        QWidget top;
        top.resize(400, 300);
        auto *plain = new QLabel(QStringLiteral("plain"), &top);
        plain->setToolTip(QStringLiteral("Shows the server"));
        auto *keyed = new QLabel(QStringLiteral("keyed"), &top);
        keyed->move(0, 50);
        keyed->setToolTip(QStringLiteral("a tool tip the key wins over"));
        keyed->setProperty("hint", QStringLiteral("#101002"));
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        Tmyhint *h = hintwindow();

        glob().viewopts.setoptflag(flaghints, false);
        h->hide();
        hover(keyed);
        QVERIFY(!h->isVisible());
        hover(plain);
        QVERIFY(h->isVisible());
        QCOMPARE(h->text(), QStringLiteral("Shows the server"));

        glob().viewopts.setoptflag(flaghints, true);
        h->hide();
        hover(keyed);
        QVERIFY(h->isVisible());
        QCOMPARE(h->text(), QStringLiteral("The pool the data goes to first. Its migration thresholds apply."));
        // the bubble's width is the text's, wrapped at 250 pixels, plus 40
        QVERIFY(h->width() <= 250 + 40 && h->width() > 40);
        // a click anywhere takes it away
        QTest::mouseClick(plain, Qt::LeftButton);
        QVERIFY(!h->isVisible());
    }

    void dialogkeysgotothepanel()
    {
        const tdialogdef *d = dialogdef(u"Tdefstgseq_f");
        QVERIFY(d);
        Teditform f(*d);
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QLabel *l = f.label(0);
        const QString key = l->property("hint").toString();
        QVERIFY(key.startsWith(QStringLiteral("#2")));
        f.myhd->clear();
        hintwindow()->hide();
        hover(l);
        QVERIFY(!hintwindow()->isVisible());
        QVERIFY(!f.myhd->body->toPlainText().isEmpty());
        QVERIFY(l->styleSheet().contains(QStringLiteral("red")));
    }
};

QTEST_MAIN(tst_hints)
#include "tst_hints.moc"
