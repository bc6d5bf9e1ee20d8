#include "core/ask.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include <QtTest>

// Records what core shows and answers from a script.
class recordingprompter : public tprompter
{
public:
    QStringList shown;  // "caption|text"
    bool answer = false;
    std::optional<QString> typed;
    QStringList offered;
    void msgbox(const QString &text, const QString &caption) override { shown << caption + u'|' + text; }
    bool question(const QString &text, const QString &caption) override
    {
        shown << caption + u'|' + text;
        return answer;
    }
    std::optional<QString> asktext(const QString &caption, const QString &initial) override
    {
        shown << caption + u'|' + initial;
        return typed;
    }
    std::optional<QString> asklist(const QString &caption, const QStringList &items) override
    {
        offered = items;
        return typed;
    }
};

// Only what every prompter must have: text input and lists are "cancelled".
class minimalprompter : public tprompter
{
public:
    void msgbox(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return true; }
};

static tfield field(const QString &name, const QString &text, int tag, tfield::kind kind, bool password = false)
{
    return {name, text, tag, kind, password};
}

class tst_textutil : public QObject
{
    Q_OBJECT
    recordingprompter rec;
    QStringList traced;

private Q_SLOTS:
    void initTestCase()
    {
        setprompter(&rec);
        settextutiltrace([this](const QString &line) { traced << line; });
    }
    void init()
    {
        rec = recordingprompter();
        traced.clear();
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void addparm_rules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("quotecheck");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");  // a part of the refusal, empty when sent
        const int edit = tfield::edit, list = tfield::list;
        QTest::newRow("optional empty edit") << "  " << 0 << edit << true << ""
                                             << "";
        QTest::newRow("optional list") << "YES" << 0 << list << true << " PARM=YES"
                                       << "";
        QTest::newRow("mandatory empty edit") << "" << 1 << edit << true << " PARM=''"
                                              << "";
        QTest::newRow("mandatory list") << "YES" << 1 << list << false << " PARM='YES'"
                                        << "";
        QTest::newRow("edit trimmed") << " my text " << 0 << edit << true << " PARM='my text'"
                                      << "";
        QTest::newRow("apostrophe") << "it's" << 0 << edit << false << " PARM=\"it's\""
                                    << "";
        QTest::newRow("list with operand") << "YES DOMAIN=X" << 0 << list << false << " PARM='YES DOMAIN=X'"
                                           << "";
        QTest::newRow("list with equals") << "A=B" << 0 << list << false << " PARM='A=B'"
                                          << "";
        QTest::newRow("uneven single") << "it's" << 0 << edit << true << ""
                                       << "There is an uneven number of single quotes in this parameter : PARM";
        QTest::newRow("uneven double") << "say \"hi" << 0 << edit << true << ""
                                       << "There is an uneven number of double quotes in this parameter : PARM";
        QTest::newRow("both kinds") << "'a' \"b\"" << 0 << edit << true << ""
                                    << "cannot be sent safely";
        QTest::newRow("line break") << "a\nb" << 0 << edit << false << ""
                                    << "cannot be sent safely";
    }
    void addparm_rules()
    {
        QFETCH(QString, text);
        QFETCH(int, tag);
        QFETCH(int, kind);
        QFETCH(bool, quotecheck);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        const tparm p = addparm(field("PARM", text, tag, tfield::kind(kind)), quotecheck);
        QCOMPARE(p.text, expected);
        QCOMPARE(p.ok(), error.isEmpty());
        if (!error.isEmpty()) QVERIFY2(p.error.contains(error), qPrintable(p.error));
        QVERIFY(rec.shown.isEmpty());  // the caller shows a refusal, not the builder
    }

    void addparm2_rules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("refused");
        const int edit = tfield::edit, list = tfield::list, other = tfield::other;
        QTest::newRow("blank") << "two words" << 0 << edit << " PARM=\"two words\"" << false;
        QTest::newRow("double quote") << "say \"hi\"" << 0 << edit << " PARM='say \"hi\"'" << false;
        QTest::newRow("mandatory empty") << "" << 1 << edit << " PARM=''" << false;
        QTest::newRow("optional empty") << "" << 0 << list << "" << false;
        QTest::newRow("plain") << "NODE1" << 0 << list << " PARM=NODE1" << false;
        QTest::newRow("equals") << "a=b" << 0 << edit << " PARM=\"a=b\"" << false;
        QTest::newRow("redirection") << "out>file" << 0 << edit << " PARM=\"out>file\"" << false;
        QTest::newRow("apostrophe") << "it's" << 0 << edit << " PARM=\"it's\"" << false;
        QTest::newRow("both quotes") << "it's \"x\"" << 0 << edit << "" << true;
        QTest::newRow("other control") << "x" << 1 << other << "" << false;
    }
    void addparm2_rules()
    {
        QFETCH(QString, text);
        QFETCH(int, tag);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        QFETCH(bool, refused);
        const tparm p = addparm2(field("PARM", text, tag, tfield::kind(kind)));
        QCOMPARE(p.text, expected);
        QCOMPARE(!p.ok(), refused);
    }

    void passwords_never_traced()
    {
        const QString secret = QStringLiteral("Zebra7'x");
        const tparm a = addparm(field("PASSWORD", secret, 1, tfield::edit, true), false);
        const tparm b = addparm2(field("PASSWORD", secret, 1, tfield::edit, true));
        const tparm c = addparm(field("PASSWORD", secret, 1, tfield::edit, true), true);  // refused
        QVERIFY(a.text.contains(secret));
        QVERIFY(b.text.contains(secret));
        QVERIFY(!c.ok());
        QVERIFY(!c.error.contains(secret));
        QVERIFY(traced.size() >= 5);
        for (const QString &line : traced) QVERIFY2(!line.contains(u"Zebra"), qPrintable(line));

        traced.clear();
        addparm(field("DESC", "visible", 0, tfield::edit), false);
        QCOMPARE(traced, (QStringList{"addparm before : visible", "addparm result :  DESC='visible'"}));
    }

    void small_routines()
    {
        QCOMPARE(escapedq(u"a\"b"), QStringLiteral("a\\\"b"));
        QCOMPARE(escapedq(u"a\\\"b"), QStringLiteral("a\\\\\\\"b"));
        QCOMPARE(stripext(u"file.tar.gz"), QStringLiteral("file.tar"));
        QCOMPARE(stripext(u"README"), QStringLiteral("README"));
        QCOMPARE(removechar(u"a-b-c", u'-'), QStringLiteral("abc"));
        QCOMPARE(dropbackslash(u"C:\\dir\\"), QStringLiteral("C:\\dir"));
        QCOMPARE(dropbackslash(u"C:\\dir"), QStringLiteral("C:\\dir"));
    }

    void textbetween_marks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both marks") << "key=value;rest"
                                    << "="
                                    << ";"
                                    << "value";
        QTest::newRow("no marks") << "abc"
                                  << ""
                                  << ""
                                  << "abc";
        QTest::newRow("start missing") << "abc"
                                       << "x"
                                       << ""
                                       << "";
        QTest::newRow("after blank") << "a b c"
                                     << " "
                                     << ""
                                     << "b c";
        QTest::newRow("end missing") << "a=b"
                                     << "="
                                     << ";"
                                     << "b";
        QTest::newRow("end only before start") << "b;a=c"
                                               << "="
                                               << ";"
                                               << "c";
        QTest::newRow("long marks") << "<<x>>"
                                    << "<<"
                                    << ">>"
                                    << "x";
        QTest::newRow("empty between") << "[]"
                                       << "["
                                       << "]"
                                       << "";
    }
    void textbetween_marks()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        QCOMPARE(textbetween(text, start, end), expected);
    }

    void wildmatch_patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("negated contains") << "-*TMP*"
                                          << "MYTMPFILE" << false;
        QTest::newRow("contains any case") << "*tmp*"
                                           << "MYTMPFILE" << true;
        QTest::newRow("ends") << "*FILE"
                              << "mytmpfile" << true;
        QTest::newRow("does not end") << "*TMP"
                                      << "mytmpfile" << false;
        QTest::newRow("begins") << "MY*"
                                << "mytmpfile" << true;
        QTest::newRow("equals") << "mytmpfile"
                                << "MYTMPFILE" << true;
        QTest::newRow("not equal") << "MY"
                                   << "MYTMPFILE" << false;
        QTest::newRow("negated begins") << "-MY*"
                                        << "MYTMPFILE" << false;
        QTest::newRow("star") << "*"
                              << "x" << true;
    }
    void wildmatch_patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(wildmatch(pattern, text), expected);
    }

    void filenames()
    {
        QVERIFY(validfilename(u"my view-1_a"));
        QVERIFY(rec.shown.isEmpty());
        for (QStringView bad : {QStringView(u"../x"), QStringView(u"a.b"), QStringView(u"c:\\x"), QStringView(u"")}) {
            rec.shown.clear();
            QVERIFY(!validfilename(bad));
            QCOMPARE(rec.shown, QStringList{"Error|Sorry, this is not a valid filename"});
        }
    }

    void inlist_selection_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");  // empty: refused
        QTest::newRow("two nodes") << "N,A,B"
                                   << "('A','B')";
        QTest::newRow("quote in name") << "N,O'BRIEN"
                                       << "('O''BRIEN')";
        QTest::newRow("blanks and gaps") << "N, A ,,B"
                                         << "('A','B')";
        QTest::newRow("quoted element") << "N,\"A B\""
                                        << "('A B')";
        QTest::newRow("mode letter only") << "N"
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("line break") << "N,A\nB"
                                    << "";
    }
    void inlist_selection()
    {
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        QString why;
        const auto got = inlist(selection, &why);
        if (expected.isEmpty()) {
            QVERIFY(!got);
            QVERIFY(!why.isEmpty());
        } else {
            QVERIFY(got);
            QCOMPARE(*got, expected);
        }
    }

    void os390_guard()
    {
        glob().servnum = 3;
        setos390query({});
        QVERIFY(!os390guard());
        setos390query([](int i) { return i == 3; });
        QVERIFY(servos390(3));
        QVERIFY(!servos390(2));
        QVERIFY(os390guard());
        QCOMPARE(rec.shown, QStringList{"Info|This function does not work for OS/390 servers"});
        glob().servnum = 2;
        QVERIFY(!os390guard());
        setos390query({});
    }

    void prompts()
    {
        rec.answer = true;
        QVERIFY(confirm("Delete it?"));
        rec.answer = false;
        QVERIFY(!confirm("Delete it?"));
        QCOMPARE(rec.shown.first(), QStringLiteral("Attention|Delete it?"));
        QCOMPARE(msgbox("Done", "Info"), tanswer::ok);
        QCOMPARE(msgbox("Go?", "Question", tbuttons::yesno), tanswer::no);
        rec.typed = QStringLiteral("NEWNAME");
        QCOMPARE(asktext("Name", "OLD"), std::optional<QString>("NEWNAME"));
        QCOMPARE(asklist("Pick", "A;B;C"), std::optional<QString>("NEWNAME"));
        QCOMPARE(rec.offered, (QStringList{"A", "B", "C"}));

        minimalprompter minimal;
        setprompter(&minimal);
        QVERIFY(!asktext("Name", "OLD"));
        QVERIFY(!asklist("Pick", "A;B"));
        QVERIFY(confirm("Sure?"));
        setprompter(&rec);
    }
};

QTEST_GUILESS_MAIN(tst_textutil)
#include "tst_textutil.moc"
