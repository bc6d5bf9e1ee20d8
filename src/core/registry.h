#pragma once
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QSettings;

// The viewer's key "\software\Brenwick\Korvmon_client" of the current user.
// Here it is a per-user INI file (config folder + "Brenwick/Korvmon_client.ini").
// Value names are case-insensitive and values typed as in the original key: string, integer, boolean, binary.
// A value of the wrong type reads as absent, so callers fall back to their
// defaults. Any code adds its own value names; the store knows none of them.
class tregistry
{
public:
    tregistry();
    ~tregistry();

    // Opens (creating when missing) the key; false when it cannot be written.
    bool open();
    // Flushes to disk; throws std::runtime_error when that fails.
    void close();
    bool isopen() const { return bool(s_); }
    QString filename() const;

    bool valueexists(const QString &name) const;
    void deletevalue(const QString &name);

    std::optional<QString> readstring(const QString &name) const;
    std::optional<int> readinteger(const QString &name) const;
    std::optional<bool> readbool(const QString &name) const;
    std::optional<QByteArray> readbinary(const QString &name) const;

    QString readstring(const QString &name, const QString &def) const { return readstring(name).value_or(def); }
    int readinteger(const QString &name, int def) const { return readinteger(name).value_or(def); }
    bool readbool(const QString &name, bool def) const { return readbool(name).value_or(def); }

    void writestring(const QString &name, const QString &value);
    void writeinteger(const QString &name, int value);
    void writebool(const QString &name, bool value);
    void writebinary(const QString &name, const QByteArray &value);

private:
    std::unique_ptr<QSettings> s_;
};

// The one key of the run, opened by the start-up steps and closed at exit.
tregistry &registry();

// Value names used by the start-up and closing steps.
namespace regval {
inline const QString instpath = QStringLiteral("instpath");
inline const QString myfilepath = QStringLiteral("myfilepath");
inline const QString myeditor = QStringLiteral("myeditor");
inline const QString lastcollector = QStringLiteral("lastcollector");
inline const QString collector = QStringLiteral("collector");
inline const QString viewopts = QStringLiteral("viewopts");
inline const QString autoverscheck = QStringLiteral("autoverscheck");
inline const QString lastautoverscheck = QStringLiteral("lastautoverscheck");
}  // namespace regval
