#include "core/cp1252.h"
#include "core/grid.h"
#include <QtTest>

class tst_grid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
        tgrid g;
        g.adopt(QByteArray("abcdef"));
        g.addcellref(0, 2);  // "ab"
        g.addcellref(2, 1);  // "c"
        g.endrow();
        g.addcellref(3, 3);  // "def"
        g.endrow();
        g.setcols(2);
        QCOMPARE(g.rows(), 2);
        QCOMPARE(g.cell(0, 0), QStringLiteral("ab"));
        QCOMPARE(g.cell(1, 0), QStringLiteral("c"));
        QCOMPARE(g.cell(0, 1), QStringLiteral("def"));
        QCOMPARE(g.cell(1, 1), QString());  // short row
        QCOMPARE(g.cellsinrow(1), 1);

        g.setcell(1, 0, QStringLiteral("xyz"));       // overwrite a stored cell
        g.setcell(1, 1, QStringLiteral("beyond"));    // past the row's stored cells
        g.setcell(0, 1, QString::fromUtf8("Ā"));      // not in the code page
        QCOMPARE(g.cell(1, 0), QStringLiteral("xyz"));
        QCOMPARE(g.cell(0, 0), QStringLiteral("ab"));
        QCOMPARE(g.cell(1, 1), QStringLiteral("beyond"));
        QCOMPARE(g.cell(0, 1), QString::fromUtf8("Ā"));
        QCOMPARE(g.row(1), (QStringList{QString::fromUtf8("Ā"), QStringLiteral("beyond")}));
    }

    void rows_grow_and_shrink()
    {
        tgrid g;
        g.appendrow({"a", "b", "c"});
        g.appendrow({"d"});
        QCOMPARE(g.cols(), 3);
        g.setcell(2, 4, "far");
        QCOMPARE(g.rows(), 5);
        QCOMPARE(g.cell(2, 4), QStringLiteral("far"));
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
