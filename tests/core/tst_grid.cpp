/*
 * Tests tgrid, a table of text cells, and the code page conversions behind it. A grid is filled by
 * byte ranges into an adopted buffer, from wire bytes with given row ends, or by appending rows
 * and setting cells; cell(col, row) takes the column first. The expected bytes show each cell
 * ended by 0x07 and each row by 0x06, a grid in exact wire form encoded by sharing its buffer, and
 * column, row and append changes leaving that form while keeping every cell. Missing cells read as
 * a null QString.
 */
#include "core/cp1252.h"
#include "core/grid.h"
#include "core/protocol.h"
#include <QtTest>

class tst_grid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every byte 0–255 must survive the trip to Unicode and back; characters with no code page
    // byte become '?'.
    void cp1252_roundtrip_every_byte()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b) all.append(char(b));
        QCOMPARE(tocp1252(fromcp1252(all)), all);
        QCOMPARE(fromcp1252("\x80\x9f\xe9"), QString::fromUtf8("€Ÿé"));
        QCOMPARE(tocp1252(u"ĀБ"), QByteArray("??"));
    }

    void cells_by_reference_and_set()
    {
        // addcellref takes an offset and a length into the adopted bytes, and endrow closes the
        // current row.
        tgrid g;
        g.adopt(QByteArray("abcdef"));
        g.addcellref(0, 2);  // "ab"
        g.addcellref(2, 1);  // "c"
        g.endrow();
        g.addcellref(3, 3);  // "def"
        g.endrow();
        // Two columns make row 1, which stores one cell, read its second cell as empty.
        g.setcols(2);
        QCOMPARE(g.rows(), 2);
        QCOMPARE(g.cell(0, 0), QStringLiteral("ab"));
        QCOMPARE(g.cell(1, 0), QStringLiteral("c"));
        QCOMPARE(g.cell(0, 1), QStringLiteral("def"));
        QCOMPARE(g.cell(1, 1), QString());  // short row
        QCOMPARE(g.cellsinrow(1), 1);

        // setcell replaces a stored cell, extends a short row, and keeps text the code page cannot
        // hold, since Ā reads back intact.
        g.setcell(1, 0, QStringLiteral("xyz"));     // overwrite a stored cell
        g.setcell(1, 1, QStringLiteral("beyond"));  // past the row's stored cells
        g.setcell(0, 1, QString::fromUtf8("Ā"));    // not in the code page
        QCOMPARE(g.cell(1, 0), QStringLiteral("xyz"));
        QCOMPARE(g.cell(0, 0), QStringLiteral("ab"));
        QCOMPARE(g.cell(1, 1), QStringLiteral("beyond"));
        QCOMPARE(g.cell(0, 1), QString::fromUtf8("Ā"));
        QCOMPARE(g.row(1), (QStringList{QString::fromUtf8("Ā"), QStringLiteral("beyond")}));
    }

    // A grid over wire bytes finds cells when read, and turns into an index
    // of cells at its first change without losing any.
    void wire_form_read_then_changed()
    {
        const QByteArray bytes = QByteArray("ab\x07\x07"
                                            "c\x07\x06"
                                            "d\x07\x06"
                                            "e\x07"
                                            "fg",
                                            14);
        tgrid g;
        // Row ends are byte offsets of each row's end; the last, 13, falls before "g", so row 2
        // holds only "e" and "f".
        g.adoptwire(bytes, {6, 9, 13}, 3, 0, false);
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.cols(), 3);
        QCOMPARE(g.row(0), (QStringList{"ab", "", "c"}));
        QCOMPARE(g.row(1), (QStringList{"d", "", ""}));
        QCOMPARE(g.cellsinrow(1), 1);
        QCOMPARE(g.cellsinrow(2), 2);                    // "fg" has no separator: still a cell
        QCOMPARE(g.rawcell(1, 2), QByteArrayView("f"));  // row ends where it was told
        QVERIFY(g.rawcell(2, 2).isNull());
        QVERIFY(!g.isexactwire());

        // This first setcell rebuilds the grid as an index of cells; the other rows read back
        // unchanged.
        g.setcell(1, 1, QStringLiteral("new"));
        QCOMPARE(g.row(0), (QStringList{"ab", "", "c"}));
        QCOMPARE(g.row(1), (QStringList{"d", "new", ""}));
        QCOMPARE(g.row(2), (QStringList{"e", "f", ""}));
        QCOMPARE(g.cellsinrow(2), 2);

        tgrid cut;
        cut.adoptwire(QByteArray("abcdef\x07\x06"), {7}, 1, 4, false);
        QCOMPARE(cut.cell(0, 0), QStringLiteral("abc"));  // longer than 4: the first 3
        // Growing adds rows that store no cells.
        cut.setrows(3);
        QCOMPARE(cut.rows(), 3);
        QCOMPARE(cut.cell(0, 0), QStringLiteral("abc"));
        QCOMPARE(cut.cellsinrow(2), 0);
    }

    void exact_wire_form_is_sent_as_it_is()
    {
        const QByteArray bytes("a\x07"
                               "b\x07\x06"
                               "c\x07"
                               "d\x07\x06");
        tgrid g;
        // The last argument marks the bytes as exact wire form.
        g.adoptwire(bytes, {4, 9}, 2, 0, true);
        QVERIFY(g.isexactwire());
        QCOMPARE(encodetable(g), bytes);
        QCOMPARE(encodetable(g).constData(), bytes.constData());  // shared, not copied
        // Widening adds a 0x07 after each row's last cell, as the expected bytes show.
        g.setcols(3);
        QVERIFY(!g.isexactwire());
        QCOMPARE(encodetable(g), QByteArray("a\x07"
                                            "b\x07\x07\x06"
                                            "c\x07"
                                            "d\x07\x07\x06"));
        g.setcols(2);
        g.setrows(1);
        QVERIFY(!g.isexactwire());
        QCOMPARE(encodetable(g), QByteArray("a\x07"
                                            "b\x07\x06"));
        // A short appended row is padded with empty cells to the column count.
        g.appendrow({"x"});
        QVERIFY(!g.isexactwire());
        QCOMPARE(encodetable(g), QByteArray("a\x07"
                                            "b\x07\x06"
                                            "x\x07\x07\x06"));
    }

    void rows_grow_and_shrink()
    {
        tgrid g;
        // The column count follows the widest row; a shorter row does not reduce it.
        g.appendrow({"a", "b", "c"});
        g.appendrow({"d"});
        QCOMPARE(g.cols(), 3);
        // Setting a cell past the last row adds rows up to it.
        g.setcell(2, 4, "far");
        QCOMPARE(g.rows(), 5);
        QCOMPARE(g.cell(2, 4), QStringLiteral("far"));
        // setrows drops rows beyond the count, and clear empties the grid.
        g.setrows(1);
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.cell(2, 4), QString());
        QCOMPARE(g.row(0), (QStringList{"a", "b", "c"}));
        g.clear();
        QCOMPARE(g.rows(), 0);
        QCOMPARE(g.cell(0, 0), QString());
    }
};

QTEST_GUILESS_MAIN(tst_grid)
#include "tst_grid.moc"
