// The command dialog window against the demo collector: reading an object
// back, version gating on servers of different versions, the command it
// sends and what the server then holds; the help panel; the check-list
// drop-down.
#include "common/democollector.h"
#include "core/prompts.h"
#include "core/requesthooks.h"
#include "core/selcols.h"
#include "windows/comboframe.h"
#include "windows/editform.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Drives the command dialog window and the check-list drop-down against the demo collector's
// servers. Each server slot picks a registered dialog, points the form at a server with settarget,
// names the object with setparms and calls prepare, which reads the object back before any value
// is checked, changed or saved. recordingprompter keeps each message box text instead of showing
// it, and init empties it, so each slot sees only its own messages. fieldindex turns a field key
// into the position that control, value, setvalue and label take. The drop-down slots use no
// server: they check the list width, how ticks are taken over and the comma text.
class recordingprompter : public tprompter
{
public:
    QStringList boxes;
    void msgbox(const QString &text, const QString &) override { boxes << text; }
    bool question(const QString &, const QString &) override { return false; }
};

// Linear search for an exact key match; returns size_t(-1) when the dialog has no such field.
size_t fieldindex(const tdialogdef &d, const char *key)
{
    for (size_t i = 0; i < fieldcount(d); ++i)
        if (qstrcmp(fieldat(d, i).key, key) == 0) return i;
    return size_t(-1);
}
}  // namespace

class tst_editform : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    // Every slot reads what the form showed from here, so a test can check for no message, one
    // message or a particular text.
    recordingprompter boxes;
    QStringList servers;

    QString servernamed(const QString &prefix) const
    {
        for (const QString &s : servers)
            if (s.startsWith(prefix)) return s;
        return QString();
    }

private slots:
    // The version slots need ORION and ALTAIR among the logged-on servers.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&boxes);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        QVERIFY(servers.contains(QStringLiteral("ORION")) && servers.contains(QStringLiteral("ALTAIR")));
    }
    void cleanupTestCase() { setprompter(nullptr); }
    void init() { boxes.boxes.clear(); }

    // The deduplication keyword exists from 6.1: off for the 5.5 server, on for 8.1.
    void versiongating_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("dedup");
        QTest::newRow("5.5") << "ORION" << false;
        QTest::newRow("8.1") << "ALTAIR" << true;
    }
    // The order settarget, setparms, prepare is the one every slot here uses: version first, then
    // the object, then the read-back.
    void versiongating()
    {
        QFETCH(QString, server);
        QFETCH(bool, dedup);
        const tdialogdef *d = dialogdef(u"Tupdstgseq_f");
        QVERIFY(d);
        Teditform f(*d);
        f.settarget(server, 0, 0, serverversion(0, server));
        f.setparms(QStringLiteral("TAPEPOOL"), QString(), QString());
        f.prepare();
        QVERIFY(f.preloadok);
        // The dedup control follows the server version alone: disabled at 5.5, enabled at 8.1.
        QCOMPARE(f.control(fieldindex(*d, "dedup"))->isEnabled(), dedup);
        // read back: the demo site's tape pool migrates at 90 % and describes itself
        QCOMPARE(f.value(fieldindex(*d, "hi")), QStringLiteral("90"));
        QCOMPARE(f.value(fieldindex(*d, "desc")), QStringLiteral("Primary tape pool"));
        QCOMPARE(f.value(fieldindex(*d, "acc")), QStringLiteral("READWRITE"));
        // The deduplicate column may only be among the columns read back when the dedup field is
        // active.
        QVERIFY(!f.dbcols.contains(QStringLiteral("deduplicate")) || dedup);
    }

    // Save sends only what changed; the server then holds the new value.
    void savechangesthepool()
    {
        const QString server = QStringLiteral("LYRA");
        const tdialogdef *d = dialogdef(u"Tupdstgseq_f");
        Teditform f(*d);
        f.settarget(server, 0, 0, serverversion(0, server));
        f.setparms(QStringLiteral("TAPEPOOL"), QString(), QString());
        f.prepare();
        // Only hi is changed, so save must send just hi='85' after the pool name.
        f.setvalue(fieldindex(*d, "hi"), QStringLiteral("85"));
        // If save fails, the recorded boxes say why.
        QVERIFY2(f.save(), qPrintable(boxes.boxes.join(u'\n')));
        QCOMPARE(f.composed, QStringLiteral("upd stg TAPEPOOL hi='85'"));
        // Reads the pool back straight from the collector to prove the server now holds the new
        // value.
        QCOMPARE(collector.run(server, QStringLiteral("select highmig from stgpools where stgpool_name='TAPEPOOL'")),
                 QStringList{QStringLiteral("85")});
    }

    void nothingchangednothingsent()
    {
        const tdialogdef *d = dialogdef(u"Tupdstgseq_f");
        Teditform f(*d);
        f.settarget(QStringLiteral("VEGA"), 0, 0, serverversion(0, QStringLiteral("VEGA")));
        f.setparms(QStringLiteral("TAPEPOOL"), QString(), QString());
        f.prepare();
        // No change means save returns false and shows exactly one message.
        QVERIFY(!f.save());
        QCOMPARE(boxes.boxes, QStringList{QStringLiteral("Nothing has been changed.")});
    }

    void unreadableobjectsaysso()
    {
        const tdialogdef *d = dialogdef(u"Tupdstgseq_f");
        Teditform f(*d);
        f.settarget(QStringLiteral("VEGA"), 0, 0, serverversion(0, QStringLiteral("VEGA")));
        f.setparms(QStringLiteral("NOSUCHPOOL"), QString(), QString());
        f.prepare();
        // An unknown pool leaves preloadok false, and prepare shows one message about the failed
        // read.
        QVERIFY(!f.preloadok);
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.boxes.first().contains(QStringLiteral("could not be read")));
    }

    void helppanelshowsthefield()
    {
        const tdialogdef *d = dialogdef(u"Tdefstgseq_f");
        Teditform f(*d);
        f.settarget(QStringLiteral("ALTAIR"), 0, 0, serverversion(0, QStringLiteral("ALTAIR")));
        f.prepare();
        const size_t hi = fieldindex(*d, "hi");
        // Displaying a label's hint marks that label red and fills the help panel's heading with
        // the label text, with the body starting with the keyword.
        f.display(f.label(hi)->property("hint").toString());
        QVERIFY(f.label(hi)->styleSheet().contains(QStringLiteral("red")));
        QCOMPARE(f.myhd->heading->text(), QStringLiteral("High migration threshold %"));
        QVERIFY(f.myhd->body->toPlainText().startsWith(QStringLiteral("HI")));
        // another key puts the first label back
        f.display(f.label(hi + 1)->property("hint").toString());
        QVERIFY(f.label(hi)->styleSheet().isEmpty());
    }

    void setselectionlastmatchwins()
    {
        QComboBox cb;
        cb.addItems({"Alpha", "Beta", "Ab", "A"});
        // The expected results pin down the rule: with 2 and "xb" the choice lands on Ab, and with
        // 5 and "....a" on Alpha.
        Teditform::setselection(&cb, 2, QStringLiteral("xb"));
        QCOMPARE(cb.currentText(), QStringLiteral("Ab"));
        Teditform::setselection(&cb, 5, QStringLiteral("....a"));
        QCOMPARE(cb.currentText(), QStringLiteral("Alpha"));
    }

    void comboframewidth_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("list");
        // A 350-wide frame gets a 300-wide list, while a 450-wide frame gets one as wide as
        // itself.
        QTest::newRow("narrow") << 350 << 300;
        QTest::newRow("wide") << 450 << 450;
    }
    void comboframewidth()
    {
        QFETCH(int, frame);
        QFETCH(int, list);
        Tcomboframe_f c;
        c.resize(frame, 20);
        c.fillfromlist({"A", "B"});
        // The first dropclick opens the list window; the second closes it, and the ticks made
        // there become the frame's checked items.
        c.dropclick();
        QVERIFY(c.listwin);
        QCOMPARE(c.listwin->width(), list);
        c.listwin->list->item(1)->setCheckState(Qt::Checked);
        c.dropclick();  // takes the ticks over
        QVERIFY(!c.liston);
        QCOMPARE(c.getcommastring(), QStringLiteral("B"));
    }

    void comboframeedges()
    {
        Tcomboframe_f c;
        c.fillfromlist({"NODE A", "NODE", "A"});
        // Nothing is ticked yet, so the comma text is empty.
        QCOMPARE(c.getcommastring(), QString());
        // Index 7 is past the three items, and it must leave the count at 0.
        c.setchecked(7, true);
        QCOMPARE(c.checkcount, 0);
        // Unquoted, the blank splits the text into NODE and A, so the item "NODE A" itself stays
        // unticked.
        c.checkcommastring(QStringLiteral("NODE A"));  // unquoted: two items
        QVERIFY(!c.getchecked(0));
        QVERIFY(c.getchecked(1) && c.getchecked(2));
        QCOMPARE(c.getcommastring(), QStringLiteral("NODE,A"));
    }

    // Every dialog opens on every demo server: filled without a message, an
    // update on an object the server has, and each field enabled exactly
    // when the server's version and the object allow it.
    void opensoneveryserver_data()
    {
        QTest::addColumn<QString>("cls");
        // One row per registered dialog, update and define alike.
        for (const tdialogdef *d : dialogdefs()) QTest::newRow(d->cls) << QString::fromUtf8(d->cls);
    }
    void opensoneveryserver()
    {
        QFETCH(QString, cls);
        const tdialogdef *d = dialogdef(cls);
        QVERIFY(d);
        int opened = 0;
        for (const QString &server : std::as_const(servers)) {
            const int vers = serverversion(0, server);
            if (d->minvers && !checkvers(d->minvers, vers)) continue;
            // sampleobject gives the names of an object the server has; an empty first name for a
            // dialog with a table means there is nothing to update there.
            const tdialogparms p = Teditform::sampleobject(*d, server, 0);
            if (*d->table && p[0].isEmpty()) continue;  // nothing of this kind to update here
            boxes.boxes.clear();
            const auto f = Teditform::make(*d);
            f->settarget(server, 0, 0, vers);
            f->setparms(p[0], p[1], p[2]);
            f->prepare();
            // prepare must raise no message on any server; a failure lists the server and what was
            // shown.
            QVERIFY2(boxes.boxes.isEmpty(), qPrintable(server + QStringLiteral(": ") + boxes.boxes.join(u'\n')));
            // Each control must be enabled exactly when fieldactive says so for this version and
            // the object read back into datagrid.
            for (size_t i = 0; i < fieldcount(*d); ++i)
                QVERIFY2(f->control(i)->isEnabled() == fieldactive(fieldat(*d, i), vers, f->datagrid),
                         qPrintable(server + QStringLiteral(": ") + QString::fromUtf8(fieldat(*d, i).label)));
            ++opened;
        }
        // At least one server must have opened the dialog, so a row cannot pass by skipping every
        // server.
        QVERIFY(opened > 0);
    }
};

QTEST_MAIN(tst_editform)
#include "tst_editform.moc"
