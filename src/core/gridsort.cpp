#include "gridsort.h"
#include <algorithm>

double sortnumber(QString text, QChar decimal)
{
    const QChar thousands = decimal == u'.' ? u',' : u'.';
    text.remove(thousands);
    text.replace(decimal, u'.');
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

void sortgridcol(std::vector<QStringList> &rows, int column, bool ascending, bool astext)
{
    auto cell = [column](const QStringList &r) { return r.value(column); };
    if (astext) {
        std::stable_sort(rows.begin(), rows.end(), [&](const QStringList &a, const QStringList &b) {
            const int c = QString::localeAwareCompare(cell(a), cell(b));
            return ascending ? c < 0 : c > 0;
        });
        return;
    }
    QChar decimal = u',';
    // the first non-empty cell up to the second-to-last row decides
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        if (const QString t = cell(rows[i]).trimmed(); !t.isEmpty()) {
            decimal = t.contains(u'.') ? u'.' : u',';
            break;
        }
    std::vector<std::pair<double, QStringList>> keyed;
    keyed.reserve(rows.size());
    for (QStringList &r : rows) keyed.emplace_back(sortnumber(cell(r), decimal), std::move(r));
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto &a, const auto &b) {
        return ascending ? a.first < b.first : a.first > b.first;
    });
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = std::move(keyed[i].second);
}
