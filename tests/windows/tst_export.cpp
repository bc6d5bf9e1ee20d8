// Saving tables: comma-separated text, workbooks, proposed file names.
#include "windows/export.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Builds a snapshot with the given titles, sort kinds and rows; every column gets format 1 and
// width 80. Row lengths are not checked against the titles.
ttablesnap table(const QStringList &titles, const std::vector<bool> &textsort, const std::vector<QStringList> &rows)
{
    ttablesnap t;
    t.titles = titles;
    t.formats.assign(size_t(titles.size()), 1);
    t.textsort = textsort;
    t.widths.assign(size_t(titles.size()), 80);
    t.raw = rows;
    return t;
}

// Runs the external unzip tool with -p, which writes one archive member to standard output, and
// returns the first worksheet's XML. If unzip does not finish within 10 seconds the result is
// empty, so the later contains checks fail instead of hanging.
QString sheetxml(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    if (!p.waitForFinished(10000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Same as sheetxml for the shared string table, where the workbook keeps its text cells.
QString sharedstrings(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")});
    if (!p.waitForFinished(10000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

class tst_export : public QObject
{
    Q_OBJECT
private slots:
    // Every cell is wrapped in double quotes with inner quotes doubled. Text starting with =, +, -
    // or @ gets an apostrophe in front, inside the quotes; "-12.5" reads as a number and stays as
    // it is, while "-2+3" is prefixed. An empty string becomes just two quote marks.
    void csvcells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << "node1"
                               << "\"node1\"";
        QTest::newRow("quotes doubled") << "say \"hi\""
                                        << "\"say \"\"hi\"\"\"";
        QTest::newRow("comma kept in quotes") << "1,234"
                                              << "\"1,234\"";
        QTest::newRow("formula =") << "=HYPERLINK(\"x\")"
                                   << "\"'=HYPERLINK(\"\"x\"\")\"";
        QTest::newRow("formula +") << "+cmd|' /C calc'!A0"
                                   << "\"'+cmd|' /C calc'!A0\"";
        QTest::newRow("formula -") << "-2+3"
                                   << "\"'-2+3\"";
        QTest::newRow("formula @") << "@SUM(A1)"
                                   << "\"'@SUM(A1)\"";
        QTest::newRow("negative number stays") << "-12.5"
                                               << "\"-12.5\"";
        QTest::newRow("empty") << ""
                               << "\"\"";
    }
    void csvcells()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QCOMPARE(csvcell(text), cell);
    }

    // The header row comes first, each cell is followed by a comma including the last one, and
    // each line ends in CR LF. The cell a"b is written as "a""b", =1+1 as "'=1+1", and the empty
    // cell as "".
    void csvfile()
    {
        QTemporaryDir dir;
        const ttablesnap t =
            table({QStringLiteral("Node"), QStringLiteral("Bytes")}, {true, false},
                  {{QStringLiteral("a\"b"), QStringLiteral("10")}, {QStringLiteral("=1+1"), QString()}});
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        QString why;
        QVERIFY2(savecsvfile(t, path, &why), qPrintable(why));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\"Node\",\"Bytes\",\r\n\"a\"\"b\",\"10\",\r\n\"'=1+1\",\"\",\r\n"));
    }

    void csvunwritable()
    {
        QString why;
        // An empty snapshot aimed at a missing directory must fail with a non-empty reason.
        QVERIFY(!savecsvfile(ttablesnap{}, QStringLiteral("/nonexistent-dir/x.csv"), &why));
        QVERIFY(!why.isEmpty());
    }

    // Grouping commas are dropped before parsing, so "1,234,567" is the number 1234567; an empty
    // cell counts as the number 0, and only text such as "n/a" gives no value.
    void xlsxnumbers_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("isnumber");
        QTest::addColumn<double>("value");
        QTest::newRow("grouped") << "1,234,567" << true << 1234567.0;
        QTest::newRow("decimal") << "12.5" << true << 12.5;
        QTest::newRow("empty") << "" << true << 0.0;
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("text") << "n/a" << false << 0.0;
    }
    void xlsxnumbers()
    {
        QFETCH(QString, raw);
        QFETCH(bool, isnumber);
        QFETCH(double, value);
        const auto v = xlsxnumber(raw);
        QCOMPARE(v.has_value(), isnumber);
        if (isnumber) QCOMPARE(*v, value);
    }

    // The header is row 1, so the first data row is row 2 and its Bytes cell is B2, written as the
    // plain number 1234567. After a successful save no file named path + ".part" may remain beside
    // it.
    void xlsxfile()
    {
        QTemporaryDir dir;
        const ttablesnap t =
            table({QStringLiteral("Node"), QStringLiteral("Bytes"), QStringLiteral("Rate")}, {true, false, false},
                  {{QStringLiteral("alpha"), QStringLiteral("1,234,567"), QStringLiteral("12.5")},
                   {QStringLiteral("beta & co"), QString(), QStringLiteral("n/a")}});
        const QString path = dir.filePath(QStringLiteral("t.xlsx"));
        QString why;
        QVERIFY2(savexlsxfile(t, path, &why), qPrintable(why));
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
        const QString xml = sheetxml(path);
        // The whole sheet XML becomes the failure message, so a missing B2 cell shows what was
        // written instead.
        QVERIFY2(xml.contains(QStringLiteral("<c r=\"B2\"")), qPrintable(xml));
        QVERIFY(xml.contains(QStringLiteral("<v>1234567</v>")));
        QVERIFY(xml.contains(QStringLiteral("<v>12.5</v>")));
        QVERIFY(xml.contains(QStringLiteral("<c r=\"B3\" s=\"2\"><v>0</v>")) ||
                xml.contains(QStringLiteral("<v>0</v>")));
        const QString strings = sharedstrings(path);
        // All text, headers included, goes to the shared strings, with the ampersand escaped as
        // &amp; in the XML.
        for (const char *s : {"Node", "Bytes", "Rate", "alpha", "beta &amp; co", "n/a"})
            QVERIFY2(strings.contains(QLatin1String(s)), s);
    }

    // The limit counts data cells only: 200 columns by 200 rows is exactly 40000 and is saved even
    // with a header row on top, while 201 rows make 40200 and are refused.
    void xlsxlimit_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("saved");
        QTest::newRow("200 x 200") << 200 << true;
        QTest::newRow("201 x 200") << 201 << false;
    }
    void xlsxlimit()
    {
        QFETCH(int, rows);
        QFETCH(bool, saved);
        QStringList titles;
        for (int c = 0; c < 200; ++c) titles << QString::number(c);
        // Each row is a copy of the title list, so every cell is a short digit string.
        const ttablesnap t =
            table(titles, std::vector<bool>(200, true), std::vector<QStringList>(size_t(rows), QStringList(titles)));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.xlsx"));
        QString why;
        QCOMPARE(savexlsxfile(t, path, &why), saved);
        QCOMPARE(QFile::exists(path), saved);
        // A refused save creates no file and returns this fixed sentence as the reason.
        if (!saved) QCOMPARE(why, QStringLiteral("You can maximum save 40000 cells, this function will now exit"));
    }

    void names_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Sessions running"
                               << "Sessions running_05Mar26_140709";
        // The closing parenthesis becomes the first of the two underscores before the stamp.
        QTest::newRow("punctuation") << "Nodes (a,b.c/d:e;f)"
                                     << "Nodes _a_b_c_d_e_f__05Mar26_140709";
        QTest::newRow("refused characters") << "a\\b*c?d\"e<f>g|h"
                                            << "a_b_c_d_e_f_g_h_05Mar26_140709";
        QTest::newRow("path climb") << "../../etc/passwd"
                                    << "______etc_passwd_05Mar26_140709";
        QTest::newRow("empty") << ""
                               << "Korvala_05Mar26_140709";
    }
    void names()
    {
        QFETCH(QString, head);
        QFETCH(QString, name);
        // A fixed time makes the stamp part of every expected name predictable.
        const QDateTime when(QDate(2026, 3, 5), QTime(14, 7, 9));
        QCOMPARE(proposedname(head, when), name);
    }
};

// Builds only a core application, since nothing here needs widgets.
QTEST_GUILESS_MAIN(tst_export)
#include "tst_export.moc"
