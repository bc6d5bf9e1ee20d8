// korvala-collector: the stand-in collector with simulated storage servers.
#include "core/localzone.h"
#include "core/version.h"
#include "health.h"
#include "mailrelay.h"
#include "service.h"
#include "site.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
int signalpipe[2] = {-1, -1};
constexpr int relayseconds = 60;

void onsignal(int)
{
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalpipe[1], &c, 1);
}

void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

void complain(const QString &line)
{
    std::fprintf(stderr, "korvala-collector: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}
}  // namespace

int main(int argc, char *argv[])
{
    pinlocaltimezone();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvala-collector"));
    QCoreApplication::setApplicationVersion(fileversion());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in collector with simulated storage servers."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption dataopt(QStringLiteral("data"), QStringLiteral("Data folder."), QStringLiteral("DIR"),
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QCommandLineOption portopt(QStringLiteral("port"), QStringLiteral("TCP port (0 picks a free one)."),
                               QStringLiteral("N"), QStringLiteral("1955"));
    QCommandLineOption bindopt(QStringLiteral("bind"), QStringLiteral("Address to listen on."), QStringLiteral("ADDR"),
                               QStringLiteral("127.0.0.1"));
    QCommandLineOption demoopt(QStringLiteral("demo"),
                               QStringLiteral("Create the demonstration site when the data folder has none."));
    QCommandLineOption seedopt(QStringLiteral("seed"), QStringLiteral("Seed of the demonstration site."),
                               QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption tickopt(QStringLiteral("tick"), QStringLiteral("Seconds between simulation steps."),
                               QStringLiteral("S"), QStringLiteral("15"));
    QCommandLineOption checkopt(QStringLiteral("check"), QStringLiteral("Seconds between checks of the servers."),
                                QStringLiteral("S"), QString::number(thealth::checkseconds));
    QCommandLineOption budgetopt(QStringLiteral("select-seconds"),
                                 QStringLiteral("Longest run of one select or command, in seconds."),
                                 QStringLiteral("S"), QString::number(tsimserver::budget().count() / 1000));
    QCommandLineOption peeropt(QStringLiteral("max-per-peer"),
                               QStringLiteral("Open connections allowed from one address."), QStringLiteral("N"),
                               QString::number(tservice::defaultpeerlimit));
    QCommandLineOption totalopt(QStringLiteral("max-connections"), QStringLiteral("Open connections allowed in all."),
                                QStringLiteral("N"), QString::number(tservice::defaulttotallimit));
    QCommandLineOption certopt(QStringLiteral("tls-cert"),
                               QStringLiteral("Speak TLS with this certificate (PEM); needs --tls-key."),
                               QStringLiteral("FILE"));
    QCommandLineOption keyopt(QStringLiteral("tls-key"), QStringLiteral("Private key (PEM) of --tls-cert."),
                              QStringLiteral("FILE"));
    QCommandLineOption relayopt(QStringLiteral("smtp-relay"),
                                QStringLiteral("Send the outbox's mails through the SMTP server of the global "
                                               "settings (without it they stay in <data>/outbox)."));
    parser.addOptions({dataopt, portopt, bindopt, demoopt, seedopt, tickopt, checkopt, budgetopt, peeropt, totalopt,
                       certopt, keyopt, relayopt});
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portopt).toUInt(&ok);
    if (!ok || port > 65535) {
        complain(QStringLiteral("not a port: %1").arg(parser.value(portopt)));
        return 2;
    }
    QHostAddress address;
    if (!address.setAddress(parser.value(bindopt))) {
        complain(QStringLiteral("not an address: %1").arg(parser.value(bindopt)));
        return 2;
    }
    const quint32 seed = parser.value(seedopt).toUInt(&ok);
    if (!ok) {
        complain(QStringLiteral("not a seed: %1").arg(parser.value(seedopt)));
        return 2;
    }
    const int ticksec = parser.value(tickopt).toInt(&ok);
    if (!ok || ticksec < 1) {
        complain(QStringLiteral("not a tick period: %1").arg(parser.value(tickopt)));
        return 2;
    }
    const int checksec = parser.value(checkopt).toInt(&ok);
    if (!ok || checksec < 1) {
        complain(QStringLiteral("not a check period: %1").arg(parser.value(checkopt)));
        return 2;
    }
    const int budgetsec = parser.value(budgetopt).toInt(&ok);
    if (!ok || budgetsec < 1) {
        complain(QStringLiteral("not a number of seconds: %1").arg(parser.value(budgetopt)));
        return 2;
    }
    tsimserver::setbudget(std::chrono::seconds(budgetsec));
    const int peerlimit = parser.value(peeropt).toInt(&ok);
    if (!ok || peerlimit < 1) {
        complain(QStringLiteral("not a connection count: %1").arg(parser.value(peeropt)));
        return 2;
    }
    const int totallimit = parser.value(totalopt).toInt(&ok);
    if (!ok || totallimit < 1) {
        complain(QStringLiteral("not a connection count: %1").arg(parser.value(totalopt)));
        return 2;
    }
    if (parser.isSet(certopt) != parser.isSet(keyopt)) {
        complain(QStringLiteral("--tls-cert and --tls-key go together"));
        return 2;
    }
    const QString datadir = parser.value(dataopt);
    if (!QDir().mkpath(datadir)) {
        complain(QStringLiteral("cannot create the data folder %1").arg(datadir));
        return 1;
    }

    tsite site(datadir, [](const QString &path, QString *why) { return tsimserver::open(path, why); });
    QString why;
    if (parser.isSet(demoopt) && !site.store().hastable()) {
        std::vector<tdemoserver> demo = createdemo(datadir, seed, &why);
        if (demo.empty()) {
            complain(QStringLiteral("the demonstration site could not be made: %1").arg(why));
            return 1;
        }
        if (!site.adddemo(demo, &why)) {
            complain(why);
            return 1;
        }
        say(QStringLiteral("demonstration site created in %1 (administrator %2)")
                .arg(QDir(datadir).absolutePath(), QString::fromLatin1(demoadmin)));
    }
    if (!site.load(&why)) complain(why.trimmed());

    // declared before the service, so that it outlives the requests in flight
    thealth health(site);
    health.check();

    tservice service(site);
    service.setpeerlimit(peerlimit);
    service.settotallimit(totallimit);
    if (parser.isSet(certopt) && !service.settls(parser.value(certopt), parser.value(keyopt), &why)) {
        complain(QStringLiteral("TLS refused: %1").arg(why));
        return 1;
    }
    if (!service.start(address, quint16(port), &why)) {
        complain(QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(port).arg(why));
        return 1;
    }

    // SIGINT and SIGTERM end the event loop; the service then ends the
    // requests in flight and closes the stores. A thread of its own watches
    // for them: the selects running are told to end at once, whatever the
    // main thread is busy with.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalpipe) != 0) {
        complain(QStringLiteral("cannot set up the signal handling"));
        return 1;
    }
    std::thread watcher([&site, &app] {
        char c;
        while (::read(signalpipe[0], &c, 1) == 1) {
            if (c == 0) return;
            site.interrupt();
            QMetaObject::invokeMethod(
                &app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        }
    });
    struct sigaction sa = {};
    sa.sa_handler = onsignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&site] { site.tick(QDateTime::currentDateTime()); });
    clock.start(ticksec * 1000);
    QTimer checks;
    QObject::connect(&checks, &QTimer::timeout, [&health] { health.check(); });
    checks.start(checksec * 1000);
    // a pass at a time, off the main thread: a slow mail server holds nothing else
    QTimer relay;
    std::atomic<bool> relaying{false};
    QThreadPool relaypool;
    relaypool.setMaxThreadCount(1);
    if (parser.isSet(relayopt)) {
        QObject::connect(&relay, &QTimer::timeout, [&] {
            if (relaying.exchange(true)) return;
            relaypool.start([&] {
                deliveroutbox(site.store());
                relaying = false;
            });
        });
        relay.start(relayseconds * 1000);
    }

    if (service.tls()) say(QStringLiteral("TLS on; certificate SHA-256 fingerprint %1").arg(service.tlsfingerprint()));
    say(QStringLiteral("listening on %1:%2").arg(service.address().toString()).arg(service.port()));
    int code = app.exec();
    clock.stop();
    checks.stop();
    relay.stop();
    relaypool.waitForDone();
    service.stop();
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    const char end = 0;
    [[maybe_unused]] ssize_t n = ::write(signalpipe[1], &end, 1);
    watcher.join();
    say(QStringLiteral("stopped"));
    return code;
}
