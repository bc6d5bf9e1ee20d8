#pragma once
// Tables leaving the viewer: comma-separated text, spreadsheet workbooks and
// the file names proposed for them. Everything works on a snapshot of the
// grid, so a rebuild of the window during a save or a print changes nothing.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Theadgrid_f;

struct ttablesnap
{
    bool hasheader = true;
    QStringList titles;            // one per column kept
    std::vector<int> formats;      // display format per column
    std::vector<bool> textsort;    // false: a numeric column
    std::vector<int> widths;       // screen widths in pixels
    std::vector<QStringList> raw;  // rows in display order
    int rows() const { return int(raw.size()); }
    int cols() const { return int(titles.size()); }
    // The cell as the screen shows it.
    QString shown(int col, int row) const;
};

// The visible columns (every column with allcols) and rows of a header grid
// frame, in display order.
// allcols: every column of the model; forsave: the columns a saved file holds.
ttablesnap snapshot(Theadgrid_f *frame, bool allcols = false, bool forsave = false);

// One cell of comma-separated text: quoted, quotes doubled, and a text that
// a spreadsheet would run as a formula is made inert with a leading "'".
QString csvcell(const QString &text);
QByteArray csvtext(const ttablesnap &t);
bool savecsvfile(const ttablesnap &t, const QString &path, QString *why = nullptr);

inline constexpr int maxxlsxcells = 40000;
// False with why (the refusal text above the cell limit, or the writer's).
bool savexlsxfile(const ttablesnap &t, const QString &path, QString *why = nullptr);
// The number a numeric column's cell stands for; nullopt when it is not one.
std::optional<double> xlsxnumber(const QString &raw);

// A print head turned into a file name: "(", ")", ",", ".", "/", ":", ";"
// and whatever a file system refuses become "_", then "_" and the time.
QString cleanhead(const QString &head);
QString proposedname(const QString &head, const QDateTime &when = QDateTime::currentDateTime());
