/*
 * Turns a header grid frame into a ttablesnap and writes that copy out as CSV or as an xlsx
 * workbook, and builds file names from a print head. snapshot copies the chosen columns' titles,
 * formats, sort kinds and widths, plus each visible row's raw text. Every writer then reads only
 * the snapshot. shown applies the column's format to a raw cell. CSV output quotes every cell and
 * neutralises formula-like text. The workbook is written beside the target and renamed over it.
 */
#include "export.h"
#include "core/format.h"
#include "gridmodel.h"
#include "headgrid.h"
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cmath>
#include <optional>
#include <xlsxwriter.h>

// Raw text is returned unchanged when there is no header, the cell is empty, or the format is 1 or
// below; only other cells go through fmtcell.
QString ttablesnap::shown(int col, int row) const
{
    const QString &r = raw[size_t(row)][col];
    const int f = formats[size_t(col)];
    if (!hasheader || r.isEmpty() || f <= 1) return r;
    return fmtcell(f, r);
}

ttablesnap snapshot(Theadgrid_f *frame, bool allcols, bool forsave)
{
    ttablesnap t;
    const tgridmodel *m = frame->model();
    std::vector<int> cs;
    if (allcols)
        for (int c = 0; c < m->columnCount(); ++c) cs.push_back(c);
    else
        cs = forsave ? frame->savedcolumns() : frame->showncolumns();
    for (int c : cs) {
        const tgridcolumn &col = m->columns()[size_t(c)];
        t.titles << col.title.trimmed();
        t.formats.push_back(decodecolcode(col.code).format);
        t.textsort.push_back(col.textsort);
        const int shown = frame->header && !frame->header->isSectionHidden(c) ? frame->header->sectionSize(c) : 0;
        // The width is the header section when one is shown and not hidden. Otherwise it is the
        // frame's colw entry when one exists for the column, else the model column's width.
        t.widths.push_back(shown > 0 ? shown : size_t(c) < frame->colw.size() ? frame->colw[size_t(c)] : col.width);
    }
    t.raw.reserve(size_t(m->visiblerows()));
    for (int r = 0; r < m->visiblerows(); ++r) {
        QStringList row;
        row.reserve(qsizetype(cs.size()));
        for (int c : cs) row << m->rawtext(c, r);
        t.raw.push_back(std::move(row));
    }
    return t;
}

namespace {
// An optional sign, a digit, then only digits, dots and commas: "-1,234.5" matches, but "-", "1e5"
// and " 7" do not.
bool plainnumber(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[-+]?[0-9][0-9.,]*$"));
    return re.match(s).hasMatch();
}
}  // namespace

namespace {
// "-12" stays a number, while "-A1", "=SUM(A1)" and "@x" get the leading quote from appendcell.
bool formulastart(const QString &q)
{
    if (q.isEmpty()) return false;
    const QChar c = q.front();
    // A negative number stays a number; anything else that a spreadsheet
    // would evaluate is kept as text.
    return (c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r') && !plainnumber(q);
}

// Every cell, the last one of a row included, is followed by a comma, so each CSV line ends in
// ",\r\n".
void appendcell(QString &out, const QString &text)
{
    out += u'"';
    if (formulastart(text)) out += u'\'';
    if (text.contains(u'"')) {
        qsizetype from = 0;
        // Each pass copies up to and including the next quote and then adds a second one, so a"b
        // becomes "a""b".
        for (qsizetype at; (at = text.indexOf(u'"', from)) >= 0; from = at + 1) {
            out += QStringView(text).mid(from, at + 1 - from);
            out += u'"';
        }
        out += QStringView(text).mid(from);
    } else {
        out += text;
    }
    out += QLatin1String("\",");
}
}  // namespace

QString csvcell(const QString &text)
{
    QString out;
    appendcell(out, text);
    // Removes the comma that appendcell always adds.
    out.chop(1);
    return out;
}

// Text is collected in a QString and converted to UTF-8 whenever it passes 1 << 20 characters,
// which keeps the UTF-16 buffer bounded on large tables. No byte-order mark is written.
QByteArray csvtext(const ttablesnap &t)
{
    QString out;
    QByteArray bytes;
    auto flush = [&] {
        bytes += out.toUtf8();
        out.clear();
    };
    // The title row appears only for a snapshot with a header.
    if (t.hasheader) {
        for (const QString &h : t.titles) appendcell(out, h);
        out += QLatin1String("\r\n");
    }
    for (int r = 0; r < t.rows(); ++r) {
        for (int c = 0; c < t.cols(); ++c) appendcell(out, t.shown(c, r));
        out += QLatin1String("\r\n");
        if (out.size() > (1 << 20)) flush();
    }
    flush();
    return bytes;
}

bool savecsvfile(const ttablesnap &t, const QString &path, QString *why)
{
    // QSaveFile writes to a temporary file and replaces the target only on a successful commit;
    // any failure reports its errorString.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(csvtext(t)) < 0 || !f.commit()) {
        if (why) *why = f.errorString();
        return false;
    }
    return true;
}

std::optional<double> xlsxnumber(const QString &raw)
{
    const QString s = raw.trimmed();
    // A blank cell of a numeric column becomes the number 0.
    if (s.isEmpty()) return 0.0;
    if (!plainnumber(s)) return std::nullopt;
    return textfloat(s);
}

bool savexlsxfile(const ttablesnap &t, const QString &path, QString *why)
{
    // The product is taken in qint64 so rows times columns cannot overflow int. The limit is
    // inclusive: 200 × 200 is saved, 201 × 200 = 40200 is refused.
    if (qint64(t.rows()) * t.cols() > maxxlsxcells) {
        if (why) *why = QStringLiteral("You can maximum save 40000 cells, this function will now exit");
        return false;
    }
    // Written beside the target and renamed, so a failed save leaves an
    // older file as it was.
    const QString tmp = path + QStringLiteral(".part");
    // The workbook gets the file system's encoding of the ".part" name.
    lxw_workbook *wb = workbook_new(QFile::encodeName(tmp).constData());
    if (!wb) {
        if (why) *why = QStringLiteral("Cannot create ") + path;
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *fmt = workbook_add_format(wb);
    format_set_border(fmt, LXW_BORDER_THIN);
    format_set_border_color(fmt, 0xC0C0C0);
    // Same thin grey border as fmt, plus the "0" number format used for whole numbers.
    lxw_format *numfmt = workbook_add_format(wb);
    format_set_border(numfmt, LXW_BORDER_THIN);
    format_set_border_color(numfmt, 0xC0C0C0);
    format_set_num_format(numfmt, "0");
    // Titles always fill sheet row 0, even without a header, so data starts at row 1.
    for (int c = 0; c < t.cols(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), t.titles[c].toUtf8().constData(), fmt);
    for (int r = 0; r < t.rows(); ++r) {
        for (int c = 0; c < t.cols(); ++c) {
            const QString &raw = t.raw[size_t(r)][c];
            const int f = t.formats[size_t(c)];
            // Only header tables' numeric columns are tried as numbers: 42.0 is written with
            // numfmt, 2.5 with fmt, and text that fails xlsxnumber falls through to a string.
            if (t.hasheader && !t.textsort[size_t(c)]) {
                if (const auto v = xlsxnumber(raw)) {
                    worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), *v, *v == std::floor(*v) ? numfmt : fmt);
                    continue;
                }
            }
            // Formats 21, 22 and 8 are written as the screen shows them; every other string cell
            // keeps its raw text.
            const QString text = t.hasheader && (f == 21 || f == 22 || f == 8) ? t.shown(c, r) : raw;
            worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), text.toUtf8().constData(), fmt);
        }
    }
    // workbook_close both writes the file and frees wb, so wb must not be used afterwards.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        QFile::remove(tmp);
        if (why)
            *why = QStringLiteral("Cannot write ") + path + QStringLiteral(" : ") + QString::fromUtf8(lxw_strerror(e));
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the target is removed first.
    QFile::remove(path);
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        if (why) *why = QStringLiteral("Cannot write ") + path;
        return false;
    }
    return true;
}

QString cleanhead(const QString &head)
{
    QString s = head.trimmed();
    for (QChar &c : s)
        if (c.unicode() < 0x20 || QStringView(u"(),./:;\\*?\"<>|").contains(c)) c = u'_';
    // A head that is blank after trimming gets the fixed name "Korvala".
    return s.isEmpty() ? QStringLiteral("Korvala") : s;
}

QString proposedname(const QString &head, const QDateTime &when)
{
    // The C locale keeps the three-letter month names independent of the system language, giving a
    // name like head_ddMMMyy_hhmmss.
    return cleanhead(head) + u'_' + QLocale::c().toString(when, QStringLiteral("ddMMMyy_hhmmss"));
}
