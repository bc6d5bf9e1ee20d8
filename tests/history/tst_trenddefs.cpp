// The trend window definitions: each id catalogued once, with what its kind
// needs, and every key prefix one the collector keeps series for.
#include "collector/history.h"
#include "defs/windowcatalogue.h"
#include "history/trendwindow.h"
#include <QSet>
#include <QtTest>

class tst_trenddefs : public QObject
{
    Q_OBJECT
private slots:
    void everyDefinitionIsComplete()
    {
        QSet<int> tags;
        // Each definition is checked for a unique tag, a window descriptor, and keys the collector
        // can answer.
        for (const ttrenddef &d : trenddefs()) {
            const QByteArray what = QByteArray::number(d.tag);
            QVERIFY2(!tags.contains(d.tag), what);
            tags << d.tag;
            QVERIFY2(formdescriptor(d.tag), what);
            // Only quarter-hour windows may have neither keys nor radio choices.
            QVERIFY2(!d.keys.empty() || !d.radios.empty() || d.kind == ttrenddef::quarterhour, what);
            // A selection kind and a list query go together: none has no query, and every other
            // kind has one.
            QVERIFY2((d.sel == ttrenddef::none) == (d.listsql == nullptr), what);
            // Overview windows need a non-empty print head.
            if (d.kind == ttrenddef::overview) QVERIFY2(*d.printhead, what);
            for (const tkeyrow &k : d.keys) {
                // a key the collector can answer for some object
                const bool twopart =
                    d.sel == ttrenddef::filespace || d.sel == ttrenddef::nodepool || d.kind == ttrenddef::schedule;
                // A sample object is appended so the key has the form the collector expects:
                // nothing without a selection, X#Y for two-part keys, and X otherwise.
                const QString object = d.sel == ttrenddef::none ? QString()
                                       : twopart                ? QStringLiteral("X#Y")
                                                                : QStringLiteral("X");
                QVERIFY2(serieskind(QString::fromLatin1(k.key) + object), k.key);
                if (k.flood) QVERIFY2(&k != &d.keys.front(), what);  // drawn with the row before it
            }
            // Empty radio keys are skipped; the others must be known series on their own.
            for (const tradiokey &r : d.radios)
                if (*r.key) QVERIFY2(serieskind(QString::fromLatin1(r.key)), r.key);
        }
        // There are 26 definitions in all, each tag once.
        QCOMPARE(tags.size(), 26);
    }

    void longestPrefixWins_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("parts");
        // narche_ must win over any shorter prefix it starts with, which leaves NODE1 as the
        // object.
        QTest::newRow("archive elapsed, not archived")
            << QStringLiteral("narche_NODE1") << QStringLiteral("narche_") << QStringList{QStringLiteral("NODE1")};
        // An exact fixed key matches before n_ and leaves no parts.
        QTest::newRow("fixed key first") << QStringLiteral("n_total") << QStringLiteral("n_total") << QStringList{};
        // Case matters: n_TOTALS is not n_total, so it is node TOTALS under n_.
        QTest::newRow("node named like a total")
            << QStringLiteral("n_TOTALS") << QStringLiteral("n_") << QStringList{QStringLiteral("TOTALS")};
        // Only the first # splits; the rest stays in the file space name.
        QTest::newRow("file space with #") << QStringLiteral("fbd_NODE#/home#x") << QStringLiteral("fbd_")
                                           << QStringList{QStringLiteral("NODE"), QStringLiteral("/home#x")};
    }
    void longestPrefixWins()
    {
        QFETCH(QString, key);
        QFETCH(QString, prefix);
        QFETCH(QStringList, parts);
        QStringList got;
        const tserieskind *k = serieskind(key, &got);
        QVERIFY(k);
        QCOMPARE(QString::fromLatin1(k->prefix), prefix);
        QCOMPARE(got, parts);
    }
};

QTEST_MAIN(tst_trenddefs)
#include "tst_trenddefs.moc"
