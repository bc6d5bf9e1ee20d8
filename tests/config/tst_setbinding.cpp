// Controls bound to record elements by their tags, and values that cannot be
// taken.
#include "config/setbinding.h"
#include <QtTest>

class tst_setbinding : public QObject
{
    Q_OBJECT
private slots:
    // Each range of a hundred tags is one element kind, and the index is the tag minus the range's
    // first tag. For example, 121 - 101 = 20 and 418 - 401 = 17.
    void ranges_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::newRow("101 int 0") << 101 << int(tbind::setint) << 0;
        QTest::newRow("121 int 20") << 121 << int(tbind::setint) << 20;
        QTest::newRow("215 bol 14") << 215 << int(tbind::setbol) << 14;
        QTest::newRow("301 str 0") << 301 << int(tbind::setstr) << 0;
        QTest::newRow("312 str 11") << 312 << int(tbind::setstr) << 11;
        // 321 would be string index 20, past the last string.
        QTest::newRow("321 past the strings") << 321 << int(tbind::none) << -1;
        QTest::newRow("418 spin int 17") << 418 << int(tbind::setspin) << 17;
        QTest::newRow("500 check 0 minutes") << 500 << int(tbind::attperiod) << 0;
        QTest::newRow("608 check 8 threshold") << 608 << int(tbind::attlimit) << 8;
        // The hour range starts at 701, so 730 is index 29 and 761 is index 60.
        QTest::newRow("730 hour int 29") << 730 << int(tbind::sethour) << 29;
        QTest::newRow("761 hour int 60") << 761 << int(tbind::sethour) << 60;
        QTest::newRow("804 check 4 mail") << 804 << int(tbind::attmail) << 4;
        // Server names start at 5000: 5029 is index 29.
        QTest::newRow("5029 server 29") << 5029 << int(tbind::servname) << 29;
        QTest::newRow("1303 server str 2") << 1303 << int(tbind::locstr) << 2;
        QTest::newRow("1402 server int 1") << 1402 << int(tbind::locspin) << 1;
        QTest::newRow("1503 server int 2 as box") << 1503 << int(tbind::loccheck) << 2;
        // 1411 would be index 10, past the server ints.
        QTest::newRow("1411 past the ints") << 1411 << int(tbind::none) << -1;
        // Tags outside the ranges give kind none and index -1.
        QTest::newRow("100 none") << 100 << int(tbind::none) << -1;
        QTest::newRow("900 none") << 900 << int(tbind::none) << -1;
    }
    void ranges()
    {
        QFETCH(int, tag);
        QFETCH(int, kind);
        QFETCH(int, index);
        const tbinding b = bindingof(tag);
        QCOMPARE(int(b.kind), kind);
        QCOMPARE(b.index, index);
    }

    // storebound trims text before storing it; loadbound gives back the stored value as a
    // QVariant.
    void storeandload()
    {
        tsetrec set;
        tattrec att{};
        QString why;
        // Tag 102 is int 1, and " 30 " is trimmed to 30.
        QVERIFY(storebound(bindingof(102), QStringLiteral(" 30 "), set, att, &why));
        QCOMPARE(set.intv(1), 30);
        QVERIFY(storebound(bindingof(312), QStringLiteral("  D:\\rep  "), set, att, &why));
        QCOMPARE(set.str(11), QStringLiteral("D:\\rep"));
        QVERIFY(storebound(bindingof(215), true, set, att, &why));
        QVERIFY(set.bol(14));
        // Tags 504, 604 and 804 all reach check record 4: its period, threshold and mail flag.
        QVERIFY(storebound(bindingof(504), 45, set, att, &why));
        // The threshold is taken from text like a typed field.
        QVERIFY(storebound(bindingof(604), QStringLiteral("20"), set, att, &why));
        QVERIFY(storebound(bindingof(804), true, set, att, &why));
        QCOMPARE(att[4].period(), 45);
        QCOMPARE(att[4].limit(), 20);
        QVERIFY(att[4].mail());
        QCOMPARE(loadbound(bindingof(102), set, att).toInt(), 30);
        QCOMPARE(loadbound(bindingof(604), set, att).toInt(), 20);
        QCOMPARE(loadbound(bindingof(312), set, att).toString(), QStringLiteral("D:\\rep"));

        tlocsetrec loc;
        QVERIFY(storebound(bindingof(1402), 0, loc, &why));  // 0 switches the library check off
        QVERIFY(storebound(bindingof(1303), QStringLiteral("x@y.example"), loc, &why));
        // A server check box stores true as int 1 in int element 4 (1505 - 1501 = 4).
        QVERIFY(storebound(bindingof(1505), true, loc, &why));
        QCOMPARE(loc.intv(1), 0);
        QCOMPARE(loc.str(2), QStringLiteral("x@y.example"));
        QCOMPARE(loc.intv(4), 1);
        QCOMPARE(loadbound(bindingof(1505), loc).toBool(), true);
    }

    // A field that is not a number is refused with its reason, and the
    // element keeps what it had (no 50 or 10 stands in for it).
    void notanumber_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("text");
        QTest::newRow("setting letters") << 102 << QStringLiteral("abc");
        QTest::newRow("setting empty") << 102 << QString();
        QTest::newRow("setting decimal") << 103 << QStringLiteral("7.5");
        QTest::newRow("threshold letters") << 601 << QStringLiteral("ten");
        QTest::newRow("threshold empty") << 600 << QStringLiteral("   ");
    }
    void notanumber()
    {
        QFETCH(int, tag);
        QFETCH(QString, text);
        tsetrec set;
        tattrec att{};
        // Non-default values are preset, so a fallback value such as 50 or 10 written on refusal
        // would change the encoded bytes.
        set.setint(1, 222);
        set.setint(2, 85);
        att[0].setlimit(90);
        att[1].setlimit(95);
        const QByteArray setbefore = set.encode(), attbefore = encodeattrec(att);
        QString why;
        // A refused store returns false and fills why.
        QVERIFY(!storebound(bindingof(tag), text, set, att, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(set.encode(), setbefore);
        QCOMPARE(encodeattrec(att), attbefore);
    }

    // 240 is taken, while 241 and -1 are refused. The refusals leave 240 in place.
    void minutesrange()
    {
        tsetrec set;
        tattrec att{};
        QString why;
        QVERIFY(storebound(bindingof(500), 240, set, att, &why));
        QVERIFY(!storebound(bindingof(500), 241, set, att, &why));
        QVERIFY(!storebound(bindingof(500), -1, set, att, &why));
        QCOMPARE(att[0].period(), 240);
    }

    void numbers()
    {
        QString why;
        // Outer blanks are trimmed, but a blank inside the digits makes the field not a number.
        // The reason then quotes the field's label.
        QCOMPARE(numberof(QStringLiteral(" 42 "), QStringLiteral("SMTP port :"), &why), std::optional<int32_t>(42));
        QCOMPARE(numberof(QStringLiteral("4 2"), QStringLiteral("SMTP port :"), &why), std::nullopt);
        QVERIFY(why.contains(QStringLiteral("SMTP port :")));
    }
};

// No widgets are used, so no GUI application is needed.
QTEST_GUILESS_MAIN(tst_setbinding)
#include "tst_setbinding.moc"
