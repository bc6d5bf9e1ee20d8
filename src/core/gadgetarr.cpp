#include "gadgetarr.h"
#include "debuglog.h"
#include "folders.h"
#include "quoting.h"
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>

void Tgadgetrec::makefree()
{
    ints.fill(0);
    for (int i = 0; i <= 15; ++i) bol[size_t(i)] = 0;
    for (int i = 16; i <= 30; ++i) bol[size_t(i)] = 1;
}

Tgadgetarr freegadgets()
{
    Tgadgetarr a{};
    for (Tgadgetrec &r : a) r.makefree();
    return a;
}

QByteArray encodegadgets(const Tgadgetarr &a)
{
    QByteArray out(gadgetfilesize, '\0');
    auto *d = reinterpret_cast<uchar *>(out.data());
    for (int i = 0; i < gadgetcount; ++i) {
        uchar *p = d + i * gadgetrecsize;
        for (int k = 0; k < 31; ++k) qToLittleEndian<int32_t>(a[size_t(i)].ints[size_t(k)], p + 4 * k);
        for (int k = 0; k < 32; ++k) p[124 + k] = a[size_t(i)].bol[size_t(k)];
    }
    return out;
}

std::optional<Tgadgetarr> decodegadgets(const QByteArray &bytes, QString *why)
{
    if (bytes.size() != gadgetfilesize) {
        if (why) *why = QStringLiteral("%1 bytes instead of %2").arg(bytes.size()).arg(gadgetfilesize);
        return std::nullopt;
    }
    Tgadgetarr a{};
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    for (int i = 0; i < gadgetcount; ++i) {
        const uchar *p = d + i * gadgetrecsize;
        for (int k = 0; k < 31; ++k) a[size_t(i)].ints[size_t(k)] = qFromLittleEndian<int32_t>(p + 4 * k);
        for (int k = 0; k < 32; ++k) a[size_t(i)].bol[size_t(k)] = p[124 + k];
    }
    return a;
}

Tgadgetarr loadgadgets(const QString &path)
{
    QFile f(path);
    if (!f.exists()) return freegadgets();
    if (!f.open(QIODevice::ReadOnly)) {
        logline(QStringLiteral("gadgetarr.dat not read: %1").arg(f.errorString()));
        return freegadgets();
    }
    const QByteArray bytes = f.read(gadgetfilesize + 1);
    QString why;
    if (auto a = decodegadgets(bytes, &why)) return *a;
    logline(QStringLiteral("gadgetarr.dat ignored: ") + why);
    return freegadgets();
}

bool savegadgets(const QString &path, const Tgadgetarr &a)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(encodegadgets(a));
    return f.commit();
}

QString gadgetpath() { return userdir() + QStringLiteral("gadgetarr.dat"); }

Tgadgetarr &gadgetrecs()
{
    static Tgadgetarr a = freegadgets();
    return a;
}

std::optional<std::array<int, 3>> schedpercents(int completed, int failed, int missed)
{
    const double total = double(completed) + double(failed) + double(missed);
    if (completed < 0 || failed < 0 || missed < 0 || total <= 0) return std::nullopt;
    // std::nearbyint rounds halves to even in the default rounding mode
    auto share = [total](int n) { return int(std::nearbyint(double(n) * 100.0 / total)); };
    std::array<int, 3> p{share(completed), share(failed), share(missed)};
    p[0] = 100 - p[1] - p[2];
    return p;
}

QStringList gadgetlines(const tgrid &summary, int col, int serv, const QString &rowkind)
{
    QStringList out;
    for (int r = 0; r < summary.rows(); ++r) {
        bool ok = false;
        const int c = summary.cell(4, r).toInt(&ok);
        if (!ok || c != col) continue;
        int s = summary.cell(2, r).trimmed().toInt(&ok);
        if (!ok) s = 99;
        if (s != serv || summary.cell(3, r) != rowkind) continue;
        out << summary.cell(0, r) + QStringLiteral(" - ") + summary.cell(1, r);
    }
    return out;
}

QStringList gadgetlines(const tgrid &rows)
{
    QStringList out;
    for (int r = 0; r < rows.rows(); ++r) out << rows.cell(0, r) + QStringLiteral(" - ") + rows.cell(1, r);
    return out;
}

std::optional<QString> gadgetdetailcmd(int kind, const QString &line)
{
    const qsizetype at = line.indexOf(QStringLiteral(" - "));
    if (kind == gadproc) {
        const QString num = (at < 0 ? line : line.left(at)).trimmed();
        bool ok = false;
        const uint n = num.toUInt(&ok);
        if (!ok) return std::nullopt;
        return QStringLiteral("q pr ") + QString::number(n);
    }
    const QString vol = at < 0 ? QString() : line.mid(at + 3).trimmed();
    if (vol.isEmpty()) return std::nullopt;
    const std::optional<QString> op = cmdoperand(vol, tquote::asneeded);
    if (!op) return std::nullopt;
    return QStringLiteral("q mo ") + *op;
}

QString gadgettypename(int kind)
{
    switch (kind) {
    case gadvault: return QStringLiteral("Vaulting information");
    case gadproc: return QStringLiteral("Running processes");
    case gadmount: return QStringLiteral("Mounts");
    default: return QStringLiteral("Schedule completion statistics");
    }
}

int gadgetkindofanswer(const QString &answer)
{
    const QChar c = answer.isEmpty() ? QChar() : answer.at(0).toUpper();
    if (c == u'M') return gadmount;
    if (c == u'R') return gadproc;
    if (c == u'V') return gadvault;
    return gadsched;
}

std::vector<int> gadgetsinuse(const Tgadgetarr &a)
{
    std::vector<int> v;
    for (int i = 0; i < gadgetcount; ++i)
        if (a[size_t(i)].inuse()) v.push_back(i);
    return v;
}

int firstfreegadget(const Tgadgetarr &a)
{
    for (int i = 0; i < gadgetcount; ++i)
        if (!a[size_t(i)].inuse()) return i;
    return -1;
}

Tgadgetarr compactgadgets(const Tgadgetarr &work, const std::vector<int> &order)
{
    Tgadgetarr out = work;
    for (Tgadgetrec &r : out) r.makefree();
    int n = 0;
    for (int from : order) {
        if (from < 0 || from >= gadgetcount || n >= gadgetcount) continue;
        Tgadgetrec &to = out[size_t(n++)];
        for (int k = 0; k <= 30; ++k) {
            to.ints[size_t(k)] = work[size_t(from)].ints[size_t(k)];
            to.bol[size_t(k)] = work[size_t(from)].bol[size_t(k)];
        }
    }
    return out;
}
