// The korvala-collector program stopped by SIGTERM while a client's select
// runs far longer than the stop may take: the process ends within seconds,
// and every store it keeps is whole afterwards.
#include "collector/simserver.h"
#include "collector/store.h"
#include "core/servrec.h"
#include "core/version.h"
#include "support_client.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <thread>

namespace {
trequest req(char kind, const QString &p1, const QString &server = {}) { return demorequest(kind, p1, server); }

// Started with the demo site; the port it listens on read from its output.
bool startcollector(QProcess &proc, const QString &datadir, quint16 &port)
{
    proc.setProgram(qEnvironmentVariable("KORVALA_COLLECTOR_BIN"));
    proc.setArguments({"--data", datadir, "--port", "0", "--demo", "--seed", "9", "--select-seconds", "120"});
    proc.start();
    if (!proc.waitForStarted(10000)) return false;
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 180'000 && proc.state() == QProcess::Running) {
        proc.waitForReadyRead(1000);
        out += proc.readAllStandardOutput();
        const int at = out.indexOf("listening on ");
        const int end = out.indexOf('\n', at);
        if (at >= 0 && end > at) {
            const QByteArray where = out.mid(at + 13, end - at - 13).trimmed();
            port = quint16(where.mid(where.lastIndexOf(':') + 1).toUInt());
            return port != 0;
        }
    }
    return false;
}

QString integrity(const QString &file)
{
    sqlite3 *db = nullptr;
    QString out;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        out = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        else
            out = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}
}  // namespace

class tst_collectorstop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(qEnvironmentVariable("KORVALA_COLLECTOR_BIN")), "KORVALA_COLLECTOR_BIN");
    }

    void sigtermduringcrossjoin()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess proc;
        quint16 port = 0;
        QVERIFY(startcollector(proc, dir.path(), port));

        const tclientreply t = ask(port, req('X', QStringLiteral("I"), {}));
        QCOMPARE(t.body.size(), servtablesize);
        const QString server = tservrec::decode(t.body.left(servrecsize))->con[conname];
        QVERIFY(!server.isEmpty());

        // A select that would run for hours; its request is whole at the
        // collector before the greeting is asked for.
        const QString cross =
            QStringLiteral("select count(*) from %1").arg(QStringList(10, QStringLiteral("actlog")).join(','));
        QTcpSocket slow;
        slow.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(slow.waitForConnected(5000));
        slow.write(encoderequest(req('S', cross, server), 7, int16_t(getclientversion()), -1));
        QVERIFY(slow.waitForBytesWritten(5000));
        QCOMPARE(ask(port, req('O', QStringLiteral("L"), {})).head.retcode, 0);
        QVERIFY(slow.state() == QAbstractSocket::ConnectedState);

        QElapsedTimer stop;
        stop.start();
        proc.terminate();
        QVERIFY(proc.waitForFinished(10000));
        QVERIFY2(stop.elapsed() <= 3000, qPrintable(QString::number(stop.elapsed())));
        QCOMPARE(proc.exitStatus(), QProcess::NormalExit);
        QCOMPARE(proc.exitCode(), 0);
        QVERIFY(proc.readAllStandardOutput().contains("stopped"));

        // the select got a refusal or its connection was closed; never a table
        QVERIFY(slow.state() == QAbstractSocket::UnconnectedState || slow.waitForDisconnected(5000));
        const QByteArray got = slow.readAll();
        if (got.size() >= sockheadsize) QVERIFY(tsockhead::frombytes(got.constData()).retcode != 0);

        // every store whole: the server table and each server's database
        QString why;
        QVERIFY2(tstore(dir.path()).loadtable(&why), qPrintable(why));
        const QStringList dbs = QDir(dir.path()).entryList({QStringLiteral("*.db")}, QDir::Files);
        QVERIFY(!dbs.isEmpty());
        for (const QString &db : dbs) QCOMPARE(integrity(dir.filePath(db)), QStringLiteral("ok"));

        // and the collector starts again on them
        QProcess again;
        QVERIFY(startcollector(again, dir.path(), port));
        const tclientreply r = ask(port, req('S', QStringLiteral("select count(*) from nodes"), server));
        QCOMPARE(r.head.retcode, 0);
        again.terminate();
        QVERIFY(again.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(tst_collectorstop)
#include "tst_collectorstop.moc"
