#pragma once
// The stand-in collector with its demonstration site, in the test process,
// on a free loopback port, and the viewer logged on to it in slot 0.
#include <QString>
#include <QStringList>
#include <memory>

class tsite;
class tservice;
class QTemporaryDir;
class thealth;

class tdemocollector
{
public:
    tdemocollector();
    ~tdemocollector();
    // Starts the service and logs the viewer on; false with why.
    bool start(QString *why);
    quint16 port() const;
    void stop();
    // Stops and starts again on the same data folder, as after a reboot: the
    // site is read back from disk, not made anew. The viewer's slot 0 follows
    // the new port.
    bool restart(QString *why);
    // The collector's data folder (down.txt goes there).
    QString datadir() const;
    // One pass of the collector's health check over its servers.
    void checkhealth();
    // A select or command run straight on a simulated server, first cells of the rows.
    QStringList run(const QString &server, const QString &text);

    // The viewer's side: folders under home, this collector in slot 0 as the
    // current one, the demo administrator's credentials, the server table
    // fetched. Returns the names of the servers in use (empty on failure).
    QStringList viewerlogon(const QString &home);

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<tsite> site_;
    std::unique_ptr<tservice> service_;
    std::unique_ptr<thealth> health_;
};
