#include "service.h"
#include "dispatch.h"
#include "site.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>

namespace {
// The longest request body: the scrambled text (two hex digits per UTF-8
// byte, at most three bytes per character) after the kind letter.
constexpr int32_t maxrequestbody = 1 + 6 * maxrequestchars;

QString printable(const QString &s, int max)
{
    QString out = s.left(max);
    for (QChar &c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    return out.isEmpty() ? QStringLiteral("-") : out;
}
}  // namespace

class tlistener : public QTcpServer
{
public:
    explicit tlistener(tservice &service, QThreadPool &pool) : service_(service), pool_(pool) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        tservice *s = &service_;
        pool_.start([s, descriptor] { s->serve(descriptor); });
    }

private:
    tservice &service_;
    QThreadPool &pool_;
};

tservice::tservice(tsite &site) : site_(site)
{
    pool_.setMaxThreadCount(qMax(16, QThread::idealThreadCount() * 4));
    thread_.setObjectName(QStringLiteral("listener"));
}

tservice::~tservice() { stop(); }

void tservice::setlogsink(std::function<void(const QString &)> sink) { sink_ = std::move(sink); }

bool tservice::start(const QHostAddress &address, quint16 port, QString *why)
{
    if (listener_)
        return true;
    listener_ = new tlistener(*this, pool_);
    listener_->moveToThread(&thread_);
    thread_.start();
    bool ok = false;
    QString err;
    QMetaObject::invokeMethod(
        listener_,
        [&] {
            ok = listener_->listen(address, port);
            if (!ok)
                err = listener_->errorString();
            address_ = listener_->serverAddress();
            port_ = listener_->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        if (why)
            *why = err;
        stop();
    }
    return ok;
}

void tservice::stop()
{
    if (!listener_)
        return;
    tlistener *l = listener_;
    QMetaObject::invokeMethod(
        l, [l] { l->close(); delete l; }, Qt::BlockingQueuedConnection);
    listener_ = nullptr;
    thread_.quit();
    thread_.wait();
    pool_.waitForDone();
}

void tservice::log(const QString &line)
{
    const QString stamped = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz "))
                            + line;
    if (sink_) {
        sink_(stamped);
        return;
    }
    static QMutex m;
    QMutexLocker lock(&m);
    std::fprintf(stderr, "%s\n", stamped.toLocal8Bit().constData());
    std::fflush(stderr);
}

void tservice::serve(qintptr descriptor)
{
    QElapsedTimer clock;
    clock.start();
    QTcpSocket sock;
    if (!sock.setSocketDescriptor(descriptor))
        return;
    const QHostAddress peer = sock.peerAddress();
    const QString peertext = peer.toString();

    auto readexact = [&](qint64 n, QByteArray &out) {
        out.clear();
        out.reserve(n);
        QElapsedTimer waited;
        waited.start();
        while (out.size() < n) {
            if (sock.bytesAvailable() == 0) {
                int left = readtimeoutms_ - int(waited.elapsed());
                if (left <= 0 || !sock.waitForReadyRead(left))
                    return false;
            }
            out += sock.read(n - out.size());
        }
        return true;
    };

    QByteArray headbytes;
    if (!readexact(sockheadsize, headbytes)) {
        log(QStringLiteral("peer=%1 kind=? incomplete header, connection dropped").arg(peertext));
        return;
    }
    const tsockhead head = tsockhead::frombytes(headbytes.constData());

    treply reply;
    int servnum = head.servnum;
    QString kind = QStringLiteral("?"), sub = QStringLiteral("-"), server = QStringLiteral("-");
    if (head.len < 0 || head.len > maxrequestbody) {
        reply = {rc::badrequest, {}, QStringLiteral("body length %1 refused").arg(head.len)};
    } else {
        QByteArray body;
        if (!readexact(head.len, body)) {
            log(QStringLiteral("peer=%1 kind=? incomplete body (%2 of %3 bytes), connection dropped")
                    .arg(peertext)
                    .arg(body.size())
                    .arg(head.len));
            return;
        }
        QString why;
        std::optional<tdecodedrequest> d = decoderequest(head, body, &why);
        if (!d) {
            reply = {rc::badrequest, {}, QStringLiteral("undecodable body: %1").arg(why)};
            if (!body.isEmpty())
                kind = printable(QString(QChar(uchar(body[0]))), 1);
        } else {
            kind = printable(QString(QChar(d->req.kind)), 1);
            if (d->req.kind == 'Z')
                sub = printable(QString(QChar(d->zsub)), 1);
            else if (hassubkind(d->req.kind))
                sub = printable(d->req.p1.left(1), 1);
            server = printable(d->req.server, 80);
            reply = dispatch(site_, *d, head, peer, &servnum);
        }
    }

    // Header and body go out as they are: a large body is handed to the
    // socket shared, never joined into a copy.
    sock.write(encodereplyhead(reply.rc, int8_t(servnum), reply.body.size()));
    sock.write(reply.body);
    while (sock.bytesToWrite() > 0 && sock.state() == QAbstractSocket::ConnectedState)
        if (!sock.waitForBytesWritten(readtimeoutms_))
            break;
    sock.disconnectFromHost();
    if (sock.state() != QAbstractSocket::UnconnectedState)
        sock.waitForDisconnected(1000);

    log(QStringLiteral("peer=%1 kind=%2 sub=%3 server=%4 rc=%5 bytes=%6 ms=%7%8")
            .arg(peertext, kind, sub, server)
            .arg(reply.rc)
            .arg(reply.body.size())
            .arg(clock.elapsed())
            .arg(reply.note.isEmpty() ? QString() : QStringLiteral(" (") + printable(reply.note, 200) + u')'));
}
