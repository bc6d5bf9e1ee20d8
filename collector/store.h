#pragma once
// The collector's data folder: the server table, the simulated servers'
// database files and the items later request kinds keep by name. Every file
// is replaced atomically, so a crash leaves the old or the new content.
#include "core/servrec.h"
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <array>
#include <optional>

using tservtable = std::array<tservrec, servtableslots>;

class tstore
{
public:
    explicit tstore(const QString &datadir);

    QString datadir() const { return dir_; }

    // A name given by a peer: one plain file name, no folder, nothing that
    // climbs out of the data folder or hides a file.
    static bool validname(const QString &name);
    // Replaces a file atomically; the file is readable by the collector's
    // user alone.
    static bool writeatomic(const QString &path, const QByteArray &bytes, QString *why = nullptr);
    // The same for a file made elsewhere (a server's database).
    static void makeprivate(const QString &path);

    bool hastable() const;
    // nullopt with a reason when the file is missing, short, oversized or
    // unreadable; the caller decides what to start with.
    std::optional<tservtable> loadtable(QString *why = nullptr);
    bool savetable(const tservtable &table, QString *why = nullptr);

    // The database file of the simulated server in a slot ("" when none).
    QString dbfile(int index);
    bool setdbfile(int index, const QString &file, QString *why = nullptr);
    QString dbpath(const QString &file) const;

    // Items kept by name, collector-wide (server -1) or for one server slot.
    std::optional<QByteArray> readitem(int server, const QString &name, QString *why = nullptr) const;
    bool writeitem(int server, const QString &name, const QByteArray &bytes, QString *why = nullptr);
    bool removeitem(int server, const QString &name);
    // The names of the items kept (collector-wide for server -1).
    QStringList listitems(int server) const;
    // When an item was last stored, as "yyyy-mm-dd hh:mm:ss"; empty when it is not kept.
    QString itemtime(int server, const QString &name) const;

    // A secret the collector must use again (a mail password) as it goes
    // to disk: mixed with a key stream of the installation's key and a fresh
    // nonce, which leads the result. unseal gives it back.
    QByteArray seal(const QByteArray &secret);
    QByteArray unseal(const QByteArray &sealed);

    // Everything kept for a slot: its items, its database file, its entry.
    void removeserverdata(int index);

private:
    QString itempath(int server, const QString &name) const;
    QString serverfolder(int index) const;
    QByteArray key();
    void loaddbmap();
    bool savedbmap(QString *why);
    QByteArray cipher(const QByteArray &field, int slot, const QByteArray &nonce);

    QString dir_;
    QMutex mutex_;
    QByteArray key_;
    bool dbmaploaded_ = false;
    QHash<int, QString> dbmap_;
};
