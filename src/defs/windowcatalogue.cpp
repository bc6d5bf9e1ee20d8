#include "windowcatalogue.h"
#include <algorithm>

namespace {
const tformdescriptor monitorrow{firstmonitorid, "Tmonitor_f", "Administrative console", false, 0, "", 0, 0, {}, 0, 0};
}

const tformdescriptor *formdescriptor(int id)
{
    if (id >= firstmonitorid && id <= lastmonitorid) return &monitorrow;
    const auto &r = formdescriptors();
    auto it = std::lower_bound(r.begin(), r.end(), id, [](const tformdescriptor &d, int v) { return d.id < v; });
    return it != r.end() && it->id == id ? &*it : nullptr;
}

std::vector<std::pair<QString, int>> relatedwindows(int id)
{
    std::vector<std::pair<QString, int>> out;
    const tformdescriptor *d = formdescriptor(id);
    if (!d || d->grp <= 0) return out;
    for (const tformdescriptor &o : formdescriptors())
        if (o.grp == d->grp) out.emplace_back(QString::fromUtf8(o.txt), o.id);
    return out;
}

const std::vector<int> &fastpathsorted()
{
    static const std::vector<int> sorted = [] {
        const auto &r = fastpathrecs();
        std::vector<int> v(r.size());
        for (size_t i = 0; i < v.size(); ++i) v[i] = int(i);
        std::stable_sort(v.begin(), v.end(), [&r](int a, int b) {
            return QString::fromUtf8(r[size_t(a)].text)
                       .compare(QString::fromUtf8(r[size_t(b)].text), Qt::CaseInsensitive) < 0;
        });
        return v;
    }();
    return sorted;
}

std::vector<int> fastpathfilter(const QString &filter)
{
    const QString f = filter.toUpper();
    if (f.isEmpty()) return fastpathsorted();
    std::vector<int> out;
    for (int i : fastpathsorted())
        if (QString::fromUtf8(fastpathrecs()[size_t(i)].text).toUpper().contains(f)) out.push_back(i);
    return out;
}

QString fastpathkind(const tfastpathrec &r)
{
    QString kind;
    switch (r.typ) {
    case 0: kind = QString::number(r.data); break;
    case 1: kind = QStringLiteral("run"); break;
    case 2: kind = QStringLiteral("dialog %1").arg(r.data); break;
    case 3: kind = QStringLiteral("list %1").arg(r.data); break;
    default: kind = QStringLiteral("none"); break;
    }
    return QString::fromUtf8(r.text) + QStringLiteral(" (") + kind + u')';
}

int scaledvers(int v) { return v > 0 && v < 100 ? v * 10 : v; }

QString versiontext(int v)
{
    return QString::number(v / 100) + u'.' + QString::number((v % 100) / 10) + u'.' + QString::number(v % 10);
}
