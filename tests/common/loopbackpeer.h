#pragma once
// A tiny collector on loopback for tests of the viewer's side: it decodes
// each request with the shared decoder and answers as its plan says.
#include "core/protocol.h"
#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <functional>

// What the peer does with one request.
struct tplan
{
    int delayms = 0;
    int rc = 0;
    QByteArray body;
    bool silent = false;      // never answers
    bool closeonly = false;   // hangs up without a header
    int shortby = 0;          // announces more body than it sends, then hangs up
    int32_t len = INT32_MIN;  // otherwise: the header's length instead of the body's
};

// A peer that takes the request and never answers.
inline tplan silentplan(const tdecodedrequest &)
{
    tplan p;
    p.silent = true;
    return p;
}

class tloopbackpeer : public QObject
{
public:
    std::function<tplan(const tdecodedrequest &)> plan = [](const tdecodedrequest &) { return tplan{}; };
    QList<tdecodedrequest> seen;
    int undecodable = 0;
    QTcpServer server;

    explicit tloopbackpeer(const QHostAddress &on = QHostAddress::LocalHost)
    {
        if (!server.listen(on, 0)) return;
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onread(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return server.serverPort(); }

private:
    QHash<QTcpSocket *, QByteArray> inbox;

    void onread(QTcpSocket *s)
    {
        QByteArray &in = inbox[s];
        in += s->readAll();
        if (in.size() < sockheadsize) return;
        const tsockhead h = tsockhead::frombytes(in.constData());
        if (in.size() < sockheadsize + h.len) return;
        const auto req = decoderequest(h, in.mid(sockheadsize, h.len));
        inbox.remove(s);
        if (!req) {
            ++undecodable;
            s->disconnectFromHost();
            return;
        }
        seen << *req;
        const tplan p = plan(*req);
        if (p.silent) return;
        QPointer<QTcpSocket> guard(s);
        QTimer::singleShot(p.delayms, this, [guard, p] {
            if (!guard) return;
            if (!p.closeonly) {
                QByteArray reply = encodereply(p.rc, 0, p.body);
                reply.chop(p.shortby);  // the header still announces the whole body
                if (p.len != INT32_MIN) qToLittleEndian<int32_t>(p.len, reply.data());
                guard->write(reply);
            }
            guard->disconnectFromHost();
        });
    }
};

inline QByteArray tablebody(const QList<QStringList> &rows)
{
    tgrid g;
    for (const auto &r : rows) g.appendrow(r);
    return encodetable(g);
}
