// Pages laid out by the page engine written as an RTF document and read back.
#include "windows/pageengine.h"
#include "windows/printjob.h"
#include "windows/printtable.h"
#include "windows/rtfcanvas.h"
#include <QBuffer>
#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Lays out a table snapshot with the page engine onto an RTF canvas and checks the document text.
// It covers escaping, page breaks and page heights, shading and rules, the page head, an embedded
// picture, paper sizes, saving and document paths, and, where a word processor is installed, how
// it reads the file back. table builds the snapshot, and write runs begin, printtable and end and
// then asks the canvas for the document. balanced and count inspect the RTF bytes. The engine's
// page count and limit flag are read before end is called.
ttablesnap table(int rows)
{
    ttablesnap t;
    t.titles = QStringList{QStringLiteral("Node"), QStringLiteral("Bytes {sent}"), QStringLiteral("State")};
    t.formats.assign(3, 1);
    t.textsort.assign(3, true);
    t.widths.assign(3, 80);
    for (int r = 0; r < rows; ++r)
        t.raw.push_back({QStringLiteral("NODE%1").arg(r), QString::number(r * 1000), QStringLiteral("Run")});
    // Row 1's node holds a backslash, braces, a Latin-1 letter and the euro sign, so every escape
    // rule shows up in the table.
    if (rows > 1) t.raw[1][0] = QStringLiteral("C:\\dir {x} caf\u00e9 \u20ac");
    return t;
}

struct document
{
    QByteArray rtf;
    int pages = 0;
    bool limited = false;
};

document write(int rows)
{
    trtfcanvas canvas;
    tpageengine e;
    // documentgeometry(2) gives the RTF page, and a fixed date makes the date in the page head
    // known in advance.
    e.begin(&canvas, documentgeometry(2), QStringLiteral("Sessions running (a/b)"), QStringLiteral("Arial"), 10,
            QDate(2026, 3, 5));
    printtable(e, table(rows));
    document d;
    // The page count and the limit flag are read before end.
    d.pages = e.pages();
    d.limited = e.limitreached();
    e.end();
    // The canvas builds the finished document only after the engine has ended.
    d.rtf = canvas.document(QStringLiteral("Sessions running (a/b)"));
    return d;
}

// Braces balance, escaped ones aside, and the document is one group.
bool balanced(const QByteArray &rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        // A backslash and the byte after it are skipped together, so \{ and \} never change the
        // depth.
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '{') ++depth;
        // A closing brace with no open group fails at once.
        if (c == '}' && --depth < 0) return false;
        // Once the outer group has closed, any non-blank byte after it fails, so the document must
        // be a single group.
        if (depth == 0 && i + 1 < rtf.size() && rtf.mid(i + 1).trimmed().size() > 0) return false;
    }
    return depth == 0;
}

int count(const QByteArray &rtf, const QString &re)
{
    // Reads the bytes as Latin-1, one char per byte, and counts the matches of the pattern.
    return int(QString::fromLatin1(rtf).count(QRegularExpression(re)));
}
}  // namespace

class tst_rtf : public QObject
{
    Q_OBJECT
private slots:
    void escape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("plain") << "NODE1 ok" << QByteArray("NODE1 ok");
        // Backslash and braces each get a backslash in front.
        QTest::newRow("backslash and braces") << "C:\\a{b}" << QByteArray("C:\\\\a\\{b\\}");
        // Latin-1 letters become \' with two hex digits, so é becomes e9.
        QTest::newRow("latin-1 letter") << "caf\u00e9" << QByteArray("caf\\'e9");
        QTest::newRow("euro sign") << "\u20ac5" << QByteArray("\\u8364?5");
        // Values above 32767 wrap around: U+FF01 is 65281 - 65536 = -255.
        QTest::newRow("above 32767 is negative") << "\uff01" << QByteArray("\\u-255?");
        // Characters beyond 16 bits go as their two UTF-16 halves: 0xD83D - 65536 = -10179 and
        // 0xDE00 - 65536 = -8704.
        QTest::newRow("surrogate pair") << QString::fromUcs4(U"\U0001F600") << QByteArray("\\u-10179?\\u-8704?");
        // Tab, newline and DEL each become one space.
        QTest::newRow("controls become blanks") << "a\tb\nc\x7f" << QByteArray("a b c ");
    }
    void escape()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, rtf);
        QCOMPARE(rtfescape(text), rtf);
    }

    void tables_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("one row") << 1;
        QTest::newRow("one page") << 4;
        QTest::newRow("several pages") << 150;
        // 8000 rows run past the page limit.
        QTest::newRow("page limit") << 8000;
    }
    void tables()
    {
        QFETCH(int, rows);
        const document d = write(rows);
        QVERIFY(d.rtf.startsWith("{\\rtf1\\ansi"));
        QVERIFY(balanced(d.rtf));
        QVERIFY(d.rtf.contains("{\\title Sessions running (a/b)}"));
        QVERIFY(d.rtf.contains(" Sessions running (a/b)}"));  // the page head
        QVERIFY(d.rtf.contains("\\b Node}"));
        // The braces in the column title are escaped.
        QVERIFY(d.rtf.contains("\\b Bytes \\{sent\\}}"));
        QVERIFY(d.rtf.contains(" NODE0}"));
        if (rows > 1) QVERIFY(d.rtf.contains("C:\\\\dir \\{x\\} caf\\'e9 \\u8364?}"));
        QCOMPARE(d.limited, rows == 8000);
        if (qEnvironmentVariableIsSet("KORVALA_SHOTS") && rows == 150) {
            QFile f(QString::fromLocal8Bit(qgetenv("KORVALA_SHOTS")) + QStringLiteral("/table.rtf"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(d.rtf);
        }
        if (rows > 100) QVERIFY(d.pages > 1);
        // The lookahead keeps control words that only begin with page out of the count, and there
        // is one break fewer than there are pages.
        QCOMPARE(count(d.rtf, QStringLiteral("\\\\page(?![a-z])")), d.pages - 1);
        // Every page carries its number.
        QCOMPARE(count(d.rtf, QStringLiteral("Page : \\d+")), d.pages);

        // Every page's paragraphs together stay inside the body (277 mm),
        // so a word processor breaks nowhere else.
        const QList<QByteArray> pages = d.rtf.split('\f');  // no form feeds are written
        QCOMPARE(pages.size(), 1);
        const QStringList sheets = QString::fromLatin1(d.rtf).split(QStringLiteral("\\page\\par"));
        QCOMPARE(int(sheets.size()), d.pages);
        // Captures, for each paragraph, the space before (\sb) and the line height (\sl, without
        // its minus sign) in twips.
        static const QRegularExpression para(QStringLiteral("\\\\sb(\\d+)\\\\sa0.*?\\\\sl-?(\\d+)"));
        for (const QString &sheet : sheets) {
            int height = 0;
            for (const auto &m : para.globalMatch(sheet)) height += m.captured(1).toInt() + m.captured(2).toInt();
            // 277 mm is int(277 * 1440 / 25.4) = 15703 twips.
            QVERIFY2(height <= int(277 * 1440 / 25.4), qPrintable(QString::number(height)));
        }
    }

    // Every second row is shaded, the head and the table have their rules.
    void shadingandrules()
    {
        const document d = write(4);
        // Of four rows, two are shaded with colour 2 of the table, the 192 grey.
        QCOMPARE(count(d.rtf, QStringLiteral("\\\\cbpat2")), 2);
        QCOMPARE(count(d.rtf, QStringLiteral("\\\\brdrt")), 3);  // head, above and below the titles
        // Entry 0 is the empty default, 1 is black and 2 is grey.
        QVERIFY(d.rtf.contains("{\\colortbl;\\red0\\green0\\blue0;\\red192\\green192\\blue192;}"));
    }

    // The page head's title shares the date's line; they come out in page order.
    void pagehead()
    {
        const document d = write(1);
        const qsizetype date = d.rtf.indexOf(" 05 Mar 2026}");
        const qsizetype title = d.rtf.indexOf("\\tab{\\f0\\fs40 Sessions running (a/b)}");
        const qsizetype page = d.rtf.indexOf(" Page : 1}");
        QVERIFY(date > 0 && title > date && page > title);
        // The first \par after the date comes after the page number, so all three share one line.
        QVERIFY(d.rtf.indexOf("\\par", date) > page);
    }

    void picture()
    {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        trtfcanvas canvas;
        canvas.image(QRect(10, 30, 80, 40), img);
        canvas.text(QRect(0, 30, 100, 18), Qt::AlignLeft, QStringLiteral("under"), QFont(QStringLiteral("Arial"), 10));
        const QByteArray rtf = canvas.document(QStringLiteral("Chart"));
        QVERIFY(balanced(rtf));
        // it floats at its place on the page, behind the text, and leaves the text where it was
        QVERIFY(rtf.contains("{\\shp{\\*\\shpinst\\shpleft150\\shptop450\\shpright1350\\shpbottom1050"));
        QVERIFY(rtf.contains("{\\sp{\\sn fBehindDocument}{\\sv 1}}"));
        // The text paragraph keeps its line height of 18 px, which is 270 twips.
        QVERIFY(rtf.contains("\\pard\\plain\\sb449\\sa0\\li0\\ri0\\sl-270"));
        const QRegularExpressionMatch m =
            QRegularExpression(
                QStringLiteral("\\\\pngblip\\\\picw40\\\\pich20\\\\picwgoal1200\\\\pichgoal600\\s([0-9a-f\\s]+)\\}"))
                .match(QString::fromLatin1(rtf));
        QVERIFY(m.hasMatch());
        // The hex digits, with the whitespace removed, decode back to a PNG of the same size and
        // colour.
        const QImage back = QImage::fromData(
            QByteArray::fromHex(m.captured(1).remove(QRegularExpression(QStringLiteral("\\s"))).toLatin1()), "PNG");
        QCOMPARE(back.size(), img.size());
        QCOMPARE(back.pixelColor(5, 5), QColor(Qt::red));
    }

    void paper_data()
    {
        QTest::addColumn<QSizeF>("mm");
        QTest::addColumn<QByteArray>("header");
        // 210 mm is 11906 twips and 297 mm is 16838; margins of 567 twips are 10 mm, and the
        // bottom's 283 twips are 5 mm.
        QTest::newRow("A4 portrait") << QSizeF(210, 297)
                                     << QByteArray(
                                            "\\paperw11906\\paperh16838\\margl567\\margr567\\margt567\\margb283\n");
        QTest::newRow("A4 landscape")
            << QSizeF(297, 210)
            << QByteArray("\\paperw16838\\paperh11906\\margl567\\margr567\\margt567\\margb283\\landscape\n");
    }
    void paper()
    {
        QFETCH(QSizeF, mm);
        QFETCH(QByteArray, header);
        trtfpaper paper;
        paper.sizemm = mm;
        QVERIFY(trtfcanvas(paper).document(QStringLiteral("t")).contains(header));
    }

    // A word processor, where one is installed, breaks the pages where the
    // page engine did and reads the escaped cell back.
    void wordprocessor()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // Skipped where no soffice is found.
        if (soffice.isEmpty()) QSKIP("no word processor to read the document back");
        QTemporaryDir dir;
        const document d = write(150);
        QFile f(dir.filePath(QStringLiteral("t.rtf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(d.rtf);
        f.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps the word processor's user files inside the temporary directory.
        env.insert(QStringLiteral("HOME"), dir.path());
        p.setProcessEnvironment(env);
        p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                          QStringLiteral("--outdir"), dir.path(), f.fileName()});
        QVERIFY(p.waitForFinished(120000));
        p.start(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("t.pdf")), QStringLiteral("-")});
        QVERIFY(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(d.pages > 1);
        QCOMPARE(int(text.count(u'\f')), d.pages);  // one form feed after every page
        for (int i = 1; i <= d.pages; ++i) {
            // Each page number must appear in the text.
            const qsizetype at = text.indexOf(QStringLiteral("Page : %1").arg(i));
            QVERIFY(at >= 0);
            QCOMPARE(int(text.left(at).count(u'\f')), i - 1);  // on its own sheet
        }
        // The escaped cell reads back as the original characters.
        QVERIFY(text.contains(QStringLiteral("C:\\dir {x} caf\u00e9 \u20ac")));
    }

    void save()
    {
        QTemporaryDir dir;
        trtfcanvas canvas;
        canvas.text(QRect(0, 0, 100, 20), Qt::AlignLeft, QStringLiteral("x"), QFont(QStringLiteral("Arial"), 10));
        QString why;
        const QString path = dir.filePath(QStringLiteral("a.rtf"));
        QVERIFY2(canvas.save(path, QStringLiteral("t"), &why), qPrintable(why));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), canvas.document(QStringLiteral("t")));
        // Saving into a missing directory fails and names the path in why.
        QVERIFY(!canvas.save(QStringLiteral("/nonexistent-dir/a.rtf"), QStringLiteral("t"), &why));
        QVERIFY(why.contains(QStringLiteral("/nonexistent-dir/a.rtf")));
    }

    void documentpath_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("path");
        // The extension is added when it is missing.
        QTest::newRow("rtf added") << "/tmp/a" << 2 << "/tmp/a.rtf";
        // The existing extension is recognised regardless of case.
        QTest::newRow("rtf kept") << "/tmp/a.RTF" << 2 << "/tmp/a.RTF";
        // A PDF target adds .pdf even to a name that ends in .rtf.
        QTest::newRow("pdf added to rtf name") << "/tmp/a.rtf" << 1 << "/tmp/a.rtf.pdf";
        QTest::newRow("pdf kept") << "/tmp/a.pdf" << 1 << "/tmp/a.pdf";
    }
    void documentpath()
    {
        QFETCH(QString, chosen);
        QFETCH(int, target);
        QFETCH(QString, path);
        QCOMPARE(::documentpath(chosen, target), path);
    }
};

QTEST_MAIN(tst_rtf)
#include "tst_rtf.moc"
