// Export to the clipboard: the text for each choice, and the dialog on a grid.
#include "core/format.h"
#include "windows/exportsetup.h"
#include "windows/headgrid.h"
#include "windows/jtform.h"
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Column 1 holds seconds shown as a duration (format 10).
ttablesnap table()
{
    ttablesnap t;
    t.titles = QStringList{QStringLiteral("Node"), QStringLiteral("Elapsed"), QStringLiteral("State")};
    t.formats = {1, 10, 1};
    t.textsort = {true, false, true};
    t.widths = {80, 80, 80};
    t.raw = {{QStringLiteral("NODE1"), QStringLiteral("3725"), QStringLiteral("Run")},
             {QStringLiteral("NODE2"), QStringLiteral("59"), QStringLiteral("Idle")},
             {QStringLiteral("NODE3"), QString(), QStringLiteral("Run")}};
    return t;
}

// A form holding one head grid filled from table(). Each column code is the negated format, so the
// duration column is stored as -10 with no extra marks.
class tablewin : public Tjtform
{
public:
    tablewin() : Tjtform(0, QStringLiteral("Sessions running"), QStringLiteral("Ttest_f"), false)
    {
        hg = addheadgrid();
        const ttablesnap t = table();
        std::vector<tgridcolumn> cols(3);
        for (int c = 0; c < 3; ++c) {
            cols[size_t(c)].title = t.titles[c];
            cols[size_t(c)].code = -t.formats[size_t(c)];
        }
        hg->setcolumns(cols);
        auto g = std::make_shared<tgrid>();
        // All three rows go into one block; adjustgrid then lays the grid out.
        for (const QStringList &r : t.raw) g->appendrow(r);
        tgriddata d;
        d.addblock(g);
        hg->setrows(std::move(d));
        hg->adjustgrid();
    }
    Theadgrid_f *hg = nullptr;
};
}  // namespace

class tst_exportsetup : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private slots:
    // HOME and XDG_CONFIG_HOME point into the temporary directory, so any settings the windows
    // read or write resolve there.
    void initTestCase()
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        // the test below means something only when the format changes the text
        QVERIFY(fmtcell(10, QStringLiteral("3725")) != QStringLiteral("3725"));
    }

    // col and row pick the starting cell; byrow copies that row instead of that column, crlf
    // separates with CR LF instead of commas, and formatted applies each column's format. Cells
    // are joined with the separator, so column 1 with its empty third cell ends in a trailing
    // comma: "3725" + "," + "59" + "," + "". A column or row outside the table, or negative
    // indices, give an empty string.
    void clip_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("byrow");
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<bool>("formatted");
        QTest::addColumn<QString>("text");
        const QString d0 = fmtcell(10, QStringLiteral("3725")), d1 = fmtcell(10, QStringLiteral("59"));
        QTest::newRow("column raw, commas") << 1 << 0 << false << false << false << "3725,59,";
        QTest::newRow("column raw, line breaks") << 0 << 2 << false << true << false << "NODE1\r\nNODE2\r\nNODE3";
        QTest::newRow("column formatted") << 1 << 1 << false << false << true << d0 + u',' + d1 + u',';
        QTest::newRow("row, commas") << 2 << 1 << true << false << false << "NODE2,59,Idle";
        // In row mode the formatted flag has no effect, so 3725 stays unformatted.
        QTest::newRow("row stays raw when formatted") << 0 << 0 << true << true << true << "NODE1\r\n3725\r\nRun";
        QTest::newRow("column outside") << 3 << 0 << false << false << false << "";
        QTest::newRow("row outside") << 0 << 3 << true << false << false << "";
        QTest::newRow("negative") << -1 << -1 << false << false << false << "";
    }
    void clip()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(bool, byrow);
        QFETCH(bool, crlf);
        QFETCH(bool, formatted);
        QFETCH(QString, text);
        // The option braces follow the order byrow, crlf, formatted.
        QCOMPARE(exportclip(table(), col, row, {byrow, crlf, formatted}), text);
    }

    // Drives the dialog through its buttons and reads each result from the system clipboard.
    void dialog()
    {
        tablewin w;
        // The rows can reach the model only after an event-loop turn, so the count is polled for
        // up to 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(w.hg->model()->visiblerows(), 3, 5000);
        // Opened on column 1, row 1, so the default column copy takes the Elapsed column.
        Texportsetup_f dlg(w.hg, 1, 1);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Export data to the clipboard"));
        // the defaults: column, comma, raw
        QVERIFY(dlg.columnbut->isChecked() && dlg.commabut->isChecked() && dlg.rawbut->isChecked());
        QCOMPARE(dlg.doitbut->text(), QStringLiteral("Do it"));
        dlg.show();
        if (qEnvironmentVariableIsSet("KORVALA_SHOTS"))
            dlg.grab().save(QString::fromLocal8Bit(qgetenv("KORVALA_SHOTS")) + QStringLiteral("/exportsetup.png"));
        // Do it copies to the clipboard and leaves the dialog open.
        dlg.doitbut->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3725,59,"));
        QVERIFY(dlg.isVisible());  // open for another copy
        // With formatted text and line breaks, the empty third cell leaves a trailing CR LF after
        // the two formatted durations.
        dlg.formattedbut->click();
        dlg.crlfbut->click();
        dlg.doitbut->click();
        QCOMPARE(QApplication::clipboard()->text(), fmtcell(10, QStringLiteral("3725")) + QStringLiteral("\r\n") +
                                                        fmtcell(10, QStringLiteral("59")) + QStringLiteral("\r\n"));
        // Row mode with commas copies row 1, the NODE2 row.
        dlg.rowbut->click();
        dlg.commabut->click();
        dlg.doitbut->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("NODE2,59,Idle"));
        dlg.exitbut->click();
        QVERIFY(!dlg.isVisible());
    }

    // A hidden column still belongs to a copied row.
    void hiddencolumn()
    {
        tablewin w;
        QTRY_COMPARE_WITH_TIMEOUT(w.hg->model()->visiblerows(), 3, 5000);
        // Sets the grid's per-column flags: all true except column 1.
        w.hg->colonoff.assign(3, true);
        w.hg->colonoff[1] = false;
        Texportsetup_f dlg(w.hg, 2, 0);
        dlg.rowbut->setChecked(true);
        // doit() returns the text it built, so no clipboard is needed. The row copy holds every
        // column's cell whatever the flags say, and the column copy of column 2 gives its three
        // cells in row order.
        QCOMPARE(dlg.doit(), QStringLiteral("NODE1,3725,Run"));
        dlg.columnbut->setChecked(true);
        QCOMPARE(dlg.doit(), QStringLiteral("Run,Idle,Run"));
    }
};

// QTEST_MAIN provides a full application, which the dialog and the clipboard need.
QTEST_MAIN(tst_exportsetup)
#include "tst_exportsetup.moc"
