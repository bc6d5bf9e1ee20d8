#pragma once
// The collector's watch over its servers. Each check visits every server in
// use that is not set offline, tries to reach it and log on with the stored
// administrator, and writes what it found into the server table that the
// viewer's status cycle reads:
//   temp         the server cannot be reached
//   badlogon     it answers but refuses the stored administrator
//   lastacc      the last time it answered
//   yellowalert  server error messages (ANR....E and ANR....S) since the
//                error flag was last reset (kind A)
//   genbol[0]    operator requests are outstanding, or a periodic check
//                fired and is not acknowledged (flashing attention)
//   genbol[2]    a storage pool is more than 90 percent full, or a check
//                whose flashing was reset still fires
// Resetting the attention (kind Y E) acknowledges the requests and pools seen
// at the last check: the flags come back only for a new request, or for a
// pool that falls below the limit and crosses it again. The periodic checks
// that are due run in the same pass (attention.h).
// Losing a server and getting it back are written to the mail log, as the
// report mail would have said it (no mail is sent).
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>

class tsite;
class tstore;
struct tservrec;

class thealth
{
public:
    // One monitor per site: it is the site's watch while it lives.
    explicit thealth(tsite &site);
    ~thealth();
    thealth(const thealth &) = delete;
    thealth &operator=(const thealth &) = delete;

    // One pass over the server table.
    void check();
    void check(const QDateTime &now);

    static constexpr int checkseconds = 30;
    static constexpr double poolpercent = 90;
    // Error messages older than this are not counted for a server seen for
    // the first time.
    static constexpr int firstlookbackhours = 24;
    // Names (one a line, any letter case) of servers the stand-in pretends it
    // cannot reach, in this file of the data folder.
    static QString downfile() { return QStringLiteral("down.txt"); }

private:
    struct tstate;
    void checkone(int index, const QDateTime &now, const QStringList &down);
    void watched(int index, const tservrec &before, const tservrec &after);

    tsite &site_;
    QMutex mutex_;
};

// The mail log (maillog.txt in the data folder): one line per message,
// "date time  server  text". Empty when nothing has been written yet.
QString maillogpath(const tstore &store);
QString readmaillog(const tstore &store);
bool appendmaillog(tstore &store, const QDateTime &when, const QString &server, const QString &text,
                   QString *why = nullptr);
