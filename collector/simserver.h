#pragma once
// One simulated storage server: a SQLite database with the storage server's
// tables and columns for its version, its administrators, the select dialect
// and the administrative command interpreter. Safe to call from several
// worker threads at once.
#include "core/grid.h"
#include <QDateTime>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

enum class outform : int;  // commands.h

struct tsimresult
{
    int rc = 0;         // 0 success; the storage server's own code otherwise (11 = no match)
    tgrid rows;         // result rows, or the message rows ("ANR....E ...") of a failure
    QStringList heads;  // a select's column names, as the server shows them
};

// One activity-log line as the console reads it.
struct tsimmessage
{
    qint64 id = 0;  // ascending in the order the lines were logged
    QDateTime time;
    QChar severity;
    bool client = false;
    QString text;  // "ANR0406I Session ..."
};

class tsimserver
{
public:
    virtual ~tsimserver() = default;

    // Opens an existing database file; nullptr with a reason on failure.
    static std::unique_ptr<tsimserver> open(const QString &dbpath, QString *why = nullptr);

    virtual QString name() const = 0;
    virtual int version() const = 0;  // major*100 + minor*10 + level, e.g. 817
    virtual bool os390() const = 0;

    // 0 valid, 52 password expired, 53 unknown administrator, 61 locked,
    // 137 wrong password.
    virtual int checkadmin(const QString &admin, const QString &passwd) = 0;
    virtual bool hassystem(const QString &admin) = 0;

    // A select in the storage server's dialect.
    virtual tsimresult select(const QString &sql) = 0;
    // An administrative command (a select given here is run as one), issued by admin.
    virtual tsimresult command(const QString &cmd, const QString &admin) = 0;
    // The same written as the administrative client prints it: one text
    // line per row (see outform in commands.h).
    virtual tsimresult commandtext(const QString &cmd, const QString &admin, outform form);

    // Activity-log lines for the console, oldest first, at most max: those
    // after id (with id 0 the newest max), only severities E and S when
    // errorsonly. special: E, S and W lines with times after the time id
    // (seconds since the epoch) up to the simulation clock, with 0 the newest max.
    virtual std::vector<tsimmessage> messages(qint64 id, int max, bool errorsonly) { return {}; }
    virtual std::vector<tsimmessage> specialmessages(qint64 after, int max) { return {}; }

    // Moves the simulation on to now: sessions start and end, processes run
    // and finish, activity-log lines accrue.
    virtual void tick(const QDateTime &now) = 0;

    // Ends the selects and commands running now (the service is stopping);
    // the simulation's own steps are not touched.
    virtual void interrupt() {}

    // How long one select or command may run before it is ended with a
    // failure; for all servers of the process.
    static void setbudget(std::chrono::milliseconds budget);
    static std::chrono::milliseconds budget();
};

// What the demo generator made, for the collector's server table.
struct tdemoserver
{
    QString name;
    int version = 0;
    bool os390 = false;
    QString dbfile;  // file name inside the data folder
    QString platform;
};

// Creates the deterministic demonstration site in datadir (one database per
// server) from seed; returns the servers in table order.
std::vector<tdemoserver> createdemo(const QString &datadir, quint32 seed, QString *why = nullptr);

// The demo administrator every demo server knows, with system privilege.
inline constexpr const char *demoadmin = "ADMIN";
inline constexpr const char *demopassword = "korvala";
