// "Activity log": the "q act" command its first step sends, the raw lines
// made of the server's answer, and the local filters of its second step.
#include "catalogue/special/actlog.h"
#include <QtTest>

namespace {
tactlogask asked()
{
    tactlogask a;
    a.begind = QDate(2026, 12, 1);
    a.endd = QDate(2026, 12, 13);
    a.begint = QTime(7, 5, 0);
    a.endt = QTime(23, 59, 59);
    return a;
}

// the administrative client's comma mode: the line split at every comma
tgrid answer(const QStringList &lines)
{
    tgrid g;
    for (const QString &l : lines) g.appendrow(l.split(u','));
    return g;
}

const QStringList raw = {
    "12/13/2026 10:00:01 ANR0406I Session 4711 started for node FS01 (WinNT) (Tcp/Ip 10.0.0.5(50123)). (SESSION: 4711)",
    "12/13/2026 10:00:02 ANR8359E Media fault detected on LTO volume A00012L6 in drive DRIVE2. (PROCESS: 23)",
    "12/13/2026 10:00:03 ANE4987E Error processing '/var/lib/db/data.lck': the object is in use (SESSION: 47110)",
    "12/13/2026 10:00:04 ANR9999D Thread 12 issued message from: (SESSION: 4711)",
    "12/13/2026 10:00:05 ANR2121W ATTENTION: the database backup is overdue. (PROCESS: 230)",
    "12/13/2026 10:00:06 ANR7837S Internal error detected.",
    "12/13/2026 10:00:07 ANR0403I Session 4711 ended for node FS01 (WinNT). (SESSION: 4711)",
};
}  // namespace

class tst_actlog : public QObject
{
    Q_OBJECT
private slots:
    // Every field given: the parts in their order, the search text between
    // backslash-quote pairs, the client fields only for client messages.
    void command_full()
    {
        tactlogask a = asked();
        a.msgno = "406";
        a.search = "started for node";
        a.origin = 2;
        a.node = "FS01";
        a.owner = "root";
        a.sched = "DAILY_INCR";
        a.domain = "STANDARD";
        a.ses = "4711";
        QCOMPARE(*actlogcommand(a),
                 QStringLiteral("q act begind=12/01/2026 endd=12/13/2026 begint=07:05:00 endt=23:59:59 msgno=406 "
                                "search=\\\"started for node\\\" or=Client node=FS01 owner=root sched=DAILY_INCR "
                                "domain=STANDARD ses=4711"));
        a.origin = 1;
        QCOMPARE(*actlogcommand(a),
                 QStringLiteral("q act begind=12/01/2026 endd=12/13/2026 begint=07:05:00 endt=23:59:59 msgno=406 "
                                "search=\\\"started for node\\\" or=Server"));
        a = asked();
        QCOMPARE(*actlogcommand(a),
                 QStringLiteral("q act begind=12/01/2026 endd=12/13/2026 begint=07:05:00 endt=23:59:59 or=All"));
    }

    // Values that could end their operand early or add one are refused.
    void command_refused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("search with a double quote") << "search" << "say \"hi\" or=All";
        QTest::newRow("search ending in a backslash") << "search" << "C:\\temp\\";
        QTest::newRow("search with a line break") << "search" << "a\nDEL NODE X";
        QTest::newRow("message number not a number") << "msgno" << "406 or=Server";
        QTest::newRow("session not a number") << "ses" << "1 node=X";
        QTest::newRow("node with both quotes") << "node" << "it's \"x\"";
    }
    void command_refused()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        tactlogask a = asked();
        a.origin = 2;
        if (field == "search") a.search = value;
        if (field == "msgno") a.msgno = value;
        if (field == "ses") a.ses = value;
        if (field == "node") a.node = value;
        QString why;
        QVERIFY(!actlogcommand(a, &why));
        QVERIFY(!why.isEmpty());
    }

    // A node name with a blank stays one operand.
    void command_quotes_names()
    {
        tactlogask a = asked();
        a.origin = 2;
        a.node = "MY NODE";
        QVERIFY(actlogcommand(a)->endsWith(QStringLiteral(" or=Client node='MY NODE'")));
    }

    // The date cell, a blank and the message, its commas put back.
    void rawlines()
    {
        const QStringList lines = actlograwlines(
            answer({"12/13/2026 10:00:01,ANR0986I Process 23 processed 1,234 items for a total of 5,678 bytes.",
                    "12/13/2026 10:00:02,ANR0403I Session 4711 ended."}));
        QCOMPARE(lines, (QStringList{"12/13/2026 10:00:01 ANR0986I Process 23 processed 1,234 items for a total of "
                                     "5,678 bytes.",
                                     "12/13/2026 10:00:02 ANR0403I Session 4711 ended."}));
    }

    void severity()
    {
        QCOMPARE(actlogseverity(raw[0]), QChar(u'I'));
        QCOMPARE(actlogseverity(raw[3]), QChar(u'D'));
        QCOMPARE(actlogseverity(QStringLiteral("12/13/2026 10:00:01 no message number here")), QChar());
    }

    void filter_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("kept");  // indexes into raw
        QTest::newRow("normal") << int(tactlogfilter::types) << actlogtypeletters(true, false, false, false) << ""
                                << QList<int>{0, 6};
        QTest::newRow("error keeps D and E")
            << int(tactlogfilter::types) << actlogtypeletters(false, false, true, false) << "" << QList<int>{1, 2, 3};
        QTest::newRow("severe") << int(tactlogfilter::types) << actlogtypeletters(false, true, false, false) << ""
                                << QList<int>{5};
        QTest::newRow("warning") << int(tactlogfilter::types) << actlogtypeletters(false, false, false, true) << ""
                                 << QList<int>{4};
        QTest::newRow("all types") << int(tactlogfilter::types) << actlogtypeletters(true, true, true, true) << ""
                                   << QList<int>{0, 1, 2, 3, 4, 5, 6};
        // 4711 is not 47110
        QTest::newRow("session") << int(tactlogfilter::session) << "" << "4711" << QList<int>{0, 3, 6};
        QTest::newRow("process") << int(tactlogfilter::process) << "" << "23" << QList<int>{1};
        QTest::newRow("free text, any case") << int(tactlogfilter::text) << "" << "lto VOLUME" << QList<int>{1};
    }
    void filter()
    {
        QFETCH(int, kind);
        QFETCH(QString, letters);
        QFETCH(QString, value);
        QFETCH(QList<int>, kept);
        tactlogfilter f;
        f.kind = tactlogfilter::tkind(kind);
        if (!letters.isEmpty()) f.letters = letters;
        f.value = value;
        QStringList want;
        for (int i : kept) want << raw[i];
        QCOMPARE(filteractlog(raw, f), want);
    }
};

QTEST_GUILESS_MAIN(tst_actlog)
#include "tst_actlog.moc"
