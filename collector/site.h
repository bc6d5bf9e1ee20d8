#pragma once
// What the collector knows at run time: the server table, the simulated
// servers behind it and the peers that have logged on. Shared by all request
// workers; every change is written to the data folder before it is answered.
#include "simserver.h"
#include "store.h"
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

using tsimopener = std::function<std::unique_ptr<tsimserver>(const QString &dbpath, QString *why)>;

class tsite
{
public:
    // opener opens a server's database file (the real simulated server in
    // the program; tests may hand in their own).
    tsite(const QString &datadir, tsimopener opener = {});

    tstore &store() { return store_; }

    // Reads the server table and opens every server's database. A missing
    // table starts empty; a damaged one is set aside and starts empty.
    bool load(QString *why = nullptr);
    // The table entries for a freshly made demonstration site.
    bool adddemo(const std::vector<tdemoserver> &servers, QString *why = nullptr);

    tservtable table() const;
    std::optional<tservrec> record(int index) const;
    // Slot of the server in use with this name (any letter case).
    std::optional<int> findserver(const QString &name) const;
    std::shared_ptr<tsimserver> sim(int index) const;
    void attach(int index, std::shared_ptr<tsimserver> server);

    // Changes one record in use and saves the table; false when the slot is
    // not in use or the save failed (the table then stays as it was).
    bool update(int index, const std::function<void(tservrec &)> &change, QString *why = nullptr);
    // The same for the flags the collector finds out itself (reachability,
    // logon, pending errors, attention): the watch is not told.
    bool updatestatus(int index, const std::function<void(tservrec &)> &change, QString *why = nullptr);
    // Told, outside the table's lock, of every change made through update():
    // how the health monitor learns that an administrator reset a flag.
    using twatch = std::function<void(int index, const tservrec &before, const tservrec &after)>;
    void setwatch(twatch watch);
    // Stores an uploaded record: isnew takes the first free slot, otherwise
    // the record's own index. Returns the slot, or nullopt with a reason.
    std::optional<int> storeserver(tservrec rec, bool isnew, QString *why = nullptr);
    bool deleteserver(int index, QString *why = nullptr);

    // Server names as the viewer's setup dialog makes them.
    static bool validservername(const QString &name);

    void tick(const QDateTime &now);
    // Ends the selects and commands running on every server (the service
    // is stopping).
    void interrupt();

    // Logons by administrators with system privilege, by peer address and
    // server slot: what lets a peer upload records, which carry no
    // credentials. A slot of -1 stands for every slot.
    void notelogon(const QHostAddress &peer, int slot = -1);
    // Such a logon from peer in the last logonvalidity: on slot, or on any
    // server when slot is -1.
    bool recentlogon(const QHostAddress &peer, int slot = -1) const;
    static constexpr std::chrono::minutes logonvalidity{30};

    // Failed logons by peer. After a few, a peer waits before its next
    // password is even checked: the wait doubles with every failure up to a
    // ceiling, and a good logon ends it. Requests in the wait are refused at
    // once, so guessing is slowed without holding a worker.
    void notelogonfailure(const QHostAddress &peer);
    void notelogonsuccess(const QHostAddress &peer);
    // How long peer must still wait (zero: its logon may be checked now).
    std::chrono::milliseconds logonwait(const QHostAddress &peer) const;
    static constexpr int freefailures = 5;
    static constexpr std::chrono::milliseconds firstwait{1000};
    static constexpr std::chrono::milliseconds longestwait{30000};

private:
    bool savelocked(const tservtable &t, QString *why);
    bool change(int index, const std::function<void(tservrec &)> &change, bool tell, QString *why);

    tstore store_;
    tsimopener opener_;
    mutable QMutex mutex_;
    tservtable table_;
    QHash<int, std::shared_ptr<tsimserver>> sims_;
    twatch watch_;
    mutable QMutex logonmutex_;
    QHash<QString, QHash<int, std::chrono::steady_clock::time_point>> logons_;
    struct tfailures
    {
        int count = 0;
        std::chrono::steady_clock::time_point last, until;
    };
    QHash<QString, tfailures> failures_;
};
