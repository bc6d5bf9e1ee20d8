/*
 * Keeps the collector's data folder: a fixed-size server table whose records each have a span
 * ciphered, a map from slot to simulated server database file, and items kept per slot or
 * collector-wide. Every write goes through writeatomic, which makes the file owner-only before
 * writing and replaces the old file by rename. The installation key is read from the key file, or
 * made, on first use and cached in key_. cipher derives its stream from that key, and its callers
 * hold mutex_, as do the table, seal and database-map methods. The database map is read lazily
 * once and rewritten whole on each change.
 */
#include "store.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {
const QString tablefile = QStringLiteral("servers.dat");
const QString keyfile = QStringLiteral("collector.key");
const QString dbmapfile = QStringLiteral("simservers.txt");
const QString itemsfolder = QStringLiteral("items");
// Each record's ciphered span is passwdwidth bytes starting at passwdoffset; maxnamechars bounds
// the names validname accepts.
constexpr int passwdoffset = 6 + 3 * 81, passwdwidth = 81;
constexpr int maxnamechars = 120;
// The table file since the cipher took a nonce: the records, then this tag
// and the nonce of that save. A file of the records alone is the older form.
const QByteArray noncetag = QByteArrayLiteral("KRN1");
// With the four-byte tag, a file in the newer form is 20 bytes longer than servtablesize.
constexpr int noncesize = 16;

// Files get read and write for the owner; folders also get execute, so the owner can enter them.
constexpr QFileDevice::Permissions owneronly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerfolder = owneronly | QFileDevice::ExeOwner;

// A folder only the collector's user may enter, made so from its first moment.
void privatefolder(const QString &path)
{
    // Only a missing folder is made: its parents with default modes, the folder itself owner-only
    // from creation; an existing folder is narrowed to the same mode by setPermissions below.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QDir().mkdir(path, ownerfolder);
    }
    QFile::setPermissions(path, ownerfolder);
}
}  // namespace

// Paths are built from the absolute form, so a later change of the working folder does not move
// them.
tstore::tstore(const QString &datadir) : dir_(QDir(datadir).absolutePath())
{
    // It holds the key, the servers' passwords and their databases.
    privatefolder(dir_);
}

void tstore::makeprivate(const QString &path) { QFile::setPermissions(path, owneronly); }

bool tstore::validname(const QString &name)
{
    // Refused, for example: "", ".x", "a..b", " x", "x " and any name over 120 characters.
    if (name.isEmpty() || name.size() > maxnamechars || name.startsWith(u'.') || name.contains(u"..") ||
        name.trimmed() != name)
        return false;
    for (QChar c : name) {
        // Control characters, DEL, both slashes and the colon would let a name reach another
        // folder or drive, or hide in listings.
        if (c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' || c.unicode() == 0x7f) return false;
    }
    return true;
}

bool tstore::writeatomic(const QString &path, const QByteArray &bytes, QString *why)
{
    // QSaveFile writes to a temporary file beside the target, and only commit renames it over the
    // old one.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (why) *why = f.errorString();
        return false;
    }
    // readable by the collector's user alone before a byte is written
    if (!f.setPermissions(owneronly)) {
        if (why) *why = QStringLiteral("cannot make %1 private").arg(path);
        // Discarding the temporary file leaves the old file as it was.
        f.cancelWriting();
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        if (why) *why = f.errorString();
        f.cancelWriting();
        return false;
    }
    // commit() flushes to disk before the rename replaces the old file
    if (!f.commit()) {
        if (why) *why = f.errorString();
        return false;
    }
    return true;
}

bool tstore::hastable() const { return QFileInfo::exists(dir_ + u'/' + tablefile); }

QByteArray tstore::key()
{
    // The key is read once and then served from the cache.
    if (!key_.isEmpty()) return key_;
    QString path = dir_ + u'/' + keyfile;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        QByteArray k = f.readAll();
        if (k.size() == 32) return key_ = k;
    }
    QByteArray k(32, '\0');
    // Eight 32-bit words fill the 32 key bytes.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(k.data()),
                                         reinterpret_cast<quint32 *>(k.data() + k.size()));
    writeatomic(path, k);
    return key_ = k;
}

// The passwords the collector keeps for its servers are never on disk in
// clear: the field is mixed with a key stream of the installation's key and
// the save's nonce, so no two saves use the same stream (an empty nonce: the
// older form of the file).
QByteArray tstore::cipher(const QByteArray &field, int slot, const QByteArray &nonce)
{
    // A 32-byte SHA-256 block over the key, the nonce and "slot:block" is added until the stream
    // covers the field; an 81-byte field takes blocks 0 to 2, 96 bytes, of which 81 are used.
    // Since the field is XORed, the same call with the same slot and nonce both ciphers and
    // restores it.
    QByteArray stream;
    for (int block = 0; stream.size() < field.size(); ++block) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(key());
        h.addData(nonce);
        h.addData(QByteArray::number(slot) + ':' + QByteArray::number(block));
        stream += h.result();
    }
    QByteArray out = field;
    for (int i = 0; i < out.size(); ++i) out[i] = char(out[i] ^ stream[i]);
    return out;
}

namespace {
constexpr int sealslot = -2;  // a key stream of its own, apart from the servers' slots
}

QByteArray tstore::seal(const QByteArray &secret)
{
    // A fresh 16-byte nonce for each seal means the same secret never gives the same bytes twice.
    QByteArray nonce(noncesize, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(nonce.data()),
                                         reinterpret_cast<quint32 *>(nonce.data() + nonce.size()));
    // The lock covers cipher, which may fill key_.
    QMutexLocker lock(&mutex_);
    return nonce + cipher(secret, sealslot, nonce);
}

QByteArray tstore::unseal(const QByteArray &sealed)
{
    // Anything shorter than a nonce gives an empty result; exactly 16 bytes also gives an empty
    // secret.
    if (sealed.size() < noncesize) return {};
    QMutexLocker lock(&mutex_);
    return cipher(sealed.mid(noncesize), sealslot, sealed.left(noncesize));
}

std::optional<tservtable> tstore::loadtable(QString *why)
{
    QMutexLocker lock(&mutex_);
    QFile f(dir_ + u'/' + tablefile);
    if (!f.open(QIODevice::ReadOnly)) {
        if (why) *why = QStringLiteral("no server table: %1").arg(f.errorString());
        return std::nullopt;
    }
    // Only two sizes are accepted: the older form with the records alone, or the records followed
    // by the tag and the nonce.
    const qint64 withnonce = servtablesize + noncetag.size() + noncesize;
    if (f.size() != servtablesize && f.size() != withnonce) {
        if (why) *why = QStringLiteral("the server table is %1 bytes, not %2").arg(f.size()).arg(withnonce);
        return std::nullopt;
    }
    QByteArray all = f.readAll();
    // This guards against a file that shrinks between the size check and the read.
    if (all.size() != f.size()) {
        if (why) *why = QStringLiteral("the server table could not be read whole");
        return std::nullopt;
    }
    QByteArray nonce;
    // For the older form the nonce stays empty, so the stream hashes the key and slot alone.
    if (all.size() == withnonce) {
        if (all.mid(servtablesize, noncetag.size()) != noncetag) {
            if (why) *why = QStringLiteral("the server table has an unknown ending");
            return std::nullopt;
        }
        nonce = all.right(noncesize);
    }
    tservtable t;
    for (int i = 0; i < servtableslots; ++i) {
        QByteArray rec = all.mid(i * servrecsize, servrecsize);
        // The slot number takes part in the stream, so every record's password span is mixed
        // differently.
        rec.replace(passwdoffset, passwdwidth, cipher(rec.mid(passwdoffset, passwdwidth), i, nonce));
        t[i] = *tservrec::decode(rec);
    }
    return t;
}

bool tstore::savetable(const tservtable &table, QString *why)
{
    QMutexLocker lock(&mutex_);
    // Every save draws a new nonce, so saving an unchanged table still rewrites every ciphered
    // span differently.
    QByteArray nonce(noncesize, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(nonce.data()),
                                         reinterpret_cast<quint32 *>(nonce.data() + nonce.size()));
    QByteArray all;
    all.reserve(servtablesize + noncetag.size() + noncesize);
    for (int i = 0; i < servtableslots; ++i) {
        QByteArray rec = table[i].encode();
        rec.replace(passwdoffset, passwdwidth, cipher(rec.mid(passwdoffset, passwdwidth), i, nonce));
        all += rec;
    }
    // Saves always write the newer form, even when the table was loaded from the older one.
    all += noncetag + nonce;
    return writeatomic(dir_ + u'/' + tablefile, all, why);
}

void tstore::loaddbmap()
{
    // The flag is set before reading, so a missing or unreadable file counts as an empty map and
    // is not tried again.
    if (dbmaploaded_) return;
    dbmaploaded_ = true;
    QFile f(dir_ + u'/' + dbmapfile);
    if (!f.open(QIODevice::ReadOnly)) return;
    // Each line is "index<tab>file", for example "3<tab>alpha.db" for slot 3. Lines with no valid
    // index or name, including the empty one after the last newline, are skipped; for a repeated
    // index, the later line wins.
    for (const QByteArray &line : f.readAll().split('\n')) {
        QList<QByteArray> parts = line.split('\t');
        bool ok = false;
        int index = parts.value(0).toInt(&ok);
        QString file = QString::fromUtf8(parts.value(1)).trimmed();
        if (ok && index >= 0 && index < servtableslots && validname(file)) dbmap_.insert(index, file);
    }
}

bool tstore::savedbmap(QString *why)
{
    QByteArray out;
    // Slots are written in order, one line each, so a reload gives back the same map.
    for (int i = 0; i < servtableslots; ++i)
        if (dbmap_.contains(i)) out += QByteArray::number(i) + '\t' + dbmap_.value(i).toUtf8() + '\n';
    return writeatomic(dir_ + u'/' + dbmapfile, out, why);
}

QString tstore::dbfile(int index)
{
    QMutexLocker lock(&mutex_);
    loaddbmap();
    return dbmap_.value(index);
}

bool tstore::setdbfile(int index, const QString &file, QString *why)
{
    // Input is checked before the lock is taken, so a bad call never touches the map.
    if (index < 0 || index >= servtableslots || !validname(file)) {
        if (why) *why = QStringLiteral("not a valid database file name");
        return false;
    }
    QMutexLocker lock(&mutex_);
    loaddbmap();
    dbmap_.insert(index, file);
    // the database's journal files take the database file's mode
    makeprivate(dbpath(file));
    return savedbmap(why);
}

QString tstore::dbpath(const QString &file) const { return dir_ + u'/' + file; }

QString tstore::serverfolder(int index) const
{
    // Slot 3, for example, gives <datadir>/items/server3.
    return dir_ + u'/' + itemsfolder + u'/' + QStringLiteral("server%1").arg(index);
}

QString tstore::itempath(int server, const QString &name) const
{
    // Any negative server means the collector-wide folder, not only -1.
    QString folder = server < 0 ? dir_ + u'/' + itemsfolder : serverfolder(server);
    return folder + u'/' + name;
}

std::optional<QByteArray> tstore::readitem(int server, const QString &name, QString *why) const
{
    // The name is checked before a path is built, so it cannot reach outside the item folder.
    if (!validname(name) || server >= servtableslots) {
        if (why) *why = QStringLiteral("not a valid item name");
        return std::nullopt;
    }
    QFile f(itempath(server, name));
    if (!f.open(QIODevice::ReadOnly)) {
        if (why) *why = f.errorString();
        return std::nullopt;
    }
    return f.readAll();
}

bool tstore::writeitem(int server, const QString &name, const QByteArray &bytes, QString *why)
{
    if (!validname(name) || server >= servtableslots) {
        if (why) *why = QStringLiteral("not a valid item name");
        return false;
    }
    QString path = itempath(server, name);
    // Both folders exist and are private before writeatomic puts its temporary file in them.
    privatefolder(dir_ + u'/' + itemsfolder);
    if (server >= 0) privatefolder(serverfolder(server));
    return writeatomic(path, bytes, why);
}

bool tstore::removeitem(int server, const QString &name)
{
    if (!validname(name) || server >= servtableslots) return false;
    // QFile::remove reports false for an item that is not there.
    return QFile::remove(itempath(server, name));
}

QString tstore::itemtime(int server, const QString &name) const
{
    if (!validname(name) || server >= servtableslots) return QString();
    const QString path = itempath(server, name);
    if (!QFileInfo::exists(path)) return QString();
    // This is the file's modification time in local time.
    return QFileInfo(path).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QStringList tstore::listitems(int server) const
{
    if (server >= servtableslots) return {};
    const QString folder = server < 0 ? dir_ + u'/' + itemsfolder : serverfolder(server);
    // the atomic writer's temporary files are not items
    QStringList out;
    // QDir::Files leaves out the per-server folders that sit inside the collector-wide folder.
    for (const QString &f : QDir(folder).entryList(QDir::Files))
        if (validname(f)) out << f;
    return out;
}

void tstore::removeserverdata(int index)
{
    if (index < 0 || index >= servtableslots) return;
    QMutexLocker lock(&mutex_);
    loaddbmap();
    // take removes the slot's entry and returns its file, or "" when the slot had none.
    QString file = dbmap_.take(index);
    if (!file.isEmpty()) {
        QFile::remove(dbpath(file));
        // the database's journal files go with it
        QFile::remove(dbpath(file) + QStringLiteral("-wal"));
        QFile::remove(dbpath(file) + QStringLiteral("-shm"));
        QFile::remove(dbpath(file) + QStringLiteral("-journal"));
        // The map is rewritten only when an entry was actually removed.
        savedbmap(nullptr);
    }
    // The item folder goes whether or not a database file was mapped.
    QDir(serverfolder(index)).removeRecursively();
}
