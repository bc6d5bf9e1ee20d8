// The dialogs with behaviour of their own, against the demo collector: node
// registration presets in the collector's setting file, the option set
// editor, server script lines and the management class with its copy
// groups. Commands are checked as composed; where the simulated servers
// already carry a command out, its outcome is checked too.
#include "common/democollector.h"
#include "core/prompts.h"
#include "core/request.h"
#include "core/requesthooks.h"
#include "windows/dialogclasses.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace {
// Takes the user's place in every dialog once setprompter installs it: each message box and
// question is recorded in order, questions all get the same answer, and text prompts are fed from
// a queue.
class recordingprompter : public tprompter
{
public:
    // Texts of every message box in order; tests check the count or the exact list to tell a
    // refusal from a success.
    QStringList boxes;
    // Taken from the front, so an entry left over afterwards proves a prompt never came; once the
    // list is empty asktext returns no value.
    QStringList answers;  // what asktext returns, in turn
    QStringList questions;
    // The answer given to every question; init resets it to false, so a confirmation is declined
    // unless a test sets it.
    bool yes = false;
    void msgbox(const QString &text, const QString &) override { boxes << text; }
    bool question(const QString &text, const QString &) override
    {
        questions << text;
        return yes;
    }
    std::optional<QString> asktext(const QString &, const QString &) override
    {
        if (answers.isEmpty()) return std::nullopt;
        return answers.takeFirst();
    }
};

// Finds a field by its key with a linear scan of the definition, comparing C strings; returns
// size_t(-1) when no field has that key.
size_t fieldindex(const tdialogdef &d, const char *key)
{
    for (size_t i = 0; i < fieldcount(d); ++i)
        if (qstrcmp(fieldat(d, i).key, key) == 0) return i;
    return size_t(-1);
}

// Every dialog is aimed at this server, and every testcmd and collector query goes to it;
// initTestCase requires the viewer logon to list it.
const QString server = QStringLiteral("ALTAIR");
}  // namespace

// One demo collector, one temporary home and one prompter serve all tests. Script definitions made
// on the server stay between tests, while init empties the preset file and resets the prompter
// before each test function and data row.
class tst_dialogclasses : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    // Gives EDIT1, EDIT2 and so on, so each data row of scriptlinesedited defines a new script
    // rather than meeting one left by an earlier row.
    int scriptno = 0;
    recordingprompter ui;

    // Builds the dialog class directly from its registered definition and returns nullptr when the
    // class name is unknown. The steps run in one fixed order: target (server, two zeros and that
    // server's version), then up to three opener parameters, then prepare. Tests then read what
    // the dialog loaded, such as presets, option lines or copy groups.
    template <typename T>
    std::unique_ptr<T> open(const char *cls, const QString &p1 = {}, const QString &p2 = {}, const QString &p3 = {})
    {
        const tdialogdef *d = dialogdef(QString::fromUtf8(cls));
        if (!d) return nullptr;
        auto f = std::make_unique<T>(*d);
        f->settarget(server, 0, 0, serverversion(0, server));
        f->setparms(p1, p2, p3);
        f->prepare();
        return f;
    }

    // Reads nodesettings.txt with the O command; the whole text comes back in the first grid cell,
    // and a nonzero rc yields a marker text that no expected content matches.
    QString presetfile()
    {
        tgrid g;
        int rc = 0;
        testcmd(QStringLiteral("O"), QStringLiteral("X"), QStringLiteral("nodesettings.txt"), QString(), QString(),
                server, g, 0, rc);
        return rc == 0 ? g.cell(0, 0) : QStringLiteral("!unreadable");
    }
    // Writes the whole text of nodesettings.txt with the P command; true only when rc is zero.
    bool storepresetfile(const QString &text)
    {
        tgrid g;
        int rc = 0;
        testcmd(QStringLiteral("P"), QStringLiteral("X"), QStringLiteral("nodesettings.txt"), text, QString(), server,
                g, 0, rc);
        return rc == 0;
    }
    // commands the server logged as issued: a count that grows with every one sent
    int issued()
    {
        // Tests compare this count before and after an action to show that a refused save sent
        // nothing, or that a registration sent exactly one command.
        return collector.run(server, QStringLiteral("select count(*) from actlog where msgno=2017")).value(0).toInt();
    }

private slots:
    // The prompter is installed before any dialog exists, and the collector's start reports its
    // reason for a failure into the message of the check.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setprompter(&ui);
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        QVERIFY(collector.viewerlogon(home.path()).contains(server));
    }
    // Clears the global prompter so it no longer points at the member ui when the test object goes
    // away.
    void cleanupTestCase() { setprompter(nullptr); }
    void init()
    {
        ui.boxes.clear();
        ui.answers.clear();
        ui.questions.clear();
        ui.yes = false;
        // An empty preset file means every test starts with no saved configurations; the counts of
        // "empty" slots in presetnames depend on this.
        QVERIFY(storepresetfile(QString()));
    }

    void everyclassisregistered_data()
    {
        QTest::addColumn<QString>("cls");
        for (const char *c :
             {"Tregnode_f", "Tclopted_f", "Tdefscript_f", "Tupdscript_f", "Tupdmanclas_f", "Tupdnode_f", "Tcopynode_f"})
            QTest::newRow(c) << QString::fromUtf8(c);
    }
    // typeid on the dereferenced object compares its dynamic type, so this fails if make falls
    // back to the generic Teditform for a class that has its own subclass.
    void everyclassisregistered()
    {
        QFETCH(QString, cls);
        const tdialogdef *d = dialogdef(cls);
        QVERIFY(d);
        const auto f = Teditform::make(*d);
        QVERIFY(typeid(*f) != typeid(Teditform));
    }

    // ------------------------------------------------------------ presets

    void presetsroundtrip()
    {
        // The node name and password are filled in too, to show that a preset leaves them out. The
        // file holds 20 name lines first, "Branch" in slot one and "empty" in the other 19,
        // followed by setting lines keyed like abc1edcontact=.
        auto f = open<Tregnode_f>("Tregnode_f");
        const tdialogdef &d = f->def;
        f->setvalue(0, QStringLiteral("NODE7"));
        f->setvalue(1, QStringLiteral("Secret99"));
        f->setvalue(fieldindex(d, "con"), QStringLiteral("Branch office, 2nd floor"));
        f->setvalue(fieldindex(d, "compr"), QStringLiteral("YES"));
        f->setvalue(fieldindex(d, "do"), QStringLiteral("STANDARD"));
        // The one name saveasnew asks for; on failure the boxes shown become the message of the
        // check.
        ui.answers = {QStringLiteral("Branch")};
        QVERIFY2(f->saveasnew(), qPrintable(ui.boxes.join(u'\n')));

        // SkipEmptyParts drops a trailing newline's empty piece; more than 20 lines means at least
        // one setting line follows the 20 slot names.
        const QStringList lines = presetfile().split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 20);
        QCOMPARE(lines.first(), QStringLiteral("Branch"));
        for (int i = 1; i < 20; ++i) QCOMPARE(lines.at(i), QStringLiteral("empty"));
        QVERIFY(lines.contains(QStringLiteral("abc1edcontact=Branch office, 2nd floor")));
        // compression offers an empty entry, Client, Yes, No: Yes is entry 2
        QVERIFY(lines.contains(QStringLiteral("abc1complist=2")));
        // Neither the password nor the node name may appear anywhere in the file.
        QVERIFY(!presetfile().contains(QStringLiteral("Secret99")));
        QVERIFY(!presetfile().contains(QStringLiteral("NODE7")));

        // A second dialog reads the presets back from the file, so this checks what was stored
        // rather than what the first dialog remembers.
        auto g = open<Tregnode_f>("Tregnode_f");
        QCOMPARE(g->presetnames(), QStringList{QStringLiteral("Branch")});
        // Entry 0 of the list is "None" and is not among presetnames; fields stay empty until a
        // preset is selected.
        QCOMPARE(g->presetlist->itemText(0), QStringLiteral("None"));
        QVERIFY(g->value(fieldindex(d, "con")).isEmpty());
        g->selectpreset(QStringLiteral("Branch"));
        QCOMPARE(g->value(fieldindex(d, "con")), QStringLiteral("Branch office, 2nd floor"));
        QCOMPARE(g->value(fieldindex(d, "compr")), QStringLiteral("YES"));
        QCOMPARE(g->value(fieldindex(d, "do")), QStringLiteral("STANDARD"));
        // Field 1, the password, is not restored by a preset.
        QVERIFY(g->value(1).isEmpty());

        // saving over the chosen one keeps its slot
        g->setvalue(fieldindex(d, "con"), QStringLiteral("Head office"));
        // savecurrent overwrites the selected slot: only the contact line changes and the name
        // list keeps its single entry.
        QVERIFY(g->savecurrent());
        QVERIFY(presetfile().split(u'\n').contains(QStringLiteral("abc1edcontact=Head office")));
        QCOMPARE(g->presetnames(), QStringList{QStringLiteral("Branch")});
    }

    // Refused names: the word "empty", which marks free slots; "none", which matches the list's
    // first entry apart from case; blanks only; a line break; and "branch", which matches the
    // saved "Branch" apart from case.
    void presetnames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("plain") << "Night shift" << true;
        QTest::newRow("free-slot word") << "empty" << false;
        QTest::newRow("first entry's word") << "none" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("line break") << "a\nb" << false;
        QTest::newRow("same as another") << "branch" << false;
    }
    void presetnames()
    {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        auto f = open<Tregnode_f>("Tregnode_f");
        // The first answer saves "Branch" so a name already exists; the second is the name under
        // test.
        ui.answers = {QStringLiteral("Branch"), name};
        QVERIFY(f->saveasnew());
        QCOMPARE(f->saveasnew(), saved);
        // The first 20 lines are slot names. "Branch" takes one slot and an accepted name a
        // second, leaving 18 "empty"; a refusal leaves 19 and shows exactly one box.
        const QStringList names = presetfile().split(u'\n').mid(0, 20);
        QCOMPARE(names.count(QStringLiteral("empty")), saved ? 18 : 19);
        QCOMPARE(ui.boxes.size(), saved ? 0 : 1);
    }

    // Fills all 20 slots one save at a time, each with its own name.
    void twentyfirstrefused()
    {
        auto f = open<Tregnode_f>("Tregnode_f");
        for (int i = 1; i <= 20; ++i) {
            ui.answers = {QStringLiteral("Preset %1").arg(i)};
            QVERIFY2(f->saveasnew(), qPrintable(ui.boxes.join(u'\n')));
        }
        QCOMPARE(f->presetnames().size(), 20);
        ui.answers = {QStringLiteral("Preset 21")};
        // The 21st save is refused before any name is asked: its one queued answer is still unused
        // afterwards and it never reaches the file.
        QVERIFY(!f->saveasnew());
        QCOMPARE(ui.boxes,
                 QStringList{QStringLiteral("All 20 configurations are in use. Delete one before saving a new one.")});
        QCOMPARE(ui.answers.size(), 1);  // not even asked for a name
        QVERIFY(!presetfile().contains(QStringLiteral("Preset 21")));
        // one deleted, the 21st fits in its slot
        f->selectpreset(QStringLiteral("Preset 4"));
        ui.yes = true;
        QVERIFY(f->deletecurrent());
        QVERIFY(f->saveasnew());
        QCOMPARE(presetfile().split(u'\n').at(3), QStringLiteral("Preset 21"));
    }

    void shortfilestartsover()
    {
        // Fewer than 20 name lines: the file is not read as presets at all.
        QVERIFY(storepresetfile(QStringLiteral("Old one\nabc1edcontact=x\n")));
        auto f = open<Tregnode_f>("Tregnode_f");
        QCOMPARE(f->presetnames(), QStringList());
        ui.answers = {QStringLiteral("Fresh")};
        // The next save writes a whole new layout, "Fresh" plus 19 "empty" slots, and drops the
        // old content.
        QVERIFY(f->saveasnew());
        const QStringList lines = presetfile().split(u'\n');
        QCOMPARE(lines.first(), QStringLiteral("Fresh"));
        QCOMPARE(lines.mid(1, 19), QStringList(19, QStringLiteral("empty")));
        QVERIFY(!lines.contains(QStringLiteral("Old one")));
    }

    // A confirmed delete leaves only "Second"; a declined one keeps both names.
    void deletepreset_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("confirmed") << true << QStringList{"Second"};
        QTest::newRow("declined") << false << QStringList{"First", "Second"};
    }
    void deletepreset()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, left);
        auto f = open<Tregnode_f>("Tregnode_f");
        ui.answers = {QStringLiteral("First"), QStringLiteral("Second")};
        QVERIFY(f->saveasnew() && f->saveasnew());
        f->selectpreset(QStringLiteral("First"));
        ui.yes = yes;
        // deletecurrent returns the user's answer, and exactly one confirmation question is asked
        // either way.
        QCOMPARE(f->deletecurrent(), yes);
        QCOMPARE(ui.questions, QStringList{QStringLiteral("Are you sure you want to delete this configuration?")});
        QCOMPARE(f->presetnames(), left);
        // A reopened dialog shows the same names, so the deletion, or its absence, reached the
        // file.
        auto g = open<Tregnode_f>("Tregnode_f");
        QCOMPARE(g->presetnames(), left);
    }

    // ------------------------------------------------------------ registering

    void registercommands_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("schedule");
        // Command layout: reg no, node, password, do= domain, con= quoted contact.
        QTest::addColumn<QStringList>("commands");  // empty: refused
        QTest::newRow("plain") << "NODE7"
                               << "" << QStringList{"reg no NODE7 pw7 do=STANDARD con='Lab'"};
        // A schedule entry reads domain, three blanks, schedule; choosing one adds a def assoc of
        // domain, schedule and node after the registration.
        QTest::newRow("with a schedule") << "NODE8"
                                         << "STANDARD   DAILY_INCR"
                                         << QStringList{"reg no NODE8 pw7 do=STANDARD con='Lab'",
                                                        "def assoc STANDARD DAILY_INCR NODE8"};
        // The node name holds both quote characters; the test expects no commands and one message
        // box.
        QTest::newRow("name with both quotes") << "N'8\""
                                               << "" << QStringList{};
    }
    void registercommands()
    {
        QFETCH(QString, node);
        QFETCH(QString, schedule);
        QFETCH(QStringList, commands);
        auto f = open<Tregnode_f>("Tregnode_f");
        f->setvalue(0, node);
        f->setvalue(1, QStringLiteral("pw7"));
        f->setvalue(fieldindex(f->def, "do"), QStringLiteral("STANDARD"));
        f->setvalue(fieldindex(f->def, "con"), QStringLiteral("Lab"));
        // only the chosen domain's schedules are offered
        QVERIFY(f->schedule->findText(QStringLiteral("SERVERS   WEEKLY_ARCHIVE")) < 0);
        if (!schedule.isEmpty()) {
            const int at = f->schedule->findText(schedule);
            // The schedule must be found past the first entry; the plain row leaves the list where
            // prepare put it and gets no def assoc.
            QVERIFY(at > 0);
            f->schedule->setCurrentIndex(at);
        }
        // An empty optional means refused; the refusal row also expects exactly one box.
        const auto c = f->commands();
        if (commands.isEmpty()) {
            QVERIFY(!c);
            QCOMPARE(ui.boxes.size(), 1);
            return;
        }
        QVERIFY(c);
        QCOMPARE(*c, commands);
    }

    // The outcome is reported with the node's name, whichever it is.
    void registerreportsoutcome()
    {
        // The test does not assume the registration succeeds: it checks the return value against
        // whether NODE9 is then in the nodes table, and that the last box names the node in either
        // case.
        auto f = open<Tregnode_f>("Tregnode_f");
        f->setvalue(0, QStringLiteral("NODE9"));
        f->setvalue(1, QStringLiteral("pw9"));
        // Counted before sending, so exactly one more logged command proves the command reached
        // the server.
        const int before = issued();
        const bool ok = f->registerkeepopen();
        // the server saw the command, whatever it made of it
        QCOMPARE(issued(), before + 1);
        const bool exists =
            !collector.run(server, QStringLiteral("select node_name from nodes where node_name='NODE9'")).isEmpty();
        QCOMPARE(ok, exists);
        QCOMPARE(ui.boxes.last(), ok ? QStringLiteral("Node NODE9 has been registered")
                                     : QStringLiteral("There was an error registering node NODE9"));
        // the window stays with its values for the next node
        QCOMPARE(f->value(0), QStringLiteral("NODE9"));
    }

    // ------------------------------------------------------------ option sets

    void optionsetread()
    {
        // The option set name is the opener's first parameter; readok and before.existing show it
        // was read from the server.
        auto f = open<Tclopted_f>("Tclopted_f", QStringLiteral("WINDOWS"));
        QVERIFY(f->readok);
        QVERIFY(f->before.existing);
        QCOMPARE(f->value(fieldindex(f->def, "desc")), QStringLiteral("Windows clients"));
        // One line per option: name, value, seqnumber=. Here they come in name order, so
        // COMPRESSION with sequence 2 precedes DOMAIN with 0.
        QCOMPARE(f->editor->toPlainText(), QStringLiteral("COMPRESSION YES seqnumber=2\n"
                                                          "DOMAIN ALL-LOCAL seqnumber=0\n"
                                                          "EXCLUDE *:\\...\\pagefile.sys seqnumber=1"));
    }

    void optionset_data()
    {
        QTest::addColumn<QString>("set");   // the opener's option set, "" a new one
        QTest::addColumn<QString>("name");  // the name field
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("text");  // the editor; "=" keeps what was read
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("box");  // a refusal's message
        const QString read = QStringLiteral("=");
        const QString syntax = QStringLiteral("Syntax error, option set is NOT saved !");
        // No change gives an empty command list and no box, which is not a refusal.
        QTest::newRow("unchanged") << "WINDOWS"
                                   << "WINDOWS"
                                   << "Windows clients" << read << QStringList{} << "";
        QTest::newRow("description") << "WINDOWS"
                                     << "WINDOWS"
                                     << "Windows 11 clients" << read
                                     << QStringList{"upd clo WINDOWS desc='Windows 11 clients'"} << "";
        // Lines are matched by option and sequence number. COMPRESSION 2 changing from YES to NO
        // is deleted and then defined again; EXCLUDE 1 is gone and is deleted; DOMAIN 0 is
        // unchanged and sends nothing; MAXCMDRETRIES, without a number, is defined without
        // seqnumber. All deletes come before all defines.
        QTest::newRow("value changed, one removed, one added")
            << "WINDOWS"
            << "WINDOWS"
            << "Windows clients"
            << "COMPRESSION NO seqnumber=2\nDOMAIN ALL-LOCAL seqnumber=0\nMAXCMDRETRIES 5"
            << QStringList{"del clientopt WINDOWS COMPRESSION seqnumber=2", "del clientopt WINDOWS EXCLUDE seqnumber=1",
                           "def clientopt WINDOWS COMPRESSION NO seqnumber=2", "def clientopt WINDOWS MAXCMDRETRIES 5"}
            << "";
        // force=yes and the seq= shorthand are accepted; the command spells seqnumber= and keeps
        // the value with blanks in its double quotes.
        QTest::newRow("forced, quoted value with blanks")
            << "WINDOWS"
            << "WINDOWS"
            << "Windows clients"
            << "COMPRESSION YES seqnumber=2\nDOMAIN ALL-LOCAL seqnumber=0\nEXCLUDE *:\\...\\pagefile.sys seqnumber=1\n"
               "INCLEXCL \"exclude 'c:\\my temp\\*'\" force=yes seq=4"
            << QStringList{"def clientopt WINDOWS INCLEXCL \"exclude 'c:\\my temp\\*'\" force=yes seqnumber=4"} << "";
        // An empty opener parameter means a new set: define cloptset comes first, then one def per
        // line. The option name is uppercased, its value is kept as typed, f=y becomes force=yes,
        // and a line without a number gets no seqnumber.
        QTest::newRow("new set") << ""
                                 << "LINUX"
                                 << "Linux clients"
                                 << "DOMAIN /home\ncompression yes f=y"
                                 << QStringList{"define cloptset LINUX desc='Linux clients'",
                                                "def clientopt LINUX DOMAIN /home",
                                                "def clientopt LINUX COMPRESSION yes force=yes"}
                                 << "";
        // Refusal rows: a missing name has its own box, and every malformed line shares the one
        // syntax box.
        QTest::newRow("no name") << ""
                                 << ""
                                 << "x"
                                 << "DOMAIN /home" << QStringList{} << "You must specify a name for the option set";
        QTest::newRow("name only") << "WINDOWS"
                                   << "WINDOWS"
                                   << ""
                                   << "MAXCMDRETRIES" << QStringList{} << syntax;
        QTest::newRow("sequence not a number") << "WINDOWS"
                                               << "WINDOWS"
                                               << ""
                                               << "MAXCMDRETRIES 5 seqnumber=abc" << QStringList{} << syntax;
        QTest::newRow("unclosed quote") << "WINDOWS"
                                        << "WINDOWS"
                                        << ""
                                        << "DOMAIN \"c: d:" << QStringList{} << syntax;
        QTest::newRow("force neither yes nor no") << "WINDOWS"
                                                  << "WINDOWS"
                                                  << ""
                                                  << "DOMAIN c: force=maybe" << QStringList{} << syntax;
        QTest::newRow("same option and number twice") << "WINDOWS"
                                                      << "WINDOWS"
                                                      << ""
                                                      << "DOMAIN c: seq=3\nDOMAIN d: seq=3" << QStringList{} << syntax;
        QTest::newRow("not a name") << "WINDOWS"
                                    << "WINDOWS"
                                    << ""
                                    << "9LIVES yes" << QStringList{} << syntax;
    }
    void optionset()
    {
        QFETCH(QString, set);
        QFETCH(QString, name);
        QFETCH(QString, desc);
        QFETCH(QString, text);
        QFETCH(QStringList, commands);
        QFETCH(QString, box);
        auto f = open<Tclopted_f>("Tclopted_f", set);
        f->setvalue(0, name);
        f->setvalue(fieldindex(f->def, "desc"), desc);
        if (text != u"=") f->editor->setPlainText(text);
        // Cleared so only boxes from commands() are compared.
        ui.boxes.clear();
        const auto c = f->commands();
        if (!box.isEmpty()) {
            QVERIFY(!c);
            QCOMPARE(ui.boxes, QStringList{box});
            // and save sends nothing
            ui.boxes.clear();
            const int before = issued();
            // For a refusal, save shows the same box again and sends no command.
            QVERIFY(!f->save());
            QCOMPARE(issued(), before);
            QCOMPARE(ui.boxes, QStringList{box});
            return;
        }
        QVERIFY2(c, qPrintable(ui.boxes.join(u'\n')));
        QCOMPARE(*c, commands);
    }

    // Whatever blanks, quotes or equals signs the value holds, a line built by optionline must
    // parse back to the same name, value, sequence and force.
    void optionlinesroundtrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "YES";
        QTest::newRow("blanks") << "include c:\\a b\\*";
        QTest::newRow("double quotes") << "exclude \"c:\\x y\"";
        QTest::newRow("single quotes") << "include 'c:\\x y'";
        QTest::newRow("equals sign") << "a=b";
    }
    void optionlinesroundtrip()
    {
        QFETCH(QString, value);
        const tclientopt o{QStringLiteral("INCLEXCL"), value, 3, true};
        const auto back = parseoptionline(optionline(o));
        QVERIFY2(back, qPrintable(optionline(o)));
        QCOMPARE(back->name, o.name);
        QCOMPARE(back->value, value);
        QCOMPARE(back->seq, 3);
        QCOMPARE(back->force, true);
    }

    // ------------------------------------------------------------ scripts

    void scriptdefine_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("commands");  // empty: refused
        QTest::newRow("three lines")
            << "q stat\nq proc\nselect node_name from nodes where domain_name='STANDARD'"
            << QStringList{"def scr NIGHTLY 'q stat' desc='Nightly checks'", "upd scr NIGHTLY 'q proc' line=5",
                           "upd scr NIGHTLY \"select node_name from nodes where domain_name='STANDARD'\" line=10"};
        // Empty and blank-only lines are dropped before numbering and trailing blanks are trimmed,
        // so "q proc  " becomes 'q proc' with line=5.
        QTest::newRow("blank lines left out")
            << "q stat\n\n   \nq proc  "
            << QStringList{"def scr NIGHTLY 'q stat' desc='Nightly checks'", "upd scr NIGHTLY 'q proc' line=5"};
        // desc= and f=d inside the command stay part of the quoted line and are not taken as the
        // dialog's own keywords.
        QTest::newRow("a keyword inside a line stays in it")
            << "q node desc='x' f=d" << QStringList{"def scr NIGHTLY \"q node desc='x' f=d\" desc='Nightly checks'"};
        QTest::newRow("no lines") << "" << QStringList{};
        QTest::newRow("both kinds of quote") << "q stat\nupd no 'a' con=\"b\"" << QStringList{};
    }
    void scriptdefine()
    {
        QFETCH(QString, lines);
        QFETCH(QStringList, commands);
        auto f = open<Tdefscript_f>("Tdefscript_f");
        f->setvalue(0, QStringLiteral("NIGHTLY"));
        f->setvalue(fieldindex(f->def, "desc"), QStringLiteral("Nightly checks"));
        f->editor->setPlainText(lines);
        const auto c = f->commands();
        // A refusal shows one box, and save then sends nothing.
        if (commands.isEmpty()) {
            QVERIFY(!c);
            QCOMPARE(ui.boxes.size(), 1);
            const int before = issued();
            QVERIFY(!f->save());
            QCOMPARE(issued(), before);
            return;
        }
        QVERIFY2(c, qPrintable(ui.boxes.join(u'\n')));
        QCOMPARE(*c, commands);
    }

    void scriptupdate_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("unchanged") << QStringList{"q stat", "q proc", "q ses"} << QStringList{};
        QTest::newRow("one changed, one added")
            << QStringList{"q stat", "q stg", "q ses", "q mount"}
            << QStringList{"upd scr DAILY 'q stg' line=7", "upd scr DAILY 'q mount' line=15"};
        QTest::newRow("two removed") << QStringList{"q stat"}
                                     << QStringList{"del scr DAILY line=7", "del scr DAILY line=10"};
    }
    void scriptupdate()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, commands);
        const std::vector<tscriptline> before{{1, "q stat"}, {7, "q proc"}, {10, "q ses"}};
        // Qualified with :: because the test slot of the same name would otherwise hide the free
        // function.
        const auto c = ::scriptupdate(QStringLiteral("DAILY"), before, lines);
        QVERIFY(c);
        QCOMPARE(*c, commands);
    }

    // An update reads the script's lines, sends only the lines that changed,
    // and the server then holds the edited script.
    void scriptlinesedited_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("held");  // line|command on the server afterwards
        QTest::newRow("description only") << "q stat\nq pr\nq mo" << QStringList{"1|q stat", "5|q pr", "10|q mo"};
        QTest::newRow("middle line changed") << "q stat\nq ses\nq mo" << QStringList{"1|q stat", "5|q ses", "10|q mo"};
        QTest::newRow("last line removed") << "q stat\nq pr" << QStringList{"1|q stat", "5|q pr"};
        QTest::newRow("line added") << "q stat\nq pr\nq mo\nq act"
                                    << QStringList{"1|q stat", "5|q pr", "10|q mo", "15|q act"};
    }
    void scriptlinesedited()
    {
        QFETCH(QString, lines);
        QFETCH(QStringList, held);
        const QString name = QStringLiteral("EDIT%1").arg(++scriptno);
        for (const QString &cmd : {"def scr " + name + " 'q stat' desc='Three lines'",
                                   "upd scr " + name + " 'q pr' line=5", "upd scr " + name + " 'q mo' line=10"})
            collector.run(server, cmd);
        auto f = open<Tupdscript_f>("Tupdscript_f", name);
        // The editor shows the commands without their line numbers, one per line.
        QVERIFY(f->linesread);
        QCOMPARE(f->editor->toPlainText(), QStringLiteral("q stat\nq pr\nq mo"));
        QCOMPARE(f->value(fieldindex(f->def, "desc")), QStringLiteral("Three lines"));
        f->setvalue(fieldindex(f->def, "desc"), QStringLiteral("Edited"));
        f->editor->setPlainText(lines);
        // The description changes in every row, so save always has at least one command to send.
        QVERIFY2(f->save(), qPrintable(ui.boxes.join(u'\n')));
        QStringList got;
        for (const QString &r :
             collector.run(server, "select line||'|'||command from scripts where name='" + name + "' order by line"))
            got << r;
        QCOMPARE(got, held);
        QCOMPARE(collector.run(server, "select description from script_names where name='" + name + "'"),
                 QStringList{QStringLiteral("Edited")});
    }

    // ------------------------------------------------------------ management class

    void managementclassread()
    {
        // The parameters are domain, policy set and class. Text fields are QLineEdit and the
        // destination is a QComboBox; qobject_cast returns null for any other type, so the lambdas
        // rely on these types.
        auto f = open<Tupdmanclas_f>("Tupdmanclas_f", QStringLiteral("SERVERS"), QStringLiteral("STANDARD"),
                                     QStringLiteral("LONGTERM"));
        QVERIFY(f->backup.exists && f->archive.exists);
        auto text = [](QWidget *w) { return qobject_cast<QLineEdit *>(w)->text(); };
        auto chosen = [](QWidget *w) { return qobject_cast<QComboBox *>(w)->currentText(); };
        QCOMPARE(text(f->groupcontrol(f->backup, "verexists")), QStringLiteral("2"));
        QCOMPARE(text(f->groupcontrol(f->backup, "retonly")), QStringLiteral("60"));
        QCOMPARE(chosen(f->groupcontrol(f->backup, "dest")), QStringLiteral("TAPEPOOL"));
        QCOMPARE(text(f->groupcontrol(f->archive, "retver")), QStringLiteral("2555"));
        QCOMPARE(chosen(f->groupcontrol(f->archive, "dest")), QStringLiteral("TAPEPOOL"));
    }

    void managementclass_data()
    {
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("verexists");
        QTest::addColumn<QString>("backupdest");
        QTest::addColumn<QString>("retver");
        QTest::addColumn<QStringList>("commands");
        // The copy group commands always name the group standard; each appends type= and only the
        // keys that changed.
        const QString mg = QStringLiteral("upd mg SERVERS STANDARD LONGTERM");
        const QString co = QStringLiteral("upd co SERVERS STANDARD LONGTERM standard");
        QTest::newRow("nothing") << ""
                                 << "2"
                                 << "TAPEPOOL"
                                 << "2555" << QStringList{};
        QTest::newRow("class alone") << "Kept seven years"
                                     << "2"
                                     << "TAPEPOOL"
                                     << "2555" << QStringList{mg + " desc='Kept seven years'"};
        // The destination and verexists both changed, so one command carries dest= and then the
        // quoted verexists.
        QTest::newRow("backup copy group alone")
            << ""
            << "NOLIMIT"
            << "BACKUPPOOL"
            << "2555" << QStringList{co + " type=backup dest=BACKUPPOOL verexists='NOLIMIT'"};
        // The backup destination stays TAPEPOOL here, so its command has verexists alone, and the
        // archive group gets its own command.
        QTest::newRow("all three") << "Kept seven years"
                                   << "3"
                                   << "TAPEPOOL"
                                   << "3650"
                                   << QStringList{mg + " desc='Kept seven years'", co + " type=backup verexists='3'",
                                                  co + " type=archive retver='3650'"};
    }
    void managementclass()
    {
        QFETCH(QString, desc);
        QFETCH(QString, verexists);
        QFETCH(QString, backupdest);
        QFETCH(QString, retver);
        QFETCH(QStringList, commands);
        auto f = open<Tupdmanclas_f>("Tupdmanclas_f", QStringLiteral("SERVERS"), QStringLiteral("STANDARD"),
                                     QStringLiteral("LONGTERM"));
        f->setvalue(fieldindex(f->def, "desc"), desc);
        qobject_cast<QLineEdit *>(f->groupcontrol(f->backup, "verexists"))->setText(verexists);
        auto *dest = qobject_cast<QComboBox *>(f->groupcontrol(f->backup, "dest"));
        dest->setCurrentIndex(dest->findText(backupdest));
        // The chosen pool must be found past the first entry, otherwise setCurrentIndex(-1) would
        // leave nothing chosen.
        QVERIFY(dest->currentIndex() > 0);
        qobject_cast<QLineEdit *>(f->groupcontrol(f->archive, "retver"))->setText(retver);
        const auto c = f->commands();
        QVERIFY2(c, qPrintable(ui.boxes.join(u'\n')));
        QCOMPARE(*c, commands);
        // An empty list is a valid result from commands, but save then returns false with the
        // "Nothing has been changed." box.
        if (commands.isEmpty()) {
            QVERIFY(!f->save());
            QCOMPARE(ui.boxes, QStringList{QStringLiteral("Nothing has been changed.")});
        }
    }
};

// The test class is declared in this source file, so its moc output is included here for Q_OBJECT.
QTEST_MAIN(tst_dialogclasses)
#include "tst_dialogclasses.moc"
