// The command dialogs: the registration checks (on the real list and on
// small faulty fixtures), the engine's gating and composing, and every
// dialog's read-back statement sent to every demonstration server.
#include "common/democollector.h"
#include "core/commatext.h"
#include "core/grid.h"
#include "core/prompts.h"
#include "core/request.h"
#include "core/requesthooks.h"
#include "core/selcols.h"
#include "defs/dialogengine.h"
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks the dialog definitions from three sides. checkdialogdefs runs over the real list and over
// one-definition fixtures, where each faulty fixture should produce one expected message.
// composecommand, preloadstatement and addparm get fixed inputs that pin down version and value
// gating, quoting and refusals. Each registered dialog's read-back statement or defining command
// is sent to the demonstration servers. All slots share one collector, the server list it logged
// on to and a silent prompter, so initTestCase must run before any slot that talks to a server.
constexpr tfielddef libfields[] = {
    text("desc", "Description", "description"),
    text("serial", "Serial number", "library_serial").when(0, 1, "SCSI"),
    number("hi", "High migration", 0, 100, "highmig"),
    yesno("dedup", "Deduplicate", "deduplicate").since(61),
    choice("acc", "Access", "READWRITE;READONLY", "access"),
    choice("crcd", "CRC", "YES;NO").always(),
};
// Holds no faults, so checkdialogdefs should find nothing in it; gating and readbackstatement use
// it. Its read-back selects the fixed column library_type first and then each field's column in
// field order. The serial field is written only when column 0 of the read-back row is SCSI, dedup
// only from version 61, and crcd has no column of its own.
constexpr tdialogdef libdialog{.cls = "Tfixture_f",
                               .caption = "Fixture",
                               .command = "upd libr",
                               .operands = "%1",
                               .table = "libraries",
                               .where = "library_name=%1",
                               .fixedcols = "library_type",
                               .fields = libfields};

// desc and DESC differ only in case, yet they must be reported as one keyword given twice, with
// the message naming the second spelling.
constexpr tfielddef twicefields[] = {text("desc", "Description"), text("DESC", "Description again")};
// Same keyword twice, but split by until(61) and since(62); this row expects no fault.
constexpr tfielddef versionedtwice[] = {text("acc", "Access").until(61), text("acc", "Access").since(62)};
// Names a lookup list that is not registered, so the check must report it.
constexpr tfielddef unknownlist[] = {lookup("next", "Next pool", "nosuchlist")};
constexpr tfielddef emptychoice[] = {choice("acc", "Access", "")};
// An operand placed after a keyword field, which must be reported by its operand number.
constexpr tfielddef operandlate[] = {text("desc", "Description"), operand(1, "Name")};
// A password field that has a database column; the dialog below reads its object back, which the
// check must refuse.
constexpr tfielddef readpassword[] = {{.key = "pass", .label = "Password", .kind = tfieldkind::password, .col = "pw"}};
constexpr tdialogdef twice{.cls = "Ta_f", .caption = "A", .command = "def a", .fields = twicefields};
constexpr tdialogdef versioned{.cls = "Tb_f", .caption = "B", .command = "def b", .fields = versionedtwice};
constexpr tdialogdef badlist{.cls = "Tc_f", .caption = "C", .command = "def c", .fields = unknownlist};
constexpr tdialogdef nochoices{.cls = "Td_f", .caption = "D", .command = "def d", .fields = emptychoice};
constexpr tdialogdef misplaced{.cls = "Te_f", .caption = "E", .command = "def e", .fields = operandlate};
// Gives the password fixture a table and a condition, so the only fault left is reading the
// password back.
constexpr tdialogdef pwback{
    .cls = "Tf_f", .caption = "F", .command = "upd f", .table = "t", .where = "n=%1", .fields = readpassword};
constexpr tfielddef onefield[] = {text("desc", "Description")};
// Has a table but no where condition, so reading its object back must be reported.
constexpr tdialogdef nowhere{.cls = "Tg_f", .caption = "G", .command = "upd g", .table = "t", .fields = onefield};

// Drops every message box and answers every question with no, so no slot waits on a window.
class silentprompter : public tprompter
{
public:
    void msgbox(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return false; }
};

// Builds a one-row grid that stands for an object read back from a server.
tgrid onerow(const QStringList &cells)
{
    tgrid g;
    g.appendrow(cells);
    return g;
}

}  // namespace

class tst_dialogdefs : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Started once in initTestCase and shared by every slot; servers holds the names it logged on
    // to, with home as the viewer's home directory.
    tdemocollector collector;
    silentprompter quiet;
    QStringList servers;

private slots:
    // The prompter is installed before any dialog code can raise a message, and at least three
    // servers are needed so that versions differ.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&quiet);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        QVERIFY(servers.size() >= 3);
    }
    // Removes the prompter so nothing keeps pointing at quiet once the test object goes away.
    void cleanupTestCase() { setprompter(nullptr); }

    // The real list must give no findings at all; lookup by class name must find a registered
    // dialog and return null for an unknown one.
    void everydialogpassesthechecks()
    {
        QCOMPARE(checkdialogdefs(dialogdefs()), QStringList());
        QVERIFY(dialogdef(u"Tdefstgseq_f"));
        QVERIFY(!dialogdef(u"Tnosuch_f"));
    }

    void checksfindfaults_data()
    {
        QTest::addColumn<const tdialogdef *>("def");
        // An empty fault means the row expects checkdialogdefs to find nothing.
        QTest::addColumn<QString>("fault");  // "" none
        QTest::newRow("sound") << &libdialog << "";
        QTest::newRow("same keyword in other versions") << &versioned << "";
        QTest::newRow("keyword twice") << &twice << "Ta_f: DESC: twice in the same versions";
        QTest::newRow("unknown lookup") << &badlist << "Tc_f: next: unknown lookup list nosuchlist";
        QTest::newRow("choice without entries") << &nochoices << "Td_f: acc: a drop-down without entries";
        QTest::newRow("operand after keywords") << &misplaced << "Te_f: operand 1: an operand among the keywords";
        QTest::newRow("password read back") << &pwback << "Tf_f: pass: a password is never read back";
        QTest::newRow("read back without condition") << &nowhere << "Tg_f: reads its object back without a condition";
    }
    void checksfindfaults()
    {
        QFETCH(const tdialogdef *, def);
        QFETCH(QString, fault);
        // checkdialogdefs takes a list, so the single fixture is wrapped in a one-element array.
        const tdialogdef *const list[] = {def};
        const QStringList faults = checkdialogdefs(list);
        // Sound fixtures must give an empty list; for faulty ones, the expected message only has
        // to be among the findings, so other findings do not fail the row.
        if (fault.isEmpty())
            QCOMPARE(faults, QStringList());
        else
            QVERIFY2(faults.contains(fault), qPrintable(faults.join(u'\n')));
    }

    // Which fields take part for a server version and an object's values.
    void gating_data()
    {
        // vers is the server version passed to composecommand, type goes into column 0 of the
        // read-back row, and command is the exact text expected.
        QTest::addColumn<int>("vers");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("command");
        // At 556, dedup (since 61) is left out even though its value is Yes. SCSI in column 0 lets
        // serial='S1' through. acc is written bare, but crcd appears quoted.
        QTest::newRow("5.5 server leaves out the 6.1 keyword, SCSI enables the serial")
            << 556 << "SCSI"
            << "upd libr LIB1 desc='d' serial='S1' hi='90' acc=READWRITE crcd='YES'";
        // Same version and values, but MANUAL in column 0 turns serial off, so serial='S1'
        // disappears from the command.
        QTest::newRow("manual library: serial disabled and omitted")
            << 556 << "MANUAL"
            << "upd libr LIB1 desc='d' hi='90' acc=READWRITE crcd='YES'";
        // At 635 the since(61) field is active and appears as dedup=Yes, while MANUAL still keeps
        // serial out.
        QTest::newRow("6.3 server writes the 6.1 keyword")
            << 635 << "MANUAL"
            << "upd libr LIB1 desc='d' hi='90' dedup=Yes acc=READWRITE crcd='YES'";
    }
    void gating()
    {
        QFETCH(int, vers);
        QFETCH(QString, type);
        QFETCH(QString, command);
        // Only column 0 matters to the gating here; the other cells stand for the rest of the
        // read-back row.
        const tgrid pre = onerow({type, "d", "S1", "90", "YES", "READWRITE"});
        const QStringList values{"d", "S1", "90", "Yes", "READWRITE", "YES"};
        QString why;
        // The first operand fills %1 of "upd libr %1". No initial values are given, so every
        // active field with a value is written, not only changed ones.
        const auto c = composecommand(libdialog, vers, pre, values, {"LIB1", "", ""}, nullptr, &why);
        QVERIFY2(c, qPrintable(why));
        QCOMPARE(c->command, command);
    }

    void readbackstatement()
    {
        // The quote in LIB'1 must come out doubled inside the SQL string literal.
        const auto p = preloadstatement(libdialog, 556, {"LIB'1", "", ""});
        QVERIFY(p);
        // the 6.1 column is not asked of a 5.5 server; the key is an SQL string
        QCOMPARE(p->statement, QStringLiteral("select library_type,description,library_serial,highmig,access from "
                                              "libraries where library_name='LIB''1'"));
        // Trace at 556: column 0 is library_type, then desc→1, serial→2, hi→3, acc→4. dedup is not
        // asked of this version and crcd has no column, so both get -1.
        QCOMPARE(p->colnum, (std::vector<int>{1, 2, 3, -1, 4, -1}));
        // A line break in the object name makes preloadstatement return nothing rather than build
        // a statement.
        QVERIFY(!preloadstatement(libdialog, 556, {"LIB\n1", "", ""}));
    }

    // One keyword argument, and what a server reading it back takes as the value.
    void addparm_data()
    {
        // written "!" means addparm must refuse; warnings counts the entries it appends to w.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<bool>("always");
        QTest::addColumn<QString>("written");  // "!" refused
        QTest::addColumn<int>("warnings");
        QTest::newRow("edit box") << "Tape pool" << true << false << " desc='Tape pool'" << 0;
        QTest::newRow("trimmed") << "  x  " << true << false << " desc='x'" << 0;
        QTest::newRow("empty, not always") << "" << true << false << "" << 0;
        QTest::newRow("empty, always") << "" << true << true << " desc=''" << 0;
        QTest::newRow("drop-down bare") << "READWRITE" << false << false << " desc=READWRITE" << 0;
        // Inside single quotes, each double quote is preceded by a backslash, and no warning is
        // given.
        QTest::newRow("double quote gets a backslash")
            << "say \"hi\"" << true << false << " desc='say \\\"hi\\\"'" << 0;
        // A single quote switches the enclosing quotes to double ones and adds one warning.
        QTest::newRow("single quote: the other quotes") << "it's" << true << false << " desc=\"it's\"" << 1;
        QTest::newRow("keyword inside the value") << "x acc=unavail" << true << false << " desc='x acc=unavail'" << 0;
        QTest::newRow("semicolon") << "a;b" << true << false << " desc='a;b'" << 0;
        // With both quote kinds there is no quoting left, so the value is refused after the same
        // one warning.
        QTest::newRow("both quote kinds refused") << "it's \"x\"" << true << false << "!" << 1;
        // A line break is refused without any warning.
        QTest::newRow("line break refused") << "a\nb" << true << false << "!" << 0;
    }
    void addparm()
    {
        QFETCH(QString, value);
        QFETCH(bool, quoted);
        QFETCH(bool, always);
        QFETCH(QString, written);
        QFETCH(int, warnings);
        QStringList w;
        QString why;
        // Calls the free function addparm, not this slot; the keyword is always desc, so refusals
        // can be checked for the "desc: " prefix.
        const auto r = ::addparm(QStringLiteral("desc"), value, quoted, always, &w, &why);
        if (written == u"!") {
            QVERIFY(!r);
            // A refusal reason starts with the keyword and a colon, so the user sees which field
            // failed.
            QVERIFY(why.startsWith(QStringLiteral("desc: ")));
        } else {
            QVERIFY2(r, qPrintable(why));
            QCOMPARE(*r, written);
        }
        QCOMPARE(w.size(), warnings);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("why");
        // In Tdefstgseq_f the first value is the required pool name and the second a class, so an
        // empty first value is refused by that field's label.
        QTest::newRow("required operand missing")
            << QStringList{"", "LTOCLASS"} << "Please enter a value for Storage pool name";
        // The eighth value is the high migration threshold; 101 is above its 0 to 100 range and 9x
        // is not a whole number, and both give the same sentence.
        QTest::newRow("number out of range") << QStringList{"P1", "LTOCLASS", "", "", "", "", "", "101"}
                                             << "High migration threshold % must be a whole number from 0 to 100";
        QTest::newRow("number not a number") << QStringList{"P1", "LTOCLASS", "", "", "", "", "", "9x"}
                                             << "High migration threshold % must be a whole number from 0 to 100";
    }
    void refusals()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, why);
        const tdialogdef *d = dialogdef(u"Tdefstgseq_f");
        QVERIFY(d);
        while (values.size() < qsizetype(fieldcount(*d))) values << QString();
        QString reason;
        // An empty grid and version 819: the refusal must come from checking the values, not from
        // any object.
        QVERIFY(!composecommand(*d, 819, tgrid(), values, {}, nullptr, &reason));
        QCOMPARE(reason, why);
    }

    // An update whose object could not be read writes only what was changed.
    void unreadobjectsendsonlychanges()
    {
        const tdialogdef *d = dialogdef(u"Tupdstgseq_f");
        QVERIFY(d);
        QStringList initial;
        // All-empty initial values stand for an object that could not be read.
        for (size_t i = 0; i < fieldcount(*d); ++i) initial << QString();
        QStringList values = initial;
        values[5] = QStringLiteral("80");  // high migration threshold
        // Passing &initial lets composecommand compare each value with its initial one. Only index
        // 5 (hi) differs, so it alone follows the operand.
        const auto c = composecommand(*d, 819, tgrid(), values, {"TAPEPOOL", "", ""}, &initial);
        QVERIFY(c);
        QCOMPARE(c->command, QStringLiteral("upd stg TAPEPOOL hi='80'"));
    }

    void commatext_data()
    {
        // Items with a blank, comma or double quote are enclosed in double quotes with inner
        // quotes doubled; each row must round-trip both ways.
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringList{"A", "B"} << "A,B";
        QTest::newRow("blank, comma and quote enclosed")
            << QStringList{"a b", "c,d", "say \"x\""} << "\"a b\",\"c,d\",\"say \"\"x\"\"\"";
        QTest::newRow("none") << QStringList{} << "";
    }
    void commatext()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        QCOMPARE(tocommatext(items), text);
        QCOMPARE(fromcommatext(text), items);
    }
    // Outside quotes a blank also separates items, so "NODE A,B" reads as three items.
    void commatextblankseparates() { QCOMPARE(fromcommatext(u"NODE A,B"), (QStringList{"NODE", "A", "B"})); }

    // Every update dialog reads its object back on every server its fields
    // allow: the table and columns must be the server's.
    void readbackonservers_data()
    {
        QTest::addColumn<QString>("cls");
        // Only dialogs with a table read their object back, so only they get a row.
        for (const tdialogdef *d : dialogdefs())
            if (*d->table) QTest::newRow(d->cls) << QString::fromUtf8(d->cls);
    }
    void readbackonservers()
    {
        QFETCH(QString, cls);
        const tdialogdef *d = dialogdef(cls);
        for (const QString &server : std::as_const(servers)) {
            const int vers = serverversion(0, server);
            // A dialog is skipped on a server below its minimum version.
            if (d->minvers && !checkvers(d->minvers, vers)) continue;
            // Object names that no server holds, so the statement exercises only the table and
            // column names.
            const auto p = preloadstatement(*d, vers, {"NOSUCHOBJECT", "NOSUCH", "NOSUCH"});
            QVERIFY(p);
            tgrid g;
            int rc = 0;
            testcmd(QStringLiteral("s"), p->statement, QString(), QString(), QStringLiteral("BYPASSRC"), server, g, 0,
                    rc, nullptr, 10);
            // Only return codes 0 and 11 pass; on failure the message shows the statement, the
            // server, the code and the first cell of the reply.
            QVERIFY2(
                rc == 0 || rc == 11,
                qPrintable(QStringLiteral("%1 on %2: rc %3: %4").arg(p->statement, server).arg(rc).arg(g.cell(0, 0))));
        }
    }

    // Every dialog that makes something new or starts work, with only what it
    // must have filled the way a user would (a new name, the design value, the
    // first entry of each list), composes a command the newest demo server
    // understands: it may find an object missing or present, never a syntax
    // it does not know.
    void definesaccepted_data()
    {
        QTest::addColumn<QString>("cls");
        // Takes dialogs that read nothing back, have no detail, are not opened from another window
        // and do not start with "upd".
        for (const tdialogdef *d : dialogdefs())
            if (!*d->table && !*d->detail && d->route != troute::opener &&
                !QByteArrayView(d->command).startsWith("upd"))
                QTest::newRow(d->cls) << QString::fromUtf8(d->cls);
    }
    void definesaccepted()
    {
        QFETCH(QString, cls);
        const tdialogdef *d = dialogdef(cls);
        // Only the one server is used, and a dialog whose minimum version it does not meet is
        // skipped.
        const QString server = QStringLiteral("ALTAIR");
        const int vers = serverversion(0, server);
        if (d->minvers && !checkvers(d->minvers, vers)) QSKIP("not on this server");
        // Static, so each generated name is new across every row of this slot: KV1, KV2 and so on.
        static int made = 0;
        QStringList values;
        for (size_t i = 0; i < fieldcount(*d); ++i) {
            const tfielddef &f = fieldat(*d, i);
            QString v;
            // Only required fields active at this version get a value; every other field stays
            // empty, as a user would leave it.
            if (f.required && fieldinversion(f, vers)) {
                switch (f.kind) {
                case tfieldkind::lookup: {
                    QStringList l;
                    filllookup(QString::fromUtf8(f.list), l, server, 0, {});
                    // An empty list means no value can be chosen here, so the row is skipped
                    // rather than failed.
                    if (l.isEmpty()) QSKIP("the list is filled from the opener's object");
                    v = l.value(0);
                    break;
                }
                case tfieldkind::choice:
                case tfieldkind::yesno:
                // The first entry of the field's list, passed through choicevalue to get the value
                // that is written.
                case tfieldkind::checklist: v = choicevalue(choiceentries(f).value(0)); break;
                // The lower bound lo is always inside the field's range.
                case tfieldkind::number: v = QString::number(f.lo); break;
                case tfieldkind::password: v = QStringLiteral("Pw4k9x2q"); break;
                case tfieldkind::text:
                    // A text field uses its default when it has one; otherwise it gets a new name.
                    v = *f.dflt ? QString::fromUtf8(f.dflt) : QStringLiteral("KV%1").arg(++made);
                    break;
                }
            }
            values << v;
        }
        QString why;
        const auto c = composecommand(*d, vers, tgrid(), values, {}, nullptr, &why);
        QVERIFY2(c, qPrintable(why));
        tgrid g;
        int rc = 0;
        testcmd(QStringLiteral("C"), c->command, QString(), QString(), QStringLiteral("BYPASSRC"), server, g, 0, rc,
                nullptr, 10);
        // Only return codes 2 and 3 fail the row; the message shows the command, the code and the
        // first cell of the reply.
        QVERIFY2(rc != 2 && rc != 3,
                 qPrintable(QStringLiteral("%1: rc %2: %3").arg(c->command).arg(rc).arg(g.cell(0, 0))));
    }
};

QTEST_MAIN(tst_dialogdefs)
#include "tst_dialogdefs.moc"
