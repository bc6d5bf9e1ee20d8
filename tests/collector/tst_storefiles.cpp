// The collector's data folder on disk: only its own user may read it, and
// the passwords in the server table are mixed with a fresh nonce at every
// save, while a table written in the older form (no nonce) still reads.
#include "collector/site.h"
#include "collector/store.h"
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {
// The mode bits as the system keeps them.
int mode(const QString &path)
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

QByteArray readall(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

tservtable table(const QString &passwd)
{
    tservtable t;
    for (int i = 0; i < servtableslots; ++i) t[i].index = i;
    t[0].inuse = true;
    t[0].con[conname] = QStringLiteral("ALPHA");
    t[0].con[conhost] = QStringLiteral("alpha.example");
    t[0].con[conadmin] = QStringLiteral("COLL");
    t[0].con[conpasswd] = passwd;
    return t;
}

// The password field of record 0: offset 6 (six flags), after three 81-byte strings.
constexpr int passwdoffset = 6 + 3 * 81;
}  // namespace

class tst_storefiles : public QObject
{
    Q_OBJECT

private slots:
    void modes()
    {
        QTemporaryDir top;
        const QString data = top.filePath(QStringLiteral("data/nested"));
        tstore store(data);
        QCOMPARE(mode(data), 0700);
        QVERIFY(store.savetable(table(QStringLiteral("pw1"))));
        QCOMPARE(mode(data + QStringLiteral("/servers.dat")), 0600);
        QCOMPARE(mode(data + QStringLiteral("/collector.key")), 0600);
        QCOMPARE(readall(data + QStringLiteral("/collector.key")).size(), 32);
        QVERIFY(store.writeitem(-1, QStringLiteral("nodesettings.txt"), "x"));
        QVERIFY(store.writeitem(3, QStringLiteral("nc_NODE1.txt"), "y"));
        QCOMPARE(mode(data + QStringLiteral("/items")), 0700);
        QCOMPARE(mode(data + QStringLiteral("/items/nodesettings.txt")), 0600);
        QCOMPARE(mode(data + QStringLiteral("/items/server3")), 0700);
        QCOMPARE(mode(data + QStringLiteral("/items/server3/nc_NODE1.txt")), 0600);
        // a server's database, made by someone else, is made private when
        // the collector takes it on
        QFile db(data + QStringLiteral("/alpha.db"));
        QVERIFY(db.open(QIODevice::WriteOnly));
        db.write("db");
        db.close();
        QVERIFY(QFile::setPermissions(db.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QCOMPARE(mode(db.fileName()), 0644);
        QVERIFY(store.setdbfile(0, QStringLiteral("alpha.db")));
        QCOMPARE(mode(db.fileName()), 0600);
        QCOMPARE(mode(data + QStringLiteral("/simservers.txt")), 0600);
    }

    void existingfolder()
    {
        // a folder made earlier with looser rights is closed
        QTemporaryDir top;
        const QString data = top.filePath(QStringLiteral("old"));
        QVERIFY(QDir().mkdir(data));
        QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther));
        tstore store(data);
        QCOMPARE(mode(data), 0700);
    }

    void freshnonce()
    {
        QTemporaryDir dir;
        tstore store(dir.path());
        const QString path = dir.filePath(QStringLiteral("servers.dat"));
        const tservtable t = table(QStringLiteral("samepassword"));
        QVERIFY(store.savetable(t));
        const QByteArray first = readall(path);
        QVERIFY(store.savetable(t));
        const QByteArray second = readall(path);
        // the records, a 4-byte tag and a 16-byte nonce
        QCOMPARE(first.size(), servtablesize + 20);
        QCOMPARE(second.size(), servtablesize + 20);
        QCOMPARE(first.mid(servtablesize, 4), second.mid(servtablesize, 4));
        QVERIFY(first.right(16) != second.right(16));
        // the same password never gives the same bytes twice
        QVERIFY(first.mid(passwdoffset, 81) != second.mid(passwdoffset, 81));
        QVERIFY(!first.contains("samepassword") && !second.contains("samepassword"));
        // everything else in the record is as it was
        QCOMPARE(first.left(passwdoffset), second.left(passwdoffset));
        QCOMPARE(first.mid(passwdoffset + 81, servrecsize - passwdoffset - 81),
                 second.mid(passwdoffset + 81, servrecsize - passwdoffset - 81));
        // and it reads back, also by a new store on the same folder
        tstore again(dir.path());
        const std::optional<tservtable> back = again.loadtable();
        QVERIFY(back);
        QCOMPARE((*back)[0].con[conpasswd], QStringLiteral("samepassword"));
        QCOMPARE((*back)[0].con[conname], QStringLiteral("ALPHA"));
    }

    void olderform()
    {
        // A table written before the nonce: the records alone, each password
        // field mixed with SHA-256(key, "slot:block") blocks.
        QTemporaryDir dir;
        {
            tstore store(dir.path());
            QVERIFY(store.savetable(table(QStringLiteral("x"))));  // makes the key
        }
        const QByteArray key = readall(dir.filePath(QStringLiteral("collector.key")));
        QCOMPARE(key.size(), 32);
        const tservtable t = table(QStringLiteral("oldsecret"));
        QByteArray all;
        for (int i = 0; i < servtableslots; ++i) {
            QByteArray rec = t[i].encode();
            QByteArray stream;
            for (int block = 0; stream.size() < 81; ++block)
                stream += QCryptographicHash::hash(key + QByteArray::number(i) + ':' + QByteArray::number(block),
                                                   QCryptographicHash::Sha256);
            for (int b = 0; b < 81; ++b) rec[passwdoffset + b] = char(rec[passwdoffset + b] ^ stream[b]);
            all += rec;
        }
        QCOMPARE(all.size(), servtablesize);
        QVERIFY(tstore::writeatomic(dir.filePath(QStringLiteral("servers.dat")), all));

        tsite site(dir.path());
        QVERIFY(site.load());
        QCOMPARE(site.record(0)->con[conpasswd], QStringLiteral("oldsecret"));
        QCOMPARE(site.record(0)->con[conhost], QStringLiteral("alpha.example"));
        // the next save writes the new form, which reads back the same
        QVERIFY(site.update(0, [](tservrec &r) { r.desc = QStringLiteral("saved again"); }));
        QCOMPARE(readall(dir.filePath(QStringLiteral("servers.dat"))).size(), servtablesize + 20);
        tsite again(dir.path());
        QVERIFY(again.load());
        QCOMPARE(again.record(0)->con[conpasswd], QStringLiteral("oldsecret"));
        QCOMPARE(again.record(0)->desc, QStringLiteral("saved again"));
    }

    void badending()
    {
        QTemporaryDir dir;
        tstore store(dir.path());
        QVERIFY(store.savetable(table(QStringLiteral("pw"))));
        QByteArray all = readall(dir.filePath(QStringLiteral("servers.dat")));
        all[servtablesize] = 'X';
        QVERIFY(tstore::writeatomic(dir.filePath(QStringLiteral("servers.dat")), all));
        QString why;
        QVERIFY(!tstore(dir.path()).loadtable(&why));
        QVERIFY(!why.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_storefiles)
#include "tst_storefiles.moc"
