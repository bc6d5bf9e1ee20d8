// The encrypted link: the collector with a throwaway certificate made here,
// the viewer's own request path with "Use TLS", the certificate pinned,
// asked for on first use, a different one refused, and a peer that does not
// speak TLS left without an answer while the collector goes on serving.
#include "collector/demo.h"
#include "collector/service.h"
#include "collector/simserver.h"
#include "collector/site.h"
#include "common/temphome.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "core/request.h"
#include "core/servers.h"
#include "core/tlslink.h"
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Records every message box and question the viewer raises and answers each question with answer,
// so a test can count how often the user would have been asked and what was shown.
class tfakeprompter final : public tprompter
{
public:
    QStringList questions;
    QList<QPair<QString, QString>> boxes;
    bool answer = false;
    // The caption is kept, so wrongcertificate can check that the box is an error.
    void msgbox(const QString &text, const QString &caption) override { boxes.append({text, caption}); }
    bool question(const QString &text, const QString &) override
    {
        questions << text;
        return answer;
    }
};

// Paths of a certificate and its key file, and its SHA-256 fingerprint as openssl prints it.
struct tcert
{
    QString cert, key, fingerprint;
};
}  // namespace

class tst_tls : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // a is the certificate the collector serves; b is used only as a pin that does not match and
    // as a key that does not fit.
    tcert a, b;
    std::unique_ptr<tsite> site;
    // service is built on *site and is declared after it, so it is destroyed first.
    std::unique_ptr<tservice> service;
    tfakeprompter ui;
    // The log sink appends under logm, and logged() copies under it.
    QMutex logm;
    QStringList collectorlog;
    QString server;  // the first server of the demo site
    // The collector's read timeout; waits for a silent peer allow this plus 5000 ms.
    static constexpr int headerms = 1000;

    // openssl makes the pair; its own digest is what the viewer must show.
    QString openssl(const QStringList &args)
    {
        // Output and errors are merged so the fingerprint line can be read with readAll. A failed
        // start, a run longer than 30 s or a non-zero exit gives a null QString, which makecert
        // tests with isNull.
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), args);
        if (!p.waitForFinished(30'000) || p.exitCode() != 0) return QString();
        return QString::fromLocal8Bit(p.readAll());
    }

    bool makecert(const QString &name, tcert &c)
    {
        c.cert = dir.filePath(name + QStringLiteral(".crt"));
        c.key = dir.filePath(name + QStringLiteral(".key"));
        // Makes a self-signed EC prime256v1 certificate with an unencrypted key (-nodes), valid
        // for two days, with CN set to name.
        if (openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                     QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                     QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                     QStringLiteral("/CN=") + name, QStringLiteral("-keyout"), c.key, QStringLiteral("-out"), c.cert})
                .isNull())
            return false;
        const QString out = openssl({QStringLiteral("x509"), QStringLiteral("-in"), c.cert, QStringLiteral("-noout"),
                                     QStringLiteral("-fingerprint"), QStringLiteral("-sha256")});
        // The fingerprint is what follows the equals sign: 32 hex pairs joined by 31 colons, so
        // 32*3-1 = 95 characters; any other length fails the setup.
        c.fingerprint = out.mid(out.indexOf(u'=') + 1).trimmed();
        return c.fingerprint.size() == 32 * 3 - 1;
    }

    QStringList logged()
    {
        // Hands back a copy, so callers can filter it, also inside QTRY loops, without holding the
        // lock.
        QMutexLocker l(&logm);
        return collectorlog;
    }

    QString trace() const
    {
        // The viewer's debug log in its user folder; empty when the file cannot be read.
        QFile f(userdir() + QStringLiteral("KRVL_viewer.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString pinvalue() const
    {
        return registry().readstring(QStringLiteral("tlspin_127.0.0.1_%1").arg(service->port()), QString());
    }

    // Sends an "O"/"L" request to the current collector with a timeout of 10. A reply with rows
    // gives its rc; no rows with rc 0 gives rc::noreply, so an empty answer never passes as
    // success; otherwise the rc is passed on.
    int greeting(tgrid &grid)
    {
        int rc = 0;
        const int rows = testcmd(QStringLiteral("O"), QStringLiteral("L"), QString(), QString(), QString(), QString(),
                                 grid, 0, rc, nullptr, 10);
        return rows > 0 ? rc : (rc == 0 ? rc::noreply : rc);
    }

private slots:
    // The order matters: both certificates exist before settls, TLS is set before start, and the
    // port is only known after start, which the viewer's slot then uses.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty(),
                 "the openssl command is missing: run scripts/setup");
        QVERIFY(makecert(QStringLiteral("alpha"), a));
        QVERIFY(makecert(QStringLiteral("beta"), b));
        QVERIFY(a.fingerprint != b.fingerprint);

        const QString data = dir.filePath(QStringLiteral("collector"));
        QVERIFY(QDir().mkpath(data));
        // The site opens each server's database through tsimserver.
        site = std::make_unique<tsite>(data, [](const QString &path, QString *w) { return tsimserver::open(path, w); });
        QString why;
        std::vector<tdemoserver> demo = createdemo(data, 7, &why);
        // Short-circuit: adddemo runs only if a demo was made, and load only after adddemo
        // succeeds; why holds the first failure.
        QVERIFY2(!demo.empty() && site->adddemo(demo, &why) && site->load(&why), qPrintable(why));
        service = std::make_unique<tservice>(*site);
        service->setlogsink([this](const QString &line) {
            QMutexLocker l(&logm);
            collectorlog << line;
        });
        // The short read timeout lets plainpeers see a silent peer dropped quickly.
        service->setreadtimeout(headerms);
        QVERIFY2(service->settls(a.cert, a.key, &why), qPrintable(why));
        // The collector must work out the same fingerprint that openssl printed.
        QCOMPARE(service->tlsfingerprint(), a.fingerprint);
        // Port 0 lets the system pick a free port; service->port() reads it back afterwards.
        QVERIFY2(service->start(QHostAddress::LocalHost, 0, &why), qPrintable(why));

        // the viewer: its own folders and settings, this collector in slot 0 with TLS
        usetemphome(dir.filePath(QStringLiteral("home")));
        initfolders();
        QVERIFY(QDir().mkpath(userdir()));
        QVERIFY(registry().open());
        resetglob();
        tglobals &g = glob();
        // Slot 0 points at this collector; its name "Secure" is what the prompts and the trace
        // show.
        g.colarr[0].inuse = true;
        g.colarr[0].host = QStringLiteral("127.0.0.1");
        g.colarr[0].port = service->port();
        g.colarr[0].name = QStringLiteral("Secure");
        g.curcol = 0;
        setusetls(0, true);
        // Questions and message boxes go to ui instead of dialogs.
        setprompter(&ui);
        startdebuglog();
        server = site->sim(0)->name();
    }

    void cleanupTestCase()
    {
        // The prompter is cleared, so nothing keeps a pointer to ui once the tests are over.
        setprompter(nullptr);
        stopdebuglog();
        if (service) service->stop();
    }

    // Runs before each test function and data row: it clears the prompter's record, removes the
    // pin by writing an empty one, resets the do-not-ask-again state from a refused first use, and
    // turns TLS back on after plainpeers turned it off.
    void init()
    {
        ui.questions.clear();
        ui.boxes.clear();
        ui.answer = false;
        pinfingerprint(QStringLiteral("127.0.0.1"), service->port(), QString());
        tlsaskagain(QStringLiteral("127.0.0.1"), service->port());
        setusetls(0, true);
    }

    // The flag follows the slot, the pin follows host and port; both in the
    // settings store, read back at start-up, none for the scratch slot.
    void settingsstore()
    {
        // The scratch slot's flag must not reach the store, which is checked by the absence of its
        // key.
        setusetls(3, true);
        setusetls(scratchcol, true);
        QCOMPARE(registry().readbool(QStringLiteral("usetls3")), std::optional<bool>(true));
        QVERIFY(!registry().valueexists(QStringLiteral("usetls20")));
        pinfingerprint(QStringLiteral("127.0.0.1"), service->port(), a.fingerprint);
        QCOMPARE(pinvalue(), a.fingerprint);

        // Renaming slot 0 shows that the pin is kept by host and port, not by name.
        glob().colarr[0].name = QStringLiteral("Renamed");
        setusetls(3, false);
        // Written past setusetls, so loadtlssettings has to read the store to bring slot 3 back to
        // true.
        registry().writebool(QStringLiteral("usetls3"), true);  // as a later start finds it
        loadtlssettings();
        QVERIFY(usetls(3));
        QVERIFY(usetls(0));
        QCOMPARE(pinnedfingerprint(QStringLiteral("127.0.0.1"), service->port()), a.fingerprint);
        // A different host or a different port has no pin.
        QCOMPARE(pinnedfingerprint(QStringLiteral("127.0.0.2"), service->port()), QString());
        QCOMPARE(pinnedfingerprint(QStringLiteral("127.0.0.1"), service->port() + 1), QString());

        // Puts back the name and flag that later tests expect.
        glob().colarr[0].name = QStringLiteral("Secure");
        setusetls(3, false);
        QCOMPARE(registry().readbool(QStringLiteral("usetls3")), std::optional<bool>(false));
    }

    // Refused at the start, with the reason, before anything listens.
    void refusedfiles_data()
    {
        // Each row names a certificate file and a key file in the temporary folder, and a phrase
        // the refusal must contain.
        QTest::addColumn<QString>("cert");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no certificate file") << "missing.crt"
                                             << "alpha.key"
                                             << "cannot read the certificate";
        QTest::newRow("no key file") << "alpha.crt"
                                     << "missing.key"
                                     << "cannot read the private key";
        QTest::newRow("key as certificate") << "alpha.key"
                                            << "alpha.key"
                                            << "holds no PEM certificate";
        QTest::newRow("certificate as key") << "alpha.crt"
                                            << "alpha.crt"
                                            << "holds no PEM private key";
        QTest::newRow("key of another certificate") << "alpha.crt"
                                                    << "beta.key"
                                                    << "does not match the certificate";
    }
    void refusedfiles()
    {
        QFETCH(QString, cert);
        QFETCH(QString, key);
        QFETCH(QString, reason);
        // A separate service on the same site that is never started; a refused settls must leave
        // it without TLS.
        tservice other(*site);
        QString why;
        QVERIFY(!other.settls(dir.filePath(cert), dir.filePath(key), &why));
        QVERIFY2(why.contains(reason), qPrintable(why));
        QVERIFY(!other.tls());
    }

    // The viewer's logon and a select, over TLS, against the pinned
    // certificate; the long one is a reply of many TLS records.
    void logonandselect_data()
    {
        QTest::addColumn<QString>("select");
        QTest::newRow("short") << "select node_name from nodes order by node_name";
        // Every actlog row with all its text, so the reply spans many TLS records.
        QTest::newRow("long") << "select date_time, msgno, message from actlog order by date_time, msgno, message";
    }
    void logonandselect()
    {
        QFETCH(QString, select);
        // Pinned first, so the request goes through without any question.
        pinfingerprint(QStringLiteral("127.0.0.1"), service->port(), a.fingerprint);
        // Fetches the collector's server table, refreshes the list and checks the logon, in that
        // order, before the select is sent to that server.
        QVERIFY(fetchservertable(0));
        refreshservlist();
        QVERIFY(serverindexbyname(0, server) >= 0);
        const tlogoncheck c =
            checklogon(0, server, QString::fromLatin1(demoadmin), QString::fromLatin1(demopassword), true);
        QVERIFY2(c.ok(), qPrintable(logonstatustext(c)));

        tgrid grid;
        int rc = -2;
        // A "C" request carrying the select to the named server, with a timeout of 20.
        const int rows =
            testcmd(QStringLiteral("C"), select, QString(), QString(), QString(), server, grid, 0, rc, nullptr, 20);
        QCOMPARE(rc, 0);
        // The same select run straight on the simulated server; the row count and the last column
        // of each row must agree.
        const tsimresult direct = site->sim(0)->select(select);
        QVERIFY(direct.rows.rows() > 0);
        QCOMPARE(rows, direct.rows.rows());
        for (int r = 0; r < rows; ++r)
            QCOMPARE(grid.cell(grid.cols() - 1, r), direct.rows.cell(direct.rows.cols() - 1, r));
        QVERIFY(ui.questions.isEmpty());
        QVERIFY(ui.boxes.isEmpty());
        QVERIFY(trace().contains(QStringLiteral("is the pinned one")));
        // Polled for up to 5000 ms, until the collector's log holds the request with kind=C and
        // rc=0.
        QTRY_VERIFY_WITH_TIMEOUT(!logged().filter(QStringLiteral("kind=C")).filter(QStringLiteral("rc=0")).isEmpty(),
                                 5000);
    }

    // First use: the fingerprint is shown once; Yes pins it and the request
    // goes through, No leaves the collector unreachable without asking again.
    void firstuse_data()
    {
        QTest::addColumn<bool>("trust");
        QTest::newRow("trusted") << true;
        QTest::newRow("not trusted") << false;
    }
    void firstuse()
    {
        // init has removed the pin, so the first request must ask exactly once, showing the
        // fingerprint and the slot name.
        QFETCH(bool, trust);
        ui.answer = trust;
        QVERIFY(pinvalue().isEmpty());
        tgrid grid;
        // A No leaves the request with rc::noconnect.
        QCOMPARE(greeting(grid), trust ? 0 : rc::noconnect);
        QCOMPARE(ui.questions.size(), 1);
        QVERIFY2(ui.questions[0].contains(a.fingerprint), qPrintable(ui.questions[0]));
        QVERIFY(ui.questions[0].contains(QStringLiteral("Secure")));
        QCOMPARE(pinvalue(), trust ? a.fingerprint : QString());
        QCOMPARE(pinnedfingerprint(QStringLiteral("127.0.0.1"), service->port()), trust ? a.fingerprint : QString());
        if (trust) QVERIFY(!grid.cell(0, 0).isEmpty());

        // the next request: through without a question, or refused without one
        QCOMPARE(greeting(grid), trust ? 0 : rc::noconnect);
        QCOMPARE(ui.questions.size(), 1);
        QVERIFY(ui.boxes.isEmpty());
    }

    // A certificate other than the pinned one is refused, said once, and the
    // pin stays.
    void wrongcertificate()
    {
        // Pins b while the collector serves a; the handshake count before the request lets the
        // wait below see this attempt.
        pinfingerprint(QStringLiteral("127.0.0.1"), service->port(), b.fingerprint);
        const int handshakesbefore = logged().filter(QStringLiteral("TLS handshake")).size();
        tgrid grid;
        QCOMPARE(greeting(grid), rc::noconnect);
        QVERIFY(ui.questions.isEmpty());
        // One error box naming both fingerprints, with no question, and the pin still holds b.
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].second, QStringLiteral("Error"));
        QVERIFY(ui.boxes[0].first.contains(QStringLiteral("refused")));
        QVERIFY(ui.boxes[0].first.contains(a.fingerprint));
        QVERIFY(ui.boxes[0].first.contains(b.fingerprint));
        QCOMPARE(pinvalue(), b.fingerprint);
        const QString t = trace();
        QVERIFY(t.contains(QStringLiteral("TLS refused: the certificate of Secure (127.0.0.1:%1) is not trusted")
                               .arg(service->port())));
        QVERIFY(t.contains(QStringLiteral("not the pinned one, SHA-256 ") + a.fingerprint));
        // the collector saw a handshake that did not end
        QTRY_VERIFY_WITH_TIMEOUT(logged().filter(QStringLiteral("TLS handshake")).size() > handshakesbefore,
                                 headerms + 5000);

        // A second refusal adds no box.
        QCOMPARE(greeting(grid), rc::noconnect);
        QCOMPARE(ui.boxes.size(), 1);  // not on every request
    }

    // A viewer without TLS gets no answer; a silent peer is dropped at the
    // header's time; the collector serves TLS meanwhile.
    void plainpeers()
    {
        // a is pinned first, so the TLS greeting later goes through without a question; a plain
        // request to this collector either gets no reply or no connection, and leaves no text
        // behind.
        pinfingerprint(QStringLiteral("127.0.0.1"), service->port(), a.fingerprint);
        setusetls(0, false);
        tgrid grid;
        const int rc = greeting(grid);
        QVERIFY2(rc == rc::noreply || rc == rc::noconnect, qPrintable(QString::number(rc)));
        QCOMPARE(grid.rows() > 0 ? grid.cell(0, 0) : QString(), QString());

        // A peer that connects and sends nothing; while it is connected a TLS greeting still
        // succeeds, then the collector closes it within the read timeout and logs the unfinished
        // handshake.
        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, service->port());
        QVERIFY(silent.waitForConnected(5000));
        setusetls(0, true);
        QCOMPARE(greeting(grid), 0);
        QVERIFY(!grid.cell(0, 0).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(silent.state() == QAbstractSocket::UnconnectedState, headerms + 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!logged().filter(QStringLiteral("TLS handshake not completed")).isEmpty(), 5000);
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(tst_tls)
#include "tst_tls.moc"
