#pragma once
// A small synchronous client for the collector tests: one request, one reply
// per connection, as the viewer does it.
#include "core/grid.h"
#include "core/protocol.h"
#include <QHostAddress>

struct tclientreply
{
    bool ok = false;  // a whole reply header and body arrived
    tsockhead head;
    QByteArray body;

    tgrid table() const;      // form 3
    QStringList row() const;  // form 0
};

// Sends raw bytes and reads one reply.
tclientreply exchangeraw(quint16 port, const QByteArray &bytes, int timeoutms = 20000,
                         const QHostAddress &host = QHostAddress::LocalHost);

// A request as the viewer sends it: before-logon requests plain with
// clientvers 99, all others scrambled with the viewer's clientvers unless
// clientvers is given.
tclientreply ask(quint16 port, const trequest &r, int clientvers = -1);
tclientreply upload(quint16 port, char subkind, const QByteArray &payload, int clientvers = -1);

// A request of the demo site's system administrator; before-logon requests
// carry no credentials.
trequest demorequest(char kind, const QString &p1, const QString &server = {});
