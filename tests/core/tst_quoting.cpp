/*
 * Checks the quoting helpers that put values into SQL literals and server command operands by
 * reading each result back the way the receiving side would and comparing it with the original
 * value. Two local readers stand in for that side: splitoperands splits a command line at blanks
 * outside quotes, and unsql undoes the doubling of quotes in an SQL literal. The hostile list
 * feeds values with blanks, quotes, equals signs, redirection marks, an empty string and non-ASCII
 * letters through every builder and quoting mode. Control characters must be refused with a reason
 * instead of being quoted.
 */
#include "core/quoting.h"
#include "core/textutil.h"
#include <QtTest>
#include <optional>

// The server's reading of a command line: operands split at blanks outside
// quotes, a quoted part ends at the same quote, no escapes. Returns the
// operands with their quotes removed, or nullopt for an unterminated quote.
static std::optional<QStringList> splitoperands(const QString &line)
{
    QStringList out;
    QString cur;
    bool intoken = false;
    QChar quote;
    for (QChar c : line) {
        // Inside a quote, every character up to the same quote character belongs to the operand,
        // blanks included; the other quote character counts as plain text there.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                cur += c;
            continue;
        }
        // Runs of blanks collapse, because a blank with no operand open adds nothing.
        if (c == u' ') {
            if (intoken) out << cur;
            cur.clear();
            intoken = false;
            continue;
        }
        // A quote marks the operand as started even if nothing follows, so '' yields one empty
        // operand. A quote in mid-token also opens quoting, so DESC='a b' reads back as DESC=a b.
        intoken = true;
        if (c == u'\'' || c == u'"')
            quote = c;
        else
            cur += c;
    }
    // An unclosed quote makes the whole line unreadable, not just its last operand.
    if (!quote.isNull()) return std::nullopt;
    if (intoken) out << cur;
    return out;
}

// The SQL reading of a literal: between single quotes, '' is one quote.
static std::optional<QString> unsql(const QString &lit)
{
    if (lit.size() < 2 || !lit.startsWith(u'\'') || !lit.endsWith(u'\'')) return std::nullopt;
    QString v;
    // Only the characters between the outer quotes are walked. For 'O''BRIEN' the quote at index 2
    // pairs with the one at index 3, one quote is kept, and the result is O'BRIEN.
    for (qsizetype i = 1; i + 1 < lit.size(); ++i) {
        if (lit[i] == u'\'') {
            // When i + 2 reaches the size, the next character is the closing quote itself, so this
            // inner quote stands alone and would end the literal early.
            if (i + 2 >= lit.size() || lit[i + 1] != u'\'') return std::nullopt;  // a quote that ends early
            ++i;
        }
        v += lit[i];
    }
    return v;
}

// Values chosen to break naive quoting: a lone quote of either kind, an embedded second operand,
// an SQL injection, a command separator, redirection marks, leading and trailing blanks, the empty
// string and non-ASCII letters.
static QStringList hostile()
{
    return {"plain",     "two words", "it's",        "say \"hi\"",     "a=b",      "x DOMAIN=EVIL", "'", "\"",
            "''",        "\"\"",      "' or '1'='1", "\"; del node x", "out>file", "<in",           "=", " =x",
            "trailing ", "",          "ÄÖÜ é"};
}

class tst_quoting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sql_literals_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "STANDARD"
                               << "'STANDARD'";
        QTest::newRow("quote doubled") << "O'BRIEN"
                                       << "'O''BRIEN'";
        QTest::newRow("injection") << "x' or '1'='1"
                                   << "'x'' or ''1''=''1'";
        QTest::newRow("empty") << ""
                               << "''";
        QTest::newRow("double quotes kept") << "a\"b"
                                            << "'a\"b'";
    }
    void sql_literals()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // sqlstring returns an empty optional when it refuses a value, so the literal is checked
        // for presence before it is compared.
        const auto lit = sqlstring(value);
        QVERIFY(lit);
        QCOMPARE(*lit, expected);
    }

    void sql_every_hostile_value_reads_back()
    {
        for (const QString &v : hostile()) {
            const auto lit = sqlstring(v);
            QVERIFY2(lit, qPrintable(v));
            // Every hostile value, the empty one and lone quotes included, must come back
            // unchanged through the SQL reading.
            QCOMPARE(unsql(*lit), std::optional<QString>(v));
        }
    }

    void control_characters_refused_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("line break") << "a\nb";
        QTest::newRow("carriage return") << "a\rb";
        QTest::newRow("tab") << "a\tb";
        // The literal is split in two so that the b is not read as another hex digit of the \x07
        // escape; the same applies to the \x06 row below.
        QTest::newRow("cell mark") << "a\x07"
                                      "b";
        QTest::newRow("row mark") << "a\x06"
                                     "b";
    }
    void control_characters_refused()
    {
        QFETCH(QString, value);
        QString why;
        // Both builders must refuse these values and also say why.
        QVERIFY(!sqlstring(value, &why));
        QVERIFY(!why.isEmpty());
        // why is cleared so the second check proves that cmdoperand fills in a reason of its own.
        why.clear();
        QVERIFY(!cmdoperand(value, tquote::asneeded, u'\'', &why));
        QVERIFY(!why.isEmpty());
    }

    void operands_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("always");
        QTest::addColumn<QString>("prefer");
        QTest::addColumn<QString>("expected");  // empty: refused
        QTest::newRow("bare") << "ABC" << false << "'"
                              << "ABC";
        QTest::newRow("always enclosed") << "ABC" << true << "'"
                                         << "'ABC'";
        // An empty value is still enclosed, and in single quotes even though double quotes are
        // preferred.
        QTest::newRow("empty") << "" << false << "\""
                               << "''";
        QTest::newRow("blank, double preferred") << "a b" << false << "\""
                                                 << "\"a b\"";
        QTest::newRow("equals") << "x=y" << false << "'"
                                << "'x=y'";
        // The preferred quote gives way when the value holds it: single is preferred, the value
        // has a single quote, so double quotes enclose it.
        QTest::newRow("single inside") << "it's" << true << "'"
                                       << "\"it's\"";
        QTest::newRow("double inside") << "say \"hi\"" << false << "\""
                                       << "'say \"hi\"'";
        QTest::newRow("redirection") << "a>b" << false << "'"
                                     << "'a>b'";
        // A value holding both quote kinds cannot be enclosed without escapes, which the server
        // reading has none of, so it is refused.
        QTest::newRow("both quotes") << "it's \"x\"" << true << "'"
                                     << "";
    }
    void operands()
    {
        QFETCH(QString, value);
        QFETCH(bool, always);
        QFETCH(QString, prefer);
        QFETCH(QString, expected);
        QString why;
        // prefer.at(0) needs a non-empty prefer column; every row supplies one quote character.
        const auto got = cmdoperand(value, always ? tquote::always : tquote::asneeded, prefer.at(0), &why);
        if (expected.isEmpty()) {
            QVERIFY(!got);
            QVERIFY(why.contains("both single and double quotes"));
        } else {
            QVERIFY(got);
            QCOMPARE(*got, expected);
        }
    }

    // Whatever the value, "keyword=<operand>" stays one operand that reads back
    // as the value, with the keyword's "=" the only one outside quotes.
    void operands_never_split()
    {
        for (const QString &v : hostile()) {
            for (tquote mode : {tquote::asneeded, tquote::always}) {
                for (QChar prefer : {QChar(u'\''), QChar(u'"')}) {
                    const auto op = cmdoperand(v, mode, prefer);
                    QVERIFY2(op, qPrintable(v));
                    // The line splits into upd, node, N1, DESC=value and X=1. A value that opened
                    // another operand or left a quote open would change the count or the fourth
                    // part.
                    const auto parts =
                        splitoperands(QStringLiteral("upd node N1 DESC=") + *op + QStringLiteral(" X=1"));
                    QVERIFY2(parts, qPrintable(*op));
                    QCOMPARE(parts->size(), 5);
                    QCOMPARE(parts->at(3), QStringLiteral("DESC=") + v);
                    QCOMPARE(parts->at(4), QStringLiteral("X=1"));
                }
            }
        }
    }

    // A search text between backslash-quote pairs: the layer before the
    // server drops a backslash in front of a quote, then the server splits the
    // operands. Every value either stays one operand that reads back as itself
    // or is refused; never does it end the operand early.
    void escaped_search_texts()
    {
        QStringList values = hostile();
        values << "back\\slash" << "end\\" << "tab\there" << "ANR0406I";
        for (const QString &v : values) {
            const auto op = escapedquoted(v);
            // Values that are empty or hold a double quote, a backslash or a tab must be refused.
            if (v.isEmpty() || v.contains(u'"') || v.contains(u'\\') || v.contains(u'\t')) {
                QVERIFY2(!op, qPrintable(v));
                continue;
            }
            QVERIFY2(op, qPrintable(v));
            QVERIFY(op->startsWith(QStringLiteral("\\\"")) && op->endsWith(QStringLiteral("\\\"")));
            // The replace mimics the earlier layer dropping the backslash before each quote, so
            // the split sees plain double quotes.
            const auto parts = splitoperands(QString(QStringLiteral("q act search=") + *op + QStringLiteral(" or=All"))
                                                 .replace(QStringLiteral("\\\""), QStringLiteral("\"")));
            QVERIFY2(parts, qPrintable(*op));
            // The expected parts are q, act, search=value and or=All; the single-quoted hostile
            // values sit harmlessly inside the double quotes.
            QCOMPARE(parts->size(), 4);
            QCOMPARE(parts->at(2), QStringLiteral("search=") + v);
            QCOMPARE(parts->at(3), QStringLiteral("or=All"));
        }
        QCOMPARE(*escapedquoted(u"failed to open"), QStringLiteral("\\\"failed to open\\\""));
    }

    // The dialog parameter builders keep every value inside its own operand,
    // or refuse it; none lets a value start another operand.
    void dialog_parameters_never_split()
    {
        QStringList values = hostile();
        values << "a\nDEL NODE X"
               << "x\ty";
        for (const QString &v : values) {
            for (tfield::kind kind : {tfield::edit, tfield::list}) {
                for (int tag : {0, 1}) {
                    const tfield f{QStringLiteral("DESC"), v, tag, kind, false};
                    // All three builders are tried for each value, kind and tag.
                    const tparm built[] = {addparm(f, false), addparm(f, true), addparm2(f)};
                    for (const tparm &p : built) {
                        const QString what = v + " -> " + p.text;
                        // A line break or tab must be refused by every builder rather than passed
                        // into the command.
                        if (v.contains(u'\n') || v.contains(u'\t')) {
                            QVERIFY2(!p.ok(), qPrintable(what));
                            continue;
                        }
                        if (!p.ok()) {
                            // A refusal is accepted only for an odd number of either quote kind,
                            // or when both kinds appear.
                            QVERIFY2(v.count(u'\'') % 2 || v.count(u'"') % 2 || (v.contains(u'\'') && v.contains(u'"')),
                                     qPrintable(what));
                            continue;
                        }
                        if (p.text.isEmpty()) {
                            // Empty text is allowed only for tag 0 with a value that is blank
                            // after trimming.
                            QVERIFY2(tag < 1 && v.trimmed().isEmpty(), qPrintable(what));
                            continue;
                        }
                        // The text is appended straight after N1 with no blank between them, so a
                        // builder's text must bring its own leading separator to give five parts.
                        const auto parts =
                            splitoperands(QStringLiteral("upd node N1") + p.text + QStringLiteral(" X=1"));
                        QVERIFY2(parts && parts->size() == 5, qPrintable(what));
                        // Builders trim the value, so the operand reads back as the trimmed value.
                        QCOMPARE(parts->at(3), QStringLiteral("DESC=") + v.trimmed());
                    }
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(tst_quoting)
#include "tst_quoting.moc"
