/*
 * Runs one request against a collector on its own thread: setslot takes host, port, address
 * family, TLS and pinned fingerprint from the slot, exchange sends the request inside a local
 * event loop, reads a fixed-size header and then a body of the header's length, and decode turns
 * the body into grid rows or a block by reply form. retcode is shared atomically and moves only by
 * compare-and-swap: -1 to 0 on connect, 0 to the header's code, codes at or below 0 to 9992
 * without a reply, and 9993 on expire. stop_ is polled every 50 ms.
 */
#include "socketthread.h"
#include "debuglog.h"
#include "globmod.h"
#include <QEventLoop>
#include <QMetaEnum>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <exception>
#include <memory>

namespace {
QString errorclass(QAbstractSocket::SocketError e)
{
    // Gives the enumerator's name, such as RemoteHostClosedError, or the plain number when the
    // value has no name.
    const char *key = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(e);
    return key ? QString::fromLatin1(key) : QString::number(int(e));
}

const QString dashes(75, u'-');
}  // namespace

tsocketthread::tsocketthread(QObject *parent) : QThread(parent) {}

tsocketthread::~tsocketthread()
{
    // The loop notices stop_ within 50 ms, so the wait ends once the exchange has wound down.
    giveup();
    wait();
}

void tsocketthread::setslot(int col)
{
    thrcol = col;
    if (col < 0 || col >= colslots) return;  // thrhost stays empty: the connect fails with -1
    const tcolrec &slot = glob().colarr[size_t(col)];
    thrhost = slot.host;
    thrport = quint16(slot.port);
    thripv6 = slot.ipv6;
    thrtls = usetls(col);
    thrpin = thrtls ? pinnedfingerprint(slot.host, slot.port) : QString();
}

QString tsocketthread::maskedcmd() const
{
    return form() == replyform::none ? QStringLiteral("Z") : maskedrequesttext(thrreq);
}

// A non-empty raw block is sent as it stands and its reply is not decoded, whatever the request's
// kind.
replyform tsocketthread::form() const { return thrblock.isEmpty() ? formofkind(thrreq.kind) : replyform::none; }

void tsocketthread::giveup() { stop_.store(true); }

void tsocketthread::expire()
{
    // 9993 is positive, so noreply, which only overwrites codes at or below 0, leaves it standing.
    retcode.store(9993);
    giveup();
}

void tsocketthread::run()
{
    logline(QStringLiteral("sock execute start"));
    try {
        exchange();
    } catch (const std::exception &e) {
        logline(QStringLiteral("Clientsockconnected exception : ") + QString::fromLocal8Bit(e.what()));
    }
    logline(QStringLiteral("sock execute end"));
    running.store(false);
    Q_EMIT ended();
}

void tsocketthread::exchange()
{
    enum class phase { connecting, header, body, done };
    const replyform rform = form();
    datacount = 0;
    rowcounter = 0;
    if (rform == replyform::table) {
        grid.clear();
        gridfilled = true;  // a table request always replaces the caller's grid
    }

    std::unique_ptr<QTcpSocket> owned;
    QSslSocket *ssl = nullptr;
    if (thrtls)
        owned.reset(ssl = new QSslSocket);
    else
        owned = std::make_unique<QTcpSocket>();
    QTcpSocket &sock = *owned;
    sock.setReadBufferSize(1 << 20);  // the body goes straight into its own buffer
    QEventLoop loop;
    QTimer watch;
    phase ph = phase::connecting;
    QByteArray head;
    QByteArray body;
    qsizetype got = 0;
    bool havebody = false;

    auto finish = [&] {
        ph = phase::done;
        loop.quit();
    };
    // The header never arrived, or the body stopped short: not a reply.
    auto noreply = [&] {
        int32_t rc = retcode.load();
        // compare_exchange_weak reloads rc on failure, so a code changed meanwhile is checked
        // again: a code at or below 0 becomes 9992, a positive one stays.
        while (rc <= 0 && !retcode.compare_exchange_weak(rc, 9992)) {
        }
    };
    auto readfailed = [&](const QString &cls, const QString &text) {
        if (ph == phase::header) {
            logline(QStringLiteral("mysock connect classname=") + cls);
            logline(QStringLiteral("Read from mysocket aborted, message=") + text);
            noreply();
            logline(QStringLiteral("sock connect exiting"));
        } else {
            logline(QStringLiteral("Clientsockconnected exception : ") + text +
                    QStringLiteral(" after %1 of %2 bytes").arg(got).arg(body.size()));
            noreply();
            // A body cut short keeps only the bytes received: with 300 of 1000 bytes read, decode
            // sees 300.
            body.truncate(got);
            havebody = true;  // decoded up to where it stopped
        }
        finish();
    };
    auto onread = [&] {
        if (ph == phase::header) {
            const QByteArray part = sock.read(sockheadsize - head.size());
            head += part;
            // The header may come in pieces; each call takes only what is still missing of it.
            if (head.size() < sockheadsize) return;
            sockhead = tsockhead::frombytes(head.constData());
            int32_t connected = 0;
            // Only a code still at 0 is replaced, so a 9993 set by expire during the wait survives
            // the header.
            retcode.compare_exchange_strong(connected, sockhead.retcode);
            logline(QStringLiteral("mysock connect received sockhead,rc=") + QString::number(sockhead.retcode));
            logline(QStringLiteral("mysock connect after receive sockhead, sockhead.len=") +
                    QString::number(sockhead.len));
            if (sockhead.len < 0) {
                logline(QStringLiteral("mysock connect reply length below 0, reply rejected"));
                noreply();
                finish();
                return;
            }
            if (sockhead.len > maxreplylen)
                logline(QStringLiteral("mysock connect reply cut to %1 bytes").arg(maxreplylen));
            // A longer reply is read only up to maxreplylen; the rest stays on the socket, which
            // is aborted at the end.
            body.resize(std::min(sockhead.len, maxreplylen));
            // No return here: body bytes already buffered are read in the same call, since
            // readyRead fires only for new data.
            ph = phase::body;
        }
        if (ph == phase::body) {
            while (got < body.size()) {
                const qint64 n = sock.read(body.data() + got, body.size() - got);
                if (n <= 0) break;
                got += n;
            }
            if (got == body.size()) {
                havebody = true;
                logline(QStringLiteral("mysock connect after receive databuf"));
                finish();
            }
        }
    };

    auto onconnected = [&] {
        logline(QStringLiteral("mysock connect start"));
        int32_t notyet = -1;
        // Only -1 becomes 0, so a code set before the connection finished is kept.
        retcode.compare_exchange_strong(notyet, 0);
        QByteArray wire;
        if (rform == replyform::none) {
            tsockhead h;
            // A raw block goes out behind a header of its own length; other requests are framed by
            // encoderequest with a random value from 1 to 99.
            h.len = int32_t(thrblock.size());
            h.servnum = thrservnum;
            h.clientvers = thrclientvers;
            wire = h.tobytes() + thrblock;
        } else {
            const int encode = QRandomGenerator::global()->bounded(1, 100);
            wire = encoderequest(thrreq, encode, thrclientvers, thrservnum);
        }
        logline(QStringLiteral("mysock connect cmd=") + maskedcmd());
        sock.write(wire.constData(), sockheadsize);
        sock.write(wire.constData() + sockheadsize, wire.size() - sockheadsize);
        logline(QStringLiteral("mysock connect after send, before receive"));
        ph = phase::header;
        onread();
    };
    if (ssl) {
        // the request goes out only over the finished handshake
        QObject::connect(ssl, &QSslSocket::encrypted, &loop, onconnected);
        ssl->setPeerVerifyMode(QSslSocket::VerifyPeer);
        QObject::connect(ssl, &QSslSocket::sslErrors, &loop, [&](const QList<QSslError> &errors) {
            // the system store did not vouch for it: the pinned one is let through
            const QSslCertificate cert = ssl->peerCertificate();
            // A missing certificate gives an empty fingerprint, which never matches, so that
            // connection is refused.
            const QString fp = cert.isNull() ? QString() : sha256fingerprint(cert);
            if (!fp.isEmpty() && fp.compare(thrpin, Qt::CaseInsensitive) == 0) {
                logline(QStringLiteral("socketthread TLS certificate of %1:%2 is the pinned one")
                            .arg(thrhost)
                            .arg(thrport));
                // Only the listed errors are ignored; the handshake goes on to encrypted and the
                // request is sent.
                ssl->ignoreSslErrors(errors);
                return;
            }
            QStringList why;
            for (const QSslError &e : errors) why << e.errorString();
            // The handshake then fails, and its error arrives in the connecting phase, ending the
            // exchange without a reply.
            tlsrefused = true;
            refusal = {thrhost, thrport, fp, why.join(QStringLiteral("; ")), thrpin};
            logline(
                QStringLiteral("socketthread execute TLS refused: certificate of %1:%2 not trusted (%3), SHA-256 %4%5")
                    .arg(thrhost)
                    .arg(thrport)
                    .arg(refusal.errors, fp,
                         thrpin.isEmpty() ? QStringLiteral(", none pinned") : QStringLiteral(", pinned ") + thrpin));
        });
    } else {
        QObject::connect(&sock, &QAbstractSocket::connected, &loop, onconnected);
    }
    QObject::connect(&sock, &QIODevice::readyRead, &loop, [&] {
        if (ph == phase::header || ph == phase::body) onread();
    });
    auto onerror = [&](QAbstractSocket::SocketError e) {
        if (ph == phase::done) return;
        if (ph == phase::connecting) {
            logline(QStringLiteral("socketthread execute connect error : ") + sock.errorString());
            logline(QStringLiteral("socketthread execute, classname=") + errorclass(e));
            // A failed connection leaves retcode as it was and stops the wait indicator.
            showwait.store(false);
            finish();
            return;
        }
        onread();  // what arrived before the close still counts
        if (ph != phase::done) readfailed(errorclass(e), sock.errorString());
    };
    QObject::connect(&sock, &QAbstractSocket::errorOccurred, &loop, onerror);
    QObject::connect(&sock, &QAbstractSocket::disconnected, &loop,
                     [&] { onerror(QAbstractSocket::RemoteHostClosedError); });
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        // Fires every 50 ms but acts only after giveup or expire has set stop_.
        if (!stop_.load() || ph == phase::done) return;
        if (ph == phase::connecting) {
            logline(QStringLiteral("socketthread execute connect error : connect given up"));
            showwait.store(false);
            finish();
        } else {
            readfailed(QStringLiteral("OperationError"), QStringLiteral("closed by the waiting side"));
        }
    });

    watch.start(50);
    logline(QStringLiteral("sock execute before connect"));
    // A request stopped before it starts opens no connection and decodes nothing.
    if (stop_.load()) return;
    const auto family = thripv6 ? QAbstractSocket::IPv6Protocol : QAbstractSocket::IPv4Protocol;
    if (ssl)
        ssl->connectToHostEncrypted(thrhost, thrport, QIODevice::ReadWrite, family);
    else
        sock.connectToHost(thrhost, thrport, QIODevice::ReadWrite, family);
    // An error raised while starting the connection may already have finished the exchange; the
    // loop is then skipped so it does not wait for events that will not come.
    if (ph != phase::done) loop.exec();
    watch.stop();
    sock.abort();
    if (havebody) decode(std::move(body));
    if (ph != phase::connecting && havebody) logline(QStringLiteral("sock connect end"));
}

void tsocketthread::decode(QByteArray body)
{
    const replyform rform = form();
    // An empty body of any form but block is replaced by five zero bytes before decoding.
    if (body.isEmpty() && rform != replyform::block) body = QByteArray(5, '\0');
    switch (rform) {
    case replyform::row:
        logline(QStringLiteral("mysock connect case 0 start"));
        datacount = int(body.size());
        rowcounter = decoderow(body, grid);
        // gridfilled is set only when decoderow counted a row.
        gridfilled = rowcounter > 0;
        logline(QStringLiteral("mysock connect case 0 end"));
        break;
    case replyform::block: {
        logline(QStringLiteral("mysock connect case 1 start"));
        const qsizetype sent = body.size();
        bool overflow = false;
        // cutblock keeps at most thrcap bytes and reports a longer block through overflow.
        datacount = cutblock(body, thrcap, &overflow);
        if (overflow)
            logline(QStringLiteral("mysock connect protocol error: block of %1 bytes cut to the %2 bytes of its buffer")
                        .arg(sent)
                        .arg(datacount));
        block = std::move(body);
        logline(QStringLiteral("mysock connect case 1 end"));
        break;
    }
    case replyform::table:
        logline(QStringLiteral("mysock connect case 3 start"));
        // Counts the length announced by the header, even when the body was cut to maxreplylen.
        datacount = std::max(sockhead.len, 0);
        rowcounter = decodetable(std::move(body), grid);
        if (debugging()) {
            logline(dashes);
            loggrid(maskedcmd(), grid);
            logline(dashes);
        }
        logline(QStringLiteral("mysock connect case 3 end"));
        break;
    case replyform::none: break;
    }
}
