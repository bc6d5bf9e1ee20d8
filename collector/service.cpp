/*
 * Serves one request and one reply per TCP or TLS connection. A listener on its own thread accepts
 * sockets, caps them per peer address and in total, and wraps each in a connection that reads a
 * fixed-size header and then a bounded body, each under a deadline. A whole request is decoded and
 * run on one of two thread pools, and the reply is posted back to the listener's thread by
 * connection id, so a connection that has gone meanwhile is simply not found. Each connection
 * moves through header, body, working, writing and closed, with the one deadline timer restarted
 * or stopped at each step. stop() tears down in a fixed order: stop reading, discard queued work,
 * interrupt running work until both pools drain, then give replies being written a short grace
 * before closing everything.
 */
#include "service.h"
#include "dispatch.h"
#include "site.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>

namespace {
// The longest request body: the scrambled text (two hex digits per UTF-8
// byte, at most three bytes per character) after the kind letter.
constexpr int32_t maxrequestbody = 1 + 6 * maxrequestchars;
// Slowest transfer a peer is given time for, beyond the fixed allowance.
constexpr qint64 minbytespersecond = 64 * 1024;

// Keeps at most max characters and turns each control character (below 0x20, and DEL) into '?', so
// text from a peer cannot split a log line; for example "a\nb" becomes "a?b". An empty result
// becomes "-" so the field still shows in the line.
QString printable(const QString &s, int max)
{
    QString out = s.left(max);
    for (QChar &c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u'?';
    return out.isEmpty() ? QStringLiteral("-") : out;
}

// Base time plus one second per 64 KiB, capped at one hour. For example, a 5000 ms base and a
// 131072-byte transfer give 5000 + 131072*1000/65536 = 7000 ms. The product is taken in 64 bits,
// so a large size cannot overflow before the cap applies.
int allowance(int basems, qint64 bytes)
{
    return int(std::min<qint64>(basems + bytes * 1000 / minbytespersecond, 3'600'000));
}
}  // namespace

class tconnection;

// One connection from accept to close, on the listener's thread.
class tconnection : public QObject
{
public:
    tconnection(tservice &service, QTcpSocket *sock, const QString &peerkey)
        : service_(service), sock_(sock), peerkey_(peerkey)
    {
        // The connection owns the socket from here on, so deleting the connection also deletes its
        // socket.
        sock_->setParent(this);
        peer_ = sock_->peerAddress();
        peertext_ = peer_.toString();
        clock_.start();
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, &tconnection::overdue);
        // The header's time starts at accept and also covers the TLS handshake, so a peer that
        // connects and stays silent is ended by overdue().
        deadline_.start(service_.readtimeoutms_);
        connect(sock_, &QTcpSocket::readyRead, this, &tconnection::readable);
        connect(sock_, &QTcpSocket::bytesWritten, this, &tconnection::written);
        connect(sock_, &QTcpSocket::disconnected, this, &tconnection::gone);
        if (auto *ssl = qobject_cast<QSslSocket *>(sock_)) {
            // the reply counts as sent once the encrypted bytes are out too
            connect(ssl, &QSslSocket::encryptedBytesWritten, this, &tconnection::written);
            connect(ssl, &QSslSocket::errorOccurred, this, [this, ssl](QAbstractSocket::SocketError) {
                // Acts only while the header is awaited and encryption is not yet up; errors after
                // the handshake are left to the disconnect and deadline paths.
                if (state_ != st::header || ssl->isEncrypted()) return;
                service_.log(QStringLiteral("peer=%1 kind=? TLS handshake failed (%2), connection dropped")
                                 .arg(peertext_, printable(ssl->errorString(), 200)));
                drop();
            });
        }
    }

    QString peerkey() const { return peerkey_; }
    // True while a reply is being written; closeall() lets only these connections use its grace
    // time.
    bool replied() const { return state_ == st::writing; }
    bool closed() const { return state_ == st::closed; }
    bool reading() const { return state_ == st::header || state_ == st::body; }

    // Ends the connection now; a reply not yet written whole is lost.
    void drop()
    {
        // Repeated calls do nothing, so the deadline, a disconnect and shutdown can all reach here
        // without a second abort or deleteLater.
        if (state_ == st::closed) return;
        state_ = st::closed;
        deadline_.stop();
        sock_->abort();
        deleteLater();
    }

    void reply(const treply &r)
    {
        // A reply that arrives after the connection was dropped is discarded.
        if (state_ == st::closed) return;
        state_ = st::writing;
        // rc, size and note are kept for the single log line that written() prints once the socket
        // has drained.
        rc_ = r.rc;
        bytes_ = r.body.size();
        note_ = r.note;
        // Header and body go out as they are: a large body is handed to the
        // socket shared, never joined into a copy.
        sock_->write(encodereplyhead(r.rc, int8_t(servnum_), r.body.size()));
        sock_->write(r.body);
        // The deadline now bounds the write: the base time plus a share for the body's size, so a
        // slow reader of a large reply still gets time.
        deadline_.start(allowance(service_.readtimeoutms_, r.body.size()));
        // Finishes at once if nothing is left pending after the writes; otherwise the
        // write-progress signals call written() again.
        written();
    }

private:
    enum class st { header, body, working, writing, closed };

    void readable()
    {
        if (state_ == st::header) {
            // Reads only what the header still lacks, so any body bytes stay in the socket. When
            // header and body arrive together, control falls through into the body branch within
            // the same call.
            buf_ += sock_->read(sockheadsize - buf_.size());
            if (buf_.size() < sockheadsize) return;
            head_ = tsockhead::frombytes(buf_.constData());
            buf_.clear();
            servnum_ = head_.servnum;
            // A length outside 0..maxrequestbody is answered before any buffer is reserved, so a
            // header alone cannot make this side allocate a large buffer.
            if (head_.len < 0 || head_.len > maxrequestbody) {
                handto({rc::badrequest, {}, QStringLiteral("body length %1 refused").arg(head_.len)});
                return;
            }
            state_ = st::body;
            buf_.reserve(head_.len);
            // The body gets the base time again plus its size share; for example, 1000 bytes with
            // a 5000 ms base give 5000 + 1000000/65536 = 5015 ms.
            deadline_.start(allowance(service_.readtimeoutms_, head_.len));
        }
        if (state_ == st::body) {
            buf_ += sock_->read(head_.len - buf_.size());
            if (buf_.size() < head_.len) return;
            // No deadline runs while the request is worked on; reply() starts the next one.
            deadline_.stop();
            request();
            return;
        }
        // Surplus bytes are read and discarded so they do not pile up in the socket's buffer.
        if (state_ == st::working || state_ == st::writing)
            sock_->read(sock_->bytesAvailable());  // nothing more is expected: dropped
    }

    void request();

    void handto(const treply &r) { reply(r); }

    qint64 unsent() const
    {
        // For TLS, plain bytes can leave the first buffer while their encrypted form still waits,
        // so both counts are summed.
        const auto *ssl = qobject_cast<const QSslSocket *>(sock_);
        return sock_->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0);
    }

    void written()
    {
        // Called on each write-progress signal and once from reply(), it goes on only when nothing
        // at all is left unsent.
        if (state_ != st::writing || unsent() > 0) return;
        deadline_.stop();
        logline();
        state_ = st::closed;
        sock_->disconnectFromHost();
        // If the close does not complete at once, the socket is aborted after one second so a peer
        // that never finishes the close cannot keep the object alive.
        if (sock_->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
        else
            QTimer::singleShot(1000, this, [this] {
                sock_->abort();
                deleteLater();
            });
    }

    void gone()
    {
        // Already closed, for example after written(): only the deferred delete remains.
        if (state_ == st::closed) {
            deleteLater();
            return;
        }
        // Marking the connection closed makes any later reply() for it return, and the deferred
        // delete removes it from the listener's table, so the worker's result finds nothing to
        // answer.
        if (state_ == st::working) {
            // the peer went away while its request runs: nobody to answer
            state_ = st::closed;
            deleteLater();
            return;
        }
        // A disconnect while reading or writing is logged as the matching incomplete transfer,
        // then dropped.
        overdue();
    }

    void overdue()
    {
        switch (state_) {
        case st::header:
            // In the header state, an unfinished TLS handshake is told apart from a header that
            // never arrived.
            if (auto *ssl = qobject_cast<QSslSocket *>(sock_); ssl && !ssl->isEncrypted())
                service_.log(
                    QStringLiteral("peer=%1 kind=? TLS handshake not completed, connection dropped").arg(peertext_));
            else
                service_.log(QStringLiteral("peer=%1 kind=? incomplete header, connection dropped").arg(peertext_));
            break;
        case st::body:
            service_.log(QStringLiteral("peer=%1 kind=? incomplete body (%2 of %3 bytes), connection dropped")
                             .arg(peertext_)
                             .arg(buf_.size())
                             .arg(head_.len));
            break;
        case st::writing:
            // The total counts the reply header as well as the body.
            service_.log(QStringLiteral("peer=%1 kind=%2 reply not taken (%3 of %4 bytes left), connection dropped")
                             .arg(peertext_, kind_)
                             .arg(unsent())
                             .arg(bytes_ + sockheadsize));
            break;
        default: break;
        }
        drop();
    }

    void logline()
    {
        // One line per answered request: peer, kind, subkind, server, rc, body bytes and
        // milliseconds since accept, plus the note when there is one.
        service_.log(QStringLiteral("peer=%1 kind=%2 sub=%3 server=%4 rc=%5 bytes=%6 ms=%7%8")
                         .arg(peertext_, kind_, sub_, server_)
                         .arg(rc_)
                         .arg(bytes_)
                         .arg(clock_.elapsed())
                         .arg(note_.isEmpty() ? QString() : QStringLiteral(" (") + printable(note_, 200) + u')'));
    }

public:
    // Set by the listener from a counter that only increases. Workers name the connection by this
    // id rather than by pointer, because the object may be deleted before their reply comes back.
    quint64 id_ = 0;

private:
    tservice &service_;
    QTcpSocket *sock_;
    QString peerkey_;
    QHostAddress peer_;
    QString peertext_;
    QElapsedTimer clock_;
    QTimer deadline_;
    st state_ = st::header;
    QByteArray buf_;
    tsockhead head_;
    // Taken from the request header, then replaced by the value the worker returns.
    int servnum_ = -1;
    int32_t rc_ = 0;
    qsizetype bytes_ = 0;
    QString note_;
    // Log fields stay "?" and "-" until a request decodes far enough to fill them.
    QString kind_ = QStringLiteral("?"), sub_ = QStringLiteral("-"), server_ = QStringLiteral("-");
};

// A QTcpServer that lives on the service thread. It keeps every open connection by id and counts
// connections per peer key and in total.
class tlistener : public QTcpServer
{
public:
    explicit tlistener(tservice &service) : service_(service) {}

    // No new connections, and none whose request is still being read: after
    // this no request is handed to a worker any more.
    void stopreading()
    {
        // Connections already working or writing are left alone, so requests that have been handed
        // out can still be answered.
        close();
        for (tconnection *c : std::as_const(open_))
            if (c->reading()) c->drop();
    }

    // Ends every connection; those whose reply is being written get up to
    // grace ms to finish it.
    void closeall(int grace)
    {
        close();
        // Drops every connection that is neither writing nor closed, and reports whether any is
        // still writing; repeating it is harmless because drop() ignores closed connections.
        auto writing = [this] {
            bool any = false;
            for (tconnection *c : std::as_const(open_)) {
                if (c->replied())
                    any = true;
                else if (!c->closed())
                    c->drop();
            }
            return any;
        };
        // A nested event loop keeps the sockets writing. It polls every 10 ms and quits when none
        // is writing any more, or once grace ms have passed.
        if (writing()) {
            QEventLoop loop;
            QTimer poll;
            connect(&poll, &QTimer::timeout, &loop, [&] {
                if (!writing()) loop.quit();
            });
            poll.start(10);
            QTimer::singleShot(grace, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // Whatever is still open after the grace is ended here.
        for (tconnection *c : std::as_const(open_)) c->drop();
    }

    tconnection *find(quint64 id) const { return open_.value(id); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // A QSslSocket is made only when settls() succeeded; otherwise the connection is plain
        // TCP.
        QSslSocket *ssl = service_.tls_ ? new QSslSocket : nullptr;
        QTcpSocket *sock = ssl ? ssl : new QTcpSocket;
        if (ssl) ssl->setSslConfiguration(*service_.tls_);
        if (!sock->setSocketDescriptor(descriptor)) {
            delete sock;
            return;
        }
        const QString key = peerkey(sock->peerAddress());
        // operator[] inserts 0 for a new peer, which is why a refusal with no open connections
        // removes the entry again and the table does not grow.
        int &mine = perpeer_[key];
        // With the default limit of 64, a 65th connection from one address is refused while 64 are
        // open; total_ caps all peers together.
        if (total_ >= service_.totallimit_ || mine >= service_.peerlimit_) {
            const bool peer = mine >= service_.peerlimit_;
            if (mine == 0) perpeer_.remove(key);
            sock->abort();
            delete sock;
            // one line per refusing spell, not per connection
            if (!refusing_)
                service_.log(QStringLiteral("peer=%1 connection refused: %2 connections open")
                                 .arg(key, peer ? QStringLiteral("too many") : QStringLiteral("all")));
            refusing_ = true;
            return;
        }
        refusing_ = false;
        ++mine;
        ++total_;
        auto *c = new tconnection(service_, sock, key);
        c->id_ = ++lastid_;
        c->setParent(this);
        open_.insert(c->id_, c);
        // key and id are captured by value because the connection is being destroyed when this
        // runs; a peer's entry is erased when its count reaches zero.
        connect(c, &QObject::destroyed, this, [this, key, id = c->id_] {
            open_.remove(id);
            --total_;
            auto it = perpeer_.find(key);
            if (it != perpeer_.end() && --*it <= 0) perpeer_.erase(it);
        });
        // The handshake runs within the header's time and under the caps
        // above: a peer that never finishes it holds nothing longer.
        if (ssl) ssl->startServerEncryption();
    }

private:
    static QString peerkey(const QHostAddress &a)
    {
        bool v4 = false;
        const quint32 ip4 = a.toIPv4Address(&v4);
        return v4 ? QHostAddress(ip4).toString() : a.toString();
    }

    tservice &service_;
    QHash<QString, int> perpeer_;
    QHash<quint64, tconnection *> open_;
    int total_ = 0;
    quint64 lastid_ = 0;
    bool refusing_ = false;
};

void tconnection::request()
{
    QString why;
    std::optional<tdecodedrequest> d = decoderequest(head_, buf_, &why);
    if (!d) {
        // When decoding fails, the first body byte still supplies a kind for the log line.
        if (!buf_.isEmpty()) kind_ = printable(QString(QChar(uchar(buf_[0]))), 1);
        buf_.clear();
        handto({rc::badrequest, {}, QStringLiteral("undecodable body: %1").arg(why)});
        return;
    }
    buf_.clear();
    kind_ = printable(QString(QChar(d->req.kind)), 1);
    if (d->req.kind == 'Z')
        sub_ = printable(QString(QChar(d->zsub)), 1);
    else if (hassubkind(d->req.kind))
        sub_ = printable(d->req.p1.left(1), 1);
    server_ = printable(d->req.server, 80);
    state_ = st::working;
    // Before-logon requests go to the one-thread greet pool, so a full main pool cannot hold back
    // a greeting.
    QThreadPool &pool = isbeforelogon(d->req.kind, d->req.p1) ? service_.greetpool_ : service_.pool_;
    tsite *site = &service_.site_;
    // Everything the worker needs is copied now, because the lambda runs on another thread and
    // this connection may be deleted before it does.
    QObject *listener = parent();
    const tsockhead head = head_;
    const QHostAddress peer = peer_;
    const quint64 id = id_;
    pool.start([listener, id, site, head, peer, d = std::move(*d)] {
        int servnum = head.servnum;
        treply r = dispatch(*site, d, head, peer, &servnum);
        // Back to the listener's thread (it outlives every worker); the
        // reply is dropped there when its connection has gone meanwhile.
        QMetaObject::invokeMethod(
            listener,
            [listener, id, r = std::move(r), servnum] {
                // Runs on the listener's thread, where open_ is kept; a missing id means the
                // connection ended and the reply is dropped.
                if (tconnection *c = static_cast<tlistener *>(listener)->find(id)) {
                    c->servnum_ = servnum;
                    c->reply(r);
                }
            },
            Qt::QueuedConnection);
    });
}

tservice::tservice(tsite &site) : site_(site)
{
    // The main pool gets at least 16 threads, or four per ideal thread if that is more; the greet
    // pool gets exactly one.
    pool_.setMaxThreadCount(qMax(16, QThread::idealThreadCount() * 4));
    greetpool_.setMaxThreadCount(1);
    // the select translator recurses; give it the usual main-thread stack
    pool_.setStackSize(8 * 1024 * 1024);
    greetpool_.setStackSize(8 * 1024 * 1024);
    thread_.setObjectName(QStringLiteral("listener"));
}

// stop() returns at once when the service was never started.
tservice::~tservice() { stop(); }

namespace {
std::optional<QSslKey> readkey(const QByteArray &pem)
{
    // The algorithms are tried in turn and the first key that loads wins; no passphrase is passed,
    // so an encrypted key never loads.
    for (QSsl::KeyAlgorithm a : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        QSslKey k(pem, a, QSsl::Pem, QSsl::PrivateKey);
        if (!k.isNull()) return k;
    }
    return std::nullopt;
}

// One handshake over loopback with the configuration: the only check that
// the key belongs to the certificate which every TLS backend answers alike.
bool tryhandshake(const QSslConfiguration &conf, QString *why)
{
    // Port 0 lets the system pick a free loopback port for the probe.
    QSslServer probe;
    probe.setSslConfiguration(conf);
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        *why = QStringLiteral("no loopback port for the certificate check: ") + probe.errorString();
        return false;
    }
    QEventLoop loop;
    QString failed;
    bool done = false;
    QSslSocket client;
    // The client does not verify the certificate; the probe only tests that the server side can
    // use the key with it.
    client.setPeerVerifyMode(QSslSocket::VerifyNone);
    QObject::connect(&probe, &QSslServer::errorOccurred, &loop, [&](QSslSocket *s, QAbstractSocket::SocketError) {
        failed = s->errorString();
        loop.quit();
    });
    QObject::connect(&client, &QSslSocket::encrypted, &loop, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(&client, &QSslSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError) {
        if (failed.isEmpty()) failed = client.errorString();
        QTimer::singleShot(200, &loop, &QEventLoop::quit);  // the server's own reason is the better one
    });
    // Without a result the loop ends after ten seconds.
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), probe.serverPort());
    loop.exec();
    client.abort();
    // done is set only by the client's encrypted signal; any other end gives a reason.
    if (!done) *why = failed.isEmpty() ? QStringLiteral("no handshake within 10 seconds") : failed;
    return done;
}
}  // namespace

bool tservice::settls(const QString &certfile, const QString &keyfile, QString *why)
{
    QString reason;
    auto fail = [&](const QString &text) {
        if (why) *why = text;
        return false;
    };
    // The checks run in order and the first failure becomes why.
    if (!QSslSocket::supportsSsl())
        return fail(QStringLiteral("TLS is not available on this system (the TLS backend or its library is missing)"));
    QFile cf(certfile);
    if (!cf.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read the certificate %1: %2").arg(certfile, cf.errorString()));
    // At most 1 MiB of each file is read.
    const QList<QSslCertificate> chain = QSslCertificate::fromData(cf.read(1 << 20), QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull())
        return fail(QStringLiteral("%1 holds no PEM certificate").arg(certfile));
    QFile kf(keyfile);
    if (!kf.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read the private key %1: %2").arg(keyfile, kf.errorString()));
    const std::optional<QSslKey> key = readkey(kf.read(1 << 20));
    if (!key) return fail(QStringLiteral("%1 holds no PEM private key without a passphrase").arg(keyfile));
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificateChain(chain);
    conf.setPrivateKey(*key);
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);  // the viewers bring no certificate
    if (!tryhandshake(conf, &reason))
        return fail(QStringLiteral("the key %1 does not match the certificate %2 (%3)")
                        .arg(keyfile, certfile, reason.trimmed().remove(QRegularExpression(QStringLiteral(":$")))));
    // tls_ is set only on success, so a failed call leaves any earlier configuration in place.
    tls_ = conf;
    // SHA-256 of the first certificate in the chain, as uppercase hex bytes joined by colons.
    fingerprint_ = QString::fromLatin1(chain.first().digest(QCryptographicHash::Sha256).toHex(':').toUpper());
    return true;
}

void tservice::setlogsink(std::function<void(const QString &)> sink) { sink_ = std::move(sink); }

bool tservice::start(const QHostAddress &address, quint16 port, QString *why)
{
    // A second call while running returns true without binding again.
    if (listener_) return true;
    listener_ = new tlistener(*this);
    // The listener must be moved before the thread starts, so it is owned by that thread from then
    // on.
    listener_->moveToThread(&thread_);
    thread_.start();
    bool ok = false;
    QString err;
    // listen() runs on the listener's thread and the caller blocks until it has run, so address_
    // and port_ are set on return; with port 0 they hold the port actually bound.
    QMetaObject::invokeMethod(
        listener_,
        [&] {
            ok = listener_->listen(address, port);
            if (!ok) err = listener_->errorString();
            address_ = listener_->serverAddress();
            port_ = listener_->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        if (why) *why = err;
        // A failed bind takes down the thread that start() just began.
        stop();
    }
    return ok;
}

void tservice::stop()
{
    if (!listener_) return;
    tlistener *l = listener_;
    // No new connections, no half-read requests; requests not yet started
    // are not started.
    QMetaObject::invokeMethod(
        l, [l] { l->stopreading(); }, Qt::BlockingQueuedConnection);
    // clear() removes queued runnables that have not started; running ones are not touched.
    pool_.clear();
    greetpool_.clear();
    // Running selects and commands end at their next step; a statement that
    // began just after a pass is caught by the next one.
    site_.interrupt();
    while (!pool_.waitForDone(50) || !greetpool_.waitForDone(50)) site_.interrupt();
    // Replies that are ready get a moment to go out.
    QMetaObject::invokeMethod(
        l,
        [l] {
            // The listener is deleted on its own thread after a 500 ms grace, before the thread is
            // quit.
            l->closeall(500);
            delete l;
        },
        Qt::BlockingQueuedConnection);
    listener_ = nullptr;
    thread_.quit();
    thread_.wait();
}

void tservice::log(const QString &line)
{
    // Local time with milliseconds is prefixed to the line before it goes to either destination.
    const QString stamped = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")) + line;
    if (sink_) {
        // The sink gets the line as it is, on whichever service thread logged it.
        sink_(stamped);
        return;
    }
    // The static mutex keeps lines from different threads whole on stderr.
    static QMutex m;
    QMutexLocker lock(&m);
    std::fprintf(stderr, "%s\n", stamped.toLocal8Bit().constData());
    std::fflush(stderr);
}
