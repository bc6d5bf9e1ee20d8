// The real korvala-collector program: start-up with the demo site, logon
// through it, a kill in the middle of uploads, a graceful stop.
#include "collector/simserver.h"
#include "collector/store.h"
#include "core/servrec.h"
#include "core/version.h"
#include "support_client.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Runs the collector binary as a child process and keeps everything it has written to standard
// output, so a failing start can show that output.
class tcollectorprocess
{
public:
    // Kills a process that is still running, so a failed check does not leave a collector holding
    // the shared data directory for the next test.
    ~tcollectorprocess()
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(10000);
        }
    }
    bool start(const QString &datadir)
    {
        out.clear();
        port = 0;
        proc.setProgram(qEnvironmentVariable("KORVALA_COLLECTOR_BIN"));
        // Port 0 leaves the choice of port to the system, so the real port has to be read back
        // from the program's output.
        proc.setArguments({"--data", datadir, "--port", "0", "--demo", "--seed", "5"});
        proc.start();
        if (!proc.waitForStarted(10000)) return false;
        // the first start builds the demo site: allow it time
        QElapsedTimer t;
        t.start();
        // The first start builds the demo site, so it gets up to 180 seconds; the loop ends early
        // if the process exits.
        while (t.elapsed() < 180'000 && proc.state() == QProcess::Running) {
            // Waiting at most one second per pass means the timer and the process state are
            // checked again at least once a second.
            proc.waitForReadyRead(1000);
            // Output builds up across reads, so a line split over two reads is still found once
            // its newline arrives.
            out += proc.readAllStandardOutput();
            int at = out.indexOf("listening on ");
            int end = out.indexOf('\n', at);
            if (at >= 0 && end > at) {
                QByteArray where = out.mid(at + 13, end - at - 13).trimmed();
                port = quint16(where.mid(where.lastIndexOf(':') + 1).toUInt());
                // A port that does not parse becomes 0 and counts as a failed start.
                return port != 0;
            }
        }
        return false;
    }
    QProcess proc;
    QByteArray out;
    quint16 port = 0;
};

trequest req(char kind, const QString &p1, const QString &server, const QString &admin = {}, const QString &passwd = {})
{
    trequest r;
    r.kind = kind;
    r.p1 = p1;
    r.server = server;
    r.admin = admin;
    r.passwd = passwd;
    return r;
}

// The first record of the table on disk, when the file is whole.
std::optional<tservrec> firstrecord(const QString &datadir)
{
    tstore store(datadir);
    const std::optional<tservtable> t = store.loadtable();
    if (!t) return std::nullopt;
    return (*t)[0];
}
}  // namespace

class tst_collectorprocess : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;  // one demo site for the whole run: it takes a while to build
    QString server;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY2(QFile::exists(qEnvironmentVariable("KORVALA_COLLECTOR_BIN")), "KORVALA_COLLECTOR_BIN");
    }

    void demologon()
    {
        tcollectorprocess c;
        QVERIFY2(c.start(dir.path()), c.out.constData());
        // Compares the first three characters of the first cell of the reply with the short
        // version.
        tclientreply g = ask(c.port, req('O', QStringLiteral("L"), {}));
        QCOMPARE(g.head.retcode, 0);
        QCOMPARE(g.row().value(0).left(3), shortversion());

        tclientreply t = ask(c.port, req('X', QStringLiteral("I"), {}));
        QCOMPARE(t.body.size(), servtablesize);
        QVERIFY(!t.body.contains(demopassword));
        int inuse = 0;
        for (int i = 0; i < servtableslots; ++i) {
            // The body is the raw table: servtableslots records of servrecsize bytes each, decoded
            // slot by slot.
            tservrec r = *tservrec::decode(t.body.mid(i * servrecsize, servrecsize));
            if (!r.inuse) continue;
            ++inuse;
            QVERIFY(r.genbol[genbolcross]);
            QVERIFY(r.tsmvers >= 100 && r.tsmvers <= 999);
            QVERIFY(r.con[conpasswd].isEmpty());
            // Keeps the first in-use server name. killmidwrite relies on this, so demologon has to
            // run before it.
            if (server.isEmpty()) server = r.con[conname];
        }
        QCOMPARE(inuse, 4);

        const QString priv = QStringLiteral("select system_priv from admins where admin_name='%1'").arg(demoadmin);
        tclientreply ok = ask(c.port, req('C', priv, server, demoadmin, demopassword));
        QCOMPARE(ok.head.retcode, 0);
        QVERIFY(ok.table().cell(0, 0).startsWith(u'Y', Qt::CaseInsensitive));
        QCOMPARE(ask(c.port, req('C', priv, server, demoadmin, QStringLiteral("wrong"))).head.retcode, 137);
        QCOMPARE(ask(c.port, req('C', priv, QStringLiteral("NOSUCH"), demoadmin, demopassword)).head.retcode, 9995);
    }

    void killmidwrite()
    {
        // Uploads keep replacing the server table; the program is killed
        // right after each is sent. Whatever moment the kill hits, the table
        // on disk is whole and holds the old or the new record.
        const QString before = firstrecord(dir.path()).value_or(tservrec{}).desc;
        QVERIFY(!before.isEmpty());
        QStringList written{before};
        for (int round = 0; round < 6; ++round) {
            tcollectorprocess c;
            QVERIFY2(c.start(dir.path()), c.out.constData());
            QCOMPARE(
                ask(c.port, req('S', QStringLiteral("select admin_name from admins"), server, demoadmin, demopassword))
                    .head.retcode,
                0);
            tservrec r = *firstrecord(dir.path());
            for (int n = 0; n < 5; ++n) {
                r.desc = QStringLiteral("round %1 upload %2 %3").arg(round).arg(n).arg(QString(100, u'x'));
                // Every description is recorded before it is sent, so both the one before the kill
                // and the one being sent count as acceptable outcomes.
                written << r.desc;
                // The first four uploads wait for their replies. The fifth is written raw and the
                // process is killed at once, so the kill lands at some unknown point in handling
                // it.
                if (n < 4) {
                    QCOMPARE(upload(c.port, 'B', r.encode()).head.retcode, 0);
                    continue;
                }
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, c.port);
                QVERIFY(s.waitForConnected(5000));
                s.write(encodezrequest('B', r.encode(), int16_t(getclientversion()), 0));
                QVERIFY(s.waitForBytesWritten(5000));
                c.proc.kill();
                QVERIFY(c.proc.waitForFinished(10000));
            }
            std::optional<tservrec> now = firstrecord(dir.path());
            QVERIFY2(now, "the server table is not whole after the kill");
            QVERIFY2(written.contains(now->desc), qPrintable(now->desc));
            QVERIFY(now->inuse);
        }
    }

    void gracefulstop()
    {
        tcollectorprocess c;
        QVERIFY2(c.start(dir.path()), c.out.constData());
        // Asks the program to stop rather than killing it. It must exit normally with code 0 and
        // report "stopped".
        c.proc.terminate();
        QVERIFY(c.proc.waitForFinished(20000));
        QCOMPARE(c.proc.exitStatus(), QProcess::NormalExit);
        QCOMPARE(c.proc.exitCode(), 0);
        QVERIFY(c.proc.readAllStandardOutput().contains("stopped"));
        // the log names kinds and codes, never a password
        QVERIFY(!c.proc.readAllStandardError().contains(demopassword));
    }
};

QTEST_GUILESS_MAIN(tst_collectorprocess)
#include "tst_collectorprocess.moc"
