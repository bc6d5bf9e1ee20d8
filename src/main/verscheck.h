#pragma once
// "Version checking": the available versions of collector and viewer, read
// from a versioninfo.txt at an HTTPS address the user sets, against the
// versions in use. Off until the user asks for it or switches on the
// four-weekly check.
#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QPlainTextEdit;

inline const QString versioncheckurlvalue = QStringLiteral("versioncheckurl");
inline constexpr int autocheckdays = 28;

// "name=value" lines: DD, MM, YY give the release date, COL and VIEW the versions.
struct tversioninfo
{
    QDate date;
    QString col, view;
};
// Empty when the date is missing or not a date.
std::optional<tversioninfo> parseversioninfo(const QString &text);

// A version's four dot-separated parts; a missing or non-numeric part is 0.
std::array<long long, 4> versionparts(const QString &v);
// -1, 0 or 1 as a is below, equal to or above b, part by part.
int compareversions(const QString &a, const QString &b);

// Where versioninfo.txt comes from; tests give the text directly.
struct tfetched
{
    bool ok = false;
    QString text, error;
};
class tversionsource
{
public:
    virtual ~tversionsource() = default;
    virtual tfetched fetch(const QString &address) = 0;
};
// Over HTTPS only; anything else is refused without a connection.
std::unique_ptr<tversionsource> httpsversionsource(int timeoutms = 20000);

// One collector in use: name, whether it is set online, and the version its
// greeting gave (empty when it did not answer).
struct tcollectorversion
{
    QString name;
    bool online = true;
    QString version;
};

struct tcheckresult
{
    QStringList lines;
    bool show = false;  // an upgrade is suggested
};
// The whole check as its lines: address is the setting (empty: not set).
tcheckresult checkfornew(const QString &address, tversionsource &source,
                         const std::vector<tcollectorversion> &collectors, const QString &viewerversion);
// The collectors in use, each asked for its version.
std::vector<tcollectorversion> collectorsinuse();

class Tverscheck_f : public QDialog
{
    Q_OBJECT
public:
    explicit Tverscheck_f(QWidget *parent = nullptr);
    ~Tverscheck_f() override;
    // Runs the check into the window; true when an upgrade is suggested.
    bool check(tversionsource *source = nullptr);
    QPlainTextEdit *report = nullptr;
    QCheckBox *autocheck = nullptr;

protected:
    void done(int r) override;
};

// The four-weekly check of the main window's minute tick: only when the user
// switched it on, no check window is open and 28 days have passed.
void autoversioncheck(QWidget *parent);
