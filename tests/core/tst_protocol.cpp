/*
 * Qt Test cases for the wire protocol: header byte layout, the reply form chosen for each request
 * kind, the table, row and block decoders, credential shifting, command scrambling, request
 * encoding and decoding, and the reply envelope. The table decoder is checked two ways: against
 * fixed cases, and against cellbycell on 3000 pseudo-random bodies. cellbycell is a slow reference
 * that walks one cell at a time. Bodies are built by joining pieces with b, using the one-byte
 * separators C and R. req supplies requests with a fixed server and fixed credentials, so each
 * test varies only the fields it is about.
 */
#include "core/cp1252.h"
#include "core/protocol.h"
#include <QtTest>

using rowlist = QList<QStringList>;

namespace {
// Concatenates the pieces in order, so a test body reads like the wire layout, e.g. b({"a", C, R})
// gives three bytes.
QByteArray b(std::initializer_list<QByteArray> parts)
{
    QByteArray out;
    for (const auto &p : parts) out += p;
    return out;
}
// One-byte arrays holding the column and row separators, so they can be joined with text pieces.
const QByteArray C(1, colsep), R(1, rowsep);

// Flattens a grid into a list of rows so a whole decode result can be compared in one QCOMPARE.
rowlist rowsof(const tgrid &g)
{
    rowlist out;
    for (int r = 0; r < g.rows(); ++r) out << g.row(r);
    return out;
}

// The table rules read one cell at a time, the way the reply is defined:
// a cell ends at a column separator, a row separator straight after it ends
// the row; an unended last cell loses a trailing row separator; nothing
// starts at the last byte; cells longer than 10,000 bytes keep 9,999.
rowlist cellbycell(const QByteArray &body)
{
    rowlist out;
    // With no row separator anywhere the reply holds no complete row, so the result is empty even
    // if column separators exist.
    if (!body.contains(rowsep)) return out;
    QStringList row;
    const qsizetype size = body.size();
    qsizetype pos = 0;
    auto add = [&](qsizetype from, qsizetype len) {
        // Cells over the limit keep one byte less than the limit, matching the "10,001 cut to
        // 9,999" case, while a cell of exactly 10,000 bytes stays whole.
        row << fromcp1252(QByteArrayView(body).sliced(from, len > maxcellchars ? maxcellchars - 1 : len));
    };
    // Stopping before the last byte means a lone trailing byte never starts a cell. For
    // "a",C,R,"z" the loop ends at pos 3 of 4 and "z" is dropped.
    while (pos < size - 1) {
        const qsizetype sep = body.indexOf(colsep, pos);
        if (sep < 0) {
            // An unended cell runs to the end of the body, minus a trailing row separator. For
            // "a",C,"b",R that yields "b" and the row {"a","b"}.
            add(pos, size - pos - (body[size - 1] == rowsep ? 1 : 0));
            break;
        }
        add(pos, sep - pos);
        pos = sep + 1;
        // A row separator counts as a row end only right after a column separator. Anywhere else
        // it stays inside the next cell as a character.
        if (pos < size && body[pos] == rowsep) {
            out << row;
            row.clear();
            ++pos;
        }
    }
    // Flushes a row that was cut off without its row separator, as in "cut after a cell".
    if (!row.isEmpty()) out << row;
    return out;
}

// Only kind, p1 and p4 vary. Server and both credentials are fixed so the encoding tests can look
// for them on the wire.
trequest req(char kind, const QString &p1, const QString &p4 = {})
{
    trequest r;
    r.kind = kind;
    r.server = QStringLiteral("SERVER1");
    r.p1 = p1;
    r.p4 = p4;
    r.admin = QStringLiteral("admin");
    r.passwd = QStringLiteral("Secr3t!");
    return r;
}
}  // namespace

class tst_protocol : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void header_bytes()
    {
        // Field values chosen so each byte of the little-endian layout is distinct: 0x01020304
        // reverses to 04030201, -2 as int32 is feffffff, -1 as int8 is ff, 42 is 2a, and 63 as
        // int16 is 3f00.
        tsockhead h{0x01020304, -2, -1, 42, 63};
        const QByteArray bytes = h.tobytes();
        QCOMPARE(bytes.size(), sockheadsize);
        QCOMPARE(bytes, QByteArray::fromHex("04030201"
                                            "feffffff"
                                            "ff"
                                            "2a"
                                            "3f00"));
        QCOMPARE(tsockhead::frombytes(bytes.constData()), h);
    }

    void reply_form_by_kind_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<int>("form");
        // Iterating a QByteArray built from a literal visits only the letters, not the terminating
        // zero.
        for (char k : QByteArray("CFHMNQSVWcs")) QTest::addRow("%c", k) << k << int(replyform::table);
        for (char k : QByteArray("ABDEJKLOPRTUY")) QTest::addRow("%c", k) << k << int(replyform::row);
        QTest::addRow("X") << 'X' << int(replyform::block);
        QTest::addRow("x") << 'x' << int(replyform::block);
        QTest::addRow("Z") << 'Z' << int(replyform::none);
    }
    void reply_form_by_kind()
    {
        QFETCH(char, kind);
        QFETCH(int, form);
        QCOMPARE(int(formofkind(kind)), form);
    }

    void table_decode_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("cols");
        QTest::addColumn<rowlist>("rows");
        // One string at the cell limit and one a byte shorter, for the cut-length cases.
        const QString k10(10'000, u'k'), k9(9'999, u'k');
        QTest::addRow("two by two") << b({"a", C, "b", C, R, "c", C, "d", C, R}) << 2
                                    << rowlist{{"a", "b"}, {"c", "d"}};
        QTest::addRow("one cell") << b({"x", C, R}) << 1 << rowlist{{"x"}};
        QTest::addRow("empty cells kept") << b({C, "b", C, C, R}) << 3 << rowlist{{"", "b", ""}};
        // The grid width is the longest row, and shorter rows read back padded with empty strings.
        QTest::addRow("ragged: widest row counts")
            << b({"a", C, R, "b", C, "c", C, "d", C, R}) << 3 << rowlist{{"a", "", ""}, {"b", "c", "d"}};
        QTest::addRow("no row separator") << b({"a", C, "b", C}) << 1 << rowlist{};
        QTest::addRow("empty body") << QByteArray() << 1 << rowlist{};
        // Zero bytes are not separators, so this body has no row and decodes to nothing with width
        // 1.
        QTest::addRow("length 0 read as zeros") << QByteArray(5, '\0') << 1 << rowlist{};
        QTest::addRow("10,000 kept") << b({k10.toLatin1(), C, R}) << 1 << rowlist{{k10}};
        QTest::addRow("10,001 cut to 9,999") << b({k10.toLatin1(), "k", C, R, "z", C, R}) << 1 << rowlist{{k9}, {"z"}};
        QTest::addRow("last cell without separator") << b({"a", C, "b", R}) << 2 << rowlist{{"a", "b"}};
        QTest::addRow("cut after a cell") << b({"a", C, "b", C, R, "c", C}) << 2 << rowlist{{"a", "b"}, {"c", ""}};
        QTest::addRow("cut inside a cell") << b({"a", C, R, "cd"}) << 1 << rowlist{{"a"}, {"cd"}};
        QTest::addRow("cp1252 text") << b({"\x80", C, "\xe9t\xe9", C, R}) << 2
                                     << rowlist{{QString::fromUtf8("€"), QString::fromUtf8("été")}};
        // The first cell is "a", a row separator byte, then "b", because the row separator is not
        // preceded by a column separator. The final C,R then closes a second row whose single cell
        // is that separator byte.
        QTest::addRow("row separator inside a cell") << b({"a", R, "b", C, R, R, C, R}) << 1
                                                     << rowlist{{"a\x06"
                                                                 "b"},
                                                                {"\x06"}};
        QTest::addRow("one byte after the last row") << b({"a", C, R, "z"}) << 1 << rowlist{{"a"}};
        QTest::addRow("empty cell ended by the last byte") << b({"a", C, R, "b", C, C}) << 1 << rowlist{{"a"}, {"b"}};
        QTest::addRow("unended cell of one byte") << b({"a", C, R, "b", C, "c"}) << 1 << rowlist{{"a"}, {"b"}};
        QTest::addRow("row separator alone") << R << 1 << rowlist{};
        // Each C,R pair closes a row holding one empty cell.
        QTest::addRow("separators only") << b({C, R, C, R}) << 1 << rowlist{{""}, {""}};
        // long enough for the rows to cross the decoder's 64-byte steps
        QByteArray wide;
        rowlist widerows;
        for (int r = 0; r < 9; ++r) {
            QStringList cells;
            for (int c = 0; c < 7; ++c) {
                // Cell lengths cycle through 1..13 via (r*7+c)%13, so cell boundaries fall at
                // varying offsets. Row 0 holds lengths 1..7 with letters a..g.
                cells << QString(1 + (r * 7 + c) % 13, QChar(u'a' + c));
                wide += cells.last().toLatin1() + C;
            }
            wide += R;
            widerows << cells;
        }
        QTest::addRow("rows across 64-byte steps") << wide << 7 << widerows;
    }

    // Random bodies of separators and text against the rules cell by cell.
    void table_decode_matches_the_rules()
    {
        quint32 seed = 12345;
        // Fixed-seed linear congruential generator, so every run sees the same 3000 bodies. The
        // shift drops the low 16 bits.
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        // The eight entries are drawn uniformly, so about 3/8 of the bytes are column separators,
        // 2/8 row separators and 1/8 zero bytes. This produces many short, empty and cut-off
        // cells.
        static const char alphabet[] = {'a', 'b', colsep, colsep, colsep, rowsep, rowsep, '\0'};
        for (int round = 0; round < 3000; ++round) {
            QByteArray body(int(next() % 300), Qt::Uninitialized);
            for (char &c : body) c = alphabet[next() % sizeof alphabet];
            const rowlist want = cellbycell(body);
            // Starts at 1 because the decoder reports width 1 even with no rows, as the empty-body
            // cases show.
            int widest = 1;
            for (const QStringList &r : want) widest = std::max(widest, int(r.size()));
            tgrid g;
            QCOMPARE(decodetable(body, g), int(want.size()));
            QCOMPARE(g.cols(), widest);
            for (int r = 0; r < g.rows(); ++r) {
                QCOMPARE(g.cellsinrow(r), int(want[r].size()));
                // value(c) returns an empty string past the end of a short row, matching the
                // grid's padding.
                for (int c = 0; c < widest; ++c) QCOMPARE(g.cell(c, r), want[r].value(c));
            }
        }
    }
    void table_decode()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, cols);
        QFETCH(rowlist, rows);
        tgrid g;
        // A wider leftover row checks that decoding replaces the grid contents and width instead
        // of appending to them.
        g.appendrow({"old", "stuff", "here", "x"});
        QCOMPARE(decodetable(body, g), int(rows.size()));
        QCOMPARE(g.rows(), int(rows.size()));
        QCOMPARE(g.cols(), cols);
        QCOMPARE(rowsof(g), rows);
    }

    void table_round_trip()
    {
        tgrid in;
        in.appendrow({"one", QString::fromUtf8("zwei ü"), ""});
        in.appendrow({QStringLiteral("bell\aand\x06"
                                     "ack"),
                      "b"});
        // An empty row still decodes as a row, padded to the widest width of 3.
        in.appendrow({});
        const QByteArray body = encodetable(in);
        tgrid out;
        QCOMPARE(decodetable(body, out), 3);
        QCOMPARE(out.cols(), 3);
        QCOMPARE(out.row(0), (QStringList{"one", QString::fromUtf8("zwei ü"), ""}));
        // separators inside a cell would split it: sent as blanks
        QCOMPARE(out.row(1), (QStringList{"bell and ack", "b", ""}));
        QCOMPARE(out.row(2), (QStringList{"", "", ""}));
        tgrid none;
        // An empty grid must encode to something that decodes to zero rows.
        QCOMPARE(decodetable(encodetable(none), out), 0);
    }

    void row_decode_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QStringList>("cells");
        // The counter column is 1 in every row here; row_decode_empty_leaves_grid covers the 0
        // result.
        QTest::addRow("version row") << b({"6.3", C, "x", C}) << 1 << 2 << QStringList{"6.3", "x"};
        QTest::addRow("empty fields count") << b({C, C, "c", C}) << 1 << 3 << QStringList{"", "", "c"};
        // Text after the last separator is stored as an extra cell but not counted in cols.
        QTest::addRow("tail kept, not counted") << b({"a", C, "tail"}) << 1 << 1 << QStringList{"a", "tail"};
        QTest::addRow("no separator") << QByteArray("whole") << 1 << 1 << QStringList{"whole"};
        // Reading stops at a zero byte, so the "b" after it never reaches the grid.
        QTest::addRow("ends at zero byte") << b({"a", C, QByteArray(1, '\0'), "b", C}) << 1 << 1 << QStringList{"a"};
        QTest::addRow("tail cut to 64,000")
            << b({"a", C, QByteArray(64'001, 'q')}) << 1 << 1 << QStringList{"a", QString(64'000, u'q')};
    }
    void row_decode()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, counter);
        QFETCH(int, cols);
        QFETCH(QStringList, cells);
        tgrid g;
        QCOMPARE(decoderow(body, g), counter);
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.cols(), cols);
        QCOMPARE(g.cellsinrow(0), int(cells.size()));
        for (int i = 0; i < cells.size(); ++i) QCOMPARE(g.cell(i, 0), cells[i]);
        // Re-encodes only the counted cells and checks they survive a round trip unchanged.
        QCOMPARE(decoderow(encoderow(cells.mid(0, cols)), g), 1);
        QCOMPARE(g.row(0), cells.mid(0, cols));
    }

    void row_decode_empty_leaves_grid()
    {
        // Both an empty body and an all-zero body count as "nothing read", so the existing row
        // must survive.
        for (const QByteArray &body : {QByteArray(), QByteArray(5, '\0')}) {
            tgrid g;
            g.appendrow({"keep", "me"});
            QCOMPARE(decoderow(body, g), 0);
            QCOMPARE(g.row(0), (QStringList{"keep", "me"}));
        }
    }

    void block_cut_to_capacity_data()
    {
        QTest::addColumn<int>("bodylen");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("copied");
        QTest::addColumn<bool>("overflow");
        QTest::addRow("fits") << 100 << 848 << 100 << false;
        QTest::addRow("exact") << 848 << 848 << 848 << false;
        QTest::addRow("longer than the record") << 900 << 848 << 848 << true;
        // With capacity 0 nothing is copied, and any nonempty body counts as overflow.
        QTest::addRow("no buffer") << 10 << 0 << 0 << true;
        QTest::addRow("empty") << 0 << 848 << 0 << false;
    }
    void block_cut_to_capacity()
    {
        QFETCH(int, bodylen);
        QFETCH(int, capacity);
        QFETCH(int, copied);
        QFETCH(bool, overflow);
        QByteArray body(bodylen, Qt::Uninitialized);
        // Position-dependent bytes, so a copy taken from the wrong offset would not compare equal.
        for (int i = 0; i < bodylen; ++i) body[i] = char(i * 7);
        QByteArray buf(capacity + 16, '#');  // guard bytes behind the declared block
        // Starts as the opposite of the expected flag, which proves decodeblock actually writes
        // it.
        bool over = !overflow;
        QCOMPARE(decodeblock(body, buf.data(), capacity, &over), copied);
        QCOMPARE(over, overflow);
        QCOMPARE(buf.left(copied), body.left(copied));
        // The 16 guard bytes past capacity must stay '#', so nothing is written beyond the
        // declared size.
        QCOMPARE(buf.mid(capacity), QByteArray(16, '#'));
        QByteArray inplace = body;
        // cutblock applies the same limit in place and must report the same count and flag.
        QCOMPARE(cutblock(inplace, capacity, &over), copied);
        QCOMPARE(over, overflow);
        QCOMPARE(inplace, body.left(copied));
    }

    void shifting()
    {
        // Each byte is raised by its position plus one: a+1=b, b+2=d, c+3=f.
        QCOMPARE(shiftcred("abc"), QByteArray("bdf"));
        QCOMPARE(unshiftcred("bdf"), QByteArray("abc"));
        QByteArray all;
        // 300 bytes covering the high values, so both the 250-byte cap and the wrap-around are
        // exercised.
        for (int i = 0; i < 300; ++i) all.append(char(255 - i % 256));
        QCOMPARE(shiftcred(all).size(), 250);  // at most 250 bytes travel
        QCOMPARE(unshiftcred(shiftcred(all)), all.left(250));
        // 0xff at position 0 gains 1 and wraps to 0.
        QCOMPARE(uint8_t(shiftcred(QByteArray(1, char(0xff)))[0]), uint8_t(0));  // modulo 256
    }

    void scrambling()
    {
        const QString text = QString::fromUtf8("\aSERVER1\aselect * from nodes where x='é€'");
        for (int seed : {1, 42, 99}) {
            const QByteArray hex = encodecmd(text, seed);
            // Each UTF-8 byte becomes two hex digits, so multibyte characters such as é and €
            // count twice or more.
            QCOMPARE(hex.size(), 2 * text.toUtf8().size());
            QVERIFY(QRegularExpression("^[0-9A-F]*$").match(QString::fromLatin1(hex)).hasMatch());
            QCOMPARE(decodecmd(hex, seed), std::optional<QString>(text));
            // seed % 99 + 1 gives 2, 43 and 1, each different from its own seed, so a wrong seed
            // must fail to restore the text.
            QVERIFY(decodecmd(hex, seed % 99 + 1) != std::optional<QString>(text));
        }
        QVERIFY(encodecmd(text, 1) != encodecmd(text, 2));
        QVERIFY(!decodecmd("ABC", 5));  // odd length
        QVERIFY(!decodecmd("0G", 5));   // not a hex digit
        QVERIFY(!decodecmd("ab", 5));   // lower case is not what is sent
        // An empty hex string is valid and decodes to an empty string, not to a failure.
        QCOMPARE(decodecmd("", 5), std::optional<QString>(QString()));
    }

    void request_headers_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<QString>("p1");
        QTest::addColumn<bool>("beforelogon");
        // A lower-case kind is sent in upper case; request_headers checks body[0] for each row.
        QTest::addRow("s sent as S") << 's' << "select 1" << false;
        QTest::addRow("O L greeting") << 'O' << "L" << true;
        QTest::addRow("o L lower case kind") << 'o' << "L" << true;
        QTest::addRow("O A settings") << 'O' << "A" << false;
        QTest::addRow("X I server table") << 'X' << "I" << true;
        QTest::addRow("X W locale") << 'X' << "W" << true;
        QTest::addRow("X H settings") << 'X' << "H" << false;
        // Before-logon status depends on the kind and p1 together: L alone is not enough.
        QTest::addRow("C L is not before logon") << 'C' << "L" << false;
    }
    void request_headers()
    {
        QFETCH(char, kind);
        QFETCH(QString, p1);
        QFETCH(bool, beforelogon);
        QCOMPARE(isbeforelogon(kind, p1), beforelogon);
        const trequest r = req(kind, p1);
        // The arguments are scramble seed 37, client version 63 and server number 4. Before-logon
        // requests override the first two.
        const QByteArray wire = encoderequest(r, 37, 63, 4);
        const tsockhead h = tsockhead::frombytes(wire.constData());
        const QByteArray body = wire.mid(sockheadsize);
        QCOMPARE(h.len, body.size());
        QCOMPARE(h.retcode, 0);
        QCOMPARE(h.servnum, int8_t(4));
        QCOMPARE(body[0], char(std::toupper(kind)));
        // Requests sent before logon are unscrambled and carry client version 99 whatever the
        // caller passed.
        QCOMPARE(h.encode, int8_t(beforelogon ? 0 : 37));
        QCOMPARE(h.clientvers, int16_t(beforelogon ? 99 : 63));
        const auto d = decoderequest(h, body);
        QVERIFY(d);
        QCOMPARE(d->req.kind, char(std::toupper(kind)));
        QCOMPARE(d->req.p1, p1);
        QCOMPARE(d->req.admin, beforelogon ? QString() : r.admin);
        QCOMPARE(d->req.passwd, beforelogon ? QString() : r.passwd);
        if (beforelogon) {
            // plain text, credentials empty: the body ends with two separators
            QVERIFY(body.endsWith(C + C));
            // The plain body is the request text in cp1252, with the kind byte at position 0
            // already upper-cased.
            QCOMPARE(body.mid(1), tocp1252(requesttext(d->req)).mid(1));
        } else {
            // A scrambled body is the kind byte followed by two hex digits per UTF-8 byte of the
            // rest of the text, so a plain "admin" cannot appear in it.
            QCOMPARE(body.size(), 1 + 2 * requesttext(r).mid(1).toUtf8().size());
            QVERIFY(!body.contains("admin"));
        }
    }

    void request_round_trip_data()
    {
        QTest::addColumn<int>("encode");
        QTest::addColumn<QString>("p1");
        QTest::addColumn<QString>("passwd");
        QTest::addRow("plain") << 0 << "q stat"
                               << "pw";
        QTest::addRow("scrambled") << 1 << "select * from nodes"
                                   << "pw";
        QTest::addRow("scrambled cp1252")
            << 99 << QString::fromUtf8("upd node ü desc=\"€ 5\"") << QString::fromUtf8("pässwörd");
        // ÿ is 0xff in cp1252, so shifting it wraps past 255 and the decoder must undo the wrap.
        QTest::addRow("password bytes that shift past 255") << 50 << "q se" << QString::fromUtf8("ÿÿÿ");
        QTest::addRow("empty everything") << 7 << ""
                                          << "";
    }
    void request_round_trip()
    {
        QFETCH(int, encode);
        QFETCH(QString, p1);
        QFETCH(QString, passwd);
        // A lower-case kind, with p2..p4 filled, so every field is compared after decoding.
        trequest r = req('c', p1, QStringLiteral("BYPASSRC"));
        r.p2 = QStringLiteral("two");
        r.p3 = QStringLiteral("three");
        r.passwd = passwd;
        const QByteArray wire = encoderequest(r, encode, 63, -1);
        const auto d = decoderequest(tsockhead::frombytes(wire.constData()), wire.mid(sockheadsize));
        QVERIFY(d);
        // Decoding yields the upper-case kind, so the expectation is adjusted before the whole
        // request is compared.
        r.kind = 'C';
        QCOMPARE(d->req, r);
        // The password must not appear in its cp1252 form anywhere on the wire, for plain and
        // scrambled encodings alike.
        if (!passwd.isEmpty()) QVERIFY(!wire.contains(tocp1252(passwd)));
    }

    void request_text_and_masking()
    {
        const trequest r = req('S', "select 1", "p4");
        const QString text = requesttext(r);
        const QStringList f = text.split(QChar(colsep));
        // Eight fields: kind, server, p1..p4, then the shifted admin name and the shifted
        // password.
        QCOMPARE(f.size(), 8);
        QCOMPARE(f.mid(0, 6), (QStringList{"S", "SERVER1", "select 1", "", "", "p4"}));
        QCOMPARE(f[6], fromcp1252(shiftcred("admin")));
        QCOMPARE(f[7], fromcp1252(shiftcred("Secr3t!")));
        const QString masked = maskedrequesttext(r);
        // Masking keeps the first six fields verbatim and replaces both credential fields, so
        // neither the shifted nor the raw form shows up.
        QVERIFY(masked.startsWith(f.mid(0, 6).join(QChar(colsep))));
        QVERIFY(!masked.contains("Secr3t!"));
        QVERIFY(!masked.contains(f[7]));
        QVERIFY(!masked.contains(f[6]));
        trequest nocred = r;
        nocred.admin.clear();
        nocred.passwd.clear();
        // With no credentials the two last fields are empty, so the masked text ends in two
        // separators.
        QVERIFY(maskedrequesttext(nocred).endsWith(C + C));
    }

    void request_cut_at_200000()
    {
        trequest r = req('C', QString(250'000, u'x'));
        const QByteArray plain = encoderequest(r, 0, 63, 0);
        // p1 is 250,000 characters; the encoded body is the kind byte plus maxrequestchars
        // characters of text.
        QCOMPARE(plain.size(), sockheadsize + 1 + maxrequestchars);
        const QByteArray scr = encoderequest(r, 9, 63, 0);
        // Scrambling doubles the text part, and the result must still fit within maxrequestlen.
        QCOMPARE(scr.size(), sockheadsize + 1 + 2 * maxrequestchars);
        QVERIFY(scr.size() - sockheadsize <= maxrequestlen);
    }

    void z_upload()
    {
        QByteArray payload(2200, Qt::Uninitialized);
        for (int i = 0; i < payload.size(); ++i) payload[i] = char(i);
        const QByteArray wire = encodezrequest('A', payload, 63, 2);
        const tsockhead h = tsockhead::frombytes(wire.constData());
        // 2206 = 2 bytes "ZA", plus a 4-byte length, plus the 2200-byte payload.
        QCOMPARE(h.len, 2206);
        QCOMPARE(h.encode, int8_t(0));
        QCOMPARE(h.clientvers, int16_t(63));
        const QByteArray body = wire.mid(sockheadsize);
        // Z and the sub-kind A as ASCII, then 2200 (0x0898) as a little-endian 32-bit length.
        QCOMPARE(body.left(6), QByteArray::fromHex("5a41"
                                                   "98080000"));
        QCOMPARE(body.mid(6), payload);
        QCOMPARE(body, encodezblock('A', payload));
        const auto d = decoderequest(h, body);
        QVERIFY(d);
        QCOMPARE(d->req.kind, 'Z');
        QCOMPARE(d->zsub, 'A');
        QCOMPARE(d->zpayload, payload);
    }

    void malformed_requests_data()
    {
        QTest::addColumn<int>("encode");
        QTest::addColumn<QByteArray>("body");
        // Seven column separators after the kind; with "S" in front this is the eight-field form
        // that the other rows distort.
        const QByteArray seven = b({C, "S", C, "p1", C, C, C, C, C});
        QTest::addRow("empty") << 0 << QByteArray();
        QTest::addRow("kind not a letter") << 0 << b({"1", seven});
        QTest::addRow("lower-case kind") << 0 << b({"s", seven});
        QTest::addRow("seven fields") << 0 << b({"S", C, "S", C, "p1", C, C, C, C});
        QTest::addRow("nine fields") << 0 << b({"S", seven, C});
        QTest::addRow("no separator after kind") << 0 << b({"Sx", seven});
        QTest::addRow("odd hex") << 5 << QByteArray("S0A1");
        QTest::addRow("not hex") << 5 << QByteArray("SZZ");
        // A negative seed counts as an invalid encode value and must be rejected before any
        // unscrambling.
        QTest::addRow("seed out of range") << -3 << b({"S", seven});
        QTest::addRow("Z short") << 0 << QByteArray("ZA\x01");
        // The declared length of 5 exceeds the 4 bytes that follow it.
        QTest::addRow("Z length too big") << 0 << b({"ZA", QByteArray::fromHex("05000000"), "abcd"});
        QTest::addRow("Z length negative") << 0 << b({"ZA", QByteArray::fromHex("ffffffff")});
    }
    void malformed_requests()
    {
        QFETCH(int, encode);
        QFETCH(QByteArray, body);
        tsockhead h;
        // The header length matches the body, so each failure comes from the body or the seed
        // alone.
        h.len = int32_t(body.size());
        h.encode = int8_t(encode);
        QString why;
        QVERIFY(!decoderequest(h, body, &why));
        // Each rejection must come with a reason string.
        QVERIFY(!why.isEmpty());
    }

    void request_length_must_match_header()
    {
        const QByteArray wire = encoderequest(req('S', "x"), 3, 63, 0);
        tsockhead h = tsockhead::frombytes(wire.constData());
        // Off by one against the body actually sent; the reason must mention the length.
        h.len += 1;
        QString why;
        QVERIFY(!decoderequest(h, wire.mid(sockheadsize), &why));
        QVERIFY(why.contains("length"));
    }

    void reply_envelope()
    {
        const QByteArray body = encodetable([] {
            tgrid g;
            g.appendrow({"a", "b"});
            return g;
        }());
        // The arguments are return code 53 and server number 3. The body must follow the header
        // unchanged, with its size in h.len.
        const QByteArray wire = encodereply(53, 3, body);
        const tsockhead h = tsockhead::frombytes(wire.constData());
        QCOMPARE(h.len, body.size());
        QCOMPARE(h.retcode, 53);
        QCOMPARE(h.servnum, int8_t(3));
        QCOMPARE(wire.mid(sockheadsize), body);
    }
};

QTEST_GUILESS_MAIN(tst_protocol)
#include "tst_protocol.moc"
