/*
 * Keeps the viewer's typed settings in a per-user INI file through QSettings. open creates the
 * folder and the QSettings object; every read and write goes through s_ and does nothing, or reads
 * as absent, while s_ is null. Each value is stored as a type letter, a colon and a payload, and
 * every read goes through raw, which returns nothing when the stored letter is not the one asked
 * for. close flushes the file and drops s_ before it reports a failed write. registry() hands out
 * the one shared instance.
 */
#include "registry.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cctype>
#include <stdexcept>

namespace {
// Value names are case-insensitive, as in the original key. INI keys treat
// '/' and '\' as group separators; a value name never holds one.
QString key(const QString &name)
{
    // Example: Last/Path becomes last_path, so names that differ only in case share one entry.
    QString k = name.toLower();
    k.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return k;
}

// Each value is kept as "<type>:<payload>" so that its type survives the
// untyped INI format: s = string, i = integer, b = boolean, x = binary (hex).
QString encode(char type, const QString &payload) { return QString(QLatin1Char(type)) + QLatin1Char(':') + payload; }
}  // namespace

tregistry::tregistry() = default;
tregistry::~tregistry() = default;

QString tregistry::filename() const
{
    // GenericConfigLocation is the user's general config folder, not a folder named after the
    // application.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Brenwick/Korvmon_client.ini"));
}

bool tregistry::open()
{
    const QString f = filename();
    // The file's folder is made first; mkpath's result is not checked, so a failure shows only
    // through the return value.
    QDir().mkpath(QFileInfo(f).absolutePath());
    s_ = std::make_unique<QSettings>(f, QSettings::IniFormat);
    // Opening again replaces and destroys the previous QSettings object.
    return s_->isWritable();
}

void tregistry::close()
{
    if (!s_) return;
    // The status is read after sync and before the object goes; s_ is null afterwards even when
    // the throw follows, so the store counts as closed.
    s_->sync();
    const auto st = s_->status();
    s_.reset();
    if (st != QSettings::NoError) throw std::runtime_error("the settings file could not be written");
}

bool tregistry::valueexists(const QString &name) const { return s_ && s_->contains(key(name)); }

void tregistry::deletevalue(const QString &name)
{
    if (s_) s_->remove(key(name));
}

static std::optional<QString> raw(const std::unique_ptr<QSettings> &s, const QString &name, char type)
{
    if (!s) return std::nullopt;
    const QVariant v = s->value(key(name));
    if (!v.isValid()) return std::nullopt;
    const QString t = v.toString();
    // A value without the prefix or with another type letter reads as absent; for example, i:42
    // asked for as a string gives nullopt.
    if (t.size() < 2 || t.at(0) != QLatin1Char(type) || t.at(1) != QLatin1Char(':')) return std::nullopt;
    return t.mid(2);
}

std::optional<QString> tregistry::readstring(const QString &name) const { return raw(s_, name, 's'); }

std::optional<int> tregistry::readinteger(const QString &name) const
{
    const auto r = raw(s_, name, 'i');
    if (!r) return std::nullopt;
    bool ok = false;
    const int v = r->toInt(&ok);
    // Example: i:42 gives 42, while i:4x2 or an empty payload fails toInt and reads as absent.
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<bool> tregistry::readbool(const QString &name) const
{
    const auto r = raw(s_, name, 'b');
    if (!r) return std::nullopt;
    // Only the exact payloads 1 and 0 count; true or yes read as absent.
    if (*r == QLatin1String("1")) return true;
    if (*r == QLatin1String("0")) return false;
    return std::nullopt;
}

std::optional<QByteArray> tregistry::readbinary(const QString &name) const
{
    const auto r = raw(s_, name, 'x');
    if (!r) return std::nullopt;
    const QByteArray hex = r->toLatin1();
    // fromHex skips invalid characters without complaint, so an odd length or a non-hex digit is
    // refused here instead.
    if (hex.size() % 2) return std::nullopt;
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return QByteArray::fromHex(hex);
}

void tregistry::writestring(const QString &name, const QString &value)
{
    if (s_) s_->setValue(key(name), encode('s', value));
}
void tregistry::writeinteger(const QString &name, int value)
{
    if (s_) s_->setValue(key(name), encode('i', QString::number(value)));
}
void tregistry::writebool(const QString &name, bool value)
{
    if (s_) s_->setValue(key(name), encode('b', value ? QStringLiteral("1") : QStringLiteral("0")));
}
void tregistry::writebinary(const QString &name, const QByteArray &value)
{
    // Stored as lower-case hex, so the bytes 0x01 0xAB are written as x:01ab.
    if (s_) s_->setValue(key(name), encode('x', QString::fromLatin1(value.toHex())));
}

tregistry &registry()
{
    // Built on the first call and destroyed at exit; it stays closed until open is called.
    static tregistry r;
    return r;
}
