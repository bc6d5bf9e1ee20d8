#include "mailrelay.h"
#include "config/setrec.h"
#include "health.h"
#include "settings.h"
#include "store.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSslSocket>

std::optional<trelayconfig> relayconfig(tstore &store, QString *why)
{
    const std::optional<tsetrec> set = currentsetrec(store);
    if (!set) {
        if (why) *why = QStringLiteral("no global settings");
        return std::nullopt;
    }
    trelayconfig c;
    c.host = set->str(setel::smtpserver).trimmed();
    if (c.host.size() <= 3) {
        if (why) *why = QStringLiteral("no SMTP server set");
        return std::nullopt;
    }
    const int port = set->intv(17);
    c.port = port > 0 && port < 65536 ? port : 25;
    c.auth = set->bol(setel::smtpauth);
    c.user = set->str(setel::smtpuser).trimmed();
    c.password = smtppassword(store);
    // a name typed in the settings goes on the command line only when it is one
    static const QRegularExpression hostname(QStringLiteral("^[A-Za-z0-9.-]{1,253}$"));
    if (const QString h = set->str(setel::heloname).trimmed(); hostname.match(h).hasMatch()) c.helo = h;
    return c;
}

std::optional<tenvelope> envelopeof(const QByteArray &message, QString *why)
{
    const qsizetype end = message.indexOf("\r\n\r\n");
    if (end < 0) {
        if (why) *why = QStringLiteral("no header end");
        return std::nullopt;
    }
    tenvelope e;
    QString from, to;
    for (const QByteArray &line : message.left(end).split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.startsWith("From:")) from = QString::fromUtf8(l.mid(5));
        if (l.startsWith("To:")) to = QString::fromUtf8(l.mid(3));
    }
    const auto f = mailaddresses(from, why);
    const auto t = f ? mailaddresses(to, why) : std::nullopt;
    if (!f || f->size() != 1 || !t) return std::nullopt;
    e.from = f->first();
    e.to = *t;
    return e;
}

namespace {
// One SMTP exchange on a blocking socket (a thread of its own calls it).
class tsmtp
{
public:
    explicit tsmtp(const trelayconfig &c) : c_(c) {}

    bool fail(const QString &step, QString *why)
    {
        if (why)
            *why = last_.isEmpty() ? step + QStringLiteral(": ") + s_.errorString()
                                   : step + QStringLiteral(": ") + last_.join(u' ');
        s_.abort();
        return false;
    }
    bool connect() { return (s_.connectToHost(c_.host, quint16(c_.port)), s_.waitForConnected(c_.timeoutms)); }

    // The reply's code, its lines in last_; 0 when none came. A reply is
    // bounded: a server that talks on is cut off.
    int reply()
    {
        last_.clear();
        for (int n = 0; n < 100; ++n) {
            while (!s_.canReadLine())
                if (!s_.waitForReadyRead(c_.timeoutms) || s_.bytesAvailable() > 64 * 1024) return 0;
            const QByteArray line = s_.readLine(4096).trimmed();
            last_ << QString::fromLatin1(line.left(200));
            if (line.size() < 3) return 0;
            if (line.size() == 3 || line.at(3) != '-') return line.left(3).toInt();
        }
        return 0;
    }
    int send(const QByteArray &line)
    {
        s_.write(line + "\r\n");
        if (!s_.waitForBytesWritten(c_.timeoutms) && s_.bytesToWrite() > 0) return 0;
        return reply();
    }
    bool offers(const char *keyword) const
    {
        for (const QString &l : last_)
            if (l.mid(4).startsWith(QLatin1String(keyword), Qt::CaseInsensitive)) return true;
        return false;
    }
    bool starttls()
    {
        if (send("STARTTLS") != 220) return false;
        s_.setPeerVerifyName(c_.host);
        s_.startClientEncryption();
        return s_.waitForEncrypted(c_.timeoutms);
    }
    bool encrypted() const { return s_.isEncrypted(); }
    bool senddata(const QByteArray &message)
    {
        // a line that starts with a dot gets another one before it
        QByteArray body;
        body.reserve(message.size() + 64);
        for (const QByteArray &line : message.split('\n')) {
            if (line.startsWith('.')) body += '.';
            body += line;
            body += '\n';
        }
        body.chop(1);
        if (!body.endsWith("\r\n")) body += "\r\n";
        body += ".\r\n";
        s_.write(body);
        while (s_.bytesToWrite() > 0)
            if (!s_.waitForBytesWritten(c_.timeoutms)) return false;
        return reply() == 250;
    }

private:
    const trelayconfig &c_;
    QSslSocket s_;
    QStringList last_;
};
}  // namespace

bool smtpsend(const trelayconfig &c, const tenvelope &env, const QByteArray &message, QString *why)
{
    tsmtp s(c);
    if (!s.connect()) return s.fail(QStringLiteral("connect"), why);
    if (s.reply() != 220) return s.fail(QStringLiteral("greeting"), why);
    const QByteArray ehlo = "EHLO " + c.helo.toLatin1();
    if (s.send(ehlo) != 250) return s.fail(QStringLiteral("EHLO"), why);
    if (s.offers("STARTTLS")) {
        if (!s.starttls()) return s.fail(QStringLiteral("STARTTLS"), why);
        if (s.send(ehlo) != 250) return s.fail(QStringLiteral("EHLO after STARTTLS"), why);
    }
    if (c.auth) {
        // the password never crosses the network in clear
        if (!s.encrypted()) {
            if (why) *why = QStringLiteral("the SMTP server offers no TLS; the logon is not sent in clear");
            return false;
        }
        if (!s.offers("AUTH")) return s.fail(QStringLiteral("AUTH not offered"), why);
        const QByteArray token = (QByteArray(1, '\0') + c.user.toUtf8() + '\0' + c.password.toUtf8()).toBase64();
        if (s.send("AUTH PLAIN " + token) != 235) return s.fail(QStringLiteral("AUTH"), why);
    }
    if (s.send("MAIL FROM:<" + env.from.toLatin1() + '>') != 250) return s.fail(QStringLiteral("MAIL FROM"), why);
    for (const QString &to : env.to) {
        const int code = s.send("RCPT TO:<" + to.toLatin1() + '>');
        if (code != 250 && code != 251) return s.fail(QStringLiteral("RCPT TO ") + to, why);
    }
    if (s.send("DATA") != 354) return s.fail(QStringLiteral("DATA"), why);
    if (!s.senddata(message)) return s.fail(QStringLiteral("message"), why);
    s.send("QUIT");
    return true;
}

int deliveroutbox(tstore &store)
{
    QString why;
    const std::optional<trelayconfig> cfg = relayconfig(store, &why);
    if (!cfg) return 0;
    const QDir box(outboxpath(store));
    const QStringList files = box.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) return 0;
    if (!QDir().mkpath(box.filePath(QStringLiteral("sent")))) return 0;
    int sent = 0;
    for (const QString &name : files.mid(0, maxperpass)) {
        QFile f(box.filePath(name));
        // the collector's own messages are small; anything else is not sent
        if (f.size() > 8 * 1024 * 1024 || !f.open(QIODevice::ReadOnly)) continue;
        const QByteArray message = f.readAll();
        f.close();
        const QDateTime now = QDateTime::currentDateTime();
        const std::optional<tenvelope> env = envelopeof(message, &why);
        if (!env || !smtpsend(*cfg, *env, message, &why)) {
            appendmaillog(store, now, QString(),
                          QStringLiteral("Mail %1 not sent, kept in the outbox: %2").arg(name, why));
            continue;
        }
        QFile::remove(box.filePath(QStringLiteral("sent/") + name));
        QFile::rename(box.filePath(name), box.filePath(QStringLiteral("sent/") + name));
        appendmaillog(store, now, QString(),
                      QStringLiteral("Mail %1 sent to %2 through %3").arg(name, env->to.join(u','), cfg->host));
        ++sent;
    }
    return sent;
}
