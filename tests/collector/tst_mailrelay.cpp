// The outbox sent through an SMTP server: the exchange against a scripted
// server, and a pass over the outbox with what it leaves behind.
#include "collector/mailrelay.h"
#include "collector/health.h"
#include "collector/settings.h"
#include "collector/store.h"
#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

namespace {
// Answers as a mail server would, keeping every line it was sent.
class tfakesmtp : public QObject
{
public:
    // These fields are public, so a test can swap a reply before the client connects; an empty
    // test value keeps these defaults.
    QByteArray greeting = "220 mail.example.com ESMTP\r\n";
    // The EHLO answer offers AUTH but no STARTTLS, which is why the logon row must refuse to send.
    QByteArray ehlo = "250-mail.example.com\r\n250-SIZE 10240000\r\n250 AUTH PLAIN LOGIN\r\n";
    QByteArray rcpt = "250 OK\r\n";
    // Holds every command line received outside DATA, trimmed of CRLF, in order of arrival.
    QStringList lines;
    // Holds one entry per completed DATA block, raw as received, without the closing dot line.
    QList<QByteArray> messages;

    tfakesmtp()
    {
        // listen with no port given lets the system pick one, which port() reports.
        server.listen(QHostAddress::LocalHost);
        // Each connection gets the greeting at once. Its lines are handled only from the event
        // loop, so the thread running the test must keep pumping events.
        connect(&server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = server.nextPendingConnection();
            s->write(greeting);
            // The socket is the receiver context, so the handler goes away with the socket.
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                while (s->canReadLine()) take(s, s->readLine());
            });
        });
    }
    quint16 port() const { return server.serverPort(); }

private:
    void take(QTcpSocket *s, const QByteArray &line)
    {
        // Inside DATA every line is kept raw, dot doubling included, until a lone dot line ends
        // the message and is answered with 250.
        if (indata) {
            if (line == ".\r\n") {
                indata = false;
                messages << data;
                data.clear();
                s->write("250 queued\r\n");
            } else {
                data += line;
            }
            return;
        }
        const QByteArray l = line.trimmed();
        lines << QString::fromLatin1(l);
        // The command is taken from the first four characters, case-folded, so MAIL FROM and RCPT
        // TO match on MAIL and RCPT; anything else gets 502.
        const QByteArray verb = l.left(4).toUpper();
        if (verb == "EHLO") s->write(ehlo);
        else if (verb == "AUTH") s->write("235 ok\r\n");
        else if (verb == "MAIL") s->write("250 OK\r\n");
        else if (verb == "RCPT") s->write(rcpt);
        else if (verb == "DATA") {
            indata = true;
            s->write("354 go ahead\r\n");
        } else if (verb == "QUIT") {
            s->write("221 bye\r\n");
            s->disconnectFromHost();
        } else s->write("502 not here\r\n");
    }
    QTcpServer server;
    bool indata = false;
    QByteArray data;
};

// The To header holds two recipients, and one body line starts with a dot to check how it travels
// on the wire.
const QByteArray message = "From: collector@example.com\r\nTo: ops@example.com, night@example.com\r\n"
                           "Subject: Daily report\r\n\r\nFirst line\r\n.hidden behind a dot\r\nlast\r\n";

// The call blocks: it runs beside the event loop that the fake server needs.
bool sendvia(tfakesmtp &fake, trelayconfig cfg, QString *why)
{
    // Host, port and a short timeout always point at the fake; every other cfg field comes from
    // the caller.
    cfg.host = QStringLiteral("127.0.0.1");
    cfg.port = fake.port();
    cfg.timeoutms = 5000;
    std::atomic<bool> done{false};
    bool ok = false;
    // Parsing and sending run on a worker thread because smtpsend blocks. Meanwhile this thread
    // pumps events in 50 ms slices so the fake can answer. done is atomic because both threads
    // touch it.
    std::thread t([&] {
        const std::optional<tenvelope> env = envelopeof(message, why);
        ok = env && smtpsend(cfg, *env, message, why);
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Joining before returning makes ok and why final.
    t.join();
    return ok;
}
}  // namespace

class tst_mailrelay : public QObject
{
    Q_OBJECT
private slots:
    void envelope()
    {
        const std::optional<tenvelope> e = envelopeof(message);
        QVERIFY(e);
        QCOMPARE(e->from, QStringLiteral("collector@example.com"));
        QCOMPARE(e->to, (QStringList{QStringLiteral("ops@example.com"), QStringLiteral("night@example.com")}));
        // a header that smuggles a second address form is no envelope
        QVERIFY(!envelopeof("From: a@b.c\r\nTo: <x@y.z>\r\n\r\nbody\r\n"));
        // Without the blank line that ends the headers, there is no envelope.
        QVERIFY(!envelopeof("From: a@b.c\r\nTo: x@y.z\r\n"));
    }

    void exchange_data()
    {
        QTest::addColumn<bool>("auth");
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QByteArray>("rcpt");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("why");
        // An empty greeting or rcpt keeps the fake's default. why must appear within the error
        // text; an empty why matches any text, as in the sent case.
        QTest::newRow("no logon") << false << QByteArray() << QByteArray() << true << QString();
        // The fake offers AUTH without STARTTLS, so no logon may go out and nothing is sent.
        QTest::newRow("logon wanted, no TLS offered")
            << true << QByteArray() << QByteArray() << false << QStringLiteral("not sent in clear");
        // The reason names the first refused recipient and quotes the server's line.
        QTest::newRow("receiver refused") << false << QByteArray() << QByteArrayLiteral("550 no such user\r\n")
                                          << false << QStringLiteral("RCPT TO ops@example.com: 550 no such user");
        QTest::newRow("server busy") << false << QByteArrayLiteral("421 try later\r\n") << QByteArray() << false
                                     << QStringLiteral("greeting: 421 try later");
    }
    void exchange()
    {
        QFETCH(bool, auth);
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, rcpt);
        QFETCH(bool, sent);
        QFETCH(QString, why);
        tfakesmtp fake;
        if (!greeting.isEmpty()) fake.greeting = greeting;
        if (!rcpt.isEmpty()) fake.rcpt = rcpt;
        trelayconfig cfg;
        cfg.auth = auth;
        cfg.user = QStringLiteral("mailer");
        cfg.password = QStringLiteral("s3cret");
        QString got;
        QCOMPARE(sendvia(fake, cfg, &got), sent);
        QVERIFY2(got.contains(why), qPrintable(got));
        // This check runs for every row: no AUTH command may ever reach the unencrypted fake.
        for (const QString &l : fake.lines) QVERIFY2(!l.startsWith(QLatin1String("AUTH")), "a logon went out in clear");
        if (!sent) {
            QVERIFY(fake.messages.isEmpty());
            return;
        }
        // EHLO must be the first command, and it carries a fixed client name.
        QCOMPARE(fake.lines.value(0), QStringLiteral("EHLO korvala-collector"));
        QVERIFY(fake.lines.contains(QStringLiteral("MAIL FROM:<collector@example.com>")));
        QVERIFY(fake.lines.contains(QStringLiteral("RCPT TO:<ops@example.com>")));
        QVERIFY(fake.lines.contains(QStringLiteral("RCPT TO:<night@example.com>")));
        QCOMPARE(fake.messages.size(), 1);
        // the dot line arrives doubled and is the reader's to undo
        QVERIFY(fake.messages[0].contains("\r\n..hidden behind a dot\r\n"));
        // The fake drops the closing dot line, so the body must end just as the message did.
        QVERIFY(fake.messages[0].endsWith("last\r\n"));
    }

    // A pass sends what it can, keeps what it cannot, and says so in the mail log.
    void outboxpass()
    {
        QTemporaryDir dir;
        tstore store(dir.path());
        tfakesmtp fake;
        tsetrec set = *currentsetrec(store);
        set.setstr(setel::smtpserver, QStringLiteral("127.0.0.1"));
        // The fake's port is stored in the record as well. The record is then written back so that
        // deliveroutbox reaches the fake through the store.
        set.setint(17, fake.port());
        QVERIFY(store.writeitem(-1, settingsitems::setrec, set.encode()));
        const QDateTime when = QDateTime::currentDateTime();
        QString why;
        // A non-empty result from writemail counts as the mail being placed in the outbox; the two
        // mails are timed a second apart.
        QVERIFY(!writemail(store, {QStringLiteral("c@example.com"), {QStringLiteral("ops@example.com")},
                                   QStringLiteral("one"), QStringLiteral("body one")},
                           when, &why)
                     .isEmpty());
        QVERIFY(!writemail(store, {QStringLiteral("c@example.com"), {QStringLiteral("ops@example.com")},
                                   QStringLiteral("two"), QStringLiteral("body two")},
                           when.addSecs(1), &why)
                     .isEmpty());
        // Uses the same thread-and-pump pattern as sendvia, and returns how many mails
        // deliveroutbox sent.
        auto pass = [&] {
            std::atomic<bool> done{false};
            int n = 0;
            std::thread t([&] {
                n = deliveroutbox(store);
                done = true;
            });
            while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            t.join();
            return n;
        };
        const QDir box(outboxpath(store));
        // With every recipient refused, nothing is sent and both .eml files stay in the outbox.
        fake.rcpt = "550 mailbox unavailable\r\n";
        QCOMPARE(pass(), 0);
        QCOMPARE(box.entryList({QStringLiteral("*.eml")}, QDir::Files).size(), 2);
        QVERIFY(readmaillog(store).contains(QStringLiteral("not sent, kept in the outbox")));
        fake.rcpt = "250 OK\r\n";
        // Once the recipients are accepted, both mails go out, leave the outbox and land in its
        // sent folder.
        QCOMPARE(pass(), 2);
        QCOMPARE(box.entryList({QStringLiteral("*.eml")}, QDir::Files).size(), 0);
        QCOMPARE(QDir(box.filePath(QStringLiteral("sent"))).entryList({QStringLiteral("*.eml")}, QDir::Files).size(),
                 2);
        // Only two bodies reach the fake, because the refused pass stopped at RCPT, before DATA.
        QCOMPARE(fake.messages.size(), 2);
        QVERIFY(readmaillog(store).contains(QStringLiteral("sent to ops@example.com through 127.0.0.1")));
    }
};

QTEST_GUILESS_MAIN(tst_mailrelay)
#include "tst_mailrelay.moc"
